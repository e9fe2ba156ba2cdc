#include "dialogs/CMangaStyles.h"

#include "support/ScratchFolder.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace kiln {
namespace {

TMangaStyle Style(double w, double h, int32_t wu = 1, int32_t hu = 1, int32_t dpi = 600)
{
    return TMangaStyle { w, h, wu, hu, dpi };
}

// Widths of the list, front first: the list's order in one line.
std::string Widths(const CMangaStyles& list)
{
    std::string out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out += (i ? " " : "") + std::to_string(static_cast<int>(list.Get(i)->width));
    return out;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CMangaStyles, SameStyleNeedsSidesWithinAHundredthAndEqualUnitsAndDpi)
{
    const struct {
        TMangaStyle b;
        bool same;
    } cases[] = {
        { Style(21.004, 29.7), true }, { Style(21.0, 29.709), true },
        { Style(21.01, 29.7), false }, // a difference of 0.01 already differs
        { Style(21.0, 29.7, 1, 1, 300), false }, { Style(21.0, 29.7, 1, 2), false },
        { Style(21.0, 29.7, 2, 2), false }, // 21 cm and 21 inch
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMangaStyles::IsSameStyle(Style(21.0, 29.7), c.b), c.same) << c.b.width << " " << c.b.height;
}

TEST(CMangaStyles, AddingMovesToFrontAndKeepsThirtyTwo)
{
    CMangaStyles list;
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(list.AddStyle(Style(i, 10)));
    EXPECT_EQ(Widths(list), "6 5 4 3 2 1");

    // Equal to entry 4 (width 2): moves to the front with the new values.
    EXPECT_FALSE(list.AddStyle(Style(2.004, 10)));
    EXPECT_EQ(Widths(list), "2 6 5 4 3 1");
    EXPECT_DOUBLE_EQ(list.Get(0)->width, 2.004);

    for (int i = 7; i <= 33; ++i)
        list.AddStyle(Style(i, 10));
    EXPECT_EQ(list.GetCount(), 32);
    EXPECT_EQ(list.Get(0)->width, 33);
    EXPECT_EQ(list.Get(31)->width, 3); // 1, the oldest, was dropped
}

TEST(CMangaStyles, RemoveErasesByPositionOnly)
{
    CMangaStyles list;
    for (int i = 1; i <= 3; ++i)
        list.AddStyle(Style(i, 10));
    list.Remove(-1);
    list.Remove(3);
    EXPECT_EQ(Widths(list), "3 2 1");
    list.Remove(1);
    EXPECT_EQ(Widths(list), "3 1");
    EXPECT_EQ(list.Get(2), nullptr);
}

TEST(CMangaStyles, FileRoundTripAndTextForm)
{
    test::ScratchFolder dir;
    CMangaStyles list;
    list.AddStyle(Style(1234567, 512, 0, 0, 72));
    list.AddStyle(Style(21.0, 29.7));
    list.AddStyle(Style(8.5, 11, 2, 7)); // an unknown unit is written as pixel
    ASSERT_TRUE(list.Save(dir / "style.xml"));
    EXPECT_EQ(Slurp(dir / "style.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<Styles>\n"
        "    <Style width=\"8.5\" height=\"11\" widthUnit=\"inch\" heightUnit=\"pixel\" dpi=\"600\" />\n"
        "    <Style width=\"21\" height=\"29.7\" widthUnit=\"cm\" heightUnit=\"cm\" dpi=\"600\" />\n"
        "    <Style width=\"1.23457e+06\" height=\"512\" widthUnit=\"pixel\" heightUnit=\"pixel\" dpi=\"72\" />\n"
        "</Styles>\n");

    CMangaStyles back;
    back.Load(dir / "style.xml");
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.Get(0)->widthUnit, 2);
    EXPECT_EQ(back.Get(0)->heightUnit, 0);
    EXPECT_TRUE(CMangaStyles::IsSameStyle(*back.Get(1), Style(21.0, 29.7)));
    EXPECT_EQ(back.Get(2)->width, 1234570);

    CMangaStyles empty;
    ASSERT_TRUE(empty.Save(dir / "empty.xml"));
    EXPECT_NE(Slurp(dir / "empty.xml").find("<Styles />"), std::string::npos);
    empty.Load(dir / "empty.xml");
    EXPECT_EQ(empty.GetCount(), 0);

    // A folder that does not exist: the write fails and says so.
    EXPECT_FALSE(list.Save(dir / "missing/style.xml"));
}

TEST(CMangaStyles, LoadAppendsWithoutBoundAndDefaultsWhatIsMissingOrDamaged)
{
    test::ScratchFolder dir;
    std::string text = "<?xml version=\"1.0\" ?><Styles><Other width=\"5\" />"
                       "<Style widthUnit=\"CM\" heightUnit=\"inch\" />"
                       "<Style width=\"abc\" height=\"1e999\" dpi=\"6x\" />"
                       "<Style width=\"7\" height=\"8\" dpi=\"300\" />"
                       "<Style width=\"nan\" height=\"inf\" dpi=\"99999999999\" />";
    for (int i = 0; i < 37; ++i)
        text += "<Style width=\"" + std::to_string(100 + i) + "\" />";
    text += "</Styles>";

    CMangaStyles list;
    list.AddStyle(Style(1, 1));
    list.Load(dir.Put("style.xml", text));
    ASSERT_EQ(list.GetCount(), 42);
    EXPECT_EQ(list.Get(0)->width, 1); // appended, not replaced
    const TMangaStyle& missing = *list.Get(1);
    EXPECT_EQ(missing.width, 512.0);
    EXPECT_EQ(missing.height, 512.0);
    EXPECT_EQ(missing.widthUnit, 0); // "CM" is not "cm"
    EXPECT_EQ(missing.heightUnit, 2);
    EXPECT_EQ(missing.dpi, 600);
    const TMangaStyle& damaged = *list.Get(2);
    EXPECT_EQ(damaged.width, 512.0);
    EXPECT_EQ(damaged.height, 512.0);
    EXPECT_EQ(damaged.dpi, 600);
    EXPECT_EQ(list.Get(3)->dpi, 300);
    const TMangaStyle& notFinite = *list.Get(4); // parses, but is no size
    EXPECT_EQ(notFinite.width, 512.0);
    EXPECT_EQ(notFinite.height, 512.0);
    EXPECT_EQ(notFinite.dpi, 600);

    // Over 32 from the file: a new style keeps the length and drops the last.
    EXPECT_TRUE(list.AddStyle(Style(99, 99)));
    EXPECT_EQ(list.GetCount(), 42);
    EXPECT_EQ(list.Get(41)->width, 135);

    const char* refused[] = { "", "<Styles><Style width=\"1\"", "<Other><Style width=\"1\" /></Other>" };
    for (const char* bad : refused) {
        CMangaStyles none;
        none.Load(dir.Put("bad.xml", bad));
        EXPECT_EQ(none.GetCount(), 0) << bad;
        none.LoadText(bad);
        EXPECT_EQ(none.GetCount(), 0) << bad;
    }
    // The text reader (the fuzz target's road) reads as the file reader.
    CMangaStyles fromText;
    fromText.LoadText(text);
    ASSERT_EQ(fromText.GetCount(), 41);
    EXPECT_EQ(fromText.Get(2)->dpi, 300);
    EXPECT_EQ(fromText.Get(0)->heightUnit, 2);
    CMangaStyles none;
    none.Load(dir / "nothing-here.xml");
    EXPECT_EQ(none.GetCount(), 0);

    // A file far beyond any list the program writes is refused whole by the
    // reader's limits rather than parsed.
    std::string huge = "<Styles>";
    for (int i = 0; i < 20000; ++i)
        huge += "<Style />";
    none.Load(dir.Put("huge.xml", huge + "</Styles>"));
    EXPECT_EQ(none.GetCount(), 0);
}

} // namespace
} // namespace kiln
