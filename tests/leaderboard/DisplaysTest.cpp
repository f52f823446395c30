// The fetching displays and the refresh button: pending, the reply, "N/A"
// after 50 frames and a late reply that replaces it; the rank line of the
// refresh button; the panels rebuilt by a refresh; replies that are no
// usable answer.
#include <set>

#include <gtest/gtest.h>

#include "SpriteNames.h"
#include "leaderboard/BestScorePanel.h"
#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/PlainDisplays.h"
#include "leaderboard/RefreshButton.h"
#include "leaderboard/ScoreTable.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

// One display under test: `value` is a pointer to member, so `s.g().board.*c.value` reads the
// field this display fills on the board of whichever scenario is running. The rows below are
// filled by position, so a field added or moved here must be matched there.
struct DisplayCase {
  std::string_view kind;
  const char* operation;
  const char* label;
  Fetched Board::*value;
};

const DisplayCase kDisplays[] = {
    {PlayerBestDisplay::kKind, "hs", "High Score: ", &Board::phighscore},
    {BoardBestDisplay::kKind, "os", "Leaderboard High Score: ", &Board::ghighscore},
    {RankDisplay::kKind, "gr", "Leaderboard Ranking: ", &Board::rank},
};

// A display made on the main screen (the rank display draws in the test build with `test` 2).
void makeDisplay(Scenario& s, const DisplayCase& c) {
  s.g().edition.test = TestMode::RankShown;
  s.game().create(c.kind, 40, 300);
}

TEST(FetchingDisplays, ShowNAAfter50FramesUntilALateReplyReplacesIt) {
  // Each kind gets a fresh server and scenario, so that frames count from zero and no value
  // fetched by one display is there for the next.
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(c.kind);
    BoardDouble board;
    board.reply(c.operation, "4200");
    // The answer is set but held back, so the game sees its request as unanswered until release().
    // The server lets a held answer go after 5 s at most; the frames below run without pauses to
    // stay well inside that.
    board.hold(c.operation);
    Scenario s(board.options());
    makeDisplay(s, c);
    // "e" is the text of a value still pending. It is read from the board here, as the drawn line
    // shows the label alone until there is something to put behind it.
    EXPECT_EQ((s.g().board.*c.value).text(), "e");
    s.wait(49);
    // findText compares whole texts, so this match also proves that nothing is drawn behind the
    // label yet.
    EXPECT_NE(s.findText(c.label), nullptr) << "the label alone while pending";
    EXPECT_TRUE(s.game().exists<LoadingSprite>());
    // This is frame 50 since the display was made (49 + 1). The value is checked on the board now,
    // the line drawn from it after frame 51.
    s.wait(1);
    EXPECT_EQ((s.g().board.*c.value).text(), "N/A");
    s.wait(1);
    EXPECT_NE(s.findText(std::string(c.label) + "N/A"), nullptr);
    EXPECT_FALSE(s.game().exists<LoadingSprite>());

    board.release();
    ASSERT_TRUE(runUntil(s, [&] { return s.findText(std::string(c.label) + "4200") != nullptr; }));
  }
}

TEST(FetchingDisplays, AReplyInTimeIsShownBehindTheLabel) {
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(c.kind);
    BoardDouble board;
    board.reply(c.operation, "17");
    Scenario s(board.options());
    makeDisplay(s, c);
    // The budget of 45 frames ends before the time-out at 50, so "17" cannot be a late reply. With
    // 2 ms pauses the server would have some 90 ms to answer; at a phone's frame length it has
    // about 750 ms (45 x 16.667 ms).
    ASSERT_TRUE(runUntil(s, [&] { return s.findText(std::string(c.label) + "17") != nullptr; }, 45, kPhoneFrame));
    const DrawCall* line = s.findText(std::string(c.label) + "17");
    EXPECT_EQ(line->x, 40);
    EXPECT_EQ(line->y, 300);
    EXPECT_FALSE(s.game().exists<LoadingSprite>());
    ASSERT_TRUE(runUntil(s, [&] { return !board.bodies(c.operation).empty(); }));
  }
}

