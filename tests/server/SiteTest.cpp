// The static sites: the promotion site at /promo/ and the game's web build at
// /, served beside the leaderboard endpoint; files under each folder with
// their content types, compressed for clients that take gzip, and nothing
// outside the folder; the headers that let a browser keep them, revalidate
// them and fetch a part; a slow reader's reply reset at its deadline.
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "ServerFixture.h"
#include "server/Site.h"

namespace hog::server::test {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, so a test can name a nested path directly. An existing
// file is replaced, which is how the tests change a served file. The temporary stream closes at
// the end of the statement, so the whole content is on disk before the next request.
void write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Unpacks a whole gzip stream in pieces of up to 64 KiB. Only a stream that reaches its proper end
// counts: empty, cut short or corrupt input makes inflate return something other than Z_OK, the
// loop ends, and the marker text comes back, which matches no expected content.
std::string gunzip(const std::string& packed) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept the gzip wrapper alone, so a reply
  // in bare zlib or raw deflate format fails here.
  inflateInit2(&stream, 15 + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    char piece[65536];
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    result = inflate(&stream, Z_NO_FLUSH);
    // avail_out is the room left unused, so the difference is what this round produced. For the
    // 4008 bytes of kWasm, 61528 are left of 65536 and 4008 are appended.
    out.append(piece, sizeof piece - stream.avail_out);
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : "(not gzip)";
}

// A text that compresses well, like a script of the web build.
std::string script() {
  // Gives the same text on every call, so tests call it again for the expected content instead of
  // keeping a copy.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "function f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
  return text;
}

const std::string kPng("\x89PNG\r\n\x1a\n", 8);
// The length has to be passed: the text starts with a zero byte, and without a length the string
// would end there and be empty. The 4000 zeros make it 4008 bytes that compress to far less than
// half.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0');

// Fixture with both sites filled and a server on them. The members are built before the
// constructor's body runs, so the server is already up when the files are written; the tests
// therefore rely on it finding files at request time, not from a list made at start.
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
    // Each site gets one link to a file and one to a folder outside it. The targets are written a
    // few lines further down; a symbolic link may be created before its target exists.
    for (const fs::path& site : {promo(), web()}) {
      fs::create_symlink(dir_.path() / "secret.txt", site / "link-out.htm");
      fs::create_directory_symlink(dir_.path() / "site-other", site / "dir-out");
    }
    // A link whose target stays inside the site is expected to be served, so links can't simply
    // all be refused.
    fs::create_symlink(promo() / "best.html", promo() / "link-in.html");
    // The words in these two files are what the refusal test searches replies for, so they must
    // not occur in any file that a site may serve.
    write(dir_.path() / "secret.txt", "secret");
    write(dir_.path() / "site-other/leak.htm", "leak");
  }
  fs::path promo() const { return dir_.path() / "promo"; }
  fs::path web() const { return dir_.path() / "web"; }
  // Uses a new connection for each call and leaves the body as it was sent, so that tests can
  // check the Content-Encoding and unpack it themselves. An empty acceptEncoding adds no header.
  // The result is null when the request itself failed, so check it before use.
  httplib::Result fetch(const std::string& path, const std::string& acceptEncoding = "") {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(5);
    client.set_decompress(false);
    httplib::Headers headers;
    if (!acceptEncoding.empty()) headers.emplace("Accept-Encoding", acceptEncoding);
    return client.Get(path.c_str(), headers);
  }

  // The order matters: server_ needs the folder's path when it is built, and, destroyed in reverse
  // order, it stops before the folder is removed.
  ScratchDir dir_;
  LiveServer server_{dir_.path(), promo(), web()};
};

