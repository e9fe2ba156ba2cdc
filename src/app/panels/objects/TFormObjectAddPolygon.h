#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "dialogs/CUnitSizeEdit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace kiln {

class CImageView;

// "多边形": the diameter, the inner corners' share of the radius and the
// number of points of a star polygon added from the object menu, with a
// live preview of its outline in the foreground colour. Made once at
// start-up and reused; the command sets the resolution, rewrites the
// diameter for it, runs it modally and reads GetValues after OK.
class TFormObjectAddPolygon : public QDialog {
    Q_OBJECT
public:
    // The preview's colour and anti-aliasing, read at each redraw.
    struct TPreviewFill {
        uint32_t colour = 0xFF000000u;
        bool antialias = false;
    };

    TFormObjectAddPolygon(QWidget* parent, std::function<TPreviewFill()> previewFill);
    ~TFormObjectAddPolygon() override;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetGear = nullptr;
    QWidget* PaintBox = nullptr;
    QLineEdit* EditR = nullptr;
    QComboBox* ComboBox = nullptr;
    QSlider* TrackBar = nullptr;
    QLabel* LabelPer = nullptr;
    QSpinBox* UpDown = nullptr;
    QLineEdit* EditNum = nullptr; // the text part of UpDown
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    int32_t resolution = 600;
    // The diameter as the width side.
    CUnitSizeEdit diameterEdit;

    // The radius in pixels, the inner share (0.01..1) and the point count;
    // false while the point count's text is no whole number in range.
    bool GetValues(double& radius, double& ratio, int32_t& count) const;
    // The preview drawn afresh and shown.
    void DrawPreview();
    // The preview as last drawn, 100 x 100.
    const CImageView& Preview() const { return *m_preview; }

private:
    void PaintBoxPaint();

    std::function<TPreviewFill()> m_previewFill;
    std::unique_ptr<CImageView> m_preview;
};

} // namespace kiln
