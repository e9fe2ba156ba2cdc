#include "dialogs/TFormNew.h"

#include "dialogs/GetPaperSizeCm.h"
#include "engine/CMangaEngine.h"
#include "fileio/NativeDocument.h"
#include "util/CConfigFile.h"

#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// The dialog as the program makes it, on a scratch settings folder, shown
// (not modal) so that events reach it as they reach the user's.
class TFormNewTest : public test::QtTestSuite {
protected:
    void SetUp() override { std::filesystem::create_directories(dir / "template"); }

    std::unique_ptr<TFormNew> Make()
    {
        auto form = std::make_unique<TFormNew>();
        form->FormCreate(config, dir.Path(), dir / "template/");
        return form;
    }
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Type(QWidget* widget, const char* text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->clearEditText();
        else
            static_cast<QLineEdit*>(widget)->clear();
        QTest::keyClicks(widget, QString::fromUtf8(text));
    }
    static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
    static std::string Status(const TFormNew& form) { return form.StatusBar->currentMessage().toStdString(); }

    test::ScratchFolder dir;
    CConfigFile config;
};

TEST_F(TFormNewTest, FirstStartShows2000SquarePixelsAt600DpiWithAColourLayer)
{
    auto form = Make();
    EXPECT_EQ(form->windowTitle().toStdString(), "新建图像");
    EXPECT_EQ(form->size(), QSize(597, 270));
    EXPECT_EQ(Text(form->EditWidth), "2000");
    EXPECT_EQ(Text(form->EditHeight), "2000");
    EXPECT_EQ(form->ComboBoxX->currentText().toStdString(), "pixel");
    EXPECT_EQ(form->ComboBoxDpi->currentText().toStdString(), "600");
    EXPECT_EQ(form->ComboBoxLayer->currentText().toStdString(), "32bpp (彩色)");
    EXPECT_EQ(form->ComboBoxType->count(), kPaperPresetCount);
    EXPECT_EQ(Status(*form), "2000 * 2000 pixel");
    EXPECT_EQ(form->styles.GetCount(), 0);
}

TEST_F(TFormNewTest, PaperPresetSetsCentimetresAndADpiChangeKeepsThePixels)
{
    auto form = Make();
    form->show();
    Choose(form->ComboBoxType, 9); // A4
    EXPECT_EQ(form->ComboBoxX->currentText().toStdString(), "cm");
    EXPECT_EQ(form->ComboBoxY->currentText().toStdString(), "cm");
    EXPECT_EQ(Text(form->EditWidth), "21");
    EXPECT_EQ(Text(form->EditHeight), "29.7");
    EXPECT_NEAR(form->sizeBinding.width, 4960.63, 0.01);
    EXPECT_NEAR(form->sizeBinding.height, 7015.75, 0.01);
    EXPECT_EQ(Status(*form), "4960 * 7015 pixel");

    Type(form->ComboBoxDpi, "300");
    EXPECT_EQ(Text(form->EditWidth), "42");
    EXPECT_EQ(Text(form->EditHeight), "59.4");
    EXPECT_NEAR(form->sizeBinding.width, 4960.63, 0.01);
    EXPECT_EQ(form->ComboBoxType->currentIndex(), -1);

    // A dpi that is not a number: unit choices and typing are not taken.
    Type(form->ComboBoxDpi, "x");
    Choose(form->ComboBoxX, 0);
    EXPECT_EQ(Text(form->EditWidth), "42");
    Type(form->EditHeight, "10");
    EXPECT_NEAR(form->sizeBinding.height, 7015.75, 0.01);
}

TEST_F(TFormNewTest, TypedSizesAreReadOnEachKeyAndClearThePreset)
{
    auto form = Make();
    form->show();
    Choose(form->ComboBoxType, 4);
    Choose(form->ComboBoxX, 0);
    EXPECT_EQ(Text(form->EditWidth), "2362");
    Type(form->EditWidth, "2480.9");
    EXPECT_EQ(form->sizeBinding.width, 2480.9);
    EXPECT_EQ(form->ComboBoxType->currentIndex(), -1);
    EXPECT_EQ(Status(*form), "2480 * 3496 pixel");
}

TEST_F(TFormNewTest, PreviewDrawsThePageWithACentimetreGrid)
{
    auto form = Make();
    form->show();
    // 2000 x 2000 fits 121 x 121, 16 rows down; a cm is 14.29 preview pixels.
    const CImageView& p = form->preview;
    EXPECT_EQ(p.GetPixel(60, 8), 0xFF707070u);
    EXPECT_EQ(p.GetPixel(20, 20), 0xFFFFFFFFu); // checker cell, no line
    EXPECT_EQ(p.GetPixel(20, 28), 0xFFE0E0E0u);
    const uint32_t line = p.GetPixel(14, 20);
    EXPECT_GT(line & 0xff, (line >> 16) & 0xff) << std::hex << line; // tinted blue
    EXPECT_NE(p.GetPixel(0, 20), 0xFFFFFFFFu); // the left edge has its line

    // A dpi that is not a number: the next drawing has no grid.
    Type(form->ComboBoxDpi, "x");
    Type(form->EditWidth, "2000");
    EXPECT_EQ(p.GetPixel(14, 20), 0xFFE0E0E0u);

    // A size far beyond the engine's limits is drawn clamped (32760 x 2000)
    // and the grid stays bounded.
    Type(form->ComboBoxDpi, "1");
    Type(form->EditWidth, "1e12");
    EXPECT_EQ(form->sizeBinding.width, 1e12);
    EXPECT_EQ(p.GetPixel(60, 60), 0xFF707070u);
    EXPECT_NE(p.GetPixel(60, 76), 0xFF707070u);
}

