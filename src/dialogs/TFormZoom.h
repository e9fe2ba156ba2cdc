#pragma once
#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kiln {

// "缩放": scale factors X and Y in percent for the selected objects; with
// "匹配长宽比" ticked, typing in one box writes the same text into the other.
// Made once at start-up.
class TFormZoom : public QDialog {
    Q_OBJECT
public:
    explicit TFormZoom(QWidget* parent);

    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QCheckBox* CheckBox = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    // Both boxes "100", the caption for a scale about the objects' own
    // place or a fixed one ("缩放 (固定位置)"), modal; false after Cancel.
    bool Execute(bool fixedPosition);
    // A box's factor (percent / 100); nothing for a text that is no
    // number, which the command refuses.
    std::optional<double> FactorX() const;
    std::optional<double> FactorY() const;

    void EditXKeyUp();
    void EditYKeyUp();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
