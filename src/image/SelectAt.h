#pragma once
#include <cstdint>

#include "image/class_array.h"

namespace kiln {

// Sets (set) or inverts (!set) the selected flag of entry index; a flag
// that ends up set makes the entry current in both lists. False, nothing
// changed, outside the list. The current entry is left for the caller to
// make consistent, so that a caller can tell a selection it emptied from
// one it left alone.
template <typename T, int32_t N> bool SetSelectFlagAt(class_array2<T, N>& list, int32_t index, bool set)
{
    const bool* flag = list.flags.Get(index);
    if (!flag || !list.objects.InRange(index))
        return false;
    const bool value = set || !*flag;
    list.flags.SetAt(index, value);
    if (value) {
        list.objects.SetCurrent(index);
        list.flags.SetCurrent(index);
    }
    return true;
}

// SetSelectFlagAt, then the current entry made consistent with the
// selection (class_array2::UpdateCurrent).
template <typename T, int32_t N> void SelectAt(class_array2<T, N>& list, int32_t index, bool set)
{
    if (SetSelectFlagAt(list, index, set))
        list.UpdateCurrent();
}

} // namespace kiln
