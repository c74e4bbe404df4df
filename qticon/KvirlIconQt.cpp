#include "qticon/KvirlIconQt.h"

#include <QPixmap>

#include "icon/KvirlIcon.h"

namespace kvirl {

QImage ToQImage(const IconImage& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb colour = image.palette[image.PixelAt(x, y)];
            out.setPixel(x, y,
                         image.TransparentAt(x, y) ? qRgba(0, 0, 0, 0)
                                                   : qRgb(colour.red, colour.green, colour.blue));
        }
    }
    return out;
}

QIcon MakeKvirlIcon() {
    QIcon icon;
    // The two-colour image is for monochrome displays; in the QIcon it would compete with the
    // 32 x 32 colour image.
    for (const IconImage& image : DrawIconImages())
        if (image.bitsPerPixel > 1) icon.addPixmap(QPixmap::fromImage(ToQImage(image)));
    return icon;
}

}  // namespace kvirl
