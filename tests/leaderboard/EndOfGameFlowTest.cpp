// The end-of-game flow: the comparison asks for the board's lowest score and
// either leaves for the level map or hands over to the submission, which
// asks for a name when there is none, submits by mode and leaves.
#include <gtest/gtest.h>

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/LeaderboardDemo.h"
#include "leaderboard/OfflineNotice.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/ScoreSubmission.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

// Returns the controller already in the room or makes one, so that a test sets the score and mode
// on the instance the flow works with instead of adding a second.
LeaderboardController& controllerOn(Scenario& s) {
  auto* c = s.game().first<LeaderboardController>();
  return c ? *c : *s.game().create<LeaderboardController>(0, 0);
}

// Holds the comparison's deadline off until the lowest score has come, so
// that it decides on the reply however long a loaded machine takes to
// deliver it (a reply too late has a test of its own).
void decideOnTheReply(Scenario& s, ScoreComparison& compare) {
  // An alarm at -1 does not count down; 1 lets it run out next. ASSERT_TRUE leaves just this
  // helper, so if no lowest score comes the alarm stays off and the caller goes on to its own
  // bounded wait.
  compare.alarm[0] = -1;
  ASSERT_TRUE(runUntil(s, [&] { return !s.g().board.lowscore.pending(); })) << "no lowest score came";
  compare.alarm[0] = 1;
}

// `best` is written straight to the board, so a case can also stand for a value still pending or
// timed out, which a server reply could not express.
struct FlowCase {
  const char* what;
  SubmissionMode mode;
  const char* lowest;     // the "ls" reply
  Fetched best;           // phighscore when the comparison decides
  int score;              // the flow's score
  const char* submitted;  // "si", "mi" or "" for none
};

// A score qualifies when it is at least the board's lowest; in single mode it must also be at
// least the player's best, if that is known. So 200 passes against 200 and 200, and "150,7" counts
// as 150. A lowest score that is empty or no number stops the submission, although 200 would beat
// a zero.
TEST(EndOfGameFlow, SubmitsAQualifyingScoreByModeAndEndsOnTheLevelMap) {
  const FlowCase cases[] = {
      {"single: above lowest and best", SubmissionMode::Single, "150,7", Fetched::answered("100"), 200, "si"},
      {"single: equal to lowest and best", SubmissionMode::Single, "200", Fetched::answered("200"), 200, "si"},
      {"single: best never fetched", SubmissionMode::Single, "150", Fetched(), 200, "si"},
      {"single: best unknown", SubmissionMode::Single, "150", Fetched::timedOut(), 200, "si"},
      {"single: below the player's best", SubmissionMode::Single, "150", Fetched::answered("300"), 200, ""},
      {"single: below the lowest", SubmissionMode::Single, "250", Fetched::answered("100"), 200, ""},
      {"multi: the player's best does not count", SubmissionMode::Multi, "150", Fetched::answered("300"), 200, "mi"},
      {"multi: below the lowest", SubmissionMode::Multi, "250", Fetched::answered("100"), 200, ""},
      {"lowest is no number", SubmissionMode::Single, "<html>busy</html>", Fetched::answered("100"), 200, ""},
      {"lowest is empty", SubmissionMode::Multi, "", Fetched::answered("100"), 200, ""},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoardDouble board;
    board.reply("ls", c.lowest);
    Scenario s(board.options());
    s.g().board.uname = "Ann";
    LeaderboardController& controller = controllerOn(s);
    controller.settings.mode = c.mode;
    controller.settings.score = c.score;
    s.g().board.phighscore = c.best;
    decideOnTheReply(s, *s.game().create<ScoreComparison>(0, 0));
    ASSERT_TRUE(runUntil(s, [&] { return s.room() == "Level_Map"; }, 200));
    // The room can change before the server has logged the submission, so the log is read after
    // all answers are in.
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    // The id sent is the player's id times a factor from the settings, not the bare id.
    const std::string u = std::to_string(s.g().board.uid * s.game().settings().idFactor);
    const std::string expected = std::string(c.submitted).empty()
                                     ? ""
                                     : "f=" + std::string(c.submitted) + "&n=Ann&s=200&u=" + u + "&gi=1";
    // Submissions of both modes are joined into one string, so a second one, or one of the wrong
    // mode, breaks the comparison, and an empty string means none was sent.
    std::string sent;
    for (const std::string& body : board.bodies())
      if (operationOf(body) == "si" || operationOf(body) == "mi") sent += body;
    EXPECT_EQ(sent, expected);
  }
}

TEST(EndOfGameFlow, LeavesWithoutSubmittingWhenTheLowestScoreIsLate) {
  BoardDouble board;
  board.hold("ls");
  Scenario s(board.options());
  s.g().board.uname = "Ann";
  s.game().create<ScoreComparison>(0, 0);
  // The comparison keeps its own deadline here: still waiting after 19 frames, gone to the level
  // map by frame 21, with no submission made.
  s.wait(19);
  EXPECT_EQ(s.room(), "Main_Screen");
  s.wait(2);
  EXPECT_EQ(s.room(), "Level_Map");
  EXPECT_FALSE(s.game().exists<ScoreSubmitter>());
}

