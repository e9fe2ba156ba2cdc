/*
 * Edits a text object's lines, font and layout in a dialog and shows the result on the page while
 * the user works. LoadFromObject fills the controls from an object and ApplyToObject writes them
 * back into one. Clear choices such as a check box call ApplyPreview at once, while typing and
 * stepping go through SchedulePreview, which TimerTimer serves after a short rest. The loading
 * flag silences both paths while the controls are being filled. The font box holds the fonts in
 * the order of the main form's font list, so an index into one is valid in the other once
 * LoadFonts has run.
 */
#include "app/panels/objects/TFormObjectText.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/ChooseColorDialog.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/QtTextOutput.h"
#include "util/CConfigFile.h"
#include "util/NumberText.h"
#include "util/SmallMath.h"
#include "vector/CTextBalloon.h"
#include "vector/VectorText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

constexpr int kClientWidth = 523;
constexpr int kClientHeight = 316;
constexpr int kTopPanelHeight = 125;
constexpr int kEdgePanelHeight = 32;
constexpr int kSwatchSide = 24;
// Compared with a timer that looks every 100 ms, so a preview normally comes between about 500 and
// 600 ms after the last change.
constexpr uint32_t kPreviewRestMs = 500;
const char* const kSection = "ObjectTextWindow";

// Empty when the text is no number. Each caller decides what that means: CheckSize takes 10, the
// step methods do nothing, ApplyToObject stops reading numbers.
std::optional<double> NumberIn(const QComboBox* box)
{
    return ParseSizeText(box->currentText().toStdString());
}

// Red and blue bytes exchanged: the colour dialog's order and ours.
uint32_t SwapRedAndBlue(uint32_t c)
{
    // Green and the top byte stay in place: 0xFF112233 becomes 0xFF332211. Applying it twice gives
    // the first value back, so one function serves both directions.
    return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
}

QComboBox* NumberBox(QWidget* parent, const char* name, std::initializer_list<const char*> items, const char* text)
{
    auto* box = Named(new QComboBox(parent), name);
    // Must come before setEditText and lineEdit below: a combo box that is not editable has no
    // line edit.
    SetNumberEditable(box);
    // Otherwise Enter would add the typed number to the drop-down list.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setEditText(QString::fromLatin1(text));
    // Numbers only: no composition.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

// Empty lines count, also at the end: "a", an empty line and "b" give three entries, and "a"
// followed by a line break gives two.
std::vector<std::string> LinesOf(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    // Splitting an empty text would yield one empty line instead of none.
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

// A text of empty lines only is no text: it would make an object nobody
// can see or pick.
bool HasText(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
}

} // namespace

CStepArrows::CStepArrows(QWidget* parent, std::function<void(int)> onStep)
    : QAbstractSpinBox(parent)
    , m_onStep(std::move(onStep))
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A click on the arrows leaves the focus where it was, so the user can go on typing in the
    // field.
    setFocusPolicy(Qt::NoFocus);
    lineEdit()->setReadOnly(true);
}

// Positive steps are up, negative ones down. The arrows hold no value of their own; the callback
// decides what a step changes.
void CStepArrows::stepBy(int steps)
{
    if (m_onStep)
        m_onStep(steps);
}

