#include "app/files/OpenDocument.h"

#include "app/document/DocumentWindows.h"
#include "app/document/TMDIChild.h"
#include "app/files/DocumentLocks.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/layers/TFormLayer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fileio/BmpFile.h"
#include "fileio/CFX2Decoder.h"
#include "fileio/CPngDecoder.h"
#include "fileio/CellforgeDecoder.h"
#include "fileio/FileTypes.h"
#include "fileio/ImageFile.h"
#include "fileio/NativeDocument.h"
#include "fileio/NewDocumentFromImage.h"
#include "fileio/PsdReader.h"
#include "fileio/ReadPng.h"
#include "fileio/TiffReader.h"
#include "fileio/VectorLayerXml.h"
#include "image/CImage32.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "platform/Cursor.h"
#include "platform_qt/MemoryReserve.h"
#include "platform_qt/QtTextOutput.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"
#include "util/Progress.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kiln {

namespace {

constexpr int kMsgIgnoreColour = 14;
constexpr int kMsgMissingFonts = 15;
constexpr int kMsgReadFailed = 85;
constexpr int kMsgAlreadyOpen = 86;
constexpr int kMsgFileMissing = 87;
constexpr const char* kLockedQuestion = "文件已被其他用户锁定。\n是否继续该操作？";
constexpr const char* kLockedBy = " 正在编辑";
constexpr int kMsgLayer = 78;
constexpr const char* kUntitled = "Untitled";
constexpr int32_t kPngPalette = 3;
constexpr const char* kDamagedLayers = "以下图层未能完整读取：";
constexpr size_t kDamagedLayersShown = 10;
constexpr const char* kForeignContent = "文件中没有可读取的页面内容。";
constexpr const char* kMissingPages = "存在找不到的页面，是否要继续？\n\n继续将移除页面的链接";
constexpr const char* kOpenedAsCopy = "页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。";
constexpr const char* kTooLittleData = "文件中的数据少于图像所需。";
constexpr const char* kOutOfMemory = "可用内存不足。";

// Why a TIFF opened nothing, said after the read failure.
std::string TiffRefusalText(TTiffRefusal refusal)
{
    switch (refusal) {
    case TTiffRefusal::kNotTiff:
        return "这不是可读取的 TIFF 文件。";
    case TTiffRefusal::kSize:
        return "图像尺寸超出范围（每边 1 至 32760 像素）。";
    case TTiffRefusal::kLayout:
        return "不支持此 TIFF 的像素格式。";
    case TTiffRefusal::kTooLittleData:
        return kTooLittleData;
    case TTiffRefusal::kNoMemory:
        return kOutOfMemory;
    default:
        return "";
    }
}

// How a page came in.
enum class NativeOpen { kFailed, kWhole, kRecovered };

// The frame of a file's read: the progress window (whose Stop may end it),
// and the first pixel buffer the heap refuses ending it too, at the next
// row, with nothing more asked of the heap or shown meanwhile. Both end
// before the page goes to a window or the user hears anything.
struct TReadFrame {
    const ProgressBracket progress { true };
    const CFirstRefusalScope refusal;
};

// The pixel buffers the heap had refused when the open began.
int64_t openFailuresAtStart = 0;

// A page that lost a pixel buffer to a full memory while it was read or
// made is not shown: it would hold holes the user might save over the
// file. The road's catch tells the user.
void RefuseShortOfMemory()
{
    if (CImageBase::AllocationFailures() != openFailuresAtStart)
        throw std::bad_alloc();
}

// The page of a decoded picture, taking its tiles; a page whose memory ran
// out ends the open as any allocation that fails. A click on Stop made after
// the reader's last report ends the open here (no page); the page is then
// made with Stop grey.
std::unique_ptr<CMangaEngine> TakePicture(
    TMainForm& main, CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t dpi)
{
    if (!EndStoppablePart())
        return nullptr;
    std::unique_ptr<CMangaEngine> doc = NewDocumentTakingImage(main.align, main.system, image32, image8, image1, dpi);
    if (!doc)
        throw std::bad_alloc();
    return doc;
}

MessageResult Ask(TMainForm& main, const std::string& text, int icon, int buttons)
{
    return AppMessageBox(static_cast<QWidget*>(&main), text, icon, buttons);
}

// False when the user (or the lock setting) refuses to open path.
bool PassesLockAndOpenChecks(TMainForm& main, const std::string& path)
{
    if (main.settings.sideFiles.fileLock) {
        if (FindOpenDocument(main, path))
            return false;
        if (DoesFileExist(LockFilePath(path))) {
            const std::string text = std::string(kLockedQuestion) + "\n\n" + ReadLockUser(path) + kLockedBy;
            return Ask(main, text, kIconWarning, kButtonsOkCancel) == kResultOk;
        }
        return true;
    }
    if (FindOpenDocument(main, path))
        return Ask(main, path + "\n\n" + GetMessageText(kMsgAlreadyOpen), kIconInformation, kButtonsOkCancel)
            == kResultOk;
    return true;
}

// What the user hears about a page that opened without all of its content.
std::string DamageText(const std::string& path, const TDocumentDamage& damage)
{
    std::string text = path + "\n\n";
    if (damage.foreignRoot)
        text += kForeignContent;
    if (!damage.layers.empty()) {
        text += kDamagedLayers;
        // A page of many damaged layers would give a box taller than the
        // screen, its OK button out of reach.
        const size_t shown = std::min(damage.layers.size(), kDamagedLayersShown);
        for (size_t i = 0; i < shown; ++i) {
            const TDocumentDamage::Layer& layer = damage.layers[i];
            text += "\n"
                + (layer.name.empty() ? GetMessageText(kMsgLayer) + " " + std::to_string(layer.position + 1)
                                      : layer.name);
        }
        if (damage.layers.size() > shown)
            text += "\n等另外 " + std::to_string(damage.layers.size() - shown) + " 个";
    }
    return text + "\n\n" + kOpenedAsCopy;
}

// The page just opened in the active window was read in part: it becomes
// an untitled copy, so a plain Save cannot write the damaged version over
// the file, and the user hears what is missing.
void ShowAsRecoveredCopy(TMainForm& main, const std::string& path, const TDocumentDamage& damage)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    window->engine->SetFilePath(kUntitled);
    window->UpdateStatusBar();
    Ask(main, DamageText(path, damage), kIconWarning, kButtonsOk);
}

