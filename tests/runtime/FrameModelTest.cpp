// The frame model: event order, alarms, creation and removal within a frame,
// deferred room changes, instance change, restart, the app in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "runtime/Recording.h"
#include "tests/runtime/EngineFixture.h"

namespace hog::test {
namespace {

// Drives a whole engine frame by frame and compares the order of the events its instances receive
// with an expected list. Recorder instances append tagged lines to one shared journal; SetUp
// empties it and registers the plain kinds A, B and P. A test then registers kinds of its own,
// adds rooms, starts the game and runs frames. take() returns the lines so far and empties the
// journal, so a call right after start() drops the creation events and leaves those of the frames
// that follow. The rooms and the kinds they name must be in place before start(), which enters the
// first room added.
std::vector<std::string> journal;

// Writes every event it gets into the journal, tagged with its name.
struct Recorder : Instance {
  explicit Recorder(std::string tag) : tag(std::move(tag)) {}
  std::string tag;
  void note(const std::string& what) { journal.push_back(tag + ":" + what); }
  void onCreate() override { note("create"); }
  void onDestroy() override { note("destroy"); }
  void onStep() override { note("step"); }
  void onDraw() override { note("draw"); }
  void onAlarm(int n) override { note("alarm" + std::to_string(n)); }
  void onRoomEnd() override { note("roomend"); }
  void onGlobalPress() override { note("gpress"); }
  void onGlobalRelease() override { note("grelease"); }
  void onWebResult(const WebResult&) override { note("web"); }
};

struct FrameModel : ::testing::Test {
  Engine e;
  void SetUp() override {
    journal.clear();
    // The factory captures the pointer by value; it points at a string literal, so it is still
    // good when the engine makes an instance long after the loop.
    for (const char* tag : {"A", "B", "P"})
      e.registry.add(tag, [tag] { return std::make_unique<Recorder>(tag); });
  }
  // Moves the lines out and leaves an empty journal in one step, so each check sees only what
  // happened since the last take().
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST_F(FrameModel, PhasesRunInOrderOverInstancesInCreationOrder) {
  struct Alarmed : Recorder {
    Alarmed() : Recorder("A") {}
    // An alarm set to 1 fires in the very next frame, which puts an alarm ahead of the press in
    // the expected list. This override writes no create line.
    void onCreate() override { alarm[3] = 1; }
  };
  // Takes the place of the plain recorder that SetUp registered under the same name.
  e.registry.add("A", [] { return std::make_unique<Alarmed>(); });
  e.rooms.add(room("R", {"A", "B"}));
  e.start();
  take();
  InputState press;
  press.touch[0].pressed = press.touch[0].down = true;
  e.frames(1, press);
  // Each phase goes over all instances before the next phase begins: A's step waits until B has
  // had the press.
  EXPECT_EQ(take(), (std::vector<std::string>{"A:alarm3", "A:gpress", "B:gpress", "A:step", "B:step",
                                              "A:draw", "B:draw"}));
}

TEST_F(FrameModel, AlarmsCountFramesAndCanBeSetAgainWhenFiring) {
  struct Ticker : Recorder {
    Ticker() : Recorder("T") {}
    int fired = 0;
    void onCreate() override { alarm[0] = 3; }
    void onAlarm(int) override {
      // Set to 3 at creation, the alarm fires in frame 3. Set to 2 there, it counts from the
      // following frame and fires in frame 5. By then fired is 2, so it is not set again and stays
      // off at -1.
      if (++fired < 2) alarm[0] = 2;
      note("fired@" + std::to_string(game().frameCount()));
    }
    // Step and draw are silenced so that ten frames leave nothing but the alarm lines.
    void onStep() override {}
    void onDraw() override {}
  };
  e.registry.add("T", [] { return std::make_unique<Ticker>(); });
  e.rooms.add(room("R", {"T"}));
  e.start();
  e.frames(10);
  EXPECT_EQ(take(), (std::vector<std::string>{"T:fired@3", "T:fired@5"}));
  EXPECT_EQ(e.game->first("T")->alarm[0], -1);
}

TEST_F(FrameModel, MadeDuringAPhaseJoinsAtTheNextPhaseRemovedGetsNothingMore) {
  struct Maker : Recorder {
    Maker() : Recorder("M") {}
    void onStep() override {
      note("step");
      // The count already stands at 1 while the first frame runs. M comes before A in the room, so
      // A has not had its step yet when it is destroyed.
      if (game().frameCount() == 1) {
        game().create("B", 0, 0);
        game().first("A")->destroy();
      }
    }
    void onDraw() override {}
  };
  e.registry.add("M", [] { return std::make_unique<Maker>(); });
  e.rooms.add(room("R", {"M", "A"}));
  e.start();
  take();
  e.frames(1);
  // B is created (at once) during M's step and first sees draw; A dies before its step.
  EXPECT_EQ(take(), (std::vector<std::string>{"M:step", "B:create", "A:destroy", "B:draw"}));
}

TEST_F(FrameModel, RoomChangeHappensAfterTheFrameWithRoomEndAndNoDestroy) {
  struct Leaver : Recorder {
    Leaver() : Recorder("L") {}
    void onStep() override {
      // The request takes effect after the frame, so L still gets its draw in the old room, and
      // then its room end.
      note("step");
      game().gotoRoom("Second");
    }
  };
  struct Keeper : Recorder {
    // A persistent instance moves on to the next room, which is why P gets no room end in the
    // expected list.
    Keeper() : Recorder("P") { persistent = true; }
  };
  e.registry.add("L", [] { return std::make_unique<Leaver>(); });
  e.registry.add("P", [] { return std::make_unique<Keeper>(); });
  e.rooms.add(room("First", {"P", "L"}));
  e.rooms.add(room("Second", {"A", "B"}));
  e.start();
  take();
  e.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"P:step", "L:step", "P:draw", "L:draw", "L:roomend", "A:create",
                                              "B:create"}));
  EXPECT_EQ(e.game->roomName(), "Second");
  // P from the first room, and A and B from the second.
  EXPECT_EQ(e.game->instanceCount(), 3);  // the persistent one came along
  EXPECT_TRUE(e.game->exists("P"));
}

