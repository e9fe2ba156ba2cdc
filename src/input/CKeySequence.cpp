/*
 * Keeps a ring of the last 64 key changes, each slot pairing the change with the whole key state
 * after it. Presses and releases both go through Record, which copies the newest state, changes
 * one byte and fills the slot at position_. The queries count back from position_, so the newest
 * slot is the one just behind it. After a Clear that slot is all zero, which is why the first
 * change starts from no key down.
 */
#include "input/CKeySequence.h"

#include "platform/Clock.h"
#include "platform/KeyState.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kiln {

CKeySequence::CKeySequence()
    : snapshots_(static_cast<size_t>(kDepth) * kKeys)
    , events_(kDepth)
{
    Clear();
}

void CKeySequence::Clear()
{
    position_ = 0;
    std::fill(snapshots_.begin(), snapshots_.end(), uint8_t { 0 });
    std::fill(events_.begin(), events_.end(), TKeyEvent {});
}

int CKeySequence::SlotBack(int n) const
{
    // C++ keeps the sign of a remainder, hence the second step: at position 0 with n 0, -1 % 64 is
    // -1, plus 64 gives slot 63.
    return ((position_ - 1 - n) % kDepth + kDepth) % kDepth;
}

const uint8_t* CKeySequence::SnapshotBack(int n) const
{
    return snapshots_.data() + static_cast<size_t>(SlotBack(n)) * kKeys;
}

bool CKeySequence::EventBack(int n, uint16_t& key, bool& down, uint32_t& time) const
{
    const TKeyEvent& e = events_[static_cast<size_t>(SlotBack(n))];
    key = e.key;
    down = e.down != 0;
    time = e.time;
    return down;
}

bool CKeySequence::Record(uint16_t key, bool down)
{
    const uint16_t code = key & 0xFF;
    std::array<uint8_t, kKeys> state;
    std::memcpy(state.data(), SnapshotBack(0), kKeys);
    const uint8_t wanted = down ? 1 : 0;
    // An auto-repeat stops here, so it neither uses up a slot nor comes between a press and its
    // release in IsKeyTap.
    if ((state[code] != 0) == down)
        return false;
    state[code] = wanted;

    const auto slot = static_cast<size_t>(position_);
    events_[slot] = TKeyEvent { code, wanted, GetTickMs() };
    std::memcpy(snapshots_.data() + slot * kKeys, state.data(), kKeys);
    position_ = (position_ + 1) % kDepth;
    return true;
}

bool CKeySequence::KeyDown(uint16_t key)
{
    return Record(key, true);
}

bool CKeySequence::KeyUp(uint16_t key)
{
    return Record(key, false);
}

bool CKeySequence::IsKeyTap(uint16_t key, uint32_t& ms) const
{
    const uint16_t code = key & 0xFF;
    const TKeyEvent& release = events_[static_cast<size_t>(SlotBack(0))];
    const TKeyEvent& press = events_[static_cast<size_t>(SlotBack(1))];
    if (release.key != code || release.down != 0 || press.key != code || press.down != 1)
        return false;
    // Unsigned subtraction stays right when the clock wraps: a press at 0xFFFFFFF0 and a release
    // at 0x10 give 32. When the answer is false, ms is left as it was.
    ms = release.time - press.time;
    return true;
}

bool CKeySequence::MatchesKeys(std::span<const uint16_t> keys) const
{
    const uint8_t* state = SnapshotBack(0);
    size_t count = 0;
    for (int k = 0; k < kKeys; ++k) {
        if (!state[k])
            continue;
        if (std::find(keys.begin(), keys.end(), static_cast<uint16_t>(k)) == keys.end())
            return false;
        ++count;
    }
    // Every key down was found in the list, so equal counts mean that no listed key is up.
    return count == keys.size();
}

bool CKeySequence::IsOnlyKeyDown(uint16_t key) const
{
    const uint8_t* state = SnapshotBack(0);
    int count = 0;
    for (int k = 0; k < kKeys; ++k) {
        if (!state[k])
            continue;
        if (k != key)
            return false;
        ++count;
    }
    return count == 1;
}

bool CKeySequence::IsNoKeyDown() const
{
    const uint8_t* state = SnapshotBack(0);
    return std::all_of(state, state + kKeys, [](uint8_t b) { return b == 0; });
}

} // namespace kiln
