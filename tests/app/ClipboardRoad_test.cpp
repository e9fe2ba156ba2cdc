// The clipboard as a user meets it: an image another program copied opens
// as a new page through File > "从剪贴板创建(&B)...", and the File item stays
// off while the clipboard holds no image.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/QtClipboard.h"
#include "view/CMangaView.h"

#include "MenuRoad.h"
#include "NewPageOfSize.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class ClipboardRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        SetClipboardBackend(&clipboard);
        QGuiApplication::clipboard()->clear();
        StartMainWindow({ "FormNew" });
    }
    void TearDown() override
    {
        SetClipboardBackend(nullptr);
        test::MenuRoadSuite::TearDown();
    }
    // The share of dark pixels on the shown page, three pixels in from its
    // edges (where the ants run).
    static double DarkShare(const QImage& image, const TMDIChild& window)
    {
        const QPoint a = OnWindow(window, 0, 0), b = OnWindow(window, window.engine->width, window.engine->height);
        int dark = 0, all = 0;
        for (int y = a.y() + 3; y < b.y() - 3; ++y)
            for (int x = a.x() + 3; x < b.x() - 3; ++x) {
                dark += qGray(image.pixel(x, y)) < 128;
                ++all;
            }
        return all ? double(dark) / all : 0.0;
    }

    QtClipboard clipboard;
};

// A 24-bit picture of 37 x 23 pixels as another program offers it.
QByteArray ForeignBmp()
{
    const int w = 37, h = 23, stride = (w * 3 + 3) / 4 * 4;
    QByteArray bmp(54 + stride * h, '\0');
    auto put = [&bmp](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, uint32_t(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int i = 54; i < bmp.size(); ++i)
        bmp[i] = char(0x40);
    return bmp;
}

TEST_F(ClipboardRoadTest, AnotherProgramsImageOpensAsAPageAtTheClipboardResolution)
{
    EXPECT_FALSE(Enabled("FileNewClipItem", "FileItem"));

    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/bmp"), ForeignBmp());
    QGuiApplication::clipboard()->setMimeData(data);
    main->system->SetClipboardDPI(350);
    ASSERT_TRUE(Enabled("FileNewClipItem", "FileItem"));
    Pick("FileNewClipItem", "FileItem");

    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->engine->width, 37);
    EXPECT_EQ(window->engine->height, 23);
    EXPECT_EQ(window->engine->GetDPI(), 350);
    EXPECT_EQ(window->engine->GetActiveLayer()->prop.name, "从剪贴板创建");
    EXPECT_EQ(window->engine->GetActiveLayer()->pixels32.GetPixel(5, 5), 0xff404040u);
    // 24 bits carry no alpha, so nothing was asked.
    EXPECT_TRUE(boxes.asked.empty());
    SaveScreenshot(Shown(*window), "clipboard-new-page");
}

} // namespace
} // namespace kiln