TEST_F(TFormNewTest, RecentStylesAreListedChosenAndDeleted)
{
    auto form = Make();
    form->styles.AddStyle({ 2000, 2000, 0, 0, 600 });
    form->styles.AddStyle({ 25.8, 36.4, 1, 1, 600 });
    form->styles.AddStyle({ 8.5, 11, 2, 2, 300 });
    form->DescribeSize();
    ASSERT_EQ(form->ListBoxStyle->count(), 3);
    EXPECT_EQ(form->ListBoxStyle->item(0)->text().toStdString(), "8.50 inch * 11.00 inch / 300 dpi");
    EXPECT_EQ(form->ListBoxStyle->item(1)->text().toStdString(), "25.80 cm * 36.40 cm / 600 dpi");
    EXPECT_EQ(form->ListBoxStyle->item(2)->text().toStdString(), "2000 pixel * 2000 pixel / 600 dpi");

    form->show();
    form->ButtonDelete->setEnabled(false);
    const QRect row = form->ListBoxStyle->visualItemRect(form->ListBoxStyle->item(0));
    QTest::mouseClick(form->ListBoxStyle->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(form->ButtonDelete->isEnabled());
    EXPECT_EQ(form->ComboBoxDpi->currentText().toStdString(), "300");
    EXPECT_EQ(form->ComboBoxX->currentText().toStdString(), "inch");
    EXPECT_EQ(Text(form->EditWidth), "8.5");
    EXPECT_EQ(form->sizeBinding.width, 2550.0);

    QTest::mouseClick(form->ButtonDelete, Qt::LeftButton);
    EXPECT_EQ(form->styles.GetCount(), 2);
    EXPECT_EQ(form->ListBoxStyle->count(), 2);
    EXPECT_FALSE(form->ButtonDelete->isEnabled());

    form->ListBoxStyle->setCurrentRow(1);
    QTest::keyClick(form->ListBoxStyle, Qt::Key_Delete);
    ASSERT_EQ(form->styles.GetCount(), 1);
    EXPECT_EQ(form->styles.Get(0)->widthUnit, 1);
}

TEST_F(TFormNewTest, SettingsAndStylesLastFromOneRunToTheNext)
{
    {
        auto form = Make();
        form->show();
        Choose(form->ComboBoxType, 0);
        Type(form->ComboBoxDpi, "350");
        Choose(form->ComboBoxY, 2);
        form->ComboBoxLayer->setCurrentIndex(3);
        form->styles.AddStyle({ 25.8, 36.4, 1, 1, 600 });
        EXPECT_TRUE(form->SaveSettings(config));
    }
    int32_t value = 0;
    EXPECT_TRUE(config.GetInt("NewWindow", "Width", value));
    EXPECT_EQ(value, 6094); // 25.8 cm at 600 dpi, truncated
    EXPECT_TRUE(config.GetInt("NewWindow", "Dpi", value));
    EXPECT_EQ(value, 350);

    auto form = Make();
    EXPECT_EQ(form->ComboBoxDpi->currentText().toStdString(), "350");
    EXPECT_EQ(form->ComboBoxX->currentIndex(), 1);
    EXPECT_EQ(form->ComboBoxY->currentIndex(), 2);
    EXPECT_EQ(form->ComboBoxLayer->currentIndex(), 3);
    EXPECT_EQ(Text(form->EditWidth), "44.23"); // 6094 pixels at 350 dpi
    EXPECT_EQ(form->styles.GetCount(), 1);

    // A dpi that is not a number is not written; damaged indexes read as
    // the defaults rather than leaving a combo empty.
    Type(form->ComboBoxDpi, "fast");
    config.SetInt("NewWindow", "Dpi", 72);
    form->SaveSettings(config);
    EXPECT_TRUE(config.GetInt("NewWindow", "Dpi", value));
    EXPECT_EQ(value, 72);
    config.SetInt("NewWindow", "UnitX", 9);
    config.SetInt("NewWindow", "Layer", -4);
    auto damaged = Make();
    EXPECT_EQ(damaged->ComboBoxX->currentIndex(), 0);
    EXPECT_EQ(damaged->ComboBoxLayer->currentIndex(), 2);
    EXPECT_EQ(Text(damaged->EditWidth), "6094");
}

// A4 at 600 dpi with its height shown in pixels: the saved height is the
// height, and the next dialog shows it in the height field.
TEST_F(TFormNewTest, SavedA4HeightComesBackInTheHeightField)
{
    {
        auto form = Make();
        form->show();
        Choose(form->ComboBoxType, 9); // A4
        Choose(form->ComboBoxY, 0); // pixel
        EXPECT_TRUE(form->SaveSettings(config));
    }
    int32_t value = 0;
    EXPECT_TRUE(config.GetInt("NewWindow", "Height", value));
    EXPECT_EQ(value, 7015);
    EXPECT_TRUE(config.GetInt("NewWindow", "Width", value));
    EXPECT_EQ(value, 4960);
    auto form = Make();
    EXPECT_EQ(Text(form->EditHeight), "7015");
    EXPECT_EQ(Text(form->EditWidth), "21.00"); // 4960 pixels at 600 dpi
    EXPECT_EQ(Status(*form), "4960 * 7015 pixel");
}

TEST_F(TFormNewTest, TemplatePageListsPreviewsAndOpensTemplates)
{
    {
        CMangaEngine doc(nullptr, nullptr);
        ASSERT_TRUE(doc.NewCanvas(640, 480, TLayerKind::Bits32));
        ASSERT_TRUE(SaveNativeDocument(doc, dir / "template/page.mdp", nullptr));
    }
    dir.Put("template/notes.txt", "x");
    dir.Put("template/deeper/inner.mdp", "x");
    auto form = Make();
    form->show();
    form->PageControl->setCurrentWidget(form->TabSheetTemplate);
    ASSERT_EQ(form->ListBoxTemplate->count(), 1);
    EXPECT_FALSE(form->BitBtnOk->isEnabled());
    EXPECT_EQ(Status(*form), "从放置在模板文件夹的mdp格式文件新建图像");
    EXPECT_EQ(form->SelectedTemplatePath(), "");

    const QRect row = form->ListBoxTemplate->visualItemRect(form->ListBoxTemplate->item(0));
    QTest::mouseClick(form->ListBoxTemplate->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form->SelectedTemplatePath(), dir / "template/page.mdp");
    EXPECT_EQ(form->templateWidth, 640);
    EXPECT_EQ(form->templateHeight, 480);
    EXPECT_EQ(Status(*form), "640 * 480 pixel");
    EXPECT_TRUE(form->BitBtnOk->isEnabled());
    EXPECT_EQ(form->templateThumbnail.width, 121); // fitted to the preview box

    QTest::mouseDClick(form->ListBoxTemplate->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // A template that vanished is not opened.
    std::filesystem::remove(dir / "template/page.mdp");
    EXPECT_EQ(form->SelectedTemplatePath(), "");
}

// Every preset as the user picks it: the size its caption names lands in
// the width and height boxes that way round, pages upright and the two
// spreads lying, each as wide as two of its pages. A swapped row would make
// a portrait paper landscape with the caption still right.
TEST_F(TFormNewTest, EveryPaperPresetIsUprightUnlessItIsASpread)
{
    auto form = Make();
    form->show();
    std::vector<double> widths;
    for (int i = 0; i < kPaperPresetCount; ++i) {
        Choose(form->ComboBoxType, i);
        const std::string item = form->ComboBoxType->itemText(i).toStdString();
        const double w = std::stod(Text(form->EditWidth)), h = std::stod(Text(form->EditHeight));
        widths.push_back(w);
        double named_w = 0, named_h = 0;
        if (const size_t open = item.find("( "); open != std::string::npos) {
            ASSERT_EQ(std::sscanf(item.c_str() + open, "( %lf x %lf cm )", &named_w, &named_h), 2) << item;
            EXPECT_EQ(w, named_w) << item;
            EXPECT_EQ(h, named_h) << item;
        }
        const bool spread = item.find("跨页") != std::string::npos;
        EXPECT_EQ(spread, w > h) << item;
        int pixels_w = 0, pixels_h = 0; // the status line: "4960 * 7015 pixel"
        ASSERT_EQ(std::sscanf(Status(*form).c_str(), "%d * %d", &pixels_w, &pixels_h), 2) << Status(*form);
        EXPECT_EQ(spread, pixels_w > pixels_h) << item;
    }
    EXPECT_EQ(widths[2], 2 * widths[0]);
    EXPECT_EQ(widths[3], 2 * widths[1]);
}

TEST(GetPaperSizeCm, PresetsGiveTheirSizesAndOtherIndexesNothing)
{
    std::string w = "10.0", h = "10.0";
    GetPaperSizeCm(3, w, h);
    EXPECT_EQ(w + " " + h, "42.0 29.8");
    GetPaperSizeCm(22, w, h);
    EXPECT_EQ(w + " " + h, "6.4 9.1");
    for (int32_t bad : { -1, 23, 1000 }) {
        GetPaperSizeCm(bad, w, h);
        EXPECT_EQ(w + " " + h, "6.4 9.1");
    }
}

} // namespace
} // namespace kiln
