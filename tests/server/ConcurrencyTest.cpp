// Many clients submitting at once lose nothing, on each store.
#include <atomic>
#include <vector>

#include "StoreKinds.h"

namespace hog::server::test {
namespace {

class ConcurrencyTest : public BoardTest {};

TEST_P(ConcurrencyTest, ConcurrentSubmissionsAreAllKept) {
  constexpr int kClients = 16;
  constexpr int kEach = 25;
  std::atomic<int> refused = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kEach; ++i) {
        // Every client: one single-mode player raised kEach times, and
        // kEach multi-mode records of another player.
        if (post(submit("si", "S" + std::to_string(c), 100 + i, c)).status != 200) ++refused;
        if (post(submit("mi", "M" + std::to_string(c), 1000 + c * kEach + i, 1000 + c)).status != 200) ++refused;
      }
    });
  }
  for (auto& client : clients) client.join();

  EXPECT_EQ(refused, 0);
  EXPECT_EQ(text("f=cr"), std::to_string(kClients + kClients * kEach));
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(text("f=hs&u=" + u(c) + "&gi=1"), std::to_string(100 + kEach - 1));
    EXPECT_EQ(text("f=hs&u=" + u(1000 + c) + "&gi=1"), std::to_string(1000 + c * kEach + kEach - 1));
  }
  // Every multi-mode score is distinct and above every single-mode one, so
  // the list shows them in exact order.
  std::vector<Row> rows = server_.store().top(kClients * kEach);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kClients * kEach));
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].score, 1000 + kClients * kEach - 1 - static_cast<long long>(i));
}

INSTANTIATE_TEST_SUITE_P(Stores, ConcurrencyTest, ::testing::Values(StoreKind::sqlite, StoreKind::redis), storeName);

}  // namespace
}  // namespace hog::server::test
