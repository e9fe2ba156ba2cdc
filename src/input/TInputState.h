#pragma once
#include <cstdint>
#include <vector>

#include "input/CAnchorInfo.h"
#include "input/TTransformHit.h"
#include "util/CVector2.h"

namespace kiln {

// What every tool of the input handler reads and the handler keeps up to
// date: the press and the pointer, the buttons, the key mode, the object
// and transform handles under the pointer, and the points of a shape being
// clicked in.
struct TInputState {
    // Temporary key modes, from the exact set of keys held.
    enum KeyMode : uint8_t {
        kKeyNone = 0,
        kKeyHandMove = 1, // Space
        kKeyHandRotate = 2, // Nonconvert, Shift+Space, Alt+Space
        kKeyBrushSize = 3, // Ctrl+Alt
        kKeyZoomIn = 6, // Ctrl+Space
        kKeyZoomOut = 7, // Ctrl+Alt+Space
        kKeyColorPick = 8, // Alt, any tool but the stamp
        kKeyStampSource = 9, // Alt with the stamp tool
        kKeyStraightLine = 10, // Shift, pointer over the view
        kKeyLayerPick = 11, // A
    };

    uint8_t keyMode = kKeyNone;
    bool buttonHeld = false;
    uint8_t button = 0; // 0 left, 1 right, 2 middle
    // The press and the pointer: window points, document points, and the
    // document points after snapping with their window points.
    CVector2<double> pressScreen;
    CVector2<double> pressDoc;
    CVector2<double> pressSnapScreen;
    CVector2<double> pressSnapDoc;
    CVector2<double> cursorDoc;
    CVector2<double> cursorSnapScreen;
    CVector2<double> cursorSnapDoc;
    CVector2<double> screenVelocity;
    CAnchorInfo anchor;
    TTransformHit transformHit;
    // The points of a polygon, line, frame or lasso being entered, in
    // document and window coordinates.
    std::vector<CVector2<double>> clickPoints;
    std::vector<CVector2<double>> clickScreenPoints;
    // Where the button came up after each click of such a shape, rounded to
    // document pixels; emptied with the points.
    std::vector<CVector2<double>> releasePoints;
    // A selection's pixels are being moved; the window draws the ants along.
    bool movingSelection = false;
};

} // namespace kiln
