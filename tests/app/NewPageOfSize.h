#pragma once
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include "app/RefreshDispatch.h"
#include "app/TMainForm.h"
#include "panels/TFormNew.h"

namespace kiln::test {

// File > New through the new-canvas dialog (which the test made), the page
// width x height pixels typed in, OK; the active document window
// afterwards.
inline TMDIChild* NewPageOfSize(TMainForm& main, const char* width, const char* height)
{
    QTimer::singleShot(0, [&main, width, height] {
        auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew"));
        if (!form)
            return;
        for (const auto& [edit, text] : { std::pair { "EditWidth", width }, { "EditHeight", height } }) {
            if (auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(edit))) {
                line->clear();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
        }
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    main.FileNewItemClick();
    QApplication::processEvents();
    return ActiveDocumentWindow(main);
}

} // namespace kiln::test
