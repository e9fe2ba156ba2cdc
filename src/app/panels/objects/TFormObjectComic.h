#pragma once
#include <QDialog>
#include <memory>
#include <string>

#include "app/panels/objects/ObjectAddDialogs.h"
#include "engine/TMangaVectorProp.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kiln {

class CMangaVector;
class IObjectEditDialog;

// "漫画辅助线属性": the sizes of a manuscript guide (inner frame, outer
// frame in centimetres, bleed and spread offset in millimetres, the spread
// flag) and its name, with four page templates. Made once at start-up and
// reused; it keeps its values between uses. The object menu's add command
// reaches it as its IObjectComicDialog, the object panel's property command
// as EditDialog(). It has no close button: only OK and Cancel end it.
class TFormObjectComic : public QDialog, public IObjectComicDialog {
    Q_OBJECT
public:
    explicit TFormObjectComic(QWidget* parent);
    ~TFormObjectComic() override;

    // The four sizes with two decimals, the spread flag, the bleed and the
    // offset in whole millimetres from the object's guide; no template
    // chosen. The name stays.
    void SetValues(const CMangaVector& object);
    // The fields into the guide record of props in one step: the first
    // size that is no finite number stops it, keeping that field and every
    // later one (spread, bleed, offset) as they were.
    void GetValues(TMangaVectorProp& props) const override;
    // The offset's controls follow the spread flag.
    void UpdateState();

    void SetGuideName(const std::string& name) override;
    std::string GuideName() const override;
    bool Execute() override;

    // The object panel's property command on a guide.
    IObjectEditDialog& EditDialog();

    // The edited object's properties as the property command found them.
    TMangaVectorProp props;

    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBoxTemplate = nullptr;
    QLabel* LabelInner = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditInnerWidth = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditInnerHeight = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LabelOuter = nullptr;
    QLabel* LabelOuterWidth = nullptr;
    QLineEdit* EditOuterWidth = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* LabelOuterHeight = nullptr;
    QLineEdit* EditOuterHeight = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    QSpinBox* UpDownCut = nullptr;
    QLineEdit* EditCut = nullptr; // the text part of UpDownCut
    QLabel* Label9 = nullptr;
    QCheckBox* CheckBoxOpen = nullptr;
    QLabel* LabelOpenOffset = nullptr;
    QSpinBox* UpDownOpen = nullptr;
    QLineEdit* EditOpen = nullptr; // the text part of UpDownOpen
    QLabel* LabelOpenMm = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class GuideEditDialog;

    void ComboBoxTemplateSelect(int index);

    std::unique_ptr<GuideEditDialog> m_editDialog;
};

} // namespace kiln
