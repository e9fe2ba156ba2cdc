#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kiln {

class CMangaEngine;

// "二值化设置": the style and line count of the dither that the engine
// settings share among all pages, which turns grey into black and white
// where gradients and patterns are drawn without grey levels. Made once at
// start-up; its controls keep their last values.
class TFormDither : public QDialog {
    Q_OBJECT
public:
    explicit TFormDither(QWidget* parent);

    QLabel* LabelStyle = nullptr;
    QComboBox* ComboBoxStyle = nullptr;
    QComboBox* ComboBoxHalftoneLine = nullptr;
    QLabel* LabelLine = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The line count is only asked for the halftone screen.
    void ComboBoxStyleChange();

    // The property command's run for a 1-bit layer of document: the
    // dither's style and lines shown, modal; after OK the lines typed (the
    // former ones when the text is no number) and the chosen style take
    // effect at the page's dpi. False, the dither untouched, on Cancel.
    bool Execute(CMangaEngine& document);

    // Keeps the dither in step with document, on a change of the active
    // page or of its resolution (forced false) and after the dialog's OK
    // (forced true, with the dialog's style). Unforced, the dither keeps its
    // own style, and a halftone screen already built for the page's dpi is
    // left as it is; the matrix styles are rebuilt each time.
    void ApplyStyle(CMangaEngine& document, bool forced);

protected:
    // The focus starts on OK.
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
