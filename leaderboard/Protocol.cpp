/*
 * Builds the leaderboard's web requests and turns their answers into game values. A request
 * function posts a form and returns the request's id; the caller keeps that id and passes it to
 * the matching result function, which ignores results with another id. Answer texts go through the
 * checks at the end before they are shown or read as numbers. Player ids are made and checked here
 * too, within a range that depends on the id factor.
 */
#include "leaderboard/Protocol.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

#include "rules/Form.h"
#include "rules/ScoreList.h"
#include "rules/Wire.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

constexpr wire::FormField kThisGame{wire::kGameId, wire::kThisGame};

constexpr std::size_t kMaxShownBytes = 32;        // a value shown behind a label

// Posts the form of these fields, in order, to the leaderboard address.
int post(Game& game, std::initializer_list<wire::FormField> fields) {
  return game.web().postForm(game.settings().leaderboardUrl, wire::formBody(fields));
}

// The id as it goes on the wire: times the id factor.
std::string wireId(const Game& game, std::int64_t id) { return std::to_string(id * game.settings().idFactor); }

bool withoutControls(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    // Plain char may be signed. Without the cast, the bytes of non-ASCII UTF-8 letters would be
    // negative, fall below 0x20 and count as controls.
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
  });
}

bool answers(const WebResult& result, int id) { return result.id == id && result.status == 0; }

// A value shown as it came, once it is a showable answer to the request.
void takeShown(Fetched& value, const WebResult& result, int id) {
  // An unusable answer is dropped without a trace: a pending value stays pending until its
  // display's alarm, and one that has timed out stays so.
  if (answers(result, id) && gsShowable(result.text)) value = Fetched::answered(result.text);
}

}  // namespace

int gsGet_List(Game& game, int rows) { return post(game, {{wire::kOperation, wire::kList}, {wire::kRows, std::to_string(rows)}, kThisGame}); }

int gsLowest_Score(Game& game) { return post(game, {{wire::kOperation, wire::kLowestScore}, kThisGame}); }

int gsGlobal_Highest_Score(Game& game) { return post(game, {{wire::kOperation, wire::kHighestScore}, kThisGame}); }

int gsPlayer_Highest_Score(Game& game, std::int64_t id) {
  return post(game, {{wire::kOperation, wire::kPlayerBest}, {wire::kPlayer, wireId(game, id)}, kThisGame});
}

int gsInsert_Record_S(Game& game, const std::string& name, const std::string& score, std::int64_t id) {
  return post(game, {{wire::kOperation, wire::kSubmitSingle}, {wire::kName, name}, {wire::kScore, score}, {wire::kPlayer, wireId(game, id)}, kThisGame});
}

int gsInsert_Record_M(Game& game, const std::string& name, const std::string& score, std::int64_t id) {
  return post(game, {{wire::kOperation, wire::kSubmitMulti}, {wire::kName, name}, {wire::kScore, score}, {wire::kPlayer, wireId(game, id)}, kThisGame});
}

int gsGet_Rank(Game& game, std::int64_t id) { return post(game, {{wire::kOperation, wire::kRank}, {wire::kPlayer, wireId(game, id)}, kThisGame}); }

int gsGet_RowCount(Game& game) { return post(game, {{wire::kOperation, wire::kRecordCount}}); }

int gsReplace_Row(Game& game, const std::string& name, const std::string& score, std::int64_t id,
                  const std::string& row) {
  return post(game, {{wire::kOperation, wire::kReplaceRow}, {wire::kName, name}, {wire::kScore, score}, {wire::kPlayer, wireId(game, id)}, {wire::kRow, row}, kThisGame});
}

int gsCheck_ID(Game& game, std::int64_t id) { return post(game, {{wire::kOperation, wire::kCheckPlayer}, {wire::kPlayer, wireId(game, id)}, kThisGame}); }

void gsGet_List_Result(const WebResult& result, int list, std::vector<std::string>& name_list) {
  if (result.id != list) return;
  // A failed request or a text that is no list empties the rows instead of keeping the old ones.
  const bool isList = result.status == 0 && gsListText(result.text);
  name_list = isList ? gsParseList(result.text) : std::vector<std::string>{};
}

