// The scene object list: rows from the last object, presses that select,
// show and hide, drags that reorder, double clicks, size texts and the
// painted rows.
#include "lists/CMangaViewList3D.h"

#include "ListBar.h"
#include "lists/PanelText.h"
#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "view/ViewFrameFixture.h"

namespace kiln {
namespace {

using test::ListBar;

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct TCaption {
    int32_t x, y;
    std::string text;
    int32_t height;
    bool bold;
};

class CaptionLog final : public IPanelText {
public:
    void Draw(CImage32&, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t) override
    {
        texts.push_back({ x, y, text, height, bold });
    }
    const TCaption* Find(const std::string& text) const
    {
        for (const TCaption& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    std::vector<TCaption> texts;
};

int Red(uint32_t c)
{
    return (c >> 16) & 0xFF;
}
int Blue(uint32_t c)
{
    return c & 0xFF;
}

// Four objects, 0 a box "Box1" (current), 1 the default camera "Cam1", 2
// a plane "Plane1", 3 a box "Box2", in a list of 150 x 200 whose top-left
// lies at 30, 10 of the window: object 3 in the top row (list y 0..39),
// object 0 in the fourth (120..159).
class CMangaViewList3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyState();
        CObject3D& box = *list.Add(nullptr);
        box.MakeBox(100, 100, 100);
        box.name = "Box1";
        box.color = 0xFF112233u;
        CObject3D& camera = *list.Add(nullptr);
        TCamera3D saved;
        saved.distance = 321.0;
        saved.angle = 45.0;
        saved.rx = 0.125;
        camera.MakeCamera(saved);
        camera.camera.defaultCamera = true;
        camera.name = "Cam1";
        CObject3D& plane = *list.Add(nullptr);
        plane.MakePlane(300, 40.5, 1, 1);
        plane.name = "Plane1";
        plane.color = 0x80445566u;
        CObject3D& box2 = *list.Add(nullptr);
        box2.MakeBox(12.5, 100, 7.25);
        box2.name = "Box2";
        list.SelectOnly(0);
        scene.SetObjects(&list);
        view.captions = &captions;
        view.objects = &list;
        view.scene = &scene;
        view.SetScrollBar(&bar, 10);
        view.originX = 30;
        view.Resize(&window, 150, 200);
    }
    void TearDown() override { ClearKeyState(); }
    // Pointer events at list coordinates.
    void Move(int32_t x, int32_t y) { view.MouseMove(x + 30, y + 10); }
    void Press(int32_t x, int32_t y, int button = 0)
    {
        Move(x, y);
        view.MouseDown(&window, x + 30, y + 10, button);
    }
    void Release(int32_t x, int32_t y)
    {
        Move(x, y);
        view.MouseUp(&window, x + 30, y + 10, 0);
    }
    std::string Visible() const
    {
        std::string out;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out += list.Get(i)->visible ? '1' : '0';
        return out;
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return view.image->GetPixel(x, y); }

    CObjects3DList list;
    CScene3D scene;
    ListBar bar;
    CaptionLog captions;
    CMangaViewList3D view;
    test::RecordingWindow window { 200, 260 };
};

std::string Names(const CObjects3DList& list)
{
    std::string out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out += list.Get(i)->name;
    return out;
}

std::string Selected(const CObjects3DList& list)
{
    std::string out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out += list.IsSelected(i) ? '1' : '0';
    return out;
}

TEST_F(CMangaViewList3DTest, RowsRunFromTheLastObjectAndANamePressSelects)
{
    const struct {
        int32_t y, row;
    } cases[] = { { 10, 3 }, { 39, 3 }, { 45, 2 }, { 159, 0 }, { 160, -1 }, { -1, -1 }, { 200, -1 } };
    for (const auto& c : cases) {
        Move(60, c.y);
        EXPECT_EQ(view.RowAt(), c.row) << c.y;
        EXPECT_EQ(view.hover, c.row) << c.y;
    }
    Press(60, 45);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(Selected(list), "0010");
    EXPECT_EQ(view.dragSource, 2);
    view.MouseUp(&window, 90, 55, 0);
    EXPECT_EQ(view.dragSource, -1);
    // Right of the list's left edge only; a right press selects nothing.
    Press(-5, 10);
    Press(60, 10, 1);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(view.dragSource, -1);
    // The name area starts where the 20-pixel visibility column ends.
    Press(20, 10);
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    EXPECT_EQ(Visible(), "1111");
}

TEST_F(CMangaViewList3DTest, ScrollBarFollowsTheRows)
{
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.position, 0);
    view.Resize(&window, 150, 100);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.max, 160);
    EXPECT_EQ(bar.small, 13);
    EXPECT_EQ(bar.large, 40);
    EXPECT_EQ(bar.page, 101);
    bar.position = 30;
    EXPECT_EQ(view.ScrollOffset(), 30);
    Move(60, 15);
    EXPECT_EQ(view.RowAt(), 2);
    bar.position = 90;
    view.Resize(&window, 150, 100);
    EXPECT_EQ(bar.position, 59);
    view.Resize(&window, 150, 200);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.position, 0);
}

