#pragma once
// A page whose active layer is a vector layer, with the object panel, the
// 3D editor and its property dialog made: the editor is reached as a hand
// reaches it, through the object panel's "3D 透视(&D)...".
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

#include "app/MenuRoad.h"

#include <gtest/gtest.h>

namespace kiln::test {

class SceneEditorSuite : public MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        StartMainWindow({});
        window = NewPageFromDialog(*main, 9, 3);
        ASSERT_NE(window, nullptr);
        layer = window->engine->GetActiveLayer();
        ASSERT_TRUE(layer && layer->IsVector());
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        editor = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
        property = qobject_cast<TFormObject3DProperty*>(main->FindForm("FormObject3DProperty"));
        ASSERT_TRUE(panel && editor && property);
    }

    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
    TFormObject* panel = nullptr;
    TFormObject3D* editor = nullptr;
    TFormObject3DProperty* property = nullptr;
};

} // namespace kiln::test
