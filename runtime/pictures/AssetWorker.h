// Decodes picture files of the game's own asset folder on a thread of its
// own, one at a time, so that the frame loop never waits for a large one
// (the sharper copies of the scene rooms' pictures, docs/assets.md). Each
// job names a file and what to do to its pixels once decoded (a colour key),
// which runs on that thread too. The files are the generator's, not bytes
// from outside: they go through the asset decoders without the web's limits.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Sprites.h"

namespace hog::pictures {

class AssetWorker {
 public:
  struct Decoded {
    int id = 0;
    bool ok = false;  // false: the file could not be read as a picture
    Pixels pixels;
  };
  using Finish = std::function<void(Pixels&)>;

  AssetWorker();
  ~AssetWorker();  // drops what waits, lets the decode under way end
  AssetWorker(const AssetWorker&) = delete;
  AssetWorker& operator=(const AssetWorker&) = delete;

  void submit(int id, std::string path, Finish finish = {});
  // The pictures finished since the last call; never waits.
  std::vector<Decoded> takeFinished();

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
  std::vector<Decoded> finished_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace hog::pictures