TEST(EndOfGameFlow, TheSubmissionLeaves25FramesAfterSubmitting) {
  BoardDouble board;
  Scenario s(board.options());
  s.g().board.uname = "Ann";
  controllerOn(s).settings.score = 700;
  s.game().create<ScoreComparison>(0, 0);
  s.game().create<ScoreSubmitter>(0, 0);
  // No frame has run since the submission was created, so creating it is what removes the
  // comparison. Otherwise both would be set to leave the room.
  EXPECT_FALSE(s.game().exists<ScoreComparison>()) << "the submission ends every comparison";
  s.wait(24);
  EXPECT_EQ(s.room(), "Main_Screen");
  s.wait(2);
  EXPECT_EQ(s.room(), "Level_Map");
}

TEST(EndOfGameFlow, OnlyTheNameNameAsksForANameWhichIsKeptInTheSyncFile) {
  BoardDouble board;
  Scenario s(board.options());
  LeaderboardController& controller = controllerOn(s);
  controller.settings.score = 700;
  s.g().board.uname = "Name";

  // The answer is queued before the submission is created, since a dialog takes the next answer
  // waiting and one with nothing queued gets No.
  s.answerCancel();
  s.game().create<ScoreSubmitter>(0, 0);
  // 40 frames are well past the 25 after which a submission that went through would leave.
  s.wait(40);
  EXPECT_EQ(s.room(), "Main_Screen") << "a cancelled dialog leaves the submission waiting";
  EXPECT_TRUE(board.bodies("si").empty());

  s.answerText("Bea Long Name Here");
  s.game().create<ScoreSubmitter>(0, 0);
  ASSERT_TRUE(runUntil(s, [&] { return s.room() == "Level_Map"; }, 200));
  // The 18 characters typed are cut to 14, which keeps the space after "Name". That space is
  // stored in the file and sent as the last %20.
  EXPECT_EQ(s.g().board.uname, "Bea Long Name ");
  auto ini = s.game().files().openIni("gameSync.ini");
  EXPECT_EQ(ini->readText("players", "uname", ""), "Bea Long Name ");
  ini->close();
  ASSERT_TRUE(runUntil(s, [&] { return !board.bodies("si").empty(); }));
  EXPECT_EQ(operationOf(board.bodies("si")[0]), "si");
  // The & on either side makes this a match of the whole name field, so a longer name would not
  // pass.
  EXPECT_NE(board.bodies("si")[0].find("&n=Bea%20Long%20Name%20&s=700&"), std::string::npos);

  // "Enter Name" is a name to this flow: no dialog, submitted under it.
  s.g().board.uname = "Enter Name";
  s.game().create<ScoreSubmitter>(0, 0);
  // The count is two with Bea's submission. The level map is already open, so the room says
  // nothing here and the log is watched instead.
  ASSERT_TRUE(runUntil(s, [&] { return board.bodies("si").size() == 2; }));
  EXPECT_NE(board.bodies("si")[1].find("&n=Enter%20Name&"), std::string::npos);
}

TEST(EndOfGameFlow, TheOfflineNoticeEndsAPendingComparison) {
  BoardDouble board;
  board.hold("ls");
  Scenario s(board.options());
  s.game().create<ScoreComparison>(0, 0);
  s.game().create<OfflineNotice>(100, 100);
  EXPECT_FALSE(s.game().exists<ScoreComparison>());
  // 30 frames exceed the comparison's deadline, so still being on the main screen shows that it
  // can no longer send the player away.
  s.wait(30);
  EXPECT_EQ(s.room(), "Main_Screen");
  const DrawCall* notice = s.findText("#You seem to be Offline.#We can't load your ranking!#Please check your connection.");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->x, 100);
}

TEST(EndOfGameFlow, TheDemoRaisesTheScoreAndStartsTheComparison) {
  BoardDouble board;
  // A lowest score of 0 lets the demo's score qualify, so the flow goes on to submit.
  board.reply("ls", "0");
  Scenario s(board.options());
  s.g().board.uname = "Ann";
  s.game().create<DemoScoreKeys>(0, 0);
  s.key(Key::Up);
  // A key takes effect in the next frame run, so a frame between the presses makes them count as
  // two; together they bring the score to 200.
  s.wait(1);
  s.key(Key::Up);
  s.wait(1);
  EXPECT_EQ(controllerOn(s).settings.score, 200);
  s.key(Key::Space);
  s.wait(1);
  auto* compare = s.game().first<ScoreComparison>();
  ASSERT_NE(compare, nullptr);
  // The comparison came from the key press, not from the test, so it is looked up first and then
  // made to wait for the reply.
  decideOnTheReply(s, *compare);
  ASSERT_TRUE(runUntil(s, [&] { return board.bodies("si").size() == 1; }));
  EXPECT_NE(board.bodies("si")[0].find("&s=200&"), std::string::npos);
}

}  // namespace
}  // namespace hog::test
