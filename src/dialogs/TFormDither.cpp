/*
 * Lets the user choose how the shared dither turns grey into black and white, and keeps that
 * dither matched to the page's resolution. Execute loads the controls from the dither, runs the
 * dialog and, after OK, stores the line count and hands over to ApplyStyle, which is also the way
 * in for page changes without the dialog.
 */
#include "dialogs/TFormDither.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "platform/Cursor.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"

namespace kiln {

TFormDither::TFormDither(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormDither"));
    setWindowTitle(QStringLiteral("二值化设置"));
    setFixedSize(216, 122);
    LabelStyle = Place<QLabel>(this, "LabelStyle", 8, 12, 36, 13);
    LabelStyle->setText(QStringLiteral("样式"));
    ComboBoxStyle = Place<QComboBox>(this, "ComboBoxStyle", 56, 8, 149, 21);
    // The order matters: an item's index is passed to the dither as its style number, and index 0
    // is the one that uses the line count.
    for (const char* item : { "半调网屏", "以 50% 为基准", "序列 (4x4 递色)", "横线 (4x4 递色)", "竖线 (4x4 递色)" })
        ComboBoxStyle->addItem(QString::fromUtf8(item));
    ComboBoxStyle->setCurrentIndex(0);
    ComboBoxHalftoneLine = Place<QComboBox>(this, "ComboBoxHalftoneLine", 56, 36, 73, 21);
    SetNumberEditable(ComboBoxHalftoneLine);
    for (const char* item : { "80", "70", "60", "50", "40", "30", "20", "10" })
        ComboBoxHalftoneLine->addItem(QString::fromLatin1(item));
    ComboBoxHalftoneLine->setEditText(QStringLiteral("60"));
    LabelLine = Place<QLabel>(this, "LabelLine", 136, 40, 24, 13);
    LabelLine->setText(QStringLiteral("线"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 16, 68, 93, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 112, 68, 93, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 103, 216, 19);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->showMessage(QStringLiteral("グラデーション、パターンに適用"));
    // Connected after the list is filled and its first item chosen, so the handler does not run
    // during construction.
    connect(ComboBoxStyle, &QComboBox::currentIndexChanged, this, [this] { ComboBoxStyleChange(); });
}

void TFormDither::ComboBoxStyleChange()
{
    const bool screen = ComboBoxStyle->currentIndex() == 0;
    ComboBoxHalftoneLine->setEnabled(screen);
    LabelLine->setEnabled(screen);
}

bool TFormDither::Execute(CMangaEngine& document)
{
    CDither& dither = document.system->dither;
    ComboBoxStyle->setCurrentIndex(dither.GetStyle());
    // Called by hand because Qt sends no change signal when the index stays the same, and the line
    // box must match the style in that case too.
    ComboBoxStyleChange();
    ComboBoxHalftoneLine->setEditText(QString::fromStdString(IntToString(dither.GetLines())));
    if (exec() != QDialog::Accepted)
        return false;
    // Goes before ApplyStyle, which takes the line count back from the dither and not from the
    // box.
    if (const std::optional<int32_t> lines = StringToInt(ComboBoxHalftoneLine->currentText().toStdString()))
        dither.SetScreen(*lines, document.GetDPI());
    ApplyStyle(document, true);
    return true;
}

void TFormDither::ApplyStyle(CMangaEngine& document, bool forced)
{
    CDither& dither = document.system->dither;
    // Only the dialog's OK chooses a style: a style picked and then
    // cancelled stays in the box and must not reach the dither at the next
    // change of page.
    const int32_t style = forced ? ComboBoxStyle->currentIndex() : dither.GetStyle();
    // With style 0, going from one 600 dpi page to another ends here, while going from 600 to 350
    // dpi rebuilds the screen.
    if (!forced && style == 0 && dither.GetStyle() == 0 && document.GetDPI() == dither.GetDpi())
        return;
    const WaitCursorScope wait;
    dither.SetScreen(dither.GetLines(), document.GetDPI());
    dither.SetStyle(style);
}

void TFormDither::showEvent(QShowEvent* event)
{
    // The dialog is reused, so the focus is put back on OK at each showing, wherever it was left.
    QDialog::showEvent(event);
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
