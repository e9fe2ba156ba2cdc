#include "fileio/JpegFile.h"

#include <atomic>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE and size_t
#include <jpeglib.h>
// After jpeglib.h: the message codes the warnings carry.
#include <jerror.h>

#include "fileio/NotEnoughMemory.h"
#include "image/CImage32.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/CFileRead.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// A JPEG file of the largest picture is far below this.
constexpr int64_t kMaxFileBytes = int64_t { 1 } << 31;
// Every 8 x 8 block of every component takes at least a bit or so of the
// stream; a header that claims far more pixels than its stream can carry is
// damage, and sizing its image would only cost memory. Generous enough for
// flat pages written with arithmetic coding.
constexpr int64_t kMaxPixelsPerByte = 4096;
// Each progressive scan walks the whole picture again; real files have a
// dozen or so.
constexpr int kMaxScans = 1000;
// A Huffman-coded stream codes every block of every component in at least
// one bit (its DC difference, in the first scan that holds it), and the
// library keeps 64 two-byte coefficients a block of a buffered stream: at
// most 8 x 128 bytes of coefficients for each byte of the stream.
constexpr int64_t kMaxCoefficientBytesPerByte = 8 * DCTSIZE2 * int64_t { sizeof(JCOEF) };

enum class Decoded { kPicture, kRefused, kNoMemory, kOverBudget, kStopped };

// libjpeg's default handler ends the process; this one jumps back into
// Decode, and its messages are dropped.
struct TJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The library's own step that allocates the buffered coefficients,
    // while the test hook stands in front of it.
    void (*realize)(j_common_ptr) = nullptr;
};

std::atomic<bool> g_refuseCoefficients { false };

// As the library's allocation fails when the heap refuses its buffers.
void RefusingRealize(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (jpeg_has_multiple_scans(decompress) || decompress->buffered_image)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 4);
    reinterpret_cast<TJpegErrors*>(info->err)->realize(info);
}

// Starts the decode, where the library takes its buffers.
void StartDecompress(jpeg_decompress_struct& info)
{
    if (g_refuseCoefficients.load(std::memory_order_relaxed)) {
        reinterpret_cast<TJpegErrors*>(info.err)->realize = info.mem->realize_virt_arrays;
        info.mem->realize_virt_arrays = RefusingRealize;
    }
    jpeg_start_decompress(&info);
}

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) { }

// A scan that ends before its last row (the data runs out, or a marker
// comes where coded blocks should be) would be filled by the library with
// grey: such a stream is damaged, and a header of a huge picture with a few
// bytes of scan would otherwise buy a page of gigabytes.
void OnEmit(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        OnError(info);
}

void OnProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans)
        OnError(info);
}

// The coefficients a progressive (or otherwise buffered) stream keeps of
// the whole picture, whatever the scale: 64 two-byte values a block of
// every component, the blocks rounded up to whole sampling units, as the
// library sizes them when decoding starts.
int64_t CoefficientBytes(jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(&info) && !info.buffered_image)
        return 0;
    int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const int64_t across = (int64_t { component.width_in_blocks } + component.h_samp_factor - 1)
            / component.h_samp_factor * component.h_samp_factor;
        const int64_t down = (int64_t { component.height_in_blocks } + component.v_samp_factor - 1)
            / component.v_samp_factor * component.v_samp_factor;
        bytes += across * down * DCTSIZE2 * int64_t { sizeof(JCOEF) };
    }
    return bytes;
}

// The library may hold at most bytes (its memory limit, which it honours
// when it sizes its arrays) and is not started when the coefficients
// alone would take more: false then, before the request is made.
bool LimitLibraryMemory(jpeg_decompress_struct& info, int64_t bytes)
{
    if (bytes <= 0 || CoefficientBytes(info) > bytes)
        return false;
    info.mem->max_memory_to_use = static_cast<long>(bytes);
    return true;
}

// Where the rows go: a plain image's rows, or the tiles through their row
// buffer with progress (which may ask to stop). Plain data: a library error
// jumps over the frames that hold it.
struct TJpegTarget {
    CImage32* image = nullptr;
    CImageTile32* tiles = nullptr;
    ProgressCallback progress = nullptr;
    // A partial read (ReadJpegRows), or only the header when headerOnly.
    IJpegRowSink* sink = nullptr;
    int32_t scale = 1;
    int32_t rows = 0;
    int32_t columns = 0;
    bool headerOnly = false;
    // Filled once the header has been read: the picture's size, and the
    // size of the rows delivered.
    int32_t* imageSize = nullptr;
    int32_t* rowsSize = nullptr;
};

