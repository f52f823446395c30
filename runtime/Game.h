// The engine: the current room, its instances, the frame loop, the global
// game state and the services.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/Instance.h"
#include "runtime/Rooms.h"
#include "runtime/SaveNotice.h"
#include "runtime/Services.h"
#include "runtime/Sprites.h"

namespace hog {

struct NullServices;

// The global game state: one record of the game's own, alive for the program.
class GameState {
 public:
  virtual ~GameState() = default;
  // Every field under its name; numbers as numbers, texts as strings.
  virtual void toJson(nlohmann::ordered_json& out) const = 0;
};

// An object kind's class: derived from Instance, it names its kind once,
//   static constexpr std::string_view kKind = "Global_Counter";
// and is registered and looked up by its type. A numbered family (one class
// for Code_L1_1 .. Code_L1_40) has a kindOf(n) instead and goes by name.
template <class T>
concept Kind = std::derived_from<T, Instance> && requires {
  { T::kKind } -> std::convertible_to<std::string_view>;
};

// Object kinds by name.
class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Instance>()>;
  void add(const std::string& kind, Factory factory);
  template <Kind T>
  void add() { add(std::string(T::kKind), [] { return std::make_unique<T>(); }); }
  std::unique_ptr<Instance> make(std::string_view kind) const;
  bool has(std::string_view kind) const { return factories_.count(std::string(kind)) != 0; }
  std::vector<std::string> kinds() const;  // every registered name, sorted

 private:
  std::unordered_map<std::string, Factory> factories_;
};

class Game {
 public:
  using StateFactory = std::function<std::unique_ptr<GameState>()>;
  // A service left unset in `services` runs on its null one (runtime/NullServices.h).
  Game(Services services, const Registry& registry, const RoomLibrary& rooms, const Sprites& sprites,
       StateFactory newState);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- running ----
  void start();                        // enters the first room of the room order
  // One whole frame. While the input says the app is in the background the
  // game stands still (no frame runs, sounds are held); the first frame back
  // tells the game that the app was paused (input().appPaused).
  void frame(const InputState& input);
  long frameCount() const { return frame_; }
  bool ended() const { return ended_; }

  // ---- services and state ----
  Services& services() { return services_; }
  Draw& draw() { return *services_.draw; }
  Sound& sound() { return *services_.sound; }
  Files& files() { return *services_.files; }
  Web& web() { return *services_.web; }
  Dialogs& dialogs() { return *services_.dialogs; }
  AdNetwork& ads() { return *services_.ads; }
  Device& device() { return *services_.device; }
  Random& random() { return *services_.random; }
  DebugLog& log() { return *services_.log; }
  const Settings& settings() const { return services_.settings; }
  const Sprites& sprites() const { return sprites_; }
  template <class T>
  T& state() { return static_cast<T&>(*state_); }
  const GameState& stateRecord() const { return *state_; }

  // ---- instances ----
  // Creates an instance of a kind; its create runs at once. nullptr for an unknown kind.
  Instance* create(std::string_view kind, double x, double y);
  void destroy(Instance* inst);        // runs its destroy, then removes it
  // Turns an instance into another kind, keeping its place, position and
  // depth; runs the new kind's create. Returns the new instance.
  Instance* change(Instance* inst, std::string_view kind);
  void changeAll(std::string_view fromKind, std::string_view toKind);
  void destroyAll(std::string_view kind);

  int instanceCount() const;           // live instances in the room
  // A look-up by a name that no kind registers finds nothing and writes
  // "unknown object kind: NAME" to the debug log, once per name.
  int count(std::string_view kind) const;
  bool exists(std::string_view kind) const { return first(kind) != nullptr; }
  Instance* first(std::string_view kind) const;
  std::vector<Instance*> all(std::string_view kind) const;
  std::vector<Instance*> live() const; // in creation order
  // Some live instance of the kind has the room point inside its shape.
  bool hit(std::string_view kind, double rx, double ry) const;

