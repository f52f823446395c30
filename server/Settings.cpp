/*
 * Turns the command line and an optional config file into one Settings value, and writes the help
 * text. Both sources end in apply(), which looks the key up in the table of setters(), so a
 * setting is parsed and range-checked alike wherever it comes from. parseSettings() lays the
 * config files over the defaults, then the flags over those, and checks last the settings that
 * depend on each other. A bad number, an unknown key or a missing value throws
 * std::invalid_argument. usage() reads defaultSettings() too, so the defaults it prints follow the
 * real ones.
 */
#include "server/Settings.h"

#include "server/AdminListener.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

namespace hog::server {
namespace {

// An empty variable counts as unset. XDG_DATA_HOME=/srv/data gives /srv/data/hog-server; with
// neither variable set, the path is relative to the working directory, ./.local/share/hog-server.
// The folder is only named here, not created.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "hog-server";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/hog-server";
}

// The promotion site's files: installed beside the program
// (BIN/../share/hog/promo), else the build's.
std::filesystem::path defaultPromoDir() {
  namespace fs = std::filesystem;
  // With an error code the filesystem calls report failure instead of throwing, so a failed lookup
  // ends in the fallback below.
  std::error_code ec;
  // The link leads to the running program whatever the working directory: /usr/bin/hog-server
  // gives /usr/bin/../share/hog/promo, returned as /usr/share/hog/promo.
  const fs::path installed = fs::read_symlink("/proc/self/exe", ec).parent_path() / ".." / "share" / "hog" / "promo";
  // ec must be tested first: when the link can't be read, the path above shrinks to the relative
  // ../share/hog/promo, which could exist by chance, and is_directory() would overwrite the error.
  if (!ec && fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec);
  return HOG_PROMO_DIR;
}

// Both bounds are allowed values. The key is passed along only to name the setting in the error.
long long number(const std::string& key, const std::string& text, long long low, long long high) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so the end is compared too: "80x"
  // reads 80 but is refused. Empty text, a leading space or "+5" fails at once, and a number too
  // big for long long comes back as an error, not wrapped around.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw std::invalid_argument(key + " must be a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  return value;
}

// Takes 1 to 3600 whole seconds, so a time limit can't be turned off with 0; "10" becomes 10,000
// ms on return.
std::chrono::milliseconds seconds(const std::string& key, const std::string& text) {
  return std::chrono::seconds(number(key, text, 1, 3600));
}

// The words must match exactly, in lower case: "True" or an empty value throws rather than passing
// for false.
bool yes(const std::string& key, const std::string& text) {
  if (text == "true" || text == "yes" || text == "1") return true;
  if (text == "false" || text == "no" || text == "0") return false;
  throw std::invalid_argument(key + " must be true or false");
}

// The flags that stand alone, meaning "true" (--proxy-protocol).
bool standsAlone(const std::string& key) { return key == "proxy_protocol"; }

// The least is 1, so 0 never gets through. The cast loses nothing as long as `high` fits an int;
// the largest passed here is 1,000,000.
int count(const std::string& key, const std::string& text, long long high) {
  return static_cast<int>(number(key, text, 1, high));
}

// The error names the key itself, since this has one caller, the setter of redis_durability.
RedisDurability durability(const std::string& text) {
  if (text == "none") return RedisDurability::none;
  if (text == "everysec") return RedisDurability::everysec;
  if (text == "always") return RedisDurability::always;
  throw std::invalid_argument("redis_durability must be none, everysec or always");
}

