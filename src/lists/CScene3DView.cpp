#include "lists/CScene3DView.h"

#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CViewWindow.h"
#include "view/ViewImages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
// The shadow image's empty pixels: the key the keyed blit leaves out.
constexpr uint32_t kShadowKey = 0xFFFF0000u;
constexpr uint8_t kShadowOpacity = 16;
constexpr uint32_t kCheckerLight = 0xFFD0D0D0u;
constexpr uint32_t kCheckerDark = 0xFFE8E8E8u;
constexpr double kPi = std::numbers::pi;
// 90 pixels of slider per half turn.
constexpr double kPixelsPerHalfTurn = 90.0;
constexpr double kOrbitPerPixel = 0.01;

// The first bound the distance lies below gives the step; past the last
// bound, the last step.
template <size_t N> double StepBelow(double distance, const double (&bounds)[N], const double (&steps)[N + 1])
{
    const double d = std::fabs(distance);
    for (size_t i = 0; i < N; ++i)
        if (d < bounds[i])
            return steps[i];
    return steps[N];
}

// The angle a slider's pixel offset from its centre stands for.
double SliderAngle(int32_t offset)
{
    return std::clamp(offset / kPixelsPerHalfTurn * kPi, -kPi, kPi);
}

// The next multiple of 15 above (up) or below whole degrees.
double NextFifteen(double wholeDegrees, bool up)
{
    return up ? std::floor(wholeDegrees / 15.0) * 15.0 + 15.0 : std::ceil(wholeDegrees / 15.0) * 15.0 - 15.0;
}

// The checkerboard of 4-pixel squares, 0xFFD0D0D0 at the window's top
// left, in the window image around the picture's rectangle.
void FillCheckerAround(CImage32& target, const NRECT& picture)
{
    const int32_t w = target.width;
    const int32_t h = target.height;
    const NRECT margins[] = {
        { 0, 0, w, picture.y },
        { 0, picture.y + picture.height, w, h - picture.y - picture.height },
        { 0, picture.y, picture.x, picture.height },
        { picture.x + picture.width, picture.y, w - picture.x - picture.width, picture.height },
    };
    for (const NRECT& m : margins)
        if (m.width > 0 && m.height > 0)
            target.FillCheckerRect(m.x, m.y, m.width, m.height, kCheckerLight, kCheckerDark, 8, 0, 0);
}

// Lays the shadows over the picture at (ox, oy) with the faint keyed blend.
// Only runs of 64-pixel blocks that hold a shadow pixel are blended, and
// those go back to the key at once: the shadow image holds nothing but the
// key between frames, so no frame has to fill it, and most of a frame's
// picture has no shadow to blend.
void BlendShadows(CImage32& target, int32_t ox, int32_t oy, CImage32& shadow)
{
    constexpr int32_t kBlock = 64;
    TBltInfo32 keyed;
    keyed.op = BltOp::ColorKey;
    keyed.opacity = kShadowOpacity;
    keyed.keyColor = kShadowKey;
    const int32_t blocks = (shadow.width + kBlock - 1) / kBlock;
    for (int32_t y = 0; y < shadow.height; ++y) {
        uint32_t* row = shadow.PixelPtr(0, y);
        int32_t runStart = -1;
        // One block past the last ends the last run.
        for (int32_t b = 0; b <= blocks; ++b) {
            const int32_t x0 = b * kBlock;
            const int32_t x1 = std::min(x0 + kBlock, shadow.width);
            uint32_t marked = 0;
            for (int32_t x = x0; x < x1; ++x)
                marked |= row[x] ^ kShadowKey;
            if (marked != 0 && runStart < 0) {
                runStart = x0;
            } else if (marked == 0 && runStart >= 0) {
                const int32_t end = std::min(x0, shadow.width);
                target.BltRect(&keyed, ox + runStart, oy + y, shadow, runStart, y, end - runStart, 1);
                std::fill(row + runStart, row + end, kShadowKey);
                runStart = -1;
            }
        }
    }
}

} // namespace

