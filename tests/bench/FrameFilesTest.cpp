// The frame files the players are given: Kvirl's own frames, byte for byte, in the order the
// window shows them from its start.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/players/FrameFiles.h"
#include "core/FrameSequences.h"
#include "frames/FramePictures.h"

namespace kvirl {
namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FrameFiles, AreTheFramesBytesInTheOrderOfTheLeftwardStart) {
    // A folder of this run's own: other builds may run the same test at the same time.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("kvirl-frame-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    const auto paths = players::WriteFrameFiles(folder);

    ASSERT_EQ(paths.size(), LeftSequence.size());
    for (std::size_t step = 0; step < paths.size(); ++step) {
        SCOPED_TRACE(paths[step].string());
        EXPECT_EQ(paths[step].filename(), "frame-" + std::to_string(step + 1) + ".bmp");
        const FramePicture expected = DrawFramePicture(LeftSequence[step]);
        EXPECT_TRUE(std::ranges::equal(ReadFile(paths[step]), expected.Bytes()));
    }
    std::filesystem::remove_all(folder);
}

TEST(FrameFiles, NameTheFileTheyCannotWrite) {
    const std::filesystem::path missing =
        std::filesystem::path(::testing::TempDir()) / "kvirl-no-such-folder" / "deeper";
    EXPECT_THROW(players::WriteFrameFiles(missing), std::runtime_error);
}

}  // namespace
}  // namespace kvirl