TFormObjectText::TFormObjectText(TMainForm& main)
    : QDialog(&main)
    , workingCopy(std::make_unique<CMangaVector>())
    , m_main(main)
    , m_output(std::make_unique<QtTextOutput>())
{
    setObjectName(QStringLiteral("FormObjectText"));
    setWindowTitle(QString::fromUtf8("文字物体"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    // The controls come before the first size, because resizeEvent places Memo and StatusBar
    // without asking whether they exist.
    BuildControls();
    resize(kClientWidth, kClientHeight);
}

TFormObjectText::~TFormObjectText() = default;

void TFormObjectText::BuildControls()
{
    auto* panel = Named(new QWidget(this), "Panel");
    panel->setGeometry(0, 0, kClientWidth, kTopPanelHeight);
    const auto label
        = [panel](const char* text, int x, int y) { (new QLabel(QString::fromUtf8(text), panel))->move(x, y); };

    ComboBoxFont = Named(new QComboBox(panel), "ComboBoxFont");
    ComboBoxFont->setGeometry(8, 8, 200, 22);
    // This signal comes only from the user's choice, not from setCurrentIndex. Code that selects a
    // font itself, such as StepFont, has to call FontChanged afterwards.
    connect(ComboBoxFont, &QComboBox::activated, this, [this](int) { FontChanged(); });
    UpDownFont = Named(new CStepArrows(panel, [this](int steps) { StepFont(steps); }), "UpDownFont");
    UpDownFont->setGeometry(208, 8, 18, 22);
    SpeedButton = Named(new QToolButton(panel), "SpeedButton");
    SpeedButton->setText(QStringLiteral(">>"));
    SpeedButton->setGeometry(228, 8, 24, 22);
    connect(SpeedButton, &QToolButton::clicked, this, CommandRoad(this, &TFormObjectText::SpeedButtonClick));

    ComboBoxSize = NumberBox(panel, "ComboBoxSize",
        { "3", "6", "8", "9", "10", "11", "12", "14", "18", "24", "30", "36", "48", "60", "72" }, "10");
    ComboBoxSize->setGeometry(258, 8, 60, 22);
    connect(ComboBoxSize, &QComboBox::activated, this, [this](int) {
        CheckSize();
        SchedulePreview();
    });
    UpDownSize = Named(new CStepArrows(panel, [this](int steps) { StepSize(steps); }), "UpDownSize");
    UpDownSize->setGeometry(318, 8, 18, 22);
    ComboBoxUnit = Named(new QComboBox(panel), "ComboBoxUnit");
    ComboBoxUnit->addItems({ QStringLiteral("pt"), QStringLiteral("pixel") });
    ComboBoxUnit->setGeometry(340, 8, 60, 22);
    connect(ComboBoxUnit, &QComboBox::activated, this, [this](int) {
        CheckSize();
        ApplyPreview();
    });

    // Holds the addresses of the member pointers, so that one loop can create, place and connect
    // the boxes and still fill the named fields.
    const std::pair<QCheckBox**, std::pair<const char*, const char*>> boxes[] = {
        { &CheckBoxBold, { "CheckBoxBold", "粗体" } },
        { &CheckBoxItalic, { "CheckBoxItalic", "斜体" } },
        { &CheckBoxUnder, { "CheckBoxUnder", "下划线" } },
        { &CheckBoxStrike, { "CheckBoxStrike", "删除线" } },
        { &CheckBoxColumn, { "CheckBoxColumn", "直排" } },
        { &CheckBoxAA, { "CheckBoxAA", "消除锯齿" } },
        { &CheckBoxEdge, { "CheckBoxEdge", "描边" } },
    };
    int x = 8;
    for (const auto& [field, names] : boxes) {
        *field = Named(new QCheckBox(QString::fromUtf8(names.second), panel), names.first);
        (*field)->setGeometry(x, 36, 68, 20);
        // Boxes 68 wide at a pitch of 70: the first stands at 8, the seventh at 428.
        x += 70;
        // Unlike a combo box's activated, toggled also fires when code calls setChecked. That is
        // why LoadFromObject needs the loading flag, and why a font that flips the vertical box
        // causes a preview at once.
        connect(*field, &QCheckBox::toggled, this, &TFormObjectText::ApplyPreview);
    }
    CheckBoxPreview = Named(new QCheckBox(QString::fromUtf8("预览"), panel), "CheckBoxPreview");
    CheckBoxPreview->setGeometry(410, 8, 60, 20);
    CheckBoxPreview->setFocusPolicy(Qt::NoFocus);
    // Set before the signal is connected: ApplyPreview reads BitBtnOk, which is created further
    // down.
    CheckBoxPreview->setChecked(true);
    // Switching the box off only stops further previews; what an earlier one wrote into the object
    // stays there.
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ApplyPreview();
    });

    label("文字色", 8, 68);
    PaintBoxColor = Named(new CBitmapWindow(panel), "PaintBoxColor");
    PaintBoxColor->setGeometry(50, 62, kSwatchSide, kSwatchSide);
    PaintBoxColor->installEventFilter(this);
    label("字距", 84, 68);
    ComboBoxCharMargin = NumberBox(panel, "ComboBoxCharMargin", { "0", "1", "2", "3", "4", "5" }, "0");
    ComboBoxCharMargin->setGeometry(112, 64, 50, 22);
    UpDownCM = Named(new CStepArrows(panel, [this](int steps) { StepCharMargin(steps); }), "UpDownCM");
    UpDownCM->setGeometry(162, 64, 18, 22);
    label("行距", 186, 68);
    ComboBoxLineMargin = NumberBox(panel, "ComboBoxLineMargin", { "0", "1", "2", "3", "4", "5", "6", "7", "8" }, "0");
    ComboBoxLineMargin->setGeometry(214, 64, 50, 22);
    UpDownLM = Named(new CStepArrows(panel, [this](int steps) { StepLineMargin(steps); }), "UpDownLM");
    UpDownLM->setGeometry(264, 64, 18, 22);
    for (QComboBox* box : { ComboBoxCharMargin, ComboBoxLineMargin })
        connect(box, &QComboBox::activated, this, &TFormObjectText::SchedulePreview);
    // Typed sizes and spacings wait for the rest like every other change.
    // The combo box hands its keys to its line edit by a direct call, which
    // an event filter on the line edit never sees; the edit signal does.
    for (QComboBox* box : { ComboBoxSize, ComboBoxCharMargin, ComboBoxLineMargin })
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &TFormObjectText::SchedulePreview);

    label("文字对齐", 290, 68);
    ComboBoxAlign = Named(new QComboBox(panel), "ComboBoxAlign");
    ComboBoxAlign->addItems(
        { QString::fromUtf8("左对齐"), QString::fromUtf8("居中对齐"), QString::fromUtf8("右对齐") });
    ComboBoxAlign->setGeometry(346, 64, 90, 22);
    connect(ComboBoxAlign, &QComboBox::activated, this, [this](int) { ApplyPreview(); });

    label("旋转", 8, 98);
    UpDownRot = Named(new QSpinBox(panel), "UpDownRot");
    UpDownRot->setRange(-180, 180);
    UpDownRot->setGeometry(40, 94, 60, 22);
    UpDownRot->setAttribute(Qt::WA_InputMethodEnabled, false);
    // valueChanged also reports values set by code, so loading an object's angle relies on the
    // loading flag too.
    connect(UpDownRot, &QSpinBox::valueChanged, this, &TFormObjectText::SchedulePreview);
    label("度", 104, 98);

    BitBtnOk = Named(new QPushButton(QStringLiteral("OK"), panel), "BitBtnOk");
    BitBtnOk->setGeometry(440, 60, 75, 25);
    BitBtnOk->setDefault(false);
    // With default and auto-default off on both buttons, Enter in a number field does not close
    // the dialog.
    BitBtnOk->setAutoDefault(false);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    BitBtnCancel = Named(new QPushButton(QString::fromUtf8("取消"), panel), "BitBtnCancel");
    BitBtnCancel->setGeometry(440, 90, 75, 25);
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    PanelEdge = Named(new QWidget(this), "PanelEdge");
    PanelEdge->setGeometry(0, kTopPanelHeight, kClientWidth, kEdgePanelHeight);
    // Starts hidden. showEvent and the timer bring the row in line with the edge check box.
    PanelEdge->hide();
    (new QLabel(QString::fromUtf8("边线色"), PanelEdge))->move(8, 10);
    PaintBoxEdge = Named(new CBitmapWindow(PanelEdge), "PaintBoxEdge");
    PaintBoxEdge->setGeometry(50, 4, kSwatchSide, kSwatchSide);
    PaintBoxEdge->installEventFilter(this);
    (new QLabel(QString::fromUtf8("线宽"), PanelEdge))->move(84, 10);
    UpDownEdge = Named(new QSpinBox(PanelEdge), "UpDownEdge");
    // The range is set before the signal is connected, because raising the minimum to 1 moves the
    // spin box from 0 to 1 and would count as a change.
    UpDownEdge->setRange(1, 64);
    UpDownEdge->setGeometry(112, 5, 60, 22);
    UpDownEdge->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(UpDownEdge, &QSpinBox::valueChanged, this, &TFormObjectText::SchedulePreview);
    (new QLabel(QStringLiteral("pixel"), PanelEdge))->move(176, 10);

    Memo = Named(new QPlainTextEdit(this), "Memo");
    QFont memoFace(QStringLiteral("宋体"));
    memoFace.setPixelSize(22);
    Memo->setFont(memoFace);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text itself may need an input method, in contrast to the number fields, where it is
    // switched off.
    Memo->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The filter only notes the keys; the text box still receives them.
    Memo->installEventFilter(this);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TFormObjectText::SchedulePreview);
    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);

    Timer = Named(new QTimer(this), "Timer");
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TFormObjectText::TimerTimer);
    // Runs for the dialog's whole life; TimerTimer returns early while the dialog is hidden.
    Timer->start();

    PopupMenu = Named(new QMenu(this), "PopupMenu");
    for (size_t i = 0; i < recentItems.size(); ++i) {
        recentItems[i] = PopupMenu->addAction(QString());
        recentItems[i]->setObjectName(QStringLiteral("RecentFontItem%1").arg(i));
        // The lambda copies i, so each menu entry keeps its own slot number after the loop has
        // ended.
        connect(recentItems[i], &QAction::triggered, this,
            CommandRoad([this, i] { SelectRecentFont(static_cast<int>(i)); }));
    }
}

