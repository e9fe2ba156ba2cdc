#pragma once
#include <filesystem>

#include "app/MainFormFixture.h"
#include "engine/CMangaSystem.h"
#include "platform/MessageBox.h"
#include "support/AnsweringBoxes.h"

namespace kiln::test {

// The main window shown over a scratch folder with a "pages" folder for the
// files a test saves and opens; message boxes are answered by boxes.
class PageFilesSuite : public MainFormSuite {
protected:
    void SetUp() override
    {
        MainFormSuite::SetUp();
        std::filesystem::create_directories(scratch / "pages");
        main = MakeScratchMainForm(scratch, services);
        main->system->FitZoom = false;
        main->show();
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        MainFormSuite::TearDown();
        SetMessageBoxBackend(nullptr);
    }

    AnsweringBoxes boxes { kResultOk };
};

} // namespace kiln::test
