#pragma once
// The view's previews as the layer-stack compositor calls them: the live
// filter preview in place of the active layer, the move and transform
// previews over it.
#include "engine/LayerStack.h"
#include "view/CMangaView.h"
#include "view/CViewHooks.h"

namespace kiln {

class ViewStackHooks final : public ILayerStackHooks {
public:
    ViewStackHooks(CMangaView& view, bool filterOn, bool previewsOn)
        : m_view(view)
        , m_filterOn(filterOn && view.hooks)
        , m_previewsOn(previewsOn && view.hooks)
    {
    }

    bool DrawActiveLayer(CImage32& target, const TBltInfo32& info, const TLayerPlace& place) override
    {
        return m_filterOn && m_view.hooks->DrawFilterPreview(m_view, target, info, place);
    }

    void AfterActiveLayer(CImage32& target, const TBltInfo32& record, const TLayerPlace& place) override
    {
        if (m_previewsOn)
            m_view.hooks->DrawLayerPreviews(m_view, target, record, place);
    }

private:
    CMangaView& m_view;
    bool m_filterOn;
    bool m_previewsOn;
};

} // namespace kiln
