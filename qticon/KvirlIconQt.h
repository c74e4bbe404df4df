#pragma once

#include <QIcon>
#include <QImage>

#include "icon/IconImage.h"

namespace kvirl {

// One icon image as a 32-bit image with alpha, fully transparent where its mask is set.
QImage ToQImage(const IconImage& image);

// The program icon for the window, from the sixteen-colour images. Needs a QGuiApplication.
QIcon MakeKvirlIcon();

}  // namespace kvirl