// The one layer of a page made from a picture, read in part.
TDocumentDamage PictureDamage(TMainForm& main)
{
    TDocumentDamage damage;
    const TMDIChild* window = ActiveDocumentWindow(main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetLayer(0) : nullptr;
    damage.layers.push_back({ 0, layer ? layer->prop.name : std::string() });
    return damage;
}

// The native page: read into a new document object, which a window takes
// over only when the read succeeded. A page read in part opens as an
// untitled copy, so a plain Save cannot write the damaged version over the
// file; the user hears what is missing once the window is up.
NativeOpen OpenNativeBranch(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate)
{
    auto doc = std::make_unique<CMangaEngine>(main.align, main.system);
    TDocumentDamage damage;
    bool read = false;
    {
        const TReadFrame frame;
        // Text objects that have no stored pixels are drawn again in the
        // installed fonts.
        QtTextOutput output;
        const TVectorTextTools text { &main.fonts, &output };
        read = OpenNativeDocument(*doc, path, &text, GetStopNotingCallback(), &damage);
    }
    IDocumentWindows* windows = main.services.documentWindows;
    if (!read || !windows)
        return NativeOpen::kFailed;
    RefuseShortOfMemory();
    if (asTemplate) {
        doc->createTime = 0;
        doc->revision = 0;
    }
    if (!windows->Open(std::move(doc)))
        return NativeOpen::kFailed;
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return NativeOpen::kFailed;
    RegisterOpenedDocument(main, window, path, addToRecent);
    if (damage.Any())
        ShowAsRecoveredCopy(main, path, damage);
    WarnMissingFonts(main.services.fontInstalled, *window->engine);
    return damage.Any() ? NativeOpen::kRecovered : NativeOpen::kWhole;
}

// A page made from a decoded picture goes into a window of its own, and
// only that window takes the file's path.
bool ShowImageDocument(TMainForm& main, std::unique_ptr<CMangaEngine> doc, const std::string& path, bool addToRecent)
{
    IDocumentWindows* windows = main.services.documentWindows;
    if (!doc || !windows)
        return false;
    RefuseShortOfMemory();
    const CMangaEngine* made = doc.get();
    if (!windows->Open(std::move(doc)))
        return false;
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || window->engine.get() != made)
        return false;
    RegisterOpenedDocument(main, window, path, addToRecent);
    return true;
}