  // The same by type (see Kind); a numbered family's member by its name.
  template <Kind T>
  T* create(double x, double y) { return dynamic_cast<T*>(create(T::kKind, x, y)); }
  template <Kind T>
  void destroyAll() { destroyAll(T::kKind); }
  template <Kind T>
  int count() const { return count(T::kKind); }
  template <Kind T>
  bool exists() const { return exists(T::kKind); }
  template <Kind T>
  T* first() const { return dynamic_cast<T*>(first(T::kKind)); }
  template <class T>
  T* first(std::string_view kind) const { return dynamic_cast<T*>(first(kind)); }
  template <Kind T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (Instance* inst : all(T::kKind))
      if (T* t = dynamic_cast<T*>(inst)) out.push_back(t);
    return out;
  }
  template <Kind T>
  bool hit(double rx, double ry) const { return hit(T::kKind, rx, ry); }

  // ---- rooms ----
  const std::string& roomName() const { return room_ ? room_->name : empty_; }
  const std::string& roomMusic() const { return room_ ? room_->music : empty_; }  // the tune it names
  const std::string& roomAmbience() const { return room_ ? room_->ambience : empty_; }  // and its ambience
  int roomIndex() const;
  double roomWidth() const { return room_ ? room_->width : kPortWidth; }
  double roomHeight() const { return room_ ? room_->height : kPortHeight; }
  const RoomLibrary& rooms() const { return rooms_; }
  // Room changes are carried out after the frame.
  void gotoRoom(const std::string& name);
  void gotoRoom(int index);            // by the room order
  void gotoNextRoom();
  void restart();                      // the whole game again from its first room, as at launch
  void end();                          // ends the program after this frame
  // A platform whose rooms' files may still be on their way (the browser's
  // packs) says which rooms can be entered now. A room change waits at the
  // end of its frame until its room is ready: until then no frame runs (the
  // game stands still, as the last frame showed it) and waitingForRoom()
  // names the room; once ready it is entered and the frame runs on in it.
  // Without a gate every room is ready at once.
  void setRoomGate(std::function<bool(const std::string& room)> ready) { roomReady_ = std::move(ready); }
  const std::string* waitingForRoom() const { return waiting_ ? &pendingRoom_->name : nullptr; }
  View& view() { return view_; }
  void resetView();

  // ---- input of this frame ----
  const InputState& input() const { return input_; }
  double pointerX(int touch = 0) const { return view_.toRoomX(input_.touch[touch].x); }  // room units
  double pointerY(int touch = 0) const { return view_.toRoomY(input_.touch[touch].y); }
  bool secondTouchHeld() const { return input_.touch[1].down; }

  // ---- recording (tests and headless runs ask what was shown) ----
  void setDrawEnabled(bool on) { drawEnabled_ = on; }
  // The notice that progress is not being saved (drawn over everything).
  const SaveNotice& saveNotice() const { return saveNotice_; }

 private:
  void enterRoom(const RoomDef& room);
  void leaveRoom(bool all);
  void applyPendingRoom();
  void runAlarms();
  void runInputEvents();
  void runSteps();
  void runAnimation();
  void runDraw();
  void runAsync();
  void removeNow(Instance* inst);
  void collectGarbage();
  Instance* attach(std::unique_ptr<Instance> inst, std::string_view kind);
  void checkKnown(std::string_view kind) const;  // after a look-up by name found nothing
  template <class F>
  void forEachLive(F f);

  std::unique_ptr<NullServices> nulls_;  // the stand-ins of services not given
  Services services_;
  const Registry& registry_;
  const RoomLibrary& rooms_;
  const Sprites& sprites_;
  StateFactory newState_;
  std::unique_ptr<GameState> state_;
  const RoomDef* room_ = nullptr;
  std::vector<std::unique_ptr<Instance>> instances_;  // creation order; one being destroyed until its destroy returns
  std::vector<std::unique_ptr<Instance>> graveyard_;  // removed or changed ones, kept until the next frame starts
  int nextId_ = 100000;
  long frame_ = 0;
  bool ended_ = false;
  bool background_ = false;  // the last frame asked for was in the background
  bool drawEnabled_ = true;
  SaveNotice saveNotice_;
  mutable std::unordered_set<std::string> unknownLooked_;  // names already reported by checkKnown
  enum class Pending { None, Room, Restart } pending_ = Pending::None;
  const RoomDef* pendingRoom_ = nullptr;
  std::function<bool(const std::string&)> roomReady_;
  bool waiting_ = false;  // a room change waits for its room to be ready
  View view_;
  InputState input_;
  std::string empty_;
};

}  // namespace hog
