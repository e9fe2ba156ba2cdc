// The .mdps work file: what Save writes, what Load takes from good and
// damaged files, and that a refused file leaves the open work alone.
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fileio/WriterBuffers.h"
#include "support/ScratchFolder.h"
#include "works/CMangaViewProject.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// Everything but the pages differs from a new work's defaults.
void SetSettings(CMangaViewProject& work)
{
    work.begin = 2;
    work.dir = 1;
    work.nombre = false;
    // Seven digits, one more than the file carries: the text holds 25.8123, so the tests can tell
    // the written value from the one in memory.
    work.width = 25.81234;
    work.height = 36.4;
    work.unitx = 1;
    work.unity = 2;
    work.dpi = 350;
    work.type = 0;
    // Not part of the text. It is set so that the tests can see it neither written nor taken over
    // by a load.
    work.layerKind = 2;
    // The name mixes characters outside ASCII with the ones XML must escape; unescaped, the <
    // would break the attribute it stands in.
    work.nombreInfo.nombreFont = "黑体 & <粗>";
    work.nombreInfo.nombrePos = 1;
    work.nombreInfo.nombreSize = 9.5;
    work.nombreInfo.nombreAdjustX = 3;
    work.nombreInfo.nombreAdjustY = -4;
    work.nombreInfo.nombreEdgeEnabled = true;
    work.nombreInfo.nombreEdgePixel = 5;
}

// Three pages for three situations: the first has every field changed, the middle one stays as
// ResetPages made it, and the last has quotes in its name and a single adjusted number.
void SetPages(CMangaViewProject& work)
{
    work.ResetPages(3);
    CMangaPage& first = work.pages[0];
    first.filename = "第1页.mdp";
    first.spread = true;
    first.nombrePos = 2;
    first.nombreAdjustX = 7;
    first.nombreAdjustY = -8;
    first.nombreDisabled = true;
    work.pages[2].filename = "p\"3'.mdp";
    work.pages[2].nombreAdjustY = 1;
}

// The Project element's start tag: every setting as written.
std::string SettingsLine(const CMangaViewProject& work)
{
    // The tag is cut at the first '>' after its start. That is its real end, because a '>' inside
    // a value such as the font name is written as &gt;.
    const std::string text = work.XmlText();
    const size_t at = text.find("<Project");
    std::string tag = text.substr(at, text.find('>', at) - at);
    // A work without pages closes its tag itself, so the cut leaves " /" at the end. Dropping it
    // lets a work with pages and one without compare equal when their settings agree.
    if (tag.ends_with(" /"))
        tag.resize(tag.size() - 2);
    return tag;
}