TEST_F(SiteTest, ServesFilesWithTheirContentTypes) {
  // A path ending in a slash stands for the index.html of that folder, at the root as well as in
  // docs; the body checks at the end of the test tell the two pages apart.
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
    // Asserted, not expected, because the lines below dereference the result.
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
  // A weight of q=0 refuses a coding, "*" covers gzip, and the coding's name is matched whatever
  // its case. A client that takes only deflate or br gets the plain file, since these files have
  // no brotli form beside them.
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
      // A missing header reads as an empty string, so "" here means that the reply is not encoded.
      EXPECT_EQ(result->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "") << c.path << " " << c.acceptEncoding;
      EXPECT_EQ(c.gzip ? gunzip(result->body) : result->body, c.content) << c.path << " " << c.acceptEncoding;
      if (c.gzip) {
        // Guards against a stream that is valid gzip but hardly packed: kWasm's 4008 bytes must
        // arrive as fewer than 2004.
        EXPECT_LT(result->body.size(), c.content.size() / 2) << c.path;
      }
    }
  }
  // A file changed on disk is compressed anew.
  write(web() / "hog.js", "let changed = true;" + script());
  // A stale copy would unpack to the text without the new prefix. The file also grew by 19 bytes,
  // so the change shows in its size even if both writes carry the same modification time.
  EXPECT_EQ(gunzip(fetch("/hog.js", "gzip")->body), "let changed = true;" + script());
}

TEST_F(SiteTest, RefusesEverythingOutsideEachSite) {
  // Covers plain and percent-encoded climbs, absolute paths, links that lead out, folders without
  // an index.html or without the final slash, a zero byte, a backslash, and dot or empty segments.
  // Some name a file that does exist, such as ./best.html in the promotion site or
  // assets//logo.png in the web build: the form of the path alone must get them refused.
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
      // Several of the paths contain these words themselves, so a 404 text that repeats the
      // requested path fails too, not just one with the file's content.
      EXPECT_EQ(result->body.find("secret"), std::string::npos) << prefix << path;
      EXPECT_EQ(result->body.find("leak"), std::string::npos) << prefix << path;
    }
  }
  EXPECT_EQ(fetch("/promo/")->status, 404);  // the promotion site has no index.html
}

TEST_F(SiteTest, LeaderboardAnswersBesideTheSites) {
  EXPECT_EQ(server_.post(submit("si", "Ann", 300, 1)).status, 200);
  EXPECT_EQ(server_.post("f=tr&l=10&gi=1").text, "Ann,300");
  // The web build answers under /, which also covers the endpoint's path. A 405 instead of the 404
  // of a missing file shows that the request reached the endpoint and not the site.
  EXPECT_EQ(get(server_.port(), std::string(wire::kEndpoint)).status, 405);
}

// The server is built with its default empty site paths, so both the root and a named page have to
// be 404.
TEST(SiteWithoutWebBuild, RootIsNotFound) {
  ScratchDir dir;
  LiveServer server(dir.path());
  EXPECT_EQ(get(server.port(), "/").status, 404);
  EXPECT_EQ(get(server.port(), "/index.html").status, 404);
}


// A raw reply taken apart.
struct Reply {
  // Without the blank line that ends the header, only the status is set and the headers and body
  // stay empty. The body is everything received after the blank line, so bytes sent beyond the
  // announced length show up as a mismatch.
  explicit Reply(const std::string& raw) : status(statusOf(raw)) {
    std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return;
    body = raw.substr(end + 4);
    // Starts after the status line and stops at the blank line. In "HTTP/1.1 200 OK\r\nA:
    // b\r\n\r\n" the first header starts at 17 and its line ends at 21, which is also `end`; the
    // next start, 23, is past it and the loop ends.
    for (std::size_t at = raw.find("\r\n") + 2; at < end;) {
      std::size_t next = raw.find("\r\n", at);
      std::string line = raw.substr(at, next - at);
      std::size_t colon = line.find(':');
      // Names are stored in lower case because header names ignore case; has() and header() lower
      // theirs to match. A repeated header keeps its last value.
      headers[lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
      at = next + 2;
    }
  }
  bool has(std::string name) const { return headers.count(lower(std::move(name))) > 0; }
  // Gives "" for an absent header as well as for an empty one; has() tells them apart.
  std::string header(std::string name) const {
    auto it = headers.find(lower(std::move(name)));
    return it == headers.end() ? "" : it->second;
  }
  static std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for the negative values
    // that bytes above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  int status;
  std::map<std::string, std::string> headers;
  std::string body;
};

// A script named by its digest, with the brotli and gzip forms the bundle
// carries beside it; an index without any; a picture for ranges.
class FileReplyTest : public ::testing::Test {
 protected:
  FileReplyTest() {
    write(web() / kScript, script());
    // These two forms are plain words, not real compressed data, so a matching body proves that
    // the reply came from the file beside the script and was not compressed by the server. "brotli
    // form" is 11 bytes long, the total that the range and HEAD cases expect.
    write(web() / (kScript + ".br"), "brotli form");
    write(web() / (kScript + ".gz"), "gzip form");
    write(web() / "index.html", "<html>" + script() + "</html>");
    write(web() / "sw.js", script());
    write(web() / "ramp.png", ramp());
  }
  // The letter follows from the offset, so a range that starts a little off gives other bytes:
  // offset 10 is 'k', and offset 995 is 'h', as 995 % 26 is 7.
  static std::string ramp() {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
  }
  fs::path web() const { return dir_.path() / "web"; }
  // An empty string means that the request failed or the reply had no ETag.
  std::string fetchTag(const std::string& path) {
    httplib::Client client("127.0.0.1", server_.port());
    auto result = client.Get(path.c_str());
    return result ? result->get_header_value("ETag") : "";
  }

