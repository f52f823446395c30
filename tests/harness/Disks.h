// Real disks that fail the way a player's do: a small tmpfs that the test
// fills up, and the same remounted read-only. Mounting needs root (CI runs
// tests as root); where it is refused, `skip()` says why and the test skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace hog::test {

class SmallDisk {
 public:
  static constexpr std::size_t kBytes = 256 * 1024;

  SmallDisk() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hog-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      skip_ = std::string("no temporary folder: ") + std::strerror(errno);
      return;
    }
    path_ = pattern;
    const std::string size = "size=" + std::to_string(kBytes);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, size.c_str()) != 0)
      skip_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
    else
      mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Why the disk could not be made; empty when it is there.
  const std::string& skip() const { return skip_; }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

  // Takes every free byte with one file; `empty` gives them back.
  void fill() const {
    std::ofstream out(file("filler"), std::ios::binary);
    const std::string block(4096, 'x');
    for (std::size_t i = 0; i < 2 * kBytes / block.size() && out.write(block.data(), block.size()); ++i) {
    }
  }
  void empty() const { std::filesystem::remove(file("filler")); }
  // Read-only (true) or writable again (false).
  bool readOnly(bool on) const {
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0),
                   ("size=" + std::to_string(kBytes)).c_str()) == 0;
  }

 private:
  std::string path_, skip_;
  bool mounted_ = false;
};

}  // namespace hog::test
