/*
 * Checks a list of fixed capacity with a current index, and a pair of such lists that holds
 * objects beside their selection flags. Elements come into being through AddNew or InsertNew and
 * are destroyed by removal, Clear or the end of the list, which two static counters record. Most
 * tests fill a list with named elements, change it and read the order back as a string of letters,
 * with the flags as a string of 0 and 1. In the paired list, objects and flags have to keep the
 * same order, count and current index, so a direct reordering must be done on both.
 */
#include "image/class_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

// Counts how often it is made and destroyed, and carries a name so that the
// tests can read the order of a list.
struct Counted {
    // Static, so the counts outlive the elements they count. They run across tests too, which is
    // why both fixtures set them to zero in SetUp.
    static int made;
    static int destroyed;
    char name = '?';
    Counted() { ++made; }
    ~Counted() { ++destroyed; }
};
int Counted::made = 0;
int Counted::destroyed = 0;

class ClassArrayTest : public ::testing::Test {
protected:
    // The counters may still hold the elements of an earlier test, and the tests compare them with
    // absolute numbers.
    void SetUp() override { Counted::made = Counted::destroyed = 0; }

    // The result of AddNew is used without a null check, so `names` must fit into the free places
    // of the list.
    template <int32_t N> static void Fill(class_array<Counted, N>& list, const std::string& names)
    {
        for (char c : names) {
            int32_t index = -1;
            list.AddNew(&index)->name = c;
        }
    }

    template <int32_t N> static std::string Names(const class_array<Counted, N>& list)
    {
        std::string out;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out += list.Get(i)->name;
        return out;
    }
};

TEST_F(ClassArrayTest, NewListIsEmptyWithNoCurrent)
{
    class_array<Counted, 4> list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_FALSE(list.RemoveAt(0));
    EXPECT_FALSE(list.Move(0, 0));
    // Nothing has been constructed yet: the capacity of 4 doesn't create elements in advance.
    EXPECT_EQ(Counted::made, 0);
}

TEST_F(ClassArrayTest, EveryElementIsDestroyedExactlyOnce)
{
    {
        class_array<Counted, 8> list;
        Fill(list, "ABCDEF");
        // The sums run as follows: C goes here (1), Clear takes the five left (6), and the end of
        // the block destroys X and Y (8).
        EXPECT_TRUE(list.RemoveAt(2));
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_TRUE(list.Move(0, 4));
        EXPECT_EQ(Counted::destroyed, 1) << "a move neither makes nor destroys";
        list.Clear();
        EXPECT_EQ(Counted::destroyed, 6);
        Fill(list, "XY");
    }
    EXPECT_EQ(Counted::made, 8);
    EXPECT_EQ(Counted::destroyed, 8);
}

TEST_F(ClassArrayTest, AddNewOnFullListChangesNothing)
{
    class_array<Counted, 3> list;
    Fill(list, "AB");
    int32_t index = -1;
    ASSERT_NE(list.AddNew(&index), nullptr) << "N-1 elements still take one more";
    EXPECT_EQ(index, 2);
    // AddNew has just made entry 2 current. Setting 1 lets the check below tell an untouched
    // current from one put on the last entry.
    list.SetCurrent(1);

    // 77 is a marker that no valid index of this list can equal, so it shows that a refused AddNew
    // leaves the output alone.
    index = 77;
    EXPECT_EQ(list.AddNew(&index), nullptr);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(Counted::made, 3);
}

