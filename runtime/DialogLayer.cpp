#include "runtime/DialogLayer.h"

#include <utility>

namespace hog {
namespace {

constexpr Color kPanelColour{246, 240, 226};
constexpr Color kPanelEdge{120, 92, 60};
constexpr Color kInk{52, 40, 30};
constexpr Color kConfirmColour{86, 150, 84};
constexpr Color kCancelColour{176, 82, 70};
constexpr double kCorner = 12;

void roundedRect(Draw& draw, const Rect& r, Color colour, double alpha = 1) {
  draw.roundRect(r.left, r.top, r.right, r.bottom, kCorner, colour, alpha);
}

TextStyle cardText(Color colour) {
  TextStyle style;
  style.font = "hud";
  style.color = colour;
  return style;
}

void button(Draw& draw, const Rect& r, Color colour, const std::string& label) {
  roundedRect(draw, {r.left, r.top + 4, r.right, r.bottom + 4}, {0, 0, 0}, 0.25);
  roundedRect(draw, r, colour);
  TextStyle style = cardText(kWhite);
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  draw.text((r.left + r.right) / 2, (r.top + r.bottom) / 2, label, style);
}

void card(Draw& draw, const std::string& prompt) {
  const Rect& p = DialogLayer::kPanel;
  draw.rect(0, 0, kPortWidth, kPortHeight, kBlack, false, 0.55);
  roundedRect(draw, {p.left + 6, p.top + 8, p.right + 6, p.bottom + 8}, kBlack, 0.35);
  roundedRect(draw, {p.left - 3, p.top - 3, p.right + 3, p.bottom + 3}, kPanelEdge);
  roundedRect(draw, p, kPanelColour);
  TextStyle style = cardText(kInk);
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  style.wrapWidth = p.right - p.left - 60;
  draw.text((p.left + p.right) / 2, p.top + 80, prompt, style);
}

// Removes the last UTF-8 character.
void dropLastCharacter(std::string& text) {
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Bytes of the form 10xxxxxx continue a character, so popping goes on until its lead byte is
    // gone: "é" (C3 A9) loses both bytes.
    if ((c & 0xC0) != 0x80) break;
  }
}

bool tapped(const InputState& in, const Rect& r) {
  return in.touch[0].pressed && r.contains(in.touch[0].x, in.touch[0].y);
}

}  // namespace

void DialogLayer::typeInto(std::string& field, const std::string& typed) {
  for (size_t i = 0; i < typed.size();) {
    size_t n = 1;
    while (i + n < typed.size() && (static_cast<unsigned char>(typed[i + n]) & 0xC0) == 0x80) ++n;
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // Tested as unsigned: where char is signed, a lead byte from 0x80 up would be negative and
    // count as a control character.
    if (c >= 0x20 && c != 0x7F) {
      // A character that does not fit ends the call: with 63 bytes held, a two-byte "é" stops the
      // typing even if a one-byte letter follows.
      if (field.size() + n > DialogLayer::kMaxInputBytes) return;
      field.append(typed, i, n);
    }
    i += n;
  }
}

void DialogLayer::drawQuestionCard(Draw& draw, const std::string& question) {
  card(draw, question);
  button(draw, kConfirmButton, kConfirmColour, "Yes");
  button(draw, kCancelButton, kCancelColour, "No");
}

bool DialogLayer::askModal(const std::string& question) {
  if (!queued_.empty()) {
    // The answer is used up whatever its kind, and the runner is not called.
    const Answer answer = std::move(queued_.front());
    queued_.pop_front();
    return answer.kind == Answer::Yes || answer.kind == Answer::Text;
  }
  return modalRunner_ ? modalRunner_(question) : false;
}

int DialogLayer::askAsync(const std::string& question) { return openDialog({0, false, question, ""}); }

int DialogLayer::inputAsync(const std::string& prompt, const std::string& defaultText) {
  return openDialog({0, true, prompt, defaultText});
}

int DialogLayer::openDialog(Open dialog) {
  dialog.id = nextId_++;
  if (queued_.empty()) {
    stack_.push_back(std::move(dialog));
    return stack_.back().id;
  }
  const Answer answer = std::move(queued_.front());
  queued_.pop_front();
  DialogResult result{dialog.id, 0, ""};
  switch (answer.kind) {
    case Answer::Yes:
      // A scripted Yes to an input accepts its default text; No and Cancel keep the 0 and empty
      // text set above.
      result = {dialog.id, 1, dialog.input ? dialog.text : ""};
      break;
    case Answer::Text:
      result = {dialog.id, 1, answer.text};
      break;
    case Answer::No:
    case Answer::Cancel:
      break;
  }
  results_.push_back(std::move(result));
  return dialog.id;
}

// Needs an open dialog, which handleInput checks first.
void DialogLayer::finish(bool confirmed) {
  Open top = std::move(stack_.back());
  stack_.pop_back();
  results_.push_back({top.id, confirmed ? 1 : 0, confirmed && top.input ? top.text : ""});
}

bool DialogLayer::handleInput(const InputState& in) {
  if (stack_.empty()) return false;
  Open& top = stack_.back();
  if (top.input) {
    typeInto(top.text, in.typed);
    if (in.backKey) dropLastCharacter(top.text);
  }
  // Typed text has gone in by now, so letters arriving in the same frame as Enter are part of the
  // result.
  if (in.enterPressed || tapped(in, kConfirmButton)) {
    finish(true);
  } else if (in.escapePressed || tapped(in, kCancelButton)) {
    finish(false);
  }
  // True even when nothing was pressed, which makes the dialog modal: Game::frame then hands the
  // room an idle input.
  return true;
}

void DialogLayer::draw(Draw& draw) {
  ++drawn_;
  for (const Open& dialog : stack_) {
    if (!dialog.input) {
      drawQuestionCard(draw, dialog.prompt);
      continue;
    }
    card(draw, dialog.prompt);
    const Rect& f = kField;
    draw.roundRect(f.left - 2, f.top - 2, f.right + 2, f.bottom + 2, 6, kPanelEdge);
    draw.roundRect(f.left, f.top, f.right, f.bottom, 4, kWhite);
    TextStyle style = cardText(kInk);
    style.valign = VAlign::Middle;
    const double middle = (f.top + f.bottom) / 2;
    draw.text(f.left + 10, middle, dialog.text, style);
    if ((drawn_ / 30) % 2 == 0) {
      const double caret = f.left + 11 + draw.textWidth(style.font, dialog.text);
      draw.rect(caret, middle - 15, caret + 2, middle + 15, kInk, false);
    }
    button(draw, kConfirmButton, kConfirmColour, "OK");
    button(draw, kCancelButton, kCancelColour, "Cancel");
  }
}

void DialogLayer::poll(std::vector<DialogResult>& results) {
  for (DialogResult& r : results_) results.push_back(std::move(r));
  results_.clear();
}

}  // namespace hog
