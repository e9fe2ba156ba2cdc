#include "app/panels/brushes/PatternLibrary.h"

#include "fileio/BmpFile.h"
#include "fileio/ImageWriters.h"
#include "fileio/PsdReader.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "image/TBltInfo32.h"
#include "patterns/CDS3Decoder.h"
#include "patterns/CToneDecoder.h"
#include "platform/Cursor.h"
#include "util/CFileEnum.h"
#include "util/FileSystem.h"
#include "util/NRECT.h"
#include "util/PathText.h"
#include "util/SmallMath.h"

#include <algorithm>
#include <iterator>

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint8_t kFrameOpacity = 128;
constexpr int32_t kCacheDpi = 96;
constexpr int32_t kToneLoadDpi = 600;
// The ids of a .ds2 tone's grey sample, and of a .ds3 tone's grey sample,
// thumbnail and loop picture.
constexpr int32_t kDs2GreyLayer = 1;
constexpr int32_t kDs3GreyLayer = 2;
constexpr int32_t kDs3ThumbLayer = 3;
constexpr int32_t kDs3LoopLayer = 4;
// The .ds3 layers a pattern paste takes: ink bits, or grey values.
constexpr int32_t kDs3BitsLayer = 0;
constexpr int32_t kDs3ValuesLayer = 1;

// What a pattern file may be judged at for its small pictures, wherever it
// is met (listed at start-up or when a group is shown, or added): tones, and
// the pictures a paste decodes whole (PSD), up to 8192 x 8192 in colour;
// anything larger is not added, and listed without pictures. Images are
// otherwise read reduced at any size, within what the reduced read holds.
// Refusals here are quiet: the add road says why itself.
constexpr int64_t kPatternListBudget = int64_t { 256 } << 20;
// The reduced copy the thumbnail is scaled from keeps this many pixels
// along its longer side: a thumbnail pixel then covers 16 blocks or more
// across, so where its edge cuts a block differs from the whole picture's
// box by at most a sixteenth of the contrast there.
constexpr int32_t kPatternReducedSide = 16 * kPatternThumbSide;

// The 1-bit tone of a .ds2 file at the resolution nearest dpi, judged at
// importBits against the import budget before it is sized.
bool DecodeDs2Bitmap(const std::string& path, int32_t dpi, CImageTile1& tone, int32_t importBits = 1)
{
    CToneDecoder decoder(true);
    decoder.SetImportDepth(importBits);
    int32_t chosen = 0;
    return decoder.Open(path) && decoder.DecodeNearestDpi(dpi, tone, chosen);
}

// Whatever its name says, a pattern file may be a tone: its 600-dpi bitmap
// as black on white.
bool LoadToneAsColour(CImage32& image, const std::string& path)
{
    CImageTile1 tone;
    if (!DecodeDs2Bitmap(path, kToneLoadDpi, tone, 32) || !image.Resize(tone.Width(), tone.Height()))
        return false;
    image.Fill(kWhite);
    TBltInfo32 info;
    info.paintColor = kBlack;
    image.BltTile1All(&info, 0, 0, tone);
    return true;
}

// A cache picture: read back when it is there and readable, otherwise
// made from the pattern (decoded once for both pictures) and read again.
// A cut file left by a failed write or by hand is thus rebuilt, not kept.
template <class Make>
void LoadCachePicture(const std::string& pattern, const std::string& cachePath, CImage32& picture,
    TReducedPicture& source, bool& sourceLoaded, Make make)
{
    // The caches are the program's own BMPs: read straight, without the
    // pattern loader's dispatch and fallbacks.
    if (DoesFileExist(cachePath) && LoadBmpFile(picture, cachePath))
        return;
    if (!sourceLoaded)
        sourceLoaded = LoadPatternPictures(source, pattern);
    if (!sourceLoaded)
        return;
    CImage32 made;
    make(source, made, cachePath);
    LoadBmpFile(picture, cachePath);
}