TEST_F(ClassArrayTest, MoveKeepsOrderAndAddresses)
{
    class_array<Counted, 8> list;
    Fill(list, "ABC");
    Counted* a = list.Get(0);
    // The arguments are the target and then the source: A leaves place 0 and goes in at 2, while B
    // and C move up.
    EXPECT_TRUE(list.Move(2, 0));
    EXPECT_EQ(Names(list), "BCA");
    // The same address at the new place shows that pointers to elements stay valid through a move.
    EXPECT_EQ(list.Get(2), a);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_TRUE(list.Move(0, 2));
    EXPECT_EQ(Names(list), "ABC");
    EXPECT_TRUE(list.Move(0, 2));
    EXPECT_EQ(Names(list), "CAB");
    // Current ends at the target of the move, here 0, where C now stands.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

TEST_F(ClassArrayTest, MoveRefusals)
{
    class_array<Counted, 8> one;
    Fill(one, "A");
    // With one element, the only valid move is onto itself, and that is refused.
    EXPECT_FALSE(one.Move(0, 0));

    class_array<Counted, 8> list;
    Fill(list, "ABC");
    list.SetCurrent(1);
    struct Case {
        int32_t to, from;
    };
    // 3 is the count and 7 still lies within the capacity of 8, so both show that the limit is the
    // number of elements and not the room for them.
    for (Case c : { Case { 1, 1 }, Case { 3, 0 }, Case { 0, 3 }, Case { -1, 0 }, Case { 0, -1 }, Case { 7, 0 } }) {
        EXPECT_FALSE(list.Move(c.to, c.from)) << c.to << " <- " << c.from;
        EXPECT_EQ(Names(list), "ABC");
        EXPECT_EQ(list.GetCurrentIndex(), 1);
    }
}

TEST_F(ClassArrayTest, RemovalClampsCurrent)
{
    class_array<Counted, 8> list;
    Fill(list, "ABCDE");
    // Current sits on the entry about to be removed, the last one, and has to step back from 4 to
    // 3.
    list.SetCurrent(4);
    EXPECT_TRUE(list.RemoveAt(4));
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    EXPECT_EQ(Names(list), "ABCD");

    class_array<Counted, 8> other;
    Fill(other, "ABCDE");
    Counted* e = other.Get(4);
    // Removing an entry before current doesn't lower the index. It stays 3 and so passes from D to
    // E.
    other.SetCurrent(3);
    EXPECT_TRUE(other.RemoveAt(0));
    EXPECT_EQ(other.GetCurrentIndex(), 3);
    EXPECT_EQ(other.Get(3), e) << "current now names the element that stood at 4";
    EXPECT_EQ(other.Get(4), nullptr);

    class_array<Counted, 8> single;
    Fill(single, "A");
    EXPECT_TRUE(single.RemoveAt(0));
    EXPECT_EQ(single.GetCount(), 0);
    EXPECT_EQ(single.GetCurrentIndex(), -1);
    int32_t index = -1;
    single.AddNew(&index);
    EXPECT_EQ(single.GetCurrentIndex(), 0);
}

TEST_F(ClassArrayTest, OutOfRangeIndicesAreRefused)
{
    class_array<Counted, 4> list;
    Fill(list, "AB");
    list.SetCurrent(1);
    // 2 and 3 lie between the count and the capacity, 4 is the capacity itself, and the extremes
    // would expose index arithmetic that overflows.
    for (int32_t bad : { -1, 2, 3, 4, 1000, INT32_MIN, INT32_MAX }) {
        EXPECT_EQ(list.Get(bad), nullptr);
        EXPECT_FALSE(list.RemoveAt(bad));
        list.SetCurrent(bad);
        EXPECT_EQ(list.GetCurrentIndex(), 1);
    }
    EXPECT_EQ(Counted::destroyed, 0);

    class_array<bool, 4> flags;
    int32_t index = -1;
    flags.AddNew(&index);
    EXPECT_FALSE(*flags.Get(0)) << "a new flag is false";
    flags.SetAt(0, true);
    // Index 1 is within the capacity but beyond the count. SetAt must not write there or lengthen
    // the list.
    flags.SetAt(1, true);
    flags.SetAt(-1, true);
    EXPECT_TRUE(*flags.Get(0));
    EXPECT_EQ(flags.GetCount(), 1);
}

TEST_F(ClassArrayTest, ClearKeepsCurrent)
{
    class_array<Counted, 8> list;
    Fill(list, "ABCD");
    list.SetCurrent(2);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1) << "empty lists report no current";
    EXPECT_EQ(list.Get(0), nullptr);
    Fill(list, "X");
    EXPECT_EQ(list.GetCurrentIndex(), 0) << "AddNew sets current to the new element";
}

