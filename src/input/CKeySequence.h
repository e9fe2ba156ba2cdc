#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace kiln {

// One recorded key change: the key's code (low byte), press or release, and
// the millisecond clock when it happened.
struct TKeyEvent {
    uint16_t key = 0;
    uint8_t down = 0; // 1 press, 0 release
    uint32_t time = 0;
};

// The key memory of one document window's input handler. The tools ask this
// history instead of the system which keys are down, so a key pressed in a
// tool panel and forwarded here counts, and a window that was not focused
// holds no stale keys. It keeps the full 256-key state after each of the
// last 64 changes, so "exactly these keys" and "a quick tap of one key" are
// both plain lookups. Repeats and releases of keys never seen going down
// record nothing.
class CKeySequence {
public:
    static constexpr int kDepth = 64;
    static constexpr int kKeys = 256;

    CKeySequence();

    // No key down, every slot zeroed, position 0.
    void Clear();

    // Record a press (release); false, with nothing recorded, when the key
    // already was down (up) in the latest state.
    bool KeyDown(uint16_t key);
    bool KeyUp(uint16_t key);

    // The latest change is the release of `key` and the one before it its
    // press; `ms` is then the time the key was held.
    bool IsKeyTap(uint16_t key, uint32_t& ms) const;

    // The keys down are exactly the listed ones (a list naming a key twice
    // never matches; an empty list matches no key down).
    bool MatchesKeys(std::span<const uint16_t> keys) const;
    bool MatchesKeys(std::initializer_list<uint16_t> keys) const
    {
        return MatchesKeys(std::span<const uint16_t>(keys.begin(), keys.size()));
    }

    bool IsOnlyKeyDown(uint16_t key) const;
    bool IsNoKeyDown() const;

    // Key state (kKeys bytes, 1 = down) and change record n steps back, 0
    // being the latest; n wraps modulo the depth. EventBack answers whether
    // that change was a press.
    const uint8_t* SnapshotBack(int n) const;
    bool EventBack(int n, uint16_t& key, bool& down, uint32_t& time) const;

    // Ring slot that the next change fills (0..63).
    int Position() const { return position_; }

private:
    bool Record(uint16_t key, bool down);
    int SlotBack(int n) const;

    int position_ = 0;
    std::vector<uint8_t> snapshots_; // kDepth x kKeys
    std::vector<TKeyEvent> events_; // kDepth
};

} // namespace kiln