CScene3DView::CScene3DView(CScene3D* scene_, ViewImageBackend* images)
    : scene(scene_)
    , windowImage(NewScreenImage(images, 8, 8))
    , renderImage(std::make_unique<CImage32>(8, 8))
    , shadowImage(std::make_unique<CImage32>(8, 8))
{
    shadowImage->Fill(kShadowKey);
}

CScene3DView::~CScene3DView() = default;

double CScene3DView::ZoomStep(double distance)
{
    static constexpr double bounds[] = { 10, 30, 100, 400, 600, 800, 2000 };
    static constexpr double steps[] = { 1, 2, 5, 10, 15, 20, 40, 100 };
    return StepBelow(distance, bounds, steps);
}

double CScene3DView::PanStep(double distance)
{
    static constexpr double bounds[] = { 10, 30, 100, 500, 1000 };
    static constexpr double steps[] = { 0.1, 0.25, 0.5, 1, 2, 5 };
    return StepBelow(distance, bounds, steps);
}

double CScene3DView::MoveStep(double distance)
{
    static constexpr double bounds[] = { 300, 1000, 3000 };
    static constexpr double steps[] = { 0.25, 1, 2, 5 };
    return StepBelow(distance, bounds, steps);
}

CObject3D* CScene3DView::ActiveObject() const
{
    return scene && scene->objects ? scene->objects->GetCurrent() : nullptr;
}

NRECT CScene3DView::FitRect(int32_t w, int32_t h) const
{
    NRECT out;
    FitRectKeepAspect(w, h, viewRect.width, viewRect.height, out);
    return out;
}

int32_t CScene3DView::RenderX() const
{
    return windowImage->width / 2 - renderImage->width / 2;
}

int32_t CScene3DView::RenderY() const
{
    return windowImage->height / 2 - renderImage->height / 2;
}

NRECT CScene3DView::SliderRectY() const
{
    return NRECT(windowImage->width - 210, 10, kSliderLength, kSliderThickness);
}

NRECT CScene3DView::SliderRectX() const
{
    return NRECT(windowImage->width - 30, 30, kSliderThickness, kSliderLength);
}

NRECT CScene3DView::SliderRectZ() const
{
    return NRECT(10, windowImage->height - 30, kSliderLength, kSliderThickness);
}

bool CScene3DView::CanRotateX(const CObject3D* object) const
{
    return tool == ToolRotate && object && !object->IsStage() && object->kind != Object3DCamera;
}

bool CScene3DView::CanRotateY(const CObject3D* object) const
{
    return CanRotateX(object) && !object->billboard;
}

bool CScene3DView::CanRotateZ(const CObject3D* object) const
{
    return CanRotateX(object);
}

void CScene3DView::Resize(CViewWindow* window, int32_t w, int32_t h)
{
    const NRECT fit = FitRect(w, h);
    renderImage->Resize(fit.width, fit.height);
    shadowImage->Resize(fit.width, fit.height);
    shadowImage->Fill(kShadowKey);
    windowImage->Resize(w, h);
    Redraw(window);
}

void CScene3DView::Present(CViewWindow* window)
{
    if (window)
        window->Blit(*windowImage, 0, 0, 0, 0, windowImage->width, windowImage->height);
}

void CScene3DView::Redraw(CViewWindow* window)
{
    const CObject3D* active = ActiveObject();
    if (!active)
        return;
    CImage32& target = *windowImage;
    CImage32& picture = *renderImage;
    const int32_t ox = RenderX();
    const int32_t oy = RenderY();
    // The picture covers the checkerboard but for the margins.
    FillCheckerAround(target, NRECT(ox, oy, picture.width, picture.height));

    // A canvas picture smaller than the render image (the editor sizes it
    // from the same fit, but not at the same moment) must not leave the last
    // frame's lines around it.
    if (!background || background->width < picture.width || background->height < picture.height)
        picture.Fill(kWhite);
    if (background)
        picture.CopyAt(0, 0, *background);

    scene->UpdateEye();
    scene->Render(&picture, shadowImage.get(), NRECT(0, 0, picture.width, picture.height));

    target.CopyAt(ox, oy, picture);
    BlendShadows(target, ox, oy, *shadowImage);
    target.DrawRectOutline(ox, oy, picture.width, picture.height, kBlack, 128);

    if (tool == ToolRotate && !active->IsStage() && active->kind != Object3DCamera)
        DrawSliders(*active);
    Present(window);
}