TEST_F(CMangaViewList3DTest, VisibilityColumnSparesCameras)
{
    Press(5, 45);
    EXPECT_EQ(Visible(), "1101");
    // A camera's column does nothing.
    Press(19, 85);
    EXPECT_EQ(Visible(), "1101");
    // Ctrl in the top row's column: every other object but the camera.
    SetKeyDown(VK_CONTROL, true);
    Press(5, 10);
    EXPECT_EQ(Visible(), "0111");
    // Also from a camera's row.
    Press(5, 85);
    EXPECT_EQ(Visible(), "1100");
    SetKeyDown(VK_CONTROL, false);
    Press(5, 45, 1);
    EXPECT_EQ(Visible(), "1100");
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(view.dragSource, -1);
}

TEST_F(CMangaViewList3DTest, ACameraRowMovesTheSceneCameraEvenWhenCurrent)
{
    scene.distance = 1234.0;
    Press(60, 85);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(scene.distance, 321.0);
    EXPECT_EQ(scene.rx, 0.125);
    view.MouseUp(&window, 0, 0, 0);
    scene.distance = 1234.0;
    scene.angle = 60.0;
    Press(60, 100);
    EXPECT_EQ(scene.distance, 321.0);
    EXPECT_EQ(scene.angle, 45.0);
}

TEST(CMangaViewList3DDrag, ARowDraggedToTheTopMovesWithItsFlag)
{
    CObjects3DList list;
    for (const char* name : { "A", "B", "C" })
        list.Add(nullptr)->name = name;
    list.SelectOnly(1);
    CMangaViewList3D view;
    view.objects = &list;
    test::RecordingWindow window(150, 120);
    view.Resize(&window, 150, 120);

    // Less than half a row: no drop and no feedback.
    view.MouseMove(60, 60);
    view.MouseDown(&window, 60, 60, 0);
    view.MouseMove(60, 45);
    EXPECT_EQ(view.DropRowAt(), -1);
    view.MouseMove(60, 41);
    EXPECT_EQ(view.DropRowAt(), -1);
    view.Paint(&window);
    EXPECT_EQ(view.image->GetPixel(2, 0), kBlack);
    view.MouseUp(&window, 60, 41, 0);
    EXPECT_EQ(Names(list), "ABC");

    // Object 0 (bottom row) up to the top row.
    view.MouseMove(60, 100);
    view.MouseDown(&window, 60, 100, 0);
    EXPECT_EQ(Selected(list), "100");
    view.MouseMove(60, 90);
    EXPECT_EQ(view.DropRowAt(), -1);
    view.MouseMove(60, 15);
    EXPECT_EQ(view.DropRowAt(), 2);
    view.Paint(&window);
    // Rows 0 to 2 sink by 10 pixels: the top row's outline is at y 10 and
    // grey shows above it.
    EXPECT_EQ(view.image->GetPixel(2, 0), kGrey);
    EXPECT_EQ(view.image->GetPixel(2, 10), kBlack);
    // The dragged row floats at (pointer - press + 50, pointer y - 20), its
    // left edge black.
    EXPECT_EQ(view.image->GetPixel(50, 15), kBlack);
    EXPECT_NE(view.image->GetPixel(49, 15), kBlack);
    view.MouseUp(&window, 60, 15, 0);
    EXPECT_EQ(Names(list), "BCA");
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(Selected(list), "001");
    EXPECT_EQ(view.dragSource, -1);
    // Painted without the drag.
    EXPECT_EQ(view.image->GetPixel(2, 0), kBlack);

    // Downward: the drop row changes only past the neighbour's middle.
    view.MouseMove(60, 15);
    view.MouseDown(&window, 60, 15, 0);
    view.MouseMove(60, 59);
    EXPECT_EQ(view.DropRowAt(), 2);
    view.MouseMove(60, 60);
    EXPECT_EQ(view.DropRowAt(), 1);
    view.MouseMove(60, 99);
    EXPECT_EQ(view.DropRowAt(), 1);
    view.MouseMove(60, 100);
    EXPECT_EQ(view.DropRowAt(), 0);
    view.MouseMove(60, 120);
    EXPECT_EQ(view.DropRowAt(), -1);
    view.MouseUp(&window, 0, 0, 0);
    EXPECT_EQ(Names(list), "BCA");
}

