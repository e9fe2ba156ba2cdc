// The object-adding dialogs by name (units, typed values, the placing mode
// kept between uses, the star preview) and the object menu's Add items
// that use them: where the objects land, what they are, one undo step each;
// the comic-guide and 3D items through stand-in dialogs; and the rectangle
// as a user adds it from File > New to Edit > Undo.
#include "app/panels/objects/TFormObjectAdd.h"
#include "app/panels/objects/TFormObjectAddPolygon.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/ObjectAddCommands.h"
#include "app/panels/objects/ObjectAddDialogs.h"
#include "app/panels/objects/TFormObject.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform_qt/CImageView.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaViewBCB.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Replaces an edit's text by typing, as the user does.
void Type(QLineEdit* edit, const char* text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// A shape added without a place of its own goes where the page shows under
// the middle of the document window; the window is wider than high, so a
// width read for a height misses it.
void ExpectUnderTheWindowsMiddle(TMDIChild& window, double x, double y)
{
    ASSERT_NE(window.Form->width(), window.Form->height());
    const DPoint shown = window.view.DocToScreen(x, y);
    const double pixel = window.view.Info().Zoom() + 1.0;
    EXPECT_NEAR(shown.x, window.Form->width() / 2, pixel);
    EXPECT_NEAR(shown.y, window.Form->height() / 2, pixel);
}

// The comic-guide dialog as the command sees it: what it was handed, and
// OK or Cancel with the name the user left in it.
class StandInComic : public QDialog, public IObjectComicDialog {
public:
    void SetGuideName(const std::string& name) override { shownName = name; }
    std::string GuideName() const override { return typedName.empty() ? shownName : typedName; }
    bool Execute() override { return answer; }
    void GetValues(TMangaVectorProp& props) const override { props.comicGuide.innerWidth = 17.5; }

    std::string shownName;
    std::string typedName;
    bool answer = true;
};

class StandIn3D : public QDialog, public IObject3DDialog {
public:
    void SetSceneRect(const NRECT& rect) override { sceneRect = rect; }
    void InitNewScene() override { ++newScenes; }
    bool Execute() override { return answer; }
    void StoreToVector(CMangaVector& object) override { stored = &object; }

    NRECT sceneRect;
    int newScenes = 0;
    const CMangaVector* stored = nullptr;
    bool answer = true;
};

class ObjectAddTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->resize(900, 700);
        main->show();
        test::CreateForms(*main, { "FormLayer", "FormObject", "FormObjectAdd", "FormObjectAddPolygon" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        add = qobject_cast<TFormObjectAdd*>(main->FindForm("FormObjectAdd"));
        polygon = qobject_cast<TFormObjectAddPolygon*>(main->FindForm("FormObjectAddPolygon"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(add, nullptr);
        ASSERT_NE(polygon, nullptr);
        main->services.control->fillAlpha = 255;
    }
    // A width x height page at 600 dpi with an empty vector layer, active.
    TMDIChild* NewVectorPage(int32_t width = 1000, int32_t height = 700)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, width, height, 600, 2, -1));
        QApplication::processEvents();
        TMDIChild* window = ActiveDocumentWindow(*main);
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        return window;
    }
    // The panel's item picked from its opened menu; while its dialog is up
    // hand runs, then OK (or Cancel).
    void PickAdd(const char* item, QDialog* dialog, std::function<void()> hand = {}, bool accept = true)
    {
        emit panel->ObjectItem->aboutToShow();
        QAction* action = panel->ObjectItem->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        if (dialog)
            QTimer::singleShot(0, dialog, [dialog, hand, accept] {
                if (hand)
                    hand();
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
        action->trigger();
        QApplication::processEvents();
    }
    // A stand-in dialog of the form table in place of instance.
    void PutForm(std::string_view instance, QWidget* form)
    {
        for (int i = 0; i < kFormCount; ++i)
            if (kFormTable[i].instanceName == instance)
                main->forms[static_cast<size_t>(i)] = form;
        form->setParent(main.get(), Qt::Dialog);
    }
    CMangaVector* Last() const
    {
        const int32_t count = layer->vectors.objects.GetCount();
        return count ? layer->vectors.objects.Get(count - 1) : nullptr;
    }

    TFormObject* panel = nullptr;
    TFormObjectAdd* add = nullptr;
    TFormObjectAddPolygon* polygon = nullptr;
    CMangaLayer* layer = nullptr;
};

TEST_F(ObjectAddTest, FirstUseUnitsTypedValuesAndTheKeptMode)
{
    EXPECT_EQ(add->windowTitle().toStdString(), "添加物体");
    EXPECT_FALSE(add->EditX->isEnabled());
    EXPECT_FALSE(add->ComboBoxY->isEnabled());
    EXPECT_EQ(Text(add->EditX), "0");
    EXPECT_EQ(Text(add->EditY), "0");
    EXPECT_EQ(Text(add->EditW), "100");
    EXPECT_EQ(Text(add->EditH), "100");
    EXPECT_EQ(add->ComboBoxPos->currentText().toStdString(), "视图中心");
    EXPECT_EQ(add->resolution, 600);

    add->show();
    // W in cm and back; the pixels stay.
    Choose(add->ComboBoxW, 1);
    EXPECT_EQ(Text(add->EditW), "0.42");
    Choose(add->ComboBoxW, 0);
    EXPECT_EQ(Text(add->EditW), "100");
    // 2 cm typed: 472.44 pixels; H cleared keeps 100.
    Choose(add->ComboBoxW, 1);
    Type(add->EditW, "2");
    EXPECT_NEAR(add->sizeEdit.width, 472.44, 0.005);
    Type(add->EditH, "");
    EXPECT_EQ(add->sizeEdit.height, 100.0);
    // Y in inches: 0.25 inch at 600 dpi.
    Choose(add->ComboBoxPos, 0);
    EXPECT_TRUE(add->EditX->isEnabled());
    EXPECT_TRUE(add->ComboBoxY->isEnabled());
    Choose(add->ComboBoxY, 2);
    Type(add->EditY, "0.25");
    Type(add->EditX, "37");
    EXPECT_EQ(add->positionEdit.height, 150.0);
    EXPECT_EQ(add->positionEdit.width, 37.0);
    // Left with the width box focused.
    add->EditW->setFocus();
    add->hide();

    // Another page's resolution rewrites the texts, not the pixels.
    add->SetDpi(300);
    EXPECT_EQ(Text(add->EditW), "4");
    EXPECT_EQ(Text(add->EditY), "0.5");
    EXPECT_NEAR(add->sizeEdit.width, 472.44, 0.005);

    // The next opening keeps the given position, with X focused.
    add->show();
    QApplication::processEvents();
    EXPECT_EQ(add->ComboBoxPos->currentIndex(), 0);
    EXPECT_TRUE(add->EditX->isEnabled());
    EXPECT_EQ(add->EditX->selectedText(), add->EditX->text());
    EXPECT_EQ(add->focusWidget(), add->EditX);
    add->hide();
}

TEST_F(ObjectAddTest, ThePreviewDrawsTheStarInTheForegroundColour)
{
    constexpr uint32_t kColour = 0xFF2A6E1Cu;
    main->services.control->foreColor = kColour;
    main->services.control->fillAA = false;
    const auto countColour = [this] {
        const CImageView& view = polygon->Preview();
        int n = 0;
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x)
                n += view.GetPixel(x, y) == kColour;
        return n;
    };
    polygon->TrackBar->setValue(100);
    polygon->UpDown->setValue(6);
    EXPECT_EQ(polygon->LabelPer->text().toStdString(), "100%");
    const CImageView& view = polygon->Preview();
    ASSERT_EQ(view.width, 100);
    // A regular 12-gon of radius 45: area 3 r^2; its top corner at y 5, its
    // flat sides 43.5 from the centre; the checkerboard outside.
    EXPECT_NEAR(countColour(), 3 * 45 * 45, 120);
    for (const auto& [x, y] : { std::pair { 50, 6 }, std::pair { 50, 93 }, std::pair { 7, 50 }, std::pair { 92, 50 } })
        EXPECT_EQ(view.GetPixel(x, y), kColour) << x << "," << y;
    EXPECT_EQ(view.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(view.GetPixel(4, 0), 0xFFE8E8E8u);
    EXPECT_EQ(view.GetPixel(50, 3), 0xFFFFFFFFu);

    // 1 %: a thin six-pointed star, its inner corners 0.45 from the centre.
    polygon->TrackBar->setValue(1);
    EXPECT_EQ(polygon->LabelPer->text().toStdString(), "1%");
    EXPECT_GT(countColour(), 0);
    EXPECT_LT(countColour(), 200);
    EXPECT_EQ(view.GetPixel(50, 50), kColour);
    EXPECT_NE(view.GetPixel(56, 50), kColour);

    // A point count that is no number shows the checkerboard alone; the
    // values fail.
    Type(polygon->EditNum, "");
    EXPECT_EQ(countColour(), 0);
    double radius = 0, ratio = 0;
    int32_t count = 0;
    EXPECT_FALSE(polygon->GetValues(radius, ratio, count));
    Type(polygon->EditNum, "7");
    ASSERT_TRUE(polygon->GetValues(radius, ratio, count));
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(ratio, 0.01);
    EXPECT_DOUBLE_EQ(radius, 50.0);

    // The tool state's fill anti-aliasing softens the edges.
    polygon->TrackBar->setValue(60);
    const auto partial = [&view] {
        int n = 0;
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x) {
                const uint32_t p = view.GetPixel(x, y);
                n += p != kColour && p != 0xFFFFFFFFu && p != 0xFFE8E8E8u;
            }
        return n;
    };
    EXPECT_EQ(partial(), 0);
    main->services.control->fillAA = true;
    polygon->DrawPreview();
    EXPECT_GT(partial(), 20);
}

TEST(ObjectAddPlacement, ModesHalvesAndLimits)
{
    constexpr int32_t kMax = kMaxPixelCoord;
    const struct {
        int32_t mode;
        double x, y, w, h;
        CVector2<double> centre;
        NRECT placed;
    } cases[] = {
        { 2, 7, 9, 100, 100, { 0, 0 }, { 450, 300, 100, 100 } },
        { 2, 0, 0, 101, 33, { 0, 0 }, { 450, 334, 101, 33 } },
        { 1, 7, 9, 101, 100, { 500.7, 300.2 }, { 450, 250, 101, 100 } },
        { 1, 0, 0, 472.44, 99.9, { 10.5, -3.7 }, { -225, -52, 472, 99 } },
        { 0, 12.9, -4.6, 30.2, 0, { 500, 300 }, { 12, -4, 30, 0 } },
        { 0, 5, 6, -20.5, -1, { 500, 300 }, { 5, 6, -20, -1 } },
        // Whatever was typed stays inside the pixel range.
        { 0, 1e20, -1e20, 1e20, -1e300, { 0, 0 }, { kMax, -kMax, kMax, -kMax } },
        { 1, 0, 0, 1e20, 1e20, { 500, 300 }, { 500 - kMax / 2, 300 - kMax / 2, kMax, kMax } },
        { 2, 0, 0, -1e20, 3e9, { 0, 0 }, { 500 + kMax / 2, 350 - kMax / 2, -kMax, kMax } },
    };
    for (const auto& c : cases) {
        const NRECT r = PlaceAddedBox(c.mode, c.x, c.y, c.w, c.h, c.centre, 1000, 700);
        EXPECT_EQ(r.x, c.placed.x) << c.mode << " " << c.w;
        EXPECT_EQ(r.y, c.placed.y) << c.mode << " " << c.w;
        EXPECT_EQ(r.width, c.placed.width) << c.mode << " " << c.w;
        EXPECT_EQ(r.height, c.placed.height) << c.mode << " " << c.w;
    }
    const struct {
        CVector2<double> point;
        int32_t x, y;
    } clamps[] = {
        { { -40.5, 30.9 }, 0, 30 },
        { { 1200, 700.5 }, 1000, 700 },
        { { 999.9, -0.5 }, 999, 0 },
        { { 1e30, -1e30 }, 1000, 0 },
    };
    for (const auto& c : clamps) {
        const CVector2<int32_t> p = ClampToCanvas(c.point, 1000, 700);
        EXPECT_EQ(p.x, c.x) << c.point.x;
        EXPECT_EQ(p.y, c.y) << c.point.y;
    }
}

TEST_F(ObjectAddTest, EachShapeItemAddsItsObjectAsOneStep)
{
    TMDIChild* window = NewVectorPage();
    main->services.control->foreColor = 0xFF1040C0u;
    main->services.control->fillAlpha = 180;
    struct TCase {
        const char* item;
        const char* page;
        TMangaVectorKind kind;
        const char* caption;
    };
    const TCase cases[] = {
        { "ObjectAddRectItem", "矩形", TMangaVectorKind::Rect, "Add (Rect)" },
        { "ObjectAddEllipseItem", "椭圆", TMangaVectorKind::Ellipse, "Add (Ellipse)" },
        { "ObjectAddRectFrameItem", "矩形画格", TMangaVectorKind::FRect, "Add (RectFrame)" },
        { "ObjectAddFrameItem", "画格", TMangaVectorKind::Frame, "Add (Frame)" },
    };
    for (const TCase& c : cases) {
        const int32_t steps = window->undo.GetCount();
        std::string page;
        PickAdd(c.item, add, [&] {
            page = add->PageControl->tabText(0).toStdString();
            Choose(add->ComboBoxPos, 2);
            Type(add->EditW, "120");
            Type(add->EditH, "60");
        });
        EXPECT_EQ(page, c.page);
        ASSERT_EQ(window->undo.GetCount(), steps + 1) << c.item;
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        const CMangaVector& object = *Last();
        EXPECT_EQ(object.prop.kind, c.kind) << c.item;
        EXPECT_EQ(object.prop.color, 0xFF1040C0u) << c.item;
        EXPECT_EQ(object.prop.alpha, 180) << c.item;
        if (c.kind == TMangaVectorKind::Frame) {
            // The corners clockwise from the top-left.
            const double corners[4][2] = { { 440, 320 }, { 560, 320 }, { 560, 380 }, { 440, 380 } };
            ASSERT_EQ(object.points.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(object.points[i].x, corners[i][0]) << i;
                EXPECT_EQ(object.points[i].y, corners[i][1]) << i;
            }
        } else {
            EXPECT_EQ(object.rect.x, 440) << c.item;
            EXPECT_EQ(object.rect.y, 320) << c.item;
            EXPECT_EQ(object.rect.width, 120) << c.item;
            EXPECT_EQ(object.rect.height, 60) << c.item;
        }
    }
    EXPECT_EQ(layer->vectors.objects.GetCount(), 4);

    // Cancel, and a rectangle or ellipse of no width, add nothing.
    const int32_t steps = window->undo.GetCount();
    PickAdd("ObjectAddRectItem", add, {}, false);
    for (const char* item : { "ObjectAddRectItem", "ObjectAddEllipseItem" })
        PickAdd(item, add, [&] { Type(add->EditW, "0"); });
    EXPECT_EQ(window->undo.GetCount(), steps);
    EXPECT_EQ(layer->vectors.objects.GetCount(), 4);
}

TEST_F(ObjectAddTest, SizesInCentimetresAndTheViewCentre)
{
    TMDIChild* window = NewVectorPage();
    Choose(add->ComboBoxW, 1);
    PickAdd("ObjectAddRectItem", add, [&] {
        Choose(add->ComboBoxPos, 1);
        Type(add->EditW, "2");
        Type(add->EditH, "");
    });
    ASSERT_NE(Last(), nullptr);
    const DPoint centre = window->view.GetCenterDocPoint();
    EXPECT_EQ(Last()->rect.width, 472);
    EXPECT_EQ(Last()->rect.height, 100);
    EXPECT_EQ(Last()->rect.x, static_cast<int32_t>(std::trunc(centre.x - 236)));
    EXPECT_EQ(Last()->rect.y, static_cast<int32_t>(std::trunc(centre.y - 50)));
    Choose(add->ComboBoxW, 0);
}

TEST_F(ObjectAddTest, StarPolygonAtTheClampedCentre)
{
    TMDIChild* window = NewVectorPage(800, 600);
    main->services.control->foreColor = 0xFF305070u;
    PickAdd("ObjectAddPolygonItem", polygon, [&] {
        EXPECT_EQ(polygon->windowTitle().toStdString(), "多边形");
        Type(polygon->EditR, "90");
        polygon->TrackBar->setValue(40);
        polygon->UpDown->setValue(4);
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Add (Polygon)");
    const CMangaVector& star = *Last();
    EXPECT_EQ(star.prop.kind, TMangaVectorKind::Poly);
    ASSERT_EQ(star.points.size(), 8u);
    // Point 0 straight above the centre at 45, point 1 at 45 x 0.4 turned
    // by 45 degrees.
    const double cx = star.points[0].x;
    const double cy = star.points[0].y + 45;
    // At the page point under the middle of the document window, which is
    // wider than high here.
    ExpectUnderTheWindowsMiddle(*window, cx, cy);
    EXPECT_NEAR(star.points[1].x, cx + 18 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(star.points[1].y, cy - 18 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(star.points[4].y, cy + 45, 1e-9);

    // With the page far to the right of the view, the centre sits on the
    // canvas's left edge.
    window->view.Info().SetOffset(5000, 0);
    window->RedrawDocument();
    PickAdd("ObjectAddPolygonItem", polygon);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 2);
    EXPECT_NEAR(Last()->points[0].x, 0.0, 1e-9);
    // Far to the left and above: on the bottom right corner of the page,
    // which is wider than high.
    window->view.Info().SetOffset(-5000, -5000);
    window->RedrawDocument();
    PickAdd("ObjectAddPolygonItem", polygon);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 3);
    EXPECT_NEAR(Last()->points[0].x, 800.0, 1e-9);
    EXPECT_NEAR(Last()->points[0].y, 600.0 - 45, 1e-9);

    // A diameter typed beyond every canvas stays inside the pixel range.
    PickAdd("ObjectAddPolygonItem", polygon, [&] { Type(polygon->EditR, "1e300"); });
    ASSERT_EQ(layer->vectors.objects.GetCount(), 4);
    EXPECT_NEAR(Last()->points[4].y - Last()->points[0].y, 2.0 * kMaxPixelCoord, 1.0);
    // A point count that is no number fails while typed; the box goes
    // back to the last count when the dialog closes.
    bool read = true;
    PickAdd("ObjectAddPolygonItem", polygon, [&] {
        Type(polygon->EditNum, "");
        double radius = 0, ratio = 0;
        int32_t count = 0;
        read = polygon->GetValues(radius, ratio, count);
    });
    EXPECT_FALSE(read);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 5);
    EXPECT_EQ(Last()->points.size(), 8u);
    EXPECT_EQ(window->undo.GetCount(), 5);
}

TEST_F(ObjectAddTest, EachOpeningShowsTheStarInTheForegroundColourOfThatMoment)
{
    NewVectorPage(800, 600);
    main->services.control->fillAA = false;
    // The colour the preview shows at its centre and on the checkerboard at
    // its corner, read from the gear page as the dialog stands open: the box
    // stands 8 pixels in from the page's corner.
    const auto shown = [this] {
        const QImage page = polygon->TabSheetGear->grab().toImage();
        return std::pair { page.pixel(8 + 50, 8 + 50), page.pixel(8 + 1, 8 + 1) };
    };
    for (const uint32_t colour : { 0xFF2A6E1Cu, 0xFFC81E5Au }) {
        main->services.control->foreColor = colour;
        std::pair<QRgb, QRgb> seen {};
        PickAdd(
            "ObjectAddPolygonItem", polygon, [&] { seen = shown(); }, false);
        EXPECT_EQ(seen.first, QColor(int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)).rgb())
            << std::hex << colour;
        EXPECT_EQ(seen.second, QColor(Qt::white).rgb()) << std::hex << colour;
    }
}

TEST_F(ObjectAddTest, WithoutADocumentNothingOpens)
{
    bool shown = false;
    QTimer::singleShot(0, add, [&] {
        shown = add->isVisible();
        add->reject();
    });
    ObjectAddRectItemClick(*main);
    ObjectAddPolygonItemClick(*main);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(ObjectAddTest, ComicGuideAndSceneThroughTheirDialogs)
{
    auto* comic = new StandInComic;
    auto* scene = new StandIn3D;
    PutForm("FormObjectComic", comic);
    PutForm("FormObject3D", scene);
    QAction* comicItem = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddComicItem"));
    ASSERT_NE(comicItem, nullptr);
    TMDIChild* window = NewVectorPage(1000, 700);
    emit panel->ObjectItem->aboutToShow();
    EXPECT_FALSE(comicItem->isEnabled()); // not connected before every window is made
    ConnectDialogAddItems(*main);

    // An untouched name: "Custom", the guide's sizes from the dialog.
    PickAdd("ObjectAddComicItem", nullptr);
    EXPECT_EQ(comic->shownName, "Custom");
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    EXPECT_EQ(Last()->prop.kind, TMangaVectorKind::Comic);
    EXPECT_EQ(Last()->prop.name, "Custom");
    EXPECT_EQ(Last()->prop.comicGuide.innerWidth, 17.5);
    EXPECT_EQ(Last()->owner, window->engine.get());
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Add Template)");
    comic->typedName = "B5 見開き";
    PickAdd("ObjectAddComicItem", nullptr);
    EXPECT_EQ(Last()->prop.name, "B5 見開き");

    // The scene without a selection: 640 x 480 around the view's centre.
    PickAdd("ObjectAdd3DItem", nullptr);
    EXPECT_EQ(scene->newScenes, 1);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 3);
    const CMangaVector& made = *Last();
    EXPECT_EQ(made.prop.kind, TMangaVectorKind::Scene3D);
    EXPECT_EQ(made.prop.name, "3D 透视");
    EXPECT_EQ(scene->stored, &made);
    EXPECT_EQ(made.rect.width, 640);
    EXPECT_EQ(made.rect.height, 480);
    EXPECT_EQ(made.rect.x, scene->sceneRect.x);
    EXPECT_EQ(made.rect.y, scene->sceneRect.y);
    ExpectUnderTheWindowsMiddle(*window, made.rect.x + 320, made.rect.y + 240);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (3D)");
    EXPECT_EQ(window->undo.GetCount(), 3);

    // A selection gives the bounds of its pixels.
    CMangaSelect* selection = window->engine->GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    selection->mask.SetPixel(130, 47, 255);
    selection->mask.SetPixel(211, 90, 40);
    PickAdd("ObjectAdd3DItem", nullptr);
    EXPECT_EQ(Last()->rect.x, 130);
    EXPECT_EQ(Last()->rect.y, 47);
    EXPECT_EQ(Last()->rect.width, 82);
    EXPECT_EQ(Last()->rect.height, 44);

    // Undo takes exactly the newest object away.
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    ASSERT_EQ(layer->vectors.objects.GetCount(), 3);
    EXPECT_EQ(Last()->rect.width, 640);
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    EXPECT_EQ(Last()->prop.name, "Custom");

    // Cancel writes nothing.
    comic->answer = false;
    scene->answer = false;
    const int32_t steps = window->undo.GetCount();
    PickAdd("ObjectAddComicItem", nullptr);
    PickAdd("ObjectAdd3DItem", nullptr);
    EXPECT_EQ(window->undo.GetCount(), steps);
    EXPECT_EQ(layer->vectors.objects.GetCount(), 1);
}

