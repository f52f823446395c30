// The commands hog-server runs instead of serving: "backup FILE" copies the
// SQLite store while a server serves it.
#pragma once

#include <iosfwd>

#include "server/Settings.h"

namespace hog::server {

// Runs `settings.command` against the store the settings name; what it
// shows goes to `out`, what went wrong to `err`. Returns the exit status:
// 0 done, 1 failed, 2 a command used wrongly.
int runCommand(const Settings& settings, std::ostream& out, std::ostream& err);

}  // namespace hog::server
