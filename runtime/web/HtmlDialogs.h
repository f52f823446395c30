// The game's dialogs in a browser, as HTML overlays over the canvas
// (HtmlDialogs.js): the asynchronous Yes/No question and the text input
// (a real input field, so a phone shows its keyboard) while the game runs
// on, and the modal Yes/No question, for which the game's frame waits as it
// waits on a desktop while the page itself stays live (the frame is
// suspended through Asyncify, never by a blocking browser call). While a
// dialog is open the room gets no input, as under the desktop's card.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog::web {

class HtmlDialogs : public Dialogs {
 public:
  bool askModal(const std::string& question) override;
  int askAsync(const std::string& question) override;
  int inputAsync(const std::string& prompt, const std::string& defaultText) override;
  bool open() const override { return !open_.empty(); }
  bool handleInput(const InputState&) override { return open(); }
  void draw(Draw&) override {}  // the page draws them
  void poll(std::vector<DialogResult>& results) override;

 private:
  int nextId_ = 1;
  std::set<int> open_;
};

}  // namespace hog::web