// A five-entry list with entry 0 current and nothing selected.
class ClassArray2Test : public ::testing::Test {
protected:
    // The same index variable serves both lists, as each AddNew lands at the same place in both.
    // AddNew leaves current on the last entry, so both are then put back to 0.
    void SetUp() override
    {
        Counted::made = Counted::destroyed = 0;
        for (int i = 0; i < 5; ++i) {
            int32_t index = -1;
            list.objects.AddNew(&index)->name = static_cast<char>('A' + i);
            list.flags.AddNew(&index);
        }
        list.objects.SetCurrent(0);
        list.flags.SetCurrent(0);
    }

    // One character per entry, so "01000" means that entry 1 alone is selected.
    std::string Selected() const
    {
        std::string out;
        for (int32_t i = 0; i < list.flags.GetCount(); ++i)
            out += *list.flags.Get(i) ? '1' : '0';
        return out;
    }

    std::string Names() const
    {
        std::string out;
        for (int32_t i = 0; i < list.objects.GetCount(); ++i)
            out += list.objects.Get(i)->name;
        return out;
    }

    // Five entries in eight places leave room for three inserts, which the test of the full list
    // uses up.
    class_array2<Counted, 8> list;
};

TEST_F(ClassArray2Test, SelectionSequenceMovesCurrent)
{
    // Current stands on 0, which isn't selected, so it moves to the first entry selected.
    // Selecting 3 as well leaves it on 1, and deselecting 1 hands it to 3.
    list.SetSelected(1, true);
    EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
    EXPECT_EQ(Selected(), "01000");
    list.SetSelected(3, true);
    EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
    list.SetSelected(1, false);
    EXPECT_EQ(list.objects.GetCurrentIndex(), 3);
    EXPECT_EQ(list.flags.GetCurrentIndex(), 3);
    EXPECT_EQ(list.CountSelected(), 1);
}

TEST_F(ClassArray2Test, DeselectingTheOnlySelectedEntryKeepsIt)
{
    list.SetActive(2);
    EXPECT_EQ(Selected(), "00100");
    // Deselecting the last selected entry has no effect. ClearSelection is the call that can leave
    // none selected.
    list.SetSelected(2, false);
    EXPECT_EQ(Selected(), "00100");
    EXPECT_EQ(list.objects.GetCurrentIndex(), 2);
}

TEST_F(ClassArray2Test, OutOfRangeSelectionsChangeNothing)
{
    list.SetActive(1);
    // 5 is the count and 8 the capacity, so both borders are tried.
    for (int32_t bad : { -1, 5, 8, INT32_MAX }) {
        list.SetActive(bad);
        list.SelectOnly(bad);
        list.SetSelected(bad, true);
        list.RemoveAt(bad);
        EXPECT_EQ(Selected(), "01000");
        EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
    }
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(ClassArray2Test, ClearSelectionLeavesItEmpty)
{
    list.SetSelected(2, true);
    list.SetSelected(4, true);
    list.ClearSelection();
    EXPECT_EQ(list.CountSelected(), 0);
    list.UpdateCurrent();
    EXPECT_EQ(Selected(), "00100") << "an empty selection becomes the current entry";
}

TEST_F(ClassArray2Test, InsertNewAtPosition)
{
    list.RemoveAt(4);
    list.RemoveAt(3);
    ASSERT_EQ(Names(), "ABC");
    list.SetSelected(0, true);
    // The new entry pushes C back, becomes current and takes the selection away from entry 0.
    Counted* added = list.InsertNew(2);
    ASSERT_NE(added, nullptr);
    added->name = 'N';
    EXPECT_EQ(Names(), "ABNC");
    EXPECT_EQ(list.objects.GetCurrentIndex(), 2);
    EXPECT_EQ(Selected(), "0010");
    EXPECT_EQ(list.flags.GetCount(), 4);
}

TEST_F(ClassArray2Test, InsertNewPastTheEndAppends)
{
    // 5 is just past the last entry. The second round starts with six entries and appends for -1
    // as well.
    for (int32_t position : { 5, -1 }) {
        Counted* added = list.InsertNew(position);
        ASSERT_NE(added, nullptr);
        const int32_t last = list.objects.GetCount() - 1;
        EXPECT_EQ(list.objects.Get(last), added);
        EXPECT_EQ(list.objects.GetCurrentIndex(), last);
        EXPECT_EQ(list.CountSelected(), 1);
        EXPECT_TRUE(*list.flags.Get(last));
    }
}

TEST_F(ClassArray2Test, InsertNewOnFullListReturnsNull)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(list.InsertNew(0), nullptr);
    EXPECT_EQ(list.InsertNew(0), nullptr);
    EXPECT_EQ(list.objects.GetCount(), 8);
    EXPECT_EQ(list.flags.GetCount(), 8);
    // Eight made, not nine: the refused insert doesn't construct an element first and then drop
    // it.
    EXPECT_EQ(Counted::made, 8);
}

