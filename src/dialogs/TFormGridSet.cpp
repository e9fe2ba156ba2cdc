/*
 * Builds the grid dialog's controls in code and carries the spacings and the line interval between
 * them and a TMangaGrid. Fill writes a grid into both pages and brings the page of its unit to the
 * front; Store later reads the page that is then in front, so the current tab is itself the choice
 * of unit. Nothing of the grid is kept in the class: between the two calls the control texts and
 * the current tab are the only state. Fill therefore has to run before the dialog is shown, and
 * Store while the controls still hold what was entered.
 */
#include "dialogs/TFormGridSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/DialogControls.h"
#include "engine/TMangaGrid.h"
#include "util/NumberText.h"

namespace kiln {

namespace {

constexpr const char* kPixelReset = "100";
constexpr const char* kCmReset = "1.0";

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string TextOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// One page: the two spacing edits and the reset button, with their labels.
void BuildPage(QWidget* page, QLineEdit*& width, QLineEdit*& height, QPushButton*& reset, const char* names[3],
    const char* unit, const char* resetText)
{
    PlaceCaption(page, "宽度", 8, 12);
    PlaceCaption(page, "高度", 8, 40);
    // The new edits and the button go out through the reference parameters, so one function sets
    // the members of either page. The names are taken in the order width, height, button.
    width = Place<QLineEdit>(page, names[0], 48, 8, 73, 21);
    height = Place<QLineEdit>(page, names[1], 48, 36, 73, 21);
    width->setText(QString::fromLatin1(resetText));
    height->setText(QString::fromLatin1(resetText));
    PlaceCaption(page, unit, 128, 12);
    PlaceCaption(page, unit, 128, 40);
    reset = Place<QPushButton>(page, names[2], 150, 20, 49, 25);
    reset->setText(QStringLiteral("复位"));
}

} // namespace

TFormGridSet::TFormGridSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormGridSet"));
    setWindowTitle(QStringLiteral("网格设置"));
    setFixedSize(226, 171);
    PageControl = Place<QTabWidget>(this, "PageControl", 4, 4, 218, 96);
    TabSheetPixel = new QWidget;
    TabSheetPixel->setObjectName(QStringLiteral("TabSheetPixel"));
    TabSheetCm = new QWidget;
    TabSheetCm->setObjectName(QStringLiteral("TabSheetCm"));
    PageControl->addTab(TabSheetPixel, QStringLiteral("pixel"));
    PageControl->addTab(TabSheetCm, QStringLiteral("CM"));
    const char* pixelNames[3] = { "EditWidthPixel", "EditHeightPixel", "ButtonResetPixel" };
    BuildPage(TabSheetPixel, EditWidthPixel, EditHeightPixel, ButtonResetPixel, pixelNames, "pixel", kPixelReset);
    const char* cmNames[3] = { "EditWidthCm", "EditHeightCm", "ButtonResetCm" };
    BuildPage(TabSheetCm, EditWidthCm, EditHeightCm, ButtonResetCm, cmNames, "cm", kCmReset);

    PlaceCaption(this, "放大时每", 8, 110);
    UpDownZoom = Place<QSpinBox>(this, "UpDownZoom", 64, 106, 49, 21);
    // The box itself holds the interval within 2 to 256, which is why Store takes its value
    // without a check.
    UpDownZoom->setRange(2, 256);
    UpDownZoom->setValue(8);
    // The spin box makes this line edit as its own child and goes on owning it; only the pointer
    // and the name are set here.
    EditZoom = UpDownZoom->findChild<QLineEdit*>();
    EditZoom->setObjectName(QStringLiteral("EditZoom"));
    PlaceCaption(this, "pixel 突出边线", 118, 110);

    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 36, 132, 89, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 130, 132, 89, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 160, 226, 11);
    StatusBar->setSizeGripEnabled(false);
    connect(ButtonResetPixel, &QPushButton::clicked, this, [this] { ButtonResetPixelClick(); });
    connect(ButtonResetCm, &QPushButton::clicked, this, [this] { ButtonResetCmClick(); });
}

void TFormGridSet::ButtonResetPixelClick()
{
    EditWidthPixel->setText(QString::fromLatin1(kPixelReset));
    EditHeightPixel->setText(QString::fromLatin1(kPixelReset));
}

void TFormGridSet::ButtonResetCmClick()
{
    EditWidthCm->setText(QString::fromLatin1(kCmReset));
    EditHeightCm->setText(QString::fromLatin1(kCmReset));
}

void TFormGridSet::Fill(const TMangaGrid& grid)
{
    UpDownZoom->setValue(grid.GridZoom);
    EditWidthPixel->setText(Text(IntToString(grid.GridPixelX)));
    EditHeightPixel->setText(Text(IntToString(grid.GridPixelY)));
    // Two decimals are asked for, and Store reads these texts back, so a finer spacing does not
    // survive OK on this page.
    EditWidthCm->setText(Text(DoubleToFixedString(grid.GridCmX, 2)));
    EditHeightCm->setText(Text(DoubleToFixedString(grid.GridCmY, 2)));
    // Unit 0 is the pixel page; any other value shows the centimetre page.
    PageControl->setCurrentWidget(grid.GridUnit == 0 ? TabSheetPixel : TabSheetCm);
}

void TFormGridSet::Store(TMangaGrid& grid) const
{
    if (PageControl->currentWidget() == TabSheetPixel) {
        // An empty text is no number, though the integer reader takes it
        // as 0.
        const std::optional<int32_t> x = ParseDpiText(TextOf(EditWidthPixel));
        const std::optional<int32_t> y = ParseDpiText(TextOf(EditHeightPixel));
        // Both or neither: with "50" for the width and an empty height the grid keeps its old pair
        // and unit.
        if (x && y)
            grid.SetPixelSpacing(*x, *y);
    } else {
        // "nan" and "inf" are no spacing: NaN would pass the clamp.
        const std::optional<double> x = ParseSizeText(TextOf(EditWidthCm));
        const std::optional<double> y = ParseSizeText(TextOf(EditHeightCm));
        if (x && y)
            grid.SetCmSpacing(*x, *y);
    }
    grid.GridZoom = UpDownZoom->value();
}

void TFormGridSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Looks at the tab as it is now, so the focus follows the page Fill chose or the one last left
    // in front.
    QLineEdit* edit = PageControl->currentWidget() == TabSheetPixel ? EditWidthPixel : EditWidthCm;
    edit->setFocus();
    edit->selectAll();
}

} // namespace kiln
