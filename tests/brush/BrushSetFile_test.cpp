/*
 * Pins down how lists of brushes become XML text and come back: the exact bytes written, which
 * attributes a type gets, how ranges are applied, and what a failed read leaves behind. Reading
 * tests mostly load fixtures through Read, which starts from a pre-filled vector so that
 * untouched, emptied and replaced results can be told apart. Writing tests check BrushSetText
 * directly or compare it with the file WriteBrushSet saved in a ScratchFolder. Brushes are read
 * without a script host throughout. The fixtures below PW_TEST_DATA belong to the expectations, so
 * their counts, order and values must change together with the tests.
 */
#include "brush/BrushSetFile.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

// The trailing slash lets a test append a relative name; appending just "bad" gives a folder,
// which one case needs.
const std::string kSets = std::string(PW_TEST_DATA) + "/brush/set/";

// What reading a file must leave when it fails before the first brush.
std::vector<CBrushInfo> Sentinel()
{
    // Two entries, one with a name other than the default "NONAME", distinguish an untouched
    // vector from an emptied one and from one refilled with new brushes.
    std::vector<CBrushInfo> v(2);
    v[0].name = "kept";
    return v;
}

// Reads a fixture over the sentinel, so getting one brush from good/default.xml also shows that a
// successful read replaces the old contents and does not append to them.
std::vector<CBrushInfo> Read(const std::string& file, bool* result = nullptr, TBrushSetStatus* status = nullptr)
{
    std::vector<CBrushInfo> brushes = Sentinel();
    // Starts as Read, so a case that expects Missing or Broken passes only if the reader sets the
    // status itself.
    TBrushSetStatus s = TBrushSetStatus::Read;
    const bool r = ReadBrushSet(kSets + file, brushes, NoBrushScripts(), &s);
    if (result)
        *result = r;
    if (status)
        *status = s;
    return brushes;
}