// File > New with a vector layer, the object panel's rectangle item, OK;
// then Edit > Undo.
class ObjectAddRoadTest : public test::MenuRoadSuite { };

TEST_F(ObjectAddRoadTest, ARectangleAtTheViewCentreAndUndo)
{
    StartMainWindow({});
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* active = window->engine->GetActiveLayer();
    ASSERT_TRUE(active && active->IsVector());
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* dialog = qobject_cast<TFormObjectAdd*>(main->FindForm("FormObjectAdd"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dialog, nullptr);
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddRectItem"));
    ASSERT_TRUE(item && item->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->isVisible();
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    ASSERT_EQ(active->vectors.objects.GetCount(), 1);
    const CMangaVector& rect = *active->vectors.objects.Get(0);
    const DPoint centre = window->view.GetCenterDocPoint();
    EXPECT_EQ(rect.rect.width, 100);
    EXPECT_EQ(rect.rect.height, 100);
    EXPECT_EQ(rect.rect.x, static_cast<int32_t>(std::trunc(centre.x - 50)));
    EXPECT_EQ(rect.rect.y, static_cast<int32_t>(std::trunc(centre.y - 50)));
    EXPECT_NE(rect.prop.name.find("矩形"), std::string::npos);
    SaveScreenshot(main->grab().toImage(), "object-add-rect");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(active->vectors.objects.GetCount(), 0);
}

} // namespace
} // namespace kiln
