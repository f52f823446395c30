// The game binary driven by headless scripts, as a person automating it would:
// play level 1 to the level map, fail a level, use the hint, reach the
// more-games page. Each run reads its state back from the `state` lines.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::vector<nlohmann::json> states;  // one per `state` line
  std::string errors;                  // its standard error, and how it ended when not by exiting
};

class HeadlessScript : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("hog-headless-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the binary on a fresh data folder (or the same one, when `keep`).
  Outcome run(const std::string& script, const std::string& flags = "") {
    const fs::path file = dir / "script.txt";
    const fs::path errors = dir / "errors.txt";
    std::ofstream(file) << script;
    const std::string command = std::string(HOG_BINARY) + " --headless --seed 21 --data-dir " +
                                (dir / "data").string() + " --script " + file.string() + " " + flags + " 2> " +
                                errors.string();
    Outcome r;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) {
      r.errors = "could not start: " + std::string(std::strerror(errno));
      return r;
    }
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      r.states.push_back(nlohmann::json::parse(line, nullptr, false));
      line.clear();
    }
    const int status = ::pclose(out);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream said(errors);
    r.errors.assign(std::istreambuf_iterator<char>(said), {});
    if (status == -1) r.errors += "(no exit status: " + std::string(std::strerror(errno)) + ")";
    else if (WIFSIGNALED(status)) r.errors += "(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return r;
  }

  // The four objects of level 1, read from the state of a first run.
  std::vector<int> levelOneObjects() {
    const Outcome r = run("wait 2\nstate\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    const auto& g = r.states.at(0)["globals"];
    return {g["random_number_1"], g["random_number_2"], g["random_number_3"], g["random_number_4"]};
  }

  static std::string findAll(const std::vector<int>& objects) {
    std::ostringstream s;
    for (int n : objects) s << "tap-instance Code_L1_" << n << "\nwait 1\n";
    return s.str();
  }
};

constexpr const char* kEnterLevel = "wait 2\ntap 480 360\nwait 12\nwait 12\n";  // Play, then the start gate

