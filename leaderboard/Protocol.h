// The game's side of the leaderboard protocol: the request operations (each
// posts a form to the leaderboard address and returns the request id, which
// the caller keeps in its own field), the reply operations that a caller runs
// from its web result, the reply text helpers and the making of a player id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Game.h"

namespace hog {

struct GlobalState;
class Fetched;

// ---- request operations (return the request id; rules/Wire.h names them) ---

int gsGet_List(Game& game, int rows);                                      // wire::kList
int gsLowest_Score(Game& game);                                            // wire::kLowestScore
int gsGlobal_Highest_Score(Game& game);                                    // wire::kHighestScore
int gsPlayer_Highest_Score(Game& game, std::int64_t id);                   // wire::kPlayerBest
int gsInsert_Record_S(Game& game, const std::string& name, const std::string& score,
                      std::int64_t id);                                    // wire::kSubmitSingle
int gsInsert_Record_M(Game& game, const std::string& name, const std::string& score,
                      std::int64_t id);                                    // wire::kSubmitMulti
int gsGet_Rank(Game& game, std::int64_t id);                               // wire::kRank
int gsGet_RowCount(Game& game);                                            // wire::kRecordCount
int gsReplace_Row(Game& game, const std::string& name, const std::string& score, std::int64_t id,
                  const std::string& row);                                 // wire::kReplaceRow
int gsCheck_ID(Game& game, std::int64_t id);                               // wire::kCheckPlayer

// ---- reply operations ----------------------------------------------------------

// Each acts only on the result of its own request (the id its caller kept);
// all but the list's also need a successful result (status 0).

// Replaces name_list by the parsed rows; a failed request, or a reply that
// is no list text (gsListText), gives no rows.
void gsGet_List_Result(const WebResult& result, int list, std::vector<std::string>& name_list);
// lowscore: the first ","-separated field of the reply.
void gsLowest_Score_Result(GlobalState& g, const WebResult& result, int lowRow);
// ghighscore, phighscore, rank: the reply as it came, when it is a short
// plain line (gsShowable); any other reply counts as no answer.
void gsGlobal_Highest_Score_Result(GlobalState& g, const WebResult& result, int hs);
void gsPlayer_Highest_Score_Result(GlobalState& g, const WebResult& result, int phs);
void gsGet_Rank_Result(GlobalState& g, const WebResult& result, int rnk);
// rowcount: the reply as a number (0 when it is none); returns rowcount
// whether or not the result was for this request.
double gsGet_RowCount_Result(GlobalState& g, const WebResult& result, int rowcount);
// What the result says of the submission inss: nothing (a reply to another
// request); taken; refused for good (a 4xx other than 429: sent again, it
// would be refused again); or to be sent again later (429, a 5xx, no
// answer at all).
enum class SubmissionFate { notThisOne, taken, refused, retry };
SubmissionFate gsInsert_Record_S_Result(const WebResult& result, int inss);

// ---- reply texts -----------------------------------------------------------------

// wire::split (rules/ScoreList.h).
std::vector<std::string> gsString_Explode(std::string_view text, char separator);
// A list reply as name_list: name and score of each row (wire::readList), in
// order, two entries a row.
std::vector<std::string> gsParseList(std::string_view text);
// A reply text as a number: a whole decimal text (spaces around allowed);
// nothing for any other text.
std::optional<long long> gsNumber(std::string_view text);
// A fetched value's answer as a number; nothing while pending, after the
// time-out or for an answer that is no number.
std::optional<long long> gsNumber(const Fetched& value);
// Text without control characters or markup ("<"), of at most maxBytes.
bool gsPlainText(std::string_view text, std::size_t maxBytes);
// A list reply: at most 16 KiB without control characters, and no markup
// page (one that opens with "<" and closes with ">"). Names in its rows may
// hold "<"; a row of the board always ends with its score.
bool gsListText(std::string_view text);
// A reply that may be shown as it came: plain text of 1 to 32 bytes.
bool gsShowable(std::string_view text);

// ---- player id -------------------------------------------------------------------

// A new player id: reseeds the generator, draws from 0 to wire::kMaxWireId and
// divides by the id factor (rounding down).
std::int64_t gsCreate_ID(Random& random, long long idFactor);
// An id the game can have made with this factor.
bool gsValidId(std::int64_t id, long long idFactor);

}  // namespace hog