TEST_F(FrameModel, ChangeKeepsPlacePositionAndDepthAndRunsTheNewCreate) {
  e.rooms.add(room("R", {"A", "B"}));
  Game& g = e.start();
  Instance* a = g.first("A");
  // Three different values, so that a field lost or swapped in the change would show.
  a->x = 12;
  a->y = 34;
  a->depth = -7;
  take();
  // The change happens within the call, with no frame needed: the next lines already find the new
  // instance in the old one's place.
  Instance* p = g.change(a, "P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(take(), std::vector<std::string>{"P:create"});  // no destroy for the old kind
  EXPECT_FALSE(g.exists("A"));
  EXPECT_EQ(g.live().front(), p);  // still first in creation order
  EXPECT_EQ(p->x, 12);
  EXPECT_EQ(p->y, 34);
  EXPECT_EQ(p->depth, -7);
}

TEST_F(FrameModel, UnknownKindsAndRoomsAreIgnored) {
  e.rooms.add(room("R", {"A", "Nope", "B"}));
  Game& g = e.start();
  // The unknown kind is skipped, and B after it is still made.
  EXPECT_EQ(g.instanceCount(), 2);
  EXPECT_EQ(g.create("Nope", 0, 0), nullptr);
  g.gotoRoom("Nowhere");
  // Room changes wait for the end of a frame, so without this frame the name would still be R even
  // if the request had been accepted.
  e.frames(1);
  EXPECT_EQ(g.roomName(), "R");
}

// A look-up by a name no kind registers finds nothing, as for a kind with no
// instance, but says so in the debug log, once however often it is asked.
TEST_F(FrameModel, ALookUpByAnUnregisteredNameIsLoggedOnce) {
  const std::vector<std::pair<const char*, std::function<void(Game&, std::string_view)>>> lookUps = {
      {"count", [](Game& g, std::string_view k) { EXPECT_EQ(g.count(k), 0); }},
      {"exists", [](Game& g, std::string_view k) { EXPECT_FALSE(g.exists(k)); }},
      {"first", [](Game& g, std::string_view k) { EXPECT_EQ(g.first(k), nullptr); }},
      {"all", [](Game& g, std::string_view k) { EXPECT_TRUE(g.all(k).empty()); }},
      {"hit", [](Game& g, std::string_view k) { EXPECT_FALSE(g.hit(k, 0, 0)); }},
      {"destroyAll", [](Game& g, std::string_view k) { g.destroyAll(k); }},
  };
  e.rooms.add(room("R", {"A"}));
  for (const auto& [name, lookUp] : lookUps) {
    DebugLog log;
    Services services;
    services.log = &log;
    Game& g = e.start(services);
    lookUp(g, "B");  // registered, none in the room
    lookUp(g, "Nope");
    lookUp(g, "Nope");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"unknown object kind: Nope"}) << name;
  }
}