TEST_F(HeadlessScript, StateLineHasTheDocumentedShape) {
  const Outcome r = run("wait 2\nstate\nquit\nwait 100\nstate\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.states.size(), 1u);  // nothing runs after quit
  const auto& s = r.states[0];
  EXPECT_EQ(s["frame"], 2);
  EXPECT_EQ(s["room"], "Main_Screen");
  EXPECT_EQ(s["globals"]["muted"], 1);
  EXPECT_EQ(s["globals"]["uname"], "Enter Name");
  EXPECT_TRUE(s["globals"].contains("random_number_40"));
  ASSERT_FALSE(s["instances"].empty());
  const auto& i = s["instances"][0];
  EXPECT_TRUE(i["kind"].is_string() && i["x"].is_number() && i["bbox"].size() == 4);
}

TEST_F(HeadlessScript, BadScriptsAreRefusedBeforeTheGameStarts) {
  for (const char* script : {"jump 3\n", "wait\n", "wait -1\n", "wait 2.5\n", "wait 1e30\n", "tap 10 ten\n",
                             "key escape\n", "answer maybe\n", "hide\n", "hide 0.5\n", "hide soon\n"}) {
    const Outcome r = run(script);
    EXPECT_EQ(r.exitCode, 2) << script;
  }
  EXPECT_EQ(run("tap-instance Code_Nothing\n").exitCode, 1);
}

TEST_F(HeadlessScript, NumbersOnTheCommandLineMustFitTheirOption) {
  for (const char* flags : {"--seed 1e20", "--seed -3", "--seed 2.5", "--seed nan", "--ad-load-frames 1e12",
                            "--ad-fill inf", "--scale 0", "--scale 100000000"}) {
    const Outcome r = run("state\n", flags);
    EXPECT_EQ(r.exitCode, 2) << flags << "\n" << r.errors;
  }
  const Outcome r = run("state\n", "--seed 4294967295 --ad-load-frames 0");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
}

TEST_F(HeadlessScript, PlaysLevelOneToTheLevelMap) {
  const auto objects = levelOneObjects();
  const Outcome r = run(std::string(kEnterLevel) + findAll(objects) + "wait 30\ntap 480 320\nwait 20\nstate\n" +
                    "screenshot " + (dir / "map.png").string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto& g = r.states.back()["globals"];
  EXPECT_EQ(r.states.back()["room"], "Level_Map");
  EXPECT_EQ(g["level"], 2);
  EXPECT_EQ(g["score"], 350 + 450 + 550 + 650);
  EXPECT_EQ(g["credits"], g["score"]);
  EXPECT_GT(fs::file_size(dir / "map.png"), 10000u);
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.ini"));
}

// The hidden window of a dense screen (--scale 2 or more) shoots the port at
// twice its pixels, as that window shows it; taps stay in port pixels.
TEST_F(HeadlessScript, ADenseWindowShootsThePortAtTwiceItsPixels) {
  for (const int scale : {1, 2, 3}) {
    const fs::path shot = dir / ("shot" + std::to_string(scale) + ".png");
    const Outcome r = run(std::string(kEnterLevel) + "state\nscreenshot " + shot.string() + "\n", "--scale " + std::to_string(scale));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_NE(r.states.back()["room"], "Main_Screen") << "Play tapped at scale " << scale;
    std::ifstream png(shot, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(word(16), scale == 1 ? 960 : 1920) << "scale " << scale;
    EXPECT_EQ(word(20), scale == 1 ? 640 : 1280) << "scale " << scale;
  }
}

TEST_F(HeadlessScript, FailsALevelWhenTheClockRunsOut) {
  const Outcome r = run(std::string(kEnterLevel) + "wait 3600\nstate\nwait 30\ntap 480 320\nwait 20\nstate\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_EQ(r.states[0]["globals"]["gameover"], 1);
  EXPECT_EQ(r.states[1]["room"], "Level_Map");
  EXPECT_EQ(r.states[1]["globals"]["level"], 1);
  for (const auto& inst : r.states[1]["instances"]) EXPECT_NE(inst["kind"], "Code_Play_Button_LevelMap");
}

TEST_F(HeadlessScript, AHiddenAppDoesNotRunTheClock) {
  const Outcome r = run(std::string(kEnterLevel) + "state\nhide 3600\nstate\nwait 3600\nstate\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.states.size(), 3u);
  EXPECT_EQ(r.states[1]["frame"], r.states[0]["frame"]) << "no frame ran in the background";
  EXPECT_EQ(r.states[1]["room"], r.states[0]["room"]);
  EXPECT_EQ(r.states[1]["globals"]["gameover"], 0);
  EXPECT_EQ(r.states[2]["globals"]["gameover"], 1) << "the minute runs once the app is back";
}

TEST_F(HeadlessScript, UsesTheHintWhenAnAdIsReady) {
  // Ads load within a frame; the first loads come 60 frames into the run.
  const Outcome r = run(std::string(kEnterLevel) + "wait 80\nanswer yes\ntap 908 50\nwait 3\nstate\n",
                    "--ad-fill 1 --ad-load-frames 1");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const auto& s = r.states.back();
  EXPECT_EQ(s["globals"]["timerkill"], 1);
  bool timer = false;
  for (const auto& inst : s["instances"]) timer |= inst["kind"] == "Code_Timer";
  EXPECT_FALSE(timer) << "the clock stops with the hint";
}

TEST_F(HeadlessScript, ReachesTheMoreGamesPageWhenNoAdIsReady) {
  // Abandon the level three times: the main screen and level map visits
  // counted on the way bring the ad moment at the third level map, and with
  // no ad ready the page follows.
  const std::string abandon = "wait 12\nanswer yes\ntap 52 50\nwait 40\nstate\n";
  const std::string again = "tap 130 530\nwait 14\ntap 480 360\nwait 24\n";
  const Outcome r = run(std::string(kEnterLevel) + abandon + again + abandon + again + abandon + "wait 15\nstate\n",
                        "--ad-fill 0");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.states.size(), 4u);
  EXPECT_EQ(r.states[0]["globals"]["played"], 2);
  EXPECT_EQ(r.states[1]["globals"]["played"], 4);
  EXPECT_EQ(r.states[3]["room"], "More_Games");
  EXPECT_EQ(r.states[3]["globals"]["played"], 0);
}

}  // namespace
