#include "runtime/Game.h"

#include <algorithm>
#include <cmath>

#include "runtime/NullServices.h"

namespace hog {

// ---- registry ------------------------------------------------------------------

void Registry::add(const std::string& kind, Factory factory) { factories_[kind] = std::move(factory); }

std::vector<std::string> Registry::kinds() const {
  std::vector<std::string> out;
  out.reserve(factories_.size());
  for (const auto& [kind, factory] : factories_) out.push_back(kind);
  std::sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<Instance> Registry::make(std::string_view kind) const {
  const auto it = factories_.find(std::string(kind));
  return it == factories_.end() ? nullptr : it->second();
}

// ---- game ----------------------------------------------------------------------

Game::Game(Services services, const Registry& registry, const RoomLibrary& rooms, const Sprites& sprites,
           StateFactory newState)
    : nulls_(std::make_unique<NullServices>()),
      services_(services),
      registry_(registry),
      rooms_(rooms),
      sprites_(sprites),
      newState_(std::move(newState)),
      state_(newState_()) {
  // The accessors dereference the service pointers unchecked, so the gaps are filled before
  // anything can use them.
  nulls_->fill(services_);
}

// Defined here because the header only declares NullServices, and unique_ptr needs the complete
// type to delete it.
Game::~Game() = default;

void Game::start() {
  if (const RoomDef* first = rooms_.at(0)) enterRoom(*first);
}

void Game::frame(const InputState& input) {
  if (input.background) {
    if (!background_) services_.sound->setPaused(true);
    background_ = true;
    return;
  }
  const bool resumed = background_;
  if (resumed) services_.sound->setPaused(false);
  background_ = false;
  if (waiting_) {
    if (!roomReady_(pendingRoom_->name)) return;
    applyPendingRoom();
  }
  graveyard_.clear();
  ++frame_;
  input_ = input;
  input_.appPaused = resumed;
  // A full-screen ad, then an open dialog, takes the player's input; the room
  // keeps running without it.
  if (services_.ads->handleInput(input) || services_.dialogs->handleInput(input)) {
    InputState idle;
    idle.touch[0].x = input.touch[0].x;
    idle.touch[0].y = input.touch[0].y;
    idle.touch[1].x = input.touch[1].x;
    idle.touch[1].y = input.touch[1].y;
    idle.appPaused = resumed;
    input_ = idle;
  }
  services_.ads->update();
  saveNotice_.update(*services_.files, *services_.log);
  runAlarms();
  runInputEvents();
  runSteps();
  runAnimation();
  runDraw();
  runAsync();
  applyPendingRoom();
}

// An instance that f creates waits for the next walk, and so does the replacement made by change;
// one that f destroys before its turn is passed over.
template <class F>
void Game::forEachLive(F f) {
  for (Instance* inst : live())
    if (inst->alive_) f(*inst);
}

void Game::runAlarms() {
  forEachLive([](Instance& inst) {
    // Asked again for each alarm, since a handler may destroy its own instance.
    for (int n = 0; n < kAlarmCount && inst.alive_; ++n) {
      if (inst.alarm[n] <= 0) continue;
      if (--inst.alarm[n] == 0) {
        // Cleared before the handler runs, so the handler can set the same alarm again. An alarm
        // set to 3 fires on the third pass.
        inst.alarm[n] = -1;
        inst.onAlarm(n);
      }
    }
  });
}

void Game::runInputEvents() {
  const TouchPoint& p = input_.touch[0];
  const double rx = pointerX(0), ry = pointerY(0);
  // Settled before the press and release handlers run, so an instance that one of them moves or
  // creates does not alter who is under the pointer.
  std::vector<Instance*> over;
  forEachLive([&](Instance& inst) {
    const bool inside = inst.contains(rx, ry);
    if (inside) over.push_back(&inst);
    if (inside != inst.hovered_) {
      inst.hovered_ = inside;
      inside ? inst.onEnter() : inst.onLeave();
    }
  });
  const auto overEach = [&](void (Instance::*handler)()) {
    for (Instance* inst : over)
      if (inst->alive_) (inst->*handler)();
  };
  const auto each = [&](void (Instance::*handler)()) { forEachLive([&](Instance& i) { (i.*handler)(); }); };
  if (p.pressed) {
    overEach(&Instance::onPress);
    each(&Instance::onGlobalPress);
  }
  if (p.down) each(&Instance::onGlobalHold);
  if (p.released) {
    overEach(&Instance::onRelease);
    each(&Instance::onGlobalRelease);
  }
  if (input_.wheel > 0) each(&Instance::onWheelUp);
  if (input_.wheel < 0) each(&Instance::onWheelDown);
  if (input_.backKey) each(&Instance::onBackKey);
  if (input_.upReleased) each(&Instance::onKeyReleaseUp);
  if (input_.downReleased) each(&Instance::onKeyReleaseDown);
  if (input_.spaceReleased) each(&Instance::onKeyReleaseSpace);
}

void Game::runSteps() {
  forEachLive([](Instance& inst) { inst.onStep(); });
}

void Game::runAnimation() {
  forEachLive([](Instance& inst) {
    const SpriteInfo* info = inst.spriteInfo();
    if (!info || inst.image_speed == 0) return;
    const double n = info->frames;
    inst.image_index += inst.image_speed;
    if (inst.image_index >= n || inst.image_index < 0) {
      // Wraps both ways and keeps the fraction: with 8 frames, 8.25 becomes 0.25 and -0.25 becomes
      // 7.75.
      inst.image_index -= n * std::floor(inst.image_index / n);
      inst.onAnimationEnd();
    }
  });
}

void Game::runDraw() {
  if (!drawEnabled_) return;
  Draw& d = *services_.draw;
  d.beginFrame(room_ ? room_->colour : kBlack);
  d.setView(view_);
  std::vector<Instance*> order = live();
  std::stable_sort(order.begin(), order.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });
  bool inStill = false;  // inside a run of still instances
  for (Instance* inst : order) {
    if (!inst->alive_ || !inst->visible) continue;
    if (inst->still != inStill) {
      inStill ? d.endStill() : d.beginStill();
      inStill = inst->still;
    }
    inst->onDraw();
  }
  if (inStill) d.endStill();
  d.setScreenSpace();
  for (Instance* inst : order)
    if (inst->alive_ && inst->visible) inst->onDrawScreen();
  services_.ads->draw(d);
  services_.dialogs->draw(d);
  saveNotice_.draw(d);
  d.endFrame();
}

void Game::runAsync() {
  std::vector<WebResult> web;
  std::vector<ImageLoaded> images;
  std::vector<DialogResult> dialogs;
  std::vector<AdEvent> ads;
  // All three are polled before any handler runs: a dialog that a handler opens here, even one
  // settled by a scripted answer, reports in the next frame. One opened during the steps reports
  // in this frame.
  services_.web->poll(web, images);
  services_.dialogs->poll(dialogs);
  services_.ads->poll(ads);
  for (const WebResult& r : web) forEachLive([&](Instance& i) { i.onWebResult(r); });
  for (const DialogResult& r : dialogs) forEachLive([&](Instance& i) { i.onDialogResult(r); });
  for (const ImageLoaded& r : images) forEachLive([&](Instance& i) { i.onImageLoaded(r); });
  for (const AdEvent& e : ads) forEachLive([&](Instance& i) { i.onAdEvent(e); });
}

// ---- instances -----------------------------------------------------------------

Instance* Game::attach(std::unique_ptr<Instance> inst, std::string_view kind) {
  inst->game_ = this;
  inst->kind_ = kind;
  inst->id_ = nextId_++;
  // Set before onCreate, which may then choose another speed.
  if (const SpriteInfo* info = inst->spriteInfo()) inst->image_speed = info->speed;
  instances_.push_back(std::move(inst));
  return instances_.back().get();
}

Instance* Game::create(std::string_view kind, double x, double y) {
  auto made = registry_.make(kind);
  if (!made) {
    log().line("unknown object kind: " + std::string(kind));
    return nullptr;
  }
  Instance* inst = attach(std::move(made), kind);
  inst->x = x;
  inst->y = y;
  inst->onCreate();
  // onCreate may already have destroyed the instance; the pointer still holds until the next frame
  // starts.
  return inst;
}

void Game::destroy(Instance* inst) {
  if (!inst || !inst->alive_) return;
  // Dropped before onDestroy, so a handler that destroys its own instance again returns at the
  // check above instead of recursing.
  inst->alive_ = false;
  inst->onDestroy();
  removeNow(inst);
}

Instance* Game::change(Instance* inst, std::string_view kind) {
  if (!inst || !inst->alive_) return nullptr;
  auto made = registry_.make(kind);
  if (!made) {
    log().line("unknown object kind: " + std::string(kind));
    return nullptr;
  }
  made->game_ = this;
  made->kind_ = kind;
  // The id, position and depth carry over; everything else starts as the new kind sets it. The old
  // instance's onDestroy is not run.
  made->id_ = inst->id_;
  made->x = inst->x;
  made->y = inst->y;
  made->depth = inst->depth;
  if (const SpriteInfo* info = made->spriteInfo()) made->image_speed = info->speed;
  Instance* fresh = made.get();
  const auto it = std::find_if(instances_.begin(), instances_.end(),
                               [inst](const std::unique_ptr<Instance>& p) { return p.get() == inst; });
  if (it == instances_.end()) return nullptr;
  inst->alive_ = false;
  // Moved out before its slot is overwritten: the old instance may be the caller, and assigning
  // over it would delete it while its handler still runs. Reusing the slot keeps its place in
  // creation order.
  graveyard_.push_back(std::move(*it));
  *it = std::move(made);
  fresh->onCreate();
  return fresh;
}

void Game::changeAll(std::string_view fromKind, std::string_view toKind) {
  // all() returns a copy, so swapping entries is harmless to the loop, and changing a kind to
  // itself ends after one round.
  for (Instance* inst : all(fromKind)) change(inst, toKind);
}

void Game::destroyAll(std::string_view kind) {
  for (Instance* inst : all(kind)) destroy(inst);
}

// Runs no handler: destroy calls onDestroy before this, leaveRoom calls onRoomEnd.
void Game::removeNow(Instance* inst) {
  inst->alive_ = false;
  const auto it = std::find_if(instances_.begin(), instances_.end(),
                               [inst](const std::unique_ptr<Instance>& p) { return p.get() == inst; });
  if (it == instances_.end()) return;
  graveyard_.push_back(std::move(*it));
  instances_.erase(it);
}

int Game::instanceCount() const {
  return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                        [](const std::unique_ptr<Instance>& p) { return p->alive_; }));
}

