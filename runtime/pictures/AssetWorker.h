// Decodes picture files of the game's own asset folder on a thread of its
// own, one at a time, so that the frame loop never waits for a large one
// (AssetDecoding.h). What is done to a file's pixels once decoded (a colour
// key) runs on that thread too.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/pictures/AssetDecoding.h"

namespace hog::pictures {

class AssetWorker : public AssetDecoding {
 public:
  AssetWorker();
  ~AssetWorker() override;  // drops what waits, lets the decode under way end
  AssetWorker(const AssetWorker&) = delete;
  AssetWorker& operator=(const AssetWorker&) = delete;

  bool ahead() const override { return true; }
  void submit(int id, std::string path, Finish finish) override;
  std::vector<DecodedAsset> takeFinished() override;

 private:
  struct Job {
    int id = 0;
    std::string path;
    Finish finish;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::vector<DecodedAsset> finished_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace hog::pictures
