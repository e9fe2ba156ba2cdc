/*
 * Gives handler tests a ready page and turns what a press leads to into text that can be compared.
 * Press maps a document point to the window and calls MouseDown; the command a tool then calls
 * reaches LoggedCommands through the handler's recorder and becomes a log line instead of an edit.
 * BandWindow does the same for rubber bands, but a test has to make it the handler's window
 * itself. SetUp and TearDown clear the key table, which is shared by the whole process.
 */
#pragma once
#include "InputPage.h"
#include "KeyPress.h"
#include "brush/CBrushInfo.h"
#include "brush/CStrokeAnalyzer.h"
#include "commands/EditBrushStraight.h"
#include "commands/EditGradation.h"
#include "commands/EditMove.h"
#include "commands/EditSelect.h"
#include "commands/EditSelectAuto.h"
#include "commands/EditSelectMove.h"
#include "commands/EditSelectRange.h"
#include "commands/EditSelectShape.h"
#include "commands/EditSelectVectorsInRect.h"
#include "commands/EditShape.h"
#include "commands/EditShapeBucket.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "geometry/CShape.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/MessageCatalogue.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace kiln {

// The edit commands as the tools call them, written into a log in place of
// running them.
class LoggedCommands : public ICommandRecorder {
public:
    // The command among those of one type that the call was of, with its
    // name in the log.
    template <typename Command>
    static auto* OneOf(
        const TCommandCall& call, std::initializer_list<std::pair<Command, const char*>> commands, const char*& name)
    {
        // ArgumentsOf gives null for a command other than the one called, so the first match ends
        // the search and sets the name. Callers spell out Command because it cannot be deduced
        // from a nested braced list.
        for (const auto& [command, text] : commands)
            if (auto* a = call.ArgumentsOf(command)) {
                name = text;
                return a;
            }
        // A null pointer of the type ArgumentsOf returns, so that both return statements deduce
        // the same type. The expression inside decltype is never run.
        return decltype(call.ArgumentsOf(commands.begin()->first)) {};
    }
    // Tries the known commands one after another and logs one line for the match, each in its own
    // format. The result is an empty change, except for the moves, which answer Moved().
    TChange Record(const TCommandCall& call) override
    {
        // Filled in by OneOf on a match, so it may be read only inside a branch whose OneOf call
        // succeeded.
        const char* name = nullptr;
        if (auto* a = call.ArgumentsOf(&EditBrushStraight)) {
            const auto& [x0, y0, x1, y1] = *a;
            log.push_back("straight " + Num(x0) + "," + Num(y0) + " " + Num(x1) + "," + Num(y1));
        } else if (auto* a = call.ArgumentsOf(&EditShapeBucket)) {
            log.push_back("bucket " + std::to_string(std::get<0>(*a)) + "," + std::to_string(std::get<1>(*a)));
            // Kept in a field and left out of the line, so that logs compare equal whatever the
            // widening; a test that cares reads the field.
            widening = std::get<3>(*a);
        } else if (auto* a = call.ArgumentsOf(&EditSelectAuto)) {
            log.push_back("wand " + std::to_string(std::get<0>(*a)) + "," + std::to_string(std::get<1>(*a)) + " "
                + Mode(std::get<2>(*a)));
            widening = std::get<3>(*a);
        } else if (auto* a = call.ArgumentsOf(&EditMarkColorRange)) {
            log.push_back("range " + std::to_string(std::get<0>(*a)) + "," + std::to_string(std::get<1>(*a)));
        } else if (auto* a = OneOf<decltype(&EditShapeRect)>(call,
                       { { &EditShapeRect, "fill rect" }, { &EditShapeRectFrame, "fill frame" },
                           { &EditShapeEllipse, "fill ellipse" } },
                       name)) {
            const auto& [x, y, w, h, sw, sh, colour, opacity] = *a;
            log.push_back(name + Box(x, y, w, h, sw, sh) + " " + Hex(colour) + " " + std::to_string(opacity));
        } else if (auto* a = OneOf<decltype(&EditShapePolygon)>(call,
                       { { &EditShapePolygon, "fill polygon" }, { &EditShapeLine, "fill line" },
                           { &EditShapeFrame, "fill polyline" } },
                       name)) {
            auto& [points, colour, opacity] = *a;
            log.push_back(name + Points(points) + " " + Hex(colour) + " " + std::to_string(opacity));
            // Done after the text is made, as the line needs the points. The binding is not const
            // so that the points in the call's arguments can be emptied, as EditAddBrushStroke
            // does with its path.
            points.clear();
        } else if (auto* a = OneOf<decltype(&EditSelectRect)>(
                       call, { { &EditSelectRect, "select rect" }, { &EditSelectEllipse, "select ellipse" } }, name)) {
            const auto& [x, y, w, h, sw, sh, mode] = *a;
            log.push_back(name + Box(x, y, w, h, sw, sh) + " " + Mode(mode));
        } else if (auto* a = call.ArgumentsOf(&EditSelectPolygon)) {
            auto& [shape, mode] = *a;
            log.push_back("select polygon" + Points(shape.points) + " " + Mode(mode));
            shape.points.clear();
        } else if (call.ArgumentsOf(&EditSelectClear)) {
            log.push_back("select clear");
        } else if (auto* a = call.ArgumentsOf(&EditSelectMove)) {
            log.push_back("select move " + std::to_string(std::get<0>(*a)) + "," + std::to_string(std::get<1>(*a)));
        } else if (auto* a = call.ArgumentsOf(&EditGradation)) {
            // A binding has to name every element, so progress appears here although the log
            // leaves it out.
            const auto& [x0, y0, x1, y1, progress] = *a;
            log.push_back("gradation " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + ","
                + std::to_string(y1));
        } else if (auto* a = call.ArgumentsOf(&EditAddBrushStroke)) {
            auto& [points, colour, opacity] = *a;
            std::string text = "stroke object";
            for (const CStrokePoint& p : points)
                text += " " + Dec(p.x) + "," + Dec(p.y) + "@" + Dec(p.pressure);
            log.push_back(text + " " + Hex(colour) + " " + std::to_string(opacity));
            points.clear();
        } else if (auto* a = call.ArgumentsOf(&EditSelectVectorsInRect)) {
            const auto& [x, y, w, h, mode] = *a;
            log.push_back("select objects " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w)
                + "x" + std::to_string(h) + " " + std::to_string(mode));
        } else if (auto* a = call.ArgumentsOf(&EditMoveAndResetOffsets)) {
            log.push_back(std::string("move layer") + (std::get<0>(*a) ? " snap" : ""));
            return Moved();
        } else if (call.ArgumentsOf(&EditMoveSelected)) {
            log.push_back("move selected");
            return Moved();
        } else if (auto* a = call.ArgumentsOf(&EditRotateLayer)) {
            log.push_back("rotate layer " + Dec(std::get<0>(*a)) + "," + Dec(std::get<1>(*a)));
            return Moved();
        } else {
            // Logged rather than ignored, so that a command missing from this chain shows up when
            // a test compares its log.
            log.push_back("unknown command");
        }
        return {};
    }
    // The moves answer a change no tool makes itself, so a log shows it
    // passed on.
    static TChange Moved() { return TChange::Objects(9); }

    static std::string Mode(TSelectMode mode) { return std::to_string(int(mode)); }
    // Cuts the fraction off toward zero, so 12.9 is logged as 12. Only the straight line uses it;
    // where fractions matter, Dec is used.
    static std::string Num(double v) { return std::to_string(int(v)); }
    // Values to two decimals, so that a half-pixel origin shows.
    static std::string Dec(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        std::string s = text;
        // The format always writes a decimal point, which stops this loop before it reaches whole
        // digits: 12.50 becomes 12.5, and 10.00 becomes "10." and then 10, not 1.
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
    static std::string Box(double x, double y, double w, double h, double sw, double sh)
    {
        // The leading space lets the caller put a name straight in front: "fill rect" becomes
        // "fill rect 1.5,2 30x40 seen 30x40".
        return " " + Dec(x) + "," + Dec(y) + " " + Dec(w) + "x" + Dec(h) + " seen " + Dec(sw) + "x" + Dec(sh);
    }
    static std::string Points(const std::vector<CVector2<double>>& points)
    {
        std::string text;
        for (const auto& p : points)
            text += " " + Dec(p.x) + "," + Dec(p.y);
        return text;
    }
    static std::string Hex(uint32_t v)
    {
        // Eight digits, padded with zeros, and the terminator fit well within the buffer.
        char text[16];
        std::snprintf(text, sizeof text, "%08x", v);
        return text;
    }
    std::vector<std::string> log;
    // The widening the last bucket or wand call asked for.
    int32_t widening = -1;
};

