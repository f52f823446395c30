// Who a request comes from when it comes through proxies of the operator's
// own (a load balancer, a reverse proxy): the proxies to trust, the client
// that X-Forwarded-For names, and the PROXY protocol's header (v1 and v2),
// which a balancer sends ahead of the connection's own bytes.
#pragma once

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio/ip/address.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hog::server {

using IpAddress = boost::asio::ip::address;

// The networks whose peers may say whom they forward.
class TrustedProxies {
 public:
  // "10.0.0.0/8", "2001:db8::/32", or a single address; throws
  // std::invalid_argument for anything else.
  void add(std::string_view network);
  bool empty() const { return networks_.empty(); }
  bool trusts(const IpAddress& address) const;

 private:
  struct Network {
    IpAddress base;
    int bits;
  };
  std::vector<Network> networks_;
};

// The client of a request that came from `peer` with the X-Forwarded-For
// list `forwardedFor` (its headers joined by commas): from a trusted peer,
// the list is walked from its right end (the hop nearest to us) past every
// trusted proxy to the first address that is not one; a list of trusted
// proxies only gives its first. A hop that is no address ends the walk at
// the last good one. From any other peer the list is ignored.
IpAddress forwardedClient(const TrustedProxies& trusted, const IpAddress& peer, std::string_view forwardedFor);

// A PROXY protocol header at the start of `bytes`.
struct ProxyHeader {
  enum class State { incomplete, invalid, complete } state = State::incomplete;
  std::size_t length = 0;             // of the header, when complete
  std::optional<IpAddress> source;    // the client; none for LOCAL or UNKNOWN (the peer itself)
};
ProxyHeader parseProxyHeader(std::string_view bytes);

// The most a PROXY header may take: v1's 107 bytes, v2's 16 and what
// follows (addresses and extensions), which this server takes up to this.
inline constexpr std::size_t kMostProxyHeader = 1024;

}  // namespace hog::server
