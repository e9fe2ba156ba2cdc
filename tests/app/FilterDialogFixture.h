#pragma once
#include <QTimer>
#include <functional>

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

#include "MainFormFixture.h"

namespace kiln::test {

// A main window with one filter dialog of the form table, its settle timer
// (where it has one) stopped so that the test fires the ticks on a clock it
// steps itself.
template <class Form> class FilterDialogSuite : public MainFormSuite {
protected:
    void Start(const char* instanceName)
    {
        ticks = 10000;
        SetTickSource(&Ticks);
        main = MakeScratchMainForm(scratch, services);
        main->setGeometry(50, 50, 900, 700);
        main->show();
        CreateForms(*main, { instanceName });
        form = qobject_cast<Form*>(main->FindForm(instanceName));
        ASSERT_NE(form, nullptr);
        // The colour dialogs have no settle timer.
        if (form->TimerUpdate)
            form->TimerUpdate->stop();
    }
    void TearDown() override
    {
        MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }
    // A width x height page at zoom 1 with one layer of the kind.
    TMDIChild* NewPage(TLayerKind kind, int32_t width = 200, int32_t height = 120)
    {
        if (!NewDocumentWithPresets(services, width, height, 600, static_cast<int32_t>(kind), -1))
            return nullptr;
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window)
            window->ZoomTo(1.0);
        return window;
    }
    // The active selection holding value over the canvas rectangle r.
    void Select(TMDIChild& window, const NRECT& r, uint8_t value)
    {
        CImageTile8& mask = window.engine->GetActiveSelection()->mask;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                mask.SetPixel(x, y, value);
    }
    // Runs the dialog; whileOpen runs once it shows and must close it.
    void Open(const std::function<void()>& whileOpen)
    {
        QTimer::singleShot(0, form, whileOpen);
        form->Execute();
    }
    // Steps the clock and fires one settle tick.
    void Tick(uint32_t ms)
    {
        ticks += ms;
        form->TimerUpdateTimer();
    }

    static uint32_t Ticks() { return ticks; }
    static inline uint32_t ticks = 0;
    Form* form = nullptr;
};

} // namespace kiln::test
