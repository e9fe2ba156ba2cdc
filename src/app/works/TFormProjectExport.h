#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform_qt/CImageView.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kiln {

class CFontList;
class CMangaViewProject;
class ITextOutput;
class TImageBox;

// A size text of the page-number dialog as points: a finite decimal number
// within what a work file may hold; false otherwise.
bool NombreSizeFromText(const QString& text, double& size);
// An edge text as pixels: a decimal integer (or, with asReal, any decimal
// number truncated toward zero) within what a work file may hold; false
// otherwise.
bool NombreEdgeFromText(const QString& text, bool asReal, int32_t& pixels);

// "页码设置 (作品)": where a work's page numbers stand, their face and size,
// a white edge and a shift in millimetres. Every change is written into the
// target work at once and the open page's number redrawn (refreshPage), so
// the user sees it while the dialog is open; the command keeps a copy to
// put back on Cancel. Made once at start-up; the face list is filled at the
// first LoadFonts and kept.
class TFormProjectExport : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 281;
    static constexpr int kPreviewHeight = 69;

    TFormProjectExport(QWidget* parent, const CFontList& fonts);
    ~TFormProjectExport() override;

    // The work Apply writes into; null for none. It stays set after the
    // dialog closes.
    void SetTarget(CMangaViewProject* work) { m_target = work; }
    // The face names listed once, the stored index selected; then the
    // preview drawn.
    void LoadFonts();
    // The edge width follows the edge box; the offsets are off for hidden
    // numbers.
    void UpdateState();
    // The controls written into the target (size and edge width as one step
    // that ends at the first text that is no number), then refreshPage.
    void Apply();
    // "0123456789" at 6 pt in the chosen face, with the white edge when
    // checked, on mid-grey.
    void DrawPreview();
    const CImageView& Preview() const { return m_preview; }

    // Redraws the number of the open page after each Apply; may be empty.
    std::function<void()> refreshPage;

    QGroupBox* GroupBoxNom = nullptr;
    QLabel* LabelPos = nullptr;
    QComboBox* ComboBoxAlign = nullptr;
    QLabel* LabelFont = nullptr;
    QComboBox* ComboBoxFont = nullptr;
    QLabel* LabelSize = nullptr;
    QComboBox* ComboBoxPt = nullptr;
    QLabel* LabelPt = nullptr;
    QCheckBox* CheckBoxEdge = nullptr;
    QLabel* LabelEdge = nullptr;
    QComboBox* ComboBoxEdge = nullptr;
    QLabel* LabelPixel = nullptr;
    QSpinBox* UpDownInside = nullptr;
    QLineEdit* EditInsideMm = nullptr; // the text part of UpDownInside
    QLabel* LabelInside = nullptr;
    QSpinBox* UpDownUpper = nullptr;
    QLineEdit* EditUpperMm = nullptr; // the text part of UpDownUpper
    QLabel* LabelUpper = nullptr;
    TImageBox* PaintBox = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const CFontList& m_fonts;
    std::unique_ptr<ITextOutput> m_output;
    CMangaViewProject* m_target = nullptr;
    bool m_fontsLoaded = false;
    int32_t m_fontIndex = 0;
    CImageView m_preview;
};

} // namespace kiln
