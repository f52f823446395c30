// Clients sending submissions to hog-server processes as fast as they are
// answered, keeping which were acknowledged (200): for tests that kill,
// back up or fail over under load.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace hog::server::test {

class Load {
 public:
  // `ports[i]` is where client i sends, changed as servers come and go.
  // Client c sends "mi" for players c * 1,000,000 + i, i = 0, 1, ...
  explicit Load(std::vector<std::atomic<int>>& ports) : ports_(ports) {
    for (std::size_t c = 0; c < ports_.size(); ++c)
      threads_.emplace_back([this, c] {
        for (long long i = 0; !stop_; ++i) {
          long long player = static_cast<long long>(c) * 1'000'000 + i;
          long long score = 1000 + player % 977;
          int status = post(ports_[c], submit("mi", "L", score, player)).status;
          std::lock_guard lock(mutex_);
          (status == 200 ? acknowledged_ : refused_).emplace_back(player, score);
        }
      });
  }
  ~Load() { stop(); }
  void stop() {
    stop_ = true;
    for (auto& thread : threads_)
      if (thread.joinable()) thread.join();
  }
  // (player, score) of each acknowledged submission, in the order the
  // acknowledgements came; read once stopped.
  const std::vector<std::pair<long long, long long>>& acknowledged() const { return acknowledged_; }
  // How many were acknowledged so far: the first so many of acknowledged().
  std::size_t acknowledgedSoFar() {
    std::lock_guard lock(mutex_);
    return acknowledged_.size();
  }
  std::size_t refused() const { return refused_.size(); }

 private:
  std::vector<std::atomic<int>>& ports_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::vector<std::pair<long long, long long>> acknowledged_, refused_;
  std::vector<std::thread> threads_;
};

// Every one of the first `count` acknowledged submissions (all by default)
// is in `store`.
inline void expectAllKept(Store& store, const Load& load, std::size_t count = SIZE_MAX) {
  count = std::min(count, load.acknowledged().size());
  ASSERT_GT(count, 100u) << "too little load to show anything";
  std::size_t lost = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto [player, score] = load.acknowledged()[i];
    lost += store.bestScore(player) != score;
  }
  EXPECT_EQ(lost, 0u) << "of " << count << " acknowledged";
}

}  // namespace hog::server::test
