#pragma once
#include <cstdint>
#include <string>

#include <QDialog>

#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace kiln {

class CMangaViewProject;
class TImageBox;
class TWorkPaperGroup;

// "创建页面": how a page of the work that has no document gets one. One tab
// per way: a new blank document with the work's paper or another
// ("新建"), a copy of a template ("从模板新建"), or a document already in
// the work's folder ("打开文件"); the first two name the new file. The
// dialog only gathers the choice; the work tab fills it before showing and
// carries the choice out after OK. Made once at start-up.
class TFormPageAdd : public QDialog {
    Q_OBJECT
public:
    TFormPageAdd(QWidget* parent, std::string templateFolder);

    // The .mdp files of folder and every folder below it, by name, into the
    // file list; those of the template folder into the template list.
    void ListFiles(const std::string& folder);
    // The paper controls from the work (binding and numbers are not the
    // page's). The work is kept for the "使用作品的设置" box.
    void ShowWorkSettings(const CMangaViewProject& work);
    // What OK may do now, told in the status line.
    void UpdateState();
    // The chosen file's or template's thumbnail over a checkerboard.
    void DrawPreview();
    void FormActivate();
    void ListBoxClick();
    void ListBoxTemplateClick();
    void CheckBoxProjectClick();

    bool NewPageActive() const;
    bool TemplatePageActive() const;
    bool FilePageActive() const;
    // The selected item of the list; empty without one.
    std::string SelectedFile() const;
    std::string SelectedTemplate() const;
    // The new document's pixels, truncated within the page limits.
    int32_t PixelWidth() const;
    int32_t PixelHeight() const;
    // The resolution box as an integer, 600 when it is not one.
    int32_t ChosenDpi() const;
    // 1, 2, 3 for the 8-bit, 32-bit and vector kinds, else 0 (1 bit).
    int32_t ChosenLayerKind() const;
    int32_t ChosenPreset() const;

    // The work's folder, "/"-terminated; set by the caller.
    std::string workFolder;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetNew = nullptr;
    QWidget* TabSheetTemplate = nullptr;
    QWidget* TabSheetFile = nullptr;
    QCheckBox* CheckBoxProject = nullptr;
    TWorkPaperGroup* paper = nullptr;
    QListWidget* ListBoxTemplate = nullptr;
    TImageBox* PaintBoxTemplate = nullptr;
    QListWidget* ListBox = nullptr;
    TImageBox* PaintBox = nullptr;
    QLineEdit* EditFilename = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The thumbnail of the document at path fitted into the preview, into
    // thumbnail with its flag set; a file that is not there or not readable
    // leaves both.
    void LoadThumbnail(const std::string& path, CImage32& thumbnail, bool& loaded);

    std::string m_templateFolder;
    const CMangaViewProject* m_work = nullptr;
    CImageView m_preview;
    CImage32 m_fileThumbnail;
    CImage32 m_templateThumbnail;
    bool m_fileLoaded = false;
    bool m_templateLoaded = false;
};

} // namespace kiln
