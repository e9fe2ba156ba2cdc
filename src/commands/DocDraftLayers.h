#pragma once

namespace kiln {

class CMangaEngine;
class TEditContext;

// Whether the page has a draft layer ("底稿") beside at least one that is
// not: what enables "删除全部底稿图层(&J)", so that the command never meets a
// page made of drafts alone.
bool HasDraftLayers(const CMangaEngine& document);

// Edit > "删除全部底稿图层(&J)": every draft layer deleted, the page recorded
// whole before ("Delete Draft"), the top layer made active. False, nothing
// changed or recorded, without a page or an undo store or when
// HasDraftLayers says no; the caller refreshes the window as after any
// canvas change.
bool DocDeleteDraftLayers(TEditContext& context);

} // namespace kiln
