#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kiln {

// An ordered list of at most N owned objects with a current index. The slot
// block is allocated once, so an element keeps its address for as long as it
// is in the list, whatever is added, moved or removed around it; the document
// model hands out such pointers freely. The list destroys every element it
// holds when it is removed, cleared or when the list itself goes.
//
// Indices out of range are never an error: getters answer null, Move and
// RemoveAt answer false, setters change nothing. `current` is a plain number
// that Clear leaves alone; GetCurrentIndex answers -1 for an empty list.
template <typename T, int32_t N> class class_array {
    static_assert(N > 0, "a list needs room for at least one element");

public:
    class_array()
        : items(std::make_unique<T*[]>(N))
    {
    }
    ~class_array() { Clear(); }

    class_array(const class_array&) = delete;
    class_array& operator=(const class_array&) = delete;

    int32_t GetCount() const { return count; }
    bool InRange(int32_t index) const { return index >= 0 && index < count; }

    T* Get(int32_t index) const { return InRange(index) ? items[index] : nullptr; }

    int32_t GetCurrentIndex() const { return count > 0 ? current : -1; }

    void SetCurrent(int32_t index)
    {
        if (InRange(index))
            current = index;
    }

    // Appends a default-constructed element and makes it current. A full list
    // refuses with null and leaves everything, the out index included, alone.
    T* AddNew(int32_t* outIndex)
    {
        if (count >= N)
            return nullptr;
        if (outIndex)
            *outIndex = count;
        T* element = new T();
        items[count] = element;
        current = count;
        ++count;
        return element;
    }

    // Puts the element at `from` at `to`; the others keep their order. No
    // element is made, destroyed or changes its address.
    bool Move(int32_t to, int32_t from)
    {
        if (count <= 1 || to == from || !InRange(to) || !InRange(from))
            return false;
        T** base = items.get();
        if (from < to)
            std::rotate(base + from, base + from + 1, base + to + 1);
        else
            std::rotate(base + to, base + from, base + from + 1);
        current = to;
        return true;
    }

    // Puts element at index in place of the one there, which is handed back
    // to the caller to own; the current index and every other element stay.
    // Null, element not taken, outside the list.
    T* Exchange(int32_t index, T* element)
    {
        if (!InRange(index))
            return nullptr;
        T* old = items[index];
        items[index] = element;
        return old;
    }

    // Destroys one element and closes the gap. `current` keeps its number
    // unless it fell off the end, and is 0 once the list is empty.
    bool RemoveAt(int32_t index)
    {
        if (!InRange(index))
            return false;
        delete items[index];
        for (int32_t i = index + 1; i < count; ++i)
            items[i - 1] = items[i];
        items[count - 1] = nullptr;
        --count;
        if (current >= count)
            --current;
        if (current < 0)
            current = 0;
        return true;
    }

    void Clear()
    {
        for (int32_t i = 0; i < count; ++i) {
            delete items[i];
            items[i] = nullptr;
        }
        count = 0;
    }

    // Flag lists store their flags through this.
    void SetAt(int32_t index, bool value) requires std::is_same_v<T, bool>
    {
        if (InRange(index))
            *items[index] = value;
    }

private:
    int32_t count = 0;
    std::unique_ptr<T*[]> items;
    int32_t current = 0;
};

