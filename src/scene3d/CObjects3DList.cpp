/*
 * Keeps the scene's objects and their selected flags as two parallel arrays, changed at the same
 * index on insert, move and delete. AppendObject leaves the flags alone, so Add and Duplicate grow
 * them separately. Camera and stage lookups share FindFirst, whose -1 means no match.
 */
#include "scene3d/CObjects3DList.h"

namespace kiln {

void CObjects3DList::Clear()
{
    objects.objects.Clear();
    objects.flags.Clear();
    counters = {};
}

CObject3D* CObjects3DList::AppendObject(int32_t* outIndex)
{
    return objects.objects.AddNew(outIndex);
}

CObject3D* CObjects3DList::Add(int32_t* outIndex)
{
    // A full list gets neither a flag nor an object, so the arrays stay in step.
    if (objects.flags.GetCount() < kCapacity)
        objects.flags.AddNew(nullptr);
    CObject3D* added = AppendObject(outIndex);
    ClearSelection();
    NormalizeSelection();
    return added;
}

CObject3D* CObjects3DList::Duplicate(int32_t* outIndex)
{
    // Read before AppendObject, which makes the new object the current one.
    const int32_t at = GetCurrentIndex();
    const CObject3D* source = Get(at);
    if (objects.flags.GetCount() < kCapacity) {
        int32_t flag = 0;
        objects.flags.AddNew(&flag);
        // With object 1 of 3 current, flag and copy both start at index 3 and move to 2.
        objects.flags.Move(at + 1, flag);
    }
    int32_t index = 0;
    CObject3D* copy = AppendObject(&index);
    if (copy)
        objects.objects.Move(at + 1, index);
    ClearSelection();
    NormalizeSelection();
    if (copy && source) {
        // The source keeps its address while the list moves around it.
        copy->CopyFrom(source);
        if (outIndex)
            *outIndex = at + 1;
    }
    return copy;
}

bool CObjects3DList::MoveObject(int32_t to, int32_t from)
{
    if (!objects.objects.Move(to, from))
        return false;
    objects.flags.Move(to, from);
    return true;
}

bool CObjects3DList::DeleteAt(int32_t index)
{
    if (!objects.objects.InRange(index))
        return false;
    objects.flags.RemoveAt(index);
    objects.objects.RemoveAt(index);
    return true;
}

void CObjects3DList::DeleteCurrent()
{
    const int32_t at = GetCurrentIndex();
    // Looked up before the deletion, because the mark goes with the object.
    const int32_t defaultCamera = DefaultCameraIndex();
    if (!DeleteAt(at))
        return;
    NormalizeSelection();
    // The first remaining camera inherits the mark; with none left, the -1 from FindFirst marks
    // nothing.
    if (at == defaultCamera)
        SetDefaultCamera(FindFirst([](const CObject3D& o) { return o.kind == Object3DCamera; }));
}

void CObjects3DList::CopyFrom(const CObjects3DList* other)
{
    Clear();
    if (!other || other == this)
        return;
    counters = other->counters;
    for (int32_t i = 0; i < other->GetCount(); ++i) {
        CObject3D* added = Add(nullptr);
        if (!added)
            break;
        added->CopyFrom(other->Get(i));
    }
    // Each Add selected its own new object, so the source's current index is restored last. Its
    // other selected flags are not carried over.
    SelectOnly(other->GetCurrentIndex());
}

int32_t CObjects3DList::CountKind(TObject3DKind kind) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        n += Get(i)->kind == kind ? 1 : 0;
    return n;
}

void CObjects3DList::SetDefaultCamera(int32_t index)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        CObject3D* o = Get(i);
        // Rewriting every camera leaves at most one marked; -1 or the index of a non-camera
        // unmarks them all.
        if (o->kind == Object3DCamera)
            o->camera.defaultCamera = i == index;
    }
}

int32_t CObjects3DList::FindFirst(bool (*test)(const CObject3D&)) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (test(*Get(i)))
            return i;
    return -1;
}

int32_t CObjects3DList::DefaultCameraIndex() const
{
    return FindFirst([](const CObject3D& o) { return o.kind == Object3DCamera && o.camera.defaultCamera; });
}

int32_t CObjects3DList::FindStage() const
{
    return FindFirst([](const CObject3D& o) { return o.IsStage(); });
}

void CObjects3DList::ActivateFirstIfCamera()
{
    const CObject3D* current = GetCurrent();
    if (current && current->kind == Object3DCamera)
        SelectOnly(0);
}

} // namespace kiln
