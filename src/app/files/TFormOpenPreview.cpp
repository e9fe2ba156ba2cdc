#include "app/files/TFormOpenPreview.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/files/COpenPreviewReader.h"
#include "dialogs/TImageBox.h"
#include "fileio/CFX2Decoder.h"
#include "fileio/DocumentPreview.h"
#include "fileio/ImageReduced.h"
#include "fileio/NativeDocument.h"
#include "fileio/PsdReader.h"
#include "image/TBltInfo32.h"
#include "platform/Cursor.h"
#include "platform_qt/CImageView.h"
#include "util/NRECT.h"
#include "util/PathText.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kPreviewSide = 150;
// The reduced copy a picture file is read into keeps this many pixels along
// its longer side, several for each of the preview's.
constexpr int32_t kPreviewReducedSide = 4 * kPreviewSide;
constexpr char kSizeCaption[] = "图像大小 : ";
constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFE0E0E0u;
// Squares of 4 pixels.
constexpr int32_t kCheckerPeriod = 8;

TFormOpenPreview* g_current = nullptr;

void ClearToChecker(CImage32& image)
{
    image.FillCheckerOffset(kCheckerLight, kCheckerDark, kCheckerPeriod, 0, 0);
}

// Regular files only: a pipe or a device would block the dialog.
bool IsPreviewableFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

} // namespace

// A picture file read for what the preview shows, so that a large picture
// costs little and a small damaged file stating a huge one never asks for
// the block it states; one that cannot be shown small still tells the
// size it states.
bool TFormOpenPreview::ReadPictureFile(const std::string& path, const std::string& extension, TReducedPicture& picture)
{
    if (LoadImageReduced(picture, path, extension, kPreviewReducedSide, 0, 0, TReducedUse::kSmallOnly))
        return true;
    ReadImageStatedSize(path, extension, picture.width, picture.height);
    return false;
}

TFormOpenPreview::TFormOpenPreview(QWidget* parent)
    : TFormOpenPreview(parent, ReadPictureFile)
{
}

TFormOpenPreview::TFormOpenPreview(QWidget* parent, TPictureRead read)
    : QFileDialog(parent)
    , PreviewImage(std::make_unique<CImageView>(kPreviewSide, kPreviewSide))
    , m_reader(std::make_unique<COpenPreviewReader>(
          std::move(read), [this](bool ok, TReducedPicture& picture) { PictureRead(ok, picture); }))
{
    // The preview panel needs the dialog's own widgets.
    setOption(QFileDialog::DontUseNativeDialog);
    CheckBoxPreview = new QCheckBox(QString::fromUtf8("预览(&P)"), this);
    CheckBoxPreview->setObjectName(QStringLiteral("refCheckBox"));
    CheckBoxPreview->setChecked(true);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("prevPaintBox"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(kPreviewSide + 2 * panel->frameWidth(), kPreviewSide + 2 * panel->frameWidth());
    PanelPreview = panel;
    PaintBoxPreview = new TImageBox(panel, *PreviewImage);
    PaintBoxPreview->setGeometry(panel->frameWidth(), panel->frameWidth(), kPreviewSide, kPreviewSide);
    PaintBoxPreview->hide();
    ProgressBarPreview = new QProgressBar(this);
    ProgressBarPreview->setRange(0, 100);
    ProgressBarPreview->setValue(0);
    StaticTextSize = new QLabel(QString::fromUtf8(kSizeCaption), this);
    StaticTextSize->setObjectName(QStringLiteral("StaticTextSize"));
    PreviewImage->BlendFill(0xFFFFFFFFu, 255);
    g_current = this;
    LayoutControls();

    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        m_item = path;
        FollowOpened();
    });
    // A name typed selects its file without making it the current item.
    if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nameBox, &QLineEdit::textChanged, this, &TFormOpenPreview::FollowOpened);
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")); list && list->selectionModel())
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormOpenPreview::FollowOpened);
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool on) {
        PreviewEnabled = on;
        DoSelectionChange(m_current);
    });
}

TFormOpenPreview::~TFormOpenPreview()
{
    // The read under way stops, and its file closes, before anything it
    // could hand back to is gone.
    m_reader.reset();
    if (g_current == this)
        g_current = nullptr;
}

bool TFormOpenPreview::LoadPreview(const std::string&, const std::string&, CImage32&, int32_t&, int32_t&, std::string&)
{
    return false;
}

void TFormOpenPreview::LayoutControls()
{
    // A column of its own right of the dialog's file list.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid || grid->indexOf(PanelPreview) >= 0)
        return;
    auto* side = new QVBoxLayout;
    side->addWidget(PanelPreview);
    side->addWidget(CheckBoxPreview);
    side->addWidget(StaticTextSize);
    side->addWidget(ProgressBarPreview);
    side->addStretch(1);
    grid->addLayout(side, 0, grid->columnCount(), grid->rowCount(), 1);
}

void TFormOpenPreview::PaintPreview()
{
    if (!PreviewImage || !PreviewPainted)
        return;
    PaintBoxPreview->show();
    PaintBoxPreview->update();
}

void TFormOpenPreview::SetPreviewChecked(bool on)
{
    {
        const QSignalBlocker quiet(CheckBoxPreview);
        CheckBoxPreview->setChecked(on);
    }
    DoSelectionChange(m_current);
    PreviewEnabled = on;
}

bool TFormOpenPreview::IsPreviewChecked() const
{
    return CheckBoxPreview->isChecked();
}

