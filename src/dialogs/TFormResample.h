#pragma once
#include <QDialog>

#include "commands/DocCanvasSize.h"
#include "dialogs/CUnitSizeEdit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace kiln {

class CMangaEngine;

// "图像大小" (the page scaled, with its resolution) or "缩放图层" (the
// active layer scaled; the resolution box disabled): the new size in
// pixels, cm, inches or percent, converted at the page's dpi. Made once at
// start-up; the proportions box keeps its state from use to use.
class TFormResample : public QDialog, public IImageSizeDialog {
    Q_OBJECT
public:
    enum TargetKind : int32_t { TargetDocument = 0, TargetLayer = 1 };

    explicit TFormResample(QWidget* parent);

    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QCheckBox* CheckBoxAspect = nullptr;
    QLineEdit* EditDpi = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    CUnitSizeEdit sizeEdit;
    // Set while a command fills the editors, so that no proportion follows.
    bool updating = false;
    int32_t targetKind = TargetDocument;
    CMangaEngine* document = nullptr;

    // The editors filled for target (the page, or its active layer of
    // width x height pixels), units back to pixel, with the caption and
    // the resolution box that go with it.
    void Fill(CMangaEngine& page, int32_t target, int32_t width, int32_t height);
    // Called by both commands just before the dialog shows; there is
    // nothing left to prepare by then.
    void Prepare();
    // The resolution box as a dpi: a whole number of 1 or more, otherwise
    // 600, so no 0 reaches the unit conversions or the printer's scale.
    int32_t ReadDpi() const;

    // The image size command's road: the page filled, modal; after OK the
    // request holds the editors' pixels and the resolution read by ReadDpi.
    bool Execute(CMangaEngine& page, TImageSizeRequest& request) override;

    void EditWidthKeyUp();
    void EditHeightKeyUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t Dpi() const;
    // The size the proportions are kept from: the target's when filled.
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
};

} // namespace kiln
