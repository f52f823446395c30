// The game. Plays in a window, or headless with a script:
//   hog [--headless] [--seed N] [--data-dir DIR] [--script FILE] ...
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "BuildSettings.h"
#include "app/Session.h"

namespace {

constexpr long long kMaxWindowScale = 16;

// A number as the help shows it: "1", "0.5".
std::string shown(double number) {
  // The stream's default format drops trailing zeros, where std::to_string would give "1.000000".
  std::ostringstream out;
  out << number;
  return out.str();
}

// The options, with the defaults this program runs with.
std::string usage(const std::string& assets) {
  // Built with no arguments, so the help shows the defaults of GameOptions itself and follows any
  // change to them.
  const hog::GameOptions defaults;
  return std::string(R"(usage: hog [options]
  --headless          play without a window (offscreen renderer, no audio device)
  --script FILE       the commands of a headless run (default: standard input)
  --seed N            seed the random generator with N (every draw repeats)
  --data-dir DIR      storage folder for settings.ini and gameSync.ini
                      (default: )") + hog::desktop::defaultStorageDir() + R"()
  --assets DIR        the asset folder (default: )" + assets + R"()
  --server URL        leaderboard endpoint (default: )" + hog::build::kLeaderboardUrl + R"()
  --promo URL         base address of the promotion site (default: )" + hog::build::kPromoUrl + R"()
  --ad-fill R         share of simulated ad loads that succeed, 0 to 1 (default )" + shown(defaults.adFillRate) + R"()
  --ad-load-frames N  frames a simulated ad load takes (default )" + std::to_string(defaults.adLoadFrames) + R"()
  --ios               behave as the App Store build's device
  --scale N           initial window size, 960x640 times N (1 to )" + std::to_string(kMaxWindowScale) + R"()
  --log               print the debug log to standard error
  --version           the game's version
  --help              this text
F11 or Alt+Enter switches between the window and full screen.
Exit status: 0; 1 when the game cannot start (a message names what is
missing) or a script fails; 2 for a wrong option; 3 when the progress could
not be saved.
)";
}

// The exit status of a game that ended well otherwise: 3 when its progress
// could not be saved (the latest writes of the storage failed), told on
// standard error too.
int savedStatus(hog::Session& session, int status) {
  hog::Files& files = session.platform().files();
  // Flushed before asking, so that saveProblem also covers the writes still waiting.
  files.flush();
  if (const std::string problem = files.saveProblem(); !problem.empty()) {
    std::cerr << "hog: progress was not saved: " << problem << '\n';
    // Only a 0 becomes 3: a failed script keeps its 1, though the message is printed either way.
    return status == 0 ? 3 : status;
  }
  return status;
}

bool parseNumber(const char* text, double& out) {
  char* end = nullptr;
  // The whole text must be a number: "abc" and "" leave end at the start, "12x" leaves it at the
  // x, and "inf", "nan" or an overflowing "1e999" fail the finite test. The output is written even
  // on failure, so callers must look at the result.
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

}  // namespace

// Works in stages that each may end the program: options, then the script, then the session, then
// the run itself.
int main(int argc, char** argv) {
  hog::SessionOptions options;
  // Installed, the assets are found from the program's place, not the build's.
  if (std::string beside = hog::desktop::assetsBesideProgram(); !beside.empty()) options.assetDir = beside;
  // Made before the options are read, so the help names the folder used without --assets: the one
  // beside the program if found, else the build's. A later --assets does not change this text.
  const std::string kUsage = usage(options.assetDir.empty() ? hog::build::kAssetDir : options.assetDir);
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The two readers below take the argument after the current option and advance i past it, so
    // that the loop does not read the value as an option.
    const auto value = [&](double& out) {
      if (i + 1 >= argc || !parseNumber(argv[i + 1], out)) {
        std::cerr << "hog: " << a << " needs a number\n" << kUsage;
        std::exit(2);
      }
      ++i;
    };
    const auto text = [&]() -> std::string {
      // Only a missing argument is refused; the next one is taken as it stands, so "--script
      // --log" names a file called "--log".
      if (i + 1 >= argc) {
        std::cerr << "hog: " << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    // A whole number from lo to hi, or the usage and exit status 2.
    constexpr long long kMaxInt = std::numeric_limits<int>::max();
    const auto whole = [&](long long lo, long long hi) {
      double n = 0;
      value(n);
      // A double holds every whole number up to 2^53 exactly, so even the largest seed,
      // 4294967295, is compared without rounding. "2.5" fails the floor test, while "1e3" passes
      // as 1000.
      if (n != std::floor(n) || n < lo || n > hi) {
        std::cerr << "hog: " << a << " needs a whole number from " << lo << " to " << hi << '\n' << kUsage;
        std::exit(2);
      }
      return static_cast<long long>(n);
    };
    // Options apply in order, so a repeated one overrides the earlier. Help and version return at
    // once, leaving the rest of the line unread.
    if (a == "--headless") options.headless = true;
    else if (a == "--script") scriptPath = text();
    else if (a == "--seed") options.seed = static_cast<unsigned>(whole(0, std::numeric_limits<unsigned>::max()));
    else if (a == "--data-dir") options.dataDir = text();
    else if (a == "--assets") options.assetDir = text();
    else if (a == "--server") options.leaderboardUrl = text();
    else if (a == "--promo") options.promoUrl = text();
    else if (a == "--ad-fill") value(options.adFillRate);
    else if (a == "--ad-load-frames") options.adLoadFrames = static_cast<int>(whole(0, kMaxInt));
    else if (a == "--ios") options.ios = true;
    else if (a == "--scale") options.windowScale = static_cast<int>(whole(1, kMaxWindowScale));
    else if (a == "--log") options.echoLog = true;
    else if (a == "--help" || a == "-h") {
      // Help that was asked for goes to standard output with status 0; after a mistake the same
      // text goes to standard error with status 2.
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "hog " << hog::build::kVersion << '\n';
      return 0;
    } else {
      std::cerr << "hog: unknown option " << a << '\n' << kUsage;
      return 2;
    }
  }

  // Read the script before anything starts, so a bad one costs no start-up.
  std::vector<hog::sim::ScriptCommand> script;
  // The script path is used only here, so a window run ignores --script.
  if (options.headless) {
    std::ifstream file;
    if (!scriptPath.empty()) {
      file.open(scriptPath);
      if (!file) {
        std::cerr << "hog: cannot read " << scriptPath << '\n';
        return 2;
      }
    }
    std::string error;
    // Without a path the commands come from standard input, and the file object stays unopened.
    if (!hog::sim::parseScript(scriptPath.empty() ? std::cin : file, script, error)) {
      std::cerr << "hog: " << (scriptPath.empty() ? "script" : scriptPath) << ", " << error << '\n';
      return 2;
    }
  }

  hog::Session session(options);
  // The constructor reports failure through ok(), so this check must come before any use of the
  // game, which may not have been built.
  if (!session.ok()) {
    std::cerr << "hog: " << session.error() << '\n';
    return 1;
  }
  if (!options.headless) {
    // A missing sound device is only a warning; the game still runs.
    if (const hog::sdl::SdlSound& sound = session.platform().sound(); !sound.hasDevice())
      std::cerr << "hog: no sound device" << (sound.deviceError().empty() ? "" : " (" + sound.deviceError() + ")")
                << ", playing without sound\n";
    session.runWindow();
    return savedStatus(session, 0);
  }
  // The runner advances the game through the session's own frame, which takes its input from the
  // scripted input passed here.
  hog::sim::ScriptRunner runner(session.game(), session.scriptedInput(), session.dialogs(),
                                [&] { session.frame(); }, std::cout, std::cerr);
  return savedStatus(session, runner.run(script) ? 0 : 1);
}
