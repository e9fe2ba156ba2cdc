/*
 * Asks for the rows, columns and margins of a panel division and shows the resulting grid in a
 * small preview. The constructor builds the controls, and a change of either count redraws the
 * preview image and decides whether OK is enabled. The margins come from the settings at the first
 * showing and again when the reset button is pressed; otherwise the controls keep their values
 * between showings. Ask runs the dialog and copies the controls into the answer after OK.
 */
#include "app/panels/objects/TFormKomaDiv.h"

#include "app/shell/CommandRoad.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/CImageView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace kiln {

namespace {

// Size of both the preview image and PaintBox, so the area invalidated after a redraw matches the
// picture.
constexpr int kPreviewWidth = 75;
constexpr int kPreviewHeight = 80;
constexpr uint32_t kPaper = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF000000u;

// A spin box at (x, y) in parent, its text part named editName.
QSpinBox* PlaceSpin(QWidget* parent, const char* name, int x, int y, int lowest, int highest, int value,
    QLineEdit*& edit, const char* editName)
{
    auto* spin = Place<QSpinBox>(parent, name, x, y, 57, 21);
    spin->setRange(lowest, highest);
    spin->setValue(value);
    // The line edit is the spin box's own child and stays owned by it; the caller just gets a
    // pointer for reading its text.
    edit = spin->findChild<QLineEdit*>();
    edit->setObjectName(QString::fromLatin1(editName));
    return spin;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(parent, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFormKomaDiv::TFormKomaDiv(QWidget* parent, const CMangaSystem& settings)
    : QDialog(parent)
    , m_settings(settings)
    , m_preview(std::make_unique<CImageView>(kPreviewWidth, kPreviewHeight))
{
    setObjectName(QStringLiteral("FormKomaDiv"));
    setWindowTitle(QString::fromUtf8("分割画格"));
    setFixedSize(265, 235);

    GroupBoxDiv = Place<QGroupBox>(this, "GroupBoxDiv", 8, 8, 161, 81);
    GroupBoxDiv->setTitle(QString::fromUtf8("分割数"));
    LabelRow = PlaceLabel(GroupBoxDiv, "LabelRow", "横", 16, 28);
    UpDownRow = PlaceSpin(GroupBoxDiv, "UpDownRow", 48, 24, 1, 100, 2, EditRow, "EditRow");
    LabelColumn = PlaceLabel(GroupBoxDiv, "LabelColumn", "竖", 16, 54);
    UpDownColumn = PlaceSpin(GroupBoxDiv, "UpDownColumn", 48, 50, 1, 100, 1, EditColumn, "EditColumn");

    PaintBox = Place<QWidget>(this, "PaintBox", 180, 12, kPreviewWidth, kPreviewHeight);
    // PaintBox only marks a place: paintEvent draws the picture on the dialog itself at that
    // position, and a visible child would lie over it.
    PaintBox->hide();

    GroupBoxMargin = Place<QGroupBox>(this, "GroupBoxMargin", 8, 96, 249, 97);
    GroupBoxMargin->setTitle(QString::fromUtf8("出血"));
    LabelLeftRight = PlaceLabel(GroupBoxMargin, "LabelLeftRight", "左右", 16, 28);
    UpDownFrameMarginX
        = PlaceSpin(GroupBoxMargin, "UpDownFrameMarginX", 56, 24, 0, 100, 3, EditFrameMarginX, "EditFrameMarginX");
    LabelUpDown = PlaceLabel(GroupBoxMargin, "LabelUpDown", "上下", 16, 56);
    UpDownFrameMarginY
        = PlaceSpin(GroupBoxMargin, "UpDownFrameMarginY", 56, 52, 0, 100, 3, EditFrameMarginY, "EditFrameMarginY");
    // Gutters are typed in digits, never through an input method.
    for (QWidget* gutter : { static_cast<QWidget*>(UpDownFrameMarginX), static_cast<QWidget*>(UpDownFrameMarginY),
             static_cast<QWidget*>(EditFrameMarginX), static_cast<QWidget*>(EditFrameMarginY) })
        gutter->setAttribute(Qt::WA_InputMethodEnabled, false);
    LabelUnit = PlaceLabel(GroupBoxMargin, "LabelUnit", "单位", 128, 28);
    ComboBoxFrameMarginUnit = Place<QComboBox>(GroupBoxMargin, "ComboBoxFrameMarginUnit", 160, 24, 73, 21);
    // The order matters: the index is handed out as the unit, 0 for millimetres and 1 for pixels.
    ComboBoxFrameMarginUnit->addItems({ QStringLiteral("mm"), QStringLiteral("pixel") });
    ButtonInit = Place<QPushButton>(GroupBoxMargin, "ButtonInit", 160, 52, 73, 25);
    ButtonInit->setText(QString::fromUtf8("初始化"));

    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 88, 202, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 176, 202, 80, 25);

    // FormCreate.
    ComboBoxFrameMarginUnit->setCurrentIndex(0);

    // Typing and the arrows alike redraw the grid and decide OK.
    for (QSpinBox* spin : { UpDownRow, UpDownColumn })
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            DrawPreview();
            UpdateOk();
        });
    connect(ButtonInit, &QPushButton::clicked, this, CommandRoad(this, &TFormKomaDiv::LoadMargins));
    // The spin boxes got their values before the signals were connected, so the first grid has to
    // be drawn here.
    DrawPreview();
}

