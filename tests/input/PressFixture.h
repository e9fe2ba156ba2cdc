#pragma once
#include "InputPage.h"
#include "KeyPress.h"
#include "brush/CBrushInfo.h"
#include "brush/CStrokeAnalyzer.h"
#include "commands/IEditCommands.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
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
#include <vector>

namespace kiln {

// The edit commands as the press calls them, written into a log.
class LoggedCommands : public IEditCommands {
public:
    void BrushStraight(TEditContext&, double x0, double y0, double x1, double y1) override
    {
        log.push_back("straight " + Num(x0) + "," + Num(y0) + " " + Num(x1) + "," + Num(y1));
    }
    void ShapeBucket(TEditContext&, int32_t x, int32_t y, uint32_t) override
    {
        log.push_back("bucket " + std::to_string(x) + "," + std::to_string(y));
    }
    void SelectAuto(TEditContext&, int32_t x, int32_t y, int mode) override
    {
        log.push_back("wand " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(mode));
    }
    void MarkColorRange(TEditContext&, int32_t x, int32_t y) override
    {
        log.push_back("range " + std::to_string(x) + "," + std::to_string(y));
    }
    void ShapeBox(TEditContext&, TBoxShape shape, const TShapeBox& b, uint32_t colour, uint8_t opacity) override
    {
        const char* name = shape == TBoxShape::Rect ? "fill rect"
            : shape == TBoxShape::RectFrame         ? "fill frame"
                                                    : "fill ellipse";
        log.push_back(name + Box(b) + " " + Hex(colour) + " " + std::to_string(opacity));
    }
    void ShapePoints(TEditContext&, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour,
        uint8_t opacity) override
    {
        const char* name = shape == TPointShape::Polygon ? "fill polygon"
            : shape == TPointShape::Line                 ? "fill line"
                                                         : "fill polyline";
        log.push_back(name + Points(points) + " " + Hex(colour) + " " + std::to_string(opacity));
        points.clear();
    }
    void SelectBox(TEditContext&, bool ellipse, const TShapeBox& b, int mode) override
    {
        log.push_back(std::string(ellipse ? "select ellipse" : "select rect") + Box(b) + " " + std::to_string(mode));
    }
    void SelectPolygon(TEditContext&, std::vector<CVector2<double>>& points, int mode) override
    {
        log.push_back("select polygon" + Points(points) + " " + std::to_string(mode));
        points.clear();
    }
    void SelectClear(TEditContext&) override { log.push_back("select clear"); }
    void SelectMove(TEditContext&, int32_t dx, int32_t dy) override
    {
        log.push_back("select move " + std::to_string(dx) + "," + std::to_string(dy));
    }
    void Gradation(TEditContext&, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("gradation " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + ","
            + std::to_string(y1));
    }
    void AddBrushStroke(TEditContext&, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity) override
    {
        std::string text = "stroke object";
        for (const CStrokePoint& p : points)
            text += " " + Dec(p.x) + "," + Dec(p.y) + "@" + Dec(p.pressure);
        log.push_back(text + " " + Hex(colour) + " " + std::to_string(opacity));
        points.clear();
    }
    void SelectVectorsInRect(TEditContext&, int32_t x, int32_t y, int32_t w, int32_t h, int mode) override
    {
        log.push_back("select objects " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x"
            + std::to_string(h) + " " + std::to_string(mode));
    }
    // The moves answer a change no tool makes itself, so a log shows it
    // passed on.
    static TChange Moved() { return TChange::Objects(9); }
    TChange MoveAndResetOffsets(TEditContext&, bool snap) override
    {
        log.push_back(std::string("move layer") + (snap ? " snap" : ""));
        return Moved();
    }
    TChange MoveSelected(TEditContext&) override
    {
        log.push_back("move selected");
        return Moved();
    }
    TChange RotateLayer(TEditContext&, double cx, double cy) override
    {
        log.push_back("rotate layer " + Dec(cx) + "," + Dec(cy));
        return Moved();
    }
    static std::string Num(double v) { return std::to_string(int(v)); }
    // Values to two decimals, so that a half-pixel origin shows.
    static std::string Dec(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        std::string s = text;
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
    static std::string Box(const TShapeBox& b)
    {
        return " " + Dec(b.x) + "," + Dec(b.y) + " " + Dec(b.w) + "x" + Dec(b.h) + " seen " + Dec(b.sw) + "x"
            + Dec(b.sh);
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
        char text[16];
        std::snprintf(text, sizeof text, "%08x", v);
        return text;
    }
    std::vector<std::string> log;
};

// The window as the bands draw on it: every blit and band as a log line.
class BandWindow : public CViewWindow {
public:
    void Blit(const CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { ++blits; }
    void SetPixel(int32_t, int32_t, uint32_t) override { }
    void RubberLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("line " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        log.push_back("rect " + P(x, y) + " " + P(w, h));
    }
    void RubberEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("ellipse " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberPolyline(const std::vector<CVector2<double>>& points) override
    {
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
        ClearKeyState();
        ShowPage(128, 128);
        handler.Attach(&view, &tool, &undo, &control, nullptr, &history);
        handler.editCommands = &commands;
        control.brushBuffer = 0;
    }
    void TearDown() override { ClearKeyState(); }

    TChange Press(double x, double y, uint8_t button = 0)
    {
        const DPoint s = Screen(x, y);
        handler.cursorDoc = view.ScreenToDoc(int32_t(s.x), int32_t(s.y));
        return handler.MouseDown(button, int32_t(s.x), int32_t(s.y));
    }
    // The pointer at a document point, snapped where it is.
    void PointAt(double x, double y)
    {
        handler.cursorDoc = handler.cursorSnapDoc = { x, y };
        handler.cursorSnapScreen = Screen(x, y);
    }
    // Keys pressed as the window hands them on, and let go again in the
    // opposite order.
    void Hold(std::initializer_list<uint16_t> keys)
    {
        for (uint16_t k : keys) {
            PressKey(handler, k);
            held.push_back(k);
        }
    }
    void LetGo()
    {
        for (; !held.empty(); held.pop_back())
            ReleaseKey(handler, held.back());
    }
    std::vector<uint16_t> held;
};

} // namespace kiln
