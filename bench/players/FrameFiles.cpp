/*
 * Draws each frame of LeftSequence in turn and writes its bytes to a numbered file; the first file
 * that fails ends the run with an exception, and those written before it stay.
 */
#include "bench/players/FrameFiles.h"

#include <cstddef>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "core/FrameSequences.h"
#include "frames/FramePictures.h"

namespace kvirl::players {

namespace {

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushes what is still buffered, so that a write failing only now is caught by the test
    // below, as a failed open is.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

std::vector<std::filesystem::path> WriteFrameFiles(const std::filesystem::path& folder) {
    // The window starts turning leftward, so LeftSequence is the order a user sees first.
    std::vector<std::filesystem::path> paths;
    for (std::size_t step = 0; step < LeftSequence.size(); ++step) {
        const FramePicture picture = DrawFramePicture(LeftSequence[step]);
        paths.push_back(folder / ("frame-" + std::to_string(step + 1) + ".bmp"));
        WriteBytes(paths.back(), picture.Bytes());
    }
    return paths;
}

}  // namespace kvirl::players
