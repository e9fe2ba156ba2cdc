#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QDialog>

#include "dialogs/CMangaStyles.h"
#include "dialogs/CUnitSizeEdit.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace kiln {

class CConfigFile;

// File > New: the canvas size in pixel, cm or inch (or a paper preset or a
// recently used style), the resolution and the first layer's kind; or a
// template document from the template folder. The dialog only collects the
// values; the main window's command reads them after OK. It is made once at
// start-up and keeps its values while the program runs, its settings in the
// config section "NewWindow" and its recent styles in style.xml.
class TFormNew : public QDialog {
    Q_OBJECT
public:
    explicit TFormNew(QWidget* parent = nullptr);
    ~TFormNew() override;

    // Reads the settings and the recent styles. Folders end with "/".
    void FormCreate(const CConfigFile& config, const std::string& settingsFolder, const std::string& templateFolder);
    // Writes the settings and style.xml; false when style.xml could not be
    // written.
    bool SaveSettings(CConfigFile& config) const;

    // Rebuilds ListBoxStyle from the recent styles.
    void DescribeSize();
    // The template folder joined with the selected name; empty without a
    // selection or when that file is gone.
    std::string SelectedTemplatePath() const;
    bool HasTemplateSelection() const;
    // The number in ComboBoxDpi; nothing when it is not an integer.
    std::optional<int32_t> Dpi() const;
    bool SizePageActive() const;

    void DrawPreview();
    void UpdateStatusText();
    void UpdateOkButton();
    void FillTemplateList();
    void FocusWidth();
    void ApplyDpi();
    void DeleteSelectedStyle();

    // Controls.
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetSize = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QComboBox* ComboBoxType = nullptr;
    QComboBox* ComboBoxDpi = nullptr;
    QComboBox* ComboBoxLayer = nullptr;
    QListWidget* ListBoxStyle = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QWidget* PaintBoxPreview = nullptr;
    QWidget* TabSheetTemplate = nullptr;
    QListWidget* ListBoxTemplate = nullptr;
    QPushButton* ButtonTemplate = nullptr;
    QWidget* PaintBoxPreview2 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The size in pixels the dialog delivers, and its units.
    CUnitSizeEdit sizeBinding;
    CMangaStyles styles;
    // Drawn for the page shown; both preview boxes show it.
    CImageView preview;
    CImage32 templateThumbnail;
    int32_t templateWidth = 1;
    int32_t templateHeight = 1;
    std::string settingsFolder;
    std::string templateFolder;
    // The status hint of the template page is Chinese only.
    bool englishCaptions = false;

    // Event handlers.
    void FormActivate();
    void PageControlChange();
    void EditWidthKeyUp();
    void EditHeightKeyUp();
    void ComboBoxXSelect();
    void ComboBoxYSelect();
    void ComboBoxTypeSelect();
    void ListBoxStyleClick();
    void ListBoxTemplateClick();
    void ListBoxTemplateDblClick();
    void ButtonTemplateClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void DrawSizePreview();
    void DrawTemplatePreview();
};

} // namespace kiln
