#pragma once
#include <functional>

#include "view/TViewPreviewState.h"

#include "FilterDialogFixture.h"

namespace kiln::test {

// The colour dialogs' suite: a 32-bit page with two coloured pixels, and
// the pixels the preview shows and the layer holds.
template <class Form> class ColorDialogSuite : public FilterDialogSuite<Form> {
protected:
    static constexpr uint32_t kGrey = 0xff808080u;
    static constexpr uint32_t kOrange = 0xffc86432u; // (200, 100, 50)

    // Grey at (20, 10), orange at (120, 70) and (150, 90).
    TMDIChild* ColourPage()
    {
        TMDIChild* window = this->NewPage(TLayerKind::Bits32);
        if (!window)
            return nullptr;
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        layer.pixels32.SetPixel(20, 10, kGrey);
        layer.pixels32.SetPixel(120, 70, kOrange);
        layer.pixels32.SetPixel(150, 90, kOrange);
        layer.UpdateAllCaches();
        return window;
    }
    static uint32_t Shown(TMDIChild& window, int32_t x, int32_t y)
    {
        return window.view.Preview().preview32.GetPixel(x, y);
    }
    static uint32_t Layer(TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveLayer()->pixels32.GetPixel(x, y);
    }
    // Runs the dialog through its own entry; whileOpen closes it.
    template <class Entry> void OpenWith(Entry entry, const std::function<void()>& whileOpen)
    {
        QTimer::singleShot(0, this->form, whileOpen);
        entry();
    }
};

} // namespace kiln::test
