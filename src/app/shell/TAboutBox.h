#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace kiln {

class CImageView;

// The version box of the Help menu: the product picture with the version
// over it, and the libraries this build links, each with its address.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // The box is exactly as wide as its picture.
    void FormCreate();

    // The memo's text: thanks, an empty line, one line per library.
    static QString LibraryText();

    QLabel* Image = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* BitBtn = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The picture's pixels, owned for the life of the box.
    std::unique_ptr<CImageView> picture;
};

} // namespace kiln
