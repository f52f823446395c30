// The dialog layer: scripted answers, taps, typing, and the order of answers.
#include <gtest/gtest.h>

#include "runtime/DialogLayer.h"
#include "runtime/Recording.h"
#include "tests/platform/PlatformFixture.h"

namespace hog {
namespace {

using Answer = DialogLayer::Answer;

// Taps the middle of the rectangle, so the tests follow the buttons if their constants move.
InputState tap(const Rect& r) {
  InputState in;
  in.touch[0] = {true, true, false, (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return in;
}

InputState typed(const std::string& text) {
  InputState in;
  in.typed = text;
  return in;
}

// Takes the answers given since the last call; asking again yields nothing.
std::vector<DialogResult> results(DialogLayer& dialogs) {
  std::vector<DialogResult> out;
  dialogs.poll(out);
  return out;
}

// A queued answer, the kind of dialog that takes it, and the status and text expected back. Status
// is 1 for confirmed and 0 for refused.
struct Scripted {
  const char* what;
  bool input;
  Answer answer;
  int status;
  std::string text;
};

TEST(DialogLayer, AQueuedAnswerIsTakenByTheNextDialog) {
  // No and Cancel give the same result in both kinds of dialog: status 0 and no text, so the
  // default "Guest" is returned only on Yes.
  const Scripted cases[] = {
      {"question, yes", false, {Answer::Yes, ""}, 1, ""},
      {"question, no", false, {Answer::No, ""}, 0, ""},
      {"question, cancel", false, {Answer::Cancel, ""}, 0, ""},
      {"input, words", true, {Answer::Text, "Ann Lee"}, 1, "Ann Lee"},
      {"input, yes keeps the default", true, {Answer::Yes, ""}, 1, "Guest"},
      {"input, cancel", true, {Answer::Cancel, ""}, 0, ""},
      {"input, no", true, {Answer::No, ""}, 0, ""},
  };
  for (const Scripted& c : cases) {
    SCOPED_TRACE(c.what);
    DialogLayer dialogs;
    dialogs.queueAnswer(c.answer);
    const int id = c.input ? dialogs.inputAsync("Enter your Name", "Guest") : dialogs.askAsync("Exit Game?");
    // A queued answer settles the dialog as it is asked, so it never opens and a tap on its button
    // is not taken. The result still comes through poll, under the id that was returned.
    EXPECT_FALSE(dialogs.open());
    EXPECT_FALSE(dialogs.handleInput(tap(DialogLayer::kCancelButton)));
    const auto got = results(dialogs);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    EXPECT_EQ(got[0].status, c.status);
    EXPECT_EQ(got[0].text, c.text);
    EXPECT_TRUE(results(dialogs).empty());  // delivered once
  }
}

TEST(DialogLayer, ModalQuestions) {
  DialogLayer dialogs;
  EXPECT_FALSE(dialogs.askModal("Exit Game?"));  // nothing queued, no window: No
  // Queued answers are used in the order they were added: the first question gets Yes, the second
  // No.
  dialogs.queueAnswer({Answer::Yes, ""});
  dialogs.queueAnswer({Answer::No, ""});
  EXPECT_TRUE(dialogs.askModal("Exit Game?"));
  EXPECT_FALSE(dialogs.askModal("Exit Game?"));
  std::string asked;
  // With the queue used up, the runner is asked instead and its return value becomes the answer.
  dialogs.setModalRunner([&](const std::string& q) {
    asked = q;
    return true;
  });
  EXPECT_TRUE(dialogs.askModal("Exit Game? All Progress Will Be Lost."));
  EXPECT_EQ(asked, "Exit Game? All Progress Will Be Lost.");
  // Modal answers go back by return value only and leave nothing to poll.
  EXPECT_TRUE(results(dialogs).empty());
}

TEST(DialogLayer, TapsAnswerAnOpenQuestionAndNothingElseGetsThrough) {
  for (const bool yes : {true, false}) {
    DialogLayer dialogs;
    const int id = dialogs.askAsync("Watch an AD to use Hint and get unlimited time?");
    ASSERT_TRUE(dialogs.open());
    InputState miss;
    // A point outside both buttons.
    miss.touch[0] = {true, true, false, 20, 20};
    EXPECT_TRUE(dialogs.handleInput(miss));  // taken, but answers nothing
    // Even an input with no touch in it is taken while a dialog is open.
    EXPECT_TRUE(dialogs.handleInput(InputState{}));
    EXPECT_TRUE(results(dialogs).empty());
    EXPECT_TRUE(dialogs.handleInput(tap(yes ? DialogLayer::kConfirmButton : DialogLayer::kCancelButton)));
    EXPECT_FALSE(dialogs.open());
    const auto got = results(dialogs);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    EXPECT_EQ(got[0].status, yes ? 1 : 0);
    EXPECT_FALSE(dialogs.handleInput(tap(DialogLayer::kConfirmButton)));  // closed: input flows to the game
  }
}

TEST(DialogLayer, TypingEditsTheFieldAndEnterConfirms) {
  DialogLayer dialogs;
  const int id = dialogs.inputAsync("You got a high score! What is your username?", "Bo");
  // The field starts as "Bo", so this makes "Bob Zoë". The back key then leaves "Bob Zo", and the
  // next input adds only its "e".
  dialogs.handleInput(typed("b Zoë"));
  InputState back;
  back.backKey = true;
  dialogs.handleInput(back);  // removes the whole "ë", not half of it
  dialogs.handleInput(typed("e\x01\t"));  // control characters are not typed
  InputState enter;
  enter.enterPressed = true;
  dialogs.handleInput(enter);
  const auto got = results(dialogs);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, id);
  EXPECT_EQ(got[0].status, 1);
  EXPECT_EQ(got[0].text, "Bob Zoe");
}

TEST(DialogLayer, EscapeCancelsAndBackspaceOnAnEmptyFieldIsHarmless) {
  DialogLayer dialogs;
  dialogs.inputAsync("Enter your Name", "");
  InputState back;
  back.backKey = true;
  // There is nothing to remove, and the dialog has to stay open: the single result below comes
  // from the escape key.
  dialogs.handleInput(back);
  InputState escape;
  escape.escapePressed = true;
  dialogs.handleInput(escape);
  const auto got = results(dialogs);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].status, 0);
  EXPECT_EQ(got[0].text, "");
}

TEST(DialogLayer, TheFieldHoldsABoundedTextOfWholeCharacters) {
  // One byte short of full. The two-byte letter needs two, so it is dropped, and so is the "b"
  // after it, though that would fit: typing stops at the first character without room. Cutting 2
  // bytes leaves 3 free, too few for a four-byte sign; cutting 1 leaves 2, just enough for the
  // letter.
  const std::string almostFull(DialogLayer::kMaxInputBytes - 1, 'a');
  const struct {
    const char* what;
    std::string typed, kept;
  } cases[] = {
      {"plain letters", std::string(500, 'a'), std::string(DialogLayer::kMaxInputBytes, 'a')},
      {"a two-byte letter that does not fit", almostFull + "\xc3\xab" "b", almostFull},
      {"a four-byte sign that does not fit", almostFull.substr(2) + "\xf0\x9f\x8e\xb2", almostFull.substr(2)},
      {"a two-byte letter that just fits", almostFull.substr(1) + "\xc3\xab", almostFull.substr(1) + "\xc3\xab"},
  };
  for (const auto& c : cases) {
    DialogLayer dialogs;
    dialogs.inputAsync("Enter your Name", "");
    dialogs.handleInput(typed(c.typed));
    // Confirming is how the test reads the field, as the text comes back only in the result.
    dialogs.handleInput(tap(DialogLayer::kConfirmButton));
    const auto got = results(dialogs);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].text, c.kept) << c.what;
  }
}