// Image files carry no resolution the page takes; they open at 600 dpi.
constexpr int32_t kImageDpi = 600;

// PNG: grey files become an 8-bit page of ink, all others a colour page. A
// file whose rows fail to decode opens nothing.
bool OpenPngBranch(TMainForm& main, const std::string& path, bool addToRecent)
{
    CPngDecoder decoder;
    if (!decoder.Open(path))
        return false;
    std::unique_ptr<CMangaEngine> doc;
    {
        // A big picture may be stopped while it decodes; the page takes
        // the decoded tiles without a second copy.
        const TReadFrame frame;
        if (decoder.bitsPerPixel == 8 && decoder.colorType != kPngPalette) {
            CImageTile8 image;
            if (ReadPngGrey8(decoder, &image, GetStopNotingCallback()))
                doc = TakePicture(main, nullptr, &image, nullptr, kImageDpi);
        } else {
            CImageTile32 image;
            if (ReadPngImage32(decoder, &image, GetStopNotingCallback()))
                doc = TakePicture(main, &image, nullptr, nullptr, kImageDpi);
        }
    }
    return ShowImageDocument(main, std::move(doc), path, addToRecent);
}

// BMP: the depths a page can hold directly, at the file's resolution;
// 24 bits and coloured palettes in colour, grey palettes as ink, 1 bit as
// black and white.
bool OpenBmpBranch(TMainForm& main, const std::string& path, bool addToRecent)
{
    int32_t depth = 0;
    bool compressed = false;
    bool coloured = false;
    if (!ProbeBmpFile(path, depth, compressed, coloured))
        return false;
    std::unique_ptr<CMangaEngine> doc;
    {
        const TReadFrame frame;
        const ProgressCallback callback = GetStopNotingCallback();
        int32_t dpi = 0;
        if (depth == 24 || (depth == 8 && coloured)) {
            CImageTile32 image;
            const bool read
                = depth == 24 ? ReadBmp24(&image, path, dpi, callback) : ReadBmp8Colour(&image, path, dpi, callback);
            if (read)
                doc = TakePicture(main, &image, nullptr, nullptr, dpi);
        } else if (depth == 8) {
            CImageTile8 image;
            if (ReadBmp8Grey(&image, path, dpi, callback))
                doc = TakePicture(main, nullptr, &image, nullptr, dpi);
        } else {
            CImageTile1 image;
            if (ReadBmp1(&image, path, dpi, callback))
                doc = TakePicture(main, nullptr, nullptr, &image, dpi);
        }
    }
    return ShowImageDocument(main, std::move(doc), path, addToRecent);
}

