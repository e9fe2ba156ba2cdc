// The colour filters of 滤镜 > 色调调整 as a user reaches them through the
// shown main window.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

#include "MenuRoad.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// File > New of width x height with the layer kind of the dialog's list
// (1: 8bpp, 2: 32bpp), OK.
TMDIChild* NewPageOfKind(TMainForm& main, const char* width, const char* height, int kind)
{
    QTimer::singleShot(0, [&main, width, height, kind] {
        auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew"));
        if (!form)
            return;
        for (const auto& [edit, text] : { std::pair { "EditWidth", width }, { "EditHeight", height } }) {
            if (auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(edit))) {
                line->clear();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
        }
        if (auto* layer = form->findChild<QComboBox*>(QStringLiteral("ComboBoxLayer")))
            layer->setCurrentIndex(kind);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    test::PickMenuItem(main, "FileNewItem", "FileItem");
    return ActiveDocumentWindow(main);
}

class ColorFilterRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
};

// Both grey items on a 32-bit page: one undo step each under its caption,
// and undo brings the colour back.
TEST_F(ColorFilterRoadTest, GreyItemsTurnTheLayerGreyAsOneStep)
{
    TMDIChild* window = NewPageOfKind(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_EQ(layer->kind, TLayerKind::Bits32);
    layer->pixels32.SetPixel(310, 220, 0xffff0000u);
    const int steps = window->undo.GetCount();

    Pick("FilterColorMonoYItem", "FilterItem");
    EXPECT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Mono/Y)");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xff4c4c4cu);
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xffff0000u);

    Pick("FilterColorMonoRGBItem", "FilterItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Mono/RGB)");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xff555555u);

    // Not on an 8-bit page.
    NewPageOfKind(*main, "400", "300", 1);
    EXPECT_FALSE(Enabled("FilterColorMonoYItem", "FilterItem"));
    EXPECT_FALSE(Enabled("FilterColorMonoRGBItem", "FilterItem"));
}

} // namespace
} // namespace kiln
