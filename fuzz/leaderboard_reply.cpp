// The leaderboard's replies, any bytes, through every reply operation the
// game runs on them: the list, the scores, the rank, the row count.
#include "fuzz/FuzzSupport.h"
#include "leaderboard/Protocol.h"
#include "shell/GlobalState.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const hog::WebResult reply{1, 0, 200, std::string(reinterpret_cast<const char*>(data), size)};
  hog::GlobalState g;
  std::vector<std::string> rows;
  hog::gsGet_List_Result(reply, 1, rows);
  hog::fuzz::require(rows.size() % 2 == 0, "a list holds half a row");
  hog::gsLowest_Score_Result(g, reply, 1);
  hog::gsGlobal_Highest_Score_Result(g, reply, 1);
  hog::gsPlayer_Highest_Score_Result(g, reply, 1);
  hog::gsGet_Rank_Result(g, reply, 1);
  hog::gsGet_RowCount_Result(g, reply, 1);
  hog::gsInsert_Record_S_Result(reply, 1);
  for (const hog::Fetched* shown : {&g.board.rank, &g.board.ghighscore, &g.board.phighscore})
    hog::fuzz::require(!shown->answer() || hog::gsShowable(*shown->answer()), "a reply shown that is no plain short text");
  return 0;
}
