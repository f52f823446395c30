/*
 * Runs a whole headless game session inside the test process, so that a test can play it frame by
 * frame. Input calls only set up what the scripted input or the dialogs will hand over; the game
 * moves on when `wait` runs frames, which `tap`, `hide` and `gotoRoom` do for themselves. What
 * came of it is then read back from the session's recorders of drawing, sound, opened pages and
 * log lines, or from the game's state. `playRunStep` builds on these calls to carry a run through
 * one room at a time.
 */
#include "tests/harness/Harness.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ads/MoreGamesExit.h"
#include "app/Session.h"
#include "level/EndNotice.h"
#include "level/FindListEntry.h"
#include "level/HiddenObject.h"
#include "runtime/sim/SimAdNetwork.h"
#include "shell/LevelMapControls.h"

namespace hog::test {

namespace {
// Nothing listens on the discard port of the loopback address: requests fail fast.
constexpr const char* kNowhere = "http://127.0.0.1:9";

// The process id keeps test programs running side by side apart, and the counter does so for
// several scenarios in one program. An earlier process may have had the same id, so whatever it
// left is cleared first.
std::string freshFolder() {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("hog-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// An empty URL is replaced by one on the dead loopback port, so a scenario reaches a server only
// when its test names one.
SessionOptions sessionOptions(const ScenarioOptions& o, const std::string& dataDir) {
  SessionOptions s;
  s.headless = true;
  s.seed = o.seed;
  s.dataDir = dataDir;
  s.leaderboardUrl = o.leaderboardUrl.empty() ? std::string(kNowhere) + "/alpha/Tessaly/myway/lbpdo.php?"
                                              : o.leaderboardUrl;
  s.promoUrl = o.promoUrl.empty() ? std::string(kNowhere) + "/promo/" : o.promoUrl;
  s.adFillRate = o.adFillRate;
  s.adLoadFrames = o.adLoadFrames;
  s.ios = o.ios;
  return s;
}
}  // namespace

struct Scenario::Impl {
  explicit Impl(const ScenarioOptions& o)
      : ownsDir(o.dataDir.empty()),
        dataDir(ownsDir ? freshFolder() : o.dataDir),
        session(sessionOptions(o, dataDir)) {}
  // A folder the test passed in is left alone, so a second scenario can start from the saves of
  // the first. The error code keeps a failed removal from throwing out of the destructor.
  ~Impl() {
    if (ownsDir) {
      std::error_code ignored;
      std::filesystem::remove_all(dataDir, ignored);
    }
  }
  // Keep this order: members are initialised as declared, `dataDir` reads `ownsDir`, and `session`
  // reads `dataDir`.
  bool ownsDir;
  std::string dataDir;
  Session session;
};

Scenario::Scenario(ScenarioOptions options) : impl_(std::make_unique<Impl>(options)) {
  if (!impl_->session.ok()) {
    ADD_FAILURE() << "the game did not start: " << impl_->session.error();
    return;
  }
  if (options.start) wait(1);  // the start-up room lasts one frame
}

// Looking up a misspelt kind would otherwise just seem to find nothing, and a test expecting
// absence would pass. Only lines that begin with the prefix count.
Scenario::~Scenario() {
  for (const std::string& line : debugLog())
    if (line.rfind("unknown object kind: ", 0) == 0) ADD_FAILURE() << "the game was asked for an " << line;
}

Game& Scenario::game() { return impl_->session.game(); }
GlobalState& Scenario::g() { return game().state<GlobalState>(); }
const std::string& Scenario::dataDir() const { return impl_->dataDir; }

// Stops early once the game has ended, so fewer frames than asked may run.
void Scenario::wait(int frames) {
  for (int i = 0; i < frames && !game().ended(); ++i) impl_->session.frame();
}

void Scenario::hide(int frames) {
  impl_->session.scriptedInput().background(true);
  wait(frames);
  impl_->session.scriptedInput().background(false);
}

void Scenario::press(double x, double y) { impl_->session.scriptedInput().press(x, y); }
void Scenario::move(double x, double y) { impl_->session.scriptedInput().move(x, y); }
void Scenario::release() { impl_->session.scriptedInput().release(); }

// Takes two frames. The one between press and release lets the game see the finger down; without
// it both would fall into the same frame.
void Scenario::tap(double x, double y) {
  press(x, y);
  wait(1);
  release();
  wait(1);
}

// The point found in the instance is converted first, because `tap` takes port pixels. When there
// is no such point it returns false and no frame runs.
bool Scenario::tapInstance(const std::string& kind) {
  const auto p = sim::pointInside(game(), kind);
  if (!p) return false;
  const auto [x, y] = sim::toPort(game(), p->first, p->second);
  tap(x, y);
  return true;
}

void Scenario::touch2(double x, double y) { impl_->session.scriptedInput().touch2(x, y); }
void Scenario::touch2Release() { impl_->session.scriptedInput().touch2Release(); }

void Scenario::key(Key key) {
  auto& in = impl_->session.scriptedInput();
  switch (key) {
    case Key::Backspace: in.backKey(); break;
    case Key::Up: in.keyUp(); break;
    case Key::Down: in.keyDown(); break;
    case Key::Space: in.keySpace(); break;
  }
}

void Scenario::wheel(int direction) { impl_->session.scriptedInput().wheel(direction); }

void Scenario::answerYes() { impl_->session.dialogs().queueAnswer({DialogLayer::Answer::Yes, ""}); }
void Scenario::answerNo() { impl_->session.dialogs().queueAnswer({DialogLayer::Answer::No, ""}); }
void Scenario::answerCancel() {
  impl_->session.dialogs().queueAnswer({DialogLayer::Answer::Cancel, ""});
}
void Scenario::answerText(const std::string& text) {
  impl_->session.dialogs().queueAnswer({DialogLayer::Answer::Text, text});
}

void Scenario::gotoRoom(const std::string& room) {
  game().gotoRoom(room);
  wait(1);
}

const std::string& Scenario::room() { return game().roomName(); }

const std::vector<DrawCall>& Scenario::drawn() const { return impl_->session.drawn().lastFrame(); }

// The pointers lead into the record of the last frame, so use them before running another.
std::vector<const DrawCall*> Scenario::texts() const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : drawn())
    if (c.kind == DrawCall::Text) out.push_back(&c);
  return out;
}

const DrawCall* Scenario::findText(const std::string& text) const {
  for (const DrawCall& c : drawn())
    if (c.kind == DrawCall::Text && c.name == text) return &c;
  return nullptr;
}

bool Scenario::drewSprite(const std::string& sprite) const {
  for (const DrawCall& c : drawn())
    if (c.kind == DrawCall::Sprite && c.name == sprite) return true;
  return false;
}

const std::vector<std::string>& Scenario::soundLog() const { return impl_->session.heard().log(); }
void Scenario::clearSoundLog() { impl_->session.heard().clear(); }
const std::string& Scenario::music() const { return impl_->session.heard().tune(); }
const std::string& Scenario::ambience() const { return impl_->session.heard().ambienceName(); }
const std::vector<std::string>& Scenario::openedUrls() const { return impl_->session.platform().device().opened(); }
const std::vector<std::string>& Scenario::debugLog() const { return impl_->session.log().lines(); }
sim::SimAdNetwork& Scenario::ads() { return impl_->session.ads(); }
bool Scenario::screenshot(const std::string& path) { return game().draw().screenshot(path); }
desktop::DesktopPlatform& Scenario::platform() { return impl_->session.platform(); }

namespace {
// Waits until the predicate holds, at most `frames` frames.
template <class Pred>
bool waitFor(Scenario& s, int frames, Pred pred) {
  // The condition is tested before each frame, so one that already holds costs none; the test
  // after the loop catches one met by the last frame.
  for (int i = 0; i < frames && !pred(); ++i) s.wait(1);
  return pred();
}
}  // namespace

// Returns an empty string when the step went well, otherwise what went wrong. Call it again for
// the next room.
std::string playRunStep(Scenario& s) {
  const std::string room = s.room();
  if (room == "Level_Map") {
    s.wait(12);  // an ad moment may send the player to the more-games page
    // Not a failure: the next call deals with the room the player was sent to.
    if (s.room() != "Level_Map") return {};
    if (!s.tapInstance<LevelMapPlayButton>()) return "no Play on the level map";
    s.wait(6);
    return {};
  }
  if (room == "More_Games") {
    if (!s.tapInstance<MoreGamesExit>()) return "no exit on the more-games page";
    s.wait(2);
    return {};
  }
  // "Level_Map" has this prefix too, so its branch must stay above.
  if (room.rfind("Level_", 0) != 0) return "unexpected room " + room;
  if (!waitFor(s, 30, [&] { return s.g().scene.start; })) return "the level in " + room + " did not start";
  s.wait(6);  // the entries enable their objects five frames after they appear
  for (int n = 1; n <= 40; ++n) {
    // Only listed objects are tapped: with entries 7 and 23 on the list, the other 38 numbers are
    // passed over.
    if (!s.game().exists(FindListEntry::kindOf(n))) continue;
    if (!s.tapInstance(HiddenObject::kindOf(n))) return "object " + std::to_string(n) + " in " + room;
    s.wait(1);
  }
  if (!waitFor(s, 10, [&] { return s.game().exists<LevelClearNotice>(); })) return "no clear in " + room;
  s.wait(26);  // the notice takes taps after 25 frames
  // The middle of the 960 by 640 port.
  s.tap(480, 320);
  s.wait(1);
  return {};
}
bool Scenario::readPort(Pixels& out) { return impl_->session.platform().sdlDraw().readPort(out); }
nlohmann::ordered_json Scenario::state() const { return sim::stateJson(impl_->session.game()); }

}  // namespace hog::test