// A TIFF the reader refuses opens no page, so no other window is handed
// its path; reason says why. One whose rows could not all be read opens
// what was read as an untitled copy, as a damaged page does, so a Save
// cannot write the blank rows over the file.
NativeOpen OpenTiffBranch(TMainForm& main, const std::string& path, bool addToRecent, std::string& reason)
{
    TTiffReport report;
    std::unique_ptr<CMangaEngine> doc;
    {
        // A big picture may be stopped while it decodes; the page takes
        // the decoded tiles without a second copy.
        const TReadFrame frame;
        CImageTile32 image32;
        CImageTile8 image8;
        CImageTile1 image1;
        int32_t dpi = 600, depth = 0;
        if (ReadTiffImage(&image32, &image8, &image1, dpi, depth, path, GetStopNotingCallback(), &report) && depth != 0)
            doc = TakePicture(main, depth == 24 ? &image32 : nullptr, depth == 8 ? &image8 : nullptr,
                depth == 1 ? &image1 : nullptr, dpi);
    }
    if (!doc) {
        reason = TiffRefusalText(report.refusal);
        return NativeOpen::kFailed;
    }
    if (!ShowImageDocument(main, std::move(doc), path, addToRecent))
        return NativeOpen::kFailed;
    if (!report.damaged)
        return NativeOpen::kWhole;
    ShowAsRecoveredCopy(main, path, PictureDamage(main));
    return NativeOpen::kRecovered;
}

// Every file the branches above did not open, but PSD files: JPEG and TGA
// files, the BMP files the probe refuses, the pictures whose own branch
// failed, and any other extension, which LoadImageFile refuses itself.
NativeOpen OpenImageFallback(TMainForm& main, const std::string& path, const std::string& extension, bool addToRecent)
{
    std::unique_ptr<CMangaEngine> doc;
    {
        // Decoded straight into the page's tiles where the format allows,
        // with progress that can stop a big picture.
        const TReadFrame frame;
        CImageTile32 image;
        int32_t dpi = kImageDpi;
        if (LoadImageTiles(image, path, extension, dpi, GetStopNotingCallback()))
            doc = TakePicture(main, &image, nullptr, nullptr, dpi);
    }
    return ShowImageDocument(main, std::move(doc), path, addToRecent) ? NativeOpen::kWhole : NativeOpen::kFailed;
}

// The older comic program's two formats: layers, pictures and balloon
// texts. A file that ends early opens with what it held; one that states
// more pixels than its bytes can code is refused, and reason says so.
NativeOpen OpenOlderComicBranch(
    TMainForm& main, const std::string& path, bool version2, bool addToRecent, std::string& reason)
{
    auto doc = std::make_unique<CMangaEngine>(main.align, main.system);
    bool read = false;
    bool overBudget = false;
    {
        const TReadFrame frame;
        uint8_t status = 0;
        if (version2) {
            CCFX2Decoder decoder(path);
            read = decoder.Decode(*doc, &main.fonts, status, true, GetStopNotingCallback());
            overBudget = decoder.OverBudget();
        } else {
            CCellforgeDecoder decoder(path);
            read = decoder.Decode(*doc, &main.fonts, status, GetStopNotingCallback());
            overBudget = decoder.OverBudget();
        }
        // The decoder's last report may come long before it returns: a
        // click on Stop since then ends the open; the window is made with
        // Stop grey.
        read = read && EndStoppablePart();
    }
    if (overBudget)
        reason = kTooLittleData;
    const CMangaEngine* made = doc.get();
    if (!read || !ShowImageDocument(main, std::move(doc), path, addToRecent))
        return NativeOpen::kFailed;
    WarnMissingFonts(main.services.fontInstalled, *made);
    return NativeOpen::kWhole;
}

