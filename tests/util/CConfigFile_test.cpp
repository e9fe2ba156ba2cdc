/*
 * Pins down how CConfigFile keeps typed keys in sections, writes them as XML and reads them back.
 * Most tests fill a store through the setters or LoadText, then compare the bytes that SavedText
 * returns with text put together by Wrap or with the golden file. Getter results are checked
 * beside this, with the output variable set to a different value first so that an untouched output
 * shows. Files are written to ScratchFolder objects local to a test or helper, so the tests need
 * no order among themselves.
 */
#include "util/CConfigFile.h"

#include <gtest/gtest.h>
#include <locale>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ScratchFolder.h"

namespace kiln {
namespace {

using test::ScratchFolder;

const std::string kGoldenPath = std::string(PW_TEST_DATA) + "/util/config/golden.xml";
// Mixes multi-byte UTF-8 with an ampersand, which XML cannot hold unescaped in a value.
const std::string kPath = "/home/用户/漫画 & 草稿/第1话.mdp";
// Holds what an attribute value loses or breaks on unless it is escaped: angle brackets, both
// kinds of quote, tab, CR and LF. The last six characters are plain text that looks like a
// reference; they must come back as they are, not as the letter A.
const std::string kQuote = "<a> \"b\" 'c'\t\r\n&#x41;";

// The space before the closing mark and the CRLF are part of the expected bytes.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// Saves into a fresh folder and returns the file's bytes. The check is an EXPECT because the fatal
// ASSERT macros work only in functions returning void; after a failed Save the caller's comparison
// still runs.
std::string SavedText(const CConfigFile& c)
{
    ScratchFolder dir;
    const std::string path = dir / "config.xml";
    EXPECT_TRUE(c.Save(path));
    return ScratchFolder::Slurp(path);
}

// The body must bring its own indentation and CRLF line ends. An empty body does not give the text
// of an empty store, which is saved as a single self-closing Config element.
std::string Wrap(const std::string& body)
{
    return kDecl + "<Config>\r\n" + body + "</Config>\r\n";
}

TEST(CConfigFile, SavesGoldenFileByteForByte)
{
    // Only a file can make a section without keys: the skeleton puts "Empty"
    // between the two others.
    CConfigFile c;
    // Loading the skeleton first fixes the order of the sections; the setters below then add keys
    // to sections that already exist.
    ASSERT_TRUE(c.LoadText(Wrap("    <MainWindow />\r\n    <Empty />\r\n    <Tools />\r\n")));
    c.SetInt("MainWindow", "Left", -4);
    c.SetBool("MainWindow", "RulerShow", true);
    c.SetDouble("MainWindow", "GridCmX", 0.5);
    c.SetString("MainWindow", "LastOpenFile", kPath);
    // Has one digit more than the file keeps: the next test reads 0.123457 back from the golden
    // file.
    c.SetDouble("Tools", "Opacity", 0.1234567);
    // The largest int32_t. One more is refused on loading, as the test of unreadable keys shows.
    c.SetInt("Tools", "Big", 2147483647);
    c.SetBool("Tools", "Snap", false);
    c.SetString("Tools", "Quote", kQuote);
    EXPECT_EQ(SavedText(c), ScratchFolder::Slurp(kGoldenPath));
}

TEST(CConfigFile, GoldenFileReadsBackAndSavesUnchanged)
{
    CConfigFile c;
    // Load also answers true for a missing file, so the getters below, not this line, prove that
    // the golden file was there.
    ASSERT_TRUE(c.Load(kGoldenPath));
    int32_t n = 0;
    bool b = false;
    double d = 0;
    std::string s;
    EXPECT_TRUE(c.GetInt("MainWindow", "Left", n));
    EXPECT_EQ(n, -4);
    EXPECT_TRUE(c.GetBool("MainWindow", "RulerShow", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(c.GetDouble("MainWindow", "GridCmX", d));
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(c.GetString("MainWindow", "LastOpenFile", s));
    EXPECT_EQ(s, kPath);
    EXPECT_TRUE(c.GetDouble("Tools", "Opacity", d));
    // Exact comparison works because the text 0.123457 in the file and this literal convert to the
    // same double.
    EXPECT_EQ(d, 0.123457);
    EXPECT_TRUE(c.GetInt("Tools", "Big", n));
    EXPECT_EQ(n, 2147483647);
    EXPECT_TRUE(c.GetBool("Tools", "Snap", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(c.GetString("Tools", "Quote", s));
    EXPECT_EQ(s, kQuote);
    // Saving the loaded store again must give the same bytes, so neither the empty section nor the
    // order of sections and keys may get lost on loading.
    EXPECT_EQ(SavedText(c), ScratchFolder::Slurp(kGoldenPath));
}

TEST(CConfigFile, ReadsLfAndCrLineEndsAlike)
{
    const std::string golden = ScratchFolder::Slurp(kGoldenPath);
    std::string lf;
    std::string cr;
    // Dropping CR from the golden text leaves bare LF line ends, and dropping LF leaves bare CR.
    // This holds only while line breaks inside values are saved as character references; otherwise
    // the loop would also delete those of kQuote.
    for (char ch : golden) {
        if (ch != '\r')
            lf += ch;
        if (ch != '\n')
            cr += ch;
    }
    for (const std::string& text : { lf, cr }) {
        CConfigFile c;
        ASSERT_TRUE(c.LoadText(text));
        // Whatever line ends came in, CRLF goes out.
        EXPECT_EQ(SavedText(c), golden);
    }
}

TEST(CConfigFile, EmptyStoreAndEmptySection)
{
    EXPECT_EQ(SavedText(CConfigFile()), kDecl + "<Config />\r\n");
    CConfigFile c;
    // An opening and closing pair with nothing between is kept as a section and saved in the short
    // form.
    ASSERT_TRUE(c.LoadText(Wrap("    <Nothing></Nothing>\r\n")));
    EXPECT_EQ(SavedText(c), Wrap("    <Nothing />\r\n"));
}

TEST(CConfigFile, OnlyExactTrueReadsAsTrue)
{
    CConfigFile c;
    ASSERT_TRUE(
        c.LoadText(Wrap("    <S>\r\n        <a type=\"bool\" value=\"True\" />\r\n"
                        "        <b type=\"bool\" value=\"1\" />\r\n        <c type=\"bool\" value=\"\" />\r\n"
                        "        <d type=\"bool\" />\r\n        <e type=\"bool\" value=\"true\" />\r\n    </S>\r\n")));
    // Wrong case, a digit, an empty value and a missing value all load without error and read as
    // false. The getter still answers true, because the key exists and has the bool type.
    for (const char* key : { "a", "b", "c", "d" }) {
        // Starts as true so that a getter that left the output alone would be caught.
        bool b = true;
        EXPECT_TRUE(c.GetBool("S", key, b)) << key;
        EXPECT_FALSE(b) << key;
    }
    bool b = false;
    EXPECT_TRUE(c.GetBool("S", "e", b));
    EXPECT_TRUE(b);
}

TEST(CConfigFile, GettersNeverConvertAndLeaveOutputOnMiss)
{
    CConfigFile c;
    // One int key serves the three wrong-type reads below; even the double getter, which could
    // hold a 3 exactly, must refuse it.
    c.SetInt("S", "n", 3);
    double d = 7.5;
    bool b = true;
    std::string s = "keep";
    int32_t n = 42;
    EXPECT_FALSE(c.GetDouble("S", "n", d));
    EXPECT_FALSE(c.GetBool("S", "n", b));
    EXPECT_FALSE(c.GetString("S", "n", s));
    EXPECT_FALSE(c.GetInt("S", "missing", n));
    // A missing section counts as a miss just like a missing key.
    EXPECT_FALSE(c.GetInt("Missing", "n", n));
    EXPECT_EQ(d, 7.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(n, 42);
}

TEST(CConfigFile, SettingAnotherTypeReplacesInPlace)
{
    CConfigFile c;
    c.SetInt("S", "a", 1);
    c.SetInt("S", "b", 2);
    // The bool takes over the place of the int: "a" stays ahead of "b" in the saved text, and
    // reading it as an int now misses.
    c.SetBool("S", "a", true);
    int32_t n = 99;
    EXPECT_FALSE(c.GetInt("S", "a", n));
    EXPECT_EQ(n, 99);
    bool b = false;
    EXPECT_TRUE(c.GetBool("S", "a", b));
    EXPECT_TRUE(b);
    EXPECT_EQ(SavedText(c),
        Wrap("    <S>\r\n        <a type=\"bool\" value=\"true\" />\r\n"
             "        <b type=\"num\" value=\"2\" />\r\n    </S>\r\n"));
}

TEST(CConfigFile, NamesAreCaseSensitive)
{
    CConfigFile c;
    // Three separate keys result: two differ in the case of the key name, the third in the case of
    // the section name.
    c.SetInt("S", "Left", 1);
    c.SetInt("S", "left", 2);
    c.SetInt("s", "Left", 3);
    int32_t n = 0;
    EXPECT_TRUE(c.GetInt("S", "Left", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(c.GetInt("S", "left", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(c.GetInt("s", "Left", n));
    EXPECT_EQ(n, 3);
}

TEST(CConfigFile, DuplicateKeysAndSectionsMergeLaterWinsAtFirstPlace)
{
    CConfigFile c;
    // Traced through: "a" starts as 1 and becomes the string x, "b" starts as 2 and becomes 5 in
    // the second S, and "c" is appended. T stays behind S, since the second S adds to the first
    // instead of opening a new place.
    ASSERT_TRUE(c.LoadText(Wrap("    <S>\r\n        <a type=\"num\" value=\"1\" />\r\n"
                                "        <b type=\"num\" value=\"2\" />\r\n        <a type=\"str\" value=\"x\" />\r\n"
                                "    </S>\r\n    <T />\r\n    <S>\r\n        <b type=\"num\" value=\"5\" />\r\n"
                                "        <c type=\"num\" value=\"6\" />\r\n    </S>\r\n")));
    EXPECT_EQ(SavedText(c),
        Wrap("    <S>\r\n        <a type=\"str\" value=\"x\" />\r\n"
             "        <b type=\"num\" value=\"5\" />\r\n        <c type=\"num\" value=\"6\" />\r\n"
             "    </S>\r\n    <T />\r\n"));
}

TEST(CConfigFile, LoadAddsToWhatTheStoreHolds)
{
    CConfigFile c;
    c.SetInt("S", "kept", 1);
    c.SetInt("S", "a", 1);
    // Loading merges into the store, so values set beforehand act as defaults: "a" is overwritten
    // by the file and "kept" survives.
    ASSERT_TRUE(c.LoadText(Wrap("    <S>\r\n        <a type=\"num\" value=\"2\" />\r\n    </S>\r\n")));
    int32_t n = 0;
    EXPECT_TRUE(c.GetInt("S", "kept", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(c.GetInt("S", "a", n));
    EXPECT_EQ(n, 2);
}

// Keys that cannot be taken are left out, Load answers false, and the keys
// around them still load. A damaged number keeps the caller's default.
TEST(CConfigFile, UnreadableKeysAreSkippedAndReported)
{
    // The elements cover a missing type, unknown type names (one differing only in case), blanks
    // or letters around a number, a value one above the int32_t maximum, a fraction in an integer
    // key, a decimal comma and plain text.
    struct Case {
        const char* element;
    } cases[] = {
        { "<bad value=\"1\" />" },
        { "<bad type=\"bin\" value=\"1\" />" },
        { "<bad type=\"Num\" value=\"1\" />" },
        { "<bad type=\"num\" value=\" 7\" />" },
        { "<bad type=\"num\" value=\"7 \" />" },
        { "<bad type=\"num\" value=\"7px\" />" },
        { "<bad type=\"num\" value=\"2147483648\" />" },
        { "<bad type=\"num\" value=\"12.5\" />" },
        { "<bad type=\"real\" value=\"0,5\" />" },
        { "<bad type=\"real\" value=\"abc\" />" },
    };
    for (const Case& k : cases) {
        CConfigFile c;
        // Stored before the load so that skipping can be told from erasing: the damaged element
        // must leave this 11 in place.
        c.SetInt("S", "bad", 11);
        const std::string text = Wrap(std::string("    <S>\r\n        <a type=\"num\" value=\"1\" />\r\n        ")
            + k.element + "\r\n        <b type=\"num\" value=\"2\" />\r\n    </S>\r\n");
        EXPECT_FALSE(c.LoadText(text)) << k.element;
        int32_t n = 0;
        EXPECT_TRUE(c.GetInt("S", "a", n));
        // Overwrites the value read for "a"; it is the key after the damaged one whose value is
        // compared.
        EXPECT_TRUE(c.GetInt("S", "b", n));
        EXPECT_EQ(n, 2);
        // Cleared so that the 11 below must come from the store.
        n = 0;
        EXPECT_TRUE(c.GetInt("S", "bad", n)) << k.element;
        EXPECT_EQ(n, 11) << k.element;
    }
}

TEST(CConfigFile, CharacterReferencesReadAsUtf8WithOrWithoutDeclaration)
{
    for (const std::string& decl : { std::string(), kDecl, std::string("<?xml version=\"1.0\" ?>") }) {
        CConfigFile c;
        // Writes one character in hexadecimal and one in decimal: 25991 is 0x6587. The result must
        // be UTF-8 whether the declaration is absent, names the encoding or leaves it out.
        ASSERT_TRUE(c.LoadText(decl + "<Config><S><k type=\"str\" value=\"&#x4E2D;&#25991;\" /></S></Config>"));
        std::string s;
        EXPECT_TRUE(c.GetString("S", "k", s));
        EXPECT_EQ(s, "中文") << decl;
    }
}

TEST(CConfigFile, EmptyNumberTextsReadAsZero)
{
    CConfigFile c;
    // An empty value and an absent one are both accepted here, unlike the damaged numbers above,
    // and the load still succeeds.
    ASSERT_TRUE(c.LoadText(Wrap("    <S>\r\n        <n type=\"num\" value=\"\" />\r\n        <r type=\"real\" />\r\n"
                                "        <s type=\"str\" />\r\n    </S>\r\n")));
    // None of the starting values equals the expected one, so the getters must really write zero
    // and the empty string.
    int32_t n = 5;
    double d = 5;
    std::string s = "x";
    EXPECT_TRUE(c.GetInt("S", "n", n));
    EXPECT_TRUE(c.GetDouble("S", "r", d));
    EXPECT_TRUE(c.GetString("S", "s", s));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(s, "");
}

TEST(CConfigFile, OtherRootLoadsNothingButSucceeds)
{
    CConfigFile c;
    EXPECT_TRUE(c.LoadText(kDecl
        + "<Settings>\r\n    <S>\r\n        <a type=\"num\" value=\"1\" />\r\n    </S>\r\n"
          "</Settings>\r\n"));
    // Differs from the expected root only in case, which is enough for it to be passed over.
    EXPECT_TRUE(c.LoadText(kDecl + "<config><S><a type=\"num\" value=\"1\"/></S></config>"));
    EXPECT_EQ(SavedText(c), kDecl + "<Config />\r\n");
    // The first top-level element of that name is the root; text, comments
    // and deeper elements are passed over.
    EXPECT_TRUE(c.LoadText("<Other/><Config><!-- c --><S>text<a type=\"num\" value=\"3\"><deep type=\"num\" "
                           "value=\"4\"/></a></S></Config>"));
    int32_t n = 0;
    EXPECT_TRUE(c.GetInt("S", "a", n));
    EXPECT_EQ(n, 3);
    // An element nested inside a key is not a key of the section.
    EXPECT_FALSE(c.GetInt("S", "deep", n));
}

TEST(CConfigFile, MissingFileLoadsNothingAndSucceeds)
{
    ScratchFolder dir;
    CConfigFile c;
    // Neither a missing nor an empty file counts as damage: both answer true and leave the store
    // empty.
    EXPECT_TRUE(c.Load(dir / "config.xml"));
    EXPECT_TRUE(c.Load(dir.Put("empty.xml", "")));
    EXPECT_EQ(SavedText(c), kDecl + "<Config />\r\n");
}

// A damaged file reports failure (so the caller does not write over it)
// but still yields what TinyXML read before the damage.
TEST(CConfigFile, DamagedFileReportsFailureKeepingWhatWasRead)
{
    CConfigFile c;
    // The text breaks off inside an attribute name, and Wrap still puts the closing root tag
    // behind it. "b" is lost while "a", complete before the break, stays.
    EXPECT_FALSE(c.LoadText(Wrap("    <S>\r\n        <a type=\"num\" value=\"1\" />\r\n        <b type=\"num\" valu")));
    int32_t n = 0;
    EXPECT_TRUE(c.GetInt("S", "a", n));
    EXPECT_EQ(n, 1);
    ScratchFolder dir;
    // A folder exists but cannot be read as a file, so it is reported as a failure where a missing
    // path is not.
    const std::string folder = dir / "folder.xml";
    mkdir(folder.c_str(), 0700);
    EXPECT_FALSE(c.Load(folder));
}

TEST(CConfigFile, HostileShapesAreRefusedWithoutCrash)
{
    // A parser that calls itself for each nested element without a limit would run out of stack at
    // this depth.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    CConfigFile c;
    EXPECT_FALSE(c.LoadText("<Config><S>" + deep));
    // The attribute names all differ. Checking each new name against the earlier ones would take
    // about 1.25 billion comparisons for 50000 of them.
    std::string attributes = "<Config><S><k";
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    EXPECT_FALSE(c.LoadText(attributes + " /></S></Config>"));
    // Neither of the refused texts may leave a section or key behind.
    EXPECT_EQ(SavedText(c), kDecl + "<Config />\r\n");
    // A text cut off inside a UTF-8 sequence, and a zero byte inside one:
    // refused as damaged, nothing read past the end.
    EXPECT_FALSE(c.LoadText(std::string("<Config><S><k type=\"str\" value=\"\xE4")));
    const char zeros[] = "<Config><S><k type=\"str\" value=\"\xF0\0\0";
    // The explicit length keeps the two zero bytes and drops the literal's own terminator; without
    // it the string would stop at the first zero.
    EXPECT_FALSE(c.LoadText(std::string(zeros, sizeof zeros - 1)));
}

TEST(CConfigFile, ChineseTextRoundTripsThroughTheFile)
{
    // The last character lies outside the basic plane and takes four bytes in UTF-8. The section
    // and key names below are Chinese too, so element names are tested as well as values.
    const std::string text = "中文标签：线稿／上色 ① 𠮷";
    ScratchFolder dir;
    CConfigFile c;
    c.SetString("Brush", "__", text);
    c.SetString("中文节", "键", "值");
    ASSERT_TRUE(c.Save(dir / "label.xml"));
    CConfigFile back;
    ASSERT_TRUE(back.Load(dir / "label.xml"));
    std::string s;
    EXPECT_TRUE(back.GetString("Brush", "__", s));
    EXPECT_EQ(s, text);
    EXPECT_TRUE(back.GetString("中文节", "键", s));
    EXPECT_EQ(s, "值");
}

// Texts from the program are made valid UTF-8 on the way in; texts from a
// file are kept as they are and cleaned only when handed out.
TEST(CConfigFile, MalformedUtf8IsReplacedNotWritten)
{
    CConfigFile c;
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    c.SetString("S", "in",
        "a\xFF"
        "b");
    std::string s;
    EXPECT_TRUE(c.GetString("S", "in", s));
    EXPECT_EQ(s, "a?b");
    // 0xC0 0xAF is an overlong form of the slash. A decoder that accepted it would hand out a path
    // separator that is not visible in the raw bytes.
    ASSERT_TRUE(c.LoadText(kDecl + "<Config><S><raw type=\"str\" value=\"x\xC0\xAFy\" /></S></Config>"));
    EXPECT_TRUE(c.GetString("S", "raw", s));
    EXPECT_EQ(s.find('/'), std::string::npos);
    // How many replacement characters stand in between is left open; just the ends and the absence
    // of a slash are fixed.
    EXPECT_EQ(s.front(), 'x');
    EXPECT_EQ(s.back(), 'y');
}

TEST(CConfigFile, SaveFailureIsReportedAndOldFileKept)
{
    ScratchFolder dir;
    CConfigFile c;
    c.SetInt("S", "a", 1);
    EXPECT_FALSE(c.Save(dir / "missing/config.xml"));
    const std::string path = dir.Put("ro/config.xml", "old");
    // Takes write permission from the folder, not from the file. That Save must then fail shows
    // that it needs to create an entry in the folder and does not write over the old file in
    // place.
    chmod((dir / "ro").c_str(), 0500);
    const bool canWrite = access((dir / "ro").c_str(), W_OK) == 0; // root ignores modes
    if (!canWrite) {
        EXPECT_FALSE(c.Save(path));
        EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    }
    // Restored so that the next Save can succeed and the folder's contents can be removed.
    chmod((dir / "ro").c_str(), 0700);
    EXPECT_TRUE(c.Save(path));
    // A single entry means that no temporary file stays beside the saved one.
    EXPECT_EQ(dir.CountEntries("ro"), 1u);
}

// A user locale whose decimal mark is a comma must not reach the file.
TEST(CConfigFile, NumbersAreWrittenInTheCLocale)
{
    // With this facet a plain stream would print 1234567 as 1,234,567 and put a comma before the
    // fraction of 1234.5.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new Comma));
    CConfigFile c;
    c.SetDouble("S", "r", 1234.5);
    c.SetInt("S", "n", 1234567);
    const std::string text = SavedText(c);
    // Put back before the comparison, so that neither its output nor later tests run under the
    // comma locale. Nothing between the two calls may return early, which rules out an ASSERT
    // there.
    std::locale::global(old);
    EXPECT_EQ(text,
        Wrap("    <S>\r\n        <r type=\"real\" value=\"1234.5\" />\r\n"
             "        <n type=\"num\" value=\"1234567\" />\r\n    </S>\r\n"));
}

} // namespace
} // namespace kiln
