#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileio/TDocumentDamage.h"

class TiXmlElement;

namespace kiln {

// The attributes of one `Layer` element of the document XML part, as plain
// values: the writer fills it from a layer, the reader from the element, and
// the document side applies it to a new layer. Defaults are the reader's
// defaults for absent or empty attributes.
struct TLayerXml {
    // The attributes of the reader's guarded block, in the order they are
    // applied. When one of them does not parse, it and every later one keep
    // the new layer's own values (firstUnread tells where the block stopped).
    enum class Field : uint8_t {
        kOfsY,
        kOfsX,
        kName,
        kMode,
        kAlpha,
        kVisible,
        kProtectAlpha,
        kLocked,
        kAntiAlias,
        kClipping,
        kMasking,
        kMaskingType,
        kGroup,
        kId,
        kDraft,
        kAll,
    };

    uint8_t kind = 2; // 0 1-bit, 1 8-bit, 2 32-bit, 3 vector
    int32_t width = 0;
    int32_t height = 0;
    int32_t ofsx = 0;
    int32_t ofsy = 0;
    std::string name; // the program's text; UTF-8 in the file
    uint8_t mode = 0;
    uint8_t alpha = 255;
    bool visible = true;
    bool protectAlpha = false;
    bool locked = false;
    bool clipping = false;
    bool masking = false;
    int32_t maskingType = 0;
    int32_t group = -1;
    int32_t id = 0;
    bool draft = false;
    uint8_t antiAlias = 0; // vector layers
    std::optional<int32_t> vectorCount; // vector layers; absent: the number of objects read
    bool tileCoded = true; // binType "2"; any other value means row coding
    std::string bin; // the record holding the pixels
    uint32_t color = 0; // 8-bit and 1-bit layers
    uint8_t halftoneType = kNoHalftoneType; // 8-bit layers: 0 none, 1 circle
    int32_t halftoneLine = 60; // 8-bit layers
    Field firstUnread = Field::kAll;
    // Reading only: the element (for the vector objects) and its position
    // among the `Layer` elements, which names the layer's vector records.
    const TiXmlElement* element = nullptr;
    int32_t elementIndex = 0;

    static constexpr uint8_t kNoHalftoneType = 0xFF;

    bool Has(Field f) const { return f < firstUnread; }
};

// The document-level content of the XML part.
struct TDocumentXml {
    bool hasRoot = false; // a `Vostel` root was found (reading)
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = 0;
    std::optional<int32_t> layerCount; // the layer-id counter; absent: the layers read
    std::optional<int32_t> createTime; // seconds since 1970; `CreateTime` absent: unchanged
    std::optional<int32_t> revision; // `UpdateTime` rev; absent: unchanged
    int32_t updateTime = 0; // writing only
    int32_t thumbWidth = 0;
    int32_t thumbHeight = 0;
    std::string thumbBin = "thumb";
    std::optional<int32_t> active; // absent or not a number: the reader's default
    int32_t layerElements = 0; // `Layer` elements in the file (reading)
    std::vector<TDocumentDamage::Layer> dropped; // unusable `Layer` elements (reading)
    std::vector<TLayerXml> layers;
};

} // namespace kiln
