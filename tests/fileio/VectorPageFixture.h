#pragma once
#include <string>

#include "fileio/StreamBuilder.h"

namespace kiln::test {

// A page written by hand from the file layout: 400 x 300 at 600 dpi, a
// white 32-bit layer under a vector layer of two panel frames, a text
// object whose pixels are drawn on opening and a 8-bit image object of
// 64 x 8 pixels (every row 0x80 from x = 16 on) at (200, 220).
inline std::string VectorPageXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="400" height="300" dpi="600" layerCount="2">
    <Thumb width="0" height="0" bin="thumb" />
    <Layers active="1">
        <Layer ofsx="0" ofsy="0" width="400" height="300" id="1" name="paper" binType="1" bin="layer0img" type="32bpp" />
        <Layer ofsx="0" ofsy="0" width="400" height="300" id="2" name="frames" vectorCount="4" type="vector">
            <S c="FF0000" aa="false" name="top" visible="true" alpha="255" type="frect" r="6" x="20" y="15" w="360" h="120" />
            <S c="0000C0" aa="true" name="side" visible="true" alpha="200" type="frame" r="4" p="20,150,190,150,170,285,20,285" />
            <S aa="false" name="x" visible="true" alpha="255" type="text" font="Sans" unit="pixel" cs="28" lm="0" cm="0" column="false" bold="true" italic="false" strike="false" under="false" align="top" ofsx="40" ofsy="40" width="1" height="1" bpp="" rotRad="0"><Line text="Panel" /><Line text="wise" /></S>
            <S aa="false" name="pic" visible="true" alpha="255" type="img" x="200" y="220" width="64" height="8" bpp="8" dpi="600" zoomx="2" zoomy="2" repeatx="1" repeaty="1" bin="layer1vector3" />
        </Layer>
    </Layers>
</Vostel>
)";
}

inline std::string VectorPageBin()
{
    // The paper: every row of the 32-bit layer opaque white.
    StreamBuilder paper;
    for (int y = 0; y < 300; ++y)
        paper.Int(y).Bytes(std::string(448 * 4, char(0xFF)));
    std::string row(64, '\0');
    for (int x = 16; x < 64; ++x)
        row[x] = char(0x80);
    StreamBuilder picture;
    for (int y = 0; y < 8; ++y)
        picture.Int(y).Bytes(row);
    return PackerRecord("thumb", "", true) + PackerRecord("layer0img", paper.Str(), true)
        + PackerRecord("layer1vector3", picture.Str(), true);
}

inline std::string VectorPageContainer()
{
    return Container(VectorPageXml(), VectorPageBin());
}

} // namespace kiln::test
