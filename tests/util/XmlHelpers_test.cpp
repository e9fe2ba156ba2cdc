/*
 * Covers reading and writing TinyXML trees: child lookup by name, attribute access, parsing under
 * limits, file loading and escaping. ParseXmlText can fail in two ways: a text over a limit leaves
 * the document empty, while a damaged one may leave the part already read. LoadXmlFile adds a flag
 * that is set only when the file does not exist. The parsing tests build their texts from the
 * limits themselves, so they follow when a default changes.
 */
#include "util/XmlHelpers.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <tinyxml.h>

#include "support/ScratchFolder.h"

namespace kiln {
namespace {

class XmlHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text, a comment, other elements and a lowercase item sit between the three Item
        // elements, so an index that counted all siblings or ignored case would find the wrong n.
        doc.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root>text<Other/><Item n=\"0\"/><!-- c --><Other/><Item "
                  "n=\"1\" t=\"a&amp;b&#x4E2D;\"/>"
                  "<item n=\"x\"/><Item n=\"2\"/></Root>");
        // A fatal failure in SetUp keeps the test body from running, so root is not used after a
        // failed parse.
        ASSERT_FALSE(doc.Error());
        root = doc.RootElement();
    }
    TiXmlDocument doc;
    // Points into doc, which owns the element.
    TiXmlElement* root = nullptr;
};