// Defined where CImageView is a complete type, as deleting m_preview needs.
TFormKomaDiv::~TFormKomaDiv() = default;

// A cancel leaves answer untouched. The margins go out as text, so turning them into numbers is
// left to the caller.
bool TFormKomaDiv::Ask(TFrameDivisionAnswer& answer)
{
    if (exec() != QDialog::Accepted)
        return false;
    answer.rows = UpDownRow->value();
    answer.columns = UpDownColumn->value();
    answer.marginX = EditFrameMarginX->text().toStdString();
    answer.marginY = EditFrameMarginY->text().toStdString();
    answer.unit = ComboBoxFrameMarginUnit->currentIndex();
    return true;
}

// The spin boxes hold the margins to their range of 0 to 100, so a larger setting shows as 100.
void TFormKomaDiv::LoadMargins()
{
    UpDownFrameMarginX->setValue(m_settings.FrameMarginX);
    UpDownFrameMarginY->setValue(m_settings.FrameMarginY);
    ComboBoxFrameMarginUnit->setCurrentIndex(m_settings.FrameMarginUnit);
}

void TFormKomaDiv::UpdateOk()
{
    // A 1 x 1 division would split nothing, so OK needs a product of at least 2. With both counts
    // at most 100 the product stays within 10000.
    BitBtnOk->setEnabled(UpDownRow->value() * UpDownColumn->value() > 1);
}

// Draws into the image, not the screen; the update at the end makes paintEvent copy it.
void TFormKomaDiv::DrawPreview()
{
    const int32_t rows = UpDownRow->value();
    const int32_t columns = UpDownColumn->value();
    if (rows == 0 || columns == 0)
        return;
    CImageView& image = *m_preview;
    const int32_t w = image.width;
    const int32_t h = image.height;
    image.Fill(kPaper);
    image.DrawBorder(kInk, 255);
    const double cellW = static_cast<double>(w) / columns;
    const double cellH = static_cast<double>(h) / rows;
    // Each position is multiplied out from i and then truncated, so rounding does not add up: 4
    // columns on 75 pixels are 18.75 wide, with lines at 18, 37 and 56. With more than 75 columns
    // some lines fall on the same pixel.
    for (int32_t i = 1; i < columns; ++i)
        image.FillRect(static_cast<int32_t>(i * cellW), 0, 1, h, kInk);
    for (int32_t i = 1; i < rows; ++i)
        image.FillRect(0, static_cast<int32_t>(i * cellH), w, 1, kInk);
    update(PaintBox->geometry());
}

void TFormKomaDiv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Margins are loaded once, so values typed in an earlier showing survive the next one.
    if (m_firstActivation) {
        m_firstActivation = false;
        LoadMargins();
    }
    // With the row count focused and selected, typing replaces it at once.
    UpDownRow->setFocus();
    UpDownRow->selectAll();
    UpdateOk();
}

void TFormKomaDiv::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // PaintBox is a direct child of the dialog, so its x and y are already in the painter's
    // coordinates.
    m_preview->DrawToDC(painter, PaintBox->x(), PaintBox->y());
}

} // namespace kiln
