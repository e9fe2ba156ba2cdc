/*
 * Puts the width questions to two long-lived dialogs through one shared routine, which the border
 * question extends with the side. The dialogs are held by reference, so they must outlive this
 * object.
 */
#include "app/document/SelectWidthDialogs.h"

#include "dialogs/TFormSelectWidth.h"

#include <QComboBox>
#include <QSpinBox>

namespace kiln {

bool AskSelectWidth(TFormSelectWidth& dialog, const std::string& caption, int32_t dpi, int32_t& pixels)
{
    dialog.setWindowTitle(QString::fromStdString(caption));
    // Set before the label is rebuilt, since the label is made for this resolution.
    dialog.documentDpi = dpi;
    dialog.UpdateMmLabel();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    pixels = dialog.UpDownPixel->value();
    return true;
}

TSelectWidthDialogs::TSelectWidthDialogs(TFormSelectExtend& extend, TFormSelectBorder& border)
    : extend(extend)
    , border(border)
{
}

bool TSelectWidthDialogs::AskWidth(const std::string& caption, int32_t dpi, int32_t& pixels)
{
    return AskSelectWidth(extend, caption, dpi, pixels);
}

bool TSelectWidthDialogs::AskBorder(const std::string& caption, int32_t dpi, int32_t& pixels, int& side)
{
    // On Cancel neither pixels nor side is written, so the caller's values stay.
    if (!AskSelectWidth(border, caption, dpi, pixels))
        return false;
    side = border.ComboBox->currentIndex();
    return true;
}

} // namespace kiln
