#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/TProgressInfo.h"

struct png_struct_def;
struct png_info_def;

namespace kiln {

// Receives the rows of a PNG file as the decoder delivers them: one byte a
// sample, samples of 1, 2 and 4 bits widened to a byte each (grey scaled to
// 0..255, palette indices kept), 16-bit samples cut to 8 bits. A plain file
// gives each whole row once (x0 0, step 1, count the width); an interlaced
// one gives the rows of its seven passes, count pixels of row y landing at
// x0, x0 + step, ..., so that no more than one row is ever held.
class IPngRowSink {
public:
    virtual void Row(int32_t y, int32_t x0, int32_t step, int32_t count, const uint8_t* bytes) = 0;
    // True ends the read between rows, false.
    virtual bool Stopped() const { return false; }

protected:
    ~IPngRowSink() = default;
};

// A PNG file opened through libpng: Open reads the header and sets up the
// transformations, ReadRows then delivers every row once. libpng reports
// damage by a long jump back into the decoder, which turns it into false;
// no C++ object lives in the frames it jumps over. Sides are limited to
// the program's 32760 pixels.
class CPngDecoder {
public:
    CPngDecoder() = default;
    ~CPngDecoder();
    CPngDecoder(const CPngDecoder&) = delete;
    CPngDecoder& operator=(const CPngDecoder&) = delete;

    // True when path is a PNG file whose header libpng accepted.
    bool Open(const std::string& path);
    // The same over a whole file in memory, which must outlive the decoder.
    bool OpenData(const uint8_t* data, size_t size);
    // Takes the header's fields and asks for the row layout above; true.
    bool ReadHeader();

    // False before Open, after an earlier call or on damage (truncated or
    // corrupt image data, too little file for the stated size: a deflate
    // stream expands at most 1032 times, so such a file can only be
    // damaged). Every file passes through one row buffer, interlaced ones
    // pass by pass. Progress after each delivered row; false when it asks
    // to stop.
    bool ReadRows(IPngRowSink& sink, ProgressCallback progress);
    // Whether the file is large enough for its stated size (see above).
    bool HoldsEnoughData() const;
    // Colours by byte value for 8-bit files: the palette with the alpha its
    // tRNS chunk gives (entries past the file's palette opaque black), or
    // the opaque grey ramp.
    void ColourTable(uint32_t (&table)[256]) const;

    FILE* file = nullptr;
    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    // pHYs horizontal pixels per unit, whatever the unit; 0 without pHYs.
    uint32_t pixelsPerUnitX = 0;
    // Delivered bits a pixel: 8 (grey or index), 24 (RGB), 32 (RGBA, and
    // grey with alpha, which arrives as two bytes a pixel).
    int32_t bitsPerPixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t colorType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int32_t interlaceType = 0; // 0 none, 1 Adam7

private:
    void Release();
    // Reads the header from file, which the decoder now owns.
    bool Start();
    bool PrepareRows(size_t& rowBytes);
    bool ReadPlain(IPngRowSink& sink, uint8_t* row, ProgressCallback progress);
    bool ReadInterlaced(IPngRowSink& sink, uint8_t* row, ProgressCallback progress);

    int64_t m_fileBytes = 0;
    bool m_rowsTaken = false;
};

// The decoder's delivered bytes as 0xAARRGGBB words, the same for every
// target: RGB opaque, RGBA as given, grey + alpha as grey and alpha, 8-bit
// through table (ColourTable).
void MapPngRow(const CPngDecoder& decoder, const uint8_t* in, uint32_t* out, const uint32_t* table);
// The same for count pixels.
void MapPngPixels(const CPngDecoder& decoder, const uint8_t* in, uint32_t* out, const uint32_t* table, int32_t count);

} // namespace kiln
