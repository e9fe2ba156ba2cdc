#pragma once
#include <QFileDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/TProgressInfo.h"

class QCheckBox;
class QLabel;
class QProgressBar;

namespace kiln {

class CImage32;
class CImageView;
class COpenPreviewReader;
class TImageBox;
struct TReducedPicture;

// The open dialog with a preview beside its file list: a 150 x 150 picture
// of the selected file, its size in pixels, a check box that turns the
// preview off and on, and a progress bar for large pictures. This class
// previews whatever the image loader reads; TFormOpenPreviewGFX previews
// the program's own pages and the formats that keep a thumbnail from that
// thumbnail instead of decoding the whole file.
//
// A non-native QFileDialog. The file previewed is the one 打开 would open:
// a name typed in the name box selects that file but leaves the list's
// current item where it was, and the typed file is previewed; the current
// item is where none is typed. Only regular files are previewed: reading a
// named pipe or a device would block the dialog. Stored thumbnails are read at
// once; a picture file is read reduced on a worker (COpenPreviewReader),
// so the dialog answers while a large one is read, the newest selection's
// picture is the one shown, and closing the dialog stops the read.
class TFormOpenPreview : public QFileDialog {
    Q_OBJECT
public:
    explicit TFormOpenPreview(QWidget* parent);
    ~TFormOpenPreview() override;

    // The picture of the file at path (extension lower-case with its dot)
    // and the size to report; sizeText, when filled, is shown instead of the
    // size. False: the image loader is tried.
    virtual bool LoadPreview(const std::string& path, const std::string& extension, CImage32& image, int32_t& width,
        int32_t& height, std::string& sizeText);

    // Loads the preview of path (the current selection) into PreviewImage:
    // a picture file's preview arrives later, PreviewShown then emitted.
    void DoSelectionChange(const QString& path);
    // The selection's picture file is being read.
    bool PreviewReading() const;
    void LayoutControls();
    void PaintPreview();
    void SetPreviewChecked(bool on);
    bool IsPreviewChecked() const;

    std::unique_ptr<CImageView> PreviewImage;
    // The current selection produced a preview.
    bool PreviewLoaded = false;
    // A preview was produced once: from then on the picture is shown.
    bool PreviewPainted = false;
    bool PreviewEnabled = true;
    QCheckBox* CheckBoxPreview = nullptr;
    QWidget* PanelPreview = nullptr;
    TImageBox* PaintBoxPreview = nullptr;
    QProgressBar* ProgressBarPreview = nullptr;
    QLabel* StaticTextSize = nullptr;

signals:
    // The selection's preview, or its empty state, is shown.
    void PreviewShown();

protected:
    // The read of picture files the worker runs: path, extension, picture.
    using TPictureRead = std::function<bool(const std::string&, const std::string&, TReducedPicture&)>;
    TFormOpenPreview(QWidget* parent, TPictureRead read);
    // The read it runs by default: the picture reduced, or the size the
    // file states.
    static bool ReadPictureFile(const std::string& path, const std::string& extension, TReducedPicture& picture);

private:
    // The picture fitted into PreviewImage with its size; false when it
    // cannot be shown.
    bool ShowPicture(const CImage32& image, int32_t width, int32_t height, int32_t fitWidth, int32_t fitHeight,
        const std::string& sizeText);
    // No picture: the checkerboard, with the size the file states when known.
    void ShowEmpty(int32_t width, int32_t height);
    void PictureRead(bool ok, TReducedPicture& picture);
    // Previews the file 打开 would open, unless it is already previewed.
    void FollowOpened();

    // The file previewed, and the list's current item.
    QString m_current;
    QString m_item;
    std::unique_ptr<COpenPreviewReader> m_reader;
};

class TFormOpenPreviewGFX : public TFormOpenPreview {
    Q_OBJECT
public:
    explicit TFormOpenPreviewGFX(QWidget* parent);

protected:
    TFormOpenPreviewGFX(QWidget* parent, TPictureRead read);

    // Native pages (".mdp", ".mdi" and its ".mdibin"), PSD and ".cf2" files
    // from their stored thumbnails.
    bool LoadPreview(const std::string& path, const std::string& extension, CImage32& image, int32_t& width,
        int32_t& height, std::string& sizeText) override;
};

// The progress of the preview being loaded, into the bar of the dialog that
// runs; false while none does.
bool PreviewProgressCallback(TProgressInfo info);
// The dialog that runs, or null.
TFormOpenPreview* CurrentOpenPreview();

} // namespace kiln
