// Draws texts as this build of Qt draws them on this system, black on white, and prints which of
// their pixels are ink: the end-to-end test under Wine looks for them in what the program's
// window and its menus show.
//
//   kvirl_text_pictures FACE TEXTS
//
// FACE is "menu", the face Qt gives menus here, or FAMILY:POINTS:WEIGHT, such as "Tahoma:8:400".
// TEXTS is a UTF-8 file of one text a line, kept off the command line, which Wine would pass on
// in the host's character set. The first line printed names the face that was found and where
// the texts are drawn, as "FAMILY|PIXELS|WEIGHT|MARGIN": each text's box, the line it is laid
// out on, has its top left corner MARGIN pixels right of and below the picture's. Then one line
// for each text: its picture's rows from the top, separated by '/', each pixel '#' for ink and
// '.' for paper.

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Room around the text for glyphs that reach beyond its advance.
constexpr int kMargin = 4;

std::optional<QFont> FaceNamed(const QString& name) {
    if (name == QLatin1String("menu")) return QApplication::font("QMenu");
    const QStringList parts = name.split(u':');
    bool pointsRead = false;
    bool weightRead = false;
    if (parts.size() != 3) return std::nullopt;
    const int points = parts[1].toInt(&pointsRead);
    const int weight = parts[2].toInt(&weightRead);
    if (!pointsRead || !weightRead) return std::nullopt;
    return QFont(parts[0], points, weight);
}

// Ink as the test reads a screen: darker than middle grey.
QString Picture(const QFont& face, const QString& text) {
    const QFontMetrics metrics(face);
    QImage image(metrics.horizontalAdvance(text) + 2 * kMargin, metrics.height() + 2 * kMargin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(face);
    painter.setPen(Qt::black);
    painter.drawText(kMargin, kMargin + metrics.ascent(), text);
    painter.end();
    QString rows;
    for (int y = 0; y < image.height(); ++y) {
        if (y > 0) rows += u'/';
        for (int x = 0; x < image.width(); ++x)
            rows += qGray(image.pixel(x, y)) < 128 ? u'#' : u'.';
    }
    return rows;
}

int Fail(const QString& why) {
    std::fprintf(stderr, "kvirl_text_pictures: %s\n", qUtf8Printable(why));
    return EXIT_FAILURE;
}

int Refuse(const char* why) {
    return Fail(QStringLiteral("%1\nusage: kvirl_text_pictures FACE TEXTS").arg(why));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) return Refuse("two arguments are wanted");
    const std::optional<QFont> face = FaceNamed(arguments[1]);
    if (!face) return Refuse("FACE is \"menu\" or FAMILY:POINTS:WEIGHT");
    QFile texts(arguments[2]);
    if (!texts.open(QIODevice::ReadOnly))
        return Fail(texts.fileName() + ": " + texts.errorString());

    const QFontInfo found(*face);
    std::printf("%s|%d|%d|%d\n", qUtf8Printable(found.family()), found.pixelSize(), found.weight(),
                kMargin);
    for (const QString& text : QString::fromUtf8(texts.readAll()).split(u'\n')) {
        if (!text.isEmpty()) std::printf("%s\n", qUtf8Printable(Picture(*face, text)));
    }
    if (std::fflush(stdout) != 0) return Fail(QStringLiteral("the pictures could not be written"));
    return EXIT_SUCCESS;
}
