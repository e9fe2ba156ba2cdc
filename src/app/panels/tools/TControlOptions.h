#pragma once
#include <cstdint>
#include <span>

namespace kiln {

class CMangaControl;

// How an option's control holds its value.
enum class TOptionControl : uint8_t {
    Check, // a check box: 0 or 1, stored as "bool"
    Combo, // a list: the item index, stored as "num"
    Spin, // an up-down with its edit: the position, stored as "num"
    Track, // a track bar: the position, stored as "num"
    Width, // the line width edit: whole pixels stored as "num"
};

// One option of the tool options panel: the control it lives in, the key
// of section "ControlWindow" that keeps it between runs (null: every run
// starts from the default), the value at creation, the range of an
// up-down or track bar, and what it writes into the tool state (null:
// written by its own handlers).
struct TControlOption {
    const char* control;
    const char* key;
    TOptionControl kind;
    int32_t initial;
    int32_t low;
    int32_t high;
    void (*apply)(CMangaControl& state, int32_t value);
};

// Every option; the stored ones first, in the order they are written.
std::span<const TControlOption> ControlOptions();

} // namespace kiln
