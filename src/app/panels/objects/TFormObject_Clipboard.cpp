#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/ClipboardImage.h"
#include "fileio/VectorClipBlock.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "view/CMangaViewBCB.h"

#include <cstring>
#include <random>

// Copy, cut and paste of vector objects between the vector layers of the
// open documents.

namespace kiln {

namespace {

// Beside the record goes this run's token: document serials start again
// with each run, so a block an earlier run left names no document of this
// one.
const char* const kRunTokenType = "application/x-panelwise-vector-run";

const std::vector<uint8_t>& RunToken()
{
    static const std::vector<uint8_t> token = [] {
        std::random_device device;
        std::vector<uint8_t> bytes(16);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(device());
        return bytes;
    }();
    return token;
}

bool IsOurRun()
{
    std::vector<uint8_t> token;
    const ClipboardBackend* clipboard = GetClipboardBackend();
    return clipboard && clipboard->Get(kRunTokenType, token) && token == RunToken();
}

// What the source looked like when this run last wrote a block: the
// layer and its objects in order. Compared by address only, never
// followed: a block resolves only while both are as they were, so a
// reorder of the layers or of the objects that keeps the count does not
// make a paste take objects that were never copied.
struct TSourceShape {
    std::vector<uint8_t> payload;
    const CMangaLayer* layer = nullptr;
    std::vector<const CMangaVector*> order;
};

TSourceShape& LastShape()
{
    static TSourceShape shape;
    return shape;
}

std::vector<const CMangaVector*> ObjectOrder(const CMangaLayer& layer)
{
    std::vector<const CMangaVector*> order;
    for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i)
        order.push_back(layer.vectors.objects.Get(i));
    return order;
}

int32_t WindowKey(const TMDIChild& window)
{
    // The low half of the serial: unique while fewer than 2^32 documents
    // were opened in the run.
    return static_cast<int32_t>(static_cast<uint32_t>(window.engine->GetSerial()));
}

// A block that still names objects of an open document.
struct TClipSource {
    int32_t type = 0;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
    int32_t layerIndex = -1;
    std::vector<CMangaVector*> objects;
};

bool ReadClipboardBlock(const TMainForm& main, TClipSource& source)
{
    TClipboardMarker marker;
    std::vector<uint8_t> payload;
    if (!GetClipboardRecord(marker, &payload) || marker.payloadSize == 0 || !IsOurRun())
        return false;
    if (marker.type != kVectorCopyBlock && marker.type != kVectorCutBlock)
        return false;
    TVectorClipList list;
    if (!ParseVectorClipPayload(payload.data(), payload.size(), list))
        return false;
    for (TMDIChild* window : DocumentWindows(main))
        if (window->engine && WindowKey(*window) == list.window)
            source.window = window;
    if (!source.window)
        return false;
    CMangaLayer* layer = source.window->engine->GetLayer(list.layerIndex);
    if (!layer || !layer->IsVector() || layer->vectors.objects.GetCount() != list.objectCount)
        return false;
    const TSourceShape& shape = LastShape();
    if (shape.payload != payload || shape.layer != layer || shape.order != ObjectOrder(*layer))
        return false;
    source.type = marker.type;
    source.layer = layer;
    source.layerIndex = list.layerIndex;
    for (int32_t index : list.indices)
        source.objects.push_back(layer->vectors.objects.Get(index));
    return true;
}

} // namespace

void TFormObject::CopyVectors()
{
    const WaitCursorScope wait;
    PutSelectionOnClipboard(kVectorCopyBlock);
}

void TFormObject::CutVectors()
{
    const WaitCursorScope wait;
    PutSelectionOnClipboard(kVectorCutBlock);
}

void TFormObject::PutSelectionOnClipboard(int32_t type)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    if (!layer || !layer->IsVector())
        return;
    TVectorClipList list;
    list.window = WindowKey(*window);
    list.layerIndex = document.GetActiveLayerIndex();
    list.objectCount = layer->vectors.objects.GetCount();
    for (int32_t j = 0; j < list.objectCount; ++j)
        if (layer->vectors.IsSelected(j))
            list.indices.push_back(j);
    const std::vector<uint8_t> payload = BuildVectorClipPayload(list);
    LastShape() = { payload, layer, ObjectOrder(*layer) };
    TClipboardMarker marker;
    marker.type = type;
    marker.payloadSize = static_cast<int32_t>(payload.size());
    if (PutClipboardRecord(marker, payload.data(), true)) {
        if (ClipboardBackend* clipboard = GetClipboardBackend())
            clipboard->Add({ kRunTokenType, RunToken() });
    }
    UpdateCutMarks();
}

bool TFormObject::ClipboardHasVectors() const
{
    TClipboardMarker marker;
    return GetClipboardRecord(marker, nullptr) && marker.payloadSize != 0
        && (marker.type == kVectorCopyBlock || marker.type == kVectorCutBlock) && IsOurRun();
}

void TFormObject::ClearClipboardBlock()
{
    if (!IsOurRun())
        return;
    PutClipboardRecord(TClipboardMarker {}, nullptr, false);
}

void TFormObject::UpdateCutMarks()
{
    for (TMDIChild* window : DocumentWindows(m_main))
        if (window->engine)
            window->engine->ClearCutMarks();
    TClipSource source;
    if (ReadClipboardBlock(m_main, source) && source.type == kVectorCutBlock)
        for (CMangaVector* object : source.objects)
            object->cutMark = true;
    Repaint();
}

void TFormObject::PasteVectors()
{
    const WaitCursorScope wait;
    TClipSource source;
    if (!ReadClipboardBlock(m_main, source)) {
        ClearClipboardBlock();
        UpdateCutMarks();
        return;
    }
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    TVectorPasteSource from;
    from.layer = source.layer;
    from.layerIndex = source.layerIndex;
    from.undo = &source.window->undo;
    from.objects = source.objects;
    from.cut = source.type == kVectorCutBlock;
    from.samePage = source.window == window;
    TChange change = PasteVectorObjects(window->input, from);
    if (change.Empty())
        return;
    if (from.cut) {
        source.window->view.UpdateLayout(true, false, -1);
        if (!from.samePage) {
            TChange taken = TChange::Objects(source.layerIndex);
            taken.AddPixels(source.layerIndex, NRECT());
            Announce(m_main, taken, source.window);
        }
        ClearClipboardBlock();
        UpdateCutMarks();
    }
    change.relayout = true;
    Announce(m_main, change, window);
}

} // namespace kiln
