#pragma once
#include "image/class_array.h"
#include "scene3d/CObject3D.h"

#include <cstdint>

namespace kiln {

// The numbers the editor has given out so far per kind, to name new
// objects; the two spares stay 0.
struct TObject3DCounters {
    int32_t camera = 0;
    int32_t box = 0;
    int32_t plane = 0;
    int32_t roof = 0;
    int32_t stairway = 0;
    int32_t spare0 = 0;
    int32_t spare1 = 0;
};

// The ordered, owning object list of a 3D scene, with a current object and
// one selected flag per object. Every operation keeps the flags in step with
// the objects, so a flag moves and goes with its object.
class CObjects3DList {
public:
    static constexpr int32_t kCapacity = 1024;

    TObject3DCounters counters;

    void Clear();
    int32_t GetCount() const { return objects.objects.GetCount(); }
    int32_t GetCurrentIndex() const { return objects.objects.GetCurrentIndex(); }
    CObject3D* Get(int32_t index) const { return objects.objects.Get(index); }
    CObject3D* GetCurrent() const { return Get(GetCurrentIndex()); }
    bool IsSelected(int32_t index) const { return objects.IsSelected(index); }

    // A new object, current and alone selected; null when the list is full.
    CObject3D* Add(int32_t* outIndex);
    // A new object at the end, current; the selection is not touched.
    CObject3D* AppendObject(int32_t* outIndex);
    // A copy of the current object right behind it, current and alone
    // selected; on an empty list a default object and no out index.
    CObject3D* Duplicate(int32_t* outIndex);
    bool MoveObject(int32_t to, int32_t from);
    // Passes the default camera's mark on when it is the one deleted.
    void DeleteCurrent();
    bool DeleteAt(int32_t index);
    // Null clears the list.
    void CopyFrom(const CObjects3DList* other);

    int32_t CountKind(TObject3DKind kind) const;
    void SetDefaultCamera(int32_t index);
    int32_t DefaultCameraIndex() const;
    int32_t FindStage() const;
    void ActivateFirstIfCamera();

    void SelectOnly(int32_t index) { objects.SetActive(index); }
    void NormalizeSelection() { objects.UpdateCurrent(); }
    void ClearSelection() { objects.ClearSelection(); }
    // Adds to or takes from the selection, then normalises it.
    void SetSelected(int32_t index, bool value) { objects.SetSelected(index, value); }

private:
    class_array2<CObject3D, kCapacity> objects;

    int32_t FindFirst(bool (*test)(const CObject3D&)) const;
};

} // namespace kiln