// Sets the starting state and then the saved size. The swatch bitmaps get their size here, so this
// must run before the first showEvent paints them.
void TFormObjectText::FormCreate(const CConfigFile& config)
{
    loading = false;
    previewPending = false;
    ComboBoxUnit->setCurrentIndex(0);
    ComboBoxAlign->setCurrentIndex(0);
    lastFontIndex = 0;
    m_colourSwatch.Resize(kSwatchSide, kSwatchSide);
    m_edgeSwatch.Resize(kSwatchSide, kSwatchSide);
    textColour = 0xFF000000u;
    edgeColour = 0xFFFFFFFFu;
    int32_t w = 0;
    // The width decides for the rest: without a saved width, the saved height and font index are
    // not read either.
    if (config.GetInt(kSection, "ClientWidth", w)) {
        int32_t h = height();
        config.GetInt(kSection, "ClientHeight", h);
        resize(w, h);
        int32_t index = 0;
        // Only the lower end is checked here, since the font list may not be loaded yet; LoadFonts
        // checks the upper end.
        if (config.GetInt(kSection, "LastFontIndex", index))
            lastFontIndex = std::max(index, 0);
    }
}

void TFormObjectText::SaveSettings(CConfigFile& config) const
{
    config.SetInt(kSection, "ClientWidth", width());
    config.SetInt(kSection, "ClientHeight", height());
    // A position in the font list, not a name: if the installed fonts change, the same number may
    // select another font.
    config.SetInt(kSection, "LastFontIndex", lastFontIndex);
}

