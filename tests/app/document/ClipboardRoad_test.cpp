// The clipboard as a user meets it: an image another program copied opens
// as a new page through File > "从剪贴板创建(&B)...", the File item stays
// off while the clipboard holds no image, and a stroke cut with Ctrl+X
// comes back in place on a new layer with Ctrl+V, Undo taking the layer
// away again and a second Undo the cut.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/PixelBufferCounts.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/QtClipboard.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QBuffer>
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

// A 24-bit picture of w x h pixels as another program offers it.
QByteArray ForeignBmp(int w = 37, int h = 23)
{
    const int stride = (w * 3 + 3) / 4 * 4;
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
    // Any image from elsewhere at 32 bits asks about its alpha, and
    // anything but Yes makes it opaque.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "要保持不透明度吗？");
    SaveScreenshot(Shown(*window), "clipboard-new-page");
}

// A PNG from elsewhere goes straight into the new page's tiles; kept
// opacity leaves its alpha, the other answer makes every pixel opaque, the
// ones it left transparent (no tile) black.
TEST_F(ClipboardRoadTest, AnotherProgramsPngOpensAsAPageWithTheOpacityTheUserChose)
{
    QImage picture(300, 140, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(271, 133, 0x80112233u);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    struct Case {
        MessageResult answer;
        uint32_t partly, empty;
    } const cases[] = { { kResultYes, 0x80112233u, 0u }, { kResultNo, 0xff112233u, 0xff000000u } };
    for (const Case& c : cases) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
        boxes.asked.clear();
        boxes.answer = c.answer;
        Pick("FileNewClipItem", "FileItem");
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        const CMangaEngine& page = *window->engine;
        EXPECT_EQ(page.width, 300);
        EXPECT_EQ(page.height, 140);
        ASSERT_EQ(boxes.asked.size(), 1u);
        const CImageTile32& pixels = page.GetActiveLayer()->pixels32;
        EXPECT_EQ(pixels.GetPixel(271, 133), c.partly) << int(c.answer);
        EXPECT_EQ(pixels.GetPixel(3, 2), c.empty) << int(c.answer);
        EXPECT_EQ(pixels.GetPixel(299, 0), c.empty) << int(c.answer);
    }
}

// A picture the memory cannot hold while the clipboard's bytes become its
// tiles, or while the tiles become a page, makes no page with holes: the
// user hears once that memory ran short (no question about its opacity, no
// word about its colours), no window opens, and every buffer taken goes
// back. A PNG and a BMP from elsewhere, refused at their first tile, part
// way through their tiles and after their last.
TEST_F(ClipboardRoadTest, APictureTheMemoryCannotHoldMakesNoPageAndSaysSoOnce)
{
    QImage picture(700, 300, QImage::Format_ARGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 700; ++x)
            picture.setPixel(x, y, qRgba(x % 251, y % 241, 0x30, 0x80 + (x + y) % 120));
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const struct {
        const char* type;
        QByteArray bytes;
    } pictures[] = { { "image/png", png }, { "image/bmp", ForeignBmp(700, 300) } };
    for (const auto& p : pictures) {
        const auto offer = [&] {
            auto* data = new QMimeData;
            data->setData(QString::fromLatin1(p.type), p.bytes);
            QGuiApplication::clipboard()->setMimeData(data);
        };
        // 6 x 3 tiles; the page is made of them and of buffers of its own.
        for (const int64_t limit : { 0, 7, 18 }) {
            SCOPED_TRACE(std::string(p.type) + " refused after " + std::to_string(limit) + " buffers");
            offer();
            boxes.asked.clear();
            boxes.answer = kResultYes;
            const size_t windows = DocumentWindows(*main).size();
            const int64_t held = PixelBuffersHeld();
            SetPixelBufferCountLimit(limit);
            Pick("FileNewClipItem", "FileItem");
            SetPixelBufferCountLimit(-1);
            EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
            EXPECT_EQ(DocumentWindows(*main).size(), windows);
            EXPECT_EQ(PixelBuffersHeld(), held);
        }
        offer();
        boxes.asked.clear();
        Pick("FileNewClipItem", "FileItem");
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->engine->width, 700);
        EXPECT_EQ(window->engine->height, 300);
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "要保持不透明度吗？" });
    }
}

