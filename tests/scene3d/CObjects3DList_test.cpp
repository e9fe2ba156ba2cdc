/*
 * Runs a list of 3D objects through adding, duplicating, moving, deleting, camera marks and
 * copying, and checks the order, the current index and the selection flags after the changes. Fill
 * builds a list from letters and Show turns its state back into one string, so an expected result
 * reads as "A [B*] C". The current object and the selected ones are tracked separately: brackets
 * and stars can fall on different objects. Table cases build a fresh list per row, so no state
 * passes from one row to the next.
 */
#include "scene3d/CObjects3DList.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Boxes named by the letters, each a different size so that copies can be
// told from default objects.
void Fill(CObjects3DList& list, const std::string& names)
{
    for (char c : names) {
        CObject3D* o = list.Add(nullptr);
        // A fatal assertion here leaves only Fill, not the test that called it.
        ASSERT_NE(o, nullptr);
        o->name = std::string(1, c);
        // The letter's character code sets the first size: 'A' is 65 and gives 75, 'B' gives 76.
        o->MakeBox(10 + c, 20, 30);
    }
}

// The names in list order, the current one in brackets and selected ones
// marked with a star: "A B* [C*] D".
std::string Show(const CObjects3DList& list)
{
    std::string s;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (i > 0)
            s += ' ';
        std::string item = list.Get(i)->name + (list.IsSelected(i) ? "*" : "");
        s += i == list.GetCurrentIndex() ? "[" + item + "]" : item;
    }
    return s;
}

TEST(CObjects3DList, AddMakesTheNewObjectCurrentAndAloneSelected)
{
    CObjects3DList list;
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.Get(0), nullptr);
    // A value Add would not produce, so a written index can be told from an untouched one.
    int32_t index = -5;
    CObject3D* first = list.Add(&index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, Object3DNone);
    EXPECT_EQ(index, 0);
    first->name = "A";
    Fill(list, "BC");
    EXPECT_EQ(Show(list), "A B [C*]");

    // Three objects are already in, so starting at 3 fills the list exactly to kCapacity.
    for (int32_t i = 3; i < CObjects3DList::kCapacity; ++i)
        ASSERT_NE(list.Add(nullptr), nullptr);
    // Moves the current object away from the end, so that a refused Add that still changed the
    // current index or the selection would show.
    list.SelectOnly(1);
    index = -5;
    EXPECT_EQ(list.Add(&index), nullptr);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(list.GetCount(), CObjects3DList::kCapacity);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_TRUE(list.IsSelected(1));
    // Appending and duplicating obey the same limit: null comes back and index keeps its -5.
    EXPECT_EQ(list.AppendObject(&index), nullptr);
    EXPECT_EQ(list.Duplicate(&index), nullptr);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(list.GetCount(), CObjects3DList::kCapacity);
    EXPECT_EQ(list.Get(1)->name, "B");
}

// The copy goes in at current + 1 and becomes current and alone selected. With "ABCD" and current
// 2 it lands at 3 and D moves on to 4.
TEST(CObjects3DList, DuplicatePutsTheCopyBehindTheCurrentObject)
{
    struct Case {
        const char* names;
        int32_t current;
        const char* after;
        int32_t index;
    };
    const Case cases[] = {
        { "ABCD", 2, "A B C [C*] D", 3 },
        { "ABCD", 0, "A [A*] B C D", 1 },
        { "ABCD", 3, "A B C D [D*]", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        CObjects3DList list;
        Fill(list, c.names);
        list.SelectOnly(c.current);
        // Set after Fill, so the copy can only show 12.5 if the position is copied too.
        list.Get(c.current)->px = 12.5;
        int32_t index = -1;
        CObject3D* copy = list.Duplicate(&index);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Show(list), c.after);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(list.Get(c.index), copy);
        EXPECT_EQ(copy->px, 12.5);
        EXPECT_EQ(copy->boxSize.x, list.Get(c.current)->boxSize.x);
        EXPECT_EQ(copy->vertices.GetCount(), 8);
    }

    // With nothing to copy, Duplicate still adds an object of kind none and makes it current, but
    // leaves the caller's index unwritten.
    CObjects3DList empty;
    int32_t index = -7;
    CObject3D* made = empty.Duplicate(&index);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, Object3DNone);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(empty.GetCount(), 1);
    EXPECT_EQ(empty.GetCurrentIndex(), 0);
    EXPECT_TRUE(empty.IsSelected(0));
}