TEST_F(XmlHelpers, ChildrenOfOneNameCountAndIndexAmongThemselves)
{
    EXPECT_EQ(CountChildElements(root, "Item"), 3);
    EXPECT_EQ(CountChildElements(root, "item"), 1);
    EXPECT_EQ(CountChildElements(root, "None"), 0);
    // The document node works as a parent too, with the root element as its child.
    EXPECT_EQ(CountChildElements(&doc, "Root"), 1);
    EXPECT_EQ(CountChildElements(nullptr, "Item"), 0);
    for (int i = 0; i < 3; ++i) {
        const TiXmlElement* e = GetChildElement(root, "Item", i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(GetAttributeString(e, "n"), std::to_string(i));
    }
    EXPECT_EQ(GetChildElement(root, "Item", 3), nullptr);
    // An index outside the matches, negative ones included, gives null instead of the nearest
    // element.
    EXPECT_EQ(GetChildElement(root, "Item", -1), nullptr);
    EXPECT_EQ(GetChildElement(root, "None", 0), nullptr);
}

TEST_F(XmlHelpers, AttributesReadDecodedAndMissingOnesEmpty)
{
    const TiXmlElement* e = GetChildElement(root, "Item", 1);
    EXPECT_EQ(GetAttributeString(e, "t"), "a&b中");
    EXPECT_EQ(GetAttributeText(e, "t"), "a&b中");
    // Attribute names are case-sensitive, and a missing attribute or null element reads as empty
    // text.
    EXPECT_EQ(GetAttributeString(e, "T"), "");
    EXPECT_EQ(GetAttributeText(e, "missing"), "");
    EXPECT_EQ(GetAttributeString(nullptr, "t"), "");
}

TEST_F(XmlHelpers, SetAttributeTextAddsOrReplacesWithValidUtf8)
{
    TiXmlElement* e = GetChildElement(root, "Item", 0);
    SetAttributeText(e, "name", "图层 1");
    // The attribute n already holds "0", so this replaces it, while name above is new.
    SetAttributeText(e, "n", "bad\xFF");
    EXPECT_EQ(GetAttributeString(e, "name"), "图层 1");
    EXPECT_EQ(GetAttributeString(e, "n"), "bad?");
}

std::string Repeat(const std::string& piece, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Every refusal leaves the document empty, even one that held a tree before.
TEST(ParseXmlText, HostileTextsAreRefusedLeavingTheDocumentEmpty)
{
    const XmlTextLimits limits;
    // Each text breaks one limit narrowly or by far: the first is maxBytes + 4 bytes long, and the
    // second has maxElements children plus R, one element too many.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        { "over the byte cap", "<R/>" + std::string(limits.maxBytes, ' ') },
        { "too many elements", "<R>" + Repeat("<a/>", limits.maxElements) + "</R>" },
        { "deep nesting", "<R>" + Repeat("<a>", 100000) },
        { "too many attributes", "<R" + Repeat(" a=\"\"", limits.maxAttributes + 1) + "/>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument doc;
        // Gives the document a tree first, so an empty result proves that the refusal cleared it.
        ASSERT_TRUE(ParseXmlText("<Old/>", doc));
        EXPECT_FALSE(ParseXmlText(c.text, doc));
        EXPECT_EQ(doc.FirstChild(), nullptr);
    }
}

// The depth is counted before TinyXML recurses into the text, the way
// TinyXML reads markup: markup inside comments, CDATA and quoted values does
// not open or close elements, and "/>" ends one.
TEST(ParseXmlText, NestingIsCountedBeforeParsingAsTinyXmlReadsTheMarkup)
{
    XmlTextLimits limits;
    // Raised so that the cases with many siblings are not refused for their element count.
    limits.maxElements = 1u << 20;
    const size_t n = limits.maxDepth;
    // The texts sit next to maxDepth. In the refused cases with hidden closings, counting those
    // would bring the depth back after each opening and the n + 1 levels would go unnoticed. The
    // last case has n - 1 open elements, and each b reaches level n without adding to the next.
    const struct {
        const char* what;
        std::string text;
        bool parses;
    } cases[] = {
        { "nesting at the limit", Repeat("<a>", n) + Repeat("</a>", n), true },
        { "one level more", Repeat("<a>", n + 1) + Repeat("</a>", n + 1), false },
        { "siblings do not add up", "<R>" + Repeat("<a><b/></a>", 3 * n) + "</R>", true },
        { "closings in comments do not count", Repeat("<a><!-- </a> -->", n + 1) + Repeat("</a>", n + 1), false },
        { "closings in CDATA do not count", Repeat("<a><![CDATA[</a>]]>", n + 1) + Repeat("</a>", n + 1), false },
        { "quoted values hide their markup", Repeat("<a v=\"/></a>\" w = '/>'>", n + 1) + Repeat("</a>", n + 1),
            false },
        { "openings in comments do not count", "<R>" + Repeat("<!-- <a> -->", 2 * n) + "</R>", true },
        { "self-closed elements at the limit", Repeat("<a>", n - 1) + Repeat("<b x=\"1\"/>", 5) + Repeat("</a>", n - 1),
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument doc;
        EXPECT_EQ(ParseXmlText(c.text, doc, limits), c.parses);
    }
}

// TinyXML would step past the end of these; they fail as damage instead.
TEST(ParseXmlText, TextCutInsideAUtf8SequenceIsDamage)
{
    const char zeroInSequence[] = "<R a=\"\xF0\0\0";
    TiXmlDocument doc;
    EXPECT_FALSE(ParseXmlText("<R a=\"\xE4", doc));
    EXPECT_FALSE(ParseXmlText("<R>\xF0\x9F", doc));
    // The explicit length keeps the two zero bytes in the string and drops only the terminator of
    // the literal.
    EXPECT_FALSE(ParseXmlText(std::string(zeroInSequence, sizeof zeroInSequence - 1), doc));
}

// TinyXML steps over a UTF-8 lead byte by its sequence's length without
// looking at the bytes it skips, so a stray lead byte (a legacy Shift_JIS
// value, a damaged file) would swallow the closing quote and everything up to
// the next one. Such bytes read as "?" and the markup around them survives.
TEST(ParseXmlText, StrayLeadBytesDoNotSwallowTheMarkupAfterThem)
{
    TiXmlDocument doc;
    // The byte E4 announces three bytes, so skipping by length would lose the quote and the space
    // after it. E0 is followed by an ordinary "@", which must survive: only the lead byte becomes
    // "?".
    ASSERT_TRUE(ParseXmlText("<R a=\"x\xE4\" b=\"2\"><C d=\"\xE0\x40\"/><C d=\"&amp;\xC3\"/></R>", doc));
    const TiXmlElement* r = doc.RootElement();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetAttributeString(r, "a"), "x?");
    EXPECT_EQ(GetAttributeString(r, "b"), "2");
    ASSERT_EQ(CountChildElements(r, "C"), 2);
    EXPECT_EQ(GetAttributeString(GetChildElement(r, "C", 0), "d"), "?@");
    EXPECT_EQ(GetAttributeString(GetChildElement(r, "C", 1), "d"), "&?");
}

TEST(ParseXmlText, LimitsCanBeRaisedForLargerFiles)
{
    XmlTextLimits limits;
    // Together with R this is one element over the default limit.
    const std::string text = "<R>" + Repeat("<a b=\"1\"/>", limits.maxElements) + "</R>";
    TiXmlDocument doc;
    EXPECT_FALSE(ParseXmlText(text, doc));
    limits.maxElements *= 2;
    ASSERT_TRUE(ParseXmlText(text, doc, limits));
    // The limit was doubled above, so half of it is the number of children written.
    EXPECT_EQ(CountChildElements(doc.RootElement(), "a"), static_cast<int>(limits.maxElements / 2));
}

TEST(ParseXmlText, ReadsUtf8WhateverTheDeclarationAndEveryLineEndAlike)
{
    TiXmlDocument doc;
    // The character reference becomes UTF-8 although the declaration names Shift_JIS. CR LF, a
    // lone CR and a lone LF each read as one LF.
    ASSERT_TRUE(ParseXmlText(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<R a=\"&#x4E2D;\" b=\"x\r\ny\rz\n\"/>\r\n", doc));
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "a"), "中");
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "b"), "x\ny\nz\n");
    // A text with nothing in it counts as success and still removes the earlier tree.
    EXPECT_TRUE(ParseXmlText("", doc));
    EXPECT_TRUE(ParseXmlText(" \r\n", doc));
    EXPECT_EQ(doc.FirstChild(), nullptr);
}