// PSD: layered pages. A grey file may open as black ink on transparent,
// which saves the memory of colour layers.
NativeOpen OpenPsdBranch(TMainForm& main, const std::string& path, bool addToRecent)
{
    bool ignoreColour = false;
    if (IsPsdGreyscale(path))
        ignoreColour = Ask(main, GetMessageText(kMsgIgnoreColour), kIconInformation, kButtonsYesNo) == kResultYes;
    auto doc = std::make_unique<CMangaEngine>(main.align, main.system);
    bool read = false;
    bool damaged = false;
    {
        const TReadFrame frame;
        read = ReadPsdDocument(path, *doc, true, ignoreColour, GetStopNotingCallback(), &damaged);
        read = read && EndStoppablePart();
    }
    if (!read || !ShowImageDocument(main, std::move(doc), path, addToRecent))
        return NativeOpen::kFailed;
    if (!damaged)
        return NativeOpen::kWhole;
    // Only the merged image is read in part, into the page's one layer.
    ShowAsRecoveredCopy(main, path, PictureDamage(main));
    return NativeOpen::kRecovered;
}

// A work file: loaded into the layer panel's one work and shown in its work
// tab; no document window opens. cancelled: the user declined a work whose
// pages are not all there, and the work is forgotten.
NativeOpen OpenWorkBranch(TMainForm& main, const std::string& path, bool addToRecent, bool& cancelled)
{
    auto* layers = qobject_cast<TFormLayer*>(main.FindForm("FormLayer"));
    if (!layers)
        return NativeOpen::kFailed;
    CMangaViewProject& work = layers->project;
    bool missing = false;
    bool loaded = false;
    {
        const WaitCursorScope cursor;
        loaded = work.Load(path, missing);
    }
    if (missing && Ask(main, kMissingPages, kIconWarning, kButtonsOkCancel) != kResultOk) {
        // The work in memory has lost links the file still has: nothing of
        // it may be written, so its path goes with it.
        work.ResetSettings();
        work.path.clear();
        layers->HideProjectTab();
        cancelled = true;
        return NativeOpen::kFailed;
    }
    if (!loaded)
        return NativeOpen::kFailed;
    const WaitCursorScope cursor;
    layers->ShowOpenedWork(true);
    if (addToRecent) {
        main.recentFiles.Add(path);
        main.recentFolders.Add(FolderOfPath(path));
    }
    return NativeOpen::kWhole;
}

bool OpenDocumentFileOf(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate)
{
    if (!DoesFileExist(path)) {
        Ask(main, path + "\n\n" + GetMessageText(kMsgFileMissing), kIconWarning, kButtonsOk);
        return false;
    }
    const std::string extension = PathExtensionLower(path);
    if (extension == ".bs") {
        if (auto* brushes = qobject_cast<TFormBrush*>(main.FindForm("FormBrush")))
            brushes->ImportBrushScript(path);
        return false;
    }
    if (!PassesLockAndOpenChecks(main, path))
        return false;

    NativeOpen opened = NativeOpen::kFailed;
    // What a reader said about a file it refused.
    std::string reason;
    // A stop ends the open there, without the fallback reading the file a
    // second time and without the read-failed message.
    ClearProgressStop();
    const int32_t refusals = ImportRefusalCount();
    openFailuresAtStart = CImageBase::AllocationFailures();
    bool outOfMemory = false;
    try {
        // A type without a reader of its own goes to the picture loader,
        // which refuses what it cannot read.
        const TFileType* type = FindFileType(extension);
        const TFileReader reader = type ? type->reader : TFileReader::Picture;
        switch (reader) {
        case TFileReader::Work: {
            bool cancelled = false;
            opened = OpenWorkBranch(main, path, addToRecent, cancelled);
            if (cancelled)
                return false;
            break;
        }
        case TFileReader::Native:
            opened = OpenNativeBranch(main, path, addToRecent, asTemplate);
            break;
        case TFileReader::Png:
            opened = OpenPngBranch(main, path, addToRecent) ? NativeOpen::kWhole : NativeOpen::kFailed;
            break;
        case TFileReader::Bmp:
            opened = OpenBmpBranch(main, path, addToRecent) ? NativeOpen::kWhole : NativeOpen::kFailed;
            break;
        case TFileReader::Tiff:
            opened = OpenTiffBranch(main, path, addToRecent, reason);
            break;
        case TFileReader::Psd:
            opened = OpenPsdBranch(main, path, addToRecent);
            break;
        case TFileReader::Cellforge:
        case TFileReader::Cellforge2:
            opened = OpenOlderComicBranch(main, path, reader == TFileReader::Cellforge2, addToRecent, reason);
            break;
        case TFileReader::None:
        case TFileReader::Picture:
            break;
        }
        // A stopped picture is not read a second way, nor one the import
        // budget refused, which has been explained already.
        const bool ended = ProgressStopped() || ImportRefusalCount() != refusals;
        if (opened == NativeOpen::kFailed && reader != TFileReader::Psd && !ended) {
            // A picture the memory could not hold is not read a second way.
            RefuseShortOfMemory();
            opened = OpenImageFallback(main, path, extension, addToRecent);
        }
    } catch (const std::bad_alloc&) {
        // The page that ran out of memory fails alone, freed as the road
        // unwinds; the pages already open stay with the program.
        opened = NativeOpen::kFailed;
        outOfMemory = true;
    }

    if (opened == NativeOpen::kFailed && (ProgressStopped() || ImportRefusalCount() != refusals))
        return false;
    // A reader that caught its own failed allocation reports a plain
    // failure; the refused buffers still say why.
    if (opened == NativeOpen::kFailed && (outOfMemory || CImageBase::AllocationFailures() != openFailuresAtStart)) {
        WarnOutOfMemory(&main);
        return false;
    }
    if (opened == NativeOpen::kFailed) {
        Ask(main, GetMessageText(kMsgReadFailed) + "\n\n" + path + (reason.empty() ? "" : "\n\n" + reason),
            kIconWarning, kButtonsOk);
        return false;
    }
    if (addToRecent)
        main.settings.lastOpenFile = path;
    // A recovered copy is not the file: the file stays free for others.
    if (opened == NativeOpen::kWhole)
        LockDocument(main, path);
    return true;
}

} // namespace

