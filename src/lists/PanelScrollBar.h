#pragma once
#include <cstdint>

namespace kiln {

class CViewScrollBar;

// A panel's vertical list bar for `rows` rows of `step` pixels shown in
// `extent` pixels: range 0..rows x step, page extent + 1, arrow step a
// third of a row, trough step a row. When every row fits the bar goes back
// to 0 and is switched off.
void SetupScrollBar(CViewScrollBar& bar, int32_t rows, int32_t step, int32_t extent);
// An enabled bar whose position lies beyond maximum - page is moved back
// there (after the list shrank).
void ClampScrollPosition(CViewScrollBar& bar);
// The page the bar was given.
int32_t GetScrollPage(const CViewScrollBar& bar);
// An enabled bar goes to position, but no further than maximum - page; a
// switched-off bar stays where it is.
void SetScrollPosition(CViewScrollBar& bar, int32_t position);

} // namespace kiln
