#include "server/AdminCommand.h"

#include <iostream>
#include <stdexcept>

#include "server/Backup.h"

namespace hog::server {
namespace {

struct Misuse : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

void backup(const Settings& settings, std::ostream& out) {
  if (settings.command.size() != 2) throw Misuse("usage: hog-server backup FILE [--data-dir DIR]");
  if (settings.store != "sqlite" && !settings.store.empty())
    throw Misuse("backup copies the SQLite store; Redis keeps its own files (docs/redis.md)");
  const std::filesystem::path target = settings.command[1];
  backupSqlite(settings.dataDir / "leaderboard.sqlite3", target);
  out << "backed up " << (settings.dataDir / "leaderboard.sqlite3").string() << " to " << target.string() << "\n";
}

}  // namespace

int runCommand(const Settings& settings, std::ostream& out, std::ostream& err) {
  try {
    const std::string& name = settings.command.at(0);
    if (name == "backup") backup(settings, out);
    else throw Misuse("unknown command " + name);
    return 0;
  } catch (const Misuse& misuse) {
    err << "hog-server: " << misuse.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    err << "hog-server: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace hog::server
