/*
 * Builds the dialog for a work's page numbers and writes what the user chooses straight into that
 * work. A choice reaches Apply by two roads, the signals connected in the constructor and the
 * event filter for keys and spin buttons; Apply copies the controls into m_target and calls
 * refreshPage. DrawPreview stands apart: it renders sample digits into m_preview from the controls
 * alone, with or without a target. The two free functions turn typed text into numbers within the
 * file's limits and leave their output untouched on failure.
 */
#include "app/works/TFormProjectExport.h"

#include "app/shell/CommandRoad.h"
#include "app/works/TFormNombreAdjust.h"
#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "image/BltOp.h"
#include "image/CFontList.h"
#include "image/TBltInfo32.h"
#include "platform_qt/QtTextOutput.h"
#include "util/NumberParse.h"
#include "util/SafeTrunc.h"
#include "vector/CTextBalloon.h"
#include "works/CMangaViewProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

namespace kiln {

namespace {

constexpr uint32_t kPreviewGrey = 0xFF808080u;
constexpr uint32_t kEdgeWhite = 0xFFFFFFFFu;
// A point is 1/72 inch, so 6 points at 600 dpi come to 6 / 72 * 600 = 50 pixels, against a preview
// 69 pixels high.
constexpr double kPreviewPoints = 6.0;
constexpr int32_t kPreviewDpi = 600;
// The index of "隐蔽页码" in ComboBoxAlign. Apply stores that index as nombrePos, so reordering the
// list would change both this test and the meaning of saved works.
constexpr int kHiddenPosition = 3;

QComboBox* PlaceList(QWidget* parent, const char* name, int x, int y, int w, std::initializer_list<const char*> items)
{
    auto* box = Place<QComboBox>(parent, name, x, y, w, 21);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

} // namespace

bool NombreSizeFromText(const QString& text, double& size)
{
    const std::optional<double> v = StringToDouble(text.trimmed().toStdString());
    // "nan" and "inf" parse, and a size past the file's limits would ask for
    // a number image of gigabytes: neither counts as a number here.
    if (!v || !std::isfinite(*v) || *v < kMinNombreSize || *v > kMaxNombreSize)
        return false;
    // Written on success alone, which lets Apply pass the work's own field as the output and keep
    // the old size when the text is rejected.
    size = *v;
    return true;
}

bool NombreEdgeFromText(const QString& text, bool asReal, int32_t& pixels)
{
    const std::string s = text.trimmed().toStdString();
    if (!asReal) {
        const std::optional<int32_t> v = StringToInt(s);
        if (!v || *v < 0 || *v > kMaxNombreEdgePixel)
            return false;
        pixels = *v;
        return true;
    }
    const std::optional<double> v = StringToDouble(s);
    // The bounds are one wider than the pixel range because truncation comes afterwards: "-0.9" is
    // accepted and becomes 0, "-1" is refused, and a fraction above the maximum still truncates to
    // the maximum.
    if (!v || !std::isfinite(*v) || *v <= -1.0 || *v >= kMaxNombreEdgePixel + 1.0)
        return false;
    pixels = ClampedTrunc<int32_t>(*v, 0, kMaxNombreEdgePixel);
    return true;
}

// The font list is held by reference and must outlive the dialog.
TFormProjectExport::TFormProjectExport(QWidget* parent, const CFontList& fonts)
    : QDialog(parent)
    , m_fonts(fonts)
    , m_output(std::make_unique<QtTextOutput>())
{
    setObjectName(QStringLiteral("FormProjectExport"));
    setWindowTitle(QString::fromUtf8("页码设置 (作品)"));
    setFixedSize(297, 296);

    GroupBoxNom = Place<QGroupBox>(this, "GroupBoxNom", 8, 4, 281, 180);
    GroupBoxNom->setTitle(QString::fromUtf8("页码设置"));
    LabelPos = PlaceCaption(GroupBoxNom, "配置", 16, 24);
    LabelPos->setObjectName(QStringLiteral("LabelPos"));
    ComboBoxAlign = PlaceList(GroupBoxNom, "ComboBoxAlign", 96, 20, 169, { "中间", "外侧", "内侧", "隐蔽页码" });
    ComboBoxAlign->setCurrentIndex(0);
    LabelFont = PlaceCaption(GroupBoxNom, "字体", 16, 50);
    LabelFont->setObjectName(QStringLiteral("LabelFont"));
    ComboBoxFont = Place<QComboBox>(GroupBoxNom, "ComboBoxFont", 96, 46, 169, 21);
    LabelSize = PlaceCaption(GroupBoxNom, "字体大小", 16, 76);
    LabelSize->setObjectName(QStringLiteral("LabelSize"));
    ComboBoxPt = PlaceList(GroupBoxNom, "ComboBoxPt", 96, 72, 65, { "8", "10", "12", "14", "18", "22" });
    // setEditText and lineEdit() work on an editable combo box alone, so this has to come before
    // the default text is set and before the event filter is installed.
    SetNumberEditable(ComboBoxPt);
    ComboBoxPt->setEditText(QStringLiteral("10"));
    LabelPt = PlaceCaption(GroupBoxNom, "pts", 168, 76);
    LabelPt->setObjectName(QStringLiteral("LabelPt"));
    CheckBoxEdge = Place<QCheckBox>(GroupBoxNom, "CheckBoxEdge", 16, 100, 72, 17);
    CheckBoxEdge->setText(QString::fromUtf8("白边"));
    LabelEdge = PlaceCaption(GroupBoxNom, "边宽", 96, 102);
    LabelEdge->setObjectName(QStringLiteral("LabelEdge"));
    ComboBoxEdge = PlaceList(GroupBoxNom, "ComboBoxEdge", 132, 98, 49, { "1", "2", "3", "4", "5", "6", "7", "8" });
    SetNumberEditable(ComboBoxEdge);
    ComboBoxEdge->setEditText(QStringLiteral("3"));
    LabelPixel = PlaceCaption(GroupBoxNom, "px", 188, 102);
    LabelPixel->setObjectName(QStringLiteral("LabelPixel"));
    UpDownInside = PlaceMillimetreSpin(GroupBoxNom, "UpDownInside", 16, 126, EditInsideMm, "EditInsideMm");
    LabelInside = PlaceCaption(GroupBoxNom, "mm 偏移到页面内侧", 80, 130);
    LabelInside->setObjectName(QStringLiteral("LabelInside"));
    UpDownUpper = PlaceMillimetreSpin(GroupBoxNom, "UpDownUpper", 16, 152, EditUpperMm, "EditUpperMm");
    LabelUpper = PlaceCaption(GroupBoxNom, "mm 偏移到页面上侧", 80, 156);
    LabelUpper->setObjectName(QStringLiteral("LabelUpper"));

    m_preview.Resize(kPreviewWidth, kPreviewHeight);
    m_preview.Fill(kPreviewGrey);
    PaintBox = new TImageBox(this, m_preview);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(8, 190, kPreviewWidth, kPreviewHeight);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 120, 264, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 208, 264, 80, 25);

