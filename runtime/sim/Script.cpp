/*
 * Drives a game without a window from a list of text commands. The text is parsed into commands
 * first, with each one checked, and a runner then carries them out in order against the live game.
 * Pointer, key and wheel commands only change a pending input state and run no frame themselves;
 * waits, hides and taps run frames through the callback given to the runner. next() hands that
 * pending state over as one frame's input and clears what must not repeat. State and shape helpers
 * read the game, both to report it as JSON and to find where a tap should land.
 */
#include "runtime/sim/Script.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

namespace hog::sim {

// ---- scripted input --------------------------------------------------------------

void ScriptedInput::press(double x, double y) {
  TouchPoint& t = pending_.touch[0];
  t.x = x;
  t.y = y;
  t.down = t.pressed = true;
}

void ScriptedInput::move(double x, double y) {
  pending_.touch[0].x = x;
  pending_.touch[0].y = y;
}

void ScriptedInput::release() {
  // Released is set only if the finger was down, so a stray release makes no edge. A press and
  // release with no next() between them leave both edges set and down false in one frame.
  TouchPoint& t = pending_.touch[0];
  if (t.down) t.released = true;
  t.down = false;
}

void ScriptedInput::touch2(double x, double y) {
  TouchPoint& t = pending_.touch[1];
  // Serves as both press and move: a second call while the finger is down changes the position
  // without a new pressed edge.
  if (!t.down) t.pressed = true;
  t.x = x;
  t.y = y;
  t.down = true;
}

void ScriptedInput::touch2Release() {
  TouchPoint& t = pending_.touch[1];
  if (t.down) t.released = true;
  t.down = false;
}

InputState ScriptedInput::next() {
  InputState frame = pending_;
  // Held states and positions carry on; edges and keys last one frame.
  InputState carry;
  // After a press, the first next() returns down and pressed, the second down alone. Whatever is
  // not copied here falls back to its default, so a new held state must be added to the copy or it
  // lasts one frame.
  for (int i = 0; i < 2; ++i) {
    carry.touch[i].x = pending_.touch[i].x;
    carry.touch[i].y = pending_.touch[i].y;
    carry.touch[i].down = pending_.touch[i].down;
  }
  carry.background = pending_.background;
  pending_ = carry;
  return frame;
}

// ---- state and shapes --------------------------------------------------------------

nlohmann::ordered_json stateJson(const Game& game) {
  nlohmann::ordered_json globals = nlohmann::ordered_json::object();
  game.stateRecord().toJson(globals);
  nlohmann::ordered_json instances = nlohmann::ordered_json::array();
  for (const Instance* inst : game.live()) {
    const Rect b = inst->bbox();
    nlohmann::ordered_json shown{{"kind", inst->kind()}, {"x", inst->x}, {"y", inst->y},
                                 {"bbox", {b.left, b.top, b.right, b.bottom}}};
    // The "touch" key is present only for instances with a touch area of their own; readers of the
    // JSON must allow for its absence.
    if (!inst->touchArea.empty()) {
      const Rect t = inst->touchBox();
      shown["touch"] = {t.left, t.top, t.right, t.bottom};
    }
    instances.push_back(std::move(shown));
  }
  const View& v = const_cast<Game&>(game).view();
  return nlohmann::ordered_json{{"frame", game.frameCount()},
                                {"room", game.roomName()},
                                {"view", {v.x, v.y, v.w, v.h}},
                                {"globals", globals},
                                {"instances", instances}};
}

// Gives nothing when there is no live instance, when it has no shape, or when no sampled point
// falls inside the shape.
std::optional<std::pair<double, double>> pointInside(const Game& game, const std::string& kind) {
  const Instance* inst = game.first(kind);
  if (!inst || !inst->hasShape()) return std::nullopt;
  const Rect b = inst->bbox();
  const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  if (inst->contains(cx, cy)) return std::make_pair(cx, cy);
  // The centre lies outside (a ring, an odd shape): take the inside point nearest to it.
  std::optional<std::pair<double, double>> best;
  double bestDist = 1e300;
  // The longer side is cut into at most 64 steps, none finer than one room unit: a 640 x 320 box
  // is sampled every 10 units, a 20 x 20 box every 1. Samples sit at the middle of their cells.
  const double step = std::max(1.0, std::max(b.right - b.left, b.bottom - b.top) / 64);
  for (double y = b.top + step / 2; y < b.bottom; y += step) {
    for (double x = b.left + step / 2; x < b.right; x += step) {
      const double d = std::hypot(x - cx, y - cy);
      // The cheap distance test comes first, so contains() runs only for points that would improve
      // the result. On a tie the earlier point stays, the upper one first, then the left.
      if (d < bestDist && inst->contains(x, y)) {
        bestDist = d;
        best = std::make_pair(x, y);
      }
    }
  }
  return best;
}

std::pair<double, double> toPort(const Game& game, double rx, double ry) {
  const View& v = const_cast<Game&>(game).view();
  // With a view at x 100 and 480 wide, room x 340 becomes (340 - 100) * 960 / 480 = 480. The
  // view's width and height must not be zero.
  return {(rx - v.x) * kPortWidth / v.w, (ry - v.y) * kPortHeight / v.h};
}

// ---- the script --------------------------------------------------------------------

namespace {

struct Verb {
  const char* name;
  size_t minArgs, maxArgs;  // maxArgs SIZE_MAX: the rest of the line
};
constexpr size_t kRest = static_cast<size_t>(-1);
// A new verb also needs a branch in execute(), which passes over one it does not know and reports
// success, and a place in the numeric list of parseScript() if it takes numbers.
constexpr Verb kVerbs[] = {
    {"wait", 1, 1},     {"hide", 1, 1},          {"press", 2, 2},         {"move", 2, 2},          {"release", 0, 0},
    {"tap", 2, 2},      {"tap-instance", 1, 1},  {"touch2", 2, 2},        {"touch2-release", 0, 0},
    {"key", 1, 1},      {"wheel", 1, 1},         {"answer", 1, kRest},    {"state", 0, 0},
    {"screenshot", 1, 1}, {"quit", 0, 0},
};

bool isNumber(const std::string& s) {
  std::istringstream in(s);
  double d;
  // The word must be used up to its end, so "12px" is refused. number() relies on this check,
  // since std::stod throws on text that is no number.
  return (in >> d) && in.eof() && std::isfinite(d);
}

double number(const std::string& s) { return std::stod(s); }

}  // namespace

bool parseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error) {
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    // The cut comes before any splitting, so the words of an answer cannot contain "#" either.
    if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    ScriptCommand c;
    c.line = lineNo;
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) verb = &v;
    // Commands parsed before the bad line stay in the output list; the false result is what tells
    // the caller not to run them.
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (!verb) return fail("unknown command '" + c.verb + "'");
    if (c.args.size() < verb->minArgs || (verb->maxArgs != kRest && c.args.size() > verb->maxArgs))
      return fail("wrong number of arguments for '" + c.verb + "'");
    const bool numeric = c.verb == "wait" || c.verb == "hide" || c.verb == "press" || c.verb == "move" || c.verb == "tap" ||
                         c.verb == "touch2";
    for (const auto& a : c.args)
      if (numeric && !isNumber(a)) return fail("'" + a + "' is not a number");
    if (c.verb == "wait" || c.verb == "hide") {
      const double frames = number(c.args[0]);
      // The upper bound keeps the later cast to long in range; 2.5 and -1 are refused here.
      if (frames < 0 || frames > std::numeric_limits<int>::max() || frames != std::floor(frames))
        return fail(c.verb + " needs a whole count of frames");
    }
    if (c.verb == "key" && c.args[0] != "backspace" && c.args[0] != "up" && c.args[0] != "down" &&
        c.args[0] != "space")
      return fail("key takes backspace, up, down or space");
    if (c.verb == "wheel" && c.args[0] != "up" && c.args[0] != "down") return fail("wheel takes up or down");
    if (c.verb == "answer") {
      const std::string& a = c.args[0];
      const bool plain = a == "yes" || a == "no" || a == "cancel";
      if (!(plain && c.args.size() == 1) && a != "text") return fail("answer takes yes, no, cancel or text WORDS");
      if (a == "text") {
        // Keep the words as typed, spaces included.
        const auto at = text.find("text");
        // The search finds the argument, as the verb before it does not contain "text". "answer
        // text  Anna  B" gives "text" and "Anna  B": always two arguments, which execute() counts
        // on.
        std::string words_ = text.substr(at + 4);
        const auto begin = words_.find_first_not_of(" \t");
        const auto end = words_.find_last_not_of(" \t\r");
        c.args = {"text", begin == std::string::npos ? "" : words_.substr(begin, end - begin + 1)};
      }
    }
    out.push_back(std::move(c));
  }
  return true;
}

