// The leaderboard's wire format, shared by the game and the server: the form
// keys, the operations, the replies and their separators, the limits of a
// name and a list, the range of an id on the wire. Header-only, with no
// platform in it (docs/protocol.md tells what each operation does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hog::wire {

// The path the game posts its forms to (followed by a bare "?").
inline constexpr std::string_view kEndpoint = "/alpha/Tessaly/myway/lbpdo.php";

// ---- form keys ----------------------------------------------------------------
inline constexpr std::string_view kOperation = "f";
inline constexpr std::string_view kRows = "l";     // rows wanted
inline constexpr std::string_view kName = "n";
inline constexpr std::string_view kScore = "s";
inline constexpr std::string_view kPlayer = "u";   // the player id times the id factor
inline constexpr std::string_view kRow = "r";      // a row of the player's, from 1
inline constexpr std::string_view kGameId = "gi";
inline constexpr std::string_view kThisGame = "1"; // the game id's one value

// ---- operations (the value of kOperation) ------------------------------------
inline constexpr std::string_view kList = "tr";
inline constexpr std::string_view kLowestScore = "ls";
inline constexpr std::string_view kHighestScore = "os";
inline constexpr std::string_view kPlayerBest = "hs";
inline constexpr std::string_view kRank = "gr";
inline constexpr std::string_view kRecordCount = "cr";  // the one operation without a game id
inline constexpr std::string_view kSubmitSingle = "si";
inline constexpr std::string_view kSubmitMulti = "mi";
inline constexpr std::string_view kReplaceRow = "re";
inline constexpr std::string_view kCheckPlayer = "ci";

inline constexpr std::string_view kOperations[] = {kList,         kLowestScore,  kHighestScore, kPlayerBest, kRank,
                                                   kRecordCount,  kSubmitSingle, kSubmitMulti,  kReplaceRow, kCheckPlayer};

// ---- replies --------------------------------------------------------------------
inline constexpr std::string_view kAccepted = "1";   // a submission taken; a player who has a record
inline constexpr std::string_view kNoRecord = "0";   // a player without a record
inline constexpr std::string_view kNoRank = "N/A";   // the rank of a player without a record
inline constexpr char kRowSeparator = '|';            // between the rows of a list
inline constexpr char kFieldSeparator = ',';          // between a row's name and score

// ---- limits ---------------------------------------------------------------------
inline constexpr std::size_t kMaxNameChars = 14;     // characters of a name (UTF-8)
inline constexpr long long kMaxListRows = 100;       // rows one list may ask for
// The largest id on the wire (an id times the id factor): 2^53 - 1, exact in
// any number type a client may hold it in.
inline constexpr std::int64_t kMaxWireId = (std::int64_t{1} << 53) - 1;

}  // namespace hog::wire
