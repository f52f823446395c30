// A copy of the SQLite store while a server serves it, by SQLite's online
// backup: the copy is the database as one commit left it, whatever commits
// come while it is made.
#pragma once

#include <filesystem>

namespace hog::server {

// Copies the database `source` to `target` (replaced whole, never left half
// written: the copy is made beside it and renamed over it once synced and
// checked). Throws std::runtime_error when the source can't be read or the
// copy fails.
void backupSqlite(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace hog::server