TEST_F(CMangaViewList3DTest, DoubleClicks)
{
    // On a name: the row's object, and the press that follows starts no
    // drag.
    Press(60, 45);
    view.MouseUp(&window, 90, 55, 0);
    EXPECT_EQ(view.DblClick(&window), 2);
    EXPECT_TRUE(view.swallowPress);
    Press(60, 45);
    EXPECT_FALSE(view.swallowPress);
    EXPECT_EQ(view.dragSource, -1);
    Release(60, 130);
    EXPECT_EQ(Names(list), "Box1Cam1Plane1Box2");

    // In the column the flag is inverted twice in all.
    Press(5, 125);
    view.MouseUp(&window, 35, 135, 0);
    EXPECT_EQ(Visible(), "0111");
    EXPECT_EQ(view.DblClick(&window), -1);
    EXPECT_FALSE(view.swallowPress);
    EXPECT_EQ(Visible(), "0111");
    Press(5, 125);
    EXPECT_EQ(Visible(), "1111");
}

TEST(CMangaViewList3DTexts, SizeTextsAndNames)
{
    CObject3D box, odd, plane, roof, stairs, model, camera, plain, none;
    box.MakeBox(100, 100, 100);
    odd.MakeBox(12.5, 100.0, 7.256);
    plane.MakePlane(300, 40.5, 2, 3);
    roof.MakeRoof(10, 20.25, 30, 0.5);
    stairs.MakeStairway(80, 17.5, 25, 6);
    CVertices3D vertices;
    for (int i = 0; i < 5; ++i)
        vertices.AddVertex(i, 2.0 * i, 1.0);
    model.SetModel(vertices, CMesh3D(), 1, 1, 1);
    TCamera3D saved;
    saved.angle = 60.5;
    camera.MakeCamera(saved);
    camera.camera.defaultCamera = true;
    camera.name = "Cam";
    saved.angle = 45.0;
    plain.MakeCamera(saved);
    plain.name = "View";
    const struct {
        const CObject3D* object;
        const char* size;
        const char* name;
        int slot;
    } cases[] = {
        { &box, "Box [100 x 100 x 100 cm]", "", 1 },
        { &odd, "Box [12.5 x 100 x 7.26 cm]", "", 1 },
        { &plane, "Plane [300 x 40.5 cm]", "", 2 },
        { &roof, "Roof [10 x 20.25 x 30 cm]", "", 3 },
        { &stairs, "Stairway [80 x 17.5 x 25 cm]", "", 4 },
        { &model, "Obj [5 vertices]", "", 5 },
        { &camera, "*Camera [60.5 deg]", "*Cam", 0 },
        { &plain, "Camera [45 deg]", "View", 0 },
        { &none, "", "", -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMangaViewList3D::SizeText(*c.object), c.size);
        EXPECT_EQ(CMangaViewList3D::NameText(*c.object), c.name) << c.size;
        EXPECT_EQ(CMangaViewList3D::KindIconSlot(*c.object), c.slot) << c.size;
    }
}

TEST(CMangaViewList3DEmpty, PaintsGreyAndFindsNoRow)
{
    CObjects3DList empty;
    CMangaViewList3D view;
    test::RecordingWindow window(120, 90);
    view.Resize(&window, 100, 80);
    EXPECT_TRUE(view.image->IsUniformValue(kGrey));
    view.objects = &empty;
    view.MouseMove(10, 10);
    view.MouseDown(&window, 10, 10, 0);
    view.MouseMove(10, 50);
    view.Paint(&window);
    EXPECT_TRUE(view.image->IsUniformValue(kGrey));
    EXPECT_EQ(view.RowAt(), -1);
    EXPECT_EQ(view.DropRowAt(), -1);
    EXPECT_EQ(view.DblClick(&window), -1);
}

