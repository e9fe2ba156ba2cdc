#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/CImage32.h"

namespace kiln {

// What a list or a preview shows of a picture, read without holding the
// picture: its size, a copy reduced by a whole factor (each pixel the mean
// of a factor x factor block of the picture, partial blocks at the right
// and bottom the mean of what they hold) and its top-left corner at full
// size, at most the corner size asked for. A large file thus costs its
// small pictures, not its pixels.
struct TReducedPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t factor = 1;
    CImage32 reduced;
    CImage32 corner;
};

// Builds a TReducedPicture from rows or pixels in any order (an interlaced
// PNG delivers its passes), each pixel given once. The reduced copy keeps
// at least keepSide pixels along the picture's longer side; the factor is
// the largest that does.
class CPictureReducer {
public:
    CPictureReducer(int32_t width, int32_t height, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight);
    ~CPictureReducer();
    CPictureReducer(const CPictureReducer&) = delete;
    CPictureReducer& operator=(const CPictureReducer&) = delete;

    // False when the sums could not be had (nothing else then works).
    bool Ready() const { return m_ready; }
    // The read of this thread was asked to stop (CReducedReadStopScope):
    // the reducer then wants no more rows, takes none and finishes nothing.
    static bool Stopped();
    // count pixels of row y at x0, x0 + step, ...
    void Pixels(int32_t y, int32_t x0, int32_t step, int32_t count, const uint32_t* pixels);

    // For a reader that can pass rows over (reading a row costs it, holding
    // none does): only the rows Wanted are handed to SampledRow, whole.
    // Those are the corner's rows and one row of each block row, its
    // middle, which then stands for every row of the block: a block's mean
    // becomes the mean of its middle row's part. Not to be mixed with Pixels.
    bool Wanted(int32_t y) const;
    // The first wanted row at or after y; the height when none is.
    int32_t NextWanted(int32_t y) const;
    void SampledRow(int32_t y, const uint32_t* pixels);
    // The means into picture (its size and factor set); false when not Ready.
    bool Finish(TReducedPicture& picture);

    static int32_t FactorFor(int32_t width, int32_t height, int32_t keepSide);

private:
    int32_t SampleRowOf(int32_t y) const;
    void Add(int32_t y, int32_t x0, int32_t step, int32_t count, const uint32_t* pixels, uint32_t weight);

    int32_t m_width;
    int32_t m_height;
    int32_t m_factor;
    int32_t m_reducedWidth;
    int32_t m_reducedHeight;
    bool m_ready = false;
    bool m_hasCorner = false;
    // Channel sums of each reduced pixel, blue, green, red, alpha.
    uint32_t* m_sums = nullptr;
    CImage32 m_corner;
};

// The same from a picture already held.
bool ReducePicture(
    const CImage32& image, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight, TReducedPicture& picture);

// For its lifetime a reduced read on this thread stops once stop turns
// true, from another thread: every road asks the reducer for its rows or
// hands them to it, so it ends at its next row, strip or band, false.
class CReducedReadStopScope {
public:
    explicit CReducedReadStopScope(const std::atomic<bool>& stop);
    ~CReducedReadStopScope();
    CReducedReadStopScope(const CReducedReadStopScope&) = delete;
    CReducedReadStopScope& operator=(const CReducedReadStopScope&) = delete;

private:
    const std::atomic<bool>* m_outer;
};

// What a reduced read may hold besides its small pictures, whatever the
// picture's size: a progressive JPEG's coefficients, a BMP's tiles.
inline constexpr int64_t kReducedReadBytes = int64_t { 128 } << 20;

// An image file by its extension (as LoadImageFile takes it) read for its
// reduced copy and corner: the one reduced road of every type. JPEG
// decodes at a reduced scale where the library offers one, and reads its
// corner apart; PNG passes its rows through the reducer as they are read;
// TIFF, PSD and TGA read only the rows the reducer wants (see
// CPictureReducer::Wanted); BMP is decoded into tiles and reduced. The
// picture's size is not judged against the import budget where only the
// small pictures are held; what else a road holds stays within
// kReducedReadBytes; a header that states more pixels than its data can
// carry is still refused; nothing is shown. False, picture unchanged, when
// nothing could be read.
//
// A caller that later decodes the picture whole (the pattern list) has a
// PSD judged as the colour picture it will decode to; a preview that keeps
// only the small pictures has it judged by what the read holds.
enum class TReducedUse { kDecodedLater, kSmallOnly };
bool LoadImageReduced(TReducedPicture& picture, const std::string& path, std::string_view extension, int32_t keepSide,
    int32_t cornerWidth, int32_t cornerHeight, TReducedUse use = TReducedUse::kDecodedLater);

// The size the header of an image file (by its extension) states, for a
// file whose reduced read failed (damaged, or beyond what the reduced read
// holds): PNG, JPEG, PSD, BMP and TGA; false (0 x 0) for other types, an
// unreadable header or sides outside 1..kMaxImageSide.
bool ReadImageStatedSize(const std::string& path, std::string_view extension, int32_t& width, int32_t& height);

// The whole picture as one plain image, decoded as File > Open decodes it
// (into tiles row by row under the import budget, with its message, where
// the format has that road) and then laid into the image, so a small
// damaged file never asks for the block its header states.
bool LoadImageWhole(CImage32& image, const std::string& path, std::string_view extension, int32_t& dpi);

} // namespace kiln
