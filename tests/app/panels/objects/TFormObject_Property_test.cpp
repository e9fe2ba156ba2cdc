// The object panel's property command: the dialog each raster row and
// each object kind opens, the lock, scrolling the object into view, the
// text and image dialogs' OK and Cancel, and the undo record of every path
// (the editors built elsewhere stand in as fakes).
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObjectText.h"
#include "dialogs/TFormDither.h"
#include "dialogs/TFormObjectImg.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "lists/CMangaViewObject.h"
#include "platform/KeyState.h"
#include "vector/CTextBalloon.h"
#include "view/CMangaViewBCB.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "support/AnsweringBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// An editor that records what it was given and changes the object's colour
// live, as a preview would.
class FakeEditor : public IObjectEditDialog {
public:
    // The property set is saved before the colour is touched, so Restore can bring back the colour
    // from before the preview. The address kept here also shows a test whether this editor was
    // opened at all.
    void Load(CMangaVector& object) override
    {
        loaded = &object;
        saved = object.prop;
        object.prop.color = 0xFF112233u; // the live preview
    }
    // Answers at once with the preset result and opens no window, so tests that use the fakes need
    // no WhenShown callback to close anything.
    bool Run() override { return answer; }
    void Restore(CMangaVector& object) override { object.prop = saved; }
    // Leaves the colour alone, so after an OK the object still carries the preview colour set by
    // Load. The undo checks rely on that to tell a record taken before the preview from one taken
    // after it.
    void Store(CMangaVector& object) override
    {
        object.prop.name = "edited";
        object.prop.lineWidth = 7;
    }
    bool answer = true;
    CMangaVector* loaded = nullptr;
    TMangaVectorProp saved;
};

// Fixture with a shown main form, the object panel and one new document. The panel gets fakes for
// three object editors and for the halftone call, while the level, dither, image and text dialogs
// are real and have to be closed through WhenShown.
class ObjectPropertyTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        // From here on message boxes are answered by the fixture's own object, which also keeps
        // their texts in asked for the tests to compare.
        SetMessageBoxBackend(&boxes);
        main = test::MakeScratchMainForm(scratch, services);
        // The one face the fixture registers. Texts set in "Alpha" open their dialog directly,
        // while an unregistered name such as "Nowhere" brings up the missing font question.
        main->fonts.AddFont("Alpha", TFontFace { "Alpha", 0 });
        // The size matters to the scrolling tests, which depend on which document points fall
        // inside the window.
        main->setGeometry(100, 80, 900, 600);
        main->show();
        test::CreateForms(
            *main, { "FormLayer", "FormObject", "FormObjectText", "FormObjectImg", "FormDither", "FormFilterLevel" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(panel, nullptr);
        // The panel keeps plain pointers to fixture members. There is a separate fake for each
        // slot, so a test can tell which one a kind was sent to.
        panel->objectDialogs.comicGuide = &comic;
        panel->objectDialogs.scene = &scene;
        panel->objectDialogs.shape = &shape;
        // Records the layer index instead of opening a window, so a halftone request shows up in
        // halftones and not as a modal dialog.
        panel->objectDialogs.layerHalftone = [this](int32_t li) { halftones.push_back(li); };
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The backend points at a member of this fixture, so it is taken out before that member is
        // destroyed.
        SetMessageBoxBackend(nullptr);
        test::MainFormSuite::TearDown();
    }
    CMangaEngine& Doc() { return *window->engine; }
    // A vector layer, active, with objects of the kinds given at (20 + 30i,
    // 40), 10 x 12 each, the last current and selected.
    CMangaLayer* VectorLayer(const std::vector<TMangaVectorKind>& kinds)
    {
        // AddVectorLayer reports where the new layer went, and that index is then used to make it
        // active. The document's earlier layers stay, so a test may call this helper once per
        // round.
        int32_t index = 0;
        layer = Doc().AddVectorLayer(&index);
        Doc().SetActiveLayer(index);
        int32_t i = 0;
        for (TMangaVectorKind kind : kinds) {
            // Inserting at position i keeps list order equal to the order of kinds. Object 2, for
            // example, is found at index 2 with its left edge at 20 + 30 * 2 = 80.
            CMangaVector* object = Doc().AddVectorObject(layer, i);
            object->SetRect(20 + 30 * i, 40, 10, 12);
            object->prop.kind = kind;
            object->prop.name = "O" + std::to_string(i);
            ++i;
        }
        return layer;
    }
    // Looks the object up through the layer member on each call, so it gives the right object
    // after Undo has refreshed that member. References taken before an undo must not be used
    // afterwards.
    CMangaVector* Object(int32_t i) { return layer->vectors.objects.Get(i); }
    // Runs act on the first modal dialog once it shows, then closes it.
    void WhenShown(std::function<void(QDialog&)> act)
    {
        // Has to be called before ShowObjectProperty, which blocks while a dialog is open: the
        // zero timer then fires inside the dialog's own event loop. If nothing modal is up when it
        // fires, act is dropped. A test expecting no dialog must still call processEvents, or the
        // timer outlives the locals that act refers to.
        QTimer::singleShot(0, [act] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                act(*dialog);
        });
    }
    std::string LastCaption() const
    {
        // "-" stands for an empty undo stack, so a comparison fails with a readable value instead
        // of reading a step that isn't there.
        return window->undo.CanUndo() ? window->undo.PeekUndo()->caption : std::string("-");
    }
    // A whole-layer undo puts a layer made from its record in the place of
    // the active one.
    void Undo()
    {
        // The layer pointer has to be fetched again right after the undo, since the old one no
        // longer belongs to the document's active layer.
        main->EditUndoRedo(0);
        layer = Doc().GetActiveLayer();
    }

    // Answers OK unless a test changes it, as the missing font test does to get a Cancel.
    test::AnsweringBoxes boxes { kResultOk };
    FakeEditor comic, scene, shape;
    std::vector<int32_t> halftones;
    TFormObject* panel = nullptr;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
};

