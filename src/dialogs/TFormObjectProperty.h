#pragma once
#include <QDialog>
#include <functional>

#include "dialogs/CMultiTrackBar.h"
#include "dialogs/CUnitSizeEdit.h"
#include "engine/TMangaVectorProp.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractSpinBox;

namespace kiln {

class CMangaEngine;
class CMangaVector;

// "物体属性": name, opacity, fill colour, anti-aliasing, line width and
// rounded corners of a shape, frame, stroke or line object. Every change
// is written at once into the active object of the active layer, so the
// page shows it while the dialog is open; the opening command keeps the
// properties from before (savedProps) for Cancel and for the undo record.
// Made once at start-up.
class TFormObjectProperty : public QDialog {
    Q_OBJECT
public:
    // activeDocument answers the page of the active document window, or
    // null; objectChanged refits and redraws that window after a change was
    // written into its object.
    TFormObjectProperty(
        QWidget* parent, std::function<CMangaEngine*()> activeDocument, std::function<void()> objectChanged);

    QLineEdit* EditName = nullptr;
    QLabel* LabelAlpha = nullptr;
    QCheckBox* CheckBoxAA = nullptr;
    QGroupBox* GroupBox = nullptr;
    QLabel* LabelLineWidth = nullptr;
    QLineEdit* EditLineWidth = nullptr;
    // Arrows of their own: each step moves the line width by one pixel.
    QAbstractSpinBox* UpDownLineWidth = nullptr;
    QComboBox* ComboBoxWidth = nullptr;
    QCheckBox* CheckBoxRound = nullptr;
    QLabel* LabelFillRoundRate = nullptr;
    QComboBox* ComboBoxFillRound = nullptr;
    // Steps the percentage in ComboBoxFillRound by 5 within 0..100.
    QAbstractSpinBox* UpDownFillRound = nullptr;
    QLabel* LabelFillRoundRatePercent = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    // The opacity slider on the hidden paint box "PaintBoxAlpha", 0..255.
    CMultiTrackBar alphaSlider;
    // The line width in pixels, with its unit.
    CUnitSizeEdit lineWidth;
    uint32_t fillColour = 0xFFFFFFFFu;
    bool loading = false;
    // The object's properties as they were before the dialog showed.
    TMangaVectorProp savedProps;

    void SetProps(const CMangaVector& object);
    // The controls into record: opacity, anti-aliasing and colour always;
    // the line width when the record's kind has one; the rounding when the
    // round box is enabled.
    void GetProps(TMangaVectorProp& record) const;
    void Redraw();
    void ApplyToActiveObject();
    // The round percentage the rate is read from: the combo's text as a
    // whole number in 0..100, the last valid one otherwise.
    int32_t RoundPosition() const;

    // Handlers, public for the tests that press them as a hand would.
    void CheckBoxRoundClick();
    void ComboBoxWidthSelect();
    void UpDownLineWidthClick(int steps);
    void UpDownFillRoundClick(int steps);
    void PaintBoxMouseDown();

    const CImageView& Swatch() const { return m_swatch; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int32_t ActiveDpi() const;
    // Anti-aliasing is offered to shapes that are not rectangles, and to
    // rectangles with round corners.
    void UpdateAAEnabled();

    std::function<CMangaEngine*()> m_activeDocument;
    std::function<void()> m_objectChanged;
    CImageView m_swatch;
    TMangaVectorKind m_kind = TMangaVectorKind::None;
    mutable int32_t m_roundPosition = 100;
};

} // namespace kiln
