// Writes the program icon out at build time: Kvirl.ico with the three icon images, and
// kvirl-<N>.png for each size N given, for the desktop's icon theme.
//
//   kvirl_make_icons <output directory> <N>...

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "icon/IcoFile.h"
#include "icon/KvirlIcon.h"
#include "qticon/KvirlIconQt.h"

namespace {

// The largest sixteen-colour image whose size divides the wanted one, enlarged by whole pixels
// so that the icon's hard edges stay hard.
QImage ThemeImage(const std::vector<kvirl::IconImage>& images, int size) {
    const kvirl::IconImage* best = nullptr;
    for (const auto& image : images) {
        if (image.bitsPerPixel < 4 || size % image.width != 0) continue;
        if (best == nullptr || image.width > best->width) best = &image;
    }
    if (best == nullptr) throw std::runtime_error("no icon image fits " + std::to_string(size));
    return kvirl::ToQImage(*best).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void Run(const std::filesystem::path& dir, const std::vector<int>& sizes) {
    std::filesystem::create_directories(dir);
    const auto images = kvirl::DrawIconImages();

    const auto ico = kvirl::EncodeIco(images);
    std::ofstream file(dir / "Kvirl.ico", std::ios::binary);
    file.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + (dir / "Kvirl.ico").string());

    for (const int size : sizes) {
        const auto path = dir / ("kvirl-" + std::to_string(size) + ".png");
        if (!ThemeImage(images, size).save(QString::fromStdString(path.string()), "PNG"))
            throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory> <png size>...\n", argv[0]);
        return EXIT_FAILURE;
    }
    try {
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(std::stoi(argv[i]));
        Run(argv[1], sizes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