// A list paired with a parallel list of "selected" flags: the layers of a
// document, its stored selections, the objects of a vector layer or a 3D
// scene. Entries are inserted, moved and removed in both lists together, so
// flag i always belongs to object i; `objects`' current entry is the active
// one. Every selection operation but ClearSelection ends in UpdateCurrent,
// after which a non-empty list has its current entry selected.
template <typename T, int32_t N> class class_array2 {
public:
    class_array<T, N> objects;
    class_array<bool, N> flags;

    void ClearSelection()
    {
        for (int32_t i = 0; i < flags.GetCount(); ++i)
            flags.SetAt(i, false);
    }

    int32_t CountSelected() const
    {
        int32_t selected = 0;
        for (int32_t i = 0; i < flags.GetCount(); ++i)
            selected += *flags.Get(i) ? 1 : 0;
        return selected;
    }

    // An empty selection becomes the current entry alone; a current entry
    // that is not selected gives way to the selected entry with the highest
    // index.
    void UpdateCurrent()
    {
        if (objects.GetCount() == 0)
            return;
        if (CountSelected() == 0) {
            const int32_t c = objects.GetCurrentIndex();
            // The flag is reached through flags' own range check, so a flag
            // list that fell out of step with the objects is never overrun.
            if (objects.InRange(c)) {
                flags.SetCurrent(c);
                ClearSelection();
                flags.SetAt(c, true);
            }
        }
        const int32_t c = objects.GetCurrentIndex();
        if (IsSelected(c))
            return;
        for (int32_t i = objects.GetCount() - 1; i >= 0; --i) {
            if (IsSelected(i)) {
                objects.SetCurrent(i);
                flags.SetCurrent(i);
                return;
            }
        }
    }

    void SelectOnly(int32_t index)
    {
        if (!flags.InRange(index))
            return;
        ClearSelection();
        flags.SetAt(index, true);
        UpdateCurrent();
    }

    void SetActive(int32_t index)
    {
        if (!objects.InRange(index))
            return;
        objects.SetCurrent(index);
        flags.SetCurrent(index);
        SelectOnly(index);
    }

    void SetSelected(int32_t index, bool value)
    {
        if (!flags.InRange(index))
            return;
        flags.SetAt(index, value);
        UpdateCurrent();
    }

    // Inserts a new entry at `position`, current and the only one selected.
    // A position outside 0..count-1 leaves it at the end. Null when full.
    T* InsertNew(int32_t position)
    {
        int32_t flagIndex = -1;
        if (flags.GetCount() < N) {
            flags.AddNew(&flagIndex);
            flags.Move(position, flagIndex);
        }
        int32_t objectIndex = 0;
        T* element = objects.AddNew(&objectIndex);
        if (element)
            objects.Move(position, objectIndex);
        else if (flagIndex >= 0)
            // Only when the two lists were already out of step: drop the new
            // flag again rather than widen the gap.
            flags.RemoveAt(flags.GetCurrentIndex());
        ClearSelection();
        UpdateCurrent();
        return element;
    }

    void RemoveAt(int32_t index)
    {
        flags.RemoveAt(index);
        objects.RemoveAt(index);
        UpdateCurrent();
    }

    // Flips one entry's flag; an entry that becomes selected becomes
    // current. Nothing outside the list.
    void ToggleSelected(int32_t index)
    {
        if (!objects.InRange(index) || !flags.InRange(index))
            return;
        const bool now = !IsSelected(index);
        flags.SetAt(index, now);
        if (now) {
            objects.SetCurrent(index);
            flags.SetCurrent(index);
        }
        UpdateCurrent();
    }

    // Every entry from the current one to `last`, both included, is
    // selected (flag true; `last` then becomes current) or flipped (false);
    // the others keep their flags. Indices outside the list are skipped.
    void SelectRange(int32_t last, bool flag)
    {
        const int32_t from = objects.GetCurrentIndex();
        if (from < 0)
            return;
        const int32_t low = std::max(std::min(from, last), 0);
        const int32_t high = std::min(std::max(from, last), flags.GetCount() - 1);
        for (int32_t i = low; i <= high; ++i)
            flags.SetAt(i, flag ? true : !IsSelected(i));
        if (flag && objects.InRange(last)) {
            objects.SetCurrent(last);
            flags.SetCurrent(last);
        }
        UpdateCurrent();
    }

    // False outside the list.
    bool IsSelected(int32_t index) const
    {
        const bool* flag = flags.Get(index);
        return flag && *flag;
    }
};

} // namespace kiln
