// The wire grammar from both ends: what the game encodes the server decodes
// the same; what the server writes in a score list the game reads back the
// same; a name is taken or cut by one rule, so that the game never sends one
// the server refuses. The server's side is its protocol over a real SQLite
// store; the game's side is its own request and reply code.
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "leaderboard/Protocol.h"
#include "rules/Form.h"
#include "rules/PlayerName.h"
#include "rules/ScoreList.h"
#include "rules/Wire.h"
#include "server/Protocol.h"
#include "server/SqliteStore.h"
#include "server/Validation.h"
#include "tests/platform/TempDir.h"

namespace hog::test {
namespace {

constexpr long long kIdFactor = server::Board{}.idFactor;

// The server's protocol over a store of its own, and its list read as the
// game reads it.
class LeaderboardServer {
 public:
  LeaderboardServer() : store_(std::filesystem::path(folder_.path()) / "records.sqlite3", std::cerr), protocol_(store_, {}) {}

  server::Reply post(const std::string& body) {
    std::promise<server::Reply> answered;
    protocol_.handle(body, "127.0.0.1", [&](server::Reply reply) { answered.set_value(std::move(reply)); });
    return answered.get_future().get();
  }

  // A submission as the game's request operations write it.
  server::Reply submit(std::string_view mode, std::string_view name, long long score, long long player) {
    const std::string s = std::to_string(score), u = std::to_string(player * kIdFactor);
    return post(wire::formBody({{wire::kOperation, mode}, {wire::kName, name}, {wire::kScore, s}, {wire::kPlayer, u},
                                {wire::kGameId, wire::kThisGame}}));
  }

  // The list reply of `rows` rows, and the name_list the game makes of it.
  std::vector<std::string> read(int rows, std::string* text = nullptr) {
    const server::Reply reply = post(wire::formBody(
        {{wire::kOperation, wire::kList}, {wire::kRows, std::to_string(rows)}, {wire::kGameId, wire::kThisGame}}));
    EXPECT_EQ(reply.status, 200) << reply.text;
    if (text) *text = reply.text;
    std::vector<std::string> name_list{"stale", "0"};
    gsGet_List_Result({1, 0, 200, reply.text}, 1, name_list);
    return name_list;
  }

 private:
  TempDir folder_;
  server::SqliteStore store_;
  server::Protocol protocol_;
};

std::optional<std::string> serverRefusal(const std::string& name) {
  try {
    server::checkName(name);
    return std::nullopt;
  } catch (const server::Rejection& rejection) {
    return rejection.what();
  }
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct NameCase {
  const char* what;
  std::string typed;           // what the player gave, or a saved file held
  std::string sent;            // the name the game sends for it (empty: none)
  const char* serverRefusal;   // the server's reason to refuse `typed` as it is, or nullptr
};

const std::string kLongest = repeat("\U0001F600", 14);  // 56 bytes, the most a name holds

const NameCase kNames[] = {
    {"plain", "Ann", "Ann", nullptr},
    {"empty", "", "", "name is empty"},
    {"a space", "Ann Lee", "Ann Lee", nullptr},
    {"separators of the list", "A,B|C", "A,B|C", nullptr},
    {"only separators", ",|", ",|", nullptr},
    {"characters of the form", "a&n=b+c%", "a&n=b+c%", nullptr},
    {"an escape's look", "%41%zz", "%41%zz", nullptr},
    {"markup", "<b>Bo</b>", "<b>Bo</b>", nullptr},
    {"UTF-8", "Zo\u00EB \U0001F600", "Zo\u00EB \U0001F600", nullptr},
    {"the look-alikes themselves", "\u201A\u00A6", "\u201A\u00A6", nullptr},
    {"the longest", kLongest, kLongest, nullptr},
    {"a tab", "Ann\tLee", "Ann Lee", "name holds a control character"},
    {"a line break", "Ann\r\nLee", "Ann  Lee", "name holds a control character"},
    {"a NUL byte", std::string("Ann\0Lee", 7), "Ann Lee", "name holds a control character"},
    {"DEL", "Ann\x7F", "Ann ", "name holds a control character"},
    {"a C1 control", "Bo\xC2\x85", "Bo ", "name holds a control character"},
    {"a byte that is no UTF-8", "A\xFF" "B", "A\uFFFD" "B", "name is not UTF-8"},
    {"a character cut short", "Zo\xC3", "Zo\uFFFD", "name is not UTF-8"},
    {"an overlong form", "\xC0\xAF", "\uFFFD\uFFFD", "name is not UTF-8"},
    {"a surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", "name is not UTF-8"},
    {"one character too long", repeat("x", 15), repeat("x", 14), "name is longer than 14 characters"},
    {"too long, never half a character", repeat("\u00EB", 20), repeat("\u00EB", 14),
     "name is longer than 14 characters"},
    {"too long by a control character", repeat("x", 14) + "\x01", repeat("x", 14), "name holds a control character"},
};

TEST(WireRoundTrip, ANameIsTakenOrCutByOneRuleAndComesBackInTheListAsSent) {
  LeaderboardServer board;
  std::vector<std::string> expected;  // the name_list, best first
  long long score = 1000;
  long long player = 1;
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wire::boardName(c.typed), c.sent);
    EXPECT_EQ(serverRefusal(c.typed), c.serverRefusal ? std::optional<std::string>(c.serverRefusal) : std::nullopt);
    if (!c.serverRefusal) {
      EXPECT_EQ(c.sent, c.typed) << "the game changes only a name the server refuses";
    }
    if (c.sent.empty()) continue;

    EXPECT_EQ(serverRefusal(c.sent), std::nullopt) << "the game sends a name the server refuses";
    const server::Reply taken = board.submit(wire::kSubmitSingle, c.sent, --score, ++player);
    EXPECT_EQ(taken.status, 200) << taken.text;
    EXPECT_EQ(taken.text, wire::kAccepted);
    expected.push_back(wire::listName(c.sent));
    expected.push_back(std::to_string(score));
  }
  // The typed name as it is: refused exactly where the rule says.
  for (const NameCase& c : kNames) {
    if (!c.serverRefusal) continue;
    SCOPED_TRACE(c.what);
    const server::Reply refused = board.submit(wire::kSubmitSingle, c.typed, 5, 999);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.text, c.serverRefusal);
  }
  EXPECT_EQ(board.read(wire::kMaxListRows), expected);
}

