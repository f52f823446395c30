// The game's command line as a desktop user meets it: the version, the help
// with the defaults it runs with (the leaderboard server among them), and an
// unknown option named as such.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "BuildSettings.h"

namespace {

struct Said {
  int exitCode = -1;
  std::string text;  // standard output and error
};

Said hog(const std::string& args) {
  Said r;
  FILE* out = ::popen((std::string(HOG_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!out) return r;
  for (int c; (c = std::fgetc(out)) != EOF;) r.text += static_cast<char>(c);
  const int status = ::pclose(out);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLine, VersionHelpAndUnknownOptions) {
  const Said version = hog("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.text, std::string("hog ") + hog::build::kVersion + "\n");

  const Said help = hog("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.text.find(std::string("(default: ") + hog::build::kLeaderboardUrl + ")"), std::string::npos)
      << help.text;
  EXPECT_NE(help.text.find("--version"), std::string::npos);

  const std::pair<const char*, const char*> unknown[] = {
      {"--bogus", "--bogus"}, {"--bogus 3", "--bogus"}, {"-x", "-x"}};
  for (const auto& [args, named] : unknown) {
    const Said said = hog(args);
    EXPECT_EQ(said.exitCode, 2) << args;
    EXPECT_TRUE(said.text.starts_with(std::string("hog: unknown option ") + named + "\n")) << said.text;
  }
}

}  // namespace
