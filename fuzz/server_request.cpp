// A request body to the leaderboard server, any bytes, through the form
// checks and the operations over a real store (SQLite): an answer, or a refusal
// with a 4xx status. A 500 says the store broke, which no request may do.
#include <future>
#include <iostream>

#include "fuzz/FuzzSupport.h"
#include "server/Protocol.h"
#include "server/SqliteStore.h"

namespace {
hog::fuzz::ScratchFolder folder("server-request");
hog::server::SqliteStore store(folder.path() / "records.db", std::cerr);
const hog::server::Protocol protocol(store, {});
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::promise<hog::server::Reply> answered;
  protocol.handle(std::string_view(reinterpret_cast<const char*>(data), size), {},
                  [&](hog::server::Reply reply) { answered.set_value(std::move(reply)); });
  const hog::server::Reply reply = answered.get_future().get();
  hog::fuzz::require(reply.status == 200 || (reply.status >= 400 && reply.status < 500),
                     "a request got neither an answer nor a refusal");
  return 0;
}
