// The game's dialogs, drawn through Draw as a modal card over the screen:
// the asynchronous Yes/No question, the asynchronous text input and the
// blocking Yes/No question. Headless runs and tests queue scripted answers.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog {

class DialogLayer : public Dialogs {
 public:
  // A scripted answer, taken by the next dialog opened.
  struct Answer {
    enum Kind { Yes, No, Cancel, Text } kind = Yes;
    std::string text;  // Text: the words typed
  };
  // Shows a blocking question and returns the player's choice (true for Yes).
  using ModalRunner = std::function<bool(const std::string& question)>;

  // The card's layout in port pixels: buttons a finger hits (kFingerSize
  // high), text in the HUD font (26 pixels: 15 CSS pixels on a small phone).
  static constexpr Rect kPanel{200, 160, 760, 480};
  static constexpr Rect kConfirmButton{290, 372, 460, 452};  // Yes / OK
  static constexpr Rect kCancelButton{500, 372, 670, 452};   // No / Cancel
  static constexpr Rect kField{230, 290, 730, 346};
  static constexpr size_t kMaxInputBytes = 64;

  void queueAnswer(Answer answer) { queued_.push_back(std::move(answer)); }
  // Without a runner (headless) a modal question with no answer queued is No.
  void setModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }

  // Adds typed text to a text field a whole UTF-8 character at a time,
  // leaving out control characters, while it has room for the next one.
  static void typeInto(std::string& field, const std::string& typed);

  // Draws a question card (the blocking question's look); the platform's modal loop uses it.
  static void drawQuestionCard(Draw& draw, const std::string& question);

  bool askModal(const std::string& question) override;
  int askAsync(const std::string& question) override;
  int inputAsync(const std::string& prompt, const std::string& defaultText) override;
  bool open() const override { return !stack_.empty(); }
  bool handleInput(const InputState& in) override;
  void draw(Draw& draw) override;
  void poll(std::vector<DialogResult>& results) override;

 private:
  struct Open {
    int id = 0;
    bool input = false;
    std::string prompt;
    std::string text;
  };
  int openDialog(Open dialog);
  void finish(bool confirmed);

  std::vector<Open> stack_;  // the newest last
  std::deque<Answer> queued_;
  std::vector<DialogResult> results_;
  ModalRunner modalRunner_;
  int nextId_ = 1;
  long drawn_ = 0;           // frames drawn, for the caret's blink
};

}  // namespace hog