void gsLowest_Score_Result(GlobalState& g, const WebResult& result, int lowRow) {
  if (!answers(result, lowRow)) return;
  const std::vector<std::string> brk = gsString_Explode(result.text, wire::kFieldSeparator);
  // An empty answer still counts as answered. Its text is then empty, which gsNumber reads as no
  // number.
  g.board.lowscore = Fetched::answered(brk.empty() ? std::string() : brk.front());
}

void gsGlobal_Highest_Score_Result(GlobalState& g, const WebResult& result, int hs) {
  takeShown(g.board.ghighscore, result, hs);
}

void gsPlayer_Highest_Score_Result(GlobalState& g, const WebResult& result, int phs) {
  takeShown(g.board.phighscore, result, phs);
}

void gsGet_Rank_Result(GlobalState& g, const WebResult& result, int rnk) { takeShown(g.board.rank, result, rnk); }

double gsGet_RowCount_Result(GlobalState& g, const WebResult& result, int rowcount) {
  // An answer that is not a number sets the count to 0, whereas a failed request keeps the old
  // count.
  if (answers(result, rowcount)) g.board.rowcount = static_cast<double>(gsNumber(result.text).value_or(0));
  return g.board.rowcount;
}

SubmissionFate gsInsert_Record_S_Result(const WebResult& result, int inss) {
  if (result.id != inss) return SubmissionFate::notThisOne;
  if (result.status == 0) return SubmissionFate::taken;
  constexpr int kTooMany = 429;
  // Only a client error other than 429 (too many requests) is final. So 404 gives refused, while
  // 429, 503 or a failure without an HTTP error status gives retry.
  const bool refused = result.httpStatus >= 400 && result.httpStatus < 500 && result.httpStatus != kTooMany;
  return refused ? SubmissionFate::refused : SubmissionFate::retry;
}

std::vector<std::string> gsString_Explode(std::string_view text, char separator) { return wire::split(text, separator); }

// The list is flat, with a name and then its score: row i is at 2i and 2i + 1. The rows (Ann, 10)
// and (Bob, 20) become Ann, 10, Bob, 20.
std::vector<std::string> gsParseList(std::string_view text) {
  std::vector<std::string> name_list;
  for (wire::ListRow& row : wire::readList(text)) {
    name_list.push_back(std::move(row.name));
    name_list.push_back(std::move(row.score));
  }
  return name_list;
}

// Blanks at the ends are dropped, and the rest must be one decimal number that fits a long long. "
// 42\n" gives 42; an empty text, "4 2", "42x" and "+42" give nothing.
std::optional<long long> gsNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  long long n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

// A value without an answer and an answer that is no number look the same to the caller.
std::optional<long long> gsNumber(const Fetched& value) {
  const std::string* answer = value.answer();
  return answer ? gsNumber(*answer) : std::nullopt;
}

// The limit counts bytes, not characters, so accented letters in UTF-8 use it up faster. An empty
// text passes here; gsShowable is what refuses it.
bool gsPlainText(std::string_view text, std::size_t maxBytes) {
  return text.size() <= maxBytes && withoutControls(text) && text.find('<') == std::string_view::npos;
}

// Looser than gsPlainText, because a name in a row may contain '<'. Only a text that both starts
// with '<' and ends with '>', as an HTML page does, is refused. The spaces are cut from a local
// view, so the caller's text stays whole, and an empty text passes as an empty list.
bool gsListText(std::string_view text) {
  if (text.size() > wire::kMaxListBytes || !withoutControls(text)) return false;
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return !(text.starts_with('<') && text.ends_with('>'));
}

bool gsShowable(std::string_view text) { return !text.empty() && gsPlainText(text, kMaxShownBytes); }

std::int64_t gsCreate_ID(Random& random, long long idFactor) {
  random.randomize();
  // Dividing the draw by the factor leaves room for wireId to multiply it back without passing
  // kMaxWireId. If the maximum were 1000 and the factor 7, a draw of 1000 would give the id 142,
  // sent as 994. The max() keeps a factor of 0 from dividing by zero.
  return random.range(0, wire::kMaxWireId) / std::max(idFactor, 1LL);
}

// The upper bound is the same quotient as in gsCreate_ID and must change along with it, or stored
// ids would be read as 0. With 1000 and 7, 142 is valid and 143 is not.
bool gsValidId(std::int64_t id, long long idFactor) { return id >= 0 && id <= wire::kMaxWireId / std::max(idFactor, 1LL); }

}  // namespace hog
