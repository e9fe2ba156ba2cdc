#include "image/SelectAt.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct Item {
    int value = 0;
};

TEST(SelectAt, SetsOrTogglesAndMakesAChosenEntryCurrent)
{
    class_array2<Item, 8> list;
    for (int i = 0; i < 4; ++i)
        list.InsertNew(i);
    list.SetActive(1);

    SelectAt(list, 3, true);
    EXPECT_TRUE(list.IsSelected(1));
    EXPECT_TRUE(list.IsSelected(3));
    EXPECT_EQ(list.objects.GetCurrentIndex(), 3);
    EXPECT_EQ(list.flags.GetCurrentIndex(), 3);
    // Toggling the current entry off hands current to the highest chosen.
    SelectAt(list, 3, false);
    EXPECT_FALSE(list.IsSelected(3));
    EXPECT_EQ(list.objects.GetCurrentIndex(), 1);
    // Toggling the last chosen one off: the current entry is chosen again.
    SelectAt(list, 1, false);
    EXPECT_EQ(list.CountSelected(), 1);
    EXPECT_TRUE(list.IsSelected(1));
    // Without the consistency step the emptied selection shows.
    EXPECT_TRUE(SetSelectFlagAt(list, 1, false));
    EXPECT_EQ(list.CountSelected(), 0);

    SelectAt(list, 4, true);
    SelectAt(list, -1, false);
    EXPECT_FALSE(SetSelectFlagAt(list, 4, true));
    EXPECT_EQ(list.CountSelected(), 0);
}

} // namespace
} // namespace kiln
