#pragma once
#include <cstdint>
#include <memory>

#include "util/NRECT.h"

namespace kiln {

class CImage32;
class CObject3D;
class CScene3D;
class CViewWindow;
class ViewImageBackend;

// The scene editor's tool.
enum TSceneTool : uint8_t {
    ToolSelect = 0,
    ToolMove = 1,
    ToolRotate = 2,
};

// What one drag step of the viewport did.
enum TSceneDragResult : uint8_t {
    DragNone = 0,
    // A slider set an angle of the active object.
    DragRotated = 1,
    // The move tool moved the active object.
    DragMoved = 2,
    // The grabbed slider or the move does not apply to the active object.
    DragRefused = 3,
};

// The scene editor's 3D viewport: the scene drawn in perspective, centred
// on a checkerboard, with its shadows laid over faintly, and with the
// rotate tool three angle sliders at the edges. Presses pick and drag the
// active object (the current object of the scene's list) or, with Alt,
// orbit and pan the camera; keys and the wheel zoom and step angles. Every
// step draws the whole window image again and copies it onto the window;
// nothing is kept between frames.
class CScene3DView {
public:
    // Slider geometry: 90 pixels per half turn.
    static constexpr int32_t kSliderLength = 180;
    static constexpr int32_t kSliderThickness = 20;

    // scene is not owned. images makes the window image one the toolkit
    // shows without a copy; null gives a plain image.
    explicit CScene3DView(CScene3D* scene, ViewImageBackend* images = nullptr);
    ~CScene3DView();
    CScene3DView(const CScene3DView&) = delete;
    CScene3DView& operator=(const CScene3DView&) = delete;

    // 0, 0 and the largest size of the view rectangle's proportions that
    // fits w x h.
    NRECT FitRect(int32_t w, int32_t h) const;
    // Render and shadow images to the fitted size, the window image to
    // w x h, then a redraw.
    void Resize(CViewWindow* window, int32_t w, int32_t h);
    // Draws everything into the window image and presents it; nothing at
    // all while the list has no active object.
    void Redraw(CViewWindow* window);
    // Copies the window image onto the window at 0, 0.
    void Present(CViewWindow* window);
    // The object under the window point, -1 for none.
    int32_t HitTest(int32_t x, int32_t y);

    // Window coordinates; button 0 left, 1 right, 2 middle.
    TSceneDragResult MouseDown(CViewWindow* window, int32_t x, int32_t y, int button);
    TSceneDragResult MouseMove(CViewWindow* window, int32_t x, int32_t y);
    void MouseUp();
    // Program key codes (VK_PRIOR, VK_ADD, the arrows ...).
    void KeyDown(CViewWindow* window, int key);
    // The wheel: ZoomIn for a turn down, ZoomOut for a turn up.
    void ZoomIn(CViewWindow* window);
    void ZoomOut(CViewWindow* window);

    // In window-image coordinates (x, y, w, h).
    NRECT SliderRectY() const;
    NRECT SliderRectX() const;
    NRECT SliderRectZ() const;
    // Whether the rotate tool may turn the object about that axis: never
    // the stage or a camera, and a billboard not about Y. Null: false.
    bool CanRotateX(const CObject3D* object) const;
    bool CanRotateY(const CObject3D* object) const;
    bool CanRotateZ(const CObject3D* object) const;

    // Steps by the absolute camera distance (centimetres).
    static double ZoomStep(double distance);
    static double PanStep(double distance);
    static double MoveStep(double distance);

    // The window image's origin of the render image (the picture centred).
    int32_t RenderX() const;
    int32_t RenderY() const;

    CScene3D* scene = nullptr;
    // The whole viewport area, shown at 0, 0 of the window.
    std::unique_ptr<CImage32> windowImage;
    // The scene picture and its shadows, of the fitted size.
    std::unique_ptr<CImage32> renderImage;
    std::unique_ptr<CImage32> shadowImage;
    // The canvas under the scene while the editor shows it there; not owned,
    // may be null (then the picture is white).
    const CImage32* background = nullptr;
    // Only width and height count: the proportions of the picture.
    NRECT viewRect { 0, 0, 640, 480 };
    bool pressed = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint8_t button = 0;
    bool grabbedY = false;
    bool grabbedX = false;
    bool grabbedZ = false;
    TSceneTool tool = ToolSelect;

private:
    CObject3D* ActiveObject() const;
    void DrawSliders(const CObject3D& object);
};

} // namespace kiln
