#pragma once
#include <QDialog>
#include <functional>

#include "dialogs/CMultiTrackBar.h"
#include "engine/TMangaVectorProp.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kiln {

class CMangaEngine;
class CMangaVector;

// "图像物体属性": name, opacity, resolution, zoom and tiling of an image
// object, with a picture of it. While it is open every release of the
// mouse over it writes all of its values into the active object of the
// active layer, so the page shows them at once. Made once at start-up;
// the object panel's property command prepares and runs it.
class TFormObjectImg : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kPreviewWidth = 150;
    static constexpr int32_t kPreviewHeight = 181;

    // activeDocument answers the page of the active document window, or
    // null; objectChanged refits and redraws that window after a release
    // wrote into its object.
    TFormObjectImg(QWidget* parent, std::function<CMangaEngine*()> activeDocument, std::function<void()> objectChanged);

    QLineEdit* EditName = nullptr;
    QLabel* LabelAlpha = nullptr;
    QComboBox* ComboBoxDpi = nullptr;
    QSpinBox* UpDownZoom = nullptr;
    QLineEdit* EditZoom = nullptr; // the text part of UpDownZoom
    QSpinBox* UpDownRepeatX = nullptr;
    QSpinBox* UpDownRepeatY = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The opacity slider on the rectangle of the hidden paint box
    // "PaintBoxAlpha", 0..255 with one thumb.
    CMultiTrackBar alphaSlider;
    // The caller's picture of the object fitted into the preview, and
    // where Redraw last put it.
    CImage32 objectImage;
    int32_t imageX = 0;
    int32_t imageY = 0;
    // Set while SetProps fills the controls.
    bool loading = false;
    // The object's properties as they were before the dialog showed.
    TMangaVectorProp savedProps;

    void SetProps(const CMangaVector& object);
    // The controls into record: a resolution that is not a whole number of
    // 1 or more leaves record's as it was.
    void GetProps(TMangaVectorProp& record) const;
    // With an active page: the slider, the checkerboard with the picture
    // centred and outlined, and the opacity in percent.
    void Redraw();

    // The property command's run for an image object once its picture and
    // status text are in place: the controls filled, the properties saved
    // and the dialog shown. OK writes the name and the controls into the
    // object; Cancel puts the saved properties back. True on OK, when the
    // caller records savedProps for undo.
    bool Execute(CMangaVector& object);

    const CImageView& Canvas() const { return m_canvas; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The active object of the active layer of the active page, or null.
    CMangaVector* ActiveObject() const;

    std::function<CMangaEngine*()> m_activeDocument;
    std::function<void()> m_objectChanged;
    CImageView m_canvas;
};

} // namespace kiln
