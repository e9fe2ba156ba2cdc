/*
 * Fills a comic guide from an XML element's attributes, taking the five sizes through a table that
 * pairs each attribute name with a member pointer and stopping at the first one that gives no
 * number.
 */
#include "fileio/ComicGuideXml.h"

#include "engine/TMangaVectorProp.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/XmlHelpers.h"

namespace kiln {

bool ReadComicGuideXml(const TiXmlElement* element, TComicGuideProp& guide)
{
    const struct {
        const char* name;
        double TComicGuideProp::*field;
    } sizes[] = {
        { "innerWidth", &TComicGuideProp::innerWidth },
        { "innerHeight", &TComicGuideProp::innerHeight },
        { "outerWidth", &TComicGuideProp::outerWidth },
        { "outerHeight", &TComicGuideProp::outerHeight },
        { "cutSize", &TComicGuideProp::cutSize },
    };
    for (const auto& size : sizes) {
        const std::optional<double> value = StringToDouble(GetAttributeString(element, size.name));
        if (!value)
            return false;
        guide.*size.field = *value;
    }
    // Unlike the sizes, the flag and the offset fall back to defaults, so neither can make the
    // read fail.
    guide.open = StringToBoolOr(GetAttributeString(element, "open"), false);
    guide.openOffset = StringToDouble(GetAttributeString(element, "openOffset")).value_or(0.0);
    return true;
}

} // namespace kiln
