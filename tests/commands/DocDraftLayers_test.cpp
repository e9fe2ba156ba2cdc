/*
 * Checks that deleting draft layers happens only when a plain layer stays behind, keeps the plain
 * ones in order and comes back whole with one undo. Each page is built from a pattern string, one
 * letter per layer from index 0 up, and its layers are compared as one string of names and draft
 * marks. Patterns without that mix must leave layers and history alone.
 */
#include "commands/DocDraftLayers.h"

#include "CommandPage.h"
#include "engine/TUndoData.h"

#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

// A page whose layers are drafts where pattern says 'd', each layer told
// apart by its name.
struct DraftPage : CommandPage {
    explicit DraftPage(const std::string& pattern)
        : CommandPage(64, 48, TLayerKind::Bits32)
    {
        // Starts at 1 because CommandPage already brings the first layer: "dndd" adds three.
        for (size_t i = 1; i < pattern.size(); ++i)
            doc.AddLayer8(nullptr);
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
            doc.GetLayer(i)->prop.draft = pattern[static_cast<size_t>(i)] == 'd';
            doc.GetLayer(i)->prop.name = "layer" + std::to_string(i);
        }
        doc.SetActiveLayer(0);
    }
    std::string Names() const
    {
        // The "(d)" mark makes a layer that came back without its draft flag differ from the
        // earlier string.
        std::string names;
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            names += doc.GetLayer(i)->prop.name + (doc.GetLayer(i)->prop.draft ? "(d) " : " ");
        return names;
    }
};

TEST(DocDraftLayers, EnabledOnlyBesideALayerThatIsNoDraft)
{
    const std::pair<const char*, bool> cases[]
        = { { "dndd", true }, { "nd", true }, { "dddd", false }, { "nnn", false }, { "d", false }, { "n", false } };
    for (const auto& [pattern, enabled] : cases)
        EXPECT_EQ(HasDraftLayers(DraftPage(pattern).doc), enabled) << pattern;
}

TEST(DocDraftLayers, DeletesEveryDraftAndUndoBringsThemBack)
{
    DraftPage page("dndd");
    // Layer 2 is itself a draft, so the active index has to move: only layer1 remains, at index 0.
    page.doc.SetActiveLayer(2);
    const std::string before = page.Names();
    ASSERT_TRUE(DocDeleteDraftLayers(page.context));
    EXPECT_EQ(page.Names(), "layer1 ");
    EXPECT_EQ(page.doc.GetActiveLayerIndex(), 0);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Delete Draft");
    EXPECT_EQ(page.undo.GetCount(), 1);

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    EXPECT_EQ(page.Names(), before);

    // Two plain layers kept in order; the top one becomes active.
    DraftPage mixed("ndnd");
    ASSERT_TRUE(DocDeleteDraftLayers(mixed.context));
    EXPECT_EQ(mixed.Names(), "layer0 layer2 ");
    EXPECT_EQ(mixed.doc.GetActiveLayerIndex(), 1);
}

TEST(DocDraftLayers, DraftsAloneOrNoneChangeAndRecordNothing)
{
    for (const char* pattern : { "ddd", "nn" }) {
        DraftPage page(pattern);
        EXPECT_FALSE(DocDeleteDraftLayers(page.context)) << pattern;
        // The comparison counts as 1 for "nn", so 2 layers are expected there and 3 for "ddd".
        EXPECT_EQ(page.doc.GetLayerCount(), 3 - (pattern[0] == 'n')) << pattern;
        EXPECT_EQ(page.undo.GetCount(), 0) << pattern;
    }
}

} // namespace
} // namespace kiln
