/*
 * Copies a PNG from the icon resources into a CImage32, row by row.
 */
#include "app/shell/IconPicture.h"

#include <QImage>
#include <QString>
#include <cstring>

namespace kiln {

CImage32 LoadIconPicture(const char* name)
{
    CImage32 picture;
    // The conversion guarantees four bytes per pixel, which the width * 4 of the row copy relies
    // on.
    const QImage image = QImage(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(name)))
                             .convertToFormat(QImage::Format_ARGB32);
    // A missing resource gives a null image.
    if (image.isNull() || !picture.Resize(image.width(), image.height()))
        return picture;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.PixelPtr(0, y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    return picture;
}

} // namespace kiln
