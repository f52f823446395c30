// The scripted drivers of headless runs and tests: pointer, second finger and
// keys from commands instead of a window, and the text script of
// `hog --headless --script FILE`, one command a line ("#" starts a comment):
//
//   wait N                    run N frames
//   hide N                    N frames with the app in the background (the game stands still)
//   press X Y | move X Y | release      the first pointer, port pixels
//   tap X Y                   press, one frame, release (one frame)
//   tap-instance KIND         tap inside the shape of the first live KIND
//   touch2 X Y | touch2-release         the second touch point
//   key backspace|up|down|space,  wheel up|down
//   answer yes|no|cancel,  answer text WORDS   the next dialog's answer
//   state                     one JSON line of the game's state on stdout
//   screenshot FILE           the port as PNG
//   quit
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/DialogLayer.h"
#include "runtime/Game.h"

namespace hog::sim {

// Input that commands set; next() hands out one frame of it with its edges.
class ScriptedInput {
 public:
  void press(double x, double y);
  void move(double x, double y);
  void release();
  void touch2(double x, double y);
  void touch2Release();
  void backKey() { pending_.backKey = true; }
  void keyUp() { pending_.upReleased = true; }
  void keyDown() { pending_.downReleased = true; }
  void keySpace() { pending_.spaceReleased = true; }
  void wheel(int direction) { pending_.wheel = direction; }
  // The app goes to the background (true) or comes back (false); it stays
  // there for every frame until then.
  void background(bool on) { pending_.background = on; }
  InputState next();

 private:
  InputState pending_;
};

// The game's state as one JSON object: frame, room, the view (the camera's
// x, y, w, h in room units), every global, the live instances with position
// and bounding box (room units).
nlohmann::ordered_json stateJson(const Game& game);

// A point inside the collision shape of the first live instance of a kind
// (its centre where the centre lies inside), in room units.
std::optional<std::pair<double, double>> pointInside(const Game& game, const std::string& kind);

// Room units to port pixels through the game's view.
std::pair<double, double> toPort(const Game& game, double rx, double ry);

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Parses a script; false with a message naming the line on a bad command.
bool parseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);

// Carries out a parsed script against a running game.
class ScriptRunner {
 public:
  ScriptRunner(Game& game, ScriptedInput& input, DialogLayer& dialogs, std::function<void()> runFrame,
               std::ostream& out, std::ostream& err);
  // Runs every command; false when one failed (a message went to err).
  bool run(const std::vector<ScriptCommand>& script);

 private:
  bool execute(const ScriptCommand& c);
  Game& game_;
  ScriptedInput& input_;
  DialogLayer& dialogs_;
  std::function<void()> runFrame_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace hog::sim
