// Kinds and sprites go by compiler-checked names in the game's code, but room
// files and a few references between subsystems still name them as text:
// every room, and what the game makes and draws there, names only registered
// kinds and sprites the asset folder holds. The table of kinds in
// docs/architecture.md gives each kind's class and file, and a look-up by a
// name that no kind registers fails the test that made it.
#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <typeinfo>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/GameKinds.h"
#include "tests/harness/Harness.h"

namespace hog::test {
namespace {

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(HOG_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct KindRow {
  std::string cls, file;
};

// The table's rows by kind. A row of a numbered family ("`Code_L1_1` …
// `Code_L1_40`") stands for every number from the first to the last.
std::map<std::string, KindRow> documentedKinds() {
  std::istringstream doc(sourceFile("docs/architecture.md"));
  const std::regex row(R"(^\| `(\w+)`(?: … `(\w+)`)? \| `(\w+)` \| `([\w/.]+)` \|$)");
  const std::regex numbered(R"(^(.*?)(\d+)(\D*)$)");
  std::map<std::string, KindRow> rows;
  bool inTable = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) inTable = line == "## Object kinds and their classes";
    std::smatch m, first, last;
    if (!inTable || !std::regex_match(line, m, row)) continue;
    const KindRow kinds{m[3], m[4]};
    const std::string from = m[1], to = m[2];
    if (to.empty()) {
      rows[from] = kinds;
    } else if (std::regex_match(from, first, numbered) && std::regex_match(to, last, numbered) &&
               first[1] == last[1] && first[3] == last[3]) {
      for (int n = std::stoi(first[2]); n <= std::stoi(last[2]); ++n)
        rows[first[1].str() + std::to_string(n) + first[3].str()] = kinds;
    } else {
      ADD_FAILURE() << "not a numbered family: " << line;
    }
  }
  return rows;
}

// The class of an instance without its namespace.
std::string className(const Instance& inst) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(inst).name(), nullptr, nullptr, &status);
  std::string out = name ? name : typeid(inst).name();
  std::free(name);
  return out.rfind("hog::", 0) == 0 ? out.substr(5) : out;
}

TEST(Names, EveryRoomAndWhatItMakesNamesOnlyRegisteredKindsAndKnownSprites) {
  Scenario s;
  const RoomLibrary& rooms = s.game().rooms();
  for (int i = 0; i < rooms.size(); ++i) {
    s.gotoRoom(rooms.at(i)->name);
    s.wait(30);
  }
  for (const std::string& line : s.debugLog()) {
    EXPECT_EQ(line.find("unknown object kind"), std::string::npos) << line;
    EXPECT_EQ(line.find("unknown sprite"), std::string::npos) << line;
  }
}

TEST(Names, TheTableOfKindsGivesEveryRegisteredKindWithItsClassAndFile) {
  Registry registry;
  registerGameKinds(registry);
  const std::map<std::string, KindRow> documented = documentedKinds();
  for (const std::string& kind : registry.kinds()) {
    const auto row = documented.find(kind);
    if (row == documented.end()) {
      ADD_FAILURE() << kind << " is registered but not in the table of docs/architecture.md";
      continue;
    }
    const auto& [cls, file] = row->second;
    EXPECT_EQ(className(*registry.make(kind)), cls) << kind;
    EXPECT_NE(sourceFile(file).find("class " + cls + " "), std::string::npos) << file << " declares no " << cls;
  }
  for (const auto& [kind, row] : documented)
    EXPECT_TRUE(registry.has(kind)) << kind << " is in the table but not registered";
}

TEST(Names, ALookUpByANameNoKindRegistersFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        Scenario s;
        EXPECT_FALSE(s.game().exists("Code_Tmier"));
      },
      "unknown object kind: Code_Tmier");
}

}  // namespace
}  // namespace hog::test