void CScene3DView::DrawSliders(const CObject3D& object)
{
    CImage32& target = *windowImage;
    const NRECT y = SliderRectY();
    const NRECT x = SliderRectX();
    const NRECT z = SliderRectZ();
    for (const NRECT* r : { &y, &x, &z })
        target.FillRect(r->x, r->y, r->width, r->height, kWhite);
    // Quarter ticks, the middle (0 degrees) one longer.
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t length = k == 2 ? 6 : 4;
        for (const NRECT* r : { &y, &z })
            target.PaintVLine(r->x + r->width / 4 * k, r->y, r->y + length - 1, kBlack, 128);
        target.PaintHLine(x.x, x.x + length - 1, x.y + x.height / 4 * k, kBlack, 128);
    }
    // The angle marks. Angles the arrow keys stepped past a half turn would
    // put the mark outside its slider, over the picture: it is left out.
    const bool turnY = CanRotateY(&object);
    if (turnY) {
        const int32_t at = TruncCoord(y.x + y.width / 2.0 - RadToDeg(object.ry) / 360.0 * y.width);
        if (y.Contains(at, y.y))
            target.PaintVLine(at, y.y, y.y + y.height - 1, kRed, 255);
    }
    const int32_t atX = TruncCoord(RadToDeg(object.rx) / 360.0 * x.height + x.y + x.height / 2.0);
    if (x.Contains(x.x, atX))
        target.PaintHLine(x.x, x.x + x.width - 1, atX, kRed, 255);
    const int32_t atZ = TruncCoord(RadToDeg(object.rz) / 360.0 * z.width + z.x + z.width / 2.0);
    if (z.Contains(atZ, z.y))
        target.PaintVLine(atZ, z.y, z.y + z.height - 1, kRed, 255);
    for (const NRECT* r : { &y, &x, &z })
        target.DrawRectOutline(r->x, r->y, r->width, r->height, kBlack, 255);
    if (!turnY)
        target.BlendFillRect(y.x, y.y, y.width, y.height, kBlack, 64);
}

int32_t CScene3DView::HitTest(int32_t x, int32_t y)
{
    if (!scene)
        return -1;
    return scene->HitTest(NRECT(0, 0, renderImage->width, renderImage->height), x - RenderX(), y - RenderY());
}

TSceneDragResult CScene3DView::MouseDown(CViewWindow* window, int32_t x, int32_t y, int button_)
{
    button = static_cast<uint8_t>(button_);
    lastX = x;
    lastY = y;
    pressed = true;
    if (tool == ToolRotate) {
        if (button_ == 0) {
            grabbedY = grabbedY || SliderRectY().Contains(x, y);
            grabbedX = grabbedX || SliderRectX().Contains(x, y);
            grabbedZ = grabbedZ || SliderRectZ().Contains(x, y);
        } else if (button_ == 1) {
            // Zeroing is allowed whatever the object: it is the way back
            // from an angle the object can no longer be turned out of.
            if (CObject3D* active = ActiveObject()) {
                if (SliderRectY().Contains(x, y))
                    active->ry = 0.0;
                if (SliderRectX().Contains(x, y))
                    active->rx = 0.0;
                if (SliderRectZ().Contains(x, y))
                    active->rz = 0.0;
            }
        }
    }
    if (tool == ToolSelect && !IsKeyDown(VK_MENU) && scene && scene->objects) {
        CObjects3DList& list = *scene->objects;
        int32_t hit = HitTest(x, y);
        if (hit != list.GetCurrentIndex()) {
            if (hit == -1)
                hit = list.FindStage();
            list.SelectOnly(hit);
        }
    }
    return MouseMove(window, x, y);
}