// Passes -1 as the object index, so for raster layers the row is chosen by the list's mouse
// position alone. Each case reduces what happened to a dialog name and a histogram choice, then
// compares both with the table.
TEST_F(ObjectPropertyTest, RasterRowsOpenTheirDialogs)
{
    struct Case {
        const char* name;
        int depth; // 32, 8 or 1
        int32_t mouseY;
        const char* opened; // the dialog's object name, "halftone" or ""
        // -1 means the level dialog was not the one that opened.
        int histogram; // the level dialog's choice
    };
    // The values 69 and 70 sit on either side of the border between the first two rows, and 140 is
    // already below the second. A 1-bit layer ignores the row: even at 150 it opens the dither
    // dialog.
    const Case cases[] = {
        { "32 top", 32, 3, "FormFilterLevel", 0 },
        { "32 second", 32, 75, "FormFilterLevel", 1 },
        { "32 below", 32, 140, "", -1 },
        { "8 top", 8, 69, "FormFilterLevel", 0 },
        { "8 second", 8, 70, "halftone", -1 },
        { "8 below", 8, 141, "", -1 },
        { "1 any row", 1, 150, "FormDither", -1 },
    };
    for (const Case& c : cases) {
        // Each round adds a fresh layer of the wanted depth and makes it active, leaving the
        // earlier ones in place. The index therefore has to come from the call, and the halftone
        // check compares against it.
        int32_t li = 0;
        if (c.depth == 32)
            Doc().AddLayer32(&li);
        else if (c.depth == 8)
            Doc().AddLayer8(&li);
        else
            Doc().AddLayer1(&li);
        Doc().SetActiveLayer(li);
        // The list is a fixture member, so without this the halftone from an earlier case would be
        // taken for this one's result.
        halftones.clear();
        panel->objectList->mouseY = c.mouseY;
        std::string opened;
        int histogram = -1;
        WhenShown([&](QDialog& dialog) {
            opened = dialog.objectName().toStdString();
            if (auto* level = qobject_cast<TFormFilterLevel*>(&dialog))
                histogram = level->ComboBoxHist->currentIndex();
            // Leaves by Cancel, since the case is only about which dialog opens.
            dialog.reject();
        });
        panel->ShowObjectProperty(-1);
        // Rows that open nothing leave the timer pending. It has to run out here, or it would act
        // on the next round's dialog through references to this round's dead locals.
        QApplication::processEvents();
        if (!halftones.empty()) {
            EXPECT_EQ(halftones, std::vector<int32_t> { li }) << c.name;
            opened = "halftone";
        }
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(histogram, c.histogram) << c.name;
        EXPECT_TRUE(boxes.asked.empty()) << c.name;
    }
}

