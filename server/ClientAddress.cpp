/*
 * Finds the address a connection or request comes from when proxies stand in between.
 * parseProxyHeader looks at the signature that opens a connection's bytes and hands them to
 * parseV1 or parseV2, while forwardedClient walks an X-Forwarded-For list and asks TrustedProxies
 * about each hop. Addresses pass through plain on both paths and in the trust list, so an IPv4
 * peer compares equal whichever way it was written. The parsers keep no state: after an incomplete
 * result, the header has to be parsed again from its first byte with more bytes there.
 */
#include "server/ClientAddress.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace hog::server {
namespace asio = boost::asio;

namespace {

// An IPv4 address that came as IPv6 (::ffff:a.b.c.d, a dual-stack
// listener's) as the IPv4 address it is.
IpAddress plain(const IpAddress& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address;
}

std::optional<IpAddress> parseAddress(std::string_view text) {
  // The error_code overload turns bad text into an empty result where the other one would throw.
  boost::system::error_code error;
  auto address = asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return plain(address);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One hop of X-Forwarded-For: an address, maybe with a port
// ("203.0.113.7:5120", "[2001:db8::1]:5120").
std::optional<IpAddress> parseHop(std::string_view hop) {
  hop = trimmed(hop);
  if (hop.starts_with('[')) {
    std::size_t end = hop.find(']');
    if (end == std::string_view::npos) return std::nullopt;
    return parseAddress(hop.substr(1, end - 1));
  }
  std::size_t colon = hop.find(':');
  if (colon != std::string_view::npos && hop.find(':', colon + 1) == std::string_view::npos)
    hop = hop.substr(0, colon);  // IPv4 and a port
  return parseAddress(hop);
}

// Compares the first `bits` bits. For a /12, the first byte is compared under 0xFF and the second
// under 0xF0, then the count falls below zero and ends the loop. With 0 bits everything matches.
// `bits` must not exceed 8 * N, or the index leaves the arrays; TrustedProxies::add sees to that.
template <std::size_t N>
bool sameBits(const std::array<unsigned char, N>& a, const std::array<unsigned char, N>& b, int bits) {
  for (std::size_t i = 0; bits > 0; ++i, bits -= 8) {
    unsigned mask = bits >= 8 ? 0xFF : (0xFF << (8 - bits)) & 0xFF;
    if ((a[i] & mask) != (b[i] & mask)) return false;
  }
  return true;
}

constexpr std::string_view kV1 = "PROXY ";
// The length is given because the literal holds a null byte, at which the view would otherwise
// end.
constexpr std::string_view kV2{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr std::size_t kMostV1 = 107;

ProxyHeader invalid() { return {ProxyHeader::State::invalid, 0, std::nullopt}; }

// "PROXY TCP4 SRC DST SPORT DPORT\r\n", "PROXY UNKNOWN ...\r\n".
ProxyHeader parseV1(std::string_view bytes) {
  // The search covers the first 107 bytes only. With fewer bytes and no line end, more may still
  // come; from 107 on the header is refused, so a peer that never ends its line isn't waited for
  // without limit.
  std::size_t end = bytes.substr(0, kMostV1).find("\r\n");
  if (end == std::string_view::npos)
    return bytes.size() < kMostV1 ? ProxyHeader{} : invalid();
  std::string_view line = bytes.substr(kV1.size(), end - kV1.size());
  ProxyHeader header{ProxyHeader::State::complete, end + 2, std::nullopt};
  std::vector<std::string_view> fields;
  // std::min turns "no more spaces" into the end of the line. Two spaces in a row give an empty
  // field, which then breaks the count of five or fails to parse.
  for (std::size_t at = 0; at <= line.size();) {
    std::size_t space = std::min(line.size(), line.find(' ', at));
    fields.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  // Whatever follows UNKNOWN is left unread, but the length still covers the whole line so that it
  // can be skipped.
  if (!fields.empty() && fields[0] == "UNKNOWN") return header;
  if (fields.size() != 5 || (fields[0] != "TCP4" && fields[0] != "TCP6")) return invalid();
  auto source = parseAddress(fields[1]);
  if (!source || !parseAddress(fields[2]) || source->is_v4() != (fields[0] == "TCP4")) return invalid();
  for (std::string_view port : {fields[3], fields[4]}) {
    int value = -1;
    // The number must fill its field: "80x" stops short of the end and is refused.
    auto [stop, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || stop != port.data() + port.size() || value < 0 || value > 65535) return invalid();
  }
  header.source = source;
  return header;
}

// The 12-byte signature, version and command, family, length, addresses.
ProxyHeader parseV2(std::string_view bytes) {
  constexpr std::size_t kFixed = 16;
  if (bytes.size() < kFixed) return {};
  // Bytes are taken as unsigned, since a plain char above 0x7F could be negative and spoil the
  // shifts below.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned version = byte(12) >> 4, command = byte(12) & 0x0F, family = byte(13) >> 4;
  // The length is big-endian and leaves out the fixed part: bytes 0x00 0x0C mean 12, so 28 in all.
  // It is checked before the wait for the rest, so an oversized header is refused as soon as its
  // first 16 bytes are in.
  std::size_t length = kFixed + (std::size_t{byte(14)} << 8 | byte(15));
  if (version != 2 || command > 1 || length > kMostProxyHeader) return invalid();
  if (bytes.size() < length) return {};
  ProxyHeader header{ProxyHeader::State::complete, length, std::nullopt};
  if (command == 0) return header;  // LOCAL: the balancer's own connection (a health check)
  if (family == 1) {
    // Two addresses of 4 bytes and two ports of 2 make 12; for IPv6, two of 16 and two of 2 make
    // 36. Anything beyond is skipped as part of the length.
    if (length < kFixed + 12) return invalid();
    asio::ip::address_v4::bytes_type source;
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = byte(kFixed + i);
    header.source = IpAddress(asio::ip::address_v4(source));
  } else if (family == 2) {
    if (length < kFixed + 36) return invalid();
    asio::ip::address_v6::bytes_type source;
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = byte(kFixed + i);
    header.source = plain(IpAddress(asio::ip::address_v6(source)));
  }
  return header;  // another family (UNSPEC, a UNIX socket): the peer itself
}

}  // namespace

void TrustedProxies::add(std::string_view network) {
  std::size_t slash = network.find('/');
  auto base = parseAddress(network.substr(0, slash));
  int most = base && base->is_v4() ? 32 : 128;
  int bits = most;
  if (base && slash != std::string_view::npos) {
    std::string_view text = network.substr(slash + 1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) bits = -1;
  }
  if (!base || bits < 0 || bits > most)
    throw std::invalid_argument("trusted_proxy must be an address or a network (10.0.0.0/8, 2001:db8::/32), not " +
                                std::string(network));
  networks_.push_back({*base, bits});
}

bool TrustedProxies::trusts(const IpAddress& address) const {
  IpAddress peer = plain(address);
  for (const Network& network : networks_) {
    // Networks of the other family are passed over, as to_v4 and to_v6 throw on an address of the
    // wrong kind.
    if (network.base.is_v4() != peer.is_v4()) continue;
    bool inside = peer.is_v4() ? sameBits(network.base.to_v4().to_bytes(), peer.to_v4().to_bytes(), network.bits)
                               : sameBits(network.base.to_v6().to_bytes(), peer.to_v6().to_bytes(), network.bits);
    if (inside) return true;
  }
  return false;
}

IpAddress forwardedClient(const TrustedProxies& trusted, const IpAddress& peer, std::string_view forwardedFor) {
  IpAddress client = plain(peer);
  if (!trusted.trusts(client)) return client;
  while (!trimmed(forwardedFor).empty()) {
    std::size_t comma = forwardedFor.rfind(',');
    std::string_view hop = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    auto address = parseHop(hop);
    if (!address) return client;
    client = *address;
    if (!trusted.trusts(client)) return client;
  }
  return client;
}

ProxyHeader parseProxyHeader(std::string_view bytes) {
  // Only as many bytes as have come are compared, so the start of a signature, or no bytes at all,
  // counts as incomplete: "PRO" waits for more, "GET" is invalid at once.
  std::size_t common = std::min(bytes.size(), kV2.size());
  if (bytes.substr(0, common) == kV2.substr(0, common)) return common < kV2.size() ? ProxyHeader{} : parseV2(bytes);
  common = std::min(bytes.size(), kV1.size());
  if (bytes.substr(0, common) == kV1.substr(0, common)) return common < kV1.size() ? ProxyHeader{} : parseV1(bytes);
  return invalid();
}

}  // namespace hog::server
