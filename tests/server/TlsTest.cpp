// hog-server over TLS (the real binary, with certificates of the test's own
// authority made by scripts/tls-cert): the game, the board and the
// promotion site over HTTPS, HSTS only there, the redirect port, a new
// certificate read on SIGHUP while open connections go on, and TLS before
// 1.2 refused.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>

#include <fstream>
#include <optional>
#include <vector>

#include "ChildServer.h"

namespace hog::server::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Certificates for localhost and 127.0.0.1 in `dir`, signed by the
// authority there (made with the first).
void makeCertificate(const fs::path& dir) {
  const std::string command =
      std::string(HOG_SOURCE_DIR "/scripts/tls-cert ") + "'" + dir.string() + "' localhost 127.0.0.1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A TLS connection of our own to 127.0.0.1:port, checking the server's
// certificate against the authority `ca`, on OpenSSL with blocking reads
// bounded in time.
class TlsClient {
 public:
  // `newest`: the newest version the client offers (TLS1_1_VERSION to try
  // an old one, which this OpenSSL offers only at security level 0).
  // `from`: the loopback address to connect from; `preamble`: bytes sent
  // before the handshake (a balancer's PROXY header).
  TlsClient(int port, const fs::path& ca, int newest = 0, const char* from = nullptr, const std::string& preamble = "")
      : socket_(port, from) {
    context_ = SSL_CTX_new(TLS_client_method());
    if (newest) {
      SSL_CTX_set_security_level(context_, 0);
      SSL_CTX_set_min_proto_version(context_, TLS1_VERSION);
      SSL_CTX_set_max_proto_version(context_, newest);
    }
    SSL_CTX_load_verify_locations(context_, ca.c_str(), nullptr);
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    ssl_ = SSL_new(context_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
    if (!socket_.connected()) return;
    timeval limit{5, 0};
    setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (!preamble.empty() && !socket_.send(preamble)) return;
    SSL_set_fd(ssl_, socket_.fd());
    secure_ = SSL_connect(ssl_) == 1 && SSL_get_verify_result(ssl_) == X509_V_OK;
    ERR_clear_error();
  }
  ~TlsClient() {
    SSL_free(ssl_);
    SSL_CTX_free(context_);
  }
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // Whether the handshake went through with a certificate the authority signed.
  bool secure() const { return secure_; }
  // The SHA-256 of the server's certificate.
  std::string fingerprint() const {
    X509* certificate = SSL_get1_peer_certificate(ssl_);
    if (!certificate) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    X509_digest(certificate, EVP_sha256(), digest, &size);
    X509_free(certificate);
    return std::string(reinterpret_cast<char*>(digest), size);
  }
  // One request and its reply (header and Content-Length body), or "".
  std::string exchange(const std::string& request) {
    if (!secure_ || SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0) return "";
    std::string got;
    char buffer[4096];
    while (true) {
      auto end = got.find("\r\n\r\n");
      if (end != std::string::npos) {
        auto length = got.find("Content-Length: ");
        std::size_t body = length < end ? std::stoul(got.substr(length + 16)) : 0;
        if (got.size() >= end + 4 + body) return got;
      }
      int n = SSL_read(ssl_, buffer, sizeof buffer);
      if (n <= 0) return got;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  RawClient socket_;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  bool secure_ = false;
};

std::string getRequest(const std::string& path, const std::string& host = "127.0.0.1") {
  return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

std::string postRequest(const std::string& body) {
  return "POST " + std::string(wire::kEndpoint) + "? HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string bodyOf(const std::string& reply) {
  auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? "" : reply.substr(end + 4);
}

// The value of header `name` in a raw reply, or "(absent)".
std::string headerOf(const std::string& reply, const std::string& name) {
  auto at = reply.find("\r\n" + name + ": ");
  if (at == std::string::npos || at > reply.find("\r\n\r\n")) return "(absent)";
  at += name.size() + 4;
  return reply.substr(at, reply.find("\r\n", at) - at);
}

class TlsTest : public ::testing::Test {
 protected:
  TlsTest() {
    makeCertificate(certs());
    fs::create_directories(dir_.path() / "web");
    fs::create_directories(dir_.path() / "promo");
    std::ofstream(dir_.path() / "web/index.html") << "<html>game</html>";
    std::ofstream(dir_.path() / "promo/more_games_latest_play.htm") << "<moreGames></moreGames>";
  }
  fs::path certs() const { return dir_.path() / "certs"; }
  std::vector<std::string> args(std::vector<std::string> more = {}) const {
    std::vector<std::string> all{"--port", "0", "--data-dir", (dir_.path() / "data").string(),
                                 "--web", (dir_.path() / "web").string(), "--promo-dir",
                                 (dir_.path() / "promo").string()};
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
  std::vector<std::string> tlsArgs(std::vector<std::string> more = {}) const {
    std::vector<std::string> all{"--tls-cert", (certs() / "fullchain.pem").string(), "--tls-key",
                                 (certs() / "privkey.pem").string()};
    all.insert(all.end(), more.begin(), more.end());
    return args(all);
  }

  ScratchDir dir_;
};

TEST_F(TlsTest, ServesTheGameTheBoardAndThePromotionSite) {
  ChildServer server(tlsArgs());
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  TlsClient client(port, certs() / "ca.pem");
  ASSERT_TRUE(client.secure());
  // One kept connection for all of it.
  EXPECT_EQ(bodyOf(client.exchange(getRequest("/"))), "<html>game</html>");
  EXPECT_EQ(bodyOf(client.exchange(getRequest("/promo/more_games_latest_play.htm"))), "<moreGames></moreGames>");
  EXPECT_EQ(statusOf(client.exchange(postRequest(submit("si", "Ann", 300, 1)))), 200);
  EXPECT_EQ(statusOf(client.exchange(postRequest(submit("si", "Bob", 500, 2)))), 200);
  EXPECT_EQ(bodyOf(client.exchange(postRequest("f=gr&u=" + u(1) + "&gi=1"))), "2");
  EXPECT_EQ(bodyOf(client.exchange(postRequest("f=tr&l=10&gi=1"))), "Bob,500|Ann,300");
  // Plain HTTP on the TLS port gets no reply.
  RawClient plain(port);
  ASSERT_TRUE(plain.send(getRequest("/")));
  EXPECT_EQ(statusOf(plain.readReply(3s)), -1);
}

// HSTS tells a browser to keep to HTTPS: only a reply over TLS says it.
TEST_F(TlsTest, OnlyRepliesOverTlsSendStrictTransportSecurity) {
  ChildServer secure(tlsArgs({"--redirect-port", "0"}));
  int port = secure.waitUntilListening();
  ASSERT_GT(port, 0) << secure.errors();
  const std::string redirectLine = secure.firstLine();
  const std::string prefix = "redirecting http://127.0.0.1:";
  ASSERT_TRUE(redirectLine.starts_with(prefix)) << redirectLine;
  const int redirectPort = std::stoi(redirectLine.substr(prefix.size()));
  ChildServer plainServer(args({"--data-dir", (dir_.path() / "plain-data").string()}));  // a folder is one server's
  int plainPort = plainServer.waitUntilListening();
  ASSERT_GT(plainPort, 0);

  TlsClient overTls(port, certs() / "ca.pem");
  RawClient plain(plainPort), redirecting(redirectPort);
  ASSERT_TRUE(plain.send(getRequest("/")) && redirecting.send(getRequest("/")));
  const struct {
    const char* what;
    std::string reply;
    std::string hsts;
  } cases[] = {
      {"over TLS", overTls.exchange(getRequest("/")), "max-age=31536000"},
      {"a 404 over TLS", overTls.exchange(getRequest("/missing")), "max-age=31536000"},
      {"plain HTTP", plain.readReply(), "(absent)"},
      {"the redirect port", redirecting.readReply(), "(absent)"},
  };
  for (const auto& c : cases) {
    EXPECT_GT(statusOf(c.reply), 0) << c.what;
    EXPECT_EQ(headerOf(c.reply, "Strict-Transport-Security"), c.hsts) << c.what;
  }
}

TEST_F(TlsTest, TheRedirectPortSendsEachRequestToHttps) {
  ChildServer server(tlsArgs({"--redirect-port", "0"}));
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  const std::string line = server.firstLine();
  const int redirectPort = std::stoi(line.substr(line.rfind(':') + 1));
  const std::string to = ":" + std::to_string(port);
  const struct {
    std::string request, location;  // empty: refused with 400, as on any port
  } cases[] = {
      {getRequest("/", "game.test:" + std::to_string(redirectPort)), "https://game.test" + to + "/"},
      {getRequest("/promo/more_games_latest_play.htm?x=1&y=2", "game.test"),
       "https://game.test" + to + "/promo/more_games_latest_play.htm?x=1&y=2"},
      {getRequest("/index.html", "[::1]:8080"), "https://[::1]" + to + "/index.html"},
      {getRequest("/", "192.168.1.20"), "https://192.168.1.20" + to + "/"},
      // No usable Host: the address the client reached.
      {"GET /a HTTP/1.0\r\n\r\n", "https://127.0.0.1" + to + "/a"},
      {getRequest("/a", "a\"b"), ""},
      {getRequest("/a", "[::1"), ""},
      {postRequest("f=cr"), "https://127.0.0.1" + to + std::string(wire::kEndpoint) + "?"},
  };
  for (const auto& c : cases) {
    RawClient client(redirectPort);
    ASSERT_TRUE(client.send(c.request));
    std::string reply = client.readReply();
    EXPECT_EQ(statusOf(reply), c.location.empty() ? 400 : 301) << c.request;
    EXPECT_EQ(headerOf(reply, "Location"), c.location.empty() ? "(absent)" : c.location) << c.request;
  }
  // The place it sends to answers.
  TlsClient secure(port, certs() / "ca.pem");
  EXPECT_EQ(bodyOf(secure.exchange(getRequest("/"))), "<html>game</html>");
}

TEST_F(TlsTest, SighupReadsANewCertificateForNewConnectionsWhileOpenOnesGoOn) {
  ChildServer server(tlsArgs());
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  TlsClient open(port, certs() / "ca.pem");
  ASSERT_EQ(statusOf(open.exchange(getRequest("/"))), 200);
  const std::string before = open.fingerprint();

  // A renewal as a certificate client makes it: new files in place of the old.
  makeCertificate(certs());
  server.signal(SIGHUP);
  std::string after = before;
  for (int attempt = 0; attempt < 100 && after == before; ++attempt) {
    std::this_thread::sleep_for(50ms);
    TlsClient fresh(port, certs() / "ca.pem");
    if (fresh.secure()) after = fresh.fingerprint();
  }
  EXPECT_NE(after, before) << "new connections still get the old certificate";
  EXPECT_EQ(bodyOf(open.exchange(getRequest("/"))), "<html>game</html>");
  EXPECT_EQ(open.fingerprint(), before);

  // A damaged file on the next SIGHUP: said, and the pair in use stays.
  std::ofstream(certs() / "privkey.pem") << "not a key";
  server.signal(SIGHUP);
  for (int attempt = 0; attempt < 100 && server.errors().find("the ones in use stay") == std::string::npos;
       ++attempt)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(server.errors().find("the ones in use stay"), std::string::npos) << server.errors();
  TlsClient later(port, certs() / "ca.pem");
  EXPECT_TRUE(later.secure());
  EXPECT_EQ(later.fingerprint(), after);
  EXPECT_TRUE(server.running());
}

// Behind a balancer that passes TCP through, its PROXY header comes first
// and the handshake right after it, often in the same packet.
TEST_F(TlsTest, AProxyHeaderFromATrustedProxyComesBeforeTheHandshake) {
  const fs::path log = dir_.path() / "access.log";
  ChildServer server(tlsArgs({"--trusted-proxy", "127.0.0.2", "--proxy-protocol", "--access-log", log.string()}));
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  TlsClient proxied(port, certs() / "ca.pem", 0, "127.0.0.2", "PROXY TCP4 198.51.100.7 127.0.0.1 5000 443\r\n");
  ASSERT_TRUE(proxied.secure());
  EXPECT_EQ(bodyOf(proxied.exchange(postRequest("f=cr"))), "0");
  TlsClient direct(port, certs() / "ca.pem");  // from an untrusted peer: no header
  ASSERT_TRUE(direct.secure());
  EXPECT_EQ(statusOf(direct.exchange(postRequest("f=cr"))), 200);
  std::string lines;
  for (int i = 0; i < 100 && std::count(lines.begin(), lines.end(), '\n') < 2; ++i) {
    std::this_thread::sleep_for(50ms);
    std::ifstream in(log);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(lines.find("\"client\":\"198.51.100.7\""), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"client\":\"127.0.0.1\""), std::string::npos) << lines;
}

TEST_F(TlsTest, RefusesTlsBefore12) {
  ChildServer server(tlsArgs());
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  EXPECT_FALSE(TlsClient(port, certs() / "ca.pem", TLS1_1_VERSION).secure());
  EXPECT_FALSE(TlsClient(port, certs() / "ca.pem", TLS1_VERSION).secure());
  EXPECT_TRUE(TlsClient(port, certs() / "ca.pem", TLS1_2_VERSION).secure());
  EXPECT_TRUE(TlsClient(port, certs() / "ca.pem").secure());  // 1.3
}

TEST_F(TlsTest, SettingsThatCannotServeTlsStopTheStart) {
  const std::string cert = (certs() / "fullchain.pem").string(), key = (certs() / "privkey.pem").string();
  std::ofstream(dir_.path() / "garbage.pem") << "-----BEGIN CERTIFICATE-----\nnot one\n";
  makeCertificate(dir_.path() / "other");
  const std::string otherKey = (dir_.path() / "other/privkey.pem").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--tls-cert", cert}, 2, "--tls-cert and --tls-key go together"},
      {{"--tls-key", key}, 2, "--tls-cert and --tls-key go together"},
      {{"--redirect-port", "0"}, 2, "--redirect-port redirects to HTTPS"},
      {{"--tls-cert", (dir_.path() / "missing.pem").string(), "--tls-key", key}, 1, "can't use the TLS certificate"},
      {{"--tls-cert", (dir_.path() / "garbage.pem").string(), "--tls-key", key}, 1, "can't use the TLS certificate"},
      {{"--tls-cert", cert, "--tls-key", otherKey}, 1, "can't use the TLS key"},
  };
  for (const auto& c : cases) {
    ChildServer server(args(c.args));
    EXPECT_EQ(server.exitStatus(), c.status) << c.message;
    EXPECT_NE(server.errors().find(c.message), std::string::npos) << server.errors();
  }
}

}  // namespace
}  // namespace hog::server::test