// Covers the order of the checks: a raster layer reports the lock even for index -1, a vector
// layer returns silently for -1 and reports the lock only for a real object. The asked list keeps
// growing, so its size shows which calls added a box.
TEST_F(ObjectPropertyTest, ALockedLayerOnlySaysSo)
{
    Doc().GetActiveLayer()->prop.locked = true;
    panel->objectList->mouseY = 5;
    bool shown = false;
    WhenShown([&](QDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    panel->ShowObjectProperty(-1);
    // Comparing the whole list proves that exactly one box came up. Its text says that the layer
    // is locked and can't be edited.
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "无法编辑，图层已锁定" });
    EXPECT_EQ(boxes.lastIcon, kIconWarning);

    // A vector layer: index -1 ends before the lock is looked at.
    VectorLayer({ TMangaVectorKind::Rect })->prop.locked = true;
    panel->ShowObjectProperty(-1);
    // Still one entry, the raster layer's, so the call with -1 on the locked vector layer added
    // nothing.
    EXPECT_EQ(boxes.asked.size(), 1u);
    panel->ShowObjectProperty(0);
    EXPECT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(shape.loaded, nullptr);
    // An index beyond the layer opens nothing.
    layer->prop.locked = false;
    // The layer holds a single object at index 0, so 1 is the first index past its end. The lock
    // is off by now, which leaves the range check as the reason for stopping.
    panel->ShowObjectProperty(1);
    EXPECT_EQ(shape.loaded, nullptr);
    // Lets the timer from WhenShown fire while shown is still alive. If a dialog were open, the
    // callback would set the flag and fail the next check.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(ObjectPropertyTest, APageWithoutLayersStops)
{
    // Removing index 0 until the count reaches zero empties the list without an index ever running
    // past its end.
    while (Doc().layers.objects.GetCount() > 0)
        Doc().layers.objects.RemoveAt(0);
    panel->ShowObjectProperty(0);
    EXPECT_TRUE(boxes.asked.empty());
}

// Opens the same object three times: with two objects selected, with only this one selected while
// it is out of view, and again once it is visible. Only the second call may move the view.
TEST_F(ObjectPropertyTest, AnObjectOutsideTheWindowIsScrolledToTheMiddle)
{
    VectorLayer({ TMangaVectorKind::Rect, TMangaVectorKind::Rect });
    Object(1)->SetRect(330, 250, 40, 30); // centre (350, 265)
    window->view.CenterOn(30, 20);
    window->FormResize();
    const auto centreOnScreen = [&] { return window->view.DocToScreen(350, 265); };
    // Guards the setup: if the object's centre were already inside the window, the checks below
    // would say nothing about scrolling.
    ASSERT_TRUE(centreOnScreen().x >= window->view.GetWidth() || centreOnScreen().y >= window->view.GetHeight());
    // Two selected: the view stays.
    layer->vectors.SetSelected(0, true);
    // The fake editor cancels, so the calls leave the objects alone and any difference seen is the
    // view's.
    shape.answer = false;
    const DPoint before = centreOnScreen();
    panel->ShowObjectProperty(1);
    EXPECT_EQ(centreOnScreen().x, before.x);
    EXPECT_EQ(centreOnScreen().y, before.y);
    // One selected: it comes to the middle.
    layer->vectors.SelectOnly(1);
    panel->ShowObjectProperty(1);
    EXPECT_NEAR(centreOnScreen().x, window->view.GetWidth() / 2.0, 1.0);
    EXPECT_NEAR(centreOnScreen().y, window->view.GetHeight() / 2.0, 1.0);
    // A visible one stays where it is.
    const DPoint shown = centreOnScreen();
    panel->ShowObjectProperty(1);
    EXPECT_EQ(centreOnScreen().x, shown.x);
    EXPECT_EQ(centreOnScreen().y, shown.y);
}

// Runs Cancel and then OK on the same object for each kind, so the OK part starts from a state
// that Cancel must have restored. Rect and Line share one editor and one caption.
TEST_F(ObjectPropertyTest, EditorsRecordByKindAndCancelRestores)
{
    struct Case {
        TMangaVectorKind kind;
        FakeEditor* editor;
        const char* caption;
    };
    const Case cases[] = {
        { TMangaVectorKind::Rect, &shape, "Vector Property" },
        { TMangaVectorKind::Line, &shape, "Vector Property" },
        { TMangaVectorKind::Comic, &comic, "Comic Template" },
        { TMangaVectorKind::Scene3D, &scene, "Vector(3D)" },
    };
    for (const Case& c : cases) {
        // The object under test sits between two others, so an edit or undo that hit the first or
        // the last object would be noticed.
        VectorLayer({ TMangaVectorKind::Rect, c.kind, TMangaVectorKind::Rect });
        layer->vectors.SelectOnly(1);
        CMangaVector& object = *Object(1);
        // Differs from the colour the fake sets in Load, which makes a missing restore visible.
        object.prop.color = 0xFF00FF00u;
        // Compared before and after the Cancel, so the check does not depend on how many steps the
        // stack already holds.
        const int32_t steps = window->undo.GetCount();

        c.editor->answer = false;
        panel->ShowObjectProperty(1);
        EXPECT_EQ(c.editor->loaded, &object);
        EXPECT_EQ(object.prop.color, 0xFF00FF00u) << c.caption;
        EXPECT_EQ(window->undo.GetCount(), steps) << c.caption;

        c.editor->answer = true;
        panel->ShowObjectProperty(1);
        EXPECT_EQ(LastCaption(), c.caption);
        EXPECT_EQ(object.prop.name, "edited");
        EXPECT_EQ(object.prop.lineWidth, 7);
        EXPECT_TRUE(Doc().modified);
        Undo();
        // Fetched anew because the undo swapped the layer; the reference named object belongs to
        // the layer from before it.
        CMangaVector& back = *Object(1);
        EXPECT_EQ(back.prop.name, "O1") << c.caption;
        // The test never sets a line width, so 1 is what a new object starts with, against the 7
        // written by Store.
        EXPECT_EQ(back.prop.lineWidth, 1) << c.caption;
        // Only the property record keeps the colour from before the
        // preview; the others record the object as the OK found it.
        if (c.editor == &shape) {
            EXPECT_EQ(back.prop.color, 0xFF00FF00u);
        }
    }
}

// A 1200 x 800 image object of the depth given, with a known colour.
CMangaVector* AddImageObject(CMangaEngine& document, CMangaLayer* layer, int32_t position, int depth)
{
    CMangaVector* object = document.AddVectorObject(layer, position);
    // A depth of 8 gives a grey raster; any other value takes the 32-bit branch.
    if (depth == 8) {
        CImage8 picture(1200, 800);
        picture.Fill(200);
        object->SetRasterImage8(picture, TMangaVectorKind::Image);
    } else {
        CImage32 picture(1200, 800);
        picture.Fill(0xFF3060C0u);
        object->SetRasterImage32(picture, TMangaVectorKind::Image);
    }
    object->prop.name = "picture";
    // Fully opaque, the starting value that the opacity tests expect back after Undo or Cancel.
    object->prop.alpha = 255;
    return object;
}

TEST_F(ObjectPropertyTest, ImageObjectOpacityOkUndoAndCancel)
{
    auto* dialog = qobject_cast<TFormObjectImg*>(main->FindForm("FormObjectImg"));
    ASSERT_NE(dialog, nullptr);
    VectorLayer({ TMangaVectorKind::Rect });
    CMangaVector& image = *AddImageObject(Doc(), layer, 1, 8);
    layer->vectors.SelectOnly(1);

    std::string status;
    int32_t pictureWidth = 0, pictureHeight = 0;
    // The slider dragged to about half, then OK.
    const auto drag = [&](bool accept) {
        WhenShown([&, accept](QDialog& shown) {
            // The status line and picture size are read while the dialog is up, so they describe
            // what the user would see for this object.
            status = dialog->StatusBar->currentMessage().toStdString();
            pictureWidth = dialog->objectImage.width;
            pictureHeight = dialog->objectImage.height;
            // The slider is set by code, without mouse events, so the object's opacity is written
            // separately on the next line to stand for the drag's live effect.
            dialog->alphaSlider.SetValue(0, 100);
            image.prop.alpha = 100; // what the release writes live
            dialog->EditName->setText(QStringLiteral("renamed"));
            if (accept)
                shown.accept();
            else
                shown.reject();
        });
        panel->ShowObjectProperty(1);
    };
    drag(true);
    EXPECT_EQ(status, "1200 * 800 (8bpp)");
    EXPECT_EQ(pictureWidth, TFormObjectImg::kPreviewWidth);
    // The picture is scaled by one factor: 1200 x 800 is 3:2, so a height of 100 goes with a width
    // of 150.
    EXPECT_EQ(pictureHeight, 100);
    EXPECT_EQ(image.prop.alpha, 100);
    EXPECT_EQ(image.prop.name, "renamed");
    EXPECT_EQ(LastCaption(), "Vector Property");
    Undo();
    // The opacity was already 100 before OK was pressed. Getting 255 back means the undo record
    // holds the object as it was before the dialog changed it.
    EXPECT_EQ(Object(1)->prop.alpha, 255);
    EXPECT_EQ(Object(1)->prop.name, "picture");

    const int32_t steps = window->undo.GetCount();
    // The undo replaced the layer, so the second half works on the object now in it and not on
    // image.
    CMangaVector& again = *Object(1);
    QObject::connect(dialog, &QDialog::finished, [] {});
    WhenShown([&](QDialog& shown) {
        // Written to the object directly with the slider untouched, so Cancel has to put back the
        // value saved at opening even when the dialog's own controls saw no change.
        again.prop.alpha = 40;
        shown.reject();
    });
    panel->ShowObjectProperty(1);
    EXPECT_EQ(again.prop.alpha, 255);
    EXPECT_EQ(window->undo.GetCount(), steps);
}

// Drives the real dialog with mouse events and reads the colour from the window's canvas, so it
// covers the path from slider to page that the previous test replaces by writing the opacity
// itself.
TEST_F(ObjectPropertyTest, ImageOpacityDraggedPreviewsOnThePageAndCancelPutsItBack)
{
    auto* dialog = qobject_cast<TFormObjectImg*>(main->FindForm("FormObjectImg"));
    ASSERT_NE(dialog, nullptr);
    VectorLayer({});
    CMangaVector& image = *AddImageObject(Doc(), layer, 0, 32);
    layer->vectors.SelectOnly(0);
    // The picture's middle, off the page, in the window: the view stays.
    window->view.CenterOn(450, 350);
    window->FormResize();
    // What the page shows at a point of the picture.
    const auto shownAt = [&] {
        // A document point becomes a view point first; presentX and presentY then shift it to its
        // place on the canvas.
        const DPoint at = window->view.DocToScreen(300, 250);
        return test::ShownCanvas(*window).pixel(
            static_cast<int>(at.x) + window->view.presentX, static_cast<int>(at.y) + window->view.presentY);
    };
    const QRgb before = shownAt();
    // At full opacity the picture's own colour must come through unchanged, which also proves that
    // the sampled point lies on the picture.
    EXPECT_EQ(before, 0xFF3060C0u);
    QRgb dragged = 0;
    WhenShown([&](QDialog& shown) {
        // The slider dragged near its left end.
        const QPoint from(216 + 140, 36 + 10), to(216 + 20, 36 + 10);
        QTest::mousePress(&shown, Qt::LeftButton, {}, from);
        // Built by hand so that it carries the left button as held, which makes it a drag rather
        // than a plain hover.
        QMouseEvent move(QEvent::MouseMove, to, shown.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&shown, &move);
        QTest::mouseRelease(&shown, Qt::LeftButton, {}, to);
        // Sampled before Cancel is clicked, while the preview is still in effect.
        dragged = shownAt();
        QTest::mouseClick(dialog->BitBtnCancel, Qt::LeftButton);
    });
    panel->ShowObjectProperty(0);
    // The lower opacity shows through to the white page.
    EXPECT_GT(qRed(dragged), qRed(before)) << std::hex << dragged;
    // Red 0x30 and green 0x60 are far from white, so a mix with the page raises both clearly.
    // Blue, at 0xC0, has less room to rise and is not checked.
    EXPECT_GT(qGreen(dragged), qGreen(before)) << std::hex << dragged;
    EXPECT_EQ(image.prop.alpha, 255);
    EXPECT_EQ(shownAt(), before);
    // Stays empty because the helpers add the layer and the object through the engine without
    // recording a step, and a cancelled dialog must not add one.
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(ObjectPropertyTest, ImageStatusNamesEachDepth)
{
    auto* dialog = qobject_cast<TFormObjectImg*>(main->FindForm("FormObjectImg"));
    ASSERT_NE(dialog, nullptr);
    VectorLayer({});
    AddImageObject(Doc(), layer, 0, 32);
    std::string status;
    uint32_t middle = 0;
    WhenShown([&](QDialog& shown) {
        status = dialog->StatusBar->currentMessage().toStdString();
        // The middle of the 150 x 100 preview, away from its edges.
        middle = dialog->objectImage.GetPixel(75, 50);
        shown.reject();
    });
    panel->ShowObjectProperty(0);
    EXPECT_EQ(status, "1200 * 800 (32bpp)");
    // The top byte is masked off, so only the colour is compared.
    EXPECT_EQ(middle & 0xFFFFFFu, 0x3060C0u);
}

// The image property dialog for an image object of each depth: the status
// line names the raster's own size and depth, and the picture keeps the
// raster's shape, as wide as the preview or as high, never squeezed.
TEST_F(ObjectPropertyTest, ImagePictureKeepsTheRastersShapeAtEachDepth)
{
    auto* dialog = qobject_cast<TFormObjectImg*>(main->FindForm("FormObjectImg"));
    ASSERT_NE(dialog, nullptr);
    VectorLayer({});
    CMangaVector* wide = AddImageObject(Doc(), layer, 0, 32);
    CMangaVector* grey = AddImageObject(Doc(), layer, 1, 8);
    CMangaVector* tall = Doc().AddVectorObject(layer, 2);
    CImage1 bits;
    // Taller than wide, unlike the other two, so the fit is also tried on a portrait shape. The
    // bits are never filled, as only size and depth are checked.
    ASSERT_TRUE(bits.Resize(640, 960));
    tall->SetRasterImage1(bits, TMangaVectorKind::Image);
    const struct {
        CMangaVector* object;
        const char* status;
        int32_t w, h;
    } cases[] = {
        { wide, "1200 * 800 (32bpp)", 1200, 800 },
        { grey, "1200 * 800 (8bpp)", 1200, 800 },
        { tall, "640 * 960 (1bpp)", 640, 960 },
    };
    for (const auto& c : cases) {
        // Finds the row by identity, so the case stays tied to its object instead of to an assumed
        // position.
        int32_t index = -1;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
            if (layer->vectors.objects.Get(i) == c.object)
                index = i;
        std::string status;
        int32_t w = 0, h = 0;
        WhenShown([&](QDialog& shown) {
            status = dialog->StatusBar->currentMessage().toStdString();
            w = dialog->objectImage.width;
            h = dialog->objectImage.height;
            shown.reject();
        });
        panel->ShowObjectProperty(index);
        EXPECT_EQ(status, c.status);
        // One side must reach its limit and, by the next two checks, neither may pass it. Together
        // they describe the largest picture that fits.
        EXPECT_TRUE(w == TFormObjectImg::kPreviewWidth || h == TFormObjectImg::kPreviewHeight) << c.status;
        EXPECT_LE(w, TFormObjectImg::kPreviewWidth) << c.status;
        EXPECT_LE(h, TFormObjectImg::kPreviewHeight) << c.status;
        // The slack allows for sizes in whole pixels. For 3:2 at width 150, a height of 101 gives
        // 1.485 and passes, while 102 gives 1.471 and fails.
        EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(c.w) / c.h, 0.02) << c.status;
    }
}

// Text objects need the vector objects' own code for their faces and
// rasters.
class TextPropertyTest : public ObjectPropertyTest {
protected:
    void SetUp() override
    {
        ObjectPropertyTest::SetUp();
        dialog = qobject_cast<TFormObjectText*>(main->FindForm("FormObjectText"));
        ASSERT_NE(dialog, nullptr);
        // Comes after the base SetUp, which registers "Alpha" and creates this dialog.
        dialog->LoadFonts();
    }
    // Text objects in the face given, at (30 + 50i, 60).
    void Texts(int n, const char* face)
    {
        VectorLayer({});
        for (int i = 0; i < n; ++i) {
            CMangaVector* text = Doc().AddVectorObject(layer, i);
            // Also gives the object its name, which the undo check later expects back as "T1". The
            // balloon it ends up with is the one built below, with one line and the chosen face.
            text->InitText("T" + std::to_string(i));
            auto balloon = std::make_shared<CTextBalloon>();
            balloon->AddLine("T" + std::to_string(i));
            balloon->SetFont(face, 0);
            text->balloon = balloon;
            text->SetPosition(30 + 50 * i, 60);
        }
    }
    TFormObjectText* dialog = nullptr;
};

TEST_F(TextPropertyTest, AMissingFaceAskedAndCancelledChangesNothing)
{
    Texts(1, "Nowhere");
    // Makes the box answer Cancel, so the command has to stop at the question and never reach the
    // dialog.
    boxes.answer = kResultCancel;
    bool shown = false;
    WhenShown([&](QDialog& d) {
        shown = true;
        d.reject();
    });
    panel->ShowObjectProperty(0);
    // Runs out the unused timer before shown goes out of scope.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.asked.size(), 1u);
    // The question warns that going on may break the styling, then names the missing face after an
    // empty line.
    EXPECT_EQ(boxes.asked[0], "有不存在的字体，继续编辑有可能导致样式崩坏，确实要继续吗？\n\nNowhere");
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// Objects 0 and 2 are selected and 1 is not, so the test sees both that the change reaches each
// selected text and that it skips the one between them.
TEST_F(TextPropertyTest, TwoTextsRestyleTogetherAsOneStep)
{
    Texts(3, "Alpha");
    layer->vectors.SetSelected(0, true);
    layer->vectors.SetSelected(2, true);
    layer->vectors.UpdateCurrent();
    // Both start as the opposite of what is expected, so the checks fail if the callback never
    // ran.
    bool memoShown = true, previewOn = true;
    QString title;
    WhenShown([&](QDialog& d) {
        memoShown = dialog->Memo->isVisible();
        previewOn = dialog->CheckBoxPreview->isEnabled();
        title = d.windowTitle();
        // Bold is the one setting changed. The texts must keep their own lines, which is why the
        // memo is hidden when several are edited.
        dialog->CheckBoxBold->setChecked(true);
        d.accept();
    });
    panel->ShowObjectProperty(2);
    EXPECT_FALSE(memoShown);
    EXPECT_FALSE(previewOn);
    EXPECT_EQ(title, QString::fromUtf8("编辑文字物体 (设置多个)"));
    EXPECT_EQ(LastCaption(), "Vector Property");
    // One step for two objects, so the single Undo below has to clear bold on both.
    EXPECT_EQ(window->undo.GetCount(), 1);
    for (int i : { 0, 2 }) {
        EXPECT_TRUE(Object(i)->balloon->bold) << i;
        EXPECT_EQ(Object(i)->balloon->GetLine(0), "T" + std::to_string(i));
    }
    EXPECT_FALSE(Object(1)->balloon->bold);
    Undo();
    EXPECT_FALSE(Object(0)->balloon->bold);
    EXPECT_FALSE(Object(2)->balloon->bold);
}

// Changes the object behind the dialog's back the way a preview does, then checks that OK takes
// the memo's text and that Undo returns to the state from before the dialog opened.
TEST_F(TextPropertyTest, OneTextOkRecordsTheObjectBeforeThePreview)
{
    Texts(2, "Alpha");
    layer->vectors.SelectOnly(1);
    const int32_t x = Object(1)->GetX();
    WhenShown([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("编辑文字物体"));
        EXPECT_TRUE(dialog->Memo->isVisible());
        EXPECT_EQ(dialog->previewObject, Object(1));
        dialog->Memo->setPlainText(QStringLiteral("new"));
        // The preview moved and rewrote the object.
        Object(1)->SetPosition(x + 9, 99);
        // Must not survive: OK sets the name from the memo, giving "new", and Undo gives "T1".
        Object(1)->prop.name = "preview";
        d.accept();
    });
    panel->ShowObjectProperty(1);
    EXPECT_EQ(Object(1)->prop.name, "new");
    EXPECT_EQ(Object(1)->balloon->GetLine(0), "new");
    EXPECT_EQ(LastCaption(), "Vector Property");
    // OK also puts the face used at the head of the main form's recent fonts.
    EXPECT_EQ(main->recentFonts[0], "Alpha");
    Undo();
    EXPECT_EQ(Object(1)->prop.name, "T1");
    EXPECT_EQ(Object(1)->GetX(), x);
    EXPECT_EQ(Object(1)->GetY(), 60);
}

TEST_F(TextPropertyTest, OneTextCancelPutsBackRasterAndPlace)
{
    Texts(1, "Alpha");
    CMangaVector& text = *Object(0);
    CImage32 raster(14, 9);
    raster.Fill(0xFF000000u);
    text.SetRasterImage32(raster, TMangaVectorKind::Text);
    text.SetPosition(31, 62);
    WhenShown([&](QDialog& d) {
        // Differs from the original in both depth and size, so Cancel has to bring back the 32-bit
        // raster itself and not merely its position.
        CImage8 other(40, 30);
        text.SetRasterImage8(other, TMangaVectorKind::Text);
        text.SetPosition(5, 6);
        d.reject();
    });
    panel->ShowObjectProperty(0);
    EXPECT_EQ(text.bpp, 32);
    EXPECT_EQ(text.image32.Width(), 14);
    EXPECT_EQ(text.GetX(), 31);
    EXPECT_EQ(text.GetY(), 62);
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// Checks that a double click with Ctrl held opens the dialog without changing which object is
// current and without dropping the clicked row from the selection.
TEST_F(TextPropertyTest, CtrlDoubleClickOnASelectedRowKeepsTheCurrentObject)
{
    Texts(3, "Alpha");
    layer->vectors.SelectOnly(2);
    // Object 1 joins the selection while 2 stays current; the click then lands on 1, so a wrongly
    // moved current index would show.
    layer->vectors.SetSelected(1, true);
    // The selection was changed directly on the layer, so the panel is refreshed before events are
    // sent to it.
    UpdatePanels(*main, RefreshObjectPanelLayout);
    auto* client = panel->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    // The middle row is object 1 whichever way the list runs.
    const int32_t rowY = CMangaViewObject::kRowHeight + CMangaViewObject::kRowHeight / 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(80, rowY), client->mapToGlobal(QPointF(80, rowY)), Qt::NoButton,
        Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(client, &move);
    // Ctrl is reported in two places, the event's modifiers and the key state, and the two have to
    // agree.
    SetKeyDown(VK_CONTROL, true);
    int32_t current = -1;
    WhenShown([&](QDialog& d) {
        // Read while the dialog is open, because a change of the current object that is reverted
        // on closing would not show afterwards.
        current = layer->vectors.objects.GetCurrentIndex();
        d.reject();
    });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(80, rowY), QPointF(80, rowY), Qt::LeftButton, Qt::LeftButton,
        Qt::ControlModifier);
    QApplication::sendEvent(client, &dbl);
    // The key state lives outside the fixture, so a Ctrl left down would carry over into later
    // tests.
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(layer->vectors.objects.GetCurrentIndex(), 2);
    // Both rows are still selected, so the Ctrl click did not toggle object 1 off.
    EXPECT_EQ(layer->vectors.CountSelected(), 2);
}

} // namespace
} // namespace kiln
