#pragma once
#include <string>

#include "fileio/StreamBuilder.h"

namespace kiln::test {

// A small page written by hand from the file layout: a 300 x 200 canvas
// at 350 dpi with a 2 x 1 thumbnail and three layers, bottom first:
//  0  32-bit, tile-coded: only tile (2, 1), pixel (260, 130) = 0xFF112233
//  1  8-bit, row-coded (no binType): row 5 holds 0x40 at x = 7
//  2  1-bit, tile-coded, offsets (-128, 256): tile (0, 0) with pixel (3, 0)
inline std::string FixtureXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="300" height="200" dpi="350" layerCount="7">
    <CreateTime time="1236261429" timeString="2009-03-05T14:07:09" />
    <UpdateTime time="1236261500" timeString="2009-03-05T14:08:20" rev="4" />
    <Thumb width="2" height="1" bin="thumb" />
    <Layers active="1">
        <Layer ofsx="0" ofsy="0" width="300" height="200" mode="mul" alpha="200" visible="true" protectAlpha="false" locked="false" clipping="false" masking="false" maskingType="0" group="-1" id="3" draft="false" name="底色" binType="2" bin="layer0img" type="32bpp" />
        <Layer ofsx="0" ofsy="0" width="100" height="10" mode="normal" alpha="255" visible="false" id="5" name="tone" bin="layer1img" color="FF0000FF" halftoneType="circle" halftoneLine="65" type="8bpp" />
        <Layer ofsx="-128" ofsy="256" width="128" height="128" id="7" name="ink" binType="2" bin="layer2img" color="FF000000" type="1bpp" />
    </Layers>
</Vostel>
)";
}

inline std::string FixtureBin()
{
    std::string tile32(65536, '\0');
    const int at = ((130 - 128) * 128 + (260 - 256)) * 4;
    tile32[at] = 0x33;
    tile32[at + 1] = 0x22;
    tile32[at + 2] = 0x11;
    tile32[at + 3] = char(0xFF);
    const std::string z32 = Zlib(tile32);
    StreamBuilder layer0;
    layer0.Int(1).Int(128).Int(2).Int(1).Int(0).Int(int32_t(z32.size())).Bytes(z32).Pad();

    std::string row(128, '\0');
    row[7] = 0x40;
    StreamBuilder layer1;
    layer1.Int(5).Bytes(row);

    std::string tile1(2048, '\0');
    tile1[0] = 0x08;
    const std::string z1 = Zlib(tile1);
    StreamBuilder layer2;
    layer2.Int(1).Int(128).Int(0).Int(0).Int(0).Int(int32_t(z1.size())).Bytes(z1).Pad();

    const std::string thumb = std::string("\x01\x02\x03\xFF", 4) + std::string("\x04\x05\x06\x80", 4);
    return PackerRecord("thumb", thumb, true) + PackerRecord("layer0img", layer0.Str(), false)
        + PackerRecord("layer1img", layer1.Str(), false) + PackerRecord("layer2img", layer2.Str(), false);
}

inline std::string FixtureContainer()
{
    return Container(FixtureXml(), FixtureBin());
}

} // namespace kiln::test
