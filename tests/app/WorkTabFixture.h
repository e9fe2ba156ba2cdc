#pragma once
// The work tab's suites: the main window with the layer panel and the work
// dialogs, a work opened in it, pages made through the add-page dialog and
// numbered.
#include "app/files/NewDocument.h"
#include "app/files/SaveDocument.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/works/TFormPageAdd.h"
#include "engine/CMangaEngine.h"
#include "image/COverlayImage.h"
#include "works/CMangaViewProject.h"

#include "MenuRoad.h"

#include <QStatusBar>
#include <QTabBar>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace kiln {

using test::MenuRoadSuite;

// Every page-number setting of a work, each told apart.
inline void ExpectSameNombre(const CMangaNombreInfo& now, const CMangaNombreInfo& expected, const char* what)
{
    EXPECT_EQ(now.nombrePos, expected.nombrePos) << what;
    EXPECT_EQ(now.nombreAdjustX, expected.nombreAdjustX) << what;
    EXPECT_EQ(now.nombreAdjustY, expected.nombreAdjustY) << what;
    EXPECT_EQ(now.nombreSize, expected.nombreSize) << what;
    EXPECT_EQ(now.nombreFont, expected.nombreFont) << what;
    EXPECT_EQ(now.nombreEdgePixel, expected.nombreEdgePixel) << what;
    EXPECT_EQ(now.nombreEdgeEnabled, expected.nombreEdgeEnabled) << what;
}

class WorkTabTest : public MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        StartMainWindow({ "FormLayer", "FormNewProject", "FormPageAdd", "FormProjectInsert", "FormProjectDelete" });
        layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(layers, nullptr);
        client = layers->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        std::filesystem::create_directories(scratch / "work");
    }
    std::string WorkPath() const { return scratch / "work/w.mdps"; }
    // A work of count blank pages from begin, shown.
    CMangaViewProject& OpenWork(int count, int begin)
    {
        CMangaViewProject& work = layers->project;
        work.ResetPages(count);
        work.SetBegin(begin);
        work.path = WorkPath();
        work.selected = 0;
        layers->ShowOpenedWork(true);
        QApplication::processEvents();
        return work;
    }
    // A page document of w x h pixels at dpi saved as name in the work's
    // folder; its window stays open.
    TMDIChild* SavePage(const std::string& name, int w, int h, int dpi)
    {
        return SaveDocumentAt(scratch / ("work/" + name), w, h, dpi);
    }
    TMDIChild* SaveDocumentAt(const std::string& path, int w, int h, int dpi)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, w, h, dpi, 2, -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(SaveDocumentInPlace(*main, *window, path, false));
        return window;
    }
    std::vector<bool> States(std::initializer_list<QAction*> items, bool checked)
    {
        std::vector<bool> out;
        for (QAction* item : items)
            out.push_back(checked ? item->isChecked() : item->isEnabled());
        return out;
    }
    // Answers the next showing of the named dialog: fill, then OK or Cancel.
    template <class Dialog> void Answer(const char* name, std::function<void(Dialog&)> fill, bool ok = true)
    {
        QTimer::singleShot(0, [this, name, fill, ok] {
            auto* form = qobject_cast<Dialog*>(main->FindForm(name));
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible()) << name;
            if (fill)
                fill(*form);
            ok ? form->accept() : form->reject();
        });
    }
    // Where the page's picture lies in the client area.
    QPoint OnPage(int index) const
    {
        const NRECT& r = layers->project.pages[size_t(index)].rect;
        return QPoint(r.x + r.width / 2, r.y + r.height / 2 + layers->GetHeaderHeight());
    }
    void Mouse(QEvent::Type type, QPoint p)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
            ? Qt::NoButton
            : Qt::MouseButtons(Qt::LeftButton);
        Send(client, QMouseEvent(type, p, client->mapToGlobal(p), Qt::LeftButton, held, {}));
    }

    TFormLayer* layers = nullptr;
    CBitmapWindow* client = nullptr;
};

class PageAddTest : public WorkTabTest {
protected:
    // Fails and closes the add-page dialog should the next call show it.
    void RefuseDialog()
    {
        QTimer::singleShot(0, [this] {
            auto* form = main->FindForm("FormPageAdd");
            if (form && form->isVisible()) {
                ADD_FAILURE() << "the add-page dialog showed";
                qobject_cast<QDialog*>(form)->reject();
            }
        });
    }
    // Closed windows linger until the event loop deletes them.
    int WindowCount() const
    {
        int shown = 0;
        for (const TMDIChild* window : main->findChildren<TMDIChild*>())
            shown += window->isVisible();
        return shown;
    }
    QString Status(const TFormPageAdd& form) const { return form.StatusBar->currentMessage(); }
    // A work of three pages from 1 on paper of w x h pixels, its first page
    // saved as "0001.mdp", linked and open: that page's window.
    TMDIChild* OpenWorkWithFirstPage(int w, int h)
    {
        CMangaViewProject& work = OpenWork(3, 1);
        TMDIChild* first = SavePage("0001.mdp", 300, 200, 350);
        work.pages[0].filename = "0001.mdp";
        work.unitx = 0;
        work.unity = 0;
        work.width = w;
        work.height = h;
        return first;
    }
    // A work of four pages from 1 on paper of 300 x 200 pixels at 350 dpi
    // that prints page numbers, page index 2 selected.
    CMangaViewProject& OpenPaperWork()
    {
        CMangaViewProject& work = OpenWork(4, 1);
        work.width = 300;
        work.height = 200;
        work.unitx = 0;
        work.unity = 0;
        work.dpi = 350;
        work.type = 0;
        work.nombre = true;
        work.selected = 2;
        return work;
    }
};

// Page numbers on an open page of the work, as the work tab's commands and
// the settings dialog change them.
class PageNumberTest : public PageAddTest {
protected:
    // Page index 2 (number 3, a left page) of a four-page work that prints
    // numbers "外侧", made through the add-page dialog and opened: its
    // window, which then shows one number.
    TMDIChild* OpenNumberedPage()
    {
        OpenPaperWork().nombreInfo.nombrePos = 1;
        Answer<TFormPageAdd>("FormPageAdd", nullptr);
        EXPECT_TRUE(layers->OpenPage(2));
        TMDIChild* window = ActiveDocumentWindow(*main);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The number's place on the page; (-1, -1) without one.
    static QPoint NumberAt(const TMDIChild& window)
    {
        const COverlayImage* number = window.engine->GetSidePageImage(0);
        return number ? QPoint(number->OffsetX(), number->OffsetY()) : QPoint(-1, -1);
    }
    void PickPageItem(const char* name)
    {
        emit layers->PageItem->aboutToShow();
        Pick(name, "PageItem");
    }
};

} // namespace kiln
