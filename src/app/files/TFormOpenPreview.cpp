#include "app/files/TFormOpenPreview.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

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

TFormOpenPreview::TFormOpenPreview(QWidget* parent)
    : QFileDialog(parent)
    , PreviewImage(std::make_unique<CImageView>(kPreviewSide, kPreviewSide))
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
        m_current = path;
        DoSelectionChange(path);
    });
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool on) {
        PreviewEnabled = on;
        DoSelectionChange(m_current);
    });
}

TFormOpenPreview::~TFormOpenPreview()
{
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

void TFormOpenPreview::DoSelectionChange(const QString& path)
{
    PreviewProgressCallback(TProgressInfo {});
    const std::string name = path.toStdString();
    PreviewLoaded = false;
    if (IsPreviewChecked() && IsPreviewableFile(name)) {
        const WaitCursorScope wait;
        const std::string extension = PathExtensionLower(name);
        int32_t width = 0, height = 0;
        std::string sizeText;
        CImage32 image;
        bool ok = LoadPreview(name, extension, image, width, height, sizeText);
        // The picture's own size: a picture read reduced is smaller.
        int32_t fitWidth = image.width, fitHeight = image.height;
        if (!ok) {
            // Read only for what the preview shows, so that a large picture
            // costs little and a small damaged file stating a huge one never
            // asks for the block it states.
            TReducedPicture picture;
            try {
                ok = LoadImageReduced(picture, name, extension, kPreviewReducedSide, 0, 0);
            } catch (...) {
                ok = false;
            }
            if (ok)
                image = std::move(picture.reduced);
            width = fitWidth = picture.width;
            height = fitHeight = picture.height;
        }
        ClearToChecker(*PreviewImage);
        NRECT fit;
        if (ok && image.width > 0 && image.height > 0) {
            FitRectKeepAspect(kPreviewSide, kPreviewSide, fitWidth, fitHeight, fit);
            // A 1 x 1000 picture still shows as a line, not as nothing.
            fit.width = std::max(fit.width, 1);
            fit.height = std::max(fit.height, 1);
        }
        CImage32 scaled;
        if (fit.width > 0 && scaled.Resize(fit.width, fit.height)
            && scaled.StretchFrom(image, 1, PreviewProgressCallback)) {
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
        }
    }
    if (!PreviewLoaded) {
        StaticTextSize->setText(QString::fromUtf8(kSizeCaption));
        ClearToChecker(*PreviewImage);
    }
    PaintPreview();
}

TFormOpenPreviewGFX::TFormOpenPreviewGFX(QWidget* parent)
    : TFormOpenPreview(parent)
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
