// Filter > Blur > Gaussian blur as a user sees it: a painted B4 page at
// 600 dpi (7016 x 9921, every pixel painted) in the real main window, the
// menu item opens the dialog, and the time runs from the click on OK to the
// end of the repaint that shows the blurred page (the undo record, the
// kernel, the panels' refresh and the window's redraw, all through the
// dialog's own road). The dialog's slider stops at radius 20.2; the driver
// widens its range so the same road runs at radius 50 as well.
// range(0): the layer's bits (32 or 8), range(1): the radius.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/app/app_bench --benchmark_filter=GaussianBlurFromOk
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"
#include "support/RingsPage.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/filters/TFormFilterGauss.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "view/qt/QtViewImages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 7016;
constexpr int32_t kHeight = 9921;

struct Program {
    explicit Program(int bits)
    {
        kiln::bench::QtBenchApplication();
        char folder[] = "/tmp/pw-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("XDG_CONFIG_HOME", folder, 1);
        services.viewImages = &images;
        main = std::make_unique<kiln::TMainForm>(services);
        kiln::CreateForms(*main);
        main->resize(1200, 900);
        main->settings.child.width = 900;
        main->settings.child.height = 700;
        main->show();
        kiln::NewDocumentWithPresets(services, kWidth, kHeight, 600, bits == 32 ? 2 : 1, -1);
        window = kiln::ActiveDocumentWindow(*main);
        kiln::CMangaLayer& layer = *window->engine->GetActiveLayer();
        std::vector<uint32_t> row32(static_cast<size_t>(kWidth) + 128);
        std::vector<uint8_t> row8(static_cast<size_t>(kWidth) + 128);
        if (bits == 32) {
            for (int32_t y = 0; y < kHeight; ++y) {
                for (int32_t x = 0; x < kWidth; ++x)
                    row32[static_cast<size_t>(x)] = kiln::bench::RingsPixel(x, y);
                layer.pixels32.WriteRow(row32.data(), 0, y, kWidth);
            }
            pristine32.Assign(layer.pixels32);
        } else {
            for (int32_t y = 0; y < kHeight; ++y) {
                for (int32_t x = 0; x < kWidth; ++x)
                    row8[static_cast<size_t>(x)] = static_cast<uint8_t>(kiln::bench::RingsPixel(x, y) >> 16);
                layer.pixels8.WriteRow(row8.data(), 0, y, kWidth);
            }
            pristine8.Assign(layer.pixels8);
        }
        window->RedrawDocument();
        QApplication::processEvents();
        form = qobject_cast<kiln::TFormFilterGauss*>(main->FindForm("FormFilterGauss"));
        action = main->mainMenu->Item("FilterBlurGaussItem");
        filterMenu = main->mainMenu->Submenu("FilterItem");
    }
    ~Program() { main.reset(); }

    kiln::QtViewImages images;
    kiln::TAppServices services;
    std::unique_ptr<kiln::TMainForm> main;
    kiln::TMDIChild* window = nullptr;
    kiln::TFormFilterGauss* form = nullptr;
    QAction* action = nullptr;
    QMenu* filterMenu = nullptr;
    kiln::CImageTile32 pristine32;
    kiln::CImageTile8 pristine8;
};

void BM_GaussianBlurFromOk(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    Program program(bits);
    if (!program.window || !program.form || !program.action) {
        state.SkipWithError("no document window, dialog or menu item");
        return;
    }
    // The slider's position p means radius (p + 1) / 5.
    const int position = static_cast<int>(state.range(1)) * 5 - 1;
    for (auto _ : state) {
        kiln::CMangaLayer& layer = *program.window->engine->GetActiveLayer();
        if (bits == 32)
            layer.pixels32.Assign(program.pristine32);
        else
            layer.pixels8.Assign(program.pristine8);
        program.window->undo.Clear();
        std::chrono::steady_clock::time_point ok;
        QTimer::singleShot(0, program.form, [&] {
            program.form->TrackBarValue->setMaximum(std::max(position, 100));
            program.form->TrackBarValue->setValue(position);
            ok = std::chrono::steady_clock::now();
            program.form->BitBtnOk->click();
        });
        // The menu opens, as a user's click opens it, and the item is picked.
        if (program.filterMenu)
            emit program.filterMenu->aboutToShow();
        program.action->trigger();
        // The redraw the dialog asked for, painted now.
        program.window->repaint();
        QApplication::processEvents();
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - ok).count());
    }
}
BENCHMARK(BM_GaussianBlurFromOk)
    ->ArgNames({ "bits", "r" })
    ->ArgsProduct({ { 32, 8 }, { 50 } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
