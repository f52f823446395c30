// The static sites: the promotion site at /promo/ and the game's web build at
// /, served beside the leaderboard endpoint; files under each folder with
// their content types, compressed for clients that take gzip, and nothing
// outside the folder.
#include <zlib.h>

#include <fstream>

#include "ServerFixture.h"
#include "server/Site.h"

namespace hog::server::test {
namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders first, since an ofstream cannot, and replaces a file that is
// already there, which the test that changes hog.js relies on. The stream is a temporary, so the
// file is flushed and closed by the end of the statement, before a request can ask for it.
void write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Unpacks the body in a single inflate call, so the 1 MiB buffer has to hold the whole result. A
// body that is not gzip, is cut short or doesn't fit gives the marker text, which then fails the
// comparison with the expected content.
std::string gunzip(const std::string& packed) {
  z_stream stream{};
  // 15 is the largest window, and the added 16 makes zlib accept a gzip wrapper only: a bare
  // deflate stream sent under the name gzip fails.
  inflateInit2(&stream, 15 + 16);
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : "(not gzip)";
}

// A text that compresses well, like a script of the web build.
std::string script() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "function f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
  return text;
}

const std::string kPng("\x89PNG\r\n\x1a\n", 8);
// The length 8 is needed because the literal starts with a zero byte, where a string built from
// the pointer alone would end. The 4000 zeros let the file shrink to well under half.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0');

// Both sites lie in one scratch folder next to secret.txt and site-other, so a single step up from
// a site reaches something that must not be served. The server starts before the constructor body
// writes the files, so they have to be found although they were absent at its start.
class SiteTest : public ::testing::Test {
 protected:
  SiteTest() {
    write(promo() / "more_games_latest_play.htm", "<moreGames></moreGames>");
    write(promo() / "pictures/one.png", kPng);
    write(promo() / "pictures/two.jpg", "\xFF\xD8\xFF");
    write(promo() / "best.html", "<html></html>");
    write(web() / "index.html", "<html>game</html>");
    write(web() / "hog.js", script());
    write(web() / "hog.wasm", kWasm);
    write(web() / "hog.data", std::string(3000, 'd'));
    write(web() / "style.css", "body { margin: 0; }");
    write(web() / "assets/logo.png", kPng);
    write(web() / "docs/index.html", "<html>docs</html>");
    // Each site gets a link to a file and one to a folder, both leading out of it. They are made
    // before their targets, which a symbolic link allows.
    for (const fs::path& site : {promo(), web()}) {
      fs::create_symlink(dir_.path() / "secret.txt", site / "link-out.htm");
      fs::create_directory_symlink(dir_.path() / "site-other", site / "dir-out");
    }
    // Stays within its own site, so unlike the two links above it must be served.
    fs::create_symlink(promo() / "best.html", promo() / "link-in.html");
    write(dir_.path() / "secret.txt", "secret");
    write(dir_.path() / "site-other/leak.htm", "leak");
  }
  fs::path promo() const { return dir_.path() / "promo"; }
  fs::path web() const { return dir_.path() / "web"; }
  httplib::Result fetch(const std::string& path, const std::string& acceptEncoding = "") {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(5);
    // Keeps the body as it was sent; a client that unpacked it would hide the packed size and
    // leave gunzip nothing to check.
    client.set_decompress(false);
    httplib::Headers headers;
    if (!acceptEncoding.empty()) headers.emplace("Accept-Encoding", acceptEncoding);
    return client.Get(path.c_str(), headers);
  }

  // Must stay above server_: promo() and web() read it while server_ is initialised, and the
  // server has to stop before the folder is removed.
  ScratchDir dir_;
  LiveServer server_{dir_.path(), promo(), web()};
};