// Each display's indicator stands where its value will show, in the middle
// of its line, and goes with its own value only.
TEST(FetchingDisplays, TheLoadingIndicatorStandsBehindItsLabel) {
  BoardDouble board;
  board.reply("os", "9000");
  // Holding one operation while the other is answered lets one display finish while its neighbour
  // stays pending, so a finished display that removed both indicators would be caught.
  board.hold("hs");
  Scenario s(board.options());
  s.game().create<PlayerBestDisplay>(40, 300);
  s.game().create<BoardBestDisplay>(40, 340);
  Draw& draw = s.game().draw();
  const auto indicators = s.game().all<LoadingSprite>();
  ASSERT_EQ(indicators.size(), 2u);
  // The expected place is worked out from the measured label, not a fixed number: the line's x,
  // the label's width in the default font, then 26 pixels. Vertically it is half the label's
  // height below the line's y.
  EXPECT_DOUBLE_EQ(indicators[0]->x, 40 + draw.textWidth("default", "High Score: ") + 26);
  EXPECT_DOUBLE_EQ(indicators[0]->y, 300 + draw.textHeight("default", "High Score: ") / 2);
  EXPECT_DOUBLE_EQ(indicators[1]->x, 40 + draw.textWidth("default", "Leaderboard High Score: ") + 26);
  ASSERT_TRUE(runUntil(s, [&] { return s.findText("Leaderboard High Score: 9000") != nullptr; }, 45, kPhoneFrame));
  // Pointers are compared, so the very indicator made at the start must have survived.
  // indicators[1] is no longer live at this point and must not be read through.
  EXPECT_EQ(s.game().all<LoadingSprite>(), std::vector<LoadingSprite*>{indicators[0]}) << "the pending one stays";
}

// Text and status vary separately, because an error page can arrive with status 200 and then has
// to be recognised by its content.
struct BadReply {
  const char* what;
  std::string text;
  int status;
};

// The last two rows are the subtle ones. The huge reply is all digits, yet too long to be a value,
// and "12\nWarning: database busy" starts with a number, so reading just the leading digits would
// wrongly show 12.
const BadReply kBadReplies[] = {
    {"empty", "", 200},
    {"an error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", 200},
    {"a failed request's page", "<html>Internal Server Error</html>", 500},
    {"huge", std::string(200000, '9'), 200},
    {"several lines", "12\nWarning: database busy", 200},
};

TEST(BadReplies, LeaveTheDisplaysOnNAAndTheRowCountOnZero) {
  for (const BadReply& r : kBadReplies) {
    SCOPED_TRACE(r.what);
    BoardDouble board;
    for (const char* op : {"hs", "os", "gr", "cr", "tr"}) board.reply(op, r.text, r.status);
    Scenario s(board.options());
    s.g().edition.test = TestMode::RankShown;
    s.game().create<PlayerBestDisplay>(40, 100);
    s.game().create<BoardBestDisplay>(40, 130);
    s.game().create<RankDisplay>(40, 160);
    s.game().create<RecordCountDisplay>(40, 190);
    // Waiting for the answers first makes sure the bad replies have really been handled. The 50
    // frames after that let a display that ignored its reply reach its time-out, so N/A is
    // expected by either way.
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    paced(s, 50);
    EXPECT_NE(s.findText("High Score: N/A"), nullptr);
    EXPECT_NE(s.findText("Leaderboard High Score: N/A"), nullptr);
    EXPECT_NE(s.findText("Leaderboard Ranking: N/A"), nullptr);
    // The row count has no N/A state: it starts at 0 and a bad reply leaves it there.
    EXPECT_NE(s.findText("Rows in database: 0"), nullptr);
  }
}

TEST(BadReplies, GiveAnEmptyTable) {
  for (const BadReply& r : kBadReplies) {
    SCOPED_TRACE(r.what);
    BoardDouble board;
    board.reply("tr", r.text, r.status);
    Scenario s(board.options());
    s.gotoRoom("Level_Map");
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    // Frames run on after the answers, so that a table still saying "Loading..." for a while has
    // time to settle before the two absences are checked.
    paced(s, 76);
    EXPECT_EQ(s.findText("Loading..."), nullptr);
    EXPECT_EQ(s.findText("1. "), nullptr);
  }
}

TEST(RowCount, ShowsZeroUntilItsReplyThenTheCount) {
  BoardDouble board;
  board.reply("cr", "42");
  board.hold("cr");
  Scenario s(board.options());
  s.game().create<RecordCountDisplay>(40, 190);
  s.wait(1);
  const DrawCall* line = s.findText("Rows in database: 0");
  ASSERT_NE(line, nullptr);
  // The colour is checked while the answer is still held, so it belongs to the starting zero.
  EXPECT_EQ(line->color, kRed);
  board.release();
  ASSERT_TRUE(runUntil(s, [&] { return s.findText("Rows in database: 42") != nullptr; }));
  // Comparing the whole list proves that one request went out and that its body holds the
  // operation and no other field.
  EXPECT_EQ(board.bodies("cr"), std::vector<std::string>{"f=cr"});
}

