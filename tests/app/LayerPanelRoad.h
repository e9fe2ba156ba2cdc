#pragma once
// The layer panel of the shown main window on a 300 x 200 page: its menus
// opened and picked as a hand does, the page's layers set up and read back,
// questions answered from a list.
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "engine/TVectorRenderParam.h"
#include "image/CImage32.h"

#include "MenuRoad.h"
#include "NewPageOfSize.h"

#include <gtest/gtest.h>

namespace kiln::test {

// Message boxes answered from a list, in order; Cancel once it runs out.
class ScriptedBoxes : public MessageBoxBackend {
public:
    MessageResult Show(
        void*, const std::string&, const std::string& text, MessageIcon icon, MessageButtons buttons) override
    {
        asked.push_back(text);
        icons.push_back(icon);
        kinds.push_back(buttons);
        if (answers.empty())
            return kResultCancel;
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Nothing asked yet, and these answers to come.
    void Expect(std::initializer_list<MessageResult> next)
    {
        answers = next;
        asked.clear();
        icons.clear();
        kinds.clear();
    }
    std::deque<MessageResult> answers;
    std::vector<std::string> asked;
    std::vector<MessageIcon> icons;
    std::vector<MessageButtons> kinds;
};

// Each object a pixel in its colour at (10 x, 5 x) canvas pixels, x its line
// width, so a test can tell which objects were drawn.
class PointRenderer : public IVectorRenderer {
public:
    void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) override
    {
        const auto x = static_cast<int32_t>(param.TargetX(10.0 * object.prop.lineWidth));
        const auto y = static_cast<int32_t>(param.TargetY(5.0 * object.prop.lineWidth));
        target.SetPixel(x, y, object.prop.color);
    }
};

// One layer as a test compares it: name, kind and the pixel at the probe.
struct TLayerFacts {
    std::string name;
    TLayerKind kind;
    uint32_t probe;
    bool operator==(const TLayerFacts&) const = default;
};

struct TStackFacts {
    std::vector<TLayerFacts> layers;
    int32_t active;
    bool operator==(const TStackFacts&) const = default;
};

inline constexpr int32_t kProbeX = 30;
inline constexpr int32_t kProbeY = 20;

inline uint32_t Probe(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.pixels32.GetPixel(kProbeX, kProbeY);
    case TLayerKind::Bits8:
        return layer.pixels8.GetPixel(kProbeX, kProbeY);
    case TLayerKind::Bits1:
        return layer.pixels1.GetPixel(kProbeX, kProbeY);
    case TLayerKind::Vector:
        return static_cast<uint32_t>(layer.vectors.objects.GetCount());
    }
    return 0;
}

class LayerPanelRoad : public MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        SetMessageBoxBackend(&questions);
        StartMainWindow({ "FormNew", "FormLayer", "FormResample", "FormRot", "FormSelectExtend", "FormLayerSelect" });
        form = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(form, nullptr);
        window = NewPageOfSize(*main, "300", "200");
        ASSERT_NE(window, nullptr);
        page = window->engine.get();
    }
    void TearDown() override { MenuRoadSuite::TearDown(); }
    // The page emptied, then one layer of each kind bottom up, named
    // after its place, the active one as given; no undo step, unmodified.
    void Layers(std::initializer_list<TLayerKind> kinds, int32_t active)
    {
        while (page->GetLayerCount() > 0)
            page->DeleteLayer(0);
        int32_t i = 0;
        for (TLayerKind kind : kinds) {
            CMangaLayer* layer = page->InsertLayer(i, kind);
            ASSERT_NE(layer, nullptr);
            layer->prop.name = "L" + std::to_string(i);
            ++i;
        }
        page->SetActiveLayer(active);
        page->modified = false;
        window->undo.Clear();
        UpdatePanels(*main, RefreshLayerPanelLayout);
    }
    TStackFacts Stack() const
    {
        TStackFacts facts { {}, page->GetActiveLayerIndex() };
        for (int32_t i = 0; i < page->GetLayerCount(); ++i) {
            const CMangaLayer& layer = *page->GetLayer(i);
            facts.layers.push_back({ layer.prop.name, layer.kind, Probe(layer) });
        }
        return facts;
    }
    // The panel's menu opened as a hand does and the item picked.
    void PickPanel(QMenu* menu, QAction* item)
    {
        emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        item->trigger();
        QApplication::processEvents();
    }
    bool EnabledIn(QMenu* menu, QAction* item)
    {
        emit menu->aboutToShow();
        return item->isEnabled();
    }
    // Undo, then redo, through the main window's Edit menu: before and after
    // come back each time.
    void ExpectUndoRedo(const TStackFacts& before, const TStackFacts& after)
    {
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(Stack(), before);
        Pick("EditRedoItem", "EditItem");
        EXPECT_EQ(Stack(), after);
    }

    ScriptedBoxes questions;
    TFormLayer* form = nullptr;
    TMDIChild* window = nullptr;
    CMangaEngine* page = nullptr;
};

} // namespace kiln::test