// Run only when a look-up found nothing: an instance found is one the registry made.
void Game::checkKnown(std::string_view kind) const {
  if (registry_.has(kind) || !unknownLooked_.emplace(kind).second) return;
  services_.log->line("unknown object kind: " + std::string(kind));
}

int Game::count(std::string_view kind) const {
  const auto n = std::count_if(instances_.begin(), instances_.end(), [kind](const std::unique_ptr<Instance>& p) {
    return p->alive_ && p->kind_ == kind;
  });
  if (n == 0) checkKnown(kind);
  return static_cast<int>(n);
}

Instance* Game::first(std::string_view kind) const {
  for (const auto& p : instances_)
    if (p->alive_ && p->kind_ == kind) return p.get();
  checkKnown(kind);
  return nullptr;
}

std::vector<Instance*> Game::all(std::string_view kind) const {
  std::vector<Instance*> out;
  for (const auto& p : instances_)
    if (p->alive_ && p->kind_ == kind) out.push_back(p.get());
  if (out.empty()) checkKnown(kind);
  return out;
}

std::vector<Instance*> Game::live() const {
  std::vector<Instance*> out;
  out.reserve(instances_.size());
  for (const auto& p : instances_)
    if (p->alive_) out.push_back(p.get());
  return out;
}

bool Game::hit(std::string_view kind, double rx, double ry) const {
  for (const auto& p : instances_)
    if (p->alive_ && p->kind_ == kind && p->contains(rx, ry)) return true;
  checkKnown(kind);
  return false;
}