TEST_F(CMangaViewList3DTest, PaintedRows)
{
    CImage32 icon(12, 12);
    icon.Fill(0xFF00FF00u);
    EXPECT_EQ(view.SetKindIcon(&icon, 1), 1);
    EXPECT_EQ(view.SetKindIcon(&icon, 6), 6);
    CImage32 cameraIcon(12, 12);
    cameraIcon.Fill(0xFF2040C0u);
    EXPECT_EQ(view.SetKindIcon(&cameraIcon, 0), 0);
    list.Get(2)->visible = false;
    captions.texts.clear();
    window.blocks.clear();
    view.Paint(&window);

    // Texts at 44, 5 and 28, 21 of their rows; the current name bold.
    const TCaption* size = captions.Find("Box [100 x 100 x 100 cm]");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->x, 44);
    EXPECT_EQ(size->y, 5);
    EXPECT_EQ(size->height, 12);
    EXPECT_FALSE(size->bold);
    const TCaption* current = captions.Find("Box1");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->x, 28);
    EXPECT_EQ(current->y, 21);
    EXPECT_EQ(current->height, 14);
    EXPECT_TRUE(current->bold);
    ASSERT_NE(captions.Find("*Cam1"), nullptr);
    EXPECT_FALSE(captions.Find("*Cam1")->bold);
    EXPECT_NE(captions.Find("*Camera [45 deg]"), nullptr);
    EXPECT_NE(captions.Find("Plane [300 x 40.5 cm]"), nullptr);

    // Boxes and the camera carry their icons, the plane (no icon set) none.
    EXPECT_EQ(Pixel(28, 85), 0xFF2040C0u);
    EXPECT_EQ(Pixel(28, 125), 0xFF00FF00u);
    EXPECT_EQ(Pixel(39, 16), 0xFF00FF00u);
    EXPECT_NE(Pixel(28, 45), 0xFF00FF00u);
    // Swatches: grey frame, the colour opaque; none for the camera.
    EXPECT_EQ(Pixel(134, 144), kGrey);
    EXPECT_EQ(Pixel(135, 145), 0xFF112233u);
    EXPECT_EQ(Pixel(144, 154), 0xFF112233u);
    EXPECT_EQ(Pixel(135, 65), 0xFF445566u);
    EXPECT_EQ(Pixel(135, 105), kWhite);
    // The current row's name area is blue; the others white.
    EXPECT_GT(Blue(Pixel(25, 150)), Red(Pixel(25, 150)));
    EXPECT_EQ(Pixel(25, 110), kWhite);
    // Dots: a camera's fainter than a box's; none for the hidden plane.
    const uint32_t boxDot = Pixel(7, 140), cameraDot = Pixel(7, 100);
    EXPECT_LT(Red(boxDot), Red(cameraDot));
    EXPECT_LT(Red(cameraDot), 255);
    EXPECT_EQ(Pixel(7, 60), kWhite);
    // Rows framed in black; below the last row grey.
    EXPECT_EQ(Pixel(149, 40), kBlack);
    EXPECT_EQ(Pixel(60, 170), kGrey);
    // Onto the window at the origin.
    ASSERT_EQ(window.blocks.size(), 1u);
    EXPECT_EQ(window.blocks[0].dx, 30);
    EXPECT_EQ(window.blocks[0].dy, 10);
    EXPECT_EQ(window.blocks[0].w, 150);
    EXPECT_EQ(window.screen.GetPixel(30 + 135, 10 + 145), 0xFF112233u);
}

TEST_F(CMangaViewList3DTest, HoverMarks)
{
    Move(60, 45);
    view.Paint(&window);
    EXPECT_GT(Red(Pixel(25, 50)), Blue(Pixel(25, 50)));
    EXPECT_EQ(Pixel(3, 50), kWhite);
    // In the column: that row's column; with Ctrl every other row's.
    Move(5, 45);
    view.Paint(&window);
    EXPECT_EQ(Pixel(25, 50), kWhite);
    EXPECT_NE(Pixel(3, 50), kWhite);
    EXPECT_EQ(Pixel(3, 10), kWhite);
    SetKeyDown(VK_CONTROL, true);
    view.Paint(&window);
    EXPECT_EQ(Pixel(3, 50), kWhite);
    EXPECT_NE(Pixel(3, 10), kWhite);
    EXPECT_NE(Pixel(3, 90), kWhite);
}

} // namespace
} // namespace kiln
