/*
 * Builds the rename dialog and reruns one check whenever the typed text changes. The check asks
 * the brush window for the selected pattern each time, so no path is kept here. A caller that puts
 * the same text back into EditName gets no signal from Qt and has to call CheckName itself if the
 * selection has changed.
 */
#include "app/panels/brushes/TFormTextureName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <string>

#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "dialogs/DialogControls.h"
#include "util/FileSystem.h"
#include "util/PathText.h"

namespace kiln {

TFormTextureName::TFormTextureName(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormTextureName"));
    setWindowTitle(QStringLiteral("图案重命名"));
    setFixedSize(188, 97);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 8, 48, 85, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 95, 48, 84, 25);
    EditName = Place<QLineEdit>(this, "EditName", 8, 16, 137, 21);
    LabelExt = PlaceCaption(this, ".xxx", 151, 19);
    LabelExt->setObjectName(QStringLiteral("LabelExt"));
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 78, 188, 19);
    StatusBar->setSizeGripEnabled(false);
    setTabOrder(BitBtnOk, BitBtnCancel);
    setTabOrder(BitBtnCancel, EditName);
    connect(EditName, &QLineEdit::textChanged, this, [this] { CheckName(); });
}

void TFormTextureName::CheckName()
{
    const std::string name = EditName->text().toStdString();
    bool ok = IsValidFileName(name);
    std::string message = ok ? "" : "文件名不正确";
    const auto* brush = qobject_cast<const TFormBrush*>(m_main.FindForm("FormBrush"));
    if (!brush || !brush->IsPatternSelected()) {
        ok = false;
    } else {
        const std::string& path = brush->SelectedPattern()->filePath;
        // PathDirectory has to keep its trailing separator, as none is added here. The pattern's
        // own file counts too: for a/dots.bmp the unchanged name dots is reported as taken.
        if (DoesFileExist(PathDirectory(path) + name + PathExtension(path))) {
            ok = false;
            message = "文件名重复";
        }
    }
    BitBtnOk->setEnabled(ok);
    if (StatusBar->currentMessage().toStdString() != message)
        StatusBar->showMessage(QString::fromStdString(message));
}

void TFormTextureName::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The text is selected whole, so the first key typed replaces it.
    EditName->setFocus();
    EditName->selectAll();
}

} // namespace kiln