TEST(WorkFile, WritesEverySettingThenEachPageInOrder)
{
    CMangaViewProject work;
    SetSettings(work);
    SetPages(work);
    // The whole text is compared, so attribute order, indentation and escapes are all fixed here.
    // The middle page shows the defaults of a page: no name, position -1, adjustments 0.
    EXPECT_EQ(work.XmlText(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<Project begin=\"2\" dir=\"1\" nombre=\"false\" width=\"25.8123\" height=\"36.4\" unitx=\"1\" unity=\"2\" "
        "dpi=\"350\" type=\"0\" nombreFont=\"黑体 &amp; &lt;粗&gt;\" nombrePos=\"1\" nombreSize=\"9.5\" "
        "nombreAdjustX=\"3\" nombreAdjustY=\"-4\" nombreEdgeEnabled=\"true\" nombreEdgePixel=\"5\">\n"
        "    <Page filename=\"第1页.mdp\" spread=\"true\" nombrePos=\"2\" nombreAdjustX=\"7\" nombreAdjustY=\"-8\" "
        "nombreDisabled=\"true\" />\n"
        "    <Page filename=\"\" spread=\"false\" nombrePos=\"-1\" nombreAdjustX=\"0\" nombreAdjustY=\"0\" "
        "nombreDisabled=\"false\" />\n"
        "    <Page filename=\"p&quot;3&apos;.mdp\" spread=\"false\" nombrePos=\"-1\" nombreAdjustX=\"0\" "
        "nombreAdjustY=\"1\" nombreDisabled=\"false\" />\n"
        "</Project>\n");

    CMangaViewProject fresh;
    // With no pages left, Project has no children and is written as a single self-closing element.
    fresh.ResetPages(0);
    EXPECT_EQ(fresh.XmlText(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<Project begin=\"1\" dir=\"0\" nombre=\"true\" width=\"1024\" height=\"1024\" unitx=\"0\" unity=\"0\" "
        "dpi=\"600\" type=\"-1\" nombreFont=\"\" nombrePos=\"0\" nombreSize=\"14\" nombreAdjustX=\"0\" "
        "nombreAdjustY=\"0\" nombreEdgeEnabled=\"false\" nombreEdgePixel=\"2\" />\n");
}

TEST(WorkFile, SavedWorkOpensWithTheSameSettingsAndPages)
{
    ScratchFolder dir;
    // Load checks that each named page document exists. Without these two files it would blank the
    // names and report a change, and the comparisons below would fail.
    dir.Put("第1页.mdp", "not read as a page, but there");
    dir.Put("p\"3'.mdp", "there too");
    CMangaViewProject work;
    SetSettings(work);
    SetPages(work);
    work.path = dir / "作品.mdps";
    ASSERT_TRUE(work.Save());
    EXPECT_EQ(dir.CountEntries(), 3u); // no temporary left beside it

    CMangaViewProject back;
    // These values differ from the saved work's or from what Load should leave. The layer kind is
    // 3 here against 2 in the saved work, so a value carried through the file would show; the
    // selection of 2 must come back as 0.
    back.layerKind = 3;
    back.thumbSize = 110;
    back.preview = false;
    back.selected = 2;
    // Starts as true so that the check below proves Load itself sets it to false.
    bool changed = true;
    ASSERT_TRUE(back.Load(work.path, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(back.path, work.path);
    EXPECT_EQ(back.selected, 0);
    // Equal although the widths in memory differ: 25.81234 and the 25.8123 read back are both
    // written as 25.8123.
    EXPECT_EQ(back.XmlText(), work.XmlText());
    EXPECT_DOUBLE_EQ(back.width, 25.8123); // six digits in the file
    EXPECT_EQ(back.nombreInfo.nombreFont, "黑体 & <粗>");
    ASSERT_EQ(back.GetPageCount(), 3);
    EXPECT_EQ(back.pages[0].filename, "第1页.mdp");
    EXPECT_EQ(back.pages[2].filename, "p\"3'.mdp");
    // Kept out of the file.
    EXPECT_EQ(back.layerKind, 3);
    EXPECT_EQ(back.thumbSize, 110);
    EXPECT_FALSE(back.preview);
}

// A work whose every setting differs from the defaults and from the
// values the cases below read, so "kept" and "taken" are told apart.
CMangaViewProject Baseline()
{
    CMangaViewProject work;
    SetSettings(work);
    // The two flags are turned round from SetSettings for the case that reads "TRUE" and "True".
    // Only lower-case "true" counts as true, so nombre must drop to false while the edge flag must
    // stay false; a reader that ignored case would fail on both.
    work.nombre = true;
    work.nombreInfo.nombreEdgeEnabled = false;
    work.ResetPages(2);
    return work;
}

TEST(WorkFile, EachSettingFoundOverwritesAndTheFirstBadOneEndsTheSettings)
{
    // Only its layer kind is used, at the end of the loop; each case makes its own baselines to
    // change.
    const CMangaViewProject base = Baseline();
    const struct {
        const char* attributes;
        // The written Project tag afterwards, from the baseline with these
        // settings changed.
        void (*expect)(CMangaViewProject&);
    } cases[] = {
        { "", [](CMangaViewProject&) {} },
        { R"(begin="1" dir="abc" nombre="false" width="3")", [](CMangaViewProject& w) { w.begin = 1; } },
        { R"(dpi="300.7" type="-1")",
            [](CMangaViewProject& w) {
                // The fraction is cut off, not rounded: 300.7 gives 300. Reading then goes on to
                // type, where -1 is a valid value.
                w.dpi = 300;
                w.type = -1;
            } },
        { R"(nombre="TRUE" nombreEdgeEnabled="True")", [](CMangaViewProject& w) { w.nombre = false; } },
        { R"(width="25.81234" height="7e2")",
            [](CMangaViewProject& w) {
                w.width = 25.81234;
                // Exponent notation is accepted, so 7e2 gives 700.
                w.height = 700;
            } },
        { R"(nombreFont="宋体" nombrePos="" nombreSize="1000" nombreEdgePixel="256")",
            [](CMangaViewProject& w) {
                // The empty nombrePos is passed over: it keeps the baseline's 1 and, unlike a
                // value that is present but bad, does not end the settings. The size of 1000 and
                // the edge of 256 are the largest taken; 1000.5 and 257 are refused further down.
                w.nombreInfo.nombreFont = "宋体";
                w.nombreInfo.nombreSize = 1000;
                w.nombreInfo.nombreEdgePixel = 256;
            } },
        { R"(begin="-1000000" dir="0")",
            [](CMangaViewProject& w) {
                // The lowest begin allowed. That dir is read after it shows the limit itself did
                // not stop the reading; 1000001 in a later case does.
                w.begin = -kMaxWorkBegin;
                w.dir = 0;
            } },
        // Numbers that are not finite, or outside what the field may hold:
        // they and everything after them keep their values.
        { R"(dir="0" width="inf" height="5")", [](CMangaViewProject& w) { w.dir = 0; } },
        { R"(dir="0" height="nan" unitx="0")", [](CMangaViewProject& w) { w.dir = 0; } },
        { R"(height="1e999" unitx="0")", [](CMangaViewProject&) {} },
        { R"(begin="1000001" dir="0")", [](CMangaViewProject&) {} },
        { R"(begin=" 5" dir="0")", [](CMangaViewProject&) {} },
        { R"(begin="-2147483648" dir="0")", [](CMangaViewProject&) {} },
        { R"(dpi="0.9" type="3")", [](CMangaViewProject&) {} },
        { R"(dpi="-600" type="3")", [](CMangaViewProject&) {} },
        { R"(dpi="100001" type="3")", [](CMangaViewProject&) {} },
        { R"(dpi="infinity" type="3")", [](CMangaViewProject&) {} },
        { R"(nombreSize="0.5" nombreAdjustX="9")", [](CMangaViewProject&) {} },
        { R"(nombreSize="1000.5" nombreAdjustX="9")", [](CMangaViewProject&) {} },
        { R"(nombreSize="-nan" nombreAdjustX="9")", [](CMangaViewProject&) {} },
        { R"(nombreEdgePixel="-1")", [](CMangaViewProject&) {} },
        { R"(nombreEdgePixel="257")", [](CMangaViewProject&) {} },
        { R"(nombreAdjustY="4.5" nombreEdgePixel="1")", [](CMangaViewProject&) {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CMangaViewProject work = Baseline();
        // The expected work starts from the same baseline, and the case changes only what should
        // have been taken. Whatever it leaves alone is thereby checked as kept.
        CMangaViewProject expected = Baseline();
        c.expect(expected);
        ASSERT_TRUE(
            work.ReadXmlText(std::string("<Project ") + c.attributes + "><Page filename=\"a.mdp\"/></Project>"));
        // Only the tags are compared, since the pages must differ: the baseline has two and the
        // text read has one.
        EXPECT_EQ(SettingsLine(work), SettingsLine(expected));
        // The pages are read whatever the settings held.
        ASSERT_EQ(work.GetPageCount(), 1);
        EXPECT_EQ(work.pages[0].filename, "a.mdp");
        // The layer kind is not in the tag, so the comparison above cannot see it.
        EXPECT_EQ(work.layerKind, base.layerKind);
    }
}

TEST(WorkFile, PageAttributesThatDoNotReadCountAsAbsent)
{
    // Unlike the settings, page attributes stand alone: a bad one takes its default and the next
    // are still read. With nombrePos "x" and nombreAdjustX "1.5", the position is -1 and the
    // adjustment 0, yet the -7 after them is taken. 2147483648 is one more than a 32-bit integer
    // holds, and "0x10" does not read as a number.
    const struct {
        const char* page;
        const char* filename;
        bool spread;
        int32_t pos, adjustX, adjustY;
        bool disabled;
    } cases[] = {
        { R"(<Page filename="第3页.mdp"/>)", "第3页.mdp", false, -1, 0, 0, false },
        { R"(<Page spread="true" nombrePos="3" nombreAdjustX="-12" nombreAdjustY="6" nombreDisabled="true"/>)", "",
            true, 3, -12, 6, true },
        { R"(<Page spread="1" nombreDisabled="TRUE"/>)", "", false, -1, 0, 0, false },
        { R"(<Page nombrePos="x" nombreAdjustX="1.5" nombreAdjustY="-7"/>)", "", false, -1, 0, -7, false },
        { R"(<Page nombrePos="2147483648" nombreAdjustX="" nombreAdjustY="0x10"/>)", "", false, -1, 0, 0, false },
        // Names that would leave the work's folder, or name it, are no page
        // document.
        { R"(<Page filename="/etc/passwd"/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename="sub/p.mdp"/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename="..\p.mdp"/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename=".."/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename="."/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename="p.mdp&#x0;.txt"/>)", "", false, -1, 0, 0, false },
        { R"(<Page filename="..p.mdp"/>)", "..p.mdp", false, -1, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CMangaViewProject work;
        ASSERT_TRUE(work.ReadXmlText(std::string("<Project>") + c.page + "</Project>"));
        // A page whose name is refused is still a page. It keeps its place in the order and its
        // other attributes, and only the name is empty.
        ASSERT_EQ(work.GetPageCount(), 1);
        const CMangaPage& page = work.pages[0];
        EXPECT_EQ(page.filename, c.filename);
        EXPECT_EQ(page.spread, c.spread);
        EXPECT_EQ(page.nombrePos, c.pos);
        EXPECT_EQ(page.nombreAdjustX, c.adjustX);
        EXPECT_EQ(page.nombreAdjustY, c.adjustY);
        EXPECT_EQ(page.nombreDisabled, c.disabled);
    }

    // Only Page elements directly inside Project, in document order.
    CMangaViewProject work;
    // Five Page elements, two of which count: the one inside Group is nested too deep, and the
    // second Project is ignored with its page, without the text being refused.
    ASSERT_TRUE(work.ReadXmlText(R"(<?xml version="1.0"?><!-- a --><Project><Page filename="b"/><Other/>
        <Group><Page filename="nested"/></Group><Page filename="a"/></Project><Project><Page/></Project>)"));
    ASSERT_EQ(work.GetPageCount(), 2);
    EXPECT_EQ(work.pages[0].filename, "b");
    EXPECT_EQ(work.pages[1].filename, "a");
}

// The Project around them counts as a level too, so Nested(7) is eight elements deep and Nested(8)
// is nine.
std::string Nested(int depth)
{
    std::string text = "<Project>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</Project>";
}

// The begin of 3 differs from both the default 1 and the baseline's 2, so a caller can tell
// whether the settings were taken along with the pages.
std::string WithPages(int32_t n)
{
    std::string text = "<Project begin=\"3\">";
    for (int32_t i = 0; i < n; ++i)
        text += "<Page/>";
    return text + "</Project>";
}

TEST(WorkFile, RefusedTextsLeaveTheOpenWorkAsItWas)
{
    // Several of these carry begin="3" or pages that could be read before the fault is met. Since
    // the baseline has begin 2 and two pages, a reader that filled the work as it went along would
    // leave a trace in the text compared below.
    const std::string refused[] = {
        "",
        "<Project",
        "<Project><Page></Project>",
        "<Other begin=\"3\"><Page/></Other>",
        "<?xml version=\"1.0\"?>",
        Nested(8), // nine elements deep: past the file's depth
        WithPages(kMaxWorkPages + 1),
        "<Project begin=\"3\" nombreFont=\"" + std::string((8u << 20) + 1, 'x') + "\"/>",
    };
    for (const std::string& text : refused) {
        // The trace is shortened because the last text is over eight million characters long.
        SCOPED_TRACE(text.substr(0, 60));
        CMangaViewProject work = Baseline();
        const std::string before = work.XmlText();
        EXPECT_FALSE(work.ReadXmlText(text));
        EXPECT_EQ(work.XmlText(), before);
    }

    // The limits themselves are taken.
    CMangaViewProject work;
    EXPECT_TRUE(work.ReadXmlText(Nested(7)));
    // The nested elements are not pages, so a text without any Page is taken and gives an empty
    // list.
    EXPECT_EQ(work.GetPageCount(), 0);
    ASSERT_TRUE(work.ReadXmlText(WithPages(kMaxWorkPages)));
    EXPECT_EQ(work.GetPageCount(), kMaxWorkPages);
    EXPECT_EQ(work.begin, 3);
}

TEST(WorkFile, OpeningAFileReplacesThePagesOnlyWhenItIsAWorkFile)
{
    ScratchFolder dir;
    dir.Put("there.mdp", "a page document");
    const std::string empty = dir.Put("empty.mdps", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Project />\n");
    const std::string other = dir.Put("other.mdps", "<Vostel width=\"3\"/>");
    // Begins like a good work, with a setting and a page that exists, but is never closed; nothing
    // read before the break may stay.
    const std::string broken = dir.Put("broken.mdps", "<Project begin=\"3\"><Page filename=\"there.mdp\">");
    const std::string missingPage = dir.Put("missing.mdps",
        "<Project><Page filename=\"there.mdp\"/><Page filename=\"gone.mdp\" spread=\"true\"/></Project>");

    // Missing, not a work, not XML: false and nothing changes, so a later
    // save cannot write an emptied list over the open work's file.
    for (const std::string& path : { dir / "none.mdps", other, broken, dir.Path() }) {
        SCOPED_TRACE(path);
        CMangaViewProject work = Baseline();
        // Only compared, never opened: a refused load must not move the work to the path it was
        // given.
        work.path = "/w/open.mdps";
        work.selected = 1;
        const std::string before = work.XmlText();
        bool changed = true;
        EXPECT_FALSE(work.Load(path, changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(work.XmlText(), before);
        EXPECT_EQ(work.path, "/w/open.mdps");
        EXPECT_EQ(work.selected, 1);
    }

    CMangaViewProject work = Baseline();
    const std::string settings = SettingsLine(work);
    work.selected = 1;
    bool changed = true;
    ASSERT_TRUE(work.Load(empty, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(work.GetPageCount(), 0);
    // With no pages there is nothing to select, so the selection of 1 becomes -1 and not 0.
    EXPECT_EQ(work.selected, -1);
    EXPECT_EQ(work.path, empty);
    // The empty Project names no setting, so all of them keep the values of the work that was
    // open.
    EXPECT_EQ(SettingsLine(work), settings);

    ASSERT_TRUE(work.Load(missingPage, changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(work.GetPageCount(), 2);
    EXPECT_EQ(work.pages[0].filename, "there.mdp");
    // The page stays in the list with its spread flag; only the name of the missing document is
    // cleared.
    EXPECT_EQ(work.pages[1].filename, "");
    EXPECT_TRUE(work.pages[1].spread);
    EXPECT_EQ(work.selected, 0);
    // The file keeps the link until the work is written again.
    EXPECT_NE(ScratchFolder::Slurp(missingPage).find("gone.mdp"), std::string::npos);
    // The load made this file the work's path, so the save goes over it and writes the cleared
    // name.
    ASSERT_TRUE(work.Save());
    EXPECT_EQ(ScratchFolder::Slurp(missingPage).find("gone.mdp"), std::string::npos);

    // A page naming a document outside the work's folder (that exists
    // there) is told as a missing page is, not dropped without a word.
    dir.Put("outside.mdp", "a page document");
    const std::string leaving = dir.Put(
        "sub/leaving.mdps", "<Project><Page filename=\"../outside.mdp\"/><Page filename=\"there.mdp\"/></Project>");
    // The second page's document lies beside the work file, so that page keeps its name and the
    // reported change comes from the first page alone.
    dir.Put("sub/there.mdp", "a page document");
    // Set back because the load before left it true.
    changed = false;
    ASSERT_TRUE(work.Load(leaving, changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(work.GetPageCount(), 2);
    EXPECT_EQ(work.pages[0].filename, "");
    EXPECT_EQ(work.pages[1].filename, "there.mdp");
}

TEST(WorkFile, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    ScratchFolder dir;
    CMangaViewProject work;
    EXPECT_FALSE(work.Save()); // no path yet
    // The folder does not exist, and Save does not create it: the count below finds a single
    // entry.
    work.path = dir / "missing/work.mdps";
    EXPECT_FALSE(work.Save());
    work.path = dir / "taken";
    // A folder with something in it now holds the name the file would take. The save must fail
    // without removing it or what it contains.
    dir.Put("taken/keep.txt", "a folder where the file would go");
    EXPECT_FALSE(work.Save());
    EXPECT_EQ(ScratchFolder::Slurp(dir / "taken/keep.txt"), "a folder where the file would go");
    EXPECT_EQ(dir.CountEntries(), 1u);

    const std::string path = dir.Put("work.mdps", "old");
    work.path = path;
    // No memory for the work's text: the old file stays, nothing beside it.
    SetWriterBufferCountLimit(0);
    // The result is kept and checked only after the limit is lifted, so that the limit covers this
    // one save.
    const bool withoutMemory = work.Save();
    SetWriterBufferCountLimit(-1);
    EXPECT_FALSE(withoutMemory);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    // The folder from before and the work file; a leftover temporary would make three.
    EXPECT_EQ(dir.CountEntries(), 2u);
    // The same work and path as in the failed attempt: the failure left nothing behind that stops
    // a later save.
    ASSERT_TRUE(work.Save());
    EXPECT_EQ(ScratchFolder::Slurp(path), work.XmlText());
}

} // namespace
} // namespace kiln
