#pragma once
// The main window with the brush window on its pattern page for the stamp,
// its pattern group 0 holding what the test puts into that group's folder,
// and the paste dialog made.
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kiln::test {

class PatternPageSuite : public MenuRoadSuite {
protected:
    void Start(const std::function<void(const std::string& folder)>& put)
    {
        main = MakeScratchMainForm(scratch, services);
        put(main->settingsFolder + "pattern/--/");
        CreateForms(*main, { "FormNew", "FormBrush", "FormTextureProperty" });
        main->resize(900, 700);
        main->show();
        brush = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        dialog = qobject_cast<TFormTextureProperty*>(main->FindForm("FormTextureProperty"));
        ASSERT_NE(brush, nullptr);
        ASSERT_NE(dialog, nullptr);
        brush->RefreshGroupLists();
        services.toolMode.kind = TMangaToolMode::kBrush;
        services.toolMode.brushMode = kStampSub;
        brush->show();
        brush->SelectPageForTool();
        QApplication::processEvents();
    }

    TFormBrush* brush = nullptr;
    TFormTextureProperty* dialog = nullptr;
};

} // namespace kiln::test