// Memo and status bar below the panels that are shown: the edge row, when
// it comes or goes, takes its height from the text box or gives it back.
void TFormObjectText::PlaceMemo()
{
    // isVisibleTo asks whether the row would show with the dialog, so the answer is also right
    // while the dialog is still hidden. With the row shown, the text box starts at 125 + 32 = 157.
    const int top = kTopPanelHeight + (PanelEdge->isVisibleTo(this) ? kEdgePanelHeight : 0);
    const int status = StatusBar->sizeHint().height();
    Memo->setGeometry(0, top, width(), height() - top - status);
    StatusBar->setGeometry(0, height() - status, width(), status);
}

// The text box fills the rest of a resized dialog too.
void TFormObjectText::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceMemo();
}

void TFormObjectText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done here so that the dialog opens with the right rows instead of changing at the first
    // timer tick; PlaceMemo has to follow because the row's height comes out of the text box.
    PanelEdge->setVisible(CheckBoxEdge->isChecked());
    PlaceMemo();
    CheckSize();
    // CheckSize is wanted here for the text box's font. A size warning it may have put up is
    // wiped, and the dialog opens with an empty status bar.
    StatusBar->clearMessage();
    // The text box can be hidden or disabled when only the settings are edited; the focus then
    // stays where Qt put it.
    if (Memo->isVisible() && Memo->isEnabled())
        Memo->setFocus();
    PaintSwatches();
}