TEST_F(FrameModel, RestartMakesAFreshStateAndEntersTheFirstRoom) {
  struct Keeper : Recorder {
    Keeper() : Recorder("P") { persistent = true; }
  };
  e.registry.add("P", [] { return std::make_unique<Keeper>(); });
  e.rooms.add(room("Start", {"P"}));
  e.rooms.add(room("Other", {"A"}));
  Game& g = e.start();
  // Kept only to compare addresses; the state it points to must not be read after the restart.
  auto* before = &g.state<EmptyState>();
  g.gotoRoom("Other");
  e.frames(1);
  // The kept P and the new A. This makes the later count of 1 mean something: it shows that P was
  // carried along before the restart removed it.
  ASSERT_EQ(g.instanceCount(), 2);
  g.restart();
  e.frames(1);
  EXPECT_EQ(g.roomName(), "Start");
  EXPECT_EQ(g.instanceCount(), 1);  // the old persistent one went with the restart
  EXPECT_NE(&g.state<EmptyState>(), before);
}

TEST_F(FrameModel, AsyncResultsReachEveryLiveInstanceAfterDraw) {
  struct OneReply : NullWeb {
    bool sent = false;
    void poll(std::vector<WebResult>& r, std::vector<ImageLoaded>&) override {
      // The exchange returns the old value and sets the flag, so the reply is handed out in the
      // first poll and in no later one.
      if (!std::exchange(sent, true)) r.push_back(WebResult{7, 0, 200, "ok"});
    }
  } web;
  e.rooms.add(room("R", {"A", "B"}));
  Services s;
  s.web = &web;
  // This game is built by hand and e.game stays empty, so the test calls g.frame() itself.
  // Declared after web, g is also destroyed before it.
  Game g(s, e.registry, e.rooms, e.sprites, [] { return std::make_unique<EmptyState>(); });
  g.start();
  take();
  g.frame({});
  EXPECT_EQ(take(), (std::vector<std::string>{"A:step", "B:step", "A:draw", "B:draw", "A:web", "B:web"}));
}

TEST_F(FrameModel, AGameGivenNoServicesRunsOnNullOnesThatAnswerAsAMachineWithoutThem) {
  // Uses every service from its handlers and writes what came back.
  struct EveryService : Recorder {
    EveryService() : Recorder("S") {}
    void onCreate() override {
      Game& g = game();
      g.sound().play("Click");
      g.draw().text(0, 0, "x", {});
      g.ads().loadInterstitial();
      note(g.device().openUrl("https://example.com/") ? "opened" : "not opened");
      auto ini = g.files().openIni("settings.ini");
      ini->writeNumber("Options", "level", 7);
      // The null ini drops what is written: reading gives the default 1, not the 7 written just
      // before, and close() reports that nothing was kept.
      note("read " + std::to_string(static_cast<int>(ini->readNumber("Options", "level", 1))));
      note(ini->close() ? "kept" : "not kept");
      g.web().get("http://127.0.0.1:9/");
      // The web request and the question are not answered within onCreate; their results come as
      // events in a later frame, with status -1 and 0.
      g.dialogs().askAsync("Sure?");
      g.log().line("made");
    }
    void onStep() override {}
    void onDraw() override {}
    void onWebResult(const WebResult& r) override { note("web " + std::to_string(r.status)); }
    void onDialogResult(const DialogResult& r) override { note("dialog " + std::to_string(r.status)); }
  };
  e.registry.add("S", [] { return std::make_unique<EveryService>(); });
  e.rooms.add(room("R", {"S"}));
  e.start();
  e.frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"S:not opened", "S:read 1", "S:not kept", "S:web -1", "S:dialog 0"}));
  EXPECT_FALSE(e.game->ads().interstitialReady());
  EXPECT_EQ(e.game->log().lines(), std::vector<std::string>{"made"});
}