  // The digest in the name is what sets this file apart: the test expects it to be cacheable as
  // immutable, while index.html and sw.js, whose names stay the same when their content changes,
  // must be no-cache.
  const std::string kScript = "hog.0123456789abcdef.js";
  ScratchDir dir_;
  LiveServer server_{dir_.path(), dir_.path() / "promo", web()};
};

// Each case makes two requests, a plain GET to learn the current ETag and then its own. Expected
// values can thus refer to a tag that isn't known beforehand.
TEST_F(FileReplyTest, AnswersEachRequestWithItsStatusHeadersAndBody) {
  constexpr const char* kImmutable = "public, max-age=31536000, immutable";
  constexpr const char* kAbsent = "(absent)";
  struct Case {
    std::string method, path;
    httplib::Headers headers;  // "{etag}": the ETag of a plain GET of the path with the same Accept-Encoding
    int status;
    std::map<std::string, std::string> expected;  // header values, kAbsent for none
    std::string body;                             // "(gunzip)": the file's bytes, gzip-compressed
  };
  // Hides the function script() in this test, which is why the function is called by its full name
  // below.
  const std::string script = "/" + kScript;
  const std::string page = "<html>" + hog::server::test::script() + "</html>";
  const std::string bytes = ramp();
  // For the ranges, the picture's last offset is 999. An end past it is cut, so 995-5000 gives
  // 995-999; a suffix counts from the end, so -5 starts at 995, and -5000 takes the whole file as
  // a 206. A start of 1000 or a suffix of 0 selects nothing and is a 416. Several ranges, a
  // reversed one, another unit or a number too large to hold are ignored, with a 200. For the
  // dates, the two-digit year 99 must be read as 1999: as 2099 it would give a 304.
  const Case cases[] = {
      // The encoding: brotli over gzip over none, as far as the client takes them.
      {"GET", script, {{"Accept-Encoding", "gzip, deflate, br"}}, 200,
       {{"Content-Encoding", "br"}, {"Vary", "Accept-Encoding"}, {"Cache-Control", kImmutable}}, "brotli form"},
      {"GET", script, {{"Accept-Encoding", "gzip"}}, 200, {{"Content-Encoding", "gzip"}}, "gzip form"},
      {"GET", script, {{"Accept-Encoding", "br;q=0, gzip;q=0.5"}}, 200, {{"Content-Encoding", "gzip"}}, "gzip form"},
      {"GET", script, {{"Accept-Encoding", "*"}}, 200, {{"Content-Encoding", "br"}}, "brotli form"},
      {"GET", script, {{"Accept-Encoding", "br;q=0, gzip;q=0"}}, 200, {{"Content-Encoding", kAbsent}},
       hog::server::test::script()},
      {"GET", script, {}, 200, {{"Content-Encoding", kAbsent}, {"Cache-Control", kImmutable}},
       hog::server::test::script()},
      // No form beside it: gzip made here; the page and the worker are revalidated.
      {"GET", "/", {{"Accept-Encoding", "gzip, br"}}, 200,
       {{"Content-Encoding", "gzip"}, {"Cache-Control", "no-cache"}}, "(gunzip)"},
      {"GET", "/index.html", {}, 200, {{"Cache-Control", "no-cache"}, {"Accept-Ranges", "bytes"}}, page},
      {"GET", "/sw.js", {}, 200, {{"Cache-Control", "no-cache"}}, hog::server::test::script()},
      {"GET", "/ramp.png", {{"Accept-Encoding", "gzip"}}, 200, {{"Content-Encoding", kAbsent}}, bytes},
      // Revalidation.
      {"GET", script, {{"Accept-Encoding", "br"}, {"If-None-Match", "{etag}"}}, 304,
       {{"ETag", "{etag}"}, {"Cache-Control", kImmutable}, {"Content-Length", kAbsent}}, ""},
      {"GET", script, {{"If-None-Match", "W/{etag}"}}, 304, {}, ""},
      {"GET", script, {{"If-None-Match", "\"other\", {etag}"}}, 304, {}, ""},
      {"GET", script, {{"If-None-Match", "*"}}, 304, {}, ""},
      {"GET", script, {{"If-None-Match", "\"other\""}}, 200, {}, hog::server::test::script()},
      {"HEAD", "/ramp.png", {{"If-None-Match", "{etag}"}}, 304, {}, ""},
      {"GET", "/ramp.png", {{"If-Modified-Since", "Fri, 01 Jan 2100 00:00:00 GMT"}}, 304, {}, ""},
      {"GET", "/ramp.png", {{"If-Modified-Since", "Friday, 01-Jan-99 00:00:00 GMT"}}, 200, {}, bytes},
      {"GET", "/ramp.png", {{"If-Modified-Since", "Fri Jan  1 00:00:00 2100"}}, 304, {}, ""},
      {"GET", "/ramp.png", {{"If-Modified-Since", "Mon, 01 Jan 1990 00:00:00 GMT"}}, 200, {}, bytes},
      {"GET", "/ramp.png", {{"If-Modified-Since", "yesterday"}}, 200, {}, bytes},
      {"GET", "/ramp.png",  // If-None-Match decides when both are sent
       {{"If-None-Match", "\"other\""}, {"If-Modified-Since", "Fri, 01 Jan 2100 00:00:00 GMT"}}, 200, {}, bytes},
      // Ranges.
      {"GET", "/ramp.png", {{"Range", "bytes=10-19"}}, 206, {{"Content-Range", "bytes 10-19/1000"}},
       bytes.substr(10, 10)},
      {"GET", "/ramp.png", {{"Range", "bytes=990-"}}, 206, {{"Content-Range", "bytes 990-999/1000"}},
       bytes.substr(990)},
      {"GET", "/ramp.png", {{"Range", "bytes=-5"}}, 206, {{"Content-Range", "bytes 995-999/1000"}},
       bytes.substr(995)},
      {"GET", "/ramp.png", {{"Range", "bytes=995-5000"}}, 206, {{"Content-Range", "bytes 995-999/1000"}},
       bytes.substr(995)},
      {"GET", "/ramp.png", {{"Range", "bytes=-5000"}}, 206, {{"Content-Range", "bytes 0-999/1000"}}, bytes},
      {"GET", "/ramp.png", {{"Range", "bytes=1000-"}}, 416, {{"Content-Range", "bytes */1000"}},
       "range not satisfiable"},
      {"GET", "/ramp.png", {{"Range", "bytes=-0"}}, 416, {{"Content-Range", "bytes */1000"}}, "range not satisfiable"},
      {"GET", "/ramp.png", {{"Range", "bytes=0-1,5-6"}}, 200, {{"Content-Range", kAbsent}}, bytes},
      {"GET", "/ramp.png", {{"Range", "bytes=9-3"}}, 200, {{"Content-Range", kAbsent}}, bytes},
      {"GET", "/ramp.png", {{"Range", "lines=1-2"}}, 200, {}, bytes},
      {"GET", "/ramp.png", {{"Range", "bytes=0-99999999999999999999"}}, 200, {}, bytes},
      {"GET", "/ramp.png", {{"Range", "bytes=2-3"}, {"If-Range", "{etag}"}}, 206, {}, bytes.substr(2, 2)},
      {"GET", "/ramp.png", {{"Range", "bytes=2-3"}, {"If-Range", "\"older\""}}, 200, {}, bytes},
      {"GET", script, {{"Accept-Encoding", "br"}, {"Range", "bytes=0-5"}}, 206,
       {{"Content-Encoding", "br"}, {"Content-Range", "bytes 0-5/11"}}, "brotli"},
      // HEAD: the headers of the GET, never a body, never a range.
      {"HEAD", "/ramp.png", {}, 200, {{"Content-Length", "1000"}, {"Accept-Ranges", "bytes"}}, ""},
      {"HEAD", "/ramp.png", {{"Range", "bytes=0-9"}}, 200, {{"Content-Length", "1000"}}, ""},
      {"HEAD", script, {{"Accept-Encoding", "br"}}, 200, {{"Content-Length", "11"}, {"Content-Encoding", "br"}}, ""},
  };
  // One kept-alive connection for all: each reply is framed right for the next.
  RawClient client(server_.port());
  // Writes the request by hand, so only the headers of the case are sent. A HEAD reply announces
  // the length of a body that never comes; without the header-only flag, readReply would wait for
  // it until the timeout.
  auto exchange = [&client](const std::string& method, const std::string& path, const httplib::Headers& headers) {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    EXPECT_TRUE(client.send(request + "\r\n"));
    return Reply(client.readReply(std::chrono::seconds(5), method == "HEAD"));
  };
  for (const Case& c : cases) {
    httplib::Headers plain;
    // Each encoding has a tag of its own, so the tag must be fetched with the case's
    // Accept-Encoding. With the tag of another encoding, If-None-Match would not match and the 304
    // cases would get a 200.
    if (c.headers.count("Accept-Encoding")) plain.emplace("Accept-Encoding", c.headers.find("Accept-Encoding")->second);
    const std::string etag = exchange("GET", c.path, plain).header("ETag");
    // The tag must be strong and not empty: a weak one starts with W/ and fails the first check,
    // and a bare pair of quotes has a size of 2.
    ASSERT_TRUE(etag.starts_with('"') && etag.ends_with('"') && etag.size() > 2) << c.path << ": " << etag;
    // Puts the real tag, quotes included, in place of the placeholder's 6 characters, so W/{etag}
    // becomes a weak form of the same tag. Text without the placeholder comes back unchanged.
    auto withTag = [&](std::string text) {
      if (auto at = text.find("{etag}"); at != std::string::npos) text.replace(at, 6, etag);
      return text;
    };
    httplib::Headers headers;
    std::string shown = c.method + " " + c.path;
    for (const auto& [name, value] : c.headers) {
      headers.emplace(name, withTag(value));
      shown += " | " + name + ": " + value;
    }
    SCOPED_TRACE(shown);
    Reply reply = exchange(c.method, c.path, headers);
    // Ends the whole test on a wrong status, since the cases share one connection and later
    // replies could be out of step.
    ASSERT_EQ(reply.status, c.status);
    for (const auto& [name, value] : c.expected)
      EXPECT_EQ(reply.has(name) ? reply.header(name) : kAbsent, withTag(value)) << name;
    // The 206, 416 and HEAD replies are held to this as well: each carries the tag of the whole
    // file in that encoding, not one of the part sent.
    if (c.status != 304) {
      EXPECT_EQ(reply.header("ETag"), etag);
      EXPECT_TRUE(reply.has("Last-Modified"));
    }
    // The bytes of a gzip stream made by the server depend on the compressor, so that case
    // compares the unpacked page; all others compare the body as it was sent.
    EXPECT_EQ(c.body == "(gunzip)" ? gunzip(reply.body) : reply.body, c.body == "(gunzip)" ? page : c.body);
  }
}

TEST_F(FileReplyTest, EachEncodingIsItsOwnVersion) {
  std::set<std::string> tags;
  for (const char* coding : {"br", "gzip", "identity"}) {
    httplib::Client client("127.0.0.1", server_.port());
    // The stored forms are plain words that no decoder could unpack, so the client must leave the
    // bodies alone.
    client.set_decompress(false);
    // Equal tags, or missing ones, which read as "", would fall together in the set and leave
    // fewer than 3.
    tags.insert(client.Get(("/" + kScript).c_str(), {{"Accept-Encoding", coding}})->get_header_value("ETag"));
  }
  EXPECT_EQ(tags.size(), 3u);
  // A file written anew is a new version.
  auto before = fetchTag("/ramp.png");
  // The size changes from 1000 to 1004 bytes, so the new tag doesn't hang on the two writes having
  // different modification times.
  write(web() / "ramp.png", ramp() + "more");
  EXPECT_NE(fetchTag("/ramp.png"), before);
}

// Many first requests of a file without a gzip form beside it: it is made
// once, each gets it whole, and the copy goes with the site.
TEST(FileReplyCompression, IsMadeOnceForManyFirstRequests) {
  ScratchDir dir;
  const fs::path temporary = dir.path() / "tmp";
  fs::create_directories(temporary);
  const char* before = std::getenv("TMPDIR");
  // Copied before the change, because setenv may invalidate the pointer that getenv gave;
  // afterwards `before` is only tested for null.
  std::string previous = before ? before : "";
  // Set after the scratch folder exists, so that folder stays in the usual place, and before the
  // server starts its threads, since changing the environment while other threads read it is a
  // race.
  setenv("TMPDIR", temporary.c_str(), 1);
  std::string big;
  while (big.size() < (2u << 20)) big += script();
  write(dir.path() / "web/hog.wasm", big);
  {
    // The inner block ends the server's life before the check that the temporary folder is empty.
    LiveServer server(dir.path(), dir.path() / "promo", dir.path() / "web");
    std::vector<std::thread> clients;
    // Sized in full before any thread starts, so the references stay valid and each thread writes
    // only its own string. A failed request leaves its string empty, which gunzip reports as not
    // gzip.
    std::vector<std::string> bodies(32);
    for (auto& body : bodies)
      clients.emplace_back([&server, &body] {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(30);
        client.set_decompress(false);
        if (auto result = client.Get("/hog.wasm", {{"Accept-Encoding", "gzip"}})) body = result->body;
      });
    for (auto& client : clients) client.join();
    // Compares inside EXPECT_TRUE so that a failure prints the size and not two texts of over 2
    // MiB.
    for (const auto& body : bodies) EXPECT_TRUE(gunzip(body) == big) << body.size() << " bytes";
    std::vector<fs::path> made;
    // Counted while the server still runs: two requests that each made their own copy would leave
    // more than one file here.
    for (const auto& entry : fs::recursive_directory_iterator(temporary))
      if (entry.is_regular_file()) made.push_back(entry.path());
    EXPECT_EQ(made.size(), 1u);
  }
  EXPECT_TRUE(fs::is_empty(temporary)) << "the compressed copy outlived the server";
  // A variable that was unset is removed again, not set to "". Left as it was, TMPDIR would name a
  // folder that is gone once this test ends, and later scratch folders in this process would fail.
  if (before) setenv("TMPDIR", previous.c_str(), 1); else unsetenv("TMPDIR");
}

// A client that stops reading a large reply: at its deadline the connection
// is reset, leaving nothing of the reply queued to send.
TEST(FileReplyDeadline, ResetsAReplyTheClientStoppedReading) {
  ScratchDir dir;
  // 32 MiB is meant to be more than the socket buffers on both sides take in, so the server still
  // has part of the reply to send when the client stops reading.
  write(dir.path() / "web/hog.data", std::string(32u << 20, 'd'));
  HttpLimits limits;
  limits.writeTime = std::chrono::seconds(1);
  // The 1 is widened before the shift, since shifting a 32-bit int by 40 is undefined.
  limits.writeRate = std::size_t(1) << 40;  // no more time for a large reply
  LiveServer server(dir.path(), dir.path() / "promo", dir.path() / "web", {}, limits);
  RawClient client(server.port());
  ASSERT_TRUE(client.send("GET /hog.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the deadline, reading nothing
  // Takes what had already arrived and then the way the connection ended: 0 would mean an orderly
  // close, and ETIMEDOUT a connection still open after 10 seconds.
  auto [bytes, error] = client.readToEnd(std::chrono::seconds(10));
  EXPECT_EQ(error, ECONNRESET) << "after " << bytes << " bytes";
  // The count includes the reply's header, so staying below 33554432 shows that the body was cut
  // short.
  EXPECT_LT(bytes, 32u << 20);
}

}  // namespace
}  // namespace hog::server::test