bool TFormObjectText::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched == PaintBoxColor) {
        PaintBoxColorMouseDown();
        return true;
    }
    if (type == QEvent::MouseButtonPress && watched == PaintBoxEdge) {
        PaintBoxEdgeMouseDown();
        return true;
    }
    // Keys that change nothing, such as the arrows, also count as activity and hold back a preview
    // that is waiting.
    if (watched == Memo && (type == QEvent::KeyPress || type == QEvent::KeyRelease))
        Touch();
    return QDialog::eventFilter(watched, event);
}

// Moves the start of the rest only. It does not ask for a preview; SchedulePreview does that.
void TFormObjectText::Touch()
{
    lastChange = GetTickMs();
}

void TFormObjectText::LoadFonts()
{
    // Fills the box once. A second run would append the fonts again and break the match between
    // box index and font list index.
    if (!fontsPending)
        return;
    const CFontList& fonts = m_main.fonts;
    for (int32_t i = 0; i < fonts.Count(); ++i)
        ComboBoxFont->addItem(QString::fromStdString(fonts.GetName(i)));
    // An index saved with a longer font list may lie past the end; the box then keeps its own
    // selection.
    if (lastFontIndex < ComboBoxFont->count())
        ComboBoxFont->setCurrentIndex(lastFontIndex);
    fontsPending = false;
}

void TFormObjectText::UpdateColumnFromFont()
{
    // Windows marks the rotated variant of a font, meant for vertical text, with a leading "@".
    // Choosing any other font clears the box, even if the user had ticked it.
    CheckBoxColumn->setChecked(ComboBoxFont->currentText().startsWith(QLatin1Char('@')));
}

bool TFormObjectText::HasRecentFonts() const
{
    // Slots that were never filled hold empty names, so the size of the container says nothing.
    for (const std::string& name : m_main.recentFonts)
        if (!name.empty())
            return true;
    return false;
}

void TFormObjectText::LoadFromObject(const CMangaVector& object)
{
    // Each setter below may send a change signal. Without the flag, a preview could write
    // half-loaded controls into the object.
    loading = true;
    Memo->clear();
    const CTextBalloon fallback;
    // An object without a balloon shows a new balloon's defaults. The anti-aliasing flag and text
    // colour come from the object's properties instead.
    const CTextBalloon& b = object.balloon ? *object.balloon : fallback;
    CheckBoxBold->setChecked(b.bold);
    CheckBoxItalic->setChecked(b.italic);
    CheckBoxUnder->setChecked(b.underline);
    CheckBoxStrike->setChecked(b.strikeOut);
    CheckBoxColumn->setChecked(b.vertical);
    CheckBoxAA->setChecked(object.prop.aa);
    ComboBoxUnit->setCurrentIndex(b.unitPixels ? 1 : 0);
    ComboBoxSize->setEditText(QString::fromStdString(DoubleToTrimmedString(b.size, 2)));
    ComboBoxCharMargin->setEditText(QString::fromStdString(DoubleToTrimmedString(b.charMargin, 2)));
    ComboBoxLineMargin->setEditText(QString::fromStdString(DoubleToTrimmedString(b.lineMargin, 2)));
    // An alignment outside the three entries is shown as the first one.
    ComboBoxAlign->setCurrentIndex(b.align >= 0 && b.align <= 2 ? b.align : 0);
    textColour = object.prop.color;
    edgeColour = b.edgeColor;
    CheckBoxEdge->setChecked(b.edgeWidth != 0);
    // A stored width of 0 means no edge, a value the spin box cannot hold. It shows 1 then, and
    // the unticked box carries the meaning.
    UpDownEdge->setValue(b.edgeWidth != 0 ? b.edgeWidth : 1);
    // The spin box takes whole degrees; the fraction is cut toward zero, so 30.7 shows as 30 and
    // -30.7 as -30.
    UpDownRot->setValue(static_cast<int>(std::trunc(RadToDeg(b.rotation))));
    int32_t index = 0;
    // A font that is not in the list leaves the former choice standing, and so does a font box
    // that LoadFonts has not filled.
    if (m_main.fonts.Find(b.Face(), index) && index < ComboBoxFont->count())
        ComboBoxFont->setCurrentIndex(index);
    QStringList lines;
    for (int32_t i = 0; i < b.GetLineCount(); ++i)
        lines << QString::fromStdString(b.GetLine(i));
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    // Drops a preview still waiting from the object edited before; it would otherwise be applied
    // to this one.
    previewPending = false;
    loading = false;
}

