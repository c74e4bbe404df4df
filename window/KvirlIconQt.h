#pragma once

#include <QIcon>
#include <QImage>

#include "icon/IconImage.h"

namespace kvirl {

// One icon image as a 32-bit image with alpha, fully transparent where its mask is set.
QImage ToQImage(const IconImage& image);

// The program icon for the window, from the sixteen-colour images; the two-colour one is only for
// monochrome displays and would compete with the 32 x 32 colour image. Needs a QGuiApplication.
QIcon MakeKvirlIcon();

}  // namespace kvirl
