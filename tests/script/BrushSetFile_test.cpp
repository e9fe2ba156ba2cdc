// The program brushes of a brush group file, read through the real script
// host: parameter names, ranges and count come from the script, the values
// from the file.
#include "brush/BrushSetFile.h"

#include "brush/CBrushInfo.h"
#include "script/CLuaScriptHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

class BrushSetScripts : public ::testing::Test {
protected:
    CLuaScriptHost host { std::string(PW_TEST_DATA) + "/script/" };
};

TEST_F(BrushSetScripts, ProgramBrushesTakeTheirScriptsParameters)
{
    std::vector<CBrushInfo> b;
    TBrushSetStatus status = TBrushSetStatus::Broken;
    ASSERT_TRUE(ReadBrushSet(std::string(PW_TEST_DATA) + "/brush/set/good/program.xml", b, host, &status));
    EXPECT_EQ(status, TBrushSetStatus::Read);
    ASSERT_EQ(b.size(), 4u);

    const CBrushProperty& one = b[0].property;
    EXPECT_EQ(one.count, 3);
    EXPECT_EQ(one.names[0], "size");
    EXPECT_EQ(one.names[1], "spread");
    EXPECT_EQ(one.names[2], "round");
    EXPECT_EQ(one.values[0], 70);
    EXPECT_EQ(one.values[1], 0); // -20 in 0..100
    EXPECT_EQ(one.values[2], 4); // 9 in 2..4
    EXPECT_EQ(one.values[5], 77); // stored, not in use
    EXPECT_TRUE(b[0].useBase);

    // The same script by an old Windows path: the same slots.
    const CBrushProperty& two = b[1].property;
    EXPECT_EQ(b[1].file, "C:\\brushes\\bs\\params.bs");
    EXPECT_EQ(two.count, 3);
    EXPECT_EQ(two.names[1], "spread");
    EXPECT_EQ(two.mins[0], 10);
    EXPECT_EQ(two.maxs[0], 80);
    EXPECT_EQ(two.values[0], 15);
    EXPECT_EQ(two.values[1], 50);

    // A missing script gives no parameters; the value is still held to the
    // slot's range.
    EXPECT_EQ(b[2].property.count, 0);
    EXPECT_EQ(b[2].property.values[0], 100);
    EXPECT_FALSE(b[2].useBase);

    // Only program brushes read a script.
    EXPECT_EQ(b[3].type, kBrushPen);
    EXPECT_TRUE(b[3].file.empty());
    EXPECT_EQ(b[3].property.count, 0);

    // Written again: the file before the options in use.
    const std::string text = BrushSetText(b);
    EXPECT_NE(text.find("file=\"params.bs\" option0=\"70\" option1=\"0\" option2=\"4\" />"), std::string::npos) << text;
    EXPECT_EQ(text.find("option5"), std::string::npos);
}

// Scripts that crash, hang or write outside the sandbox: the set still
// reads, each brush with the parameters its script gave before it failed.
TEST_F(BrushSetScripts, HostileScriptsFailOnlyTheirOwnCalls)
{
    host.SetFolder(std::string(PW_TEST_DATA) + "/script/hostile/");
    std::vector<CBrushInfo> b;
    TBrushSetStatus status = TBrushSetStatus::Broken;
    ASSERT_TRUE(ReadBrushSet(std::string(PW_TEST_DATA) + "/brush/set/good/hostile_scripts.xml", b, host, &status));
    EXPECT_EQ(status, TBrushSetStatus::Read);
    ASSERT_EQ(b.size(), 4u);
    const struct {
        const char* name;
        int count;
        int value;
    } expected[] = {
        { "unpack", 1, 40 },
        { "xpcall", 1, 90 }, // 95 in 1..90
        { "print", 1, 1 }, // 0 in 1..90
        { "loop", 0, 60 },
    };
    for (size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(b[i].name, expected[i].name);
        EXPECT_EQ(b[i].property.count, expected[i].count);
        EXPECT_EQ(b[i].property.values[0], expected[i].value);
        EXPECT_FALSE(b[i].useBase);
    }
    EXPECT_EQ(b[0].property.names[0], "size");
    EXPECT_EQ(b[0].property.maxs[0], 90);
}

} // namespace
} // namespace kiln