// ---- rooms ---------------------------------------------------------------------

int Game::roomIndex() const { return room_ ? rooms_.indexOf(room_->name) : -1; }

void Game::gotoRoom(const std::string& name) {
  const RoomDef* room = rooms_.find(name);
  if (!room) {
    log().line("no room named " + name);
    return;
  }
  // Only recorded, so the last valid request of a frame wins; an unknown name leaves an earlier
  // one standing.
  pending_ = Pending::Room;
  pendingRoom_ = room;
}

void Game::gotoRoom(int index) {
  const RoomDef* room = rooms_.at(index);
  if (!room) {
    log().line("no room numbered " + std::to_string(index));
    return;
  }
  pending_ = Pending::Room;
  pendingRoom_ = room;
}

// Before any room is entered the index is -1, so this asks for room 0.
void Game::gotoNextRoom() { gotoRoom(roomIndex() + 1); }

void Game::restart() { pending_ = Pending::Restart; }

void Game::end() { ended_ = true; }

void Game::resetView() { view_ = View{}; }

void Game::applyPendingRoom() {
  waiting_ = pending_ == Pending::Room && roomReady_ && !roomReady_(pendingRoom_->name);
  if (waiting_) return;
  const Pending pending = pending_;
  pending_ = Pending::None;
  if (pending == Pending::None) return;
  if (pending == Pending::Restart) {
    leaveRoom(/*all=*/true);
    state_ = newState_();
    if (const RoomDef* first = rooms_.at(0)) enterRoom(*first);
    return;
  }
  leaveRoom(/*all=*/false);
  enterRoom(*pendingRoom_);
}

