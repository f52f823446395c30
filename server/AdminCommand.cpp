/*
 * Carries out the backup and admin commands, either directly on a store or through a server that
 * already has it open. runCommand() picks the command; an admin command on SQLite first goes over
 * a Unix socket, where AdminSocket's thread passes the arguments to runAdmin() and sends back
 * status and output as text. With no server listening, the command opens the store and calls
 * runAdmin() itself, so both routes give the same answers. Failures travel as exceptions up to
 * withStatus(), which turns them into exit statuses.
 */
#include "server/AdminCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "server/Backup.h"

namespace hog::server {
namespace {

// Kept apart from other failures so that withStatus() can give it status 2. Its handler there has
// to stand before the one for std::exception, which would catch it too and give 1.
struct Misuse : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

constexpr const char* kAdminUsage =
    "usage: hog-server admin list [ROWS] | player PLAYER | hide|unhide|delete ID | ban|unban PLAYER\n"
    "       [--store STORE] [--data-dir DIR]";

bool isSqlite(const Settings& settings) { return settings.store.empty() || settings.store == "sqlite"; }

void backup(const Settings& settings, std::ostream& out) {
  // command[0] is the command's own name, so two entries mean exactly one FILE.
  if (settings.command.size() != 2) throw Misuse("usage: hog-server backup FILE [--data-dir DIR]");
  if (!isSqlite(settings)) throw Misuse("backup copies the SQLite store; Redis keeps its own files (docs/redis.md)");
  const std::filesystem::path source = settings.dataDir / "leaderboard.sqlite3", target = settings.command[1];
  backupSqlite(source, target);
  out << "backed up " << source.string() << " to " << target.string() << "\n";
}

// The end check refuses trailing characters: "12x" stops at the x and throws, as do "", "-3", "+3"
// and a number too big for long long.
long long wholeNumber(const std::string& text, const char* what) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    throw Misuse(std::string(what) + " must be a whole number: " + text);
  return value;
}

std::string stateOf(const Record& record) {
  if (record.hidden && record.banned) return "hidden,banned";
  return record.hidden ? "hidden" : record.banned ? "banned" : "shown";
}

// `fd` sends all of `text`.
bool sendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // send() may take only part of the text, so the loop goes on with the rest. MSG_NOSIGNAL turns
    // a peer that has hung up into an error here; without it SIGPIPE would by default end the
    // process.
    ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// What `fd` sends until it closes, at most `limit` bytes.
std::string receiveAll(int fd, std::size_t limit) {
  std::string got;
  char buffer[4096];
  while (got.size() < limit) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

sockaddr_un addressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the closing zero, which the copy below includes, so a path exactly as
  // long as the array is refused too.
  if (path.native().size() >= sizeof address.sun_path)
    throw std::runtime_error("the admin socket's path is too long: " + path.string());
  std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
  return address;
}

// A request on the admin socket: the arguments, each ended by a newline,
// then an empty line. The reply: the exit status on a line, then the
// output (errors and all).
std::string request(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    // The newline is what separates arguments, so one inside an argument would reach the server as
    // two. {"ban", "7"} is sent as "ban\n7\n\n".
    if (arg.find('\n') != std::string::npos) throw Misuse("an argument holds a line break");
    text += arg + "\n";
  }
  return text + "\n";
}

// Runs the admin command on the server listening on `path`; nothing when
// no server listens there.
std::optional<int> askServer(const std::filesystem::path& path, const std::vector<std::string>& args,
                             std::ostream& out, std::ostream& err) {
  sockaddr_un address = addressOf(path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("can't make a socket");
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Kept before close(), which may change errno.
    int error = errno;
    ::close(fd);
    // No socket file, or a file nobody listens on any more: the caller may open the store itself.
    // Any other error throws, since a server may still be there with the store open.
    if (error == ENOENT || error == ECONNREFUSED) return std::nullopt;
    throw std::runtime_error("can't reach the server at " + path.string() + ": " + std::strerror(error));
  }
  bool sent = sendAll(fd, request(args));
  // The reply has no length of its own; the server's closing the connection ends it.
  std::string reply = sent ? receiveAll(fd, 64 << 20) : "";
  ::close(fd);
  auto newline = reply.find('\n');
  if (newline == std::string::npos) throw std::runtime_error("the server at " + path.string() + " gave no answer");
  // "0\nban player 7: done\n" gives status 0 and the text after the first newline. A first line
  // that isn't a whole number ends as a Misuse.
  int status = static_cast<int>(wholeNumber(reply.substr(0, newline), "status"));
  (status == 0 ? out : err) << reply.substr(newline + 1);
  return status;
}

// Runs a command's body, its status what it returns; a misuse is reported
// with status 2, any other failure with status 1.
template <class Body>
int withStatus(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const Misuse& misuse) {
    err << "hog-server: " << misuse.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    err << "hog-server: " << error.what() << "\n";
    return 1;
  }
}

// Leaves the exit status in `status`, or throws for withStatus() to report.
void admin(const Settings& settings, std::ostream& out, std::ostream& err, int& status) {
  std::vector<std::string> args(settings.command.begin() + 1, settings.command.end());
  if (isSqlite(settings)) {
    if (auto answered = askServer(adminSocketPath(settings.dataDir), args, out, err)) {
      status = *answered;
      return;
    }
    // Checked only for SQLite and only once no server has answered: a folder without a database
    // fails with status 1 before openStore() is called.
    if (!std::filesystem::exists(settings.dataDir / "leaderboard.sqlite3"))
      throw std::runtime_error("no database in " + settings.dataDir.string());
  }
  auto store = openStore(settings.store, settings.dataDir, err, settings.redis);
  status = runAdmin(*store, args, out, err);
}

}  // namespace

