#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kiln {

class CMangaViewProject;
class TWorkPaperGroup;

// The settings of a multi-page work: how many pages it starts with, the
// number of its first page, the binding side, whether page numbers are
// printed, and the paper of its pages. It serves File > 新建作品 (a new work
// from SetDefaults) and the work tab's 属性 (the open work from
// ShowSettings, the page count shown but locked); the caller sets the
// caption and reads the dialog back with ReadSettings after OK. Made once at
// start-up; its controls keep their values between showings.
class TFormNewProject : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewProject(QWidget* parent = nullptr);

    // Units cm and the paper of preset 0 at the box's resolution; the rest
    // keeps the last showing's values.
    void SetDefaults();
    // Binding, page numbers and the paper from the work; page count and
    // start page are the caller's.
    void ShowSettings(const CMangaViewProject& work);
    // Copies the dialog into the work in steps; a text that is not a number
    // ends its step, so the work keeps that value and the step's later ones.
    // With withPageCount the pages are replaced by that many blank ones.
    void ReadSettings(CMangaViewProject& work, bool withPageCount) const;
    // The page count box and its caption, for a new work or not.
    void SetPageCountEnabled(bool enabled);
    // OK is refused while a number lies outside what a work can hold: a page
    // count other than 1 to 999 (when it is asked for; a new work needs
    // one), a start page beyond the work's range, a size or resolution not
    // above 0. Texts that are no numbers are skipped as ReadSettings skips
    // them.
    bool SettingsAcceptable() const;
    void UpdateOkButton();

    QGroupBox* GroupBoxProject = nullptr;
    QLabel* LabelPageNum = nullptr;
    QComboBox* ComboBoxPageNum = nullptr;
    QLabel* LabelPageBegin = nullptr;
    QComboBox* ComboBoxPageBegin = nullptr;
    QComboBox* ComboBoxFeed = nullptr;
    QCheckBox* CheckBoxNombre = nullptr;
    TWorkPaperGroup* paper = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;
};

} // namespace kiln
