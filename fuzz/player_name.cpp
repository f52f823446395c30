// A name as the player types it or a saved file holds it, any bytes: the
// name the game sends for it is one the server takes, a name the server
// takes goes as it is, and its form encoding reads back the same.
#include "fuzz/FuzzSupport.h"
#include "rules/Form.h"
#include "rules/PlayerName.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  namespace wire = hog::wire;
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const std::string sent = wire::boardName(typed);
  hog::fuzz::require(sent.empty() == typed.empty(), "a name came out empty, or out of nothing");
  hog::fuzz::require(sent.empty() || !wire::nameFault(sent), "the game would send a name the server refuses");
  hog::fuzz::require(wire::nameFault(typed) || sent == typed, "a name the server takes was changed");
  const wire::FormReading reading = wire::readForm(wire::formBody({{wire::kName, typed}}));
  hog::fuzz::require(reading.fault.empty() && reading.form.at(std::string(wire::kName)) == typed,
                     "a form value read back otherwise");
  return 0;
}