    // Only the user's own choices write into the work: the command sets the
    // controls up without these firing.
    connect(ComboBoxAlign, &QComboBox::activated, this, [this] {
        UpdateState();
        Apply();
    });
    connect(ComboBoxFont, &QComboBox::activated, this, [this] {
        DrawPreview();
        Apply();
    });
    // No preview here: the sample is drawn at a fixed 6 points, so the chosen size would not
    // change it.
    connect(ComboBoxPt, &QComboBox::activated, this, [this] { Apply(); });
    connect(ComboBoxEdge, &QComboBox::activated, this, [this] {
        DrawPreview();
        Apply();
    });
    // toggled also fires when code changes the box with setChecked, so the preview and the enabled
    // controls follow a set-up by the command. Writing into the work is left to clicked, which
    // setChecked does not emit.
    connect(CheckBoxEdge, &QCheckBox::toggled, this, [this] {
        DrawPreview();
        UpdateState();
    });
    // A click from the keyboard writes too, so the page never shows an edge
    // the box no longer claims.
    connect(CheckBoxEdge, &QCheckBox::clicked, this, CommandRoad([this] { Apply(); }));
    // Typing in these fields does not emit the activated signals connected above, so key and mouse
    // releases are watched instead. The line edits and spin boxes must all exist by now.
    for (QObject* watched :
        { static_cast<QObject*>(ComboBoxPt->lineEdit()), static_cast<QObject*>(ComboBoxEdge->lineEdit()),
            static_cast<QObject*>(EditInsideMm), static_cast<QObject*>(EditUpperMm),
            static_cast<QObject*>(UpDownInside), static_cast<QObject*>(UpDownUpper) })
        watched->installEventFilter(this);
    UpdateState();
}

// Defined here, where QtTextOutput.h is included, because the unique_ptr needs the complete
// ITextOutput to delete it and the header merely declares that type.
TFormProjectExport::~TFormProjectExport() = default;

bool TFormProjectExport::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // By the release the field has already handled the key press, so its text is the new one. The
    // edge text also changes the preview; the size and the offsets do not.
    if (type == QEvent::KeyRelease) {
        if (watched == ComboBoxEdge->lineEdit()) {
            DrawPreview();
            Apply();
        } else if (watched == ComboBoxPt->lineEdit() || watched == EditInsideMm || watched == EditUpperMm) {
            Apply();
        }
    } else if (type == QEvent::MouseButtonRelease && (watched == UpDownInside || watched == UpDownUpper)) {
        // The spin box steps when the button is pressed, so its value is already the new one at
        // the release.
        Apply();
    }
    // The event is passed on whatever was done above, so the fields keep their normal behaviour.
    return QDialog::eventFilter(watched, event);
}

void TFormProjectExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every showing: the names are added the first time, and the preview is redrawn each
    // time from the controls as they then stand.
    LoadFonts();
}

void TFormProjectExport::LoadFonts()
{
    if (!m_fontsLoaded) {
        for (int32_t i = 0; i < m_fonts.Count(); ++i)
            ComboBoxFont->addItem(QString::fromStdString(m_fonts.GetName(i)));
        // With an empty font list the count is 0, the test fails and nothing is selected.
        if (m_fontIndex < ComboBoxFont->count())
            ComboBoxFont->setCurrentIndex(m_fontIndex);
        m_fontsLoaded = true;
    }
    DrawPreview();
}

void TFormProjectExport::UpdateState()
{
    const bool edge = CheckBoxEdge->isChecked();
    for (QWidget* control :
        { static_cast<QWidget*>(LabelEdge), static_cast<QWidget*>(ComboBoxEdge), static_cast<QWidget*>(LabelPixel) })
        control->setEnabled(edge);
    const bool offsets = ComboBoxAlign->currentIndex() != kHiddenPosition;
    for (QWidget* control : { static_cast<QWidget*>(UpDownInside), static_cast<QWidget*>(UpDownUpper),
             static_cast<QWidget*>(LabelInside), static_cast<QWidget*>(LabelUpper) })
        control->setEnabled(offsets);
}

// The offsets and the edge width are written even while their controls are disabled, so the work
// keeps them for when the position or the edge is switched back. With the size text "abc" and the
// edge text "5" neither number changes; with "12" and "x" the size is stored and the old edge
// width stays.
void TFormProjectExport::Apply()
{
    if (m_target) {
        CMangaNombreInfo& info = m_target->nombreInfo;
        info.nombrePos = ComboBoxAlign->currentIndex();
        info.nombreAdjustX = UpDownInside->value();
        info.nombreAdjustY = UpDownUpper->value();
        info.nombreFont = ComboBoxFont->currentText().toStdString();
        info.nombreEdgeEnabled = CheckBoxEdge->isChecked();
        // One step: a size that is no number leaves the edge width alone too.
        if (NombreSizeFromText(ComboBoxPt->currentText(), info.nombreSize))
            NombreEdgeFromText(ComboBoxEdge->currentText(), false, info.nombreEdgePixel);
    }
    // Runs without a target too. The test is needed because calling an empty std::function throws.
    if (refreshPage)
        refreshPage();
}

void TFormProjectExport::DrawPreview()
{
    const std::string face = m_fonts.GetName(ComboBoxFont->currentIndex());
    // An edge text that is no number is previewed as width 0, whereas Apply leaves the work's
    // width as it was.
    int32_t edge = 0;
    if (!NombreEdgeFromText(ComboBoxEdge->currentText(), false, edge))
        edge = 0;
    CTextBalloon balloon;
    balloon.SetFont(face, m_fonts.GetCharSet(face));
    balloon.size = kPreviewPoints;
    balloon.AddLine("0123456789");
    if (CheckBoxEdge->isChecked()) {
        balloon.edgeWidth = edge;
        balloon.edgeColor = kEdgeWhite;
    }
    CImage32 text;
    balloon.Render(*m_output, text, kPreviewDpi, true);
    // The grey covers the digits of the previous drawing; without it they would show through
    // around the new ones. If the text renders to an empty image, the plain grey remains.
    m_preview.Fill(kPreviewGrey);
    if (text.width > 0 && text.height > 0) {
        const TBltInfo32 blit { .op = BltOp::NormalAlpha, .opacity = 255 };
        m_preview.Blt(&blit, 0, 0, text);
    }
    PaintBox->update();
}

} // namespace kiln
