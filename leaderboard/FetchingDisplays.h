// The fetching displays: each asks the server for one value (once no score
// sent from its room awaits an answer) and shows it behind a label, with a
// loading indicator beside the label while it waits and "N/A" when no answer
// has come after the time-out. A later answer still replaces "N/A". The
// values are globals (Fetched).
#pragma once

#include <string>

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

// The loading indicator: a sprite, made and removed by the displays.
class LoadingSprite : public Instance {
 public:
  static constexpr std::string_view kKind = "objLoading";
  LoadingSprite() { sprite = sprites::spr_loading; }
};

// The loading indicator of one value, owned by the object that shows the
// value: it stands in the value's place, just behind the label.
class LoadingIndicator {
 public:
  // Shows it behind a label drawn at (x, y) in a font (no-op while shown).
  void show(Game& game, double x, double y, const std::string& label, const std::string& font);
  void hide(Game& game);

 private:
  Instance* shown_ = nullptr;
};

class FetchingDisplay : public BoardReader {
 public:
  void onCreate() override;
  void onDestroy() override;
  void onStep() override;
  void onAlarm(int n) override;
  void onDraw() override;

 protected:
  explicit FetchingDisplay(std::string BoardTexts::*label) : label_(label) {}
  virtual Fetched& value() = 0;            // the global shown
  virtual void send() = 0;                 // sends the request and keeps its id
  virtual TextStyle style() const = 0;
  virtual bool drawn() const { return true; }  // whether the display shows its line

 private:
  void ask() override;

  std::string BoardTexts::*label_;
  LoadingIndicator loading_;
};

// The player's best score.
class PlayerBestDisplay : public FetchingDisplay {
 public:
  static constexpr std::string_view kKind = "objDrawHighScore";
  int phs = 0;
  PlayerBestDisplay() : FetchingDisplay(&BoardTexts::playerBestLabel) {}
  void onWebResult(const WebResult& result) override;

 protected:
  Fetched& value() override;
  void send() override;
  TextStyle style() const override;
};

// The board's best score.
class BoardBestDisplay : public FetchingDisplay {
 public:
  static constexpr std::string_view kKind = "objDrawHighScoreGlobal";
  int hs = 0;
  BoardBestDisplay() : FetchingDisplay(&BoardTexts::boardBestLabel) {}
  void onWebResult(const WebResult& result) override;

 protected:
  Fetched& value() override;
  void send() override;
  TextStyle style() const override;
};

// The player's rank. It goes while a refresh runs, and draws only in the
// test build with `test` 2: the level map shows the rank (and its loading
// indicator) on its refresh button.
class RankDisplay : public FetchingDisplay {
 public:
  static constexpr std::string_view kKind = "objDrawRank";
  int rnk = 0;
  RankDisplay() : FetchingDisplay(&BoardTexts::rankLabel) {}
  void onStep() override;
  void onWebResult(const WebResult& result) override;

 protected:
  Fetched& value() override;
  void send() override;
  TextStyle style() const override;
  bool drawn() const override;
};

}  // namespace hog
