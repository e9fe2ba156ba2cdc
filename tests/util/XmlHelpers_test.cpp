#include "util/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace kiln {
namespace {

class XmlHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root>text<Other/><Item n=\"0\"/><!-- c --><Other/><Item n=\"1\" t=\"a&amp;b&#x4E2D;\"/>"
                  "<item n=\"x\"/><Item n=\"2\"/></Root>");
        ASSERT_FALSE(doc.Error());
        root = doc.RootElement();
    }
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
};

TEST_F(XmlHelpers, ChildrenOfOneNameCountAndIndexAmongThemselves)
{
    EXPECT_EQ(CountChildElements(root, "Item"), 3);
    EXPECT_EQ(CountChildElements(root, "item"), 1);
    EXPECT_EQ(CountChildElements(root, "None"), 0);
    EXPECT_EQ(CountChildElements(&doc, "Root"), 1);
    EXPECT_EQ(CountChildElements(nullptr, "Item"), 0);
    for (int i = 0; i < 3; ++i) {
        const TiXmlElement* e = GetChildElement(root, "Item", i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(GetAttributeString(e, "n"), std::to_string(i));
    }
    EXPECT_EQ(GetChildElement(root, "Item", 3), nullptr);
    EXPECT_EQ(GetChildElement(root, "Item", -1), nullptr);
    EXPECT_EQ(GetChildElement(root, "None", 0), nullptr);
}

TEST_F(XmlHelpers, AttributesReadDecodedAndMissingOnesEmpty)
{
    const TiXmlElement* e = GetChildElement(root, "Item", 1);
    EXPECT_EQ(GetAttributeString(e, "t"), "a&b中");
    EXPECT_EQ(GetAttributeText(e, "t"), "a&b中");
    EXPECT_EQ(GetAttributeString(e, "T"), "");
    EXPECT_EQ(GetAttributeText(e, "missing"), "");
    EXPECT_EQ(GetAttributeString(nullptr, "t"), "");
}

TEST_F(XmlHelpers, SetAttributeTextAddsOrReplacesWithValidUtf8)
{
    TiXmlElement* e = GetChildElement(root, "Item", 0);
    SetAttributeText(e, "name", "图层 1");
    SetAttributeText(e, "n", "bad\xFF");
    EXPECT_EQ(GetAttributeString(e, "name"), "图层 1");
    EXPECT_EQ(GetAttributeString(e, "n"), "bad?");
}

} // namespace
} // namespace kiln
