// The commands hog-server runs instead of serving:
//
//   backup FILE            copies the SQLite store while a server serves it
//   admin list [ROWS]      the best records of all, hidden and banned ones too
//   admin player PLAYER    one player's records
//   admin hide|unhide|delete ID, admin ban|unban PLAYER
//
// An admin command on Redis changes Redis, which every server reads. On
// SQLite the server that has the folder's store open keeps its rank order
// in memory, so the command asks that server, through the local socket
// admin.sock it listens on in the data folder (AdminSocket), to do it: the
// change is on the board before the command returns. With no server
// listening there, the command opens the store itself.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Settings.h"
#include "server/Store.h"

namespace hog::server {

// Runs `settings.command` against the store the settings name; what it
// shows goes to `out`, what went wrong to `err`. Returns the exit status:
// 0 done, 1 failed (or no such record), 2 a command used wrongly.
int runCommand(const Settings& settings, std::ostream& out, std::ostream& err);

// Runs "admin ..." (`args`, "admin" left out) on `store`, with the same
// output and status.
int runAdmin(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The socket in the data folder through which admin commands reach the
// server serving that folder's SQLite store.
std::filesystem::path adminSocketPath(const std::filesystem::path& dataDir);

// Listens on the admin socket (only the server's own user may connect) and
// runs each command it is sent on `store`, one at a time, on a thread of
// its own. A socket file left by a server that ended is replaced.
class AdminSocket {
 public:
  // Throws std::runtime_error when it can't listen.
  AdminSocket(const std::filesystem::path& path, Store& store);
  // Stops listening and removes the socket file.
  ~AdminSocket();
  AdminSocket(const AdminSocket&) = delete;
  AdminSocket& operator=(const AdminSocket&) = delete;

 private:
  void serve();
  std::filesystem::path path_;
  Store& store_;
  int listening_ = -1;
  int wake_[2] = {-1, -1};  // a byte on it ends serve()
  std::thread thread_;
};

}  // namespace hog::server
