#include "leaderboard/LeaderboardController.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "leaderboard/GameSync.h"
#include "leaderboard/Protocol.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

SettingsTable settingsTable() {
  return {
      {0, "gameSync.ini"},  // the local leaderboard file
      {1, "null"},          // colour after the last row of table style 2
      {3, 25.0},            // frames from sending a score to leaving the room
      {{3, 1}, 50.0},       // frames a display waits before it shows "N/A"
      {4, "Name"},          // the name that means "no name given yet" to ScoreSubmitter
      {5, 14.0},            // room when the score is not good enough for the board
      {6, 14.0},            // room after a score was submitted
      {7, 75.0},            // frames from the last web result to the table's first drawing
      {8, 1.0},             // table style, 1 to 5
      {11, 0.0},            // the score of the end-of-game flow
      {14, 14.0},           // room when the lowest-score reply does not come in time
      {15, 0.0},            // submission mode: 0 single record ("si"), 1 multi record ("mi")
      {16, 10.0},           // rows asked for and drawn
  };
}

SettingsTable layoutTable() {
  SettingsTable t{
      {2, 250.0},      // x of the score column
      {3, 32.0},       // row height
      {{3, 1}, 1.0},   // row numbers on
      {{3, 2}, 40.0},  // x of the name column with row numbers
      {{3, 3}, 0.0},   // digit alignment of the row numbers off
      {{3, 4}, 14.0},  // leftward shift of two-digit numbers
      {{3, 5}, 20.0},  // of three-digit numbers
      {{3, 6}, 30.0},  // of four-digit numbers
      {{3, 8}, 20.0},  // end of the scrolling window (style 5), in list positions
      {14, -2.0}, {15, -2.0}, {16, 198.0}, {17, 16.0},  // box behind a name
      {18, 0.0},                                       // name boxes filled
      {19, 1.0},                                       // boxes behind scores on
      {20, 1.0},                                       // score boxes outlined
      {21, -2.0}, {22, -2.0}, {23, 40.0}, {24, 16.0},  // box behind a score
      {25, 1.0}, {26, kBlack},                         // outline around each name box
      {27, 0.0}, {28, kBlack},                         // outline around each score box
      {29, 0.0}, {30, 0.0},                            // offset of the row background sprite
  };
  const Color rows[] = {{0, 128, 128}, {255, 255, 0}, {0, 128, 0}, {128, 0, 128}, {255, 0, 0}};
  for (int row = 0; row < 10; ++row) t.set(4 + row, rows[row / 2]);
  return t;
}

SettingsTable langTable() {
  return {
      {0, "Rows in database: "},
      {1, "User ID = "},
      {2, "You got a high score! What is your username?"},
      {3, ""},
      {5, "High Score: "},
      {6, "N/A"},
      {7, "Leaderboard Ranking: "},
      {8, "N/A"},
      {9, ""},
      {10, "Leaderboard High Score: "},
      {11, "Score: "},
      {14, "N/A"},
      {{15, 0}, "#You seem to be Offline.#We can't load your ranking!#Please check your connection."},
  };
}

SettingsTable fontTable(const std::string& glyphFont) {
  SettingsTable f{
      {{0, 0}, fonts::default_}, {{0, 1}, kBlack}, {{0, 2}, kRed}, {{0, 3}, glyphFont},
      {{2, 0}, fonts::default_}, {{2, 1}, kBlack},
      {{3, 1}, kBlue},
      {{4, 0}, fonts::default_}, {{4, 1}, kBlack},
      {{6, 0}, fonts::default_}, {{6, 1}, kBlack},
      {{7, 0}, fonts::default_}, {{7, 1}, kBlack},
  };
  // Rows 1 and 3 take their red and their glyph font from row 0.
  f.set({1, 0}, fonts::default_);
  f.set({1, 1}, f.color({0, 2}));
  f.set({3, 0}, f.text({0, 3}));
  return f;
}

}  // namespace

void LeaderboardController::onCreate() {
  GlobalState& g = globals(*this);
  g.board.rowcount = 0;
  g.board.listc = g.board.listd = g.board.liste = 0;

  settings = settingsTable();
  table = layoutTable();
  Lang = langTable();
  font = fontTable(game().draw().addSpriteFont(sprites::spr_glyphs, 32, 2));

  Files& files = game().files();
  const long long factor = game().settings().idFactor;
  if (files.storageExists(syncFile())) {
    g.board.uid = gamesync::readUid(files, syncFile(), factor);
  } else {
    g.board.uid = gsCreate_ID(game().random(), factor);
    gamesync::writeUid(files, syncFile(), g.board.uid);
  }
}

void LeaderboardController::onWebResult(const WebResult& result) { submissions_.erase(result.id); }

void BoardReader::askWhenReady() {
  if (asked_ || leaderboardController(*this).submissionPending()) return;
  asked_ = true;
  ask();
}

TextStyle LeaderboardController::fontRow(int row) const {
  TextStyle style;
  style.font = font.text({row, 0});
  style.color = font.color({row, 1});
  return style;
}

LeaderboardController& leaderboardController(const Instance& inst) {
  if (auto* controller = inst.game().first<LeaderboardController>()) return *controller;
  return *inst.game().create<LeaderboardController>(0, 0);
}

}  // namespace hog
