#pragma once
#include "dialogs/TFloatingPanel.h"
#include "lists/CMangaPaletteView.h"
#include "platform_qt/CImageView.h"
#include "view/qt/CHookMessage.h"
#include "view/qt/QtViewScrollBar.h"

#include <array>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QScrollBar;
class QStatusBar;
class QToolButton;

namespace kiln {

class CConfigFile;
class CMangaControl;
class PanelRequests;
class TMainForm;

// The palette window: six groups of named colours, one shown as a grid of
// swatches. A click makes a swatch the foreground colour, a right click the
// background colour, a right drag moves it; the foreground can be added as
// an entry, an entry renamed and recoloured (double click) or deleted. The
// groups are read from their files at creation and written at close; a
// file that could not be read is left as it is. Whenever the foreground
// changes, the first entry of that colour is selected.
class TFormPalette : public TFloatingPanel {
    Q_OBJECT
public:
    static constexpr int kGroupCount = 6;

    explicit TFormPalette(TMainForm& main);
    ~TFormPalette() override;

    void FormCreate(const CConfigFile& config);
    void ResetPosition() override;
    // The window's section, then the six files: written, or removed for an
    // empty group.
    void SaveSettings(CConfigFile& config) const override;
    // palette.xml, paletteA.xml .. paletteE.xml in the settings folder.
    std::string PaletteFileName(int group) const;
    void LoadAll();
    void Repaint();
    void UpdateStatus();
    // The group names from the labels, or "--", "A" .. "E".
    void UpdateGroupNames();
    // Drops the hover mark once the pointer has left the grid.
    void CheckMouseLeave();
    void HandleViewEvent(const TPaletteViewEvent& event);
    // The entry becomes the foreground colour and the selected entry.
    void SelectEntry(int index);
    void SpeedButtonAddClick();
    void SpeedButtonDeleteClick();
    void ComboBoxSelect(int index);
    void FormDblClick();

    QWidget* Panel = nullptr;
    QToolButton* SpeedButtonAdd = nullptr;
    QToolButton* SpeedButtonDelete = nullptr;
    QLabel* LabelName = nullptr;
    QComboBox* ComboBox = nullptr;
    QScrollBar* ScrollBar = nullptr;
    QStatusBar* StatusBar = nullptr;

    std::array<TPaletteGroup, kGroupCount> groups;
    CMangaPaletteView view;
    // Groups whose file exists but could not be read.
    std::array<bool, kGroupCount> unreadable {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FormResize();
    // Fills the entry dialog from entry and, on OK, reads the name and the
    // channels back into it; false on Cancel or without the dialog.
    bool EditEntry(CMangaPalette& entry);
    void SyncToForeground();

    TMainForm& main;
    CMangaControl& control;
    PanelRequests& requests;
    // The colour this window set said to the others, which it does not
    // answer itself.
    void AnnounceColour();
    bool announcing = false;
    std::unique_ptr<QtViewScrollBar> bar;
    CImageView colorBox;
    CHookMessage comboHook;
    bool rightButton = false;
    bool mouseInside = false;
};

} // namespace kiln