TEST_F(SiteTest, ServesFilesWithTheirContentTypes) {
  // The paths that end in a slash stand for the index.html of that folder.
  const std::pair<std::string, std::string> files[] = {
      {"/promo/more_games_latest_play.htm", "text/html; charset=utf-8"},
      {"/promo/best.html", "text/html; charset=utf-8"},
      {"/promo/pictures/one.png", "image/png"},
      {"/promo/pictures/two.jpg", "image/jpeg"},
      {"/promo/link-in.html", "text/html; charset=utf-8"},
      {"/", "text/html; charset=utf-8"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/hog.js", "text/javascript; charset=utf-8"},
      {"/hog.wasm", "application/wasm"},
      {"/hog.data", "application/octet-stream"},
      {"/style.css", "text/css; charset=utf-8"},
      {"/assets/logo.png", "image/png"},
      {"/docs/", "text/html; charset=utf-8"},
  };
  for (const auto& [path, type] : files) {
    auto result = fetch(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->get_header_value("Content-Type"), type) << path;
    EXPECT_FALSE(result->has_header("Content-Encoding")) << path;
  }
  EXPECT_EQ(fetch("/promo/pictures/one.png")->body, kPng);
  EXPECT_EQ(fetch("/hog.wasm")->body, kWasm);
  EXPECT_EQ(fetch("/")->body, "<html>game</html>");
  EXPECT_EQ(fetch("/docs/")->body, "<html>docs</html>");
}

TEST_F(SiteTest, CompressesTextAndCodeForClientsThatTakeGzip) {
  struct Case {
    std::string path, acceptEncoding, content;
    bool gzip;
  };
  // The name gzip counts in either case and at a q above zero, * includes it, and q=0 refuses it.
  const Case cases[] = {
      {"/hog.js", "gzip, deflate, br", script(), true},
      {"/hog.wasm", "gzip", kWasm, true},
      {"/hog.wasm", "br;q=1.0, GZIP;q=0.5", kWasm, true},
      {"/hog.wasm", "*", kWasm, true},
      {"/hog.wasm", "gzip;q=0", kWasm, false},
      {"/hog.wasm", "deflate, br", kWasm, false},
      {"/hog.wasm", "", kWasm, false},
      {"/assets/logo.png", "gzip", kPng, false},  // pictures are compressed already
      {"/hog.data", "gzip", std::string(3000, 'd'), true},  // the packed assets: fonts and rooms compress
  };
  for (int round = 0; round < 2; ++round) {  // the second time from the kept copy
    for (const Case& c : cases) {
      auto result = fetch(c.path, c.acceptEncoding);
      ASSERT_TRUE(result) << c.path;
      EXPECT_EQ(result->status, 200) << c.path;
      // An absent header reads as an empty string, so one comparison covers both outcomes.
      EXPECT_EQ(result->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "") << c.path << " " << c.acceptEncoding;
      EXPECT_EQ(c.gzip ? gunzip(result->body) : result->body, c.content) << c.path << " " << c.acceptEncoding;
      if (c.gzip) {
        // For kWasm this means fewer than 2004 of its 4008 bytes.
        EXPECT_LT(result->body.size(), c.content.size() / 2) << c.path;
      }
    }
  }
  // A file changed on disk is compressed anew.
  write(web() / "hog.js", "let changed = true;" + script());
  // The new text is 19 bytes longer, so the change shows in the file's size even if both writes
  // bear the same time.
  EXPECT_EQ(gunzip(fetch("/hog.js", "gzip")->body), "let changed = true;" + script());
}

TEST_F(SiteTest, RefusesEverythingOutsideEachSite) {
  // Each path is tried under both sites: steps up, plain or percent-encoded, absolute paths, links
  // that lead out, folders without an index.html, dot and empty segments, a zero byte and a
  // backslash.
  const char* refused[] = {
      "../secret.txt",      "pictures/../../secret.txt", "%2e%2e/secret.txt", "..%2fsecret.txt",
      "/etc/passwd",        "%2Fetc%2Fpasswd",           "link-out.htm",      "dir-out/leak.htm",
      "pictures",           "pictures/",                 "./best.html",       "missing.htm",
      "best.html%00.png",   "assets",                    "assets//logo.png",  "assets%5Clogo.png",
  };
  for (const char* prefix : {"/promo/", "/"}) {
    for (const char* path : refused) {
      auto result = fetch(prefix + std::string(path));
      ASSERT_TRUE(result) << prefix << path;
      EXPECT_EQ(result->status, 404) << prefix << path;
      // These words are the contents of the two files outside, and also part of some requested
      // paths, so a 404 may not echo either.
      EXPECT_EQ(result->body.find("secret"), std::string::npos) << prefix << path;
      EXPECT_EQ(result->body.find("leak"), std::string::npos) << prefix << path;
    }
  }
  EXPECT_EQ(fetch("/promo/")->status, 404);  // the promotion site has no index.html
}

TEST_F(SiteTest, LeaderboardAnswersBesideTheSites) {
  EXPECT_EQ(server_.post(submit("si", "Ann", 300, 1)).status, 200);
  EXPECT_EQ(server_.post("f=tr&l=10&gi=1").text, "Ann,300");
  // 405 and not 404 shows that the endpoint keeps its path although the web build is served at the
  // root.
  EXPECT_EQ(get(server_.port(), std::string(wire::kEndpoint)).status, 405);
}

TEST(SiteWithoutWebBuild, RootIsNotFound) {
  ScratchDir dir;
  // Without a web argument the path is empty; the server must still start and answer 404 at the
  // root.
  LiveServer server(dir.path());
  EXPECT_EQ(get(server.port(), "/").status, 404);
  EXPECT_EQ(get(server.port(), "/index.html").status, 404);
}

}  // namespace
}  // namespace hog::server::test