TSceneDragResult CScene3DView::MouseMove(CViewWindow* window, int32_t x, int32_t y)
{
    CObject3D* active = ActiveObject();
    if (!pressed || !active)
        return DragNone;
    const int32_t dx = x - lastX;
    const int32_t dy = y - lastY;
    TSceneDragResult result = DragNone;
    // A grabbed slider sets its angle from the pointer's offset from its
    // centre, or refuses when the object cannot turn about its axis.
    const auto slide = [&result](bool grabbed, bool allowed, double& angle, double value) {
        if (!grabbed)
            return;
        if (allowed)
            angle = value;
        result = allowed ? DragRotated : DragRefused;
    };
    const NRECT sy = SliderRectY();
    const NRECT sx = SliderRectX();
    const NRECT sz = SliderRectZ();
    slide(grabbedY, CanRotateY(active), active->ry, -SliderAngle(x - (sy.x + sy.width / 2)));
    slide(grabbedX, CanRotateX(active), active->rx, SliderAngle(y - (sx.y + sx.height / 2)));
    slide(grabbedZ, CanRotateZ(active), active->rz, SliderAngle(x - (sz.x + sz.width / 2)));
    if (IsKeyDown(VK_MENU)) {
        if (button == 0) {
            scene->rx -= dy * kOrbitPerPixel;
            scene->ry -= dx * kOrbitPerPixel;
        } else if (button == 1) {
            const double s = PanStep(scene->distance);
            CVector3D across(-1.0, 0.0, 0.0);
            CVector3D up(0.0, 1.0, 0.0);
            for (CVector3D* v : { &across, &up }) {
                v->RotateX(scene->rx);
                v->RotateY(scene->ry);
            }
            across.Scale(dx * s);
            up.Scale(dy * s);
            scene->target.Add(across);
            scene->target.Add(up);
        }
    } else if (tool == ToolMove && active->kind != Object3DCamera) {
        if (active->IsStage()) {
            result = DragRefused;
        } else {
            const double s = MoveStep(scene->distance);
            if (button == 0) {
                const double heading = scene->ry;
                const double c = std::cos(heading);
                const double n = std::sin(heading);
                active->MoveXZ(s * (dx * c + dy * n), s * (dx * n - dy * c));
                result = DragMoved;
            } else if (button == 1) {
                active->MoveY(-s * dy);
                result = DragMoved;
            }
        }
    }
    Redraw(window);
    lastX = x;
    lastY = y;
    return result;
}

void CScene3DView::MouseUp()
{
    pressed = false;
    grabbedY = grabbedX = grabbedZ = false;
}

void CScene3DView::ZoomIn(CViewWindow* window)
{
    if (!scene)
        return;
    scene->distance -= ZoomStep(scene->distance);
    Redraw(window);
}

void CScene3DView::ZoomOut(CViewWindow* window)
{
    if (!scene)
        return;
    scene->distance += ZoomStep(scene->distance);
    Redraw(window);
}

void CScene3DView::KeyDown(CViewWindow* window, int key)
{
    CObject3D* active = ActiveObject();
    if (!active)
        return;
    switch (key) {
    case VK_PRIOR:
    case VK_ADD:
    case VK_OEM_PLUS:
        ZoomIn(window);
        return;
    case VK_NEXT:
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        ZoomOut(window);
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        break;
    default:
        return;
    }
    if (tool != ToolRotate)
        return;
    double a = std::trunc(RadToDeg(active->rx));
    double b = std::trunc(RadToDeg(active->ry));
    if (key == VK_UP || key == VK_DOWN)
        a = NextFifteen(a, key == VK_UP);
    else
        b = NextFifteen(b, key == VK_RIGHT);
    active->rx = DegToRad(a);
    active->ry = DegToRad(b);
    Redraw(window);
}

} // namespace kiln
