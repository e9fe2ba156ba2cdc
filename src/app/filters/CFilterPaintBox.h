#pragma once
#include <QWidget>
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform_qt/CImageView.h"

namespace kiln {

// The preview box of a filter dialog (150 x 150 unless a dialog says
// otherwise): an off-screen image of the box's size that the dialog draws its preview into and that the box
// paints. A preview starts from the checkerboard of white and 0xFFE8E8E8 in
// 4-pixel squares; the filtered pixels are composited over it with the
// normal blend (8-bit and 1-bit pixels as black coverage); motion blur and
// noise finish with Frame.
class CFilterPaintBox : public QWidget {
public:
    static constexpr int32_t kSide = 150;

    CFilterPaintBox(QWidget* parent, const char* name, int x, int y, int w = kSide, int h = kSide);

    // The checkerboard, whole.
    void Clear();
    // The image placed with its (0, 0) at (x, y) of the box.
    void Composite(const CImageTile32& image, int32_t x, int32_t y);
    void Composite(const CImageTile8& image, int32_t x, int32_t y);
    void Composite(const CImageTile1& image, int32_t x, int32_t y);
    // A one-pixel black frame at alpha 128 around the box's edge.
    void Frame();

    CImageView image;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kiln
