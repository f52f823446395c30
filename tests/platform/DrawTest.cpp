// Drawing on the offscreen renderer, and the recording layer over it.
#include <gtest/gtest.h>

#include "tests/platform/PlatformFixture.h"

namespace hog::test {
namespace {

// Rows run from the top, four bytes to a pixel; alpha is left out. On a port 960 wide, (1, 1)
// starts at byte (960 + 1) * 4 = 3844.
Color pixel(const Pixels& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * p.w + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Columns of the port holding any pixel that is not the ground colour.
std::pair<int, int> inkColumns(const Pixels& p, Color ground) {
  // These starting values are what an empty port returns: {width, -1}. A last column of -1
  // therefore means that nothing was drawn.
  int first = p.w, last = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (!(pixel(p, x, y) == ground)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// Adds two fonts to the headless platform: one that works and one whose file does not exist.
class Draw : public HeadlessPlatform {
 protected:
  void prepareAssets() override {
    assets.write("fonts/index.json", R"({ "default": {"file": "Sans.ttf", "size": 18},
                                          "broken": {"file": "Nowhere.ttf", "size": 18} })");
    // Copied from the system's font folder, so the text tests need DejaVu Sans installed at this
    // path.
    assets.write("fonts/Sans.ttf", TempDir().read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  }
};

TEST_F(Draw, PicturesLoseTheirBottomLeftColourWithASoftEdge) {
  makePng("Level_1_BG.png");
  const int handle = recorder().loadPicture("Level_1_BG.png");
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(recorder().pictureExists(handle));
  const Pixels port = frame(kBlue, [&](hog::Draw& d) { d.picture(handle, 0, 0, -1, -1); });
  EXPECT_EQ(pixel(port, 0, 639), kBlue);       // the key colour is gone...
  EXPECT_EQ(pixel(port, 500, 50), kBlue);      // ...everywhere
  EXPECT_EQ(pixel(port, 99, 200), kBlue);
  EXPECT_EQ(pixel(port, 200, 200), (Color{0, 200, 0}));  // the rest stays
  // Column 99 is fully clear and column 200 fully green. Column 100 mixes both: some green, but
  // less than 200, with the blue ground showing through.
  const Color edge = pixel(port, 100, 200);               // the edge is blended
  EXPECT_GT(edge.g, 0);
  EXPECT_LT(edge.g, 200);
  EXPECT_GT(edge.b, 0);
  recorder().freePicture(handle);
  EXPECT_FALSE(recorder().pictureExists(handle));
  // Drawing with a freed handle leaves the ground as it was.
  EXPECT_EQ(pixel(frame(kBlue, [&](hog::Draw& d) { d.picture(handle, 0, 0, -1, -1); }), 200, 200), kBlue);
}

TEST_F(Draw, MissingOrBrokenPicturesAreNotLoaded) {
  // One file exists but holds no picture, the other does not exist; both give -1, which is never a
  // valid handle.
  assets.write("Main_Screen_BG.jpg", "not a picture at all");
  EXPECT_EQ(recorder().loadPicture("Main_Screen_BG.jpg"), -1);
  EXPECT_EQ(recorder().loadPicture("Help_Screen_BG.jpg"), -1);
  EXPECT_FALSE(recorder().pictureExists(-1));
}

TEST_F(Draw, TextIsAlignedAroundItsPoint) {
  // The columns the text must stay within, around x = 480. The centred text may reach 180 to
  // either side: 480 - 180 = 300 and 480 + 180 = 660.
  const std::pair<HAlign, std::pair<int, int>> cases[] = {
      {HAlign::Left, {480, 960}}, {HAlign::Center, {300, 660}}, {HAlign::Right, {0, 480}}};
  for (const auto& [align, inside] : cases) {
    TextStyle style;
    style.color = kWhite;
    style.halign = align;
    style.valign = VAlign::Middle;
    const Pixels port = frame(kBlack, [&](hog::Draw& d) { d.text(480, 320, "Level 12", style); });
    const auto [first, last] = inkColumns(port, kBlack);
    EXPECT_GE(first, inside.first);
    EXPECT_LE(last, inside.second);
    // Needed because an empty port would pass both checks above, with a first column of 960 and a
    // last of -1.
    EXPECT_GT(last - first, 40);  // something was drawn
  }
}

TEST_F(Draw, TextMeasuresLinesBrokenByHashAndWrapping) {
  hog::Draw& draw = recorder();
  const double one = draw.textHeight("default", "Score");
  EXPECT_GT(one, 0);
  // The "#" breaks the line and is not drawn: two lines are twice as high, and the width is that
  // of the wider line.
  EXPECT_DOUBLE_EQ(draw.textHeight("default", "Score#1250"), 2 * one);
  EXPECT_DOUBLE_EQ(draw.textWidth("default", "Score#1250"),
                   std::max(draw.textWidth("default", "Score"), draw.textWidth("default", "1250")));
  EXPECT_EQ(draw.fontPointSize("default"), 18);

  // Wrapped at a width, a long text stays inside it.
  TextStyle style;
  style.color = kWhite;
  // Starting at x = 100, a width of 200 must keep the ink between columns 100 and 300.
  style.wrapWidth = 200;
  const Pixels port = frame(kBlack, [&](hog::Draw& d) {
    d.text(100, 100, "Do you wish to go to the app store to install our other games?", style);
  });
  const auto [first, last] = inkColumns(port, kBlack);
  EXPECT_GE(first, 100);
  EXPECT_LE(last, 300);
}

TEST_F(Draw, OddTextsAndMissingFontsDrawNothingAndNeverFail) {
  // Two ways for a font to be absent: this name is not in the index at all, while "broken" is
  // listed but its file cannot be found.
  TextStyle missing;
  missing.font = "fntTitle";
  TextStyle broken;
  broken.font = "broken";
  TextStyle plain;
  plain.color = kWhite;
  const Pixels port = frame(kBlack, [&](hog::Draw& d) {
    d.text(10, 10, "", plain);
    d.text(10, 10, "#", plain);
    d.text(10, 10, "Title", missing);
    d.text(10, 10, "Title", broken);
    d.sprite("spr_nothing", 3, 10, 10, 1, 1, 0, kWhite, 1);
    d.tiled("spr_nothing", 0, 0, 0);
    d.picture(12345, 0, 0, -1, -1);
  });
  // No ink in any column, so not one of the calls in the frame drew a pixel.
  EXPECT_EQ(inkColumns(port, kBlack).second, -1);
  EXPECT_EQ(recorder().textWidth("fntTitle", "Title"), 0);
  EXPECT_EQ(recorder().textWidth("default", ""), 0);
  EXPECT_EQ(recorder().fontPointSize("broken"), 0);
  // The name comes back even though there is no such sprite, and text in that font measures 0.
  EXPECT_EQ(recorder().addSpriteFont("spr_nothing", 32, 1), "spr_nothing");
  EXPECT_EQ(recorder().textWidth("spr_nothing", "abc"), 0);
}

// Pixels of a square of the port that are neither the ground nor the ink:
// the blended steps of a smooth edge.
int blendedPixels(const Pixels& p, int x0, int y0, int x1, int y1, Color ground, Color ink) {
  // Each pixel that matches neither colour adds 1, since the condition counts as 0 or 1.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !(pixel(p, x, y) == ground) && !(pixel(p, x, y) == ink);
  return n;
}

TEST_F(Draw, RoundedRectanglesHaveSmoothCorners) {
  // The points below lie just inside and outside the edges. The blended pixels are counted in a 28
  // by 28 square around the top left corner, where a hard-edged arc would give none.
  const Pixels port = frame(kBlack, [](hog::Draw& d) { d.roundRect(100, 100, 300, 200, 20, kWhite, 1); });
  EXPECT_EQ(pixel(port, 101, 101), kBlack);  // the corner is cut off...
  EXPECT_EQ(pixel(port, 200, 150), kWhite);  // ...the inside is whole...
  EXPECT_EQ(pixel(port, 200, 101), kWhite);  // ...and so are the straight edges
  EXPECT_EQ(pixel(port, 200, 98), kBlack);
  EXPECT_GT(blendedPixels(port, 96, 96, 124, 124, kBlack, kWhite), 15) << "a jagged corner";
  // In the room phase the rectangle follows the view, radius and all.
  hog::Draw& draw = recorder();
  draw.beginFrame(kBlack);
  // A view of 480 by 320 fills the 960 by 640 port, so everything doubles: the rectangle lands on
  // 0 to 200 by 0 to 100 and its radius of 10 becomes 20.
  draw.setView({100, 100, 480, 320});
  draw.roundRect(100, 100, 200, 150, 10, kWhite, 1);
  draw.endFrame();
  Pixels zoomed;
  ASSERT_TRUE(platform->sdlDraw().readPort(zoomed));
  EXPECT_EQ(pixel(zoomed, 100, 50), kWhite);
  EXPECT_EQ(pixel(zoomed, 2, 2), kBlack);
  // At x = 198 the straight right edge is still covered, while the same column near the bottom is
  // cut off by the corner.
  EXPECT_EQ(pixel(zoomed, 198, 50), kWhite);
  EXPECT_EQ(pixel(zoomed, 100, 98), kWhite);
  EXPECT_EQ(pixel(zoomed, 198, 98), kBlack);  // the corner, twice as round as drawn
  EXPECT_EQ(pixel(zoomed, 201, 50), kBlack);
}

TEST_F(Draw, RoomPhaseDrawsThroughTheView) {
  // A zoomed view (twice as large) of the room from (100, 100).
  hog::Draw& draw = recorder();
  draw.beginFrame(kBlack);
  draw.setView({100, 100, 480, 320});
  // The view moves this to the origin and doubles it: (110 - 100) * 2 = 20, so 19 is inside and 21
  // outside.
  draw.rect(100, 100, 110, 110, kWhite, false, 1);
  // From here coordinates are port pixels. Sent through the view, the red square would land
  // outside the port.
  draw.setScreenSpace();
  draw.rect(900, 600, 910, 610, kRed, false, 1);
  draw.endFrame();
  Pixels port;
  ASSERT_TRUE(platform->sdlDraw().readPort(port));
  EXPECT_EQ(pixel(port, 1, 1), kWhite);
  EXPECT_EQ(pixel(port, 19, 19), kWhite);
  EXPECT_EQ(pixel(port, 21, 21), kBlack);
  EXPECT_EQ(pixel(port, 905, 605), kRed);
}

TEST_F(Draw, ScreenshotsSaveThePortAsPng) {
  const std::string png = makePng("shot.png");
  // The eight bytes that every PNG file begins with.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The missing folder is not created; the failure comes back as false.
  EXPECT_FALSE(recorder().screenshot(assets.file("no/such/folder/shot.png")));
}

TEST_F(Draw, TheRecorderKeepsTheLastCompleteFrame) {
  RecordingDraw& rec = recorder();
  TextStyle style;
  // This name is not in the index written above. The recorder notes what was asked for, whether or
  // not it can be drawn.
  style.font = "hud";
  style.color = kRed;
  rec.beginFrame(kBlack);
  rec.sprite("spr_hint", 0, 908, 50, 1.25, 1.25, 0, kWhite, 1);
  rec.setScreenSpace();
  rec.text(10, 20, "Score", style);
  rec.rect(1, 2, 3, 4, kBlue, true, 1);
  // Calls gather in the current frame and become the last frame only at endFrame, so a reader
  // never sees half a frame.
  EXPECT_TRUE(rec.lastFrame().empty());  // still being drawn
  rec.endFrame();
  ASSERT_EQ(rec.lastFrame().size(), 3u);
  const DrawCall& sprite = rec.lastFrame()[0];
  EXPECT_EQ(sprite.kind, DrawCall::Sprite);
  EXPECT_EQ(sprite.name, "spr_hint");
  EXPECT_EQ(sprite.xscale, 1.25);
  // Recorded before setScreenSpace, so the sprite belongs to the room phase; the text after it is
  // marked as screen.
  EXPECT_FALSE(sprite.screen);
  const DrawCall& text = rec.lastFrame()[1];
  EXPECT_EQ(text.kind, DrawCall::Text);
  EXPECT_EQ(text.name, "Score");
  EXPECT_EQ(text.font, "hud");
  EXPECT_EQ(text.color, kRed);
  EXPECT_TRUE(text.screen);
  const DrawCall& rect = rec.lastFrame()[2];
  EXPECT_EQ(rect.kind, DrawCall::Rect);
  EXPECT_TRUE(rect.outline);
  EXPECT_EQ(rect.x2, 3);

  rec.beginFrame(kBlack);
  rec.tiled("spr_tile_overlay", 1, 0, 0);
  EXPECT_EQ(rec.lastFrame().size(), 3u);  // the previous frame until this one completes
  EXPECT_FALSE(rec.currentFrame().front().screen);  // a new frame starts in the room phase
  rec.endFrame();
  // The new frame replaces the old one: one call, not four.
  ASSERT_EQ(rec.lastFrame().size(), 1u);
  EXPECT_EQ(rec.lastFrame()[0].kind, DrawCall::Tiled);
}

TEST_F(Draw, TheRecorderCanRecordWithoutRasterising) {
  // Leaves a blue port to compare with.
  frame(kBlue, [](hog::Draw&) {});
  RecordingDraw& rec = recorder();
  // With forwarding off, calls are recorded but do not reach the renderer, so the red frame is in
  // the list while the port stays blue.
  rec.setForward(false);
  rec.beginFrame(kRed);
  rec.rect(0, 0, 960, 640, kRed, false, 1);
  rec.endFrame();
  // Switched on again before the port is read back.
  rec.setForward(true);
  EXPECT_EQ(rec.lastFrame().size(), 1u);
  Pixels port;
  ASSERT_TRUE(platform->sdlDraw().readPort(port));
  EXPECT_EQ(pixel(port, 480, 320), kBlue);
}

TEST_F(Draw, TheSoundRecorderLogsPlaysLoopsAndStops) {
  RecordingSound& sound = soundRecorder();
  sound.play("Click", false);
  // The second argument makes it a loop, which the log writes as "loop" instead of "play".
  sound.play("Timers", true);
  sound.stop("Timers");
  sound.play("NoSuchSound", false);  // no file: silent, still logged
  EXPECT_EQ(sound.log(), (std::vector<std::string>{"play Click", "loop Timers", "stop Timers", "play NoSuchSound"}));
  // Stopping ends the loop as well as adding a line to the log.
  EXPECT_FALSE(sound.playing("Timers"));
  sound.clear();
  EXPECT_TRUE(sound.log().empty());
}

}  // namespace
}  // namespace hog::test