// While the app is in the background no frame runs (no alarm, no input, no
// step, no drawing, the frame count stands) and the sounds are held; the
// first frame back runs as usual and tells the game that the app was paused.
TEST_F(FrameModel, InTheBackgroundTheGameStandsStillWithItsSoundsHeld) {
  struct Watcher : Recorder {
    Watcher() : Recorder("A") {}
    // Frame 1 takes one count and the 300 background frames take none, so the alarm fires in the
    // first frame back.
    void onCreate() override { alarm[0] = 2; }
    void onStep() override { note(game().input().appPaused ? "step after a pause" : "step"); }
    void onDraw() override {}
  };
  e.registry.add("A", [] { return std::make_unique<Watcher>(); });
  e.rooms.add(room("R", {"A"}));
  NullSound silent;
  RecordingSound sound(silent);
  Services services;
  services.sound = &sound;
  e.start(services);
  e.frames(1);
  take();
  InputState away;
  away.background = true;
  // A press that the recorder would note as gpress if it were delivered.
  away.touch[0].pressed = away.touch[0].down = true;
  e.frames(300, away);
  EXPECT_EQ(take(), std::vector<std::string>{});
  EXPECT_EQ(e.game->frameCount(), 1);
  // One pause for 300 background frames: the sounds are held on the change to the background, not
  // again in each frame.
  EXPECT_EQ(sound.log(), std::vector<std::string>{"pause"});
  // Both frames get the same default input, so it is the engine that sets appPaused for the first
  // of them and clears it for the second.
  e.frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"A:alarm0", "A:step after a pause", "A:step"}));
  EXPECT_EQ(e.game->frameCount(), 3);
  EXPECT_EQ(sound.log(), (std::vector<std::string>{"pause", "resume"}));
}

// A room whose files are not there yet: the change waits at the end of its
// frame, no frame runs (no alarm, input, step or drawing; the frame count
// stands) and the game names the room it waits for; once the room is ready
// it is entered and that frame runs in it, as a change without waiting would.
TEST_F(FrameModel, ARoomChangeWaitsForItsRoomToBeReadyWithTheGameStandingStill) {
  struct Leaver : Recorder {
    Leaver() : Recorder("L") {}
    void onCreate() override { alarm[0] = 1; }
    void onAlarm(int) override { game().gotoRoom("Scene"); }
    void onDraw() override {}
  };
  e.registry.add("L", [] { return std::make_unique<Leaver>(); });
  e.rooms.add(room("Menu", {"L"}));
  e.rooms.add(room("Scene", {"A"}));
  bool ready = false;
  std::vector<std::string> asked;
  e.start();
  e.game->setRoomGate([&](const std::string& name) {
    asked.push_back(name);
    return ready;
  });
  e.frames(1);
  take();
  ASSERT_NE(e.game->waitingForRoom(), nullptr);
  EXPECT_EQ(*e.game->waitingForRoom(), "Scene");
  EXPECT_EQ(e.game->roomName(), "Menu");
  InputState press;
  press.touch[0].pressed = press.touch[0].down = true;
  e.frames(5, press);
  EXPECT_EQ(take(), std::vector<std::string>{});
  EXPECT_EQ(e.game->frameCount(), 1);
  EXPECT_EQ(e.game->roomName(), "Menu");
  ready = true;
  e.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"L:roomend", "A:create", "A:step", "A:draw"}));
  EXPECT_EQ(e.game->roomName(), "Scene");
  EXPECT_EQ(e.game->frameCount(), 2);
  EXPECT_EQ(e.game->waitingForRoom(), nullptr);
  EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const std::string& n) { return n == "Scene"; }));
}

}  // namespace
}  // namespace hog::test
