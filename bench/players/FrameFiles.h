#pragma once

#include <filesystem>
#include <vector>

namespace kvirl::players {

// Writes the four frame pictures into `folder` as frame-1.bmp to frame-4.bmp, numbered in the
// order Kvirl shows them from its start (leftward), so that a player given the files in name
// order plays what Kvirl plays. The files are the frames' own BMP bytes, unchanged. Returns
// the paths in that order; throws std::runtime_error naming a file it could not write.
std::vector<std::filesystem::path> WriteFrameFiles(const std::filesystem::path& folder);

}  // namespace kvirl::players
