// The object panel's transforms, selection items, screen rulings and
// conversions: what each does to the selected objects of the active vector
// layer, what it records, and that undo brings the objects back.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormMove.h"
#include "dialogs/TFormZoom.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "fileio/ClipboardImage.h"
#include "toolstate/CMangaControl.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/panels/objects/TFormObjectAdd.h"
#include "support/FakeClipboard.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Gives each test a shown main form with the panels and dialogs it needs, a 1000 x 700 page and an
// empty vector layer that is active. A test adds rectangles, selects some by index and runs a
// panel command. It then compares geometry as short text, checks the caption of the last undo
// record and undoes. The layer and object pointers share the document's life, so those taken
// before a whole-layer undo must not be used after it.
class ObjectTransformTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the main form is built from its scratch folder and
        // services.
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        test::CreateForms(*main, { "FormLayer", "FormObject", "FormZoom", "FormMove" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        zoom = qobject_cast<TFormZoom*>(main->FindForm("FormZoom"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(zoom, nullptr);
        ASSERT_TRUE(NewDocumentWithPresets(services, 1000, 700, 600, 2, -1));
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        // The new vector layer is made active because the panel commands work on the active layer.
        // The page's own raster layer stays at index 0, and the selection-item test goes back to
        // it.
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
    }
    // A rectangle at (x, y) of w x h, added above the others.
    CMangaVector& AddRect(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // The object count serves as the insert index, so on an empty layer the calls yield
        // objects 0, 1, 2 in order, and tests select by those numbers. The returned reference is
        // good only until an undo rebuilds the layer.
        CMangaVector* object = window->engine->AddVectorObject(layer, layer->vectors.objects.GetCount());
        object->SetRect(x, y, w, h);
        return *object;
    }
    // Selected exactly those given, current the last given.
    void Select(std::initializer_list<int32_t> selected)
    {
        // Old flags are dropped first, since adding an object may leave it selected.
        layer->vectors.ClearSelection();
        for (int32_t i : selected)
            layer->vectors.flags.SetAt(i, true);
        // The list must hold at least one index, because the last one is read without a check. A
        // test that wants nothing selected calls ClearSelection itself.
        layer->vectors.objects.SetCurrent(*(selected.end() - 1));
    }
    std::string LastCaption() const
    {
        // The top record is read only when one exists. A dash stands for an empty history, so a
        // missing record shows up as a plain text mismatch.
        return window->undo.CanUndo() ? window->undo.PeekUndo()->caption : std::string("-");
    }
    // Runs the zoom with the two texts typed into the dialog and OK.
    void Zoom(bool fixed, const char* x, const char* y)
    {
        // The timer is set before the command because ZoomObjects stays in the dialog's own event
        // loop until it closes. The lambda runs inside that loop, so its references to x and y are
        // still valid.
        QTimer::singleShot(0, [&] {
            zoom->EditX->setText(QString::fromUtf8(x));
            zoom->EditY->setText(QString::fromUtf8(y));
            zoom->accept();
        });
        panel->ZoomObjects(fixed);
    }
    static std::string Rect(const CMangaVector& object)
    {
        const NRECT& r = object.rect;
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
            + std::to_string(r.height);
    }

    TFormObject* panel = nullptr;
    TFormZoom* zoom = nullptr;
    TMDIChild* window = nullptr;
    // Has to be fetched again from the engine after each undo that replaces the whole layer.
    CMangaLayer* layer = nullptr;
};

TEST_F(ObjectTransformTest, ZoomScalesTheSelectedObjectsAndOneUndoRestoresThem)
{
    struct Case {
        // True keeps the object's top left corner in place. False scales the position too: at 200
        // percent, 100,50 becomes 200,100, while the size goes from 40x30 to 80x60 either way.
        bool fixed;
        const char* x;
        const char* y;
        const char* after;
    };
    const Case cases[] = {
        { false, "200", "200", "200,100 80x60" },
        { true, "200", "200", "100,50 80x60" },
        { false, "50", "200", "50,100 20x60" },
        { true, "50", "200", "100,50 20x60" },
    };
    // The percentages work per axis: 50 across and 200 down turn 40x30 into 20x60.
    for (const Case& c : cases) {
        CMangaVector& chosen = AddRect(100, 50, 40, 30);
        CMangaVector& other = AddRect(300, 70, 10, 20);
        Select({ 0 });
        Zoom(c.fixed, c.x, c.y);
        EXPECT_EQ(Rect(chosen), c.after) << c.fixed << " " << c.x << " " << c.y;
        // The unselected neighbour must keep both place and size.
        EXPECT_EQ(Rect(other), "300,70 10x20");
        EXPECT_EQ(LastCaption(), "Transform Vector");
        main->EditUndoRedo(0);
        layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
        EXPECT_EQ(Rect(*layer->vectors.objects.Get(0)), "100,50 40x30");
        // The higher index goes first so that the lower one still names the same object. With the
        // history cleared as well, the next case again starts with objects 0 and 1 and no records.
        layer->vectors.RemoveAt(1);
        layer->vectors.RemoveAt(0);
        window->undo.Clear();
    }
}

TEST_F(ObjectTransformTest, ZoomWithATextThatIsNoNumberChangesAndRecordsNothing)
{
    CMangaVector& chosen = AddRect(100, 50, 40, 30);
    Select({ 0 });
    // "inf" and "nan" are here because common number parsers accept them, yet they are no usable
    // scale. Each text is tried in either field beside a valid 200, so one bad field must be
    // enough to refuse the whole zoom.
    for (const char* text : { "abc", "", "inf", "nan" }) {
        Zoom(false, text, "200");
        Zoom(true, "200", text);
        EXPECT_EQ(Rect(chosen), "100,50 40x30") << text;
        EXPECT_FALSE(window->undo.CanUndo()) << text;
    }
    // Cancel too.
    QTimer::singleShot(0, [&] { zoom->reject(); });
    panel->ZoomObjects(false);
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(ObjectTransformTest, MirrorAndUpsideDownFlipAcrossTheCanvasAsOneStep)
{
    CMangaVector& chosen = AddRect(100, 50, 50, 30);
    CMangaVector& other = AddRect(20, 40, 10, 10);
    Select({ 0 });
    panel->ObjectMirrorItemClick();
    // The flip is about the page's middle, not the object's own: 1000 - 100 - 50 = 850.
    EXPECT_EQ(Rect(chosen), "850,50 50x30");
    EXPECT_EQ(Rect(other), "20,40 10x10");
    EXPECT_EQ(LastCaption(), "Vector Mirror");
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    EXPECT_EQ(Rect(*layer->vectors.objects.Get(0)), "100,50 50x30");

    // No new selection is made here, so the undo must have brought back the selection flag along
    // with the geometry.
    panel->ObjectUpsideItemClick();
    // Height counterpart of the mirror: 700 - 50 - 30 = 620.
    EXPECT_EQ(Rect(*layer->vectors.objects.Get(0)), "100,620 50x30");
    EXPECT_EQ(LastCaption(), "Vector UpsideDown");
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    EXPECT_EQ(Rect(*layer->vectors.objects.Get(0)), "100,50 50x30");
}

TEST_F(ObjectTransformTest, MoveItemMovesTheSelectedObjectsByTheDialogsLengthAsOneStep)
{
    CMangaVector& chosen = AddRect(100, 50, 40, 30);
    CMangaVector& other = AddRect(300, 70, 10, 20);
    Select({ 0 });
    auto* move = qobject_cast<TFormMove*>(main->FindForm("FormMove"));
    ASSERT_NE(move, nullptr);
    // 37 pixels right and 12 up.
    QTimer::singleShot(0, [&] {
        move->EditX->setText(QStringLiteral("37"));
        // Setting the text from code sends no key event, so the key handler is called by hand
        // after each field is filled.
        move->EditXKeyUp();
        move->EditY->setText(QStringLiteral("-12"));
        move->EditYKeyUp();
        move->accept();
    });
    panel->ObjectMoveItemClick();
    // 100 + 37 = 137 and 50 - 12 = 38.
    EXPECT_EQ(Rect(chosen), "137,38 40x30");
    EXPECT_EQ(Rect(other), "300,70 10x20");
    EXPECT_EQ(LastCaption(), "Move Vector");
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    EXPECT_EQ(Rect(*layer->vectors.objects.Get(0)), "100,50 40x30");
}

TEST_F(ObjectTransformTest, FlipsRecordTheLayerEvenWhenNothingIsFlipped)
{
    AddRect(100, 50, 50, 30);
    // With no flag set there is nothing to flip, but the command still leaves an undo step, unlike
    // a refused zoom or conversion.
    layer->vectors.ClearSelection();
    panel->ObjectMirrorItemClick();
    EXPECT_EQ(LastCaption(), "Vector Mirror");
}

TEST_F(ObjectTransformTest, SelectionItemsAreOfferedUnlessAllAreSelected)
{
    QAction* all = panel->SelectItem->findChild<QAction*>(QStringLiteral("SelectAllItem"));
    QAction* inverse = panel->SelectItem->findChild<QAction*>(QStringLiteral("SelectInverseItem"));
    ASSERT_TRUE(all && inverse);
    // The enabled states are refreshed when the menu is about to show, so the signal must come
    // before they are read. The first digit is for select all, the second for the inverse.
    auto offered = [&] {
        emit panel->SelectItem->aboutToShow();
        return std::string(all->isEnabled() ? "1" : "0") + (inverse->isEnabled() ? "1" : "0");
    };
    EXPECT_EQ(offered(), "00"); // an empty layer
    AddRect(10, 20, 5, 5);
    AddRect(30, 20, 5, 5);
    AddRect(50, 20, 5, 5);
    Select({ 0, 1, 2 });
    EXPECT_EQ(offered(), "00");
    Select({ 1 });
    EXPECT_EQ(offered(), "11");
    // A raster layer.
    window->engine->SetActiveLayer(0);
    EXPECT_EQ(offered(), "00");
}

TEST_F(ObjectTransformTest, SelectAllAndInverseChangeOnlyTheFlagsWithoutARecord)
{
    AddRect(10, 20, 5, 5);
    AddRect(30, 20, 5, 5);
    AddRect(50, 20, 5, 5);
    auto& list = layer->vectors;
    Select({ 1 });
    panel->SelectInverseItemClick();
    EXPECT_FALSE(list.IsSelected(1));
    EXPECT_TRUE(list.IsSelected(0) && list.IsSelected(2));
    // Object 1 was current and has just lost its flag, so the current object moves to one that is
    // selected.
    EXPECT_EQ(list.objects.GetCurrentIndex(), 2);

    Select({ 0 });
    panel->SelectAllItemClick();
    EXPECT_EQ(list.CountSelected(), 3);
    // Selecting all keeps the current object, because it is still among the selected ones.
    EXPECT_EQ(list.objects.GetCurrentIndex(), 0);
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(ObjectTransformTest, RulingSetsTheScreenAtThePagesResolutionOrAt600)
{
    CDither& dither = main->system->dither;
    // A style other than 0 is set before each ruling, so the 0 expected afterwards can only come
    // from the command.
    dither.SetStyle(2);
    panel->SetHalftoneLines(30);
    EXPECT_EQ(dither.GetLines(), 30);
    EXPECT_EQ(dither.GetDpi(), 600);
    EXPECT_EQ(dither.GetStyle(), 0);

    // A page resolution other than 600 tells the page's own value apart from the one used without
    // a page.
    window->engine->SetDPI(350);
    dither.SetStyle(3);
    panel->rulingItems[1]->trigger(); // 70L
    EXPECT_EQ(dither.GetLines(), 70);
    EXPECT_EQ(dither.GetDpi(), 350);
    EXPECT_EQ(dither.GetStyle(), 0);

    // Events are processed so that the close can finish before the check that no page is active.
    // The screen belongs to the system, not the page, so the dither reference remains usable.
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), nullptr);
    dither.SetStyle(4);
    panel->rulingItems[4]->trigger(); // 40L
    EXPECT_EQ(dither.GetLines(), 40);
    EXPECT_EQ(dither.GetDpi(), 600);
    EXPECT_EQ(dither.GetStyle(), 0);
}

// The geometry an object's kind uses, as text.
std::string Shape(const CMangaVector& object)
{
    // The text starts with the kind's number and line width. Coordinates are cut to whole numbers
    // and pressures are given in tenths, so 0.3 reads as @3.
    std::string out = std::to_string(static_cast<int>(object.prop.kind)) + " w" + std::to_string(object.prop.lineWidth);
    switch (object.prop.kind) {
    case TMangaVectorKind::FRect:
        out += " " + std::to_string(object.rect.x) + "," + std::to_string(object.rect.y) + " "
            + std::to_string(object.rect.width) + "x" + std::to_string(object.rect.height);
        break;
    case TMangaVectorKind::Stroke:
        for (const CStrokePoint& p : object.strokePoints)
            out += " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "@"
                + std::to_string(int(p.pressure * 10));
        break;
    default:
        for (const CVector2<double>& p : object.points)
            out += " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        break;
    }
    return out;
}

TEST_F(ObjectTransformTest, ShapeConversionsKeepNameAndPlaceAndUndoRestoresThem)
{
    // Only the polygon case ends up with this width, cut from 7.6 to 7. The other sources bring a
    // line width of their own, which the result keeps.
    services.control->lineWidth = 7.6;
    using Make = void (*)(CMangaVector&);
    struct Case {
        const char* what;
        Make make;
        // A plain function: UBSan (g++ 12) reports calls through pointers
        // to members of a Qt class.
        void (*convert)(TFormObject&);
        // The expected result in the form that Shape writes.
        const char* after;
    };
    const Case cases[] = {
        { "stroke to line",
            [](CMangaVector& o) {
                // The differing pressures have no place in a line and vanish, while the points and
                // the width of 4 stay.
                o.SetStroke({ { 5, 6, 0.3 }, { 15, 26, 0.8 }, { 40, 9, 0.5 } }, 4, 0.25, true);
            },
            [](TFormObject& p) { p.ObjectConvertLineItemClick(); }, "21 w4 5,6 15,26 40,9" },
        { "line to stroke",
            [](CMangaVector& o) {
                // A line has no pressures, so each stroke point gets full pressure, 1.0, written
                // as @10.
                o.SetPolyline({ { 5, 6 }, { 15, 26 }, { 40, 9 } }, true, 0.5, 3);
            },
            [](TFormObject& p) { p.ObjectConvertStrokeItemClick(); }, "20 w3 5,6@10 15,26@10 40,9@10" },
        { "frame to polygon",
            [](CMangaVector& o) {
                o.SetFrame({ { 1, 2 }, { 30, 4 }, { 12, 50 } }, 5);
            },
            [](TFormObject& p) { p.ObjectConvertPolygonItemClick(); }, "2 w5 1,2 30,4 12,50" },
        { "polygon to frame",
            [](CMangaVector& o) {
                o.SetPolygon({ { 1, 2 }, { 30, 4 }, { 12, 50 } }, true, 0.4);
            },
            [](TFormObject& p) { p.ObjectConvertFrameItemClick(); }, "5 w7 1,2 30,4 12,50" },
        { "rectangular frame to frame", [](CMangaVector& o) { o.SetFrameRect(10, 20, 100, 50, 6); },
            [](TFormObject& p) { p.ObjectConvertFrameItemClick(); }, "5 w6 10,20 110,20 110,70 10,70" },
        { "frame to rectangular frame",
            [](CMangaVector& o) {
                // The corners begin at the bottom right and the first side runs leftwards, so the
                // result must be normalised to the top left: 10,20 with 110 - 10 = 100 and 70 - 20
                // = 50.
                o.SetFrame({ { 110, 70 }, { 10, 70 }, { 10, 20 }, { 110, 20 } }, 6);
            },
            [](TFormObject& p) { p.ObjectConvertFrameRectItemClick(); }, "6 w6 10,20 100x50" },
    };
    for (const Case& c : cases) {
        // One object below and one above put the converted one at index 1, so a result placed at
        // either end of the list would be noticed.
        AddRect(300, 300, 5, 5);
        CMangaVector& object = *window->engine->AddVectorObject(layer, 1);
        AddRect(400, 300, 5, 5);
        c.make(object);
        object.prop.name = "Panel";
        Select({ 1 });
        const std::string before = Shape(object);
        // The page on screen before, as the user sees it.
        test::ShownCanvas(*window);
        c.convert(*panel);
        // The canvas shows the new shape at once: what a whole fresh frame
        // shows.
        const QImage shown = test::ShownCanvas(*window);
        // Layout and all layers are marked for renewal and drawn again. If the conversion had
        // refreshed too small an area, this full frame would differ from the one grabbed just
        // before.
        window->view.UpdateLayout(true, false, -1);
        window->engine->SetAllDirty();
        window->RedrawDocument();
        EXPECT_TRUE(shown == test::ShownCanvas(*window)) << c.what;
        // The result is read through the list, not through the earlier reference, since a
        // conversion may put another object in its place.
        EXPECT_EQ(Shape(*layer->vectors.objects.Get(1)), c.after) << c.what;
        EXPECT_EQ(layer->vectors.objects.Get(1)->prop.name, "Panel") << c.what;
        EXPECT_EQ(LastCaption(), "Vector Convert") << c.what;
        main->EditUndoRedo(0);
        layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
        EXPECT_EQ(Shape(*layer->vectors.objects.Get(1)), before) << c.what;
        // An empty history after a single undo proves that the conversion made exactly one record.
        EXPECT_FALSE(window->undo.CanUndo()) << c.what;
        for (int i = 2; i >= 0; --i)
            layer->vectors.RemoveAt(i);
    }
}

TEST_F(ObjectTransformTest, ConversionsRefuseWithoutOneSelectedOrARectangle)
{
    CMangaVector& frame = AddRect(0, 0, 1, 1);
    // The left side ends at y 25 and the right side at 20, so the four points do not form an
    // upright rectangle.
    frame.SetFrame({ { 110, 70 }, { 10, 70 }, { 10, 25 }, { 110, 20 } }, 6);
    AddRect(50, 50, 5, 5);
    Select({ 0 });
    panel->ObjectConvertFrameRectItemClick(); // not a rectangle
    Select({ 0, 1 });
    panel->ObjectConvertPolygonItemClick(); // two selected
    // Both commands must leave the frame alone. A single selected frame would convert to a
    // polygon, so here it is the second selected object that stops it.
    EXPECT_EQ(frame.prop.kind, TMangaVectorKind::Frame);
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(ObjectTransformTest, ImageCopyPutsTheObjectsDepthOnTheClipboardWithoutARecord)
{
    test::FakeClipboard clipboard;
    CMangaVector& object = AddRect(0, 0, 1, 1);
    CImage8 grey(6, 4);
    grey.Fill(90);
    object.SetRasterImage8(grey, TMangaVectorKind::Image);
    // Set beforehand so the end of the test can show that copying leaves the mark as it was.
    object.cutMark = true;
    Select({ 0 });
    panel->ObjectConvertImageItemClick();
    CImage8 pasted;
    int32_t depth = 0;
    // Only the 8-bit target is passed, matching the grey source, and the depth reported back
    // confirms which kind was on the clipboard.
    ASSERT_TRUE(PasteImageFromClipboard(nullptr, &pasted, nullptr, depth));
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(pasted.width, 6);
    EXPECT_EQ(pasted.height, 4);
    TClipboardMarker marker;
    ASSERT_TRUE(GetClipboardRecord(marker, nullptr));
    EXPECT_EQ(marker.type, kClipboardImageMarker);
    EXPECT_TRUE(object.cutMark);
    EXPECT_FALSE(window->undo.CanUndo());
}

// Runs commands through the menu items themselves, so an item that is missing, disabled or wired
// to nothing fails the test.
class ObjectTransformRoadTest : public test::MenuRoadSuite {
protected:
    // Opens the panel's object menu and picks the item, as a hand does.
    void PickObjectItem(TFormObject& panel, const char* name)
    {
        // Opening the menu is what updates the enabled states, so this must come before the check.
        // A failed assertion leaves only this helper, and the calling test goes on.
        emit panel.ObjectItem->aboutToShow();
        auto* item = panel.ObjectItem->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
        QApplication::processEvents();
    }
};

TEST_F(ObjectTransformRoadTest, ARectangleMirroredToTheRightEdgeAndBack)
{
    StartMainWindow({});
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* active = window->engine->GetActiveLayer();
    ASSERT_TRUE(active && active->IsVector());
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* add = qobject_cast<TFormObjectAdd*>(main->FindForm("FormObjectAdd"));
    ASSERT_TRUE(panel && add);
    // Queued before the menu item is picked, because the add dialog holds that call until it is
    // closed.
    QTimer::singleShot(0, add, [&] {
        add->ComboBoxPos->setCurrentIndex(TFormObjectAdd::PositionGiven);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
        // raised here.
        emit add->ComboBoxPos->activated(TFormObjectAdd::PositionGiven);
        for (auto [edit, text] : { std::pair { add->EditX, "100" }, std::pair { add->EditY, "300" } }) {
            // The old text is selected and deleted first, or the typed digits would be added to
            // it.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        QTest::mouseClick(add->BitBtn1, Qt::LeftButton);
    });
    PickObjectItem(*panel, "ObjectAddRectItem");
    ASSERT_EQ(active->vectors.objects.GetCount(), 1);
    const CMangaVector& rect = *active->vectors.objects.Get(0);
    ASSERT_EQ(rect.rect.x, 100);
    ASSERT_EQ(rect.rect.y, 300);
    // The page size comes from the dialog, so the expected mirror position is worked out from the
    // engine's width instead of a fixed number.
    const int32_t width = window->engine->width;

    PickObjectItem(*panel, "ObjectMirrorItem");
    EXPECT_EQ(rect.rect.x, width - 100 - rect.rect.width);
    EXPECT_EQ(rect.rect.y, 300);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector Mirror");
    // Brings the right edge into view so that the mirrored rectangle is in the screenshot.
    window->view.CenterOn(width - 200, 350);
    window->FormResize();
    SaveScreenshot(main->grab().toImage(), "object-mirrored");

    Pick("EditUndoItem", "EditItem");
    active = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    // The object is looked up again because the earlier rect reference belongs to the layer that
    // the undo replaced.
    const CMangaVector& back = *active->vectors.objects.Get(0);
    EXPECT_EQ(back.rect.x, 100);
    EXPECT_EQ(back.rect.y, 300);
}

} // namespace
} // namespace kiln
