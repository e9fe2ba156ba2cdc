#include "dialogs/ChooseColorDialog.h"

#include <array>

#include <QColorDialog>

namespace kiln {

namespace {

// Qt's custom colours are global and restored from its own settings file,
// so the run's table lives here and is handed to each dialog.
std::array<QRgb, 16>& CustomColours()
{
    static std::array<QRgb, 16> table = [] {
        std::array<QRgb, 16> t;
        t.fill(qRgb(0, 0, 0));
        return t;
    }();
    return table;
}

} // namespace

void ResetCustomColours()
{
    CustomColours().fill(qRgb(0, 0, 0));
}

bool ChooseColorDialog(QWidget* owner, uint32_t& colour)
{
    std::array<QRgb, 16>& custom = CustomColours();
    for (int i = 0; i < static_cast<int>(custom.size()); ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(custom[static_cast<size_t>(i)]));

    QColorDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
    const bool ok = dialog.exec() == QDialog::Accepted;

    for (int i = 0; i < static_cast<int>(custom.size()); ++i)
        custom[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgb();
    if (!ok)
        return false;
    const QColor chosen = dialog.selectedColor();
    colour = static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8
        | static_cast<uint32_t>(chosen.blue()) << 16;
    return true;
}

} // namespace kiln