// With text, the lines of the text box replace the object's; without, the old lines stay and only
// the settings change. If text is asked for and there is none, the object is left entirely as it
// was.
void TFormObjectText::ApplyToObject(CMangaVector& object, bool withText) const
{
    const std::vector<std::string> lines = LinesOf(Memo);
    if (withText && !HasText(lines))
        return;
    const CTextBalloon old = object.balloon ? *object.balloon : CTextBalloon();
    // A new balloon is built aside and put in place by the last statement, so anyone sharing the
    // old one keeps it unchanged.
    auto b = std::make_shared<CTextBalloon>();
    if (withText) {
        // A fresh balloon with the new lines and the old settings; the
        // settings below overwrite most of them.
        const std::string face = old.Face();
        *b = CTextBalloon();
        // The three numbers are carried over because the loop further down may stop before it
        // reaches them.
        b->size = old.size;
        b->charMargin = old.charMargin;
        b->lineMargin = old.lineMargin;
        // The controls set only the edge colour in the balloon; without these two lines its other
        // colours would fall back to the defaults.
        b->color = old.color;
        b->color2 = old.color2;
        if (old.CharSet() != CTextBalloon::kCharSetUnset)
            b->SetFont(face, old.CharSet());
        for (const std::string& line : lines)
            b->AddLine(line);
        // The object is named after its first line, which may be empty if the text begins with a
        // line break. HasText has made sure that there is a line.
        object.prop.name = lines.front();
    } else {
        *b = old;
    }
    b->bold = CheckBoxBold->isChecked();
    b->italic = CheckBoxItalic->isChecked();
    b->strikeOut = CheckBoxStrike->isChecked();
    b->underline = CheckBoxUnder->isChecked();
    b->vertical = CheckBoxColumn->isChecked();
    b->unitPixels = ComboBoxUnit->currentIndex() == 1;
    object.prop.aa = CheckBoxAA->isChecked();
    b->align = static_cast<int8_t>(ComboBoxAlign->currentIndex());
    object.prop.color = textColour;
    b->edgeColor = edgeColour;
    // An unticked edge is stored as width 0, the form LoadFromObject reads back.
    b->edgeWidth = CheckBoxEdge->isChecked() ? UpDownEdge->value() : 0;
    b->rotation = DegToRad(UpDownRot->value());
    // Size, then the spacings: the first text that is no number ends it.
    for (const auto& [box, field] : { std::pair { ComboBoxSize, &b->size },
             std::pair { ComboBoxCharMargin, &b->charMargin }, std::pair { ComboBoxLineMargin, &b->lineMargin } }) {
        // With size "12", character spacing "x" and line spacing "3", the size becomes 12 and both
        // spacings keep their old values, the valid 3 included.
        const std::optional<double> value = NumberIn(box);
        if (!value)
            break;
        *field = *value;
    }
    const std::string face = ComboBoxFont->currentText().toStdString();
    b->SetFont(face, m_main.fonts.GetCharSet(face));
    object.balloon = std::move(b);
}