ScriptRunner::ScriptRunner(Game& game, ScriptedInput& input, DialogLayer& dialogs, std::function<void()> runFrame,
                           std::ostream& out, std::ostream& err)
    : game_(game), input_(input), dialogs_(dialogs), runFrame_(std::move(runFrame)), out_(out), err_(err) {}

bool ScriptRunner::run(const std::vector<ScriptCommand>& script) {
  for (const ScriptCommand& c : script) {
    // Both a game that has ended and "quit" stop the script as a success; the remaining commands
    // are skipped.
    if (game_.ended()) break;
    if (c.verb == "quit") break;
    if (!execute(c)) return false;
  }
  return true;
}

bool ScriptRunner::execute(const ScriptCommand& c) {
  const auto arg = [&](size_t i) { return number(c.args[i]); };
  const std::string& v = c.verb;
  if (v == "wait" || v == "hide") {
    input_.background(v == "hide");
    for (long i = 0, n = static_cast<long>(arg(0)); i < n && !game_.ended(); ++i) runFrame_();
    input_.background(false);
  } else if (v == "press") {
    input_.press(arg(0), arg(1));
  } else if (v == "move") {
    input_.move(arg(0), arg(1));
  } else if (v == "release") {
    input_.release();
  } else if (v == "tap" || v == "tap-instance") {
    double x, y;
    if (v == "tap") {
      x = arg(0);
      y = arg(1);
    } else {
      const auto p = pointInside(game_, c.args[0]);
      if (!p) {
        err_ << "line " << c.line << ": no live instance of " << c.args[0] << " to tap\n";
        return false;
      }
      std::tie(x, y) = toPort(game_, p->first, p->second);
    }
    // The frame between press and release lets the game see the finger down; without it both edges
    // would share one frame.
    input_.press(x, y);
    runFrame_();
    input_.release();
    runFrame_();
  } else if (v == "touch2") {
    input_.touch2(arg(0), arg(1));
  } else if (v == "touch2-release") {
    input_.touch2Release();
  } else if (v == "key") {
    const std::string& k = c.args[0];
    if (k == "backspace") input_.backKey();
    if (k == "up") input_.keyUp();
    if (k == "down") input_.keyDown();
    if (k == "space") input_.keySpace();
  } else if (v == "wheel") {
    // The direction is stored, not summed: up and then down before the next frame leaves only
    // down.
    input_.wheel(c.args[0] == "up" ? 1 : -1);
  } else if (v == "answer") {
    const std::string& a = c.args[0];
    DialogLayer::Answer answer;
    answer.kind = a == "yes" ? DialogLayer::Answer::Yes
                  : a == "no" ? DialogLayer::Answer::No
                  : a == "cancel" ? DialogLayer::Answer::Cancel
                                  : DialogLayer::Answer::Text;
    if (answer.kind == DialogLayer::Answer::Text) answer.text = c.args[1];
    dialogs_.queueAnswer(answer);
  } else if (v == "state") {
    out_ << stateJson(game_).dump() << '\n' << std::flush;
  } else if (v == "screenshot") {
    if (!game_.draw().screenshot(c.args[0])) {
      err_ << "line " << c.line << ": could not save " << c.args[0] << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace hog::sim
