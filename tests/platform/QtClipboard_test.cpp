/*
 * Checks QtClipboard against the real Qt clipboard: data stored by Replace and Add is read back by
 * MIME type, and content set directly through QGuiApplication stands for another program's. The
 * fixture tests run with an application, while the last test needs there to be none.
 */
#include "platform_qt/QtClipboard.h"

#include "support/QtTestSuite.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Copies up to the first zero byte and leaves the terminator out, so test data must not contain a
// zero.
std::vector<uint8_t> Bytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

class QtClipboardTest : public test::QtTestSuite { };

TEST_F(QtClipboardTest, KindsAreReplacedAddedAndReadBack)
{
    QtClipboard clipboard;
    std::vector<TClipboardData> data;
    data.push_back({ "image/bmp", Bytes("BM\x01") });
    data.push_back({ "text/plain", Bytes("words") });
    ASSERT_TRUE(clipboard.Replace(std::move(data)));
    // Add keeps what Replace stored: the bitmap is still readable below.
    ASSERT_TRUE(clipboard.Add({ "application/x-test", Bytes("rec") }));
    std::vector<uint8_t> got;
    ASSERT_TRUE(clipboard.Get("image/bmp", got));
    EXPECT_EQ(got, Bytes("BM\x01"));
    ASSERT_TRUE(clipboard.Get("application/x-test", got));
    EXPECT_EQ(got, Bytes("rec"));
    EXPECT_TRUE(clipboard.Has("text/plain"));

    // What another program puts there replaces all of it.
    auto* foreign = new QMimeData;
    foreign->setData(QStringLiteral("image/png"), QByteArray("png"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_FALSE(clipboard.Has("image/bmp"));
    EXPECT_FALSE(clipboard.Get("application/x-test", got));
    ASSERT_TRUE(clipboard.Get("image/png", got));
    EXPECT_EQ(got, Bytes("png"));

    // Replacing with an empty list empties the clipboard.
    ASSERT_TRUE(clipboard.Replace({}));
    EXPECT_FALSE(clipboard.Has("image/png"));
}

// A picture Qt holds as an image object reads as PNG data.
TEST_F(QtClipboardTest, AnImageObjectIsOfferedAsPng)
{
    QtClipboard clipboard;
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(0x80402010);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(clipboard.Has("image/png"));
    EXPECT_FALSE(clipboard.Has("image/bmp"));
    std::vector<uint8_t> got;
    ASSERT_TRUE(clipboard.Get("image/png", got));
    QImage back;
    ASSERT_TRUE(back.loadFromData(got.data(), static_cast<int>(got.size()), "PNG"));
    EXPECT_EQ(back.size(), QSize(3, 2));
    // PNG is lossless and keeps alpha unmultiplied, so the half transparent pixel comes back
    // exactly.
    EXPECT_EQ(back.pixel(2, 1), 0x80402010u);
    QGuiApplication::clipboard()->clear();
}

TEST(QtClipboard, WithoutAnApplicationNothingIsReached)
{
    // Without this precondition the refusals below would prove nothing.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QtClipboard clipboard;
    std::vector<uint8_t> got;
    EXPECT_FALSE(clipboard.Replace({}));
    EXPECT_FALSE(clipboard.Add({ "text/plain", Bytes("x") }));
    EXPECT_FALSE(clipboard.Has("text/plain"));
    EXPECT_FALSE(clipboard.Get("text/plain", got));
}

} // namespace
} // namespace kiln