// The setters of the settings, by their config-file keys.
using Setter = std::function<void(Settings&, const std::string&)>;
// The keys here are also the list of flags parseSettings() accepts, so a new entry makes both the
// config key and the flag; its help text is written by hand in usage(). Most setters overwrite, so
// the last value given wins. `replica` appends instead: replicas given as flags join those of the
// config file and don't replace them.
const std::map<std::string, Setter>& setters() {
  // Built on the first call and kept for the life of the program, so the returned reference and
  // iterators into it stay valid.
  static const std::map<std::string, Setter> kSetters = {
      {"address", [](Settings& s, const std::string& v) { s.address = v; }},
      {"port", [](Settings& s, const std::string& v) { s.port = static_cast<int>(number("port", v, 0, 65535)); }},
      {"store", [](Settings& s, const std::string& v) { s.store = v; }},
      {"replica", [](Settings& s, const std::string& v) { s.redis.replicas.push_back(v); }},
      {"redis_wait_replicas", [](Settings& s, const std::string& v) { s.redis.waitReplicas = static_cast<int>(number("redis_wait_replicas", v, 0, 100)); }},
      {"redis_wait_timeout", [](Settings& s, const std::string& v) { s.redis.waitTimeout = std::chrono::milliseconds(number("redis_wait_timeout", v, 1, 60'000)); }},
      {"redis_durability", [](Settings& s, const std::string& v) { s.redis.durability = durability(v); }},
      {"data_dir", [](Settings& s, const std::string& v) { s.dataDir = v; }},
      {"id_factor", [](Settings& s, const std::string& v) { s.idFactor = number("id_factor", v, 1, 1'000'000'000); }},
      {"promo_dir", [](Settings& s, const std::string& v) { s.promoDir = v; }},
      {"web", [](Settings& s, const std::string& v) { s.webDir = v; }},
      {"blocked_names", [](Settings& s, const std::string& v) { s.blockedNames = v; }},
      {"board_rows", [](Settings& s, const std::string& v) { s.boardRows = number("board_rows", v, 1, 100); }},
      {"threads", [](Settings& s, const std::string& v) { s.threads = count("threads", v, 1024); }},
      {"io_threads", [](Settings& s, const std::string& v) { s.ioThreads = count("io_threads", v, 256); }},
      {"header_timeout", [](Settings& s, const std::string& v) { s.http.headerTime = seconds("header_timeout", v); }},
      {"body_timeout", [](Settings& s, const std::string& v) { s.http.bodyTime = seconds("body_timeout", v); }},
      {"keep_alive_timeout", [](Settings& s, const std::string& v) { s.http.keepAliveTime = seconds("keep_alive_timeout", v); }},
      {"keep_alive_requests", [](Settings& s, const std::string& v) { s.http.requestsPerConnection = count("keep_alive_requests", v, 1'000'000); }},
      {"max_connections", [](Settings& s, const std::string& v) { s.http.connections = count("max_connections", v, 1'000'000); }},
      {"max_connections_per_address", [](Settings& s, const std::string& v) { s.http.connectionsPerAddress = count("max_connections_per_address", v, 1'000'000); }},
      {"player_rate", [](Settings& s, const std::string& v) { s.submissions.perPlayer.perSecond = number("player_rate", v, 0, 1'000'000); }},
      {"player_burst", [](Settings& s, const std::string& v) { s.submissions.perPlayer.burst = number("player_burst", v, 1, 1'000'000); }},
      {"address_rate", [](Settings& s, const std::string& v) { s.submissions.perAddress.perSecond = number("address_rate", v, 0, 1'000'000); }},
      {"address_burst", [](Settings& s, const std::string& v) { s.submissions.perAddress.burst = number("address_burst", v, 1, 1'000'000); }},
      {"trusted_proxy", [](Settings& s, const std::string& v) { s.proxies.trusted.add(v); }},
      {"proxy_protocol", [](Settings& s, const std::string& v) { s.proxies.proxyProtocol = yes("proxy_protocol", v); }},
      {"admin_address", [](Settings& s, const std::string& v) { splitHostPort(v); s.adminAddress = v; }},
      {"access_log", [](Settings& s, const std::string& v) { s.accessLog = v; }},
      {"request_rate", [](Settings& s, const std::string& v) { s.http.requestsPerClient.perSecond = number("request_rate", v, 0, 1'000'000); }},
      {"request_burst", [](Settings& s, const std::string& v) { s.http.requestsPerClient.burst = number("request_burst", v, 1, 1'000'000); }},
      {"tls_cert", [](Settings& s, const std::string& v) { s.tls.certificate = v; }},
      {"tls_key", [](Settings& s, const std::string& v) { s.tls.key = v; }},
      {"redirect_port", [](Settings& s, const std::string& v) { s.redirectPort = static_cast<int>(number("redirect_port", v, 0, 65535)); }},
  };
  return kSetters;
}

// Sets one setting by its config-file key.
void apply(Settings& settings, const std::string& key, const std::string& value) {
  // "config" is not in the table, so a config file can't pull in another one: config=... in it is
  // an unknown setting.
  auto setter = setters().find(key);
  if (setter == setters().end()) throw std::invalid_argument("unknown setting " + key);
  setter->second(settings, value);
}

// Strips '\r' as well, so a config file with Windows line ends reads the same: "port = 80\r" gives
// the value "80".
std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  // Without this, a blank text would reach substr() with npos as its start, which throws
  // std::out_of_range.
  if (first == std::string::npos) return "";
  // The length counts both ends: in " ab " the first kept character is at 1 and the last at 2, so
  // 2 - 1 + 1 = 2 characters.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Settings change line by line, so when a line throws, the ones before it have already taken
// effect; parseSettings() lets the exception out and its half-filled Settings goes with it.
void applyConfigFile(Settings& settings, const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::invalid_argument("can't read config file " + file);
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    line = trim(line);
    // A '#' counts only at the start of a line. After a value it belongs to the value, so "port=80
    // # web" is refused as a number.
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line, so a value may hold more of them.
    auto eq = line.find('=');
    if (eq == std::string::npos)
      throw std::invalid_argument(file + ":" + std::to_string(lineNumber) + ": expected key=value");
    // Blanks around '=' are dropped. An empty value still goes to the setter: a text setting
    // becomes empty, a number throws. A flag that can stand alone on the command line needs its
    // value here: proxy_protocol=true.
    apply(settings, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
}

}  // namespace

// Fields not set here keep the values Settings and its parts give themselves, such as the 10 s
// headerTime of HttpLimits.
Settings defaultSettings() {
  Settings settings;
  settings.dataDir = defaultDataDir();
  settings.idFactor = HOG_ID_FACTOR;
  settings.promoDir = defaultPromoDir();
  // Far above what play sends (a submission at a level map, a minute or
  // more apart, and a few reads with it), also for thousands of players
  // behind one address (a carrier's NAT), low enough to keep a flood off
  // the store and off the other clients (docs/protocol.md).
  settings.submissions = {{3, 30}, {100, 1000}};
  // Replaces the 256 that HttpLimits starts with, for the same shared addresses.
  settings.http.connectionsPerAddress = 4096;
  settings.http.requestsPerClient = {500, 2000};
  // max_connections accepts 1 and up, so 0 can't come from a user and always means that no limit
  // was given.
  settings.http.connections = 0;  // as many as the limit of open files allows
  return settings;
}

// Flags are gathered first and applied afterwards, so the place of --config doesn't matter: with
// port=80 in the file, "--port 90 --config FILE" still gives 90.
Settings parseSettings(int argc, const char* const* argv) {
  Settings settings = defaultSettings();
  // Flags name the config keys with "-" for "_": --data-dir is data_dir.
  std::vector<std::pair<std::string, std::string>> flags;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      (arg == "--version" ? settings.version : settings.help) = true;
      // Returns before any config file is read or any gathered flag applied, so help works even
      // when the config file is broken. Arguments before this one have already been checked and
      // may have thrown.
      return settings;
    }
    if (!arg.starts_with("--")) {
      // Only the first bare word must be a known command; later ones are its arguments and are
      // gathered unchecked. Flags may stand between them: "backup out.db --data-dir d" gives the
      // command {backup, out.db}.
      const bool isCommand = !settings.command.empty() || arg == "backup" || arg == "admin";
      if (!isCommand) throw std::invalid_argument("unexpected argument " + arg);
      settings.command.push_back(arg);
      continue;
    }
    std::string key = arg.substr(2);
    std::string value;
    const auto eq = key.find('=');
    if (eq != std::string::npos) {
      // The value is copied out before the key is cut, as both come from the same string.
      value = key.substr(eq + 1);
      key.resize(eq);
    }
    // Done after the split, so only the key changes: --data-dir=/my-data keeps the dash in its
    // path.
    std::ranges::replace(key, '-', '_');
    // Checked before a value is looked for, so a misspelled last flag is reported as unknown, not
    // as lacking a value.
    if (key != "config" && !setters().contains(key))
      throw std::invalid_argument("unknown option " + arg.substr(0, arg.find('=')));
    // Such a flag never takes the next argument, so "--proxy-protocol --port 80" reads as two
    // flags. "--proxy-protocol=no" still works and can undo a true from the config file.
    if (eq == std::string::npos && standsAlone(key)) {
      value = "true";
    } else if (eq == std::string::npos) {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      // Moves the loop past the value as well, or it would be read again as an argument of its
      // own. The next argument is taken whatever it looks like, even when it starts with "--".
      value = argv[++i];
    }
    flags.emplace_back(key, value);
  }
  // Several --config files are applied in the order given, a later one overwriting the
  // single-valued settings of an earlier one.
  for (const auto& [key, value] : flags)
    if (key == "config") applyConfigFile(settings, value);
  for (const auto& [key, value] : flags)
    if (key != "config") apply(settings, key, value);
  // True when just one of the two is set. The checks wait until here because the certificate may
  // come from the file and the key from a flag.
  if (settings.tls.certificate.empty() != settings.tls.key.empty())
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  if (settings.proxies.proxyProtocol && settings.proxies.trusted.empty())
    throw std::invalid_argument("--proxy-protocol takes the header from trusted proxies: it needs --trusted-proxy");
  // 0 is a real choice, any free port, so only a negative value means that no redirect is wanted.
  if (settings.redirectPort >= 0 && settings.tls.certificate.empty())
    throw std::invalid_argument("--redirect-port redirects to HTTPS: it needs --tls-cert and --tls-key");
  return settings;
}

std::string usage() {
  // The data and promo folders are worked out for whoever runs the program, so the help shows the
  // paths that user would really get.
  Settings d = defaultSettings();
  // One lambda serves counts and rates of different number types; a fraction would be cut off.
  auto n = [](auto value) { return std::to_string(static_cast<long long>(value)); };
  // Whole seconds only: 10,000 ms prints as "10 s", and 1,500 ms would print as "1 s".
  auto secs = [](std::chrono::milliseconds time) { return std::to_string(time.count() / 1000) + " s"; };
  // --max-connections describes its default in words, since the stored 0 would read as no
  // connections at all.
  return "usage: hog-server [--config FILE] [--address ADDR] [--port PORT] [--store STORE] [--data-dir DIR]\n"
         "                  [--id-factor N] [--promo-dir DIR] [--web DIR] [--board-rows N]\n"
         "                  [--threads N] [--io-threads N] [--tls-cert FILE --tls-key FILE\n"
         "                  [--redirect-port PORT]] [limits...]\n"
         "       hog-server backup FILE [--data-dir DIR]\n"
         "       hog-server admin list [ROWS] | player PLAYER | hide|unhide|delete ID | ban|unban PLAYER\n"
         "                  [--store STORE] [--data-dir DIR]\n"
         "\n"
         "Serves the game's leaderboard, its promotion site and its web build over HTTP,\n"
         "or HTTPS.\n"
         "\n"
         "  backup FILE       copies the SQLite store of the data folder to FILE while a\n"
         "                    server may be serving it (docs/protocol.md tells how to\n"
         "                    restore it)\n"
         "  admin ...         shows the records (list: the best of all, player: one\n"
         "                    player's), hides or deletes a record by its id, bans a\n"
         "                    player: hidden and banned records are off the board at\n"
         "                    once, on the server serving the store too\n"
         "\n"
         "  --config FILE     read settings from FILE: lines key=value, the keys named as\n"
         "                    the flags with '_' for '-' (data_dir=...); '#' starts a\n"
         "                    comment line; flags win over the file\n"
         "  --address ADDR    address to listen on (" + d.address + "); 0.0.0.0 or :: for\n"
         "                    every network of the machine\n"
         "  --port PORT       port to listen on, 0 for any free port (" + n(d.port) + ")\n"
         "  --store STORE     where the records are: sqlite, the file leaderboard.sqlite3\n"
         "                    in the data folder, or redis://HOST:PORT[/DB], a Redis\n"
         "                    server that other servers may share, or\n"
         "                    redis-sentinel://HOST:PORT[,HOST:PORT...]/NAME, the Redis\n"
         "                    primary the Sentinels name NAME, found again after a\n"
         "                    failover (" + d.store + ")\n"
         "  --replica redis://HOST:PORT  a replica of the redis:// primary, for reads\n"
         "                    (repeat it for more); writes go to the primary\n"
         "  --redis-wait-replicas N  a submission is acknowledged once N replicas have it\n"
         "                    too (all the replicas read from)\n"
         "  --redis-wait-timeout MS  ... waited for at most MS ms, else refused (" + n(d.redis.waitTimeout.count()) + ")\n"
         "  --redis-durability none|everysec|always\n"
         "                    what Redis must keep of an acknowledged submission (always:\n"
         "                    its append-only file synced before each answer; everysec:\n"
         "                    synced every second; none: whatever it keeps). Checked\n"
         "                    against Redis's appendonly and appendfsync at start\n"
         "                    (always, and Redis must say what it keeps)\n"
         "  --data-dir DIR    folder of the database leaderboard.sqlite3 (" + d.dataDir.string() + ")\n"
         "  --id-factor N     the game's player id factor: u = id * N (" + n(d.idFactor) + ")\n"
         "  --promo-dir DIR   files of the promotion site, served at /promo/ (" + d.promoDir.string() + ")\n"
         "  --web DIR         the game's web build, served at / (none)\n"
         "  --board-rows N    rows of the board the game shows, for \"ls\" (" + n(d.boardRows) + ")\n"
         "  --blocked-names FILE  words no player name may hold, one a line, matched in\n"
         "                    any letter case and with or without accents (none)\n"
         "  --threads N       worker threads answering requests for files (" + n(d.threads) + ")\n"
         "  --io-threads N    threads carrying the connections (one per core)\n"
         "  --trusted-proxy CIDR  a proxy (a balancer) whose X-Forwarded-For names its\n"
         "                    clients: an address or a network, IPv4 or IPv6, repeatable\n"
         "  --proxy-protocol  trusted proxies start each connection with a PROXY header\n"
         "                    (v1 or v2) naming the client\n"
         "  --admin-address HOST:PORT  serve /healthz, /readyz and /metrics there, apart\n"
         "                    from the public port (none)\n"
         "  --access-log FILE append a JSON line a reply to FILE, opened again on SIGHUP\n"
         "                    (none)\n"
         "  --tls-cert FILE   serve HTTPS (TLS 1.2 and later) with this PEM certificate\n"
         "                    chain, the server's certificate first (fullchain.pem)\n"
         "  --tls-key FILE    ... and this PEM private key (privkey.pem); SIGHUP reads\n"
         "                    both again, for the connections that come after\n"
         "  --redirect-port PORT  also listen for plain HTTP on PORT (0: any free port),\n"
         "                    answering each request with a redirect to HTTPS\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "\n"
         "Limits on clients (a client is an IPv4 address or an IPv6 /64):\n"
         "  --header-timeout S       a new connection's request header, whole (" + secs(d.http.headerTime) + ")\n"
         "  --keep-alive-timeout S   the next request header on a kept connection (" + secs(d.http.keepAliveTime) + ")\n"
         "  --body-timeout S         a request body after its header (" + secs(d.http.bodyTime) + ")\n"
         "  --keep-alive-requests N  requests on one connection (" + n(d.http.requestsPerConnection) + ")\n"
         "  --max-connections N      connections open at once (as many as the limit of\n"
         "                           open files allows, raised to its most)\n"
         "  --max-connections-per-address N   ... from one client (" + n(d.http.connectionsPerAddress) + ")\n"
         "  --player-rate N, --player-burst N  submissions a second for one player, and at\n"
         "                    once (" + n(d.submissions.perPlayer.perSecond) + ", " + n(d.submissions.perPlayer.burst) + "); rate 0: no limit\n"
         "  --address-rate N, --address-burst N  the same for one client (" +
         n(d.submissions.perAddress.perSecond) + ", " + n(d.submissions.perAddress.burst) + ")\n"
         "  --request-rate N, --request-burst N  requests of any kind a second from one\n"
         "                    client, and at once (" + n(d.http.requestsPerClient.perSecond) + ", " +
         n(d.http.requestsPerClient.burst) + "); rate 0: no limit\n";
}

}  // namespace hog::server
