#include "platform_qt/QtClipboard.h"

#include "support/QtTestSuite.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <gtest/gtest.h>

namespace kiln {
namespace {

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
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_FALSE(clipboard.Has("image/bmp"));
    EXPECT_FALSE(clipboard.Get("application/x-test", got));
    ASSERT_TRUE(clipboard.Get("image/png", got));
    EXPECT_EQ(got, Bytes("png"));

    ASSERT_TRUE(clipboard.Replace({}));
    EXPECT_FALSE(clipboard.Has("image/png"));
}

TEST(QtClipboard, WithoutAnApplicationNothingIsReached)
{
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
