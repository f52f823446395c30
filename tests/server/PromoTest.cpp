// The promotion site: files under its folder with their content types, and
// nothing outside it.
#include <fstream>

#include "ServerFixture.h"

namespace hog::server::test {
namespace {

namespace fs = std::filesystem;

// An ofstream doesn't create folders, so the parents are made first. Binary mode keeps the picture
// bytes exactly as given.
void write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

class PromoTest : public ::testing::Test {
 protected:
  PromoTest() {
    write(site() / "more_games_latest_play.htm", "<moreGames></moreGames>");
    write(site() / "pictures/one.png", std::string("\x89PNG\r\n\x1a\n", 8));
    write(site() / "pictures/two.jpg", "\xFF\xD8\xFF");
    write(site() / "best.html", "<html></html>");
    write(dir_.path() / "secret.txt", "secret");
    // "site-other" begins with "site", so a check that only compares the start of the path text
    // would take it for the site itself.
    write(dir_.path() / "site-other/leak.htm", "leak");
    // Two links lead out of the site and one stays inside. Only the last may be served, so what
    // counts is where a link ends, not where it lies.
    fs::create_symlink(dir_.path() / "secret.txt", site() / "link-out.htm");
    fs::create_directory_symlink(dir_.path() / "site-other", site() / "dir-out");
    fs::create_symlink(site() / "best.html", site() / "link-in.html");
  }
  fs::path site() const { return dir_.path() / "site"; }
  // The result is empty when no answer came at all, so callers assert it before they read a status
  // or body.
  httplib::Result fetch(const std::string& path) {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(5);
    return client.Get(path.c_str());
  }

  // The order matters: server_ takes its paths from dir_, and is destroyed before the folder is.
  // Both are built before the constructor's body runs, so the site's files appear only after
  // server_ exists.
  ScratchDir dir_;
  LiveServer server_{dir_.path(), site()};
};

TEST_F(PromoTest, ServesFilesWithTheirContentTypes) {
  const std::pair<std::string, std::string> files[] = {
      {"/promo/more_games_latest_play.htm", "text/html; charset=utf-8"},
      {"/promo/best.html", "text/html; charset=utf-8"},
      {"/promo/pictures/one.png", "image/png"},
      {"/promo/pictures/two.jpg", "image/jpeg"},
      {"/promo/link-in.html", "text/html; charset=utf-8"},
  };
  for (const auto& [path, type] : files) {
    auto result = fetch(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->get_header_value("Content-Type"), type) << path;
  }
  EXPECT_EQ(fetch("/promo/pictures/one.png")->body, std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(PromoTest, RefusesEverythingOutsideTheSite) {
  // %2e is "." and %2f is "/", so the path must be judged after decoding. A second slash leaves an
  // absolute path, which would replace the site folder if joined to it. Folders are refused too,
  // and so is "./best.html", though that file exists.
  const char* refused[] = {
      "/promo/../secret.txt",
      "/promo/pictures/../../secret.txt",
      "/promo/%2e%2e/secret.txt",
      "/promo/..%2fsecret.txt",
      "/promo//etc/passwd",
      "/promo/%2Fetc%2Fpasswd",
      "/promo/link-out.htm",
      "/promo/dir-out/leak.htm",
      "/promo/pictures",
      "/promo/pictures/",
      "/promo/",
      "/promo/./best.html",
      "/promo/missing.htm",
      "/promo/best.html%00.png",
  };
  for (const char* path : refused) {
    auto result = fetch(path);
    ASSERT_TRUE(result) << path;
    // Paths that lead outside get the same 404 as a missing file, so the status doesn't tell
    // whether something is there.
    EXPECT_EQ(result->status, 404) << path;
    EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    EXPECT_EQ(result->body.find("leak"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace hog::server::test
