// The promotion site: static files under one folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hog::server {

// The regular file that `relative` (the decoded request path below the
// site's prefix) names inside `root`, or nothing when the path is empty,
// absolute, holds "..", "." or an empty or control character, or leads
// (through symlinks too) outside `root` or to anything but a regular file.
std::optional<std::filesystem::path> promoFile(const std::filesystem::path& root, std::string_view relative);

// The content type served for a file, by its extension.
std::string contentType(const std::filesystem::path& file);

}  // namespace hog::server
