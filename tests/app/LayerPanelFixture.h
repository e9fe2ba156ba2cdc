#pragma once
#include <initializer_list>
#include <string_view>

#include <QApplication>

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"

#include "MainFormFixture.h"

#include <gtest/gtest.h>

namespace kiln::test {

// The main window with a few of its windows and a new 400 x 300 page of
// one 32-bit layer at 600 dpi, the panels told of it.
class LayerPanelSuite : public MainFormSuite {
protected:
    void StartWithPage(std::initializer_list<std::string_view> forms)
    {
        main = MakeScratchMainForm(scratch, services);
        main->setGeometry(100, 80, 900, 600);
        main->show();
        CreateForms(*main, forms);
        ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        QApplication::processEvents();
        // The watch timer's tick after the new window: the panels follow it.
        main->TimerWatchTimer();
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        document = window->engine.get();
    }

    TMDIChild* window = nullptr;
    CMangaEngine* document = nullptr;
};

} // namespace kiln::test