// Called for a local command and, on the socket's thread, for one sent to a server. It throws
// nothing derived from std::exception to either, since withStatus() reports such failures on
// `err`.
int runAdmin(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return withStatus(err, [&] {
    if (args.empty()) throw Misuse(kAdminUsage);
    const std::string& action = args[0];
    if (action == "list" || action == "player") {
      // "list" takes ROWS or nothing; "player" needs exactly one argument.
      if (args.size() > 2 || (action == "player" && args.size() != 2)) throw Misuse(kAdminUsage);
      constexpr long long kListRows = 20, kPlayerRows = 1000;
      // Stays empty for "list", which asks for the records of all players.
      std::optional<long long> player;
      long long rows = kListRows;
      if (action == "player") {
        player = wholeNumber(args[1], "PLAYER");
        rows = kPlayerRows;
      } else if (args.size() == 2) {
        rows = wholeNumber(args[1], "ROWS");
      }
      out << "id\tplayer\tscore\tstate\tname\n";
      for (const Record& r : store.records(rows, player))
        out << r.id << "\t" << r.player << "\t" << r.score << "\t" << stateOf(r) << "\t" << r.name << "\n";
      return 0;
    }
    static const std::pair<const char*, Moderation> kActions[] = {
        {"hide", Moderation::hide}, {"unhide", Moderation::unhide}, {"delete", Moderation::remove},
        {"ban", Moderation::ban},   {"unban", Moderation::unban}};
    for (auto [name, moderation] : kActions) {
      if (action != name) continue;
      // Decides whether the number names a player or a record, in the checks and in the messages.
      const bool onPlayer = moderation == Moderation::ban || moderation == Moderation::unban;
      if (args.size() != 2) throw Misuse(kAdminUsage);
      long long target = wholeNumber(args[1], onPlayer ? "PLAYER" : "ID");
      const std::string what = (onPlayer ? "player " : "record ") + args[1];
      // False means there was nothing to change, as in "no record 12" or "player 7 is not banned";
      // the command was well formed, so the status is 1, not 2.
      if (!store.moderate(moderation, target)) {
        err << "hog-server: " << (moderation == Moderation::unban ? what + " is not banned" : "no " + what) << "\n";
        return 1;
      }
      out << action << " " << what << ": done\n";
      return 0;
    }
    throw Misuse("unknown admin command " + action + "\n" + kAdminUsage);
  });
}

int runCommand(const Settings& settings, std::ostream& out, std::ostream& err) {
  return withStatus(err, [&] {
    const std::string& name = settings.command.at(0);
    int status = 0;
    if (name == "backup") backup(settings, out);
    else if (name == "admin") admin(settings, out, err, status);
    else throw Misuse("unknown command " + name);
    return status;
  });
}

std::filesystem::path adminSocketPath(const std::filesystem::path& dataDir) { return dataDir / "admin.sock"; }

AdminSocket::AdminSocket(const std::filesystem::path& path, Store& store) : path_(path), store_(store) {
  sockaddr_un address = addressOf(path);
  listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("can't make the admin socket");
  ::unlink(path.c_str());
  // Made for the server's own user only, whatever the umask.
  const mode_t mask = ::umask(0177);
  // The mask 0177 leaves the socket file at most read and write for its owner. The umask belongs
  // to the whole process, so it is put back straight after bind().
  const bool bound = ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(listening_, 8) != 0) {
    // Worded before the closes below, which may change errno.
    std::string why = std::strerror(errno);
    // The destructor doesn't run for an object whose constructor throws, so the descriptors are
    // closed here.
    for (int fd : {listening_, wake_[0], wake_[1]}) ::close(fd);
    throw std::runtime_error("can't listen on " + path.string() + ": " + why);
  }
  // Started last, when the descriptors serve() waits on are ready.
  thread_ = std::thread([this] { serve(); });
}

// The byte wakes serve() from its poll(), and a command under way is finished first. The join
// comes before the closes, so the thread never uses a closed descriptor.
AdminSocket::~AdminSocket() {
  char stop = 0;
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  for (int fd : {listening_, wake_[0], wake_[1]}) ::close(fd);
  ::unlink(path_.c_str());
}

// A request is read whole, at most 4 KiB, within 5 s of connecting.
void AdminSocket::serve() {
  for (;;) {
    pollfd ready[2] = {{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
    // Looked at before the listening socket, so that stopping goes ahead of clients still waiting
    // to be accepted.
    if (ready[1].revents) return;
    if (!(ready[0].revents & POLLIN)) continue;
    int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string text;
    char buffer[512];
    // The empty line at the end shows as "\n\n", or as a lone "\n" when there are no arguments;
    // runAdmin() answers that one with the usage and status 2.
    while (text.size() < 4096 && !text.ends_with("\n\n") && text != "\n") {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    std::ostringstream out;
    int status = 2;
    if (text.ends_with("\n\n") || text == "\n") {
      std::vector<std::string> args;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line) && !line.empty();) args.push_back(line);
      // Output and errors share one stream because the reply has room for one text; askServer()
      // picks the stream to show it on by the status.
      status = runAdmin(store_, args, out, out);
    } else {
      out << "hog-server: the admin request was cut short\n";
    }
    sendAll(fd, std::to_string(status) + "\n" + out.str());
    ::close(fd);
  }
}

}  // namespace hog::server