bool OpenDocumentFile(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate)
{
    if (const OpenDocumentHandler& handler = main.services.openDocument)
        return handler(path, addToRecent, asTemplate);
    return OpenDocumentFileOf(main, path, addToRecent, asTemplate);
}

void WarnOutOfMemory(QWidget* owner)
{
    // The page memory could not hold is gone by now; what it had taken
    // goes back to the system before the box needs memory to draw in, and
    // so does the room kept for the program's own windows.
    GiveBackMemoryReserve();
    HandBackFreedMemory();
    NoteRefusalAnswered();
    AppMessageBox(owner, kOutOfMemory, kIconWarning, kButtonsOk);
}

bool FindOpenDocument(const TMainForm& main, const std::string& path)
{
    std::string wanted = path;
    if (PathExtensionLower(wanted) == ".mdibin")
        wanted = ReplaceExtension(wanted, ".mdi");
    for (const TMDIChild* window : DocumentWindows(main))
        if (window->engine && window->engine->GetFilePath() == wanted)
            return true;
    return false;
}

void RegisterOpenedDocument(TMainForm& main, TMDIChild* window, const std::string& path, bool addToRecent)
{
    if (!window)
        return;
    PrepareDocumentView(*window);
    RelayoutDocumentPanels(main);
    if (addToRecent) {
        main.recentFiles.Add(path);
        main.recentFolders.Add(FolderOfPath(path));
    }
    if (window->engine)
        window->engine->SetFilePath(path);
    // The caption names the file at once, not at the next refresh.
    window->UpdateStatusBar();
}

void WarnMissingFonts(const FontInstalledQuery& installed, const CMangaEngine& doc)
{
    if (!installed)
        return;
    std::vector<std::string> used;
    doc.CollectUsedFonts(used);
    std::string text;
    for (const std::string& name : used)
        if (!installed(name))
            text += name + "\n";
    if (!text.empty())
        AppMessageBox(nullptr, GetMessageText(kMsgMissingFonts) + "\n\n" + text, kIconWarning, kButtonsOk);
}

} // namespace kiln