// The destination comes first and counts positions after the object is taken out: { 2, 0 } lifts A
// from "ABCD", leaving "BCD", and puts it at 2 for "BCAD". The moved object becomes current but
// keeps its own flag, so an unselected A ends up as "[A]". Equal or out-of-range positions return
// false and change nothing.
TEST(CObjects3DList, MoveObjectTakesItsFlagAlong)
{
    struct Case {
        int32_t to, from;
        bool moved;
        const char* after;
    };
    // From "A [B*] C D*".
    const Case cases[] = {
        { 1, 3, true, "A [D*] B* C" },
        { 2, 0, true, "B* C [A] D*" },
        { 3, 1, true, "A C D* [B*]" },
        { 2, 2, false, "A [B*] C D*" },
        { 4, 1, false, "A [B*] C D*" },
        { 1, -1, false, "A [B*] C D*" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        CObjects3DList list;
        Fill(list, "ABCD");
        list.SelectOnly(1);
        list.SetSelected(3, true);
        ASSERT_EQ(Show(list), "A [B*] C D*");
        EXPECT_EQ(list.MoveObject(c.to, c.from), c.moved);
        EXPECT_EQ(Show(list), c.after);
    }

    CObjects3DList one;
    Fill(one, "A");
    EXPECT_FALSE(one.MoveObject(0, 0));
}

// DeleteCurrent selects the new current object alone, stepping back only when the last one went.
// DeleteAt leaves the remaining flags as they are: removing the current B gives "A [C]" with no
// star. Removing A in front of B keeps the index at 1, which now means C.
TEST(CObjects3DList, DeleteLeavesTheFollowingObjectCurrent)
{
    struct Case {
        const char* what;
        int32_t current;
        int32_t deleteAt; // -1: DeleteCurrent
        const char* after;
    };
    const Case cases[] = {
        { "current last", 2, -1, "A [B*]" },
        { "current first", 0, -1, "[B*] C" },
        { "current middle", 1, -1, "A [C*]" },
        { "in front of the current, B keeps its flag", 1, 0, "B* [C]" },
        { "behind the current", 1, 2, "A [B*]" },
        { "the current one", 1, 1, "A [C]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObjects3DList list;
        Fill(list, "ABC");
        list.SelectOnly(c.current);
        if (c.deleteAt < 0)
            list.DeleteCurrent();
        else
            EXPECT_TRUE(list.DeleteAt(c.deleteAt));
        EXPECT_EQ(Show(list), c.after);
    }

    CObjects3DList list;
    EXPECT_FALSE(list.DeleteAt(0));
    // On an empty list this must do nothing, and the list must still be usable afterwards.
    list.DeleteCurrent();
    Fill(list, "AB");
    EXPECT_FALSE(list.DeleteAt(2));
    EXPECT_FALSE(list.DeleteAt(-1));
    list.DeleteCurrent();
    list.DeleteCurrent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    // Flags went with their objects: a new object starts alone selected.
    Fill(list, "XY");
    EXPECT_EQ(Show(list), "X [Y*]");
}

void AddCamera(CObjects3DList& list, const char* name, bool isDefault)
{
    CObject3D* o = list.Add(nullptr);
    o->name = name;
    TCamera3D camera;
    camera.distance = 300;
    o->MakeCamera(camera);
    o->camera.defaultCamera = isDefault;
}

// The list is A, P, Q, B, R at 0 to 4. The rows expect 1 for different reasons: deleting Q hands
// the mark to P at 1, while deleting P or A shifts Q itself from 2 down to 1.
TEST(CObjects3DList, CamerasAndTheDefaultMark)
{
    struct Case {
        const char* what;
        int32_t deleted;
        int32_t defaultAfter;
    };
    // A box, camera P, camera Q (default), box, camera R.
    const Case cases[] = {
        { "the default camera passes its mark to the first camera", 2, 1 },
        { "another camera leaves the mark", 1, 1 },
        { "a box leaves the mark", 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObjects3DList list;
        Fill(list, "A");
        AddCamera(list, "P", false);
        AddCamera(list, "Q", true);
        Fill(list, "B");
        AddCamera(list, "R", false);
        EXPECT_EQ(list.DefaultCameraIndex(), 2);
        EXPECT_EQ(list.CountKind(Object3DCamera), 3);
        EXPECT_EQ(list.CountKind(Object3DBox), 2);
        EXPECT_EQ(list.CountKind(Object3DRoof), 0);
        list.SelectOnly(c.deleted);
        list.DeleteCurrent();
        EXPECT_EQ(list.DefaultCameraIndex(), c.defaultAfter);
    }

    CObjects3DList list;
    AddCamera(list, "P", true);
    Fill(list, "A");
    AddCamera(list, "Q", false);
    list.Get(1)->camera.defaultCamera = true; // a box's record is no camera's
    // Clears the mark of the other camera at 0 but passes over the box at 1, whose flag stays set.
    list.SetDefaultCamera(2);
    EXPECT_EQ(list.DefaultCameraIndex(), 2);
    EXPECT_FALSE(list.Get(0)->camera.defaultCamera);
    EXPECT_TRUE(list.Get(1)->camera.defaultCamera);

    // Object 0 is the same camera in both calls, so the current object decides: from camera Q the
    // first object becomes current and alone selected, from box A nothing changes.
    list.SelectOnly(2);
    list.ActivateFirstIfCamera();
    EXPECT_EQ(Show(list), "[P*] A Q");
    list.SelectOnly(1);
    list.ActivateFirstIfCamera();
    EXPECT_EQ(Show(list), "P [A*] Q");
}

TEST(CObjects3DList, FindStage)
{
    CObjects3DList list;
    EXPECT_EQ(list.FindStage(), -1);
    Fill(list, "AB");
    list.Get(0)->planeSize.stage = true; // a box is never the stage
    // A plane without the stage flag does not count either; both conditions are needed.
    list.Add(nullptr)->MakePlane(400, 300, 1, 1);
    EXPECT_EQ(list.FindStage(), -1);
    for (int32_t i = 0; i < 2; ++i) {
        CObject3D* stage = list.Add(nullptr);
        // Set before MakePlane, so the flag has to survive the call. Of the two stages, at 3 and
        // 4, the first is found.
        stage->planeSize.stage = true;
        stage->MakePlane(400, 300, 1, 1);
    }
    EXPECT_EQ(list.FindStage(), 3);
}

TEST(CObjects3DList, CopyFromKeepsEverythingAndSelectsOnlyTheCurrentObject)
{
    CObjects3DList source;
    Fill(source, "AB");
    AddCamera(source, "P", true);
    source.Add(nullptr)->MakeStairway(60, 18, 25, 4);
    source.Get(3)->name = "S";
    source.Get(1)->py = 42;
    // Seven different values, so a counter copied into the wrong field shows up.
    source.counters = { 3, 5, 7, 11, 13, 17, 19 };
    source.SelectOnly(1);
    // A second selected object that is not current; its star must be missing from the copy.
    source.SetSelected(3, true);
    source.SetSelected(1, true);
    ASSERT_EQ(Show(source), "A [B*] P S*");

    CObjects3DList copy;
    Fill(copy, "XYZ");
    copy.CopyFrom(&source);
    EXPECT_EQ(Show(copy), "A [B*] P S");
    EXPECT_EQ(copy.Get(2)->kind, Object3DCamera);
    EXPECT_TRUE(copy.Get(2)->camera.defaultCamera);
    EXPECT_EQ(copy.Get(3)->stairwaySize.n, 4);
    EXPECT_EQ(copy.Get(3)->vertices.GetCount(), 32);
    EXPECT_EQ(copy.Get(1)->py, 42);
    // The copy holds objects of its own, not the source's pointers.
    EXPECT_NE(copy.Get(1), source.Get(1));
    EXPECT_EQ(copy.counters.box, 5);
    EXPECT_EQ(copy.counters.stairway, 13);
    EXPECT_EQ(copy.counters.spare1, 19);

    // A null source empties the list and zeroes the counters.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.counters.box, 0);

    CObjects3DList empty;
    copy.CopyFrom(&empty);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetCurrentIndex(), -1);
}

TEST(CObjects3DList, DropToGroundOfAListedObject)
{
    CObjects3DList list;
    CObject3D* box = list.Add(nullptr);
    box->MakeBox(100, 100, 100);
    // The box stands on its origin, y from 0 to 100 and z from -50 to 50. A quarter turn about x
    // makes the z range the height, so the lowest point is at -50 and the box must rise by 50.
    box->rx = std::numbers::pi / 2;
    box->DropToGround(0);
    EXPECT_NEAR(list.Get(0)->py, 50, 1e-9);
}

} // namespace
} // namespace kiln
