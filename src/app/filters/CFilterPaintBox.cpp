/*
 * Keeps a preview picture in an off-screen image the size of the widget and copies it to the
 * screen on each paint event. Clear, Composite and Frame change that image alone and ask for no
 * repaint, so update() is left to the caller.
 */
#include "app/filters/CFilterPaintBox.h"

#include <QPainter>

#include "image/CImageTile.h"
#include "image/TBltInfo32.h"

namespace kiln {

namespace {

constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFE8E8E8u;
// Squares half a period wide.
constexpr int32_t kCheckerPeriod = 8;

TBltInfo32 NormalBlend()
{
    // The opaque black is the colour that 8-bit and 1-bit pixels are painted with.
    TBltInfo32 info;
    info.op = BltOp::Normal;
    info.paintColor = 0xFF000000u;
    return info;
}

} // namespace

CFilterPaintBox::CFilterPaintBox(QWidget* parent, const char* name, int x, int y, int w, int h)
    : QWidget(parent)
    , image(w, h)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(x, y, w, h);
    // The image is filled at once, so a paint before the first preview shows the checkerboard.
    Clear();
}

void CFilterPaintBox::Clear()
{
    image.FillCheckerOffset(kCheckerLight, kCheckerDark, kCheckerPeriod, 0, 0);
}

void CFilterPaintBox::Composite(const CImageTile32& source, int32_t x, int32_t y)
{
    source.BlendRectOnto(NormalBlend(), image, x, y, 0, 0, source.Width(), source.Height());
}

void CFilterPaintBox::Composite(const CImageTile8& source, int32_t x, int32_t y)
{
    source.BltRectToImage32(NormalBlend(), image, x, y, 0, 0, source.Width(), source.Height());
}

void CFilterPaintBox::Composite(const CImageTile1& source, int32_t x, int32_t y)
{
    source.BltRectToImage32(NormalBlend(), image, x, y, 0, 0, source.Width(), source.Height());
}

void CFilterPaintBox::Frame()
{
    // Call this last: pixels composited afterwards would cover the frame.
    image.DrawRectOutline(0, 0, image.width, image.height, 0xFF000000u, 128);
}

void CFilterPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    image.DrawToDC(painter, 0, 0);
}

} // namespace kiln
