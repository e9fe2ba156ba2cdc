// The form table as a real start builds it: every dialog the object panel,
// the layer panel and a document window reach is there, and the object
// panel's halftone row opens the layer panel's halftone dialog.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/LayerPropertyDialogs.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/layers/TFormLayerHalftone.h"
#include "app/panels/objects/IFrameDivisionDialog.h"
#include "app/panels/objects/ObjectAddDialogs.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectComic.h"
#include "app/scene3d/TFormObject3D.h"
#include "dialogs/TFormObjectProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace kiln {
namespace {

class FormTableTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
    }
};

TEST_F(FormTableTest, EveryDialogThePanelsAndADocumentWindowReachIsThere)
{
    auto* objects = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(layers, nullptr);

    // The object panel's property command: its hooks, or the form table's
    // shape dialog where no shape hook is set.
    const TObjectDialogs& hooks = objects->objectDialogs;
    auto* comic = qobject_cast<TFormObjectComic*>(main->FindForm("FormObjectComic"));
    auto* scene = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
    ASSERT_NE(comic, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(hooks.comicGuide, &comic->EditDialog());
    EXPECT_EQ(hooks.scene, &scene->EditDialog());
    EXPECT_TRUE(hooks.shape || qobject_cast<TFormObjectProperty*>(main->FindForm("FormObjectProperty")));
    EXPECT_TRUE(static_cast<bool>(hooks.layerHalftone));
    // The object menu's add commands.
    EXPECT_NE(dynamic_cast<IObjectComicDialog*>(main->FindForm("FormObjectComic")), nullptr);
    EXPECT_NE(dynamic_cast<IObject3DDialog*>(main->FindForm("FormObject3D")), nullptr);

    // The layer panel's property and halftone commands.
    EXPECT_TRUE(layers->propertyDialog || dynamic_cast<ILayerPropertyDialog*>(main->FindForm("FormLayerProperty")));
    EXPECT_TRUE(layers->halftoneDialog || dynamic_cast<ILayerHalftoneDialog*>(main->FindForm("FormLayerHalftone")));

    // A document window: the "分割画格(&D)..." items' dialog and what its
    // input handler calls.
    EXPECT_NE(dynamic_cast<IFrameDivisionDialog*>(main->FindForm("FormKomaDiv")), nullptr);
    TMDIChild* window = test::NewPageOfSize(*main, "640", "480");
    ASSERT_NE(window, nullptr);
    // The handler runs the edit commands themselves: nothing takes them in
    // their place.
    EXPECT_EQ(window->input.recorder, nullptr);
    EXPECT_NE(window->input.Guide3DSource(), nullptr);
    EXPECT_NE(window->input.Shortcuts(), nullptr);
    EXPECT_NE(window->input.window, nullptr);
}

// A double click on the second information row of an 8-bit layer in the
// object panel; while the halftone dialog is up, hand runs on it and then
// OK or Cancel. Whether the dialog showed.
bool DoubleClickHalftoneRow(
    TMainForm& main, TFormObject& panel, std::function<void(TFormLayerHalftone&)> hand, bool accept)
{
    auto* dialog = qobject_cast<TFormLayerHalftone*>(main.FindForm("FormLayerHalftone"));
    if (!dialog)
        return false;
    bool shown = false;
    QTimer::singleShot(0, dialog, [dialog, hand, accept, &shown] {
        shown = dialog->isVisible();
        if (!shown)
            return;
        hand(*dialog);
        QTest::mouseClick(accept ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
    });
    auto* client = panel.findChild<QWidget*>(QStringLiteral("ClientArea"));
    if (!client)
        return false;
    const QPoint row(90, 70 + 31);
    for (auto [type, button, held] : { std::tuple { QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons() },
             { QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton) },
             { QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons() },
             { QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton) },
             { QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons() } }) {
        QMouseEvent event(type, row, client->mapToGlobal(row), button, held, {});
        QApplication::sendEvent(client, &event);
    }
    QApplication::processEvents();
    return shown;
}

TEST_F(FormTableTest, TheHalftoneRowChangesTheLayersScreenAndUndoRestoresIt)
{
    auto* objects = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    ASSERT_NE(objects, nullptr);
    objects->show();
    TMDIChild* window = test::NewPageOfSize(*main, "700", "520", 1);
    ASSERT_NE(window, nullptr);
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->kind, TLayerKind::Bits8);
    ASSERT_FALSE(window->undo.CanUndo());

    const struct {
        const char* what;
        bool checked;
        const char* lines;
        bool accept;
        uint8_t type; // the layer's screen after the dialog
        int32_t line;
        bool recorded;
    } cases[] = {
        { "a new ruling, OK", true, "35", true, 1, 35, true },
        { "screen off, OK", false, "35", true, 0, 35, true },
        // The dialog applies each change at once; Cancel puts the screen
        // back and records nothing.
        { "a new ruling, Cancel", true, "45", false, 1, 59, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer->SetHalftone(1, 59, true);
        bool liveType = false;
        EXPECT_TRUE(DoubleClickHalftoneRow(
            *main, *objects,
            [&c, layer, &liveType](TFormLayerHalftone& dialog) {
                EXPECT_TRUE(dialog.CheckBoxHalftone->isChecked());
                EXPECT_EQ(dialog.ComboBoxHalftoneLine->currentText().toStdString(), "59");
                QLineEdit* edit = dialog.ComboBoxHalftoneLine->lineEdit();
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(c.lines));
                if (!c.checked)
                    QTest::mouseClick(dialog.CheckBoxHalftone, Qt::LeftButton, {}, QPoint(6, 8));
                liveType
                    = layer->prop.halftoneType == (c.checked ? 1 : 0) && layer->prop.halftoneLine == std::atoi(c.lines);
            },
            c.accept));
        EXPECT_TRUE(liveType) << "the dialog's change reaches the layer while it is open";
        EXPECT_EQ(layer->prop.halftoneType, c.type);
        EXPECT_EQ(layer->prop.halftoneLine, c.line);
        // Each recorded step is undone below: the page has none before a case.
        if (!c.recorded) {
            EXPECT_FALSE(window->undo.CanUndo());
            continue;
        }
        ASSERT_TRUE(window->undo.CanUndo());
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property (Halftone)");
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(layer->prop.halftoneType, 1);
        EXPECT_EQ(layer->prop.halftoneLine, 59);
    }
}

} // namespace
} // namespace kiln