TEST(PlainDisplays, NameAndIdShowOnlyInTestMode) {
  Scenario s;
  s.game().create<LeaderboardController>(0, 0);
  s.g().board.uname = "Ann";
  s.g().board.uid = 4711;  // after the controller made the player's id
  s.game().create<PlayerNameDisplay>(10, 10);
  s.game().create<PlayerIdDisplay>(10, 40);
  s.game().create<FinalScoreDisplay>(10, 70);
  s.wait(1);
  // Neither line may be drawn yet, while the score line, checked next, does not depend on test
  // mode.
  EXPECT_EQ(s.findText("Ann"), nullptr);
  EXPECT_EQ(s.findText("User ID = 4711"), nullptr);
  EXPECT_NE(s.findText("Score: 0"), nullptr);
  // The mode is switched under displays that already exist: they have to follow it in the next
  // frame without being made again.
  s.g().edition.test = TestMode::On;
  s.wait(1);
  ASSERT_NE(s.findText("Ann"), nullptr);
  EXPECT_EQ(s.findText("Ann")->color, kBlue);
  EXPECT_NE(s.findText("User ID = 4711"), nullptr);
}

// ---- the refresh button ----

const DrawCall* rankLine(Scenario& s) {
  // The match is by prefix, since the line ends in nothing, a rank or the offline message. The
  // result points into the last frame's draw calls, so callers ask again after running frames; it
  // is null when no such line was drawn.
  for (const DrawCall* c : s.texts())
    if (c->name.rfind("Your Rank : ", 0) == 0) return c;
  return nullptr;
}

TEST(RefreshButton, ShowsTheRankOrTheOfflineMessage) {
  BoardDouble board;
  board.reply("gr", "12");
  board.hold("gr");
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  const Instance* button = s.game().first<RefreshButton>();
  ASSERT_NE(button, nullptr);
  s.wait(1);
  ASSERT_NE(rankLine(s), nullptr);
  EXPECT_EQ(rankLine(s)->name, "Your Rank : ");

  s.wait(50);
  const DrawCall* offline = rankLine(s);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->name, "Your Rank : Check Internet Connection or Enter Name");
  EXPECT_LT(offline->xscale, 1) << "the long message smaller than the rank";
  EXPECT_TRUE(s.drewSprite(sprites::spr_refresh));
  // The position is copied because the draw calls are replaced as soon as further frames run.
  const double left = offline->x, middle = offline->y;  // the rank box's left and middle

  board.release();  // 60 frames and more after the request
  ASSERT_TRUE(runUntil(s, [&] { return rankLine(s) && rankLine(s)->name == "Your Rank : 12"; }));
  // The rank must return to full size at exactly the place where the shrunken message stood.
  EXPECT_EQ(rankLine(s)->x, left);
  EXPECT_EQ(rankLine(s)->y, middle);
  EXPECT_EQ(rankLine(s)->xscale, 1);
}

// Counting from the first tap as frame 1, the second lands in frame 5. The refresh flag falls in
// frame 10 and the panels return in frame 15, 5 and 10 frames after the second tap. Had the first
// tap's waits gone on, these would be frames 6 and 11, which the checks in between would catch.
TEST(RefreshButton, RebuildsThePanels10FramesAfterTheLastTap) {
  BoardDouble board;
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  paced(s, 61);  // the table may go from now on
  const std::string_view panels[] = {NamePanel::kKind, ScoreTable::kKind, BestScorePanel::kKind, RankDisplay::kKind};
  // Rank requests made on entering the room are counted rather than assumed, so that the check at
  // the end looks for exactly one more.
  const size_t ranksAsked = board.bodies("gr").size();
  const Instance* button = s.game().first<RefreshButton>();
  s.clearSoundLog();

  s.press(button->x, button->y);
  s.wait(1);
  EXPECT_TRUE(s.g().board.refresh);
  // The panels go in the frame of the press itself, before the finger is lifted.
  for (std::string_view kind : panels) EXPECT_FALSE(s.game().exists(kind)) << kind;
  EXPECT_EQ(s.soundLog(), std::vector<std::string>{"play Click"});
  s.release();
  s.wait(3);
  s.press(button->x, button->y);  // again, 4 frames after the first tap: both waits start over
  s.wait(1);
  s.release();
  s.wait(4);
  EXPECT_TRUE(s.g().board.refresh);
  s.wait(1);
  EXPECT_FALSE(s.g().board.refresh);
  s.wait(4);
  for (std::string_view kind : panels) EXPECT_FALSE(s.game().exists(kind)) << kind;
  s.wait(1);
  for (std::string_view kind : panels) EXPECT_EQ(s.game().count(kind), 1) << kind;
  // The list is expected twice, once from entering the room and once from the rebuilt table.
  // Requests reach the server on its own thread, hence the wait.
  EXPECT_TRUE(runUntil(s, [&] { return board.bodies("gr").size() == ranksAsked + 1 && board.bodies("tr").size() == 2; }))
      << "the rebuilt panels fetch afresh";
}

