// Writes the program icon out at build time: Kvirl.ico with the three icon images, and
// kvirl-<N>.png for each size N given, for the desktop's icon theme.
//
//   kvirl_make_icons <output directory> <N>...
//
// Each file is written under a temporary name and takes its own name only once it is complete,
// so that a failed run leaves nothing that the build could take for a finished icon.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "icon/IcoFile.h"
#include "icon/KvirlIcon.h"
#include "qticon/KvirlIconQt.h"

namespace {

// A size in pixels: the whole word a number above 0.
int ParseSize(std::string_view word) {
    int size = 0;
    const char* const end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, size);
    if (error != std::errc() || stop != end || size <= 0) {
        throw std::runtime_error("size \"" + std::string(word) +
                                 "\" is not a whole number of pixels above 0");
    }
    return size;
}

// The largest sixteen-colour image whose size divides the wanted one, enlarged by whole pixels
// so that the icon's hard edges stay hard.
QImage ThemeImage(const std::vector<kvirl::IconImage>& images, int size) {
    const kvirl::IconImage* best = nullptr;
    for (const auto& image : images) {
        if (image.bitsPerPixel < 4 || size % image.width != 0) continue;
        if (best == nullptr || image.width > best->width) best = &image;
    }
    if (best == nullptr) {
        throw std::runtime_error("size \"" + std::to_string(size) +
                                 "\" is a multiple of no icon image's size");
    }
    return kvirl::ToQImage(*best).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Written unbuffered and piece by piece until the system refuses a piece, so that the error
// reported is the system's own (a full disk, say), not only that fewer bytes went out; the file
// takes its name once all of it is written.
void WriteFile(const std::filesystem::path& path, const QByteArray& bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 piece = file.write(bytes.constData() + done, bytes.size() - done);
        written = piece > 0;
        done += piece;
    }
    if (!written || !file.commit()) {
        throw std::runtime_error("cannot write " + path.string() + ": " +
                                 file.errorString().toStdString());
    }
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        throw std::runtime_error("cannot encode a PNG of " + std::to_string(image.width()) +
                                 " pixels");
    }
    return bytes;
}

void Run(const std::filesystem::path& dir, const std::vector<std::string_view>& sizeWords) {
    const auto images = kvirl::DrawIconImages();
    // Every size is looked at before anything is written.
    std::vector<std::pair<std::filesystem::path, QByteArray>> pngs;
    for (const std::string_view word : sizeWords) {
        const int size = ParseSize(word);
        pngs.emplace_back(dir / ("kvirl-" + std::to_string(size) + ".png"),
                          Png(ThemeImage(images, size)));
    }
    std::filesystem::create_directories(dir);

    const auto ico = kvirl::EncodeIco(images);
    WriteFile(dir / "Kvirl.ico", QByteArray(reinterpret_cast<const char*>(ico.data()),
                                            static_cast<qsizetype>(ico.size())));
    for (const auto& [path, png] : pngs) WriteFile(path, png);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory> <png size>...\n", argv[0]);
        return EXIT_FAILURE;
    }
    try {
        Run(argv[1], std::vector<std::string_view>(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
