/*
 * Jobs pass from the frame loop to one decoding thread, and their results back, through two queues
 * under one mutex; the decode itself runs unlocked, so submit and takeFinished wait only for brief
 * queue moves.
 */
#include "runtime/pictures/AssetWorker.h"

#include <utility>

namespace hog::pictures {

// thread_ is the last member declared, so the mutex and queues exist before run() first touches
// them.
AssetWorker::AssetWorker() : thread_([this] { run(); }) {}

AssetWorker::~AssetWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void AssetWorker::submit(int id, std::string path, Finish finish) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back({id, std::move(path), std::move(finish)});
  }
  wake_.notify_one();
}

std::vector<DecodedAsset> AssetWorker::takeFinished() {
  const std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void AssetWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    DecodedAsset done = decodeNow(job.id, job.path, job.finish);
    const std::lock_guard lock(mutex_);
    finished_.push_back(std::move(done));
  }
}

}  // namespace hog::pictures