// An entry for each file of the folder with one of the extensions (any
// case), in name order; subfolders are not searched.
template <class Extensions>
std::vector<CTextureInfo> ListPatternFiles(const std::string& folder, const Extensions& extensions)
{
    CFileEnum listing;
    for (const char* extension : extensions)
        listing.AddExtension(extension);
    listing.Enumerate(folder, false);
    std::vector<CTextureInfo> entries(static_cast<size_t>(listing.GetCount()));
    for (int i = 0; i < listing.GetCount(); ++i) {
        CTextureInfo& entry = entries[static_cast<size_t>(i)];
        entry.filePath = listing.GetFile(i);
        entry.fileName = PathFileName(entry.filePath);
    }
    return entries;
}

} // namespace

void MakePatternThumb(const TReducedPicture& source, CImage32& thumb, const std::string& path)
{
    // Fitted by the pattern's own size: the reduced copy's sides are rounded.
    NRECT fit;
    FitRectKeepAspect(kPatternThumbSide, kPatternThumbSide, source.width, source.height, fit);
    CImage32 scaled;
    if (fit.width < 1 || fit.height < 1 || !scaled.Resize(fit.width, fit.height))
        return;
    scaled.StretchFrom(source.reduced, 1, nullptr);
    thumb.Resize(kPatternThumbSide, kPatternThumbSide);
    thumb.FillPanelChecker();
    const int32_t x = kPatternThumbSide / 2 - fit.width / 2;
    const int32_t y = kPatternThumbSide / 2 - fit.height / 2;
    TBltInfo32 info;
    info.op = BltOp::Normal;
    thumb.Blt(&info, x, y, scaled);
    thumb.DrawRectOutline(x, y, fit.width, fit.height, kBlack, kFrameOpacity);
    SaveImageBmp24(thumb, path, kCacheDpi, nullptr);
}

void MakePatternLoop(const TReducedPicture& source, CImage32& loop, const std::string& path)
{
    loop.Resize(kPatternLoopWidth, kPatternLoopHeight);
    loop.FillPanelChecker();
    // The corner is the whole pattern along a side shorter than the loop, so
    // it repeats as the pattern does; along a longer side one copy fills it.
    loop.DrawTiled32(source.corner);
    SaveImageBmp24(loop, path, kCacheDpi, nullptr);
}

bool LoadPatternImage(CImage32& image, const std::string& path)
{
    const WaitCursorScope wait;
    int32_t dpi = 0;
    CImage32 loaded;
    if (LoadImageWhole(loaded, path, PathExtensionLower(path), dpi) || LoadToneAsColour(loaded, path)) {
        image = std::move(loaded);
        return true;
    }
    return false;
}

bool LoadPatternPictures(TReducedPicture& picture, const std::string& path, TPatternRefusal* why)
{
    const WaitCursorScope wait;
    const CImportBudgetScope budget(kPatternListBudget, true);
    const int32_t overBudget = OverBudgetCount();
    const int64_t failures = CImageBase::AllocationFailures();
    if (LoadImageReduced(
            picture, path, PathExtensionLower(path), kPatternReducedSide, kPatternLoopWidth, kPatternLoopHeight))
        return true;
    CImage32 tone;
    if (LoadToneAsColour(tone, path)
        && ReducePicture(tone, kPatternReducedSide, kPatternLoopWidth, kPatternLoopHeight, picture))
        return true;
    if (why)
        *why = CImageBase::AllocationFailures() != failures ? TPatternRefusal::kNoMemory
            : OverBudgetCount() != overBudget               ? TPatternRefusal::kTooLarge
                                                            : TPatternRefusal::kUnreadable;
    return false;
}

