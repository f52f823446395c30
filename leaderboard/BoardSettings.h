// The leaderboard's configuration, each entry by name: what the end-of-game
// flow and the displays do (BoardSettings), how the score table is laid out
// (TableLayout), the texts shown (BoardTexts) and the text styles
// (BoardFonts). The controller holds one of each, made anew with it.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "runtime/Services.h"
#include "runtime/Types.h"

namespace hog {

enum class SubmissionMode { Single = 0, Multi = 1 };  // sent as "si" or as "mi"

// The level map's place in the room order, where the end-of-game flow ends.
inline constexpr int kLevelMapRoom = 14;

struct BoardSettings {
  std::string syncFile = "gameSync.ini";  // the local leaderboard file
  int leaveFrames = 25;                   // frames from sending a score to leaving the room
  int answerFrames = 50;                  // frames a display waits before it shows "N/A"
  std::string unnamed = "Name";           // the name that means "no name given yet" to ScoreSubmitter
  int notGoodEnoughRoom = kLevelMapRoom;  // room when the score is not good enough for the board
  int submittedRoom = kLevelMapRoom;      // room after a score was submitted
  int noLowestRoom = kLevelMapRoom;       // room when the lowest-score reply does not come in time
  int firstDrawFrames = 75;               // frames from the last web result to the table's first drawing
  int tableStyle = 1;                     // 1 to 5 (gsDrawTable)
  double score = 0;                       // the score of the end-of-game flow
  SubmissionMode mode = SubmissionMode::Single;
  int rows = 10;                          // rows asked for and drawn
};

// A box around a row's name or score: offsets from where the text stands.
struct BoxOffsets {
  double left, top, right, bottom;
};

struct TableLayout {
  double scoreX = 250;             // x of the score column
  double rowHeight = 32;
  bool rowNumbers = true;
  double numberedNameX = 40;       // x of the name column with row numbers
  bool digitAlignment = false;     // row numbers shifted by their digits instead of right-aligned
  std::array<double, 3> numberShift{14, 20, 30};  // leftward shift of two-, three-, four-digit numbers
  int windowEnd = 20;              // end of the scrolling window (style 5), in list positions
  // Colours of the ten row places (styles 2 and 3), two places each.
  std::array<Color, 10> rowColours{{{0, 128, 128}, {0, 128, 128}, {255, 255, 0}, {255, 255, 0}, {0, 128, 0},
                                    {0, 128, 0}, {128, 0, 128}, {128, 0, 128}, {255, 0, 0}, {255, 0, 0}}};
  BoxOffsets nameBox{-2, -2, 198, 16};
  bool nameBoxOutlineOnly = false;
  bool nameBoxOutlined = true;     // an extra outline around each name box
  Color nameOutline = kBlack;      // that outline, and the texts on the boxes
  bool scoreBoxes = true;          // boxes behind scores
  BoxOffsets scoreBox{-2, -2, 40, 16};
  bool scoreBoxOutlineOnly = true;
  bool scoreBoxOutlined = false;
  Color scoreOutline = kBlack;
  double backgroundX = 0, backgroundY = 0;  // offset of the row background sprite (style 4)

  // The colour of a row place; black past the ten.
  Color rowColour(int place) const {
    return place >= 0 && place < static_cast<int>(rowColours.size()) ? rowColours[place] : kBlack;
  }
  // The shift of a row number of this many digits (none below two).
  double shiftFor(int digits) const { return digits >= 2 ? numberShift[std::min(digits, 4) - 2] : 0; }
};

struct BoardTexts {
  std::string rowCountLabel = "Rows in database: ";
  std::string playerIdLabel = "User ID = ";
  std::string namePrompt = "You got a high score! What is your username?";
  std::string nameSuggestion;      // the prompt's initial text
  std::string playerBestLabel = "High Score: ";
  std::string rankLabel = "Leaderboard Ranking: ";
  std::string boardBestLabel = "Leaderboard High Score: ";
  std::string playerNameLabel;
  std::string scoreLabel = "Score: ";
  std::string noAnswer = "N/A";    // what a display shows when no answer came in time
  std::string offline = "#You seem to be Offline.#We can't load your ranking!#Please check your connection.";
};

// Font and colour of each kind of line: the default font in black but for
// these two; the player's name in the glyph font the controller builds.
struct BoardFonts {
  TextStyle plain, playerId, playerBest, boardBest, score;
  TextStyle rowCount{.color = kRed};
  TextStyle playerName{.font = "", .color = kBlue};
};

}  // namespace hog
