// Text layout without any font: lines broken at "#" and newlines, greedy word
// wrap, alignment around the drawing point; and the engine's Draw handing a
// laid-out text to a platform's backend one run a line.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/PortDraw.h"
#include "runtime/TextLayout.h"

namespace hog::test {
namespace {

// Every character 10 pixels wide.
double tenEach(const std::string& line) { return 10.0 * line.size(); }

TEST(TextLayout, BreaksAtHashesAndNewlinesAndWrapsBetweenWords) {
  const struct {
    const char* text;
    double wrap;
    std::vector<std::string> lines;
  } cases[] = {
      {"one line", -1, {"one line"}},
      {"Hello#World", -1, {"Hello", "World"}},
      {"a\nb#c", -1, {"a", "b", "c"}},
      {"##", -1, {"", "", ""}},
      {"", -1, {""}},
      {"the cat sat on the mat", 75, {"the cat", "sat on", "the mat"}},
      {"the cat", 70, {"the cat"}},                             // exactly the width still fits
      {"a extraordinary b", 50, {"a", "extraordinary", "b"}},   // a long word keeps a line of its own
      {"one two#three four", 80, {"one two", "three", "four"}},  // each paragraph wraps on its own
      {"no wrap at all", 0, {"no wrap at all"}},
  };
  for (const auto& c : cases) EXPECT_EQ(breakLines(c.text, c.wrap, tenEach), c.lines) << c.text;
}

TEST(TextLayout, AlignsEachLineAroundThePointAndSpacesLinesByTheSkip) {
  const LineMetrics font{25, 20};
  const struct {
    HAlign h;
    VAlign v;
    double lineSep;
    std::vector<double> lefts, tops;
    double height;
  } cases[] = {
      {HAlign::Left, VAlign::Top, -1, {0, 0}, {0, 25}, 45},
      {HAlign::Center, VAlign::Middle, -1, {-20, -10}, {-22.5, 2.5}, 45},
      {HAlign::Right, VAlign::Bottom, -1, {-40, -20}, {-45, -20}, 45},
      {HAlign::Left, VAlign::Top, 30, {0, 0}, {0, 30}, 50},  // a line separation replaces the skip
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.halign = c.h;
    style.valign = c.v;
    style.lineSep = c.lineSep;
    const TextBlock block = layoutText("four#tw", style, font, tenEach);
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_EQ(block.width, 40);
    EXPECT_EQ(block.height, c.height);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(block.lines[i].left, c.lefts[i]) << i;
      EXPECT_EQ(block.lines[i].top, c.tops[i]) << i;
    }
  }
}

// A backend with one font, "f", that keeps the runs it is asked to draw.
struct RunBackend : DrawBackend {
  struct Run {
    std::string text;
    Placement at;
  };
  std::vector<Run> runs;
  void begin(Color) override {}
  void end() override {}
  void blitSheet(const std::string&, const SourceRect&, const Placement&) override {}
  void blitPicture(int, const Placement&) override {}
  void rect(double, double, double, double, Color, bool, double) override {}
  void roundRect(double, double, double, double, double, Color, double) override {}
  std::optional<FontInfo> font(const std::string& name) override {
    if (name != "f") return std::nullopt;
    FontInfo info;
    info.lineSkip = 25;
    info.height = 20;
    info.pointSize = 18;
    return info;
  }
  double runWidth(const std::string&, const std::string& run) override { return tenEach(run); }
  void blitRun(const std::string&, const std::string& run, const Placement& at) override { runs.push_back({run, at}); }
  bool readPort(Pixels&) override { return false; }
  bool screenshot(const std::string&) override { return false; }
  int loadPicture(const std::string&) override { return -1; }
  void freePicture(int) override {}
  bool pictureSize(int, int&, int&) const override { return false; }
  void flushTextureCache() override {}
};

TEST(PortDraw, HandsTheBackendOneRunALinePlacedInPortPixelsThroughTheView) {
  RunBackend backend;
  Sprites noSprites;
  PortDraw draw(backend, noSprites);
  TextStyle style;
  style.font = "f";
  style.halign = HAlign::Center;
  style.color = kRed;
  draw.beginFrame(kBlack);
  draw.setView({100, 0, 480, 320});  // twice the size on the port
  draw.text(200, 50, "four#tw", style);
  draw.text(0, 0, "no such font", TextStyle{});
  draw.endFrame();

  ASSERT_EQ(backend.runs.size(), 2u);
  const RunBackend::Run& first = backend.runs[0];
  const RunBackend::Run& second = backend.runs[1];
  EXPECT_EQ(first.text, "four");
  EXPECT_EQ(second.text, "tw");
  for (const auto& run : backend.runs) {
    EXPECT_EQ(run.at.x, 200);  // (200 - 100) * 2
    EXPECT_EQ(run.at.y, 100);
    EXPECT_EQ(run.at.xscale, 2);
    EXPECT_EQ(run.at.tint, kRed);
  }
  EXPECT_EQ(first.at.ox, 20);  // the line's centre lands on the point
  EXPECT_EQ(second.at.ox, 10);
  EXPECT_EQ(second.at.oy, -25);  // one line skip below
  EXPECT_EQ(draw.textWidth("f", "four#tw"), 40);
  EXPECT_EQ(draw.textHeight("f", "four#tw"), 45);
  EXPECT_EQ(draw.fontPointSize("f"), 18);
}

TEST(PortDraw, AFittedTextShrinksToItsWidthCentredOnItsLine) {
  RunBackend backend;
  Sprites noSprites;
  PortDraw draw(backend, noSprites);
  TextStyle style;
  style.font = "f";
  draw.beginFrame(kBlack);
  draw.setView({0, 0, 960, 640});
  const struct {
    const char* text;
    double width, drawnWidth, scale, y;
  } cases[] = {
      {"1234", 50, 40, 1, 100},         // fits: as it is
      {"12345", 50, 50, 1, 100},        // just fits
      {"1234567890", 50, 50, 0.5, 105},  // half the size, 20 px lines: 5 lower
  };
  for (const auto& c : cases) {
    backend.runs.clear();
    EXPECT_EQ(drawFitted(draw, 10, 100, c.text, style, c.width), c.drawnWidth) << c.text;
    ASSERT_EQ(backend.runs.size(), 1u);
    EXPECT_EQ(backend.runs[0].text, c.text) << "every character drawn";
    EXPECT_EQ(backend.runs[0].at.xscale, c.scale) << c.text;
    EXPECT_EQ(backend.runs[0].at.yscale, c.scale) << c.text;
    EXPECT_EQ(backend.runs[0].at.y, c.y) << c.text;
  }
  draw.endFrame();
}

}  // namespace
}  // namespace hog::test