TEST(ParseXmlText, DamageFailsButKeepsWhatWasRead)
{
    TiXmlDocument doc;
    // Unlike a text over a limit, this one fails midway, and the element a completed before the
    // break stays readable.
    EXPECT_FALSE(ParseXmlText("<R><a n=\"1\"/><b n=", doc));
    EXPECT_EQ(GetAttributeString(GetChildElement(doc.RootElement(), "a", 0), "n"), "1");
}

TEST(LoadXmlFile, ReadsFilesAndTellsAMissingOneApart)
{
    test::ScratchFolder dir;
    TiXmlDocument doc;
    bool missing = false;
    ASSERT_TRUE(LoadXmlFile(dir.Put("good.xml", "<R n=\"2\"/>"), doc, &missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "n"), "2");

    // The document still holds the tree of good.xml here, so the check below shows that a missing
    // file clears it.
    EXPECT_FALSE(LoadXmlFile(dir / "none.xml", doc, &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(doc.FirstChild(), nullptr);
    EXPECT_FALSE(LoadXmlFile(dir / "none.xml", doc)); // no flag wanted

    const std::string folder = dir / "folder.xml";
    // A folder exists but cannot be read as a file, so loading fails without reporting it as
    // missing.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(LoadXmlFile(folder, doc, &missing));
    EXPECT_FALSE(missing);

    XmlTextLimits small;
    // The text below is 11 bytes long, so the cap of 8 refuses it.
    small.maxBytes = 8;
    EXPECT_FALSE(LoadXmlFile(dir.Put("big.xml", "<R n=\"12\"/>"), doc, &missing, small));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(LoadXmlFile(dir.Put("bad.xml", "<R n=\"\xE4"), doc, &missing));
    EXPECT_FALSE(missing);

    // Fills the document again, so that the empty file has something to clear.
    ASSERT_TRUE(LoadXmlFile(dir.Put("good.xml", "<R/>"), doc));
    EXPECT_TRUE(LoadXmlFile(dir.Put("empty.xml", ""), doc, &missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(doc.FirstChild(), nullptr);
}

TEST(AppendXmlEscaped, EscapesAsTinyXmlAndReadsBackToTheSameBytes)
{
    std::string out = "v=";
    // The length is given because the text contains a zero byte: nine single bytes and the three
    // of the last character make 12. Control characters become hexadecimal references.
    AppendXmlEscaped(out, std::string("a&<>\"'\t\x01\0中", 12));
    EXPECT_EQ(out, "v=a&amp;&lt;&gt;&quot;&apos;&#x09;&#x01;&#x00;中");

    std::string all;
    // Every ASCII character except zero must survive the round trip, including the line ends,
    // which would be changed if written unescaped.
    for (int c = 1; c < 128; ++c)
        all += static_cast<char>(c);
    all += "中\xF0\x9F\x98\x80é";
    std::string text = "<R v=\"";
    AppendXmlEscaped(text, all);
    TiXmlDocument doc;
    ASSERT_TRUE(ParseXmlText(text + "\"/>", doc));
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "v"), all);

    // Bytes that are not UTF-8 cannot come back; they must not take the
    // escaped quote after them along either.
    text = "<R v=\"";
    // The quote directly follows a lead byte that announces two more bytes. It must come back as a
    // quote between two "?", and w must still be found.
    AppendXmlEscaped(text, "\xE4\"\x80");
    ASSERT_TRUE(ParseXmlText(text + "\" w=\"1\"/>", doc));
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "v"), "?\"?");
    EXPECT_EQ(GetAttributeString(doc.RootElement(), "w"), "1");
}

} // namespace
} // namespace kiln
