#pragma once
#include <array>
#include <cstddef>

#include <QLabel>
#include <QStatusBar>

namespace kiln {

// Fills a status bar with one label per width. Every panel keeps its width;
// the last one also takes whatever room is left, as the last panel of a
// status bar does, so a long hint is not cut off at the panel's width.
template <size_t N> void AddStatusPanels(QStatusBar* bar, const int (&widths)[N], std::array<QLabel*, N>& panels)
{
    for (size_t i = 0; i < N; ++i) {
        panels[i] = new QLabel(bar);
        if (i + 1 < N) {
            panels[i]->setFixedWidth(widths[i]);
            bar->addWidget(panels[i]);
        } else {
            panels[i]->setMinimumWidth(widths[i]);
            bar->addWidget(panels[i], 1);
        }
    }
}

} // namespace kiln
