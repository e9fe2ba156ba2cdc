#include "dialogs/TFloatingPanel.h"

#include "util/CConfigFile.h"

#include <QCloseEvent>

namespace kiln {

TFloatingPanel::TFloatingPanel(QWidget* parent, std::string section_)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , section(std::move(section_))
{
}

void TFloatingPanel::SaveSettings(CConfigFile& config) const
{
    config.SetInt(section, "Left", x());
    config.SetInt(section, "Top", y());
    config.SetBool(section, "Visible", visibleFlag);
}

bool TFloatingPanel::LoadPlacement(const CConfigFile& config)
{
    int32_t left = 0;
    if (!config.GetInt(section, "Left", left))
        return false;
    visibleFlag = true;
    int32_t top = y();
    config.GetInt(section, "Top", top);
    move(left, top);
    config.GetBool(section, "Visible", visibleFlag);
    if (visibleFlag)
        show();
    return true;
}

void TFloatingPanel::ShowAndRemember()
{
    visibleFlag = true;
    if (isHidden())
        show();
}

void TFloatingPanel::ToggleShown()
{
    const bool show = isHidden();
    setVisible(show);
    visibleFlag = show;
}

void TFloatingPanel::closeEvent(QCloseEvent* event)
{
    visibleFlag = false;
    QWidget::closeEvent(event);
}

} // namespace kiln
