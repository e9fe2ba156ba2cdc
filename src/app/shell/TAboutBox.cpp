/*
 * Builds the version box: a picture painted in memory, a version label laid over it, a read-only
 * list of libraries, an OK button and a status bar. The constructor paints the picture first,
 * copies it into a pixmap for the Image label, stacks the widgets and finally lets FormCreate fix
 * the width.
 */
#include "app/shell/TAboutBox.h"

#include "platform_qt/CImageView.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <iterator>

namespace kiln {

namespace {

// Sizes both the pixel buffer and the label that shows it, so the picture is neither cropped nor
// padded.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 140;
// The room kept free right of the program's name in the picture.
constexpr int kTitleMargin = 10;

// The libraries the program links, as this build has them.
struct TLibrary {
    const char* name;
    const char* address;
};
// The memo lists the libraries in this order, so an entry added here appears there with no other
// change.
constexpr TLibrary kLibraries[] = {
    { "Boost", "https://www.boost.org/" },
    { "LZ4", "https://lz4.org/" },
    { "libdeflate", "https://github.com/ebiggers/libdeflate" },
    { "libpng", "http://www.libpng.org/pub/png/libpng.html" },
    { "Lua", "https://www.lua.org/" },
    { "Qt", "https://www.qt.io/" },
    { "tinyxml", "https://sourceforge.net/projects/tinyxml/" },
    { "zlib", "https://zlib.net/" },
};

// The product picture: drawn, not loaded, so the box needs no file.
void DrawPicture(CImageView& view)
{
    QImage& image = view.Image();
    // The painter ends when the function returns, before the constructor reads the finished image.
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, kPictureHeight);
    gradient.setColorAt(0, QColor(0x2b, 0x3a, 0x55));
    gradient.setColorAt(1, QColor(0x10, 0x16, 0x24));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 3));
    // Three panels of a comic page.
    painter.drawRect(16, 16, 60, 50);
    // The gaps are 8 pixels: the first panel ends at x = 76 and this one starts at 84. The bottom
    // panel is 108 wide so that it ends at 124, level with this one.
    painter.drawRect(84, 16, 40, 50);
    painter.drawRect(16, 74, 108, 50);
    // The name at the largest size up to 34 pixels that fits before the
    // picture's right margin, whatever font the system falls back to.
    const QString name = QStringLiteral("Panelwise");
    // The room is 320 - 136 - 10 = 174 pixels wide, from x = 136 to 310.
    const QRect room(136, 30, kPictureWidth - 136 - kTitleMargin, 60);
    QFont font = painter.font();
    font.setBold(true);
    // If even 12 pixels is too wide, the loop runs out with the font left at 12.
    for (int size = 34; size >= 12; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(name) <= room.width())
            break;
    }
    painter.setFont(font);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, name);
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
    , picture(std::make_unique<CImageView>(kPictureWidth, kPictureHeight))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("版本信息"));
    // Must come before the pixmap is made, because QPixmap::fromImage takes the pixels as they are
    // at that moment.
    DrawPicture(*picture);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(QPixmap::fromImage(picture->Image()));
    Image->setFixedSize(kPictureWidth, kPictureHeight);
    // A child of Image, so it lies over the picture and moves with it; its position counts from
    // the picture's corner.
    Label1 = new QLabel(QStringLiteral("版本 1.0.1"), Image);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: #f0f0f0; background: transparent;"));
    // Below the name, whose room ends at y = 30 + 60 = 90.
    Label1->move(140, 96);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setPlainText(LibraryText());
    BitBtn = new QPushButton(QStringLiteral("OK"), this);
    BitBtn->setObjectName(QStringLiteral("BitBtn"));
    BitBtn->setDefault(true);
    connect(BitBtn, &QPushButton::clicked, this, &QDialog::accept);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    // No margins, so the picture reaches the edges of a box that is just as wide.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(Image);
    layout->addWidget(Memo);
    layout->addWidget(BitBtn, 0, Qt::AlignHCenter);
    layout->addWidget(StatusBar);
    // Needs Image at its final size.
    FormCreate();
}

// Defined here because the header only declares CImageView, and unique_ptr needs the complete type
// to delete it.
TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    setFixedWidth(Image->width());
}

QString TAboutBox::LibraryText()
{
    QString text = QStringLiteral("本程序使用了下列的程序库，谨此致谢。\n\n");
    // Both texts go into one arg call, so a percent sign in a name could not be taken for a
    // placeholder.
    for (const TLibrary& library : kLibraries)
        text += QString::fromLatin1("%1  %2\n").arg(QLatin1String(library.name), QLatin1String(library.address));
    return text;
}

} // namespace kiln