TEST_F(ClipboardRoadTest, CutEmptiesThePageAndPasteBringsTheStrokeBackInPlace)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom50Item", "ViewItem");
    for (int i = 0; i < 6; ++i)
        Drag(*window, OnWindow(*window, 150, 120 + 20 * i), QPoint(25, 3));
    const double drawn = DarkShare(Shown(*window), *window);
    ASSERT_GT(drawn, 0.005);
    const std::vector<uint32_t> stroke = [&] {
        std::vector<uint32_t> v;
        const CMangaLayer& layer = *window->engine->GetActiveLayer();
        for (int32_t y = 0; y < 400; y += 2)
            for (int32_t x = 0; x < 600; x += 2)
                v.push_back(layer.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(x, y)
                        : layer.kind == TLayerKind::Bits8    ? layer.pixels8.GetPixel(x, y)
                                                             : layer.pixels1.GetPixel(x, y));
        return v;
    }();

    Pick("SelectAllItem", "SelectItem");
    // The keys go to the window that is active; the hidden File > New
    // dialog stays the active one on the offscreen platform.
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(main->isActiveWindow());
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    ASSERT_NE(window->undo.PeekUndo(), nullptr);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Cut");
    const QImage cut = Shown(*window);
    SaveScreenshot(cut, "clipboard-cut");
    EXPECT_LT(DarkShare(cut, *window), drawn / 20);

    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption.rfind("Paste (", 0), 0u);
    const QImage pasted = Shown(*window);
    SaveScreenshot(pasted, "clipboard-paste");
    EXPECT_NEAR(DarkShare(pasted, *window), drawn, drawn / 10);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    size_t i = 0, same = 0;
    for (int32_t y = 0; y < 400; y += 2)
        for (int32_t x = 0; x < 600; x += 2, ++i)
            same += (layer.kind == TLayerKind::Bits32         ? layer.pixels32.GetPixel(x, y)
                            : layer.kind == TLayerKind::Bits8 ? layer.pixels8.GetPixel(x, y)
                                                              : layer.pixels1.GetPixel(x, y))
                == stroke[i];
    EXPECT_EQ(same, stroke.size()) << "the stroke is back where it was";

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->GetLayerCount(), 1);
    EXPECT_LT(DarkShare(Shown(*window), *window), drawn / 20);
    Pick("EditUndoItem", "EditItem");
    EXPECT_NEAR(DarkShare(Shown(*window), *window), drawn, drawn / 10);
}

// Edit > Copy of a selection memory refuses, picked from the menu: the
// user hears "可用内存不足。" once, the picture another program put on the
// clipboard stays there, and Edit > Paste then pastes that picture (asking
// about its opacity), not a part of the refused copy and not a word about
// colour modes.
TEST_F(ClipboardRoadTest, ACopyMemoryRefusesSaysSoOnceAndLeavesTheClipboard)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 150, 120), QPoint(25, 3));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/bmp"), ForeignBmp());
    QGuiApplication::clipboard()->setMimeData(data);
    Pick("SelectAllItem", "SelectItem");
    for (const int64_t buffers : { 0, 5 }) {
        SCOPED_TRACE(buffers);
        boxes.asked.clear();
        SetPixelBufferCountLimit(buffers);
        Pick("EditCopyItem", "EditItem");
        SetPixelBufferCountLimit(-1);
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->data(QStringLiteral("image/bmp")), ForeignBmp());
    }
    boxes.asked.clear();
    Pick("EditPasteItem", "EditItem");
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "要保持不透明度吗？" });
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    EXPECT_EQ(window->engine->GetActiveLayer()->pixels32.GetPixel(5, 5), 0xff404040u);
}

} // namespace
} // namespace kiln
