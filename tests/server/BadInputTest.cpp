// Hostile and broken requests: each gets a 4xx with a reason, nothing is
// stored, and the server goes on answering.
#include "ServerFixture.h"

namespace hog::server::test {
namespace {

// A table of malformed requests is posted to a live server, row by row, and each must get its
// expected status and a reason while the one record stored beforehand stays as it was. The other
// tests mark the edge from the accepted side: the longest name, highest score and largest body
// pass, SQL characters in a name are kept as text, and a GET to the endpoint is refused. Each row
// holds a label for failure messages, the raw body, the status and, where it matters, a content
// type.
struct BadCase {
  const char* what;
  std::string body;
  int status;
  std::string contentType = "application/x-www-form-urlencoded";
};

// Repeating a whole escape sequence counts characters, not bytes: "%C3%A9" 15 times decodes to 15
// characters in 30 bytes.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Values go in verbatim, so callers must percent-encode them. An empty argument leaves the key
// present with no value; rows for a missing key spell out their body instead.
std::string si(const std::string& name, const std::string& score, const std::string& id) {
  return "f=si&n=" + name + "&s=" + score + "&u=" + id + "&gi=1";
}

// Some rows hold values that would pass a looser check: 7e3 equals 7000, a multiple of 7, so it is
// the notation that must be refused. The last body is 9 bytes over the limit, its "f=cr&pad="
// prefix coming on top of kMaxBody.
const BadCase kBadCases[] = {
    {"not a form", "f=cr", 415, "text/plain"},
    {"json body", R"({"f":"cr"})", 415, "application/json"},
    {"pair without =", "f=cr&junk", 400},
    {"empty pair", "f=cr&&gi=1", 400},
    {"empty key", "=1&f=cr", 400},
    {"bad escape", si("A%zz", "10", "7"), 400},
    {"cut escape", si("A%4", "10", "7"), 400},
    {"key twice", "f=ls&gi=1&gi=1", 400},
    {"empty body", "", 400},
    {"unknown operation", "f=drop&gi=1", 400},
    {"operation code in other case", "f=TR&l=10&gi=1", 400},
    {"missing gi", "f=tr&l=10", 400},
    {"gi not 1", "f=tr&l=10&gi=2", 400},
    {"missing l", "f=tr&gi=1", 400},
    {"l not a number", "f=tr&l=ten&gi=1", 400},
    {"l negative", "f=tr&l=-1&gi=1", 400},
    {"l too large", "f=tr&l=101&gi=1", 400},
    {"missing n", "f=si&s=10&u=7&gi=1", 400},
    {"missing s", "f=si&n=A&u=7&gi=1", 400},
    {"missing u", "f=si&n=A&s=10&gi=1", 400},
    {"si without gi", "f=si&n=A&s=10&u=7", 400},
    {"u not a number", si("A", "10", "seven"), 400},
    {"u not a multiple of the factor", si("A", "10", "15"), 400},
    {"u negative", si("A", "10", "-7"), 400},
    {"u in exponent form", si("A", "10", "7e3"), 400},
    {"u too long", si("A", "10", "7000000000000000000000"), 400},
    {"u with SQL", si("A", "10", "7%3B+DROP+TABLE+records"), 400},
    {"score negative", si("A", "-1", "7"), 400},
    {"score not a number", si("A", "lots", "7"), 400},
    {"score with a fraction", si("A", "12.5", "7"), 400},
    {"score with a sign", si("A", "%2B5", "7"), 400},
    {"score hex", si("A", "0x10", "7"), 400},
    {"score empty", si("A", "", "7"), 400},
    {"score above 2^53 - 1", si("A", std::to_string(rules::kMaxScore + 1), "7"), 400},
    {"score of 19 digits", si("A", "1000000000000000000", "7"), 400},
    {"name empty", si("", "10", "7"), 400},
    {"name of 15 characters", si("ABCDEFGHIJKLMNO", "10", "7"), 400},
    {"name of 15 two-byte characters", si(repeat("%C3%A9", 15), "10", "7"), 400},
    {"name with a line feed", si("A%0AB", "10", "7"), 400},
    {"name with a tab", si("A%09B", "10", "7"), 400},
    {"name with a NUL", si("A%00B", "10", "7"), 400},
    {"name with DEL", si("A%7FB", "10", "7"), 400},
    {"name with a C1 control", si("A%C2%85B", "10", "7"), 400},
    {"name not UTF-8", si("A%FFB", "10", "7"), 400},
    {"name overlong UTF-8", si("A%C0%AF", "10", "7"), 400},
    {"name cut UTF-8", si("A%E2%82", "10", "7"), 400},
    {"name UTF-16 surrogate", si("A%ED%A0%80", "10", "7"), 400},
    {"name with SQL, too long", si("x%27%29%3B+DROP+TABLE+records%3B--", "10", "7"), 400},
    {"replace without r", "f=re&n=A&s=10&u=7&gi=1", 400},
    {"replace with r not a number", "f=re&n=A&s=10&u=7&r=first&gi=1", 400},
    {"body over 4 KiB", "f=cr&pad=" + std::string(kMaxBody, 'x'), 413},
};

TEST_F(ServerTest, BadRequestsAreRefusedAndStoreNothing) {
  // The baseline record: an empty board could not show that a refused request had changed or
  // removed something.
  text(si("Ann", "500", u(1)));
  for (const BadCase& bad : kBadCases) {
    Answer answer = test::post(server_.port(), bad.body, bad.contentType);
    EXPECT_EQ(answer.status, bad.status) << bad.what << ": " << answer.text;
    EXPECT_FALSE(answer.text.empty()) << bad.what << ": no reason given";
    // Read again after every row, so a failure names the request that altered the list, and the
    // server is seen to still answer.
    EXPECT_EQ(text("f=tr&l=10&gi=1"), "Ann,500") << bad.what;
  }
  EXPECT_EQ(text("f=cr"), "1");
}

TEST_F(ServerTest, LongestAcceptedFieldsPass) {
  // 14 characters of three bytes each make 42 bytes, so the name limit has to count characters.
  EXPECT_EQ(text(si(repeat("%E2%82%AC", 14), std::to_string(rules::kMaxScore), u(2))), "1");  // 14 x "€"

  std::string body = "f=cr&pad=";
  // The size is taken before the append: 4096 - 9 leaves 4087 bytes of padding.
  body += std::string(kMaxBody - body.size(), 'x');  // exactly 4096 bytes
  EXPECT_EQ(text(body), "1");
}

TEST_F(ServerTest, SqlInAFieldIsPlainText) {
  // This name decodes to exactly 14 characters, so it isn't turned away for its length.
  text(si("%27%3BDROP+TABLE+x", "10", u(1)));  // "';DROP TABLE x"
  text(si("Bo%27+OR+1%3D1--", "20", u(2)));    // "Bo' OR 1=1--"
  // Higher scores come first, so the second submission leads.
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Bo' OR 1=1--,20|';DROP TABLE x,10");
  EXPECT_EQ(text("f=cr"), "2");
}

TEST_F(ServerTest, EndpointAnswersPostOnly) {
  Answer answer = get(server_.port(), std::string(wire::kEndpoint));
  EXPECT_EQ(answer.status, 405);
  EXPECT_FALSE(answer.text.empty());
}

}  // namespace
}  // namespace hog::server::test
