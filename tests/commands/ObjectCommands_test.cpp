// The object panel's, the fill panel's and the lists' edits as commands:
// each row runs one on a small page, compares the page with a golden log,
// then undoes and redoes it; a busy page refuses every one of them.
#include "CommandPage.h"
#include "commands/EditLayerFlip.h"
#include "commands/layers/LayerListEdits.h"
#include "commands/objects/FillLayerEdits.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CFiller.h"
#include "image/CFillerInfo.h"
#include "vector/CVectorObjectOps.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

namespace kiln {

namespace {

// The words are part of the golden logs below, so a changed spelling breaks every row. The switch
// has no default; a value outside the four cases falls through to the question mark.
const char* KindName(TLayerKind kind)
{
    switch (kind) {
    case TLayerKind::Bits32:
        return "32bit";
    case TLayerKind::Bits8:
        return "8bit";
    case TLayerKind::Bits1:
        return "1bit";
    case TLayerKind::Vector:
        return "vector";
    }
    return "?";
}

// Frame and FRect need different words: the convert row turns one into the other, and the word is
// what shows that the kind changed. Kinds not listed here share "other", so the log can't tell
// them apart.
const char* ObjectKindName(TMangaVectorKind kind)
{
    switch (kind) {
    case TMangaVectorKind::Rect:
        return "rect";
    case TMangaVectorKind::Poly:
        return "polygon";
    case TMangaVectorKind::Ellipse:
        return "ellipse";
    case TMangaVectorKind::Frame:
        return "frame";
    case TMangaVectorKind::FRect:
        return "rect-frame";
    case TMangaVectorKind::Image:
        return "image";
    case TMangaVectorKind::Text:
        return "text";
    case TMangaVectorKind::Stroke:
        return "stroke";
    case TMangaVectorKind::Line:
        return "line";
    default:
        return "other";
    }
}

// The page as a short readable text: each layer bottom up with its kind,
// name, visibility, opacity, offset and a checksum of its pixels, or its
// objects with kind, name, bounds and the first colours of their fills
// (which the layer table's log leaves out).
std::string ObjectPageLog(const CMangaEngine& page)
{
    std::ostringstream out;
    for (int32_t i = 0; i < page.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *page.GetLayer(i);
        // The opacity goes through int so that it prints as a number even if its type is a
        // character-sized one.
        out << i << ' ' << KindName(layer.kind) << " \"" << layer.prop.name << "\" "
            << (layer.prop.visible ? "shown" : "hidden") << ' ' << int(layer.prop.alpha);
        // A layer at the origin prints no offset, which is why only Paper has an "at" part in the
        // logs.
        if (layer.prop.ofsx != 0 || layer.prop.ofsy != 0)
            out << " at " << layer.prop.ofsx << ',' << layer.prop.ofsy;
        if (!layer.IsVector()) {
            // Each pixel is xored in and the sum then multiplied, wrapping as unsigned arithmetic
            // does. A pixel therefore counts by its place as well as its value, and a moved pixel
            // shows up as readily as a recoloured one.
            uint32_t sum = 2166136261u;
            for (uint32_t pixel : LayerPixels(layer))
                sum = (sum ^ pixel) * 16777619u;
            // Eight hex digits and the terminator take 9 of the 12 characters.
            char hex[12];
            std::snprintf(hex, sizeof hex, "%08x", sum);
            out << " sum " << hex << '\n';
            // A pixel layer is complete in one line; only vector layers go on to list objects.
            continue;
        }
        out << '\n';
        for (int32_t k = 0; k < layer.vectors.objects.GetCount(); ++k) {
            const CMangaVector& object = *layer.vectors.objects.Get(k);
            const NRECT b = object.GetBounds();
            out << "  " << ObjectKindName(object.prop.kind) << " \"" << object.prop.name << "\" " << b.x << ',' << b.y
                << ' ' << b.width << 'x' << b.height;
            if (object.filler.layers.GetCount() > 0) {
                out << " fills";
                // Only the lowest byte of the first colour is printed, in decimal: 0xff000011
                // shows as 17. An edit to the other channels, or to the rest of the gradient,
                // leaves this log unchanged.
                for (int32_t f = 0; f < object.filler.layers.GetCount(); ++f)
                    out << ' ' << (object.filler.layers.Get(f)->gradient.c0 & 0xff);
            }
            out << '\n';
        }
    }
    return out.str();
}

// Three layers: paper (32 bits, offset, partly opaque), the active vector
// layer "Ink" at index 1 with three objects (the middle one current, with
// three fills), and a hidden vector layer "Notes" with one.
struct ObjectPage : CommandPage {
    // Builds the page that kBefore describes. The rows address layers and objects by fixed index,
    // so the order of the calls here matters: Paper is 0, Ink 1, Notes 2, and within Ink the
    // objects A, B, C are 0, 1, 2.
    ObjectPage()
        : CommandPage(64, 48, TLayerKind::Bits32)
    {
        // Scales and flips reach the objects through their own code.
        doc.system = &objectSystem;
        CMangaLayer& paper = *doc.GetLayer(0);
        paper.prop.name = "Paper";
        paper.prop.alpha = 200;
        paper.prop.ofsx = 3;
        paper.prop.ofsy = 5;
        paper.pixels32.SetPixel(7, 2, 0xff102030u);
        int32_t index = 0;
        CMangaLayer* ink = doc.AddVectorLayer(&index);
        ink->prop.name = "Ink";
        Add(*ink, "A").SetRect(10, 20, 30, 14);
        CMangaVector& b = Add(*ink, "B");
        b.SetFrameRect(40, 8, 16, 12, 2);
        // The three fills differ only in the low byte, the part the log prints, so 0x11, 0x22 and
        // 0x33 appear as 17, 34 and 51 and a reordered or missing fill can be recognised.
        for (uint32_t tag : { 0x11u, 0x22u, 0x33u })
            b.filler.AddGradient(0, 0, 0xff000000u | tag, 10, 10, 0xffffffffu, 0, 0, 0);
        Add(*ink, "C").SetEllipse(4, 30, 9, 6);
        // This makes B current and also leaves it the one selected object: the rows that delete,
        // scale and mirror "the selected object" select nothing themselves and act on B.
        ink->vectors.SetActive(1);
        CMangaLayer* notes = doc.AddVectorLayer(&index);
        notes->prop.name = "Notes";
        notes->prop.visible = false;
        Add(*notes, "D").SetRect(2, 3, 5, 4);
        notes->vectors.SetActive(0);
        // The commands work on the active layer, so Ink is made active again once Notes has been
        // added above it.
        doc.SetActiveLayer(1);
        // Comes after all the building, so that the setup does not count as an edit; the busy test
        // expects modified to be still false after a refused command.
        undo.MarkClean();
        doc.modified = false;
    }
    // Appends, since the insertion index is the current object count. The import row also calls it
    // from inside a command, on the layer that the command passes in.
    CMangaVector& Add(CMangaLayer& layer, const std::string& name)
    {
        CMangaVector* object = doc.AddVectorObject(&layer, layer.vectors.objects.GetCount());
        object->prop.name = name;
        return *object;
    }
    CMangaLayer& Ink() { return *doc.GetLayer(1); }
    CVectorObjectOps ops;
    // doc.system points at this member, which is given the address of ops. Declaring ops first has
    // it built before this object and destroyed after it.
    CMangaSystem objectSystem { nullptr, &ops };
    // Mode 0 undoes one entry and mode 1 redoes it, which is how the first test uses them.
    void Step(int mode)
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(mode, doc, undo, display);
    }
};

// Every undo has to come back to exactly this text. It holds what ObjectPageLog prints for a fresh
// ObjectPage, so a change to either the constructor or the log format must be matched here and in
// each row's golden text.
const char* const kBefore = "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n"
                            "1 vector \"Ink\" shown 255\n"
                            "  rect \"A\" 10,20 30x14\n"
                            "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n"
                            "  ellipse \"C\" 4,30 9x6\n"
                            "2 vector \"Notes\" hidden 255\n"
                            "  rect \"D\" 2,3 5x4\n";

// The objects and, through them, the picture of layer index.
TChange ObjectsOf(int32_t index)
{
    // The tests compare whole TChange values, so both parts are needed: a command that reported
    // the objects without the pixels would fail its row.
    TChange change = TChange::Objects(index);
    change.AddPixels(index, NRECT());
    return change;
}

// One command with its expected outcome. The rows fill the fields by position, so the order of the
// members matters. The text in what does more than label a failure: the locked layer test looks
// rows up by it.
struct Row {
    const char* what;
    std::function<TChange(ObjectPage&)> run;
    const char* after;
    TChange change;
    // The undo entry the command writes.
    const char* caption;
};

TChange Select(ObjectPage& p, std::initializer_list<int32_t> indices)
{
    auto& list = p.Ink().vectors;
    // Drops the selection of B that the constructor left, so that { 0, 2 } means A and C alone.
    list.ClearSelection();
    for (int32_t i : indices)
        list.SetSelected(i, true);
    return {};
}

// Pastes the first object of the given layer into the active layer, Ink, on the same page. With
// cut set, the object must also leave its own layer.
TChange PasteSource(ObjectPage& p, int32_t layerIndex, bool cut)
{
    TVectorPasteSource source;
    source.layer = p.doc.GetLayer(layerIndex);
    source.layerIndex = layerIndex;
    // Source and target share one history here. The cut row therefore expects a single entry,
    // "Cut/Paste Vector", and one undo step that both removes the pasted object and brings back
    // the cut one.
    source.undo = &p.undo;
    source.objects.push_back(source.layer->vectors.objects.Get(0));
    source.cut = cut;
    source.samePage = true;
    return PasteVectorObjects(p.context, source);
}

// Every test runs each row on a new ObjectPage, so rows don't depend on one another. Positions in
// the golden texts can be worked out from the setup: mirroring B across the 64-pixel page moves
// its left edge from 40 to 64 - 40 - 16 = 8, and scaling it by 2 and 0.5 turns 16x12 into 32x6
// with the corner still at 40,8.
const Row kRows[] = {
    { "add a new object after the current one",
        [](ObjectPage& p) {
            // With -1 for the index the new object goes right after the current one: B is at 1, so
            // N lands at 2 and C moves up to 3.
            return AddVectorObject(p.context, -1, "Vector (Add)", [](CMangaEngine&, CMangaLayer&, CMangaVector& o) {
                o.SetEllipse(50, 33, 7, 11);
                o.prop.name = "N";
            });
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"N\" 50,33 7x11\n  ellipse \"C\" 4,30 9x6\n"
        "2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Add)" },
    { "duplicate the current object", [](ObjectPage& p) { return DuplicateVectorObject(p.context); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n"
        "  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Copy)" },
    { "delete the lone selected object", [](ObjectPage& p) { return DeleteVectorObjects(p.context); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Delete)" },
    { "delete two selected objects",
        [](ObjectPage& p) {
            // With two objects removed the expected caption becomes "Vector (Deletes)", while the
            // row above, with one, has "Vector (Delete)".
            Select(p, { 0, 2 });
            return DeleteVectorObjects(p.context);
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Deletes)" },
    { "edit one object",
        [](ObjectPage& p) {
            // Index 2 is C, although B is current and selected: the object is chosen by the index
            // alone.
            return EditVectorObject(p.context, 2, "Vector Property",
                [](CMangaEngine&, CMangaLayer&, CMangaVector& o) { o.SetEllipse(6, 31, 12, 5); });
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"C\" 6,31 12x5\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector Property" },
    { "edit one object's properties",
        [](ObjectPage& p) {
            // A copy taken before the command runs, because the edit renames the object in place;
            // after the undo the name must read A again.
            TMangaVectorProp saved = p.Ink().vectors.objects.Get(0)->prop;
            return EditVectorObjectProperties(p.context, 0, saved, "Vector Property",
                [](CMangaEngine&, CMangaLayer&, CMangaVector& o) { o.prop.name = "A2"; });
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A2\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector Property" },
    { "edit the selected objects of the layer",
        [](ObjectPage& p) {
            Select(p, { 0, 2 });
            return EditVectorLayer(p.context, "Vector Property", [](CMangaEngine&, CMangaLayer& layer) {
                // The command passes the whole layer, so the edit itself has to skip unselected
                // objects. B keeps its name while A and C gain the x.
                for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i)
                    if (layer.vectors.IsSelected(i))
                        layer.vectors.objects.Get(i)->prop.name += "x";
            });
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"Ax\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"Cx\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector Property" },
    { "scale the selected object about its corner",
        [](ObjectPage& p) { return ScaleVectorObjects(p.context, 2.0, 0.5, true); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 32x6 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Transform Vector" },
    { "mirror the selected object",
        [](ObjectPage& p) { return FlipVectorObjects(p.context, EditLayerMirror, "Vector Mirror"); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 8,8 16x12 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector Mirror" },
    { "convert the rectangular frame into a frame",
        [](ObjectPage& p) {
            return ConvertVectorObject(
                p.context,
                [](CMangaVector& o) {
                    const double x = o.rect.x, y = o.rect.y, w = o.rect.width, h = o.rect.height;
                    // The corners run from 40 to 56 and from 8 to 20. The log expects bounds of
                    // 17x13 for this frame, as both end points count, where the rectangle had
                    // 16x12. The fills must survive the change of kind.
                    o.SetFrame({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } }, o.prop.lineWidth);
                    return true;
                },
                true);
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  frame \"B\" 40,8 17x13 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector Convert" },
    { "read objects into the layer",
        [](ObjectPage& p) {
            bool read = false;
            return ReplaceVectorLayerObjects(
                p.context, "Vector (Import)",
                [&p](CMangaEngine&, CMangaLayer& layer) {
                    // Nothing here removes A, B and C, yet the golden text holds F alone: the
                    // layer's earlier objects are gone from the result, and undo has to restore
                    // all three.
                    p.Add(layer, "F").SetRect(1, 2, 3, 4);
                    return true;
                },
                read);
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"F\" 1,2 3x4\n"
        "2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Import)" },
    { "drag object 0 onto row 2 of the object list", [](ObjectPage& p) { return MoveVectorObject(p.context, 2, 0); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n  rect \"A\" 10,20 30x14\n"
        "2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector (Insert)" },
    { "paste a copy of the hidden layer's object", [](ObjectPage& p) { return PasteSource(p, 2, false); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n  rect \"D\" 2,3 5x4\n"
        "2 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Paste Vector" },
    { "paste what was cut from the hidden layer", [](ObjectPage& p) { return PasteSource(p, 2, true); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n  ellipse \"C\" 4,30 9x6\n  rect \"D\" 2,3 5x4\n"
        "2 vector \"Notes\" hidden 255\n",
        [] {
            // A cut touches two layers, the one pasted into and the one it was taken from, so the
            // expected change joins both.
            TChange change = ObjectsOf(1);
            change |= ObjectsOf(2);
            return change;
        }(),
        "Cut/Paste Vector" },
    { "delete the current fill",
        [](ObjectPage& p) {
            // Picks the middle fill of B, so 34 is the one that disappears and 17 and 51 remain.
            p.Ink().vectors.objects.Get(1)->filler.layers.SetCurrent(1);
            return DeleteFillLayer(p.context);
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 51\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector ()" },
    { "set the gradient of fill 2",
        [](ObjectPage& p) {
            // The new low byte 0x44 prints as 68 in place of 51. The fill is addressed by index,
            // and the other two keep their colours.
            return EditFillGradient(p.context, 2, [](TFillerGradient& gradient) { gradient.c0 = 0xff000044u; });
        },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 17 34 68\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Vector ()" },
    { "drag fill 0 onto row 2 of the fill list", [](ObjectPage& p) { return MoveFillLayer(p.context, 2, 0); },
        "0 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n1 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n"
        "  rect-frame \"B\" 40,8 16x12 fills 34 51 17\n  ellipse \"C\" 4,30 9x6\n2 vector \"Notes\" hidden 255\n"
        "  rect \"D\" 2,3 5x4\n",
        ObjectsOf(1), "Add (Filler)" },
    { "drag the paper layer to the top of the layer list",
        [](ObjectPage& p) { return MoveLayerInStack(p.context, 2, 0); },
        "0 vector \"Ink\" shown 255\n  rect \"A\" 10,20 30x14\n  rect-frame \"B\" 40,8 16x12 fills 17 34 51\n"
        "  ellipse \"C\" 4,30 9x6\n1 vector \"Notes\" hidden 255\n  rect \"D\" 2,3 5x4\n"
        "2 32bit \"Paper\" shown 200 at 3,5 sum 7d4c2a95\n",
        [] {
            // Paper moves from index 0 to 2, which shifts Ink and Notes down by one. The moved
            // layer is also expected to become the active one, although Ink was active before.
            TChange change = TChange::Layers(TLayerRange::Span(0, 2));
            change.activeLayer = 2;
            return change;
        }(),
        "Layer (Insert)" },
};

// The log is compared after the run, after the undo and after the redo, so a command that records
// too little for either direction fails even when its first result is right.
TEST(ObjectCommands, EachRunsUndoesAndRedoesWithItsChange)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        ObjectPage q;
        // An assertion and not an expectation: if the starting page is off, no later comparison
        // means anything, and the test ends here.
        ASSERT_EQ(ObjectPageLog(q.doc), kBefore);
        EXPECT_EQ(row.run(q), row.change);
        EXPECT_EQ(ObjectPageLog(q.doc), row.after);
        // Has to hold before the next line reads the caption through the entry that PeekUndo
        // returns.
        ASSERT_TRUE(q.undo.CanUndo());
        EXPECT_EQ(q.undo.PeekUndo()->caption, row.caption);
        q.Step(0);
        EXPECT_EQ(ObjectPageLog(q.doc), kBefore);
        q.Step(1);
        EXPECT_EQ(ObjectPageLog(q.doc), row.after);
    }
}

TEST(ObjectCommands, ABusyPageRefusesEveryOne)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        ObjectPage p;
        // The flag sits in this page's own objectSystem, so it goes away with the page and can't
        // affect the next row.
        p.doc.system->busy = true;
        // A refusal shows as an empty change, with page, history and modified flag untouched. The
        // row that deletes two objects still alters the selection before its command runs, but the
        // log doesn't print selection.
        EXPECT_TRUE(row.run(p).Empty());
        EXPECT_EQ(ObjectPageLog(p.doc), kBefore);
        EXPECT_FALSE(p.undo.CanUndo());
        EXPECT_FALSE(p.doc.modified);
    }
}

// Delete and paste refuse a locked layer, as the panel's menus do; the
// other edits take the active layer locked or hidden, as the panel always
// let them.
TEST(ObjectCommands, ALockedLayerRefusesDeleteAndPasteOnly)
{
    // These must match the what texts of the rows letter for letter. A renamed row would no longer
    // be found and would be expected to succeed on the locked layer.
    const std::string refused[] = { "delete the lone selected object", "delete two selected objects",
        "paste a copy of the hidden layer's object", "paste what was cut from the hidden layer" };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        ObjectPage p;
        p.Ink().prop.locked = true;
        // Hidden as well as locked, so that the remaining rows show that neither state stops them.
        p.Ink().prop.visible = false;
        const bool refuses = std::find(std::begin(refused), std::end(refused), row.what) != std::end(refused);
        EXPECT_EQ(row.run(p).Empty(), refuses);
        EXPECT_EQ(p.undo.CanUndo(), !refuses);
        if (refuses) {
            // The log prints shown or hidden, so Ink is made visible again before the comparison
            // with kBefore; the lock isn't printed and can stay.
            p.Ink().prop.visible = true;
            EXPECT_EQ(ObjectPageLog(p.doc), kBefore);
        }
    }
}

// A cut from another page records the removal in that page's own history.
TEST(ObjectCommands, ACutFromAnotherPageIsRecordedThere)
{
    // Two complete pages, each with its own document and history.
    ObjectPage target;
    ObjectPage source;
    TVectorPasteSource from;
    from.layer = source.doc.GetLayer(2);
    from.layerIndex = 2;
    // Names the history that is to receive the removal; in PasteSource this is the target's own.
    from.undo = &source.undo;
    from.objects.push_back(from.layer->vectors.objects.Get(0));
    from.cut = true;
    const TChange change = PasteVectorObjects(target.context, from);
    // The change describes the target page only. The removal on the other page is not part of it,
    // so layer 2 doesn't appear as it does in the cut row.
    EXPECT_EQ(change, ObjectsOf(1));
    ASSERT_TRUE(target.undo.CanUndo());
    EXPECT_EQ(target.undo.PeekUndo()->caption, "Paste Vector");
    ASSERT_TRUE(source.undo.CanUndo());
    // The single "Cut/Paste Vector" of the same-page case is split in two here, one entry in each
    // history.
    EXPECT_EQ(source.undo.PeekUndo()->caption, "Cut Vector");
    EXPECT_EQ(source.doc.GetLayer(2)->vectors.objects.GetCount(), 0);
    // Undoing on the source page alone puts D back, without any step on the target.
    source.Step(0);
    EXPECT_EQ(ObjectPageLog(source.doc), kBefore);
}

} // namespace

} // namespace kiln
