#include "server/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

namespace hog::server {
namespace {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "hog-server";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/hog-server";
}

long long number(const std::string& key, const std::string& text, long long low, long long high) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw std::invalid_argument(key + " must be a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  return value;
}

// Sets one setting by its config-file key.
void apply(Settings& settings, const std::string& key, const std::string& value) {
  using Setter = std::function<void(Settings&, const std::string&)>;
  static const std::map<std::string, Setter> kSetters = {
      {"address", [](Settings& s, const std::string& v) { s.address = v; }},
      {"port", [](Settings& s, const std::string& v) { s.port = static_cast<int>(number("port", v, 0, 65535)); }},
      {"data_dir", [](Settings& s, const std::string& v) { s.dataDir = v; }},
      {"id_factor", [](Settings& s, const std::string& v) { s.idFactor = number("id_factor", v, 1, 1'000'000'000); }},
      {"promo_dir", [](Settings& s, const std::string& v) { s.promoDir = v; }},
      {"web", [](Settings& s, const std::string& v) { s.webDir = v; }},
      {"board_rows", [](Settings& s, const std::string& v) { s.boardRows = number("board_rows", v, 1, 100); }},
      {"threads", [](Settings& s, const std::string& v) { s.threads = static_cast<int>(number("threads", v, 1, 1024)); }},
  };
  auto setter = kSetters.find(key);
  if (setter == kSetters.end()) throw std::invalid_argument("unknown setting " + key);
  setter->second(settings, value);
}

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void applyConfigFile(Settings& settings, const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::invalid_argument("can't read config file " + file);
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos)
      throw std::invalid_argument(file + ":" + std::to_string(lineNumber) + ": expected key=value");
    apply(settings, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
}

}  // namespace

Settings defaultSettings() {
  Settings settings;
  settings.dataDir = defaultDataDir();
  settings.idFactor = HOG_ID_FACTOR;
  settings.promoDir = HOG_PROMO_DIR;
  return settings;
}

Settings parseSettings(int argc, const char* const* argv) {
  Settings settings = defaultSettings();
  // Flags name the config keys with "-" for "_": --data-dir is data_dir.
  std::vector<std::pair<std::string, std::string>> flags;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      settings.help = true;
      return settings;
    }
    if (!arg.starts_with("--")) throw std::invalid_argument("unexpected argument " + arg);
    std::string key = arg.substr(2);
    std::string value;
    if (auto eq = key.find('='); eq != std::string::npos) {
      value = key.substr(eq + 1);
      key.resize(eq);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      throw std::invalid_argument(arg + " needs a value");
    }
    std::ranges::replace(key, '-', '_');
    flags.emplace_back(key, value);
  }
  for (const auto& [key, value] : flags)
    if (key == "config") applyConfigFile(settings, value);
  for (const auto& [key, value] : flags)
    if (key != "config") apply(settings, key, value);
  return settings;
}

std::string usage() {
  Settings d = defaultSettings();
  return "usage: hog-server [--config FILE] [--address ADDR] [--port PORT] [--data-dir DIR]\n"
         "                  [--id-factor N] [--promo-dir DIR] [--web DIR] [--board-rows N] [--threads N]\n"
         "\n"
         "Serves the game's leaderboard and its promotion site over HTTP.\n"
         "\n"
         "  --config FILE     read settings from FILE: lines key=value with the keys\n"
         "                    address, port, data_dir, id_factor, promo_dir, web,\n"
         "                    board_rows, threads ('#' starts a comment line); flags win\n"
         "                    over the file\n"
         "  --address ADDR    address to listen on (" + d.address + "); 0.0.0.0 or :: for\n"
         "                    every network of the machine\n"
         "  --port PORT       port to listen on, 0 for any free port (" + std::to_string(d.port) + ")\n"
         "  --data-dir DIR    folder of the database leaderboard.sqlite3 (" + d.dataDir.string() + ")\n"
         "  --id-factor N     the game's player id factor: u = id * N (" + std::to_string(d.idFactor) + ")\n"
         "  --promo-dir DIR   files of the promotion site, served at /promo/ (" + d.promoDir.string() + ")\n"
         "  --web DIR         the game's web build, served at / (none)\n"
         "  --board-rows N    rows of the board the game shows, for \"ls\" (" + std::to_string(d.boardRows) + ")\n"
         "  --threads N       HTTP worker threads (" + std::to_string(d.threads) + ")\n"
         "  --help            show this text\n";
}

}  // namespace hog::server