Decoded DecodeToSink(jpeg_decompress_struct& info, const TJpegTarget& target)
{
    // The library's own pool: no object here may own memory a jump skips.
    JSAMPARRAY buffer
        = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1);
    // Upsampled colour at the crop's right edge has no neighbour to blend
    // with, so the crop reaches two blocks of the largest sampling further
    // than the columns asked for, which then match the whole decode.
    const JDIMENSION margin = JDIMENSION(2 * DCTSIZE * info.max_h_samp_factor);
    if (target.columns > 0 && JDIMENSION(target.columns) + margin < info.output_width) {
        JDIMENSION x = 0;
        JDIMENSION width = JDIMENSION(target.columns) + margin;
        jpeg_crop_scanline(&info, &x, &width);
    }
    const JDIMENSION rows = target.rows > 0 && JDIMENSION(target.rows) < info.output_height ? JDIMENSION(target.rows)
                                                                                            : info.output_height;
    while (info.output_scanline < rows) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        jpeg_read_scanlines(&info, buffer, 1);
        target.sink->Row(y, reinterpret_cast<const uint32_t*>(buffer[0]), static_cast<int32_t>(info.output_width));
        if (target.sink->Stopped()) {
            jpeg_abort_decompress(&info);
            return Decoded::kStopped;
        }
    }
    if (rows < info.output_height)
        jpeg_abort_decompress(&info);
    else
        jpeg_finish_decompress(&info);
    return Decoded::kPicture;
}

// Holds no object with a destructor: a library error jumps back over it
// to the setjmp.
Decoded Decode(jpeg_decompress_struct& info, const TJpegTarget& target, const uint8_t* data, size_t size)
{
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width < 1 || info.image_height < 1 || info.image_width > uint32_t(kMaxImageSide)
        || info.image_height > uint32_t(kMaxImageSide) || info.num_components == 4)
        return Decoded::kRefused;
    if (int64_t { info.image_width } * info.image_height > int64_t(size) * kMaxPixelsPerByte)
        return Decoded::kRefused;
    const auto width = static_cast<int32_t>(info.image_width);
    const auto height = static_cast<int32_t>(info.image_height);
    if (target.headerOnly)
        return Decoded::kPicture;
    // Checked before any budget, on every road: a few kilobytes of
    // progressive stream stating a huge picture would otherwise buy the
    // coefficients of that picture (hundreds of megabytes) before its scans
    // are found to end early. Arithmetic coding can take less than a bit a
    // block, so its streams are left to the budgets below.
    if (!info.arith_code && CoefficientBytes(info) > int64_t(size) * kMaxCoefficientBytesPerByte) {
        // Where the budget could not hold what the header states either,
        // the picture is too large before it is damaged: a road that says
        // which (the pattern list) tells the user its size.
        if (CoefficientBytes(info) > ImportBudgetBytes())
            NoteOverBudget();
        return Decoded::kRefused;
    }
    // 0xAARRGGBB words lie in memory as blue, green, red, alpha; the
    // library fills the alpha byte with 255.
    info.out_color_space = JCS_EXT_BGRA;
    if (target.sink) {
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned int>(target.scale);
        // A progressive stream keeps the coefficients of the whole picture
        // whatever the scale: that much is held, so the budget judges it.
        if (!LimitLibraryMemory(info, ImportBudgetBytes())) {
            NoteOverBudget();
            return Decoded::kRefused;
        }
        StartDecompress(info);
        return DecodeToSink(info, target);
    }
    if (!ImportFits(width, height, 32))
        return Decoded::kOverBudget;
    // The picture is held beside what the library holds: the library gets
    // what the budget leaves. A few kilobytes of progressive stream stating
    // a huge picture would otherwise buy its coefficients before the scans
    // are found to end early.
    if (!LimitLibraryMemory(info, ImportBudgetBytes() - ImportPictureBytes(width, height, 32)))
        return Decoded::kOverBudget;
    StartDecompress(info);
    if (target.image && !target.image->Resize(width, height))
        return Decoded::kNoMemory;
    if (target.tiles)
        target.tiles->Resize(width, height);
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        JSAMPROW row = target.image ? reinterpret_cast<JSAMPROW>(target.image->PixelPtr(0, y))
                                    : reinterpret_cast<JSAMPROW>(target.tiles->RowBuffer());
        jpeg_read_scanlines(&info, &row, 1);
        if (target.tiles) {
            target.tiles->WriteRow(target.tiles->RowBuffer(), 0, y, width);
            if (!ReportProgress(target.progress, y + 1, height))
                return Decoded::kStopped;
        }
    }
    jpeg_finish_decompress(&info);
    return Decoded::kPicture;
}

