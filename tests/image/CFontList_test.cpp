/*
 * Checks how CFontList gathers font names from a text output and looks them up again. FaceOffer
 * stands in for the output, giving one fixed list for character set 128 and another for the rest,
 * and counts the requests. The tests then check order, duplicates, lookups and repeated
 * enumeration.
 */
#include "image/CFontList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace kiln {
namespace {

// Offers fixed faces per character set.
class FaceOffer : public ITextOutput {
public:
    std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest&) override { return nullptr; }
    // Aborts, since listing fonts should never need a font object.
    ITextFont& DefaultFont() override { std::abort(); }
    std::vector<TFontFace> Faces(int32_t charSet) override
    {
        ++asked[charSet];
        std::vector<TFontFace> faces;
        for (const char* name : charSet == 128 ? japanese : latin)
            faces.push_back({ name, charSet });
        return faces;
    }
    std::vector<const char*> japanese { "Mincho", "@Mincho", "Both" };
    std::vector<const char*> latin { "Serif", "Both", "mincho" };
    std::map<int32_t, int> asked;
};

TEST(CFontList, JapanesePassFirstAndEachNameOnce)
{
    FaceOffer offer;
    CFontList fonts;
    fonts.Enumerate(offer, true);
    // Three Japanese and three Latin names share "Both", which leaves five.
    ASSERT_EQ(fonts.Count(), 5);
    const char* order[] = { "Mincho", "@Mincho", "Both", "Serif", "mincho" };
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(fonts.GetName(i), order[i]);
    // Offered by both passes: listed once with the Japanese set.
    EXPECT_EQ(fonts.GetCharSet("Both"), 128);
    EXPECT_EQ(fonts.GetCharSet("Serif"), 0);
    // An unknown name also gives 0, the same as a Latin face, so Find is needed to tell them
    // apart.
    EXPECT_EQ(fonts.GetCharSet("Gothic"), 0);
    EXPECT_EQ(fonts.GetName(-1), "");
    EXPECT_EQ(fonts.GetName(5), "");
    int32_t index = 99;
    EXPECT_TRUE(fonts.Find("@Mincho", index));
    EXPECT_EQ(index, 1);
    // Case counts: "mincho" is its own face, "MINCHO" none.
    EXPECT_TRUE(fonts.Find("mincho", index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(fonts.Find("MINCHO", index));
    EXPECT_EQ(index, -1);
    // A name already listed is refused and keeps its first character set.
    EXPECT_FALSE(fonts.AddFont("Serif", { "Serif", 134 }));
    EXPECT_EQ(fonts.GetCharSet("Serif"), 0);
}

TEST(CFontList, EnumerateStartsAfreshAndCanSkipTheJapanesePass)
{
    FaceOffer offer;
    CFontList fonts;
    fonts.Enumerate(offer, true);
    fonts.Enumerate(offer, false);
    // The counts add up over both calls: the second one asked for set 0 alone.
    EXPECT_EQ(offer.asked[128], 1);
    EXPECT_EQ(offer.asked[0], 2);
    ASSERT_EQ(fonts.Count(), 3);
    EXPECT_EQ(fonts.GetName(0), "Serif");
    EXPECT_EQ(fonts.GetCharSet("Both"), 0);
    int32_t index = 0;
    EXPECT_FALSE(fonts.Find("Mincho", index));
}

} // namespace
} // namespace kiln