TEST(WireRoundTrip, AListReadsBackRowForRow) {
  LeaderboardServer board;
  std::string text;
  EXPECT_EQ(board.read(10, &text), std::vector<std::string>{}) << "an empty board is no rows";
  EXPECT_EQ(text, "");

  ASSERT_EQ(board.submit(wire::kSubmitSingle, "A,B|C", 300, 1).status, 200);
  ASSERT_EQ(board.submit(wire::kSubmitSingle, "|,", 200, 2).status, 200);
  ASSERT_EQ(board.submit(wire::kSubmitSingle, "Zed", 0, 3).status, 200);
  EXPECT_EQ(board.read(10, &text),
            (std::vector<std::string>{"A\u201AB\u00A6C", "300", "\u00A6\u201A", "200", "Zed", "0"}));
  EXPECT_EQ(text, "A\u201AB\u00A6C,300|\u00A6\u201A,200|Zed,0");
  EXPECT_EQ(board.read(2), (std::vector<std::string>{"A\u201AB\u00A6C", "300", "\u00A6\u201A", "200"}));
  EXPECT_EQ(board.read(0), std::vector<std::string>{});
}

TEST(WireRoundTrip, TheLongestListTheServerWritesIsReadWhole) {
  LeaderboardServer board;
  // Every row at its longest: a name of 14 four-byte characters, the highest score.
  for (int i = 0; i < wire::kMaxListRows; ++i)
    ASSERT_EQ(board.submit(wire::kSubmitMulti, kLongest, rules::kMaxScore, 1).status, 200);
  std::string text;
  const std::vector<std::string> name_list = board.read(wire::kMaxListRows, &text);
  EXPECT_EQ(text.size(), wire::kMaxListRows * wire::kMaxRowBytes - 1);
  ASSERT_EQ(name_list.size(), 2u * wire::kMaxListRows);
  for (std::size_t i = 0; i < name_list.size(); i += 2) {
    EXPECT_EQ(name_list[i], kLongest);
    EXPECT_EQ(name_list[i + 1], std::to_string(rules::kMaxScore));
  }
}

TEST(WireRoundTrip, WhatTheGameEncodesTheServerDecodesTheSame) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string values[] = {"", "Ann Lee", "a&n=b+c%", "%41+%2B", "Zo\u00EB \U0001F600", kLongest,
                                "Ann\t\r\n", std::string(1, '\0'), "\xFF\xC3", everyByte};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const std::string body =
        wire::formBody({{wire::kOperation, wire::kSubmitSingle}, {wire::kName, value}, {wire::kGameId, "1"}});
    EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%=&"),
              std::string::npos);
    const server::Form form = server::parseForm(body);
    EXPECT_EQ(form, (server::Form{{"f", "si"}, {"n", value}, {"gi", "1"}}));
  }
}

}  // namespace
}  // namespace hog::test
