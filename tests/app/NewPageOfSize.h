#pragma once
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormNew.h"

namespace kiln::test {

// File > New through the new-canvas dialog (which the test made), the page
// width x height pixels typed in and, when given, the layer kind of the
// dialog's list (0 1bpp, 1 8bpp, 2 32bpp, 3 vector), OK; the active
// document window afterwards.
inline TMDIChild* NewPageOfSize(TMainForm& main, const char* width, const char* height, int layerKind = -1)
{
    QTimer::singleShot(0, [&main, width, height, layerKind] {
        auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew"));
        if (!form)
            return;
        for (const auto& [edit, text] : { std::pair { "EditWidth", width }, { "EditHeight", height } }) {
            if (auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(edit))) {
                line->clear();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
        }
        if (layerKind >= 0)
            form->findChild<QComboBox*>(QStringLiteral("ComboBoxLayer"))->setCurrentIndex(layerKind);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    main.FileNewItemClick();
    QApplication::processEvents();
    return ActiveDocumentWindow(main);
}

} // namespace kiln::test