// The window as the bands draw on it: every blit and band as a log line.
class BandWindow : public CViewWindow {
public:
    // Only counted, so that the log holds nothing but bands and a test can compare it whole.
    void Blit(const CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { ++blits; }
    void SetPixel(int32_t, int32_t, uint32_t) override { }
    void RubberLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("line " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        // The second pair is a size, unlike the line and the ellipse, where it is the opposite
        // point: "rect 10,20 30,40" reaches to 40,60.
        log.push_back("rect " + P(x, y) + " " + P(w, h));
    }
    void RubberEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("ellipse " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberPolyline(const std::vector<CVector2<double>>& points) override
    {
        // Logs how many points there are, not where they lie.
        log.push_back("polyline " + std::to_string(points.size()));
    }
    static std::string P(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
    std::vector<std::string> log;
    int blits = 0;
};

// A 256 x 256 page of one 32-bit layer "Ink", shown at 100 % so that window
// and document pixels coincide, with a handler attached to it all.
class PressTest : public ::testing::Test, protected InputPage {
protected:
    LoggedCommands commands;

    void SetUp() override
    {
        // Keys left down by an earlier test in this process would otherwise count as held here.
        ClearKeyState();
        ShowPage(128, 128);
        handler.Attach(&view, &tool, &undo, &control, nullptr, &history);
        // From here on commands called through the recorder are logged and not run, so a test
        // looks at the log and not at the page for their effect.
        handler.recorder = &commands;
        control.brushBuffer = 0;
    }
    void TearDown() override { ClearKeyState(); }

    TChange Press(double x, double y, uint8_t button = 0)
    {
        // MouseDown takes whole window pixels, so the point is cut to integers and cursorDoc is
        // worked out from that same pixel; the two then agree even for a fractional point. The
        // snapped cursor fields are not set here, so a test that needs them calls PointAt first.
        const DPoint s = Screen(x, y);
        handler.cursorDoc = view.ScreenToDoc(int32_t(s.x), int32_t(s.y));
        return handler.MouseDown(button, int32_t(s.x), int32_t(s.y));
    }
    // The pointer at a document point, snapped where it is.
    void PointAt(double x, double y)
    {
        // Sets the fields directly, without a mouse event, and makes the snapped point equal to
        // the plain one, as if nothing had pulled the pointer aside.
        handler.cursorDoc = handler.cursorSnapDoc = { x, y };
        handler.cursorSnapScreen = Screen(x, y);
    }
    // Keys pressed as the window hands them on, and let go again in the
    // opposite order.
    void Hold(std::initializer_list<uint16_t> keys)
    {
        // Each key goes to both the key table and the handler's history, one at a time, so the
        // order in the list is the order of pressing.
        for (uint16_t k : keys) {
            PressKey(handler, k);
            held.push_back(k);
        }
    }
    void LetGo()
    {
        // The key is released before it is popped, since back() still has to name it. The list
        // ends empty, so a second call does nothing.
        for (; !held.empty(); held.pop_back())
            ReleaseKey(handler, held.back());
    }
    // The keys pressed through Hold and not yet let go, in order of pressing. Keys pressed in
    // another way are not in it, and LetGo leaves them down.
    std::vector<uint16_t> held;
};

} // namespace kiln
