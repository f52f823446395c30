// The leaderboard controller: the configuration every leaderboard object
// reads (leaderboard/BoardSettings.h), the player id (kept in "gameSync.ini"), the
// scroll state of the score table and the scores sent from its room that
// have no answer yet.
#pragma once

#include <set>
#include <string>

#include "leaderboard/BoardSettings.h"
#include "runtime/Game.h"

namespace hog {

class LeaderboardController : public Instance {
 public:
  static constexpr std::string_view kKind = "objGsController";
  BoardSettings settings;
  TableLayout layout;
  BoardTexts texts;
  BoardFonts fonts;

  void onCreate() override;
  void onWebResult(const WebResult& result) override;
  const std::string& syncFile() const { return settings.syncFile; }

  // A score submission sent; reads of the board wait until it is answered
  // (or failed), so that they show what the board holds after it.
  void submitted(int request) { submissions_.insert(request); }
  bool submissionPending() const { return !submissions_.empty(); }

 private:
  std::set<int> submissions_;  // request ids
};

// An object that reads the board (rank, best scores, list, row count). It
// asks once no submission of its room awaits an answer: at once, or in the
// first step after the last answer. Subclasses call askWhenReady() from
// their create and step; ask() sends the request and starts its time-out.
class BoardReader : public Instance {
 protected:
  void askWhenReady();
  virtual void ask() = 0;

 private:
  bool asked_ = false;
};

// The room's controller; one is made when the room has none, so that the
// configuration and the player id exist before any leaderboard object reads them.
LeaderboardController& leaderboardController(const Instance& inst);

}  // namespace hog