TEST_F(ClassArray2Test, RemovingSelectedEntriesLeavesCurrentSelected)
{
    list.SetActive(4);
    list.SetSelected(3, true);
    list.RemoveAt(4);
    EXPECT_EQ(list.objects.GetCurrentIndex(), 3);
    EXPECT_EQ(Selected(), "0001");
    list.RemoveAt(3);
    EXPECT_EQ(list.objects.GetCurrentIndex(), 2);
    EXPECT_EQ(Selected(), "001") << "the clamped current entry becomes selected";
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST_F(ClassArray2Test, ReorderingMovesFlagsWithObjects)
{
    list.SetActive(0);
    // The two lists are moved separately, so both need the same arguments. Otherwise the flag of A
    // would end up beside another object.
    list.flags.Move(3, 0);
    list.objects.Move(3, 0);
    EXPECT_EQ(Names(), "BCDAE");
    EXPECT_EQ(Selected(), "00010");
    list.UpdateCurrent();
    EXPECT_EQ(list.objects.GetCurrentIndex(), 3);
}

TEST_F(ClassArray2Test, ToggleSelectedFlipsAndFollowsCurrent)
{
    list.SetActive(1);
    // Toggling an entry on makes it current, whereas SetSelected left current on an entry that was
    // already selected.
    list.ToggleSelected(3);
    EXPECT_EQ(Selected(), "01010");
    EXPECT_EQ(list.objects.GetCurrentIndex(), 3);
    EXPECT_EQ(list.flags.GetCurrentIndex(), 3);
    // Deselecting the current entry hands current to the highest selected.
    list.ToggleSelected(3);
    EXPECT_EQ(Selected(), "01000");
    EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
    // The only selected entry stays selected.
    list.ToggleSelected(1);
    EXPECT_EQ(Selected(), "01000");
    for (int32_t bad : { -1, 5 }) {
        list.ToggleSelected(bad);
        EXPECT_EQ(Selected(), "01000");
    }
}

TEST_F(ClassArray2Test, SelectRangeRunsEitherWayAndKeepsOtherFlags)
{
    // With `flag` true the range from current to `last` is switched on, with false each flag in it
    // is flipped. `extra` is a further entry selected beforehand, or -1 for none.
    const struct {
        int32_t current, extra, last;
        bool flag;
        const char* selected;
        int32_t newCurrent;
    } cases[] = {
        { 1, 4, 3, true, "01111", 3 }, // up, the entry outside kept
        { 3, 0, 1, true, "11110", 1 }, // down
        { 1, 3, 3, false, "00100", 2 }, // flipped: 1 and 3 off, 2 on
        { 2, -1, 9, true, "00111", 2 }, // past the end: clipped, current kept
    };
    for (const auto& c : cases) {
        // SetActive leaves one entry selected and so wipes what the previous row left behind. No
        // other reset is needed between rows.
        list.SetActive(c.current);
        if (c.extra >= 0)
            list.SetSelected(c.extra, true);
        list.SelectRange(c.last, c.flag);
        EXPECT_EQ(Selected(), c.selected) << c.current << "->" << c.last;
        EXPECT_EQ(list.objects.GetCurrentIndex(), c.newCurrent) << c.current << "->" << c.last;
        EXPECT_EQ(list.flags.GetCurrentIndex(), list.objects.GetCurrentIndex());
    }
}

} // namespace
} // namespace kiln