void Game::leaveRoom(bool all) {
  std::vector<Instance*> leaving;
  for (Instance* inst : live())
    if (all || !inst->persistent) leaving.push_back(inst);
  // Every onRoomEnd runs before the first removal, so a handler can still find the others that are
  // leaving.
  for (Instance* inst : leaving)
    if (inst->alive_) inst->onRoomEnd();
  for (Instance* inst : leaving) removeNow(inst);
}

void Game::enterRoom(const RoomDef& room) {
  room_ = &room;
  // The view is reset before the instances are made, so a create may set its own.
  resetView();
  for (const InstanceDef& def : room.instances) {
    auto made = registry_.make(def.kind);
    if (!made) {
      log().line("room " + room.name + ": unknown object kind " + def.kind);
      continue;
    }
    Instance* inst = attach(std::move(made), def.kind);
    inst->x = def.x;
    inst->y = def.y;
    // Only what the room names is applied: after attach, so the room's image_speed wins over the
    // sprite's, and before onCreate, which sees these values.
    if (def.sprite) inst->setSprite(*def.sprite);
    if (def.depth) inst->depth = *def.depth;
    if (def.visible) inst->visible = *def.visible;
    if (def.xscale) inst->xscale = *def.xscale;
    if (def.yscale) inst->yscale = *def.yscale;
    if (def.image_speed) inst->image_speed = *def.image_speed;
    if (def.image_index) inst->image_index = *def.image_index;
    // Runs before the next definition is made, so a create finds the instances listed above its
    // own but not those below.
    inst->onCreate();
  }
}

}  // namespace hog