TEST(DialogLayer, TheNewestDialogIsAnsweredFirst) {
  DialogLayer dialogs;
  // Both dialogs are open at once and the newer one is on top, so it takes the first tap and the
  // older one waits.
  const int older = dialogs.askAsync("Exit Game?");
  const int newer = dialogs.inputAsync("Enter your Name", "Ann");
  dialogs.handleInput(tap(DialogLayer::kConfirmButton));
  EXPECT_TRUE(dialogs.open());
  dialogs.handleInput(tap(DialogLayer::kCancelButton));
  EXPECT_FALSE(dialogs.open());
  const auto got = results(dialogs);
  ASSERT_EQ(got.size(), 2u);
  // Results are listed in the order of answering, not of asking.
  EXPECT_EQ(got[0].id, newer);
  EXPECT_EQ(got[0].status, 1);
  // Confirmed without typing, the field returns its default.
  EXPECT_EQ(got[0].text, "Ann");
  EXPECT_EQ(got[1].id, older);
  EXPECT_EQ(got[1].status, 0);
}

// Only this test needs a platform, for its recorder; the others use the dialog layer alone.
class DialogDrawing : public test::HeadlessPlatform {};

TEST_F(DialogDrawing, AnOpenDialogIsDrawnInTheScreenPhaseWithItsTextAndButtons) {
  DialogLayer dialogs;
  RecordingDraw& draw = recorder();
  dialogs.inputAsync("Enter your Name", "Ann");
  draw.beginFrame(kBlack);
  // The frame starts in the room phase, so the caller switches to screen space before the dialogs
  // are drawn.
  draw.setScreenSpace();
  dialogs.draw(draw);
  draw.endFrame();
  std::vector<std::string> texts;
  // Readable only after endFrame, as the recorder keeps complete frames here.
  for (const DrawCall& call : draw.lastFrame()) {
    EXPECT_TRUE(call.screen);
    if (call.kind == DrawCall::Text) texts.push_back(call.name);
  }
  // The exact list fixes the drawing order too: question, field, then the two buttons.
  EXPECT_EQ(texts, (std::vector<std::string>{"Enter your Name", "Ann", "OK", "Cancel"}));
}

}  // namespace
}  // namespace hog