int32_t LoadPatternNative(const std::string& path, CImage1& image1, CImage8& image8, int32_t dpi)
{
    const std::string extension = PathExtensionLower(path);
    if (extension == ".bmp") {
        int32_t bits = 0, fileDpi = 0;
        bool compressed = false, coloured = false;
        ProbeBmpFile(path, bits, compressed, coloured);
        if (bits == 1 && LoadPatternBmp1(image1, path, fileDpi, nullptr))
            return 1;
        if (bits == 8 && !coloured && LoadPatternBmp8(image8, path, fileDpi, nullptr))
            return 8;
    } else if (extension == ".psd") {
        int32_t depth = 0;
        if (ProbePsdDepth(path, depth)) {
            if (depth == 1 && LoadPsdTexture(path, nullptr, &image1))
                return 1;
            if (depth == 8 && LoadPsdTexture(path, &image8, nullptr))
                return 8;
        }
    } else if (extension == ".ds2") {
        // A tone that does not open or has no bitmap is no 1-bit pattern:
        // the colour loader then fails on it plainly, rather than a paste
        // of one blank pixel.
        CImageTile1 tone;
        CImage1 bits;
        if (DecodeDs2Bitmap(path, dpi, tone) && bits.Resize(tone.Width(), tone.Height())) {
            bits.Fill(0);
            bits.CopyTile1(0, 0, tone);
            image1 = bits;
            return 1;
        }
    } else if (extension == ".ds3") {
        CDS3Decoder decoder;
        if (decoder.Open(path)) {
            if (decoder.HasLayer(kDs3BitsLayer))
                return decoder.DecodeGrayAndMask(image1, image8, kDs3BitsLayer) ? 1 : 32;
            if (decoder.HasLayer(kDs3ValuesLayer))
                return decoder.DecodeGrayAndMask(image1, image8, kDs3ValuesLayer) ? 8 : 32;
        }
    }
    return 32;
}

void ReadToneSample(CTextureInfo& entry)
{
    CToneDecoder tone(true);
    if (tone.Open(entry.filePath))
        tone.DecodeGray(entry.toneImage, kDs2GreyLayer, entry.toneName);
}

bool IsPatternFileName(const std::string& name)
{
    const std::string extension = PathExtensionLower(name);
    return std::any_of(std::begin(kPatternExtensions), std::end(kPatternExtensions),
        [&](const char* listed) { return extension == listed; });
}

std::vector<CTextureInfo> LoadPatternGroupFiles(const std::string& folder)
{
    const WaitCursorScope wait;
    const CImportBudgetScope budget(kPatternListBudget, true);
    std::vector<CTextureInfo> entries = ListPatternFiles(folder, kPatternExtensions);
    for (CTextureInfo& entry : entries) {
        const std::string cache = GetPatternCacheName(entry.fileName);
        TReducedPicture source;
        bool sourceLoaded = false;
        LoadCachePicture(
            entry.filePath, folder + "thumb/" + cache, entry.thumbImage, source, sourceLoaded, MakePatternThumb);
        LoadCachePicture(
            entry.filePath, folder + "loop/" + cache, entry.loopImage, source, sourceLoaded, MakePatternLoop);
        // Only the extension as spelled in lower case marks a tone whose
        // grey sample the hover preview shows.
        if (PathExtension(entry.fileName) == ".ds2")
            ReadToneSample(entry);
        entry.MakeIcons();
    }
    return entries;
}

std::vector<CTextureInfo> LoadToneSetFiles(const std::string& folder)
{
    const WaitCursorScope wait;
    const CImportBudgetScope budget(kPatternListBudget, true);
    static constexpr const char* kToneExtensions[] = { ".ds3" };
    std::vector<CTextureInfo> entries = ListPatternFiles(folder, kToneExtensions);
    for (CTextureInfo& entry : entries) {
        if (PathExtension(entry.fileName) == ".ds3") {
            CDS3Decoder tone;
            if (tone.Open(entry.filePath)) {
                tone.DecodeGray(entry.toneImage, kDs3GreyLayer);
                tone.DecodeColor(entry.thumbImage, kDs3ThumbLayer);
                tone.DecodeColor(entry.loopImage, kDs3LoopLayer);
            }
            entry.thumbImage.DrawRectOutline(
                0, 0, entry.thumbImage.width, entry.thumbImage.height, kBlack, kFrameOpacity);
        }
        entry.MakeIcons();
    }
    return entries;
}

} // namespace kiln
