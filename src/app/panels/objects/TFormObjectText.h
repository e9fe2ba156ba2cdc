#pragma once
#include "platform_qt/CImageView.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolButton;
class QWidget;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CMangaVector;
class ITextOutput;
class TMainForm;

// Up and down arrows without a value of their own: each step is handed to
// the owner, which changes the text beside them.
class CStepArrows : public QAbstractSpinBox {
    Q_OBJECT
public:
    CStepArrows(QWidget* parent, std::function<void(int)> onStep);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    std::function<void(int)> m_onStep;
};

// The text object dialog: the lines, face, size and unit, styles, vertical
// columns, anti-aliasing, spacing, alignment, colours, edge and rotation of
// a text object. The opening command fills it (LoadFromObject, or the state
// of its last use for a new object), names the object the preview writes
// into (previewObject) and shows it modally; changes reach that object at
// once or 500 ms after the last one, and OK leaves the writing of the final
// state to the command (ApplyToObject).
class TFormObjectText : public QDialog {
    Q_OBJECT
public:
    static constexpr double kMaxPixelSize = 512.0;

    explicit TFormObjectText(TMainForm& main);
    ~TFormObjectText() override;

    void FormCreate(const CConfigFile& config);
    void SaveSettings(CConfigFile& config) const;

    // The installed faces into the face list, the first time only.
    void LoadFonts();
    // "直排" follows a face whose name begins with "@".
    void UpdateColumnFromFont();
    void LoadFromObject(const CMangaVector& object);
    // The dialog into a text object; with text, the memo lines (when there
    // are any) become its lines and the first its name. A size or spacing
    // that is not a number leaves it and the ones after it as they were.
    void ApplyToObject(CMangaVector& object, bool withText) const;
    bool HasRecentFonts() const;

    void CheckSize();
    void FontChanged();
    void SchedulePreview();
    void ApplyPreview();
    void PaintSwatches();
    void SelectRecentFont(int index);
    void SpeedButtonClick();
    // The 100 ms tick: the edge panel, OK, and a rested change previewed.
    void TimerTimer();
    // The arrows beside the size, the two spacings and the face.
    void StepSize(int steps);
    void StepCharMargin(int steps);
    void StepLineMargin(int steps);
    void StepFont(int steps);
    void PaintBoxColorMouseDown();
    void PaintBoxEdgeMouseDown();

    QComboBox* ComboBoxFont = nullptr;
    CStepArrows* UpDownFont = nullptr;
    QToolButton* SpeedButton = nullptr;
    QComboBox* ComboBoxSize = nullptr;
    CStepArrows* UpDownSize = nullptr;
    QComboBox* ComboBoxUnit = nullptr;
    QCheckBox* CheckBoxBold = nullptr;
    QCheckBox* CheckBoxItalic = nullptr;
    QCheckBox* CheckBoxUnder = nullptr;
    QCheckBox* CheckBoxStrike = nullptr;
    QCheckBox* CheckBoxColumn = nullptr;
    QCheckBox* CheckBoxAA = nullptr;
    QCheckBox* CheckBoxEdge = nullptr;
    QCheckBox* CheckBoxPreview = nullptr;
    CBitmapWindow* PaintBoxColor = nullptr;
    QComboBox* ComboBoxCharMargin = nullptr;
    CStepArrows* UpDownCM = nullptr;
    QComboBox* ComboBoxLineMargin = nullptr;
    CStepArrows* UpDownLM = nullptr;
    QComboBox* ComboBoxAlign = nullptr;
    QSpinBox* UpDownRot = nullptr;
    QWidget* PanelEdge = nullptr;
    CBitmapWindow* PaintBoxEdge = nullptr;
    QSpinBox* UpDownEdge = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* Timer = nullptr;
    QMenu* PopupMenu = nullptr;
    std::array<QAction*, 10> recentItems {};

    bool fontsPending = true;
    std::unique_ptr<CMangaVector> workingCopy;
    int32_t lastFontIndex = 0;
    uint32_t textColour = 0xFF000000u;
    uint32_t edgeColour = 0xFFFFFFFFu;
    bool loading = false;
    bool previewPending = false;
    uint32_t lastChange = 0;
    // The object the preview writes into: the one the opening command
    // works on, never merely the layer's current object. Null: none.
    CMangaVector* previewObject = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PlaceMemo();
    void Touch();
    void StepMargin(QComboBox* box, int steps);

    TMainForm& m_main;
    CImageView m_colourSwatch;
    CImageView m_edgeSwatch;
    std::unique_ptr<ITextOutput> m_output;
};

} // namespace kiln
