/*
 * Builds the paper settings group and keeps its size fields, units, preset and resolution in step.
 * Typed sizes, unit changes and presets go to binding, which holds the size behind the texts and
 * needs the resolution for each conversion, so handlers leave it alone while the resolution text
 * cannot be parsed. ShowWork loads a work's settings into the same controls. The handlers hang on
 * user signals and key releases, so setting controls from code does not start them.
 */
#include "app/works/WorkPaperGroup.h"

#include "dialogs/DialogControls.h"
#include "dialogs/GetPaperSizeCm.h"
#include "dialogs/TSizeUnit.h"
#include "works/CMangaViewProject.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace kiln {

// The group box and this object are both children of parent, which deletes them; this object is no
// widget itself and only drives the controls.
TWorkPaperGroup::TWorkPaperGroup(QWidget* parent, int x, int y, int presetCount)
    : QObject(parent)
{
    GroupBoxPage = Place<QGroupBox>(parent, "GroupBoxPage", x, y, 205, 170);
    GroupBoxPage->setTitle(QString::fromUtf8("纸张设置"));
    QWidget* g = GroupBoxPage;
    Place<QLabel>(g, "LabelWidth", 8, 24, 40, 16)->setText(QString::fromUtf8("宽度"));
    EditWidth = Place<QLineEdit>(g, "EditWidth", 52, 20, 80, 22);
    ComboBoxX = PlaceUnitCombo(g, "ComboBoxX", 136, 20, false);
    Place<QLabel>(g, "LabelHeight", 8, 50, 40, 16)->setText(QString::fromUtf8("高度"));
    EditHeight = Place<QLineEdit>(g, "EditHeight", 52, 46, 80, 22);
    ComboBoxY = PlaceUnitCombo(g, "ComboBoxY", 136, 46, false);
    for (QLineEdit* edit : { EditWidth, EditHeight }) {
        // Sizes are typed in digits, never through an input method.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }
    Place<QLabel>(g, "LabelType", 8, 76, 40, 16)->setText(QString::fromUtf8("预设"));
    ComboBoxType = Place<QComboBox>(g, "ComboBoxType", 52, 72, 145, 22);
    // presetCount lets a dialog offer fewer presets; the second test keeps the index inside
    // kPaperPresets when it asks for more. The item index is the preset number used by ShowWork
    // and GetPaperSizeCm.
    for (int i = 0; i < presetCount && i < kPaperPresetCount; ++i)
        ComboBoxType->addItem(QString::fromUtf8(kPaperPresets[i].item));
    ComboBoxType->setCurrentIndex(0);
    Place<QLabel>(g, "LabelReso", 8, 102, 40, 16)->setText(QString::fromUtf8("分辨率"));
    ComboBoxDpi = Place<QComboBox>(g, "ComboBoxDpi", 52, 98, 80, 22);
    SetNumberEditable(ComboBoxDpi);
    ComboBoxDpi->setInsertPolicy(QComboBox::NoInsert);
    for (const char* dpi : { "1200", "720", "600", "300", "150", "96" })
        ComboBoxDpi->addItem(QString::fromLatin1(dpi));
    ComboBoxDpi->setEditText(QStringLiteral("600"));
    Place<QLabel>(g, "LabelDpi", 136, 102, 40, 16)->setText(QStringLiteral("DPI"));
    Place<QLabel>(g, "LabelLayer", 8, 128, 40, 16)->setText(QString::fromUtf8("图层"));
    ComboBoxLayer = Place<QComboBox>(g, "ComboBoxLayer", 52, 124, 145, 22);
    for (const char* kind : { "1bpp (二值)", "8bpp (灰度)", "32bpp (彩色)", "矢量" })
        ComboBoxLayer->addItem(QString::fromUtf8(kind));
    ComboBoxLayer->setCurrentIndex(0);
    // Has to follow the creation of all four controls and precede any call that goes through
    // binding.
    binding.Attach(EditWidth, ComboBoxX, EditHeight, ComboBoxY);

    connect(ComboBoxType, &QComboBox::activated, this, [this] { ComboBoxTypeSelect(); });
    connect(ComboBoxX, &QComboBox::activated, this, [this] { ComboBoxXSelect(); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { ComboBoxYSelect(); });
    connect(ComboBoxDpi, &QComboBox::activated, this, [this] { ComboBoxDpiSelect(); });
    // textEdited is emitted for typing and not for setEditText, so ShowWork can fill in the
    // resolution without the sizes being reread.
    connect(ComboBoxDpi->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBoxDpiEdited(); });
}

std::optional<int32_t> TWorkPaperGroup::Dpi() const
{
    return ParseDpiText(ComboBoxDpi->currentText().toStdString());
}

void TWorkPaperGroup::ShowWork(const CMangaViewProject& work)
{
    ComboBoxX->setCurrentIndex(work.unitx);
    ComboBoxY->setCurrentIndex(work.unity);
    ComboBoxDpi->setEditText(QString::number(work.dpi));
    // A work may name a preset this group does not offer; -1 then shows none. With 5 items, type 4
    // is selected and type 5 gives -1.
    ComboBoxType->setCurrentIndex(work.type < ComboBoxType->count() ? work.type : -1);
    ComboBoxLayer->setCurrentIndex(work.layerKind);
    // Comes after the unit boxes are set, so that the size is handed over with the units already
    // on show.
    binding.SetSize(work.unitx, work.unity, work.width, work.height, work.dpi);
}

void TWorkPaperGroup::ApplyPresetSize(const std::string& widthCm, const std::string& heightCm)
{
    const std::optional<int32_t> dpi = Dpi();
    if (!dpi)
        return;
    const std::optional<double> w = ParseSizeText(widthCm);
    if (!w)
        return;
    // The width is set before the height is parsed, so a preset with an unreadable height still
    // changes the width. Both are given in centimetres, whatever units the boxes show.
    binding.SetWidth(SizeUnitCm, *w, *dpi);
    if (const std::optional<double> h = ParseSizeText(heightCm))
        binding.SetHeight(SizeUnitCm, *h, *dpi);
}

void TWorkPaperGroup::ComboBoxTypeSelect()
{
    // A preset takes effect just while the group is on screen; on a hidden tab, for instance, the
    // sizes stay as they are.
    if (!GroupBoxPage->isVisible())
        return;
    std::string w, h;
    GetPaperSizeCm(ComboBoxType->currentIndex(), w, h);
    // An empty width means the preset has no fixed size, and the fields keep their values.
    if (!w.empty())
        ApplyPresetSize(w, h);
}

void TWorkPaperGroup::EditWidthKeyUp()
{
    if (const std::optional<int32_t> dpi = Dpi())
        binding.ReadWidth(*dpi);
    // A typed size no longer stands for the preset, so the preset is cleared even when the
    // resolution is unreadable. setCurrentIndex emits no activated signal, so ComboBoxTypeSelect
    // does not run and overwrite the typing.
    ComboBoxType->setCurrentIndex(-1);
}

void TWorkPaperGroup::EditHeightKeyUp()
{
    if (const std::optional<int32_t> dpi = Dpi())
        binding.ReadHeight(*dpi);
    ComboBoxType->setCurrentIndex(-1);
}

void TWorkPaperGroup::ComboBoxXSelect()
{
    if (const std::optional<int32_t> dpi = Dpi())
        binding.WidthUnitChanged(*dpi);
}

void TWorkPaperGroup::ComboBoxYSelect()
{
    if (const std::optional<int32_t> dpi = Dpi())
        binding.HeightUnitChanged(*dpi);
}

void TWorkPaperGroup::ComboBoxDpiSelect()
{
    const std::optional<int32_t> dpi = Dpi();
    if (!dpi)
        return;
    // A resolution picked from the list goes through Refresh, unlike a typed one, which rereads
    // the size texts in ComboBoxDpiEdited.
    binding.Refresh(*dpi);
    ComboBoxType->setCurrentIndex(-1);
}

void TWorkPaperGroup::ComboBoxDpiEdited()
{
    // The texts stay as they are; the pixels kept for them follow, so that
    // a page made from the pixels, or a later change of unit, has the size
    // the dialog shows.
    const std::optional<int32_t> dpi = Dpi();
    // Half-typed text may be empty or 0, which gives no usable size. Typing 300 passes through 3
    // and 30, but each step reads the unchanged texts afresh, so the last one alone counts.
    if (!dpi || *dpi <= 0)
        return;
    binding.ReadWidth(*dpi);
    binding.ReadHeight(*dpi);
}

void TWorkPaperGroup::SetEnabled(bool enabled)
{
    // Sets the children one by one, nested ones included, and leaves the group box's own enabled
    // state as it is.
    for (QWidget* child : GroupBoxPage->findChildren<QWidget*>())
        child->setEnabled(enabled);
}

bool TWorkPaperGroup::eventFilter(QObject* watched, QEvent* event)
{
    // By the key release the line edit holds the new text, which the handlers then read through
    // binding.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == EditWidth)
            EditWidthKeyUp();
        else if (watched == EditHeight)
            EditHeightKeyUp();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kiln