bool Load(const TJpegTarget& target, const uint8_t* data, size_t size, bool reportMemory)
{
    if (!data || size == 0)
        return false;
    jpeg_decompress_struct info {};
    TJpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.output_message = OnMessage;
    errors.manager.emit_message = OnEmit;
    jpeg_progress_mgr progress {};
    progress.progress_monitor = OnProgress;
    // Set before the jump point, read after a jump: volatile keeps them
    // out of registers the jump restores.
    volatile Decoded result = Decoded::kRefused;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        info.progress = &progress;
        result = Decode(info, target, data, size);
    } else {
        // The library needed more than the budget left it (it would have
        // worked from a file): the picture is too large to read here, not
        // damaged. Or the heap refused the library a buffer of the picture's
        // data (its coefficients): counted as a refused pixel buffer, so
        // the road says memory ran out.
        const int code = errors.manager.msg_code;
        if (code == JERR_NO_BACKING_STORE)
            NoteOverBudget();
        else if (code == JERR_OUT_OF_MEMORY)
            CImageBase::CountRefusedBuffer();
        result = Decoded::kRefused;
    }
    const auto width = static_cast<int32_t>(info.image_width);
    const auto height = static_cast<int32_t>(info.image_height);
    if (target.imageSize) {
        target.imageSize[0] = width;
        target.imageSize[1] = height;
    }
    if (target.rowsSize) {
        target.rowsSize[0] = static_cast<int32_t>(info.output_width);
        target.rowsSize[1] = static_cast<int32_t>(info.output_height);
    }
    jpeg_destroy_decompress(&info);
    if (result == Decoded::kNoMemory && reportMemory)
        ShowNotEnoughMemory(width, height);
    if (result == Decoded::kOverBudget && reportMemory)
        CheckImportBudget(width, height, 32);
    if (result != Decoded::kPicture && target.tiles)
        target.tiles->FreeTiles();
    return result == Decoded::kPicture;
}

bool Load(CImage32& image, const uint8_t* data, size_t size, bool reportMemory)
{
    TJpegTarget target;
    target.image = &image;
    return Load(target, data, size, reportMemory);
}

} // namespace

void RefuseJpegCoefficientBuffers(bool refuse)
{
    g_refuseCoefficients.store(refuse, std::memory_order_relaxed);
}

bool LoadJpegFile(CImage32& image, const std::string& path)
{
    CFileRead bytes;
    return bytes.Load(path, kMaxFileBytes)
        && LoadJpegData(image, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
}

bool LoadJpegData(CImage32& image, const uint8_t* data, size_t size)
{
    return Load(image, data, size, true);
}

bool LoadJpegFromMemory(CImage32& image, const uint8_t* data, size_t size)
{
    return Load(image, data, size, false);
}

bool LoadJpegTiles(CImageTile32& image, const uint8_t* data, size_t size, ProgressCallback progress)
{
    TJpegTarget target;
    target.tiles = &image;
    target.progress = progress;
    return Load(target, data, size, true);
}

bool ReadJpegRows(const uint8_t* data, size_t size, int32_t scale, int32_t rows, int32_t columns, IJpegRowSink& sink,
    int32_t& width, int32_t& height)
{
    if (scale != 1 && scale != 2 && scale != 4 && scale != 8)
        return false;
    TJpegTarget target;
    target.sink = &sink;
    target.scale = scale;
    target.rows = rows;
    target.columns = columns;
    int32_t delivered[2] = { 0, 0 };
    target.rowsSize = delivered;
    if (!Load(target, data, size, false))
        return false;
    width = delivered[0];
    height = delivered[1];
    return true;
}

bool ReadJpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height)
{
    TJpegTarget target;
    target.headerOnly = true;
    int32_t picture[2] = { 0, 0 };
    target.imageSize = picture;
    if (!Load(target, data, size, false))
        return false;
    width = picture[0];
    height = picture[1];
    return true;
}

} // namespace kiln