// Only warns; a size that is too large stays in the field. Also gives the text box the chosen font
// family.
void TFormObjectText::CheckSize()
{
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    // Without an open page, 300 dpi stands in for its resolution.
    const int32_t dpi = window && window->engine ? window->engine->GetDPI() : 300;
    double size = NumberIn(ComboBoxSize).value_or(10.0);
    // Points are 1/72 inch: 150 pt at 300 dpi are 625 pixels and bring up the warning, while 72 pt
    // are 300 and do not.
    if (ComboBoxUnit->currentIndex() == 0)
        size = size / 72.0 * dpi;
    if (size > kMaxPixelSize)
        StatusBar->showMessage(QString::fromUtf8("超过了最大字体大小(512px)"));
    else
        StatusBar->clearMessage();
    // Starting from the present font keeps the text box's own pixel size; only the family changes.
    QFont memoFace = Memo->font();
    memoFace.setFamily(ComboBoxFont->currentText());
    Memo->setFont(memoFace);
}

// The common end of the ways to choose a font: the list, the arrows and the recent menu. The
// selection must already be made, as the steps read it from the box.
void TFormObjectText::FontChanged()
{
    UpdateColumnFromFont();
    CheckSize();
    SchedulePreview();
    lastFontIndex = ComboBoxFont->currentIndex();
}

void TFormObjectText::StepFont(int steps)
{
    // Subtracted because up means toward the top of the list: from entry 4, one step up gives 3.
    const int index = ComboBoxFont->currentIndex() - steps;
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when the
    // upper bound lies below the lower.
    ComboBoxFont->setCurrentIndex(std::clamp(index, 0, std::max(ComboBoxFont->count() - 1, 0)));
    FontChanged();
}

void TFormObjectText::StepSize(int steps)
{
    const std::optional<double> size = NumberIn(ComboBoxSize);
    if (!size)
        return;
    // Half a unit per step, never below 0.5: 10 goes up to 10.5, and 0.5 stays where it is on a
    // step down.
    const double next = std::max(*size + 0.5 * steps, 0.5);
    ComboBoxSize->setEditText(QString::number(next, 'f', 1));
    CheckSize();
    // Text set by code does not send textEdited, so the preview has to be asked for here.
    SchedulePreview();
}

void TFormObjectText::StepCharMargin(int steps)
{
    StepMargin(ComboBoxCharMargin, steps);
}

void TFormObjectText::StepLineMargin(int steps)
{
    StepMargin(ComboBoxLineMargin, steps);
}

// A spacing has no lower limit and keeps at most two decimals.
void TFormObjectText::StepMargin(QComboBox* box, int steps)
{
    const std::optional<double> margin = NumberIn(box);
    if (!margin)
        return;
    // From 0, one step down gives -0.5, which draws characters or lines closer together.
    box->setEditText(QString::fromStdString(DoubleToTrimmedString(*margin + 0.5 * steps, 2)));
    CheckSize();
    SchedulePreview();
}

void TFormObjectText::SpeedButtonClick()
{
    const WaitCursorScope wait;
    for (size_t i = 0; i < recentItems.size(); ++i) {
        // Indexed by the menu's slots, so recentFonts must have at least as many entries as
        // recentItems.
        const QString name = QString::fromStdString(m_main.recentFonts[i]);
        recentItems[i]->setText(name);
        recentItems[i]->setVisible(!name.isEmpty());
        recentItems[i]->setEnabled(name != ComboBoxFont->currentText());
    }
    // popup returns at once. The choice arrives later through the entry's triggered signal, and
    // the wait cursor ends with this method.
    PopupMenu->popup(QCursor::pos());
}

void TFormObjectText::SelectRecentFont(int index)
{
    if (index < 0 || index >= static_cast<int>(m_main.recentFonts.size()))
        return;
    int32_t face = 0;
    // A recent font that is no longer installed is passed over, and the current choice stays.
    if (!m_main.fonts.Find(m_main.recentFonts[static_cast<size_t>(index)], face) || face >= ComboBoxFont->count())
        return;
    ComboBoxFont->setCurrentIndex(face);
    FontChanged();
}

