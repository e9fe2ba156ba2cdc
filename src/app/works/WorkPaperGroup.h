#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QObject>

#include "dialogs/CUnitSizeEdit.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace kiln {

class CMangaViewProject;

// The paper rows of the work dialogs ("纸张设置"): width and height with
// their units, the paper preset, the resolution and the layer kind of new
// pages, over a size binding that keeps the paper in pixels. The new-work
// and page-adding dialogs each hold one; their presets differ in number.
class TWorkPaperGroup : public QObject {
    Q_OBJECT
public:
    // The group box at (x, y) in parent with the first presetCount paper
    // presets.
    TWorkPaperGroup(QWidget* parent, int x, int y, int presetCount);

    // The resolution box as an integer; nothing when its text is not one.
    std::optional<int32_t> Dpi() const;
    // Units, resolution, preset and layer kind from the work, then the size
    // in its units at its resolution.
    void ShowWork(const CMangaViewProject& work);
    // Both sides from texts in cm at the resolution of the box; a text that
    // is not a number leaves the rest undone.
    void ApplyPresetSize(const std::string& widthCm, const std::string& heightCm);
    // Units cm and the size of the preset chosen in the preset box; only
    // while the dialog shows, so a program's choice changes no size.
    void ComboBoxTypeSelect();
    void EditWidthKeyUp();
    void EditHeightKeyUp();
    void ComboBoxXSelect();
    void ComboBoxYSelect();
    // Both texts at the chosen resolution; the pixels stay, the preset goes.
    void ComboBoxDpiSelect();
    // A resolution typed: the texts stay (only a choice from the list
    // rewrites them) and are read again at it.
    void ComboBoxDpiEdited();
    // Every control of the group enabled or not.
    void SetEnabled(bool enabled);

    QGroupBox* GroupBoxPage = nullptr;
    QLineEdit* EditWidth = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QLineEdit* EditHeight = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QComboBox* ComboBoxType = nullptr;
    QComboBox* ComboBoxDpi = nullptr;
    QComboBox* ComboBoxLayer = nullptr;
    CUnitSizeEdit binding;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kiln
