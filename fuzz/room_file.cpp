// A room file, any bytes: read, or refused with a message.
#include "fuzz/FuzzSupport.h"
#include "runtime/Rooms.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  hog::RoomDef room;
  std::string error;
  const bool read = hog::parseRoom(std::string(reinterpret_cast<const char*>(data), size), "Room.json", room, &error);
  hog::fuzz::require(read == error.empty(), "a room file neither read nor refused with a message");
  return 0;
}
