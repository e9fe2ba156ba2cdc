#pragma once
#include <QDialog>

#include "commands/DocCanvasSize.h"
#include "dialogs/CUnitSizeEdit.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace kiln {

class CMangaEngine;
class TImageBox;

// "画布大小": the new canvas size in pixels, cm, inches or percent of the
// page, and the anchor cell the page keeps its place by. A 3 x 3 picker
// shows the anchor; a preview shows the page's thumbnail with the new
// canvas outlined over it. Made once at start-up; the anchor and the
// proportions box keep their state from use to use.
class TFormResize2 : public QDialog, public ICanvasSizeDialog {
    Q_OBJECT
public:
    explicit TFormResize2(QWidget* parent);

    TImageBox* PaintBox = nullptr;
    QLabel* LabelDatums = nullptr;
    TImageBox* PaintBox2 = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QCheckBox* CheckBoxAspect = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    CUnitSizeEdit sizeEdit;
    CMangaEngine* document = nullptr;
    CImageView anchorView;
    CImageView thumbnail;
    CImageView preview;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // Column + 3 x row; 4 the centre.
    int32_t anchor = 4;

    // The page's size and dpi in the editors (units back to pixel), the
    // thumbnail rendered; then modal. After OK the request holds the
    // editors' pixels and the anchor.
    bool Execute(CMangaEngine& page, TCanvasSizeRequest& request) override;

    // The thumbnail of the page, fitted into the preview.
    void UpdatePreview();
    void DrawPreviews();
    void PaintBoxMouseDown(int x, int y);
    void EditWidthKeyUp();
    void EditHeightKeyUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t Dpi() const;
};

} // namespace kiln
