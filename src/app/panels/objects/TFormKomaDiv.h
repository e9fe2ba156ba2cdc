#pragma once
#include <QDialog>
#include <memory>

#include "app/panels/objects/IFrameDivisionDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace kiln {

class CImageView;
class CMangaSystem;

// "分割画格": the rows, columns and the two gutters a rectangular panel
// frame is divided into, behind the document window's "分割画格(&D)..."
// items. Made once at start-up and reused: the rows and columns stay as
// last used, the gutters come from the engine settings at the first
// opening and on "初始化" (the dialog never writes them back). A small
// picture shows the grid without its gutters.
class TFormKomaDiv : public QDialog, public IFrameDivisionDialog {
    Q_OBJECT
public:
    TFormKomaDiv(QWidget* parent, const CMangaSystem& settings);
    ~TFormKomaDiv() override;

    // Modal; on OK the answer holds the spins' rows and columns, the two
    // gutters' texts as typed and the unit's item.
    bool Ask(TFrameDivisionAnswer& answer) override;

    // The gutters and their unit from the engine settings.
    void LoadMargins();
    // OK only for more than one cell.
    void UpdateOk();
    // The grid drawn afresh into the picture and shown.
    void DrawPreview();
    // The picture as last drawn, the size of PaintBox.
    const CImageView& Preview() const { return *m_preview; }

    QGroupBox* GroupBoxDiv = nullptr;
    QLabel* LabelRow = nullptr;
    QSpinBox* UpDownRow = nullptr;
    QLineEdit* EditRow = nullptr; // the text part of UpDownRow
    QLabel* LabelColumn = nullptr;
    QSpinBox* UpDownColumn = nullptr;
    QLineEdit* EditColumn = nullptr; // the text part of UpDownColumn
    QGroupBox* GroupBoxMargin = nullptr;
    QLabel* LabelLeftRight = nullptr;
    QSpinBox* UpDownFrameMarginX = nullptr;
    QLineEdit* EditFrameMarginX = nullptr; // the text part of UpDownFrameMarginX
    QLabel* LabelUpDown = nullptr;
    QSpinBox* UpDownFrameMarginY = nullptr;
    QLineEdit* EditFrameMarginY = nullptr; // the text part of UpDownFrameMarginY
    QLabel* LabelUnit = nullptr;
    QComboBox* ComboBoxFrameMarginUnit = nullptr;
    QPushButton* ButtonInit = nullptr;
    // Only marks where the picture goes; the form paints it there.
    QWidget* PaintBox = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const CMangaSystem& m_settings;
    bool m_firstActivation = true;
    std::unique_ptr<CImageView> m_preview;
};

} // namespace kiln
