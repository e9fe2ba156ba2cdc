// The page-number dialogs of the work tab: the work's settings and one
// page's offsets, both written live and put back on Cancel; and the hover
// test of the page preview popup.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/works/TFormNombreAdjust.h"
#include "app/works/TFormProjectExport.h"
#include "image/CFontList.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/SafeTrunc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QSpinBox>
#include <QStatusBar>

namespace kiln {

namespace {

// The spin's position as the work file's 16-bit field holds it.
int32_t Millimetres(const QSpinBox* spin)
{
    return static_cast<int16_t>(spin->value());
}

} // namespace

void TFormLayer::ManageExportOptionItemClick()
{
    auto* form = qobject_cast<TFormProjectExport*>(m_main.FindForm("FormProjectExport"));
    if (!form)
        return;
    CMangaNombreInfo& info = project.nombreInfo;
    const CMangaNombreInfo kept = info;
    form->SetTarget(&project);
    form->refreshPage = [this] { RefreshSelectedPageNumbers(); };
    // A face that is not installed leaves the list as it is: the first face
    // at the first opening, else the last choice.
    if (int32_t index = -1; m_main.fonts.Find(info.nombreFont, index)) {
        form->LoadFonts();
        form->ComboBoxFont->setCurrentIndex(index);
    }
    form->ComboBoxAlign->setCurrentIndex(info.nombrePos);
    form->ComboBoxPt->setEditText(QString::number(ClampedTrunc<int32_t>(info.nombreSize, 0, 1 << 30)));
    form->CheckBoxEdge->setChecked(info.nombreEdgeEnabled);
    form->ComboBoxEdge->setEditText(QString::number(info.nombreEdgePixel));
    form->UpDownInside->setValue(info.nombreAdjustX);
    form->UpDownUpper->setValue(info.nombreAdjustY);
    form->UpdateState();
    form->DrawPreview();

    if (form->exec() != QDialog::Accepted) {
        info = kept;
        RefreshSelectedPageNumbers();
        return;
    }
    info.nombreFont = form->ComboBoxFont->currentText().toStdString();
    info.nombrePos = form->ComboBoxAlign->currentIndex();
    info.nombreAdjustX = Millimetres(form->UpDownInside);
    info.nombreAdjustY = Millimetres(form->UpDownUpper);
    info.nombreEdgeEnabled = form->CheckBoxEdge->isChecked();
    // One step: a text that is no number keeps its setting and the one
    // after it as the dialog left them.
    if (NombreSizeFromText(form->ComboBoxPt->currentText(), info.nombreSize))
        NombreEdgeFromText(form->ComboBoxEdge->currentText(), true, info.nombreEdgePixel);
    SaveWork();
}

void TFormLayer::PageNombreAdjustItemClick()
{
    auto* form = qobject_cast<TFormNombreAdjust*>(m_main.FindForm("FormNombreAdjust"));
    CMangaPage* page = project.GetSelectedPage();
    if (!form || !page)
        return;
    const CMangaPage kept = *page;
    form->SetTarget(page);
    form->refreshPage = [this] { RefreshSelectedPageNumbers(); };
    form->UpDownInside->setValue(page->nombreAdjustX);
    form->UpDownUpper->setValue(page->nombreAdjustY);
    if (form->exec() != QDialog::Accepted) {
        *page = kept;
        RefreshSelectedPageNumbers();
        return;
    }
    page->nombreAdjustX = Millimetres(form->UpDownInside);
    page->nombreAdjustY = Millimetres(form->UpDownUpper);
    SaveWork();
}

bool TFormLayer::IsPageHovered() const
{
    if (!isVisible() || !IsProjectTab() || !project.preview)
        return false;
    const QPoint p = m_client->mapFromGlobal(QCursor::pos());
    if (p.x() < 0 || p.x() >= m_client->width() || p.y() < 0 || p.y() >= m_client->height() - StatusBar->height())
        return false;
    const CMangaPage* page = project.GetPage(project.hover);
    return page && page->HasFile();
}

} // namespace kiln