TEST(RefreshButton, AYoungTableStaysAndGetsASecondOne) {
  Scenario s;
  s.gotoRoom("Level_Map");
  // After 20 frames the table is too young to be removed, unlike in the test above, which lets 61
  // frames pass first.
  s.wait(20);
  ASSERT_TRUE(s.tapInstance<RefreshButton>());
  EXPECT_EQ(s.game().count<ScoreTable>(), 1);
  EXPECT_FALSE(s.game().exists<NamePanel>());
  s.wait(10);
  // The rebuild does not look for a surviving table, so the old and the new one now lie at the
  // same position.
  EXPECT_EQ(s.game().count<ScoreTable>(), 2);
  const auto tables = s.game().all<ScoreTable>();
  EXPECT_EQ(tables[0]->x, tables[1]->x);
  EXPECT_EQ(tables[0]->y, tables[1]->y);
}

// ---- reads after a submission ----

// The operations the board received, in order.
std::vector<std::string> operations(BoardDouble& board) {
  std::vector<std::string> out;
  for (const std::string& body : board.bodies()) out.push_back(operationOf(body));
  return out;
}

// A new best goes to the board first: the rank and the list are asked for
// once its answer came, or once it failed, and the rank's time-out runs from
// that moment.
TEST(ReadsAfterASubmission, WaitForItsAnswerOrFailureThenTimeOutFromThere) {
  // Success and failure of the submission must both set the reads going; a board that refuses the
  // score must not leave the rank pending for good.
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    BoardDouble board;
    board.reply("si", "", status);
    board.reply("gr", "3");
    board.hold("si");
    Scenario s(board.options());
    openLevelMapAfterClear(s, 5000, 100, "Ann");
    paced(s, 80);  // longer than the rank's time-out
    // The log holds the submission alone, so neither the rank nor the list was asked for in those
    // 80 frames.
    EXPECT_EQ(operations(board), std::vector<std::string>{"si"});
    EXPECT_EQ(s.g().board.rank.text(), "e");
    EXPECT_EQ(rankLine(s)->name, "Your Rank : ");
    EXPECT_TRUE(s.game().exists<LoadingSprite>());

    board.release();
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    // The hold has to be set exactly here: release() drops all holds, so an earlier one would be
    // lost, and once more frames run the rank's request may already be answered.
    board.hold("gr");
    s.wait(50);
    EXPECT_EQ(s.g().board.rank.text(), "e") << "50 frames after the rank was asked for";
    s.wait(1);
    EXPECT_EQ(s.g().board.rank.text(), "N/A");
    board.release();
    ASSERT_TRUE(runUntil(s, [&] { return rankLine(s)->name == "Your Rank : 3"; }));
    const std::vector<std::string> sent = operations(board);
    // The size is checked before the elements are read, and it also rules out a repeated request,
    // which the set below would hide. The set leaves open which of the two reads arrives first.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "si");
    EXPECT_EQ(std::set<std::string>(sent.begin() + 1, sent.end()), (std::set<std::string>{"gr", "tr"}));
  }
}

// A best the board did not take is sent again by the rebuilt best-score
// panel of a refresh, before the rebuilt table and rank display ask.
TEST(ReadsAfterASubmission, ARefreshSendsAPendingBestBeforeItsReads) {
  BoardDouble board;
  board.reply("si", "", 500);
  Scenario s(board.options());
  openLevelMapAfterClear(s, 5000, 100, "Ann");
  // Three requests are the first round: the refused submission, then the rank and the list.
  ASSERT_TRUE(runUntil(s, [&] { return board.bodies().size() == 3 && allAnswered(s); }));
  paced(s, 61);  // the table may go from now on
  board.hold("si");
  ASSERT_TRUE(s.tapInstance<RefreshButton>());
  s.wait(10);
  // The 10 frames rebuild the panels; these 20 give the rank and the table time to ask too early,
  // which the next check would show as extra entries after the first three.
  paced(s, 20);
  std::vector<std::string> sent = operations(board);
  EXPECT_EQ(std::vector<std::string>(sent.begin() + 3, sent.end()), std::vector<std::string>{"si"});
  board.release();
  // Six is the first round of three plus the same three again. The second submission is refused as
  // well, and the reads follow it all the same.
  ASSERT_TRUE(runUntil(s, [&] { return board.bodies().size() == 6 && allAnswered(s); }));
  sent = operations(board);
  EXPECT_EQ(sent[3], "si");
  EXPECT_EQ(std::set<std::string>(sent.begin() + 4, sent.end()), (std::set<std::string>{"gr", "tr"}));
}

}  // namespace
}  // namespace hog::test
