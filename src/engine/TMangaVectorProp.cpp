/*
 * Fills a comic guide from one of two page templates, both closed with the same bleed.
 */
#include "engine/TMangaVectorProp.h"

namespace kiln {

namespace {

void SetGuide(TComicGuideProp& guide, double innerWidth, double innerHeight, double outerWidth, double outerHeight)
{
    // Every field is written, so a guide used before keeps nothing of its earlier sizes.
    guide.innerWidth = innerWidth;
    guide.innerHeight = innerHeight;
    guide.outerWidth = outerWidth;
    guide.outerHeight = outerHeight;
    guide.cutSize = 0.3;
    guide.open = false;
    guide.openOffset = 0.0;
}

} // namespace

void InitComicGuideSubmission(TComicGuideProp& guide)
{
    SetGuide(guide, 18.0, 27.0, 22.0, 31.0);
}

void InitComicGuideDoujinshi(TComicGuideProp& guide)
{
    SetGuide(guide, 15.0, 22.0, 18.2, 25.7);
}

} // namespace kiln
