// What a pointer move costs in the real document window, offscreen: the
// move event through the window (cursor, input handler, refresh, undo menu
// items, status bar, pointer tracking) and the copy of a 64 x 64 block of
// the view's frame to the canvas with its synchronous repaint, as a stroke
// segment shows itself; beside a bare repaint of the same block from a
// ready QImage. The page is A4 at 600 dpi, shown at 100 %.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/app/app_bench
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/CImageView.h"
#include "view/ViewImages.h"
#include "view/qt/QtViewImages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kBlock = 64;

QApplication& App()
{
    return kiln::bench::QtBenchApplication();
}

// The main window on a scratch settings folder with one A4 page.
struct Program {
    Program()
    {
        App();
        char folder[] = "/tmp/pw-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("XDG_CONFIG_HOME", folder, 1);
        services.viewImages = &images;
        main = std::make_unique<kiln::TMainForm>(services);
        main->resize(1200, 900);
        main->settings.child.width = 900;
        main->settings.child.height = 700;
        main->show();
        kiln::NewDocumentWithPresets(services, 4960, 7015, 600, 2, -1);
        window = kiln::ActiveDocumentWindow(*main);
        QApplication::processEvents();
    }
    ~Program() { main.reset(); }
    kiln::QtViewImages images;
    kiln::TAppServices services;
    std::unique_ptr<kiln::TMainForm> main;
    kiln::TMDIChild* window = nullptr;
};

void BM_WindowMoveAndBlockBlit(benchmark::State& state)
{
    Program program;
    kiln::TMDIChild& window = *program.window;
    auto& frame = static_cast<kiln::CImageView&>(window.view.WindowBuffer());
    frame.Resize(window.view.GetWidth(), window.view.GetHeight());
    frame.Fill(0xffffffff);
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        const QPointF p(x, 100);
        QMouseEvent move(QEvent::MouseMove, p, window.Canvas->mapToGlobal(p), Qt::NoButton, {}, {});
        QApplication::sendEvent(window.Canvas, &move);
        frame.DrawRectToWindow(*window.Canvas, x, 100, x, 100, kBlock, kBlock);
    }
}
BENCHMARK(BM_WindowMoveAndBlockBlit);

// The window's own share of the first: the move event alone.
void BM_WindowMoveOnly(benchmark::State& state)
{
    Program program;
    kiln::TMDIChild& window = *program.window;
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        const QPointF p(x, 100);
        QMouseEvent move(QEvent::MouseMove, p, window.Canvas->mapToGlobal(p), Qt::NoButton, {}, {});
        QApplication::sendEvent(window.Canvas, &move);
    }
}
BENCHMARK(BM_WindowMoveOnly);

// The reference: a widget that paints a ready image, repainted over one
// block.
class ImageWidget : public QWidget {
public:
    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image, event->rect());
    }
};

void BM_BareBlockRepaint(benchmark::State& state)
{
    App();
    ImageWidget widget;
    widget.resize(874, 620);
    widget.image = QImage(widget.size(), QImage::Format_RGB32);
    widget.image.fill(Qt::white);
    widget.show();
    QApplication::processEvents();
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        widget.repaint(x, 100, kBlock, kBlock);
    }
}
BENCHMARK(BM_BareBlockRepaint);

} // namespace
