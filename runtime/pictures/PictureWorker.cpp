/*
 * Hands encoded pictures to one thread and collects the decoded results. submit queues bytes and
 * wakes run, which takes the oldest job, decodes it with the mutex released and puts the result in
 * finished_ for takeFinished. The mutex guards the queue, the results and the byte count; the two
 * atomic flags are also read without it by the decode under way.
 */
#include "runtime/pictures/PictureWorker.h"

#include <time.h>

#include <algorithm>
#include <utility>

namespace hog::pictures {
namespace {

// The processor time this thread has used.
std::chrono::nanoseconds threadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

// thread_ is declared last, so run starts when the other members are already built.
PictureWorker::PictureWorker(Limits limits, DecodeBudget budget)
    : limits_(limits), budget_(budget), thread_([this] { run(); }) {}

PictureWorker::~PictureWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool PictureWorker::submit(int id, std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    // The subtraction cannot wrap, since waitingBytes_ never exceeds the budget: with 60 MiB of 64
    // taken, 4 MiB still fit and one byte more does not.
    if (bytes.size() > budget_.waitingBytes - waitingBytes_) return false;
    waitingBytes_ += bytes.size();
    waiting_.push_back({id, std::move(bytes)});
  }
  wake_.notify_one();
  return true;
}

void PictureWorker::cancel(int id) {
  std::lock_guard lock(mutex_);
  const auto job = std::find_if(waiting_.begin(), waiting_.end(), [id](const Job& j) { return j.id == id; });
  if (job != waiting_.end()) {
    waitingBytes_ -= job->bytes.size();
    waiting_.erase(job);
  }
  // The job under way keeps its bytes counted until run has the lock again and drops the result.
  if (current_ == id) abandonCurrent_ = true;
  std::erase_if(finished_, [id](const DecodedPicture& r) { return r.id == id; });
}

std::vector<DecodedPicture> PictureWorker::takeFinished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

int PictureWorker::unfinished() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(waiting_.size() + finished_.size()) + (current_ ? 1 : 0);
}

void PictureWorker::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    current_ = job.id;
    abandonCurrent_ = false;
    lock.unlock();

    const auto deadline = threadTime() + budget_.time;
    bool late = false;
    Decoded decoded = decode(job.bytes, limits_, [&] {
      late = threadTime() > deadline;
      return !late && !stopping_ && !abandonCurrent_;
    });
    // Puts the reason in place of the decoder's general "abandoned" error.
    if (late) decoded = {{}, "its decode took longer than " + std::to_string(budget_.time.count()) + " ms"};

    lock.lock();
    waitingBytes_ -= job.bytes.size();
    if (!abandonCurrent_) finished_.push_back({job.id, std::move(decoded)});
    current_.reset();
  }
}

}  // namespace hog::pictures