void TFormObjectText::PaintBoxColorMouseDown()
{
    uint32_t colour = SwapRedAndBlue(textColour);
    if (ChooseColorDialog(this, colour)) {
        // The top byte is set whatever the dialog returned, so a chosen colour is fully opaque.
        textColour = SwapRedAndBlue(colour) | 0xFF000000u;
        ApplyPreview();
    }
    PaintSwatches();
}

void TFormObjectText::PaintBoxEdgeMouseDown()
{
    uint32_t colour = SwapRedAndBlue(edgeColour);
    if (ChooseColorDialog(this, colour)) {
        // The edge colour takes the same road as the text colour: swapped for the dialog, swapped
        // back, made opaque.
        edgeColour = SwapRedAndBlue(colour) | 0xFF000000u;
        ApplyPreview();
    }
    PaintSwatches();
}

void TFormObjectText::PaintSwatches()
{
    for (const auto& [swatch, box, colour] : { std::tuple { &m_colourSwatch, PaintBoxColor, textColour },
             std::tuple { &m_edgeSwatch, PaintBoxEdge, edgeColour } }) {
        // The fill covers the whole bitmap, so the two frames have to be drawn after it.
        swatch->Fill(colour);
        swatch->DrawRectOutline(0, 0, swatch->width, swatch->height, 0xFFFF0000u, 255);
        swatch->DrawRectOutline(1, 1, swatch->width - 2, swatch->height - 2, 0xFFFF0000u, 255);
        box->Blit(*swatch, 0, 0, 0, 0, swatch->width, swatch->height);
    }
}

// Each call starts the rest anew: with changes at 0 and 300 ms, the preview comes only after 800
// ms.
void TFormObjectText::SchedulePreview()
{
    if (loading)
        return;
    previewPending = true;
    lastChange = GetTickMs();
}

void TFormObjectText::TimerTimer()
{
    if (!isVisible())
        return;
    // Compared first, so the layout is redone only when the edge box has really changed.
    if (PanelEdge->isVisibleTo(this) != CheckBoxEdge->isChecked()) {
        PanelEdge->setVisible(CheckBoxEdge->isChecked());
        PlaceMemo();
    }
    // Brought up to date before the preview below, because ApplyPreview takes a disabled OK button
    // to mean that there is no text. A hidden text box means settings only, and OK stays
    // available.
    BitBtnOk->setEnabled(HasText(LinesOf(Memo)) || Memo->isHidden());
    if (previewPending && GetTickMs() - lastChange > kPreviewRestMs) {
        ApplyPreview();
        // Cleared even if ApplyPreview declined, so a refused preview is not tried again on each
        // tick but waits for the next change.
        previewPending = false;
    }
}

void TFormObjectText::ApplyPreview()
{
    if (loading || !CheckBoxPreview->isChecked() || !BitBtnOk->isEnabled() || !previewObject)
        return;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    // With several objects selected there is no preview, as it could show the change on one of
    // them only.
    if (!layer || !layer->IsVector() || layer->vectors.CountSelected() > 1)
        return;
    // The object the command opened on, still in the layer and a text.
    bool found = false;
    // The object may have been deleted since the dialog opened, so the pointer is only compared
    // here and is read through only once it has been found.
    for (int32_t i = 0; i < layer->vectors.objects.GetCount() && !found; ++i)
        found = layer->vectors.objects.Get(i) == previewObject;
    if (!found || previewObject->prop.kind != TMangaVectorKind::Text)
        return;
    const WaitCursorScope wait;
    // Writes into the page's own object, not into workingCopy. The text must be rendered again
    // afterwards, since the balloon has been replaced.
    ApplyToObject(*previewObject, true);
    RenderText(*previewObject, *m_output);
    window->FormResize();
    Announce(m_main, TChange::Objects(window->engine ? window->engine->GetActiveLayerIndex() : -1), window);
}

} // namespace kiln