// The attribute names of each Brush element of a written file, in order.
std::vector<std::string> AttributeNames(const std::string& text)
{
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    std::vector<std::string> names;
    // Walks the first Brush, so callers pass a set of one. That brush has to exist, because
    // FirstChildElement returns null when nothing matches.
    const TiXmlElement* brush = doc.FirstChildElement("Brushes")->FirstChildElement("Brush");
    // TinyXML links attributes in the order of the text, so comparing the result checks their
    // order as well as their names.
    for (const TiXmlAttribute* a = brush->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

TEST(BrushSetFile, DefaultBrushIsWrittenByteForByte)
{
    // Fixes the whole layout: CR LF line ends, four blanks of indent, and whole doubles without a
    // decimal point, such as R="10".
    const std::string text = BrushSetText({ CBrushInfo() });
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
        "<Brushes>\r\n"
        "    <Brush type=\"pen\" name=\"NONAME\" R=\"10\" minR=\"0\" control=\"1\" alpha=\"1\" pressWidth=\"true\""
        " pressTrans=\"false\" />\r\n"
        "</Brushes>\r\n");
    // Ties the writer to the same fixture that the reading table loads, so the two sides cannot
    // drift apart unnoticed.
    EXPECT_EQ(text, ScratchFolder::Slurp(kSets + "good/default.xml"));
    // An empty list still gives a complete document, with the root closed in a single tag.
    EXPECT_EQ(BrushSetText({}), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Brushes />\r\n");
}

TEST(BrushSetFile, EachTypeWritesItsOwnAttributes)
{
    // These eight come first for every type in the table; a type's extra names follow them in the
    // order given.
    const std::vector<std::string> common
        = { "type", "name", "R", "minR", "control", "alpha", "pressWidth", "pressTrans" };
    struct Case {
        const char* what;
        void (*make)(CBrushInfo&);
        std::vector<std::string> extra;
    };
    // softEdge is expected for the eraser and the watercolour brush, the two types for which
    // HasSoftEdge is true. The air brush has soft dabs but no such attribute.
    const Case cases[] = {
        { "pen", [](CBrushInfo&) {}, {} },
        { "air", [](CBrushInfo& b) { b.SetAir(); }, {} },
        { "eraser", [](CBrushInfo& b) { b.SetErase(); }, { "softEdge" } },
        { "watercolour", [](CBrushInfo& b) { b.SetWatercolour(); }, { "softEdge", "option0", "option1" } },
        { "edge", [](CBrushInfo& b) { b.SetEdge(); }, { "option0" } },
        { "blur", [](CBrushInfo& b) { b.SetBlur(); }, { "option0" } },
        { "round", [](CBrushInfo& b) { b.SetRound(); }, { "option0", "option1", "option2" } },
        { "program",
            [](CBrushInfo& b) {
                // SetProgramType leaves the count at 0, so the count is raised by hand to make
                // option0 and option1 appear after the file name.
                b.SetProgramType();
                b.property.count = 2;
            },
            { "file", "option0", "option1" } },
        // A count no type has writes the ten options there are.
        { "broken count", [](CBrushInfo& b) { b.property.count = 12; },
            { "option0", "option1", "option2", "option3", "option4", "option5", "option6", "option7", "option8",
                "option9" } },
        { "negative count", [](CBrushInfo& b) { b.property.count = -3; }, {} },
    };
    for (const Case& c : cases) {
        CBrushInfo b;
        c.make(b);
        std::vector<std::string> want = common;
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(AttributeNames(BrushSetText({ b })), want) << c.what;
    }
}

TEST(BrushSetFile, NumbersAreWrittenShortInTheCLocale)
{
    CBrushInfo b;
    // The arguments are radius, pressWidth, pressTrans and minR. SetEdge, called later, leaves
    // them alone, as the expected text shows.
    b.SetSizeAndPressure(12.5, false, true, 0.25);
    b.alpha = 0.6;
    // One third is shortened to 0.333333, so a value like this does not read back as the same
    // double. The round-trip test below gets by with short decimals.
    b.control = 1.0 / 3.0;
    b.SetEdge();
    // The edge slot ranges from 5 to 80, yet -7 is written as it stands: ranges are applied on
    // reading, not on writing.
    b.property.values[0] = -7;
    const std::string text = BrushSetText({ b });
    EXPECT_NE(text.find(" R=\"12.5\" minR=\"0.25\" control=\"0.333333\" alpha=\"0.6\" pressWidth=\"false\""
                        " pressTrans=\"true\" option0=\"-7\" />"),
        std::string::npos)
        << text;
}

TEST(BrushSetFile, EveryTypeSurvivesAWriteAndARead)
{
    ScratchFolder folder;
    std::vector<CBrushInfo> brushes(8);
    brushes[1].SetErase();
    brushes[1].softEdge = true;
    brushes[2].SetWatercolour();
    brushes[2].softEdge = false;
    brushes[2].property.values[1] = 12;
    brushes[3].SetAir();
    brushes[4].SetEdge();
    // Lies within the slot's 5 to 80. A value outside would be clamped on reading and fail the
    // comparison below.
    brushes[4].property.values[0] = 33;
    brushes[5].SetRound();
    brushes[5].property.values[2] = 80;
    brushes[6].SetBlur();
    // No script host here: the program brush reads back without parameters.
    brushes[7].SetProgramType();
    brushes[7].file = "画笔.bs";
    brushes[0].name = "钢笔 <粗> & \"细\"";
    brushes[0].alpha = 0.35;
    brushes[0].minR = 0.125;
    brushes[0].control = 2.5;
    brushes[0].pressTrans = true;
    brushes[0].pressWidth = false;
    // Starts at 1 because brush 0 carries its own name, flags and numbers. The others get radii
    // from 6 to 12, so brushes read back in the wrong order would show.
    for (size_t i = 1; i < brushes.size(); ++i) {
        brushes[i].name = "brush " + std::to_string(i);
        brushes[i].SetSizeAndPressure(5.0 + i, true, false, 0.7);
    }
    const std::string path = folder / "brushA.xml";
    ASSERT_TRUE(WriteBrushSet(path, brushes));
    // Chinese is stored as UTF-8 bytes, not as character references.
    EXPECT_NE(ScratchFolder::Slurp(path).find("钢笔 &lt;粗&gt; &amp; &quot;细&quot;"), std::string::npos);

    std::vector<CBrushInfo> read;
    // Starts as Broken, so finding Read afterwards proves that the reader set it.
    TBrushSetStatus status = TBrushSetStatus::Broken;
    ASSERT_TRUE(ReadBrushSet(path, read, NoBrushScripts(), &status));
    EXPECT_EQ(status, TBrushSetStatus::Read);
    // Has to stop the test on a mismatch, since the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(read.size(), brushes.size());
    for (size_t i = 0; i < brushes.size(); ++i) {
        SCOPED_TRACE(i);
        const CBrushInfo& w = brushes[i];
        const CBrushInfo& r = read[i];
        EXPECT_EQ(r.type, w.type);
        EXPECT_EQ(r.name, w.name);
        // Exact equality is fair for these doubles: few digits are needed, so 0.35 is written in
        // full and parses to the same double.
        EXPECT_EQ(r.R, w.R);
        // The file stores one radius, R, and reading fills size from it too. That is why size is
        // compared with w.R.
        EXPECT_EQ(r.size, w.R);
        EXPECT_EQ(r.minR, w.minR);
        EXPECT_EQ(r.control, w.control);
        EXPECT_EQ(r.alpha, w.alpha);
        EXPECT_EQ(r.pressWidth, w.pressWidth);
        EXPECT_EQ(r.pressTrans, w.pressTrans);
        EXPECT_EQ(r.softEdge, w.softEdge);
        EXPECT_EQ(r.file, w.file);
        if (w.type != kBrushProgram) {
            ASSERT_EQ(r.property.count, w.property.count);
            for (int j = 0; j < w.property.count; ++j)
                EXPECT_EQ(r.property.values[j], w.property.values[j]) << j;
        }
    }
    // Written again, the file is the same.
    EXPECT_EQ(BrushSetText(read), ScratchFolder::Slurp(path));
}

TEST(BrushSetFile, GroupFilesAreNamedLikeTheGroups)
{
    // Group 0 has no letter and groups 1 to 5 take A to E. The loop runs to kBrushGroupCount, so
    // adding a group needs another name here.
    const char* names[] = { "brush.xml", "brushA.xml", "brushB.xml", "brushC.xml", "brushD.xml", "brushE.xml" };
    for (int g = 0; g < kBrushGroupCount; ++g)
        EXPECT_EQ(BrushGroupFileName(g), names[g]);
    // A negative index and the one just past the last group both give an empty name.
    EXPECT_EQ(BrushGroupFileName(-1), "");
    EXPECT_EQ(BrushGroupFileName(kBrushGroupCount), "");
}

TEST(BrushSetFile, SavingReplacesTheFileOrFailsWithoutATrace)
{
    ScratchFolder folder;
    const std::string path = folder / "brush.xml";
    folder.Put("brush.xml", "old");
    CBrushInfo b;
    b.name = "new";
    ASSERT_TRUE(WriteBrushSet(path, { b }));
    EXPECT_EQ(ScratchFolder::Slurp(path), BrushSetText({ b }));
    // A single entry means that saving left no temporary or backup file beside the set.
    EXPECT_EQ(folder.CountEntries(), 1u);
    // Saving does not create the missing folder; it fails, and the count below stays at one.
    EXPECT_FALSE(WriteBrushSet(folder / "no such folder/brush.xml", { b }));
    EXPECT_EQ(folder.CountEntries(), 1u);
}

// ---- Reading: which files load, which do not, and what each leaves.

TEST(BrushSetFile, FilesThatLoadAndFilesThatDoNot)
{
    constexpr int kUntouched = -1;
    struct Case {
        std::string file;
        // Result and status answer different questions. An empty set gives false with Read,
        // because no brush came out of an undamaged file; bad/bad_numbers.xml gives true with
        // Broken, because brushes came out of a damaged one.
        bool result;
        TBrushSetStatus status;
        int count; // brushes afterwards; kUntouched: the sentinel as it was
    };
    const Case cases[] = {
        { "good/default.xml", true, TBrushSetStatus::Read, 1 },
        { "good/missing_values.xml", true, TBrushSetStatus::Read, 7 },
        { "good/options.xml", true, TBrushSetStatus::Read, 3 },
        { "good/held.xml", true, TBrushSetStatus::Read, 2 },
        // An empty group: nothing read, nothing damaged.
        { "good/empty_set.xml", false, TBrushSetStatus::Read, 0 },
        { "no such file.xml", false, TBrushSetStatus::Missing, kUntouched },
        { "bad/truncated.xml", false, TBrushSetStatus::Broken, kUntouched },
        { "bad/no_brushes.xml", false, TBrushSetStatus::Broken, kUntouched },
        { "bad/empty.xml", false, TBrushSetStatus::Broken, kUntouched },
        // A folder where the file should be.
        { "bad", false, TBrushSetStatus::Broken, kUntouched },
        // The last brush reads; the others stop at their bad numbers.
        { "bad/bad_numbers.xml", true, TBrushSetStatus::Broken, 7 },
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check cannot pass on a leftover
        // value.
        bool result = !c.result;
        TBrushSetStatus status = TBrushSetStatus::Read;
        const std::vector<CBrushInfo> brushes = Read(c.file, &result, &status);
        EXPECT_EQ(result, c.result) << c.file;
        EXPECT_EQ(status, c.status) << c.file;
        if (c.count == kUntouched) {
            ASSERT_EQ(brushes.size(), 2u) << c.file;
            EXPECT_EQ(brushes[0].name, "kept") << c.file;
        } else {
            EXPECT_EQ(brushes.size(), static_cast<size_t>(c.count)) << c.file;
        }
    }
}

TEST(BrushSetFile, LimitsRefuseAFileOfTooManyElements)
{
    ScratchFolder folder;
    std::string text = "<Brushes>";
    // With the root this makes 10001 elements. The file is refused as a whole: the sentinel's two
    // entries stay, not the first part of the brushes.
    for (int i = 0; i < 10000; ++i)
        text += "<Brush type=\"pen\" />";
    text += "</Brushes>";
    std::vector<CBrushInfo> brushes = Sentinel();
    TBrushSetStatus status = TBrushSetStatus::Read;
    EXPECT_FALSE(ReadBrushSet(folder.Put("brush.xml", text), brushes, NoBrushScripts(), &status));
    EXPECT_EQ(status, TBrushSetStatus::Broken);
    EXPECT_EQ(brushes.size(), 2u);
    // Deeply nested elements as well, which TinyXML would follow by recursion.
    const std::string deep = std::string(100000, '<');
    // Goes in through ReadBrushSetText, so the limits must hold for text in memory and not just
    // for files.
    EXPECT_FALSE(ReadBrushSetText(deep, brushes, NoBrushScripts(), &status));
    EXPECT_EQ(status, TBrushSetStatus::Broken);
}

TEST(BrushSetFile, MissingAttributesReadAsZeroFalseOrTheTypeDefault)
{
    const std::vector<CBrushInfo> b = Read("good/missing_values.xml");
    ASSERT_EQ(b.size(), 7u);
    // "Pen" and "brush" are no type words: pens.
    EXPECT_EQ(b[0].type, kBrushPen);
    EXPECT_EQ(b[0].name, "capital");
    EXPECT_EQ(b[0].size, 12.0);
    EXPECT_EQ(b[0].minR, 0.5);
    EXPECT_EQ(b[0].control, 2.0);
    EXPECT_TRUE(b[0].pressTrans);
    EXPECT_EQ(b[1].type, kBrushPen);
    // Only the exact words are booleans.
    EXPECT_FALSE(b[1].pressWidth);
    EXPECT_FALSE(b[1].pressTrans);
    EXPECT_EQ(b[2].type, kBrushWatercolour);
    EXPECT_TRUE(b[2].softEdge);
    EXPECT_EQ(b[2].property.count, 2);
    EXPECT_EQ(b[3].type, kBrushErase);
    EXPECT_FALSE(b[3].softEdge);
    EXPECT_EQ(b[4].type, kBrushAir);
    EXPECT_EQ(b[4].size, 0.0);
    EXPECT_EQ(b[4].R, 0.0);
    EXPECT_EQ(b[4].alpha, 0.7);
    EXPECT_EQ(b[5].R, 8.0);
    EXPECT_EQ(b[5].alpha, 0.0);
    // An element without attributes: an unnamed pen of nothing.
    EXPECT_EQ(b[6].type, kBrushPen);
    EXPECT_EQ(b[6].name, "");
    // A missing R gives 0, not the 10 of a new CBrushInfo. A malformed R behaves differently and
    // keeps the 10, as ABadNumberStopsThatBrushOnly shows.
    EXPECT_EQ(b[6].R, 0.0);
    EXPECT_EQ(b[6].alpha, 0.0);
    EXPECT_EQ(b[6].control, 0.0);
    EXPECT_FALSE(b[6].pressWidth);
}

TEST(BrushSetFile, OptionsAreStoredClampedAndOnlyTheUsedOnesWritten)
{
    std::vector<CBrushInfo> b = Read("good/options.xml");
    ASSERT_EQ(b.size(), 3u);
    const CBrushProperty& edge = b[0].property;
    // The count comes from the type and not from the options in the file: slot 3 below holds a
    // value although an edge brush uses one slot.
    EXPECT_EQ(edge.count, 1);
    EXPECT_EQ(edge.values[0], 80); // "边宽" 5..80
    EXPECT_EQ(edge.values[3], 100); // stored and clamped to the slot's 0..100
    const CBrushProperty& round = b[1].property;
    EXPECT_EQ(round.count, 3);
    // 5 is the lower bound that SetRound gives this slot.
    EXPECT_EQ(round.values[0], 5);
    EXPECT_EQ(round.values[1], 70);
    EXPECT_EQ(round.values[2], 0); // "浓度" keeps the slot's range 0..100
    EXPECT_EQ(round.values[9], 42);
    // A round pen read with a small minR keeps it: the file is not raised to
    // the type's floors.
    EXPECT_EQ(b[1].minR, 0.3);
    EXPECT_EQ(b[1].R, 10.0);
    EXPECT_EQ(b[2].property.count, 0);
    EXPECT_EQ(b[2].property.values[0], 50);

    // Writing goes by the count, so the 100 in the edge brush's slot 3 and the 42 in the round
    // pen's slot 9 do not survive the next save.
    const std::string again = BrushSetText(b);
    EXPECT_EQ(again.find("option3"), std::string::npos);
    EXPECT_EQ(again.find("option9"), std::string::npos);
    // The closing mark right after option2 shows that it is the last attribute of the round pen.
    EXPECT_NE(again.find("option2=\"0\" />"), std::string::npos);
}

TEST(BrushSetFile, NumbersNoBrushCanHaveAreHeldToTheirRanges)
{
    const std::vector<CBrushInfo> b = Read("good/held.xml");
    ASSERT_EQ(b.size(), 2u);
    // The upper bound is the same 500 that SetRadius uses, but the lower one differs: a file may
    // hold R 0, as b[1] shows, while SetRadius raises a pen to 1.
    EXPECT_EQ(b[0].R, 500.0);
    EXPECT_EQ(b[0].size, 500.0);
    EXPECT_EQ(b[0].minR, 1.0);
    EXPECT_EQ(b[0].alpha, 1.0);
    EXPECT_EQ(b[0].control, -3.0); // no range: the pressure curve copes
    EXPECT_EQ(b[1].R, 0.0);
    EXPECT_EQ(b[1].minR, 0.0);
    EXPECT_EQ(b[1].alpha, 0.0);
    // A tiny number that a double can hold passes unchanged; it is neither rounded to 0 nor
    // treated as a bad number.
    EXPECT_EQ(b[1].control, 1e-300);
}

TEST(BrushSetFile, ABadNumberStopsThatBrushOnly)
{
    const std::vector<CBrushInfo> b = Read("bad/bad_numbers.xml");
    ASSERT_EQ(b.size(), 7u);
    const CBrushInfo fresh;
    // "12.5x": the flags before R are read, R and everything after it keep
    // the defaults of the type.
    EXPECT_EQ(b[0].type, kBrushWatercolour);
    EXPECT_EQ(b[0].name, "units");
    EXPECT_FALSE(b[0].pressWidth);
    EXPECT_TRUE(b[0].pressTrans);
    EXPECT_EQ(b[0].size, fresh.size);
    EXPECT_EQ(b[0].R, fresh.R);
    EXPECT_EQ(b[0].minR, fresh.minR);
    EXPECT_EQ(b[0].control, fresh.control);
    EXPECT_EQ(b[0].alpha, fresh.alpha);
    EXPECT_EQ(b[0].softEdge, fresh.softEdge);
    // 55 is what SetWatercolour puts into the first slot, so the type was applied before the bad
    // number stopped the brush.
    EXPECT_EQ(b[0].property.values[0], 55);
    // "nan" and "inf" are no numbers of a brush file.
    EXPECT_EQ(b[1].R, fresh.R);
    // R was read before the stop and keeps the file's 4, while minR and alpha come later and keep
    // their defaults.
    EXPECT_EQ(b[2].R, 4.0);
    EXPECT_EQ(b[2].minR, fresh.minR);
    EXPECT_EQ(b[2].alpha, fresh.alpha);
    EXPECT_EQ(b[3].control, 1.0);
    EXPECT_EQ(b[3].alpha, fresh.alpha);
    // An option stops the brush after the options before it, which are
    // still brought into their ranges.
    EXPECT_EQ(b[4].property.values[0], 100);
    EXPECT_EQ(b[4].property.values[1], 35);
    EXPECT_EQ(b[4].property.values[2], 20);
    // minR is read before the options, so a bad option does not undo it.
    EXPECT_EQ(b[4].minR, 0.7);
    EXPECT_EQ(b[5].property.values[0], 25);
    // The next brush reads normally.
    EXPECT_EQ(b[6].name, "fine");
    EXPECT_EQ(b[6].R, 6.0);
}

} // namespace
} // namespace kiln
