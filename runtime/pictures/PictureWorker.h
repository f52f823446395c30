// Decodes pictures on a thread of its own, one at a time, so that the frame
// loop never waits for a decode. Each decode has a time budget (it is
// abandoned when the budget is spent) and the bytes waiting to be decoded
// have a memory budget; the decoder's limits bound the rest. The time is the
// worker's own processor time, so that a busy machine does not fail a
// picture that a quiet one would show.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/pictures/Decoding.h"
#include "runtime/pictures/PictureDecoder.h"

namespace hog::pictures {

struct DecodeBudget {
  std::chrono::milliseconds time{2000};             // one picture's decode, in processor time
  std::size_t waitingBytes = std::size_t{64} << 20;  // pictures submitted, not decoded yet
};

class PictureWorker : public Decoding {
 public:
  explicit PictureWorker(Limits limits = {}, DecodeBudget budget = {});
  ~PictureWorker() override;  // abandons the decode under way, drops what waits
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  // Queues a picture's bytes; false (nothing queued) when they would take
  // the waiting bytes over the budget.
  bool submit(int id, std::string bytes) override;
  // Forgets a picture: dropped if waiting, abandoned if under way, its
  // result thrown away if finished.
  void cancel(int id) override;
  // The pictures finished since the last call, in the order they finished; never waits.
  std::vector<DecodedPicture> takeFinished() override;
  // Pictures submitted whose result has not been taken.
  int unfinished() const;

 private:
  struct Job {
    int id = 0;
    std::string bytes;
  };
  void run();

  const Limits limits_;
  const DecodeBudget budget_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::size_t waitingBytes_ = 0;  // of waiting_ and the job under way
  std::optional<int> current_;
  std::vector<DecodedPicture> finished_;
  std::atomic<bool> stopping_{false}, abandonCurrent_{false};
  std::thread thread_;
};

}  // namespace hog::pictures