void TFormOpenPreview::FollowOpened()
{
    // What 打开 takes: the files selected, else the names typed. Of several
    // the current item, which the hand moved last. A folder is entered, not
    // opened (a dialog for any name offers the folder shown when nothing is
    // chosen): without a file the current item stands, a folder or nothing.
    QStringList opened = selectedFiles();
    opened.removeIf([](const QString& path) { return QFileInfo(path).isDir(); });
    const QString path = opened.isEmpty() || opened.contains(m_item) ? m_item : opened.last();
    if (path == m_current)
        return;
    m_current = path;
    DoSelectionChange(path);
}

bool TFormOpenPreview::PreviewReading() const
{
    return m_reader->Reading();
}

void TFormOpenPreview::DoSelectionChange(const QString& path)
{
    PreviewProgressCallback(TProgressInfo {});
    const std::string name = path.toStdString();
    PreviewLoaded = false;
    // Whatever was being read belongs to a selection left behind.
    m_reader->Cancel();
    PanelPreview->unsetCursor();
    bool reading = false;
    if (IsPreviewChecked() && IsPreviewableFile(name)) {
        const std::string extension = PathExtensionLower(name);
        int32_t width = 0, height = 0;
        std::string sizeText;
        CImage32 image;
        bool ok = false;
        {
            // A stored thumbnail is small and read at once.
            const WaitCursorScope wait;
            ok = LoadPreview(name, extension, image, width, height, sizeText);
        }
        if (ok) {
            ShowPicture(image, width, height, image.width, image.height, sizeText);
        } else {
            // A picture file is read on the worker, the dialog free meanwhile;
            // the panel shows that it is being read.
            m_reader->Start(name, extension);
            PanelPreview->setCursor(Qt::BusyCursor);
            reading = true;
        }
    }
    if (!PreviewLoaded)
        ShowEmpty(0, 0);
    PaintPreview();
    if (!reading)
        emit PreviewShown();
}

void TFormOpenPreview::PictureRead(bool ok, TReducedPicture& picture)
{
    PanelPreview->unsetCursor();
    // The size reported is the picture's own: the copy read is smaller.
    if (!ok || !ShowPicture(picture.reduced, picture.width, picture.height, picture.width, picture.height, {}))
        ShowEmpty(picture.width, picture.height);
    PaintPreview();
    emit PreviewShown();
}

bool TFormOpenPreview::ShowPicture(const CImage32& image, int32_t width, int32_t height, int32_t fitWidth,
    int32_t fitHeight, const std::string& sizeText)
{
    ClearToChecker(*PreviewImage);
    NRECT fit;
    if (image.width > 0 && image.height > 0) {
        FitRectKeepAspect(kPreviewSide, kPreviewSide, fitWidth, fitHeight, fit);
        // A 1 x 1000 picture still shows as a line, not as nothing.
        fit.width = std::max(fit.width, 1);
        fit.height = std::max(fit.height, 1);
    }
    CImage32 scaled;
    if (fit.width <= 0 || !scaled.Resize(fit.width, fit.height)
        || !scaled.StretchFrom(image, 1, PreviewProgressCallback))
        return false;
    const int32_t x = kPreviewSide / 2 - fit.width / 2, y = kPreviewSide / 2 - fit.height / 2;
    TBltInfo32 over;
    over.op = BltOp::Normal;
    PreviewImage->Blt(&over, x, y, scaled);
    PreviewImage->DrawRectOutline(x, y, fit.width, fit.height, 0xFF000000u, 128);
    ProgressBarPreview->setValue(100);
    StaticTextSize->setText(QString::fromStdString(sizeText.empty()
            ? kSizeCaption + std::to_string(width) + " * " + std::to_string(height) + " pixel"
            : sizeText));
    PreviewLoaded = true;
    PreviewPainted = true;
    return true;
}

void TFormOpenPreview::ShowEmpty(int32_t width, int32_t height)
{
    PreviewLoaded = false;
    // A file that states its size but cannot be shown small (damaged, or
    // beyond what the preview reads) still tells its size.
    StaticTextSize->setText(QString::fromStdString(width > 0 && height > 0
            ? kSizeCaption + std::to_string(width) + " * " + std::to_string(height) + " pixel"
            : std::string(kSizeCaption)));
    ClearToChecker(*PreviewImage);
}

TFormOpenPreviewGFX::TFormOpenPreviewGFX(QWidget* parent)
    : TFormOpenPreview(parent)
{
}

TFormOpenPreviewGFX::TFormOpenPreviewGFX(QWidget* parent, TPictureRead read)
    : TFormOpenPreview(parent, std::move(read))
{
}

bool TFormOpenPreviewGFX::LoadPreview(const std::string& path, const std::string& extension, CImage32& image,
    int32_t& width, int32_t& height, std::string&)
{
    if (extension == ".mdi" || extension == ".mdibin") {
        // A page in two parts previews from its XML part.
        const std::string xml = extension == ".mdibin" ? ReplaceExtension(path, ".mdi") : path;
        return ReadDocumentThumbnail(image, xml, width, height);
    }
    if (extension == ".mdp")
        return ReadNativeDocumentThumbnail(image, path, width, height);
    if (extension == ".psd")
        return LoadPsdThumbnail(path, image, width, height, JpegThumbnailCallback);
    if (extension == ".cf2")
        return CCFX2Decoder(path).ReadThumbnail(image, width, height);
    return false;
}

bool PreviewProgressCallback(TProgressInfo info)
{
    if (!g_current)
        return false;
    if (info.kind == 0)
        g_current->ProgressBarPreview->setValue(static_cast<int>(info.percent));
    g_current->ProgressBarPreview->repaint();
    return true;
}

TFormOpenPreview* CurrentOpenPreview()
{
    return g_current;
}

} // namespace kiln
