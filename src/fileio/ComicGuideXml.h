#pragma once

class TiXmlElement;

namespace kiln {

struct TComicGuideProp;

// The comic guide record of a vector object's "S" element: the five sizes
// in centimetres (absent 0.0), the spread flag ("true" only) and the spread
// offset (absent, empty or no number 0.0). False, with the fields read so
// far stored, when a size is present but no number; the document and page
// readers then refuse the file.
bool ReadComicGuideXml(const TiXmlElement* element, TComicGuideProp& guide);

} // namespace kiln
