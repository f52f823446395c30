// Whom a request comes from through proxies: the networks trusted, the
// walk over X-Forwarded-For, the PROXY protocol's headers, each a table.
#include <gtest/gtest.h>

#include "server/ClientAddress.h"

namespace hog::server::test {
namespace {

IpAddress ip(const char* text) { return boost::asio::ip::make_address(text); }

TrustedProxies proxies() {
  TrustedProxies trusted;
  for (const char* network : {"10.0.0.0/8", "192.168.1.7", "2001:db8:aa::/48"}) trusted.add(network);
  return trusted;
}

TEST(TrustedProxies, NetworksOfEitherFamily) {
  TrustedProxies trusted = proxies();
  const std::pair<const char*, bool> cases[] = {
      {"10.0.0.1", true},         {"10.255.255.255", true},    {"11.0.0.1", false},
      {"192.168.1.7", true},      {"192.168.1.8", false},      {"::ffff:10.1.2.3", true},
      {"2001:db8:aa::1", true},   {"2001:db8:aa:ffff::1", true}, {"2001:db8:ab::1", false},
      {"::1", false},
  };
  for (auto [address, inside] : cases) EXPECT_EQ(trusted.trusts(ip(address)), inside) << address;

  for (const char* bad : {"", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "2001:db8::/129", "example.org", "10.0.0.0/8/8"})
    EXPECT_THROW(TrustedProxies().add(bad), std::invalid_argument) << bad;
  TrustedProxies every;
  every.add("0.0.0.0/0");
  EXPECT_TRUE(every.trusts(ip("203.0.113.9")));
}

TEST(ForwardedClient, TheLastUntrustedHopFromTrustedPeersOnly) {
  TrustedProxies trusted = proxies();
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  };
  const Case cases[] = {
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},            // an untrusted peer's list is ignored
      {"10.0.0.2", "", "10.0.0.2"},                              // a proxy's own request
      {"10.0.0.2", "198.51.100.1", "198.51.100.1"},
      {"10.0.0.2", "6.6.6.6, 198.51.100.1", "198.51.100.1"},     // what the client made up is left of its hop
      {"10.0.0.2", "198.51.100.1, 10.0.0.3", "198.51.100.1"},    // through two proxies
      {"10.0.0.2", "198.51.100.1,192.168.1.7 ,10.9.9.9", "198.51.100.1"},
      {"10.0.0.2", "10.0.0.4, 10.0.0.3", "10.0.0.4"},            // proxies only: the first
      {"10.0.0.2", "junk, 198.51.100.1", "198.51.100.1"},
      {"10.0.0.2", "198.51.100.1, junk", "10.0.0.2"},            // no address: the last good hop
      {"10.0.0.2", "198.51.100.1:5120", "198.51.100.1"},
      {"10.0.0.2", "[2001:db8:1::5]:5120", "2001:db8:1::5"},
      {"10.0.0.2", "2001:db8:1::5", "2001:db8:1::5"},
      {"::ffff:10.0.0.2", "198.51.100.1", "198.51.100.1"},
      {"2001:db8:aa::9", "::ffff:198.51.100.1", "198.51.100.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forwardedClient(trusted, ip(c.peer), c.forwardedFor), ip(c.client)) << c.peer << " / " << c.forwardedFor;
}

std::string v2(unsigned char command, unsigned char family, std::string addresses) {
  std::string header("\r\n\r\n\0\r\nQUIT\n", 12);
  header += static_cast<char>(0x20 | command);
  header += static_cast<char>(family);
  header += static_cast<char>(addresses.size() >> 8);
  header += static_cast<char>(addresses.size() & 0xFF);
  return header + addresses;
}

TEST(ProxyHeader, VersionsOneAndTwo) {
  using State = ProxyHeader::State;
  const std::string v4Addresses("\xCB\x00\x71\x07" "\x0A\x00\x00\x01" "\x13\x88" "\x00\x50", 12);
  std::string v6Addresses(36, '\0');
  v6Addresses[0] = '\x20', v6Addresses[1] = '\x01', v6Addresses[2] = '\x0d', v6Addresses[3] = '\xb8', v6Addresses[15] = '\x05';
  const std::string withTlv = v2(1, 0x11, v4Addresses + std::string("\x04\x00\x02" "ab", 5));
  struct Case {
    const char* what;
    std::string bytes;
    State state;
    std::size_t length;
    const char* source;  // nullptr: none (the peer itself)
  };
  const std::string v1 = "PROXY TCP4 203.0.113.7 10.0.0.1 5000 80\r\n";
  const Case cases[] = {
      {"v1 TCP4", v1 + "GET / HTTP/1.1\r\n", State::complete, v1.size(), "203.0.113.7"},
      {"v1 TCP6", "PROXY TCP6 2001:db8::5 2001:db8::1 5000 443\r\n", State::complete, 45, "2001:db8::5"},
      {"v1 UNKNOWN", "PROXY UNKNOWN\r\n", State::complete, 15, nullptr},
      {"v1 cut", v1.substr(0, 20), State::incomplete, 0, nullptr},
      {"v1 first bytes", "PRO", State::incomplete, 0, nullptr},
      {"v1 wrong family", "PROXY TCP4 2001:db8::5 10.0.0.1 5000 80\r\n", State::invalid, 0, nullptr},
      {"v1 bad port", "PROXY TCP4 203.0.113.7 10.0.0.1 70000 80\r\n", State::invalid, 0, nullptr},
      {"v1 missing field", "PROXY TCP4 203.0.113.7 10.0.0.1 5000\r\n", State::invalid, 0, nullptr},
      {"v1 no end within 107 bytes", "PROXY TCP4 " + std::string(120, '1'), State::invalid, 0, nullptr},
      {"v2 IPv4", v2(1, 0x11, v4Addresses) + "GET", State::complete, 28, "203.0.113.7"},
      {"v2 IPv6", v2(1, 0x21, v6Addresses), State::complete, 52, "2001:db8::5"},
      {"v2 with an extension", withTlv, State::complete, withTlv.size(), "203.0.113.7"},
      {"v2 LOCAL", v2(0, 0x00, ""), State::complete, 16, nullptr},
      {"v2 cut in the addresses", v2(1, 0x11, v4Addresses).substr(0, 20), State::incomplete, 0, nullptr},
      {"v2 cut in the signature", std::string("\r\n\r\n\0", 5), State::incomplete, 0, nullptr},
      {"v2 addresses too short", v2(1, 0x11, v4Addresses.substr(0, 8)), State::invalid, 0, nullptr},
      {"v2 another version", "\r\n\r\n" + std::string("\0", 1) + "\r\nQUIT\n\x11\x11" + std::string("\0\0", 2),
       State::invalid, 0, nullptr},
      {"v2 longer than taken", v2(1, 0x11, std::string(2000, 'x')), State::invalid, 0, nullptr},
      {"plain HTTP", "GET / HTTP/1.1\r\n", State::invalid, 0, nullptr},
  };
  for (const Case& c : cases) {
    ProxyHeader header = parseProxyHeader(c.bytes);
    EXPECT_EQ(header.state, c.state) << c.what;
    if (c.state != State::complete) continue;
    EXPECT_EQ(header.length, c.length) << c.what;
    EXPECT_EQ(header.source.has_value(), c.source != nullptr) << c.what;
    if (c.source && header.source) {
      EXPECT_EQ(*header.source, ip(c.source)) << c.what;
    }
  }
}

}  // namespace
}  // namespace hog::server::test
