// Writes Kvirl's four frames as BMP files for the players scripts/bench runs beside it
// (ImageMagick's animate, gifsicle's gifview), so that they play the very same pictures:
//
//     kvirl_frame_files FOLDER      (frame-1.bmp to frame-4.bmp, in the order Kvirl plays them)

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "bench/players/FrameFiles.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: kvirl_frame_files FOLDER\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        for (const std::filesystem::path& path : kvirl::players::WriteFrameFiles(argv[1])) {
            std::puts(path.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvirl_frame_files: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
