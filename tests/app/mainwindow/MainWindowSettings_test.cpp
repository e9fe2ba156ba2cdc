/*
 * Checks how the "MainWindow" section and the group label texts travel between a CConfigFile and
 * the objects that own the values. Most tests fill a store from XML text, run
 * LoadMainWindowSettings, and look at where the values landed: the settings, the CMangaSystem or
 * the host. Saving gathers them from the same three owners, and the tests then read single keys
 * back or compare the whole file text with one kept under kData. The owners live through a whole
 * test while loops over cases put in a fresh store each round, so a value a load does not set
 * carries over from the round before.
 */
#include "app/mainwindow/GroupLabels.h"
#include "app/mainwindow/MainWindowSettings.h"

#include "engine/CMangaSystem.h"
#include "util/CConfigFile.h"

#include "support/ScratchFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

// PW_TEST_DATA has to come from the build as a string. The path ends in a slash because file names
// are appended to it directly.
const std::string kData = std::string(PW_TEST_DATA) + "/app/settings/";

// The window and the rest of the program as loading and saving see them;
// the side steps are logged with what was loaded by then.
class FakeHost : public IMainWindowSettingsHost {
public:
    // Binds to the caller's object instead of copying it, so the log entries show the settings as
    // they are in the middle of a load. The object has to outlive the host.
    explicit FakeHost(const TMainWindowSettings& settings)
        : settings(settings)
    {
    }
    TWindowPlacement CurrentPlacement() const override { return current; }
    void PlaceWindow(const TWindowPlacement& stored) override
    {
        // Kept apart from current, so that placing the window does not change what the next save
        // sees. A test that wants the window to stand where it was placed copies placed into
        // current itself.
        placed = stored;
        log.push_back("place");
    }
    // This flag lives in the host and not in the settings: loading hands it over through the
    // setter and saving asks for it here.
    bool MouseCoordinates() const override { return mouse; }
    void SetMouseCoordinates(bool on) override
    {
        mouse = on;
        log.push_back(on ? "mouse on" : "mouse off");
    }
    void PurgeStaleLocks() override
    {
        // Records two settings from different stages of the load. The lock user must already be
        // the loaded one, while the layer name still shows its value from before the load, which
        // pins the moment of the call from both sides.
        log.push_back("purge " + settings.sideFiles.fileLockUser + " / " + settings.layerNames[0]);
    }
    void ReopenTablet(int32_t mode) override { log.push_back("tablet " + std::to_string(mode)); }

    const TMainWindowSettings& settings;
    // The order is left, top, state, width, height, so this is a window in state 0 at the origin,
    // 1920 by 1040.
    TWindowPlacement current { 0, 0, 0, 1920, 1040 };
    TWindowPlacement placed;
    bool mouse = false;
    std::vector<std::string> log;
};

// Builds one key element as config.xml spells it. The value goes in unescaped, so it must not hold
// quotes, ampersands or angle brackets.
std::string Key(const std::string& name, const char* type, const std::string& value)
{
    return "<" + name + " type=\"" + type + "\" value=\"" + value + "\" />";
}

// Goes through a real file, so that comparisons see the exact text a save leaves on disk,
// including the order of the keys.
std::string Saved(const CConfigFile& store)
{
    ScratchFolder folder;
    EXPECT_TRUE(store.Save(folder / "config.xml"));
    return ScratchFolder::Slurp(folder / "config.xml");
}

class MainWindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading leaves NewView alone when its key is missing, so the value set here is the one
        // an empty section ends up with and the first save writes.
        system.NewView = true; // as the start-up sets it
    }
    // Loads section "MainWindow" made of keys.
    void Load(const std::string& keys)
    {
        // A failed assertion leaves only this helper, not the calling test, so the checks after a
        // Load still run, on settings that were not loaded.
        ASSERT_TRUE(store.LoadText("<Config><MainWindow>" + keys + "</MainWindow></Config>"));
        LoadMainWindowSettings(store, settings, system, host);
    }
    void Save() { SaveMainWindowSettings(store, settings, system, host); }
    int32_t Int(const char* key) const
    {
        // An unlikely number, so that a key that could not be read does not pass for a stored 0 or
        // 1.
        int32_t n = -12345;
        EXPECT_TRUE(store.GetInt("MainWindow", key, n)) << key;
        return n;
    }

    CConfigFile store;
    TMainWindowSettings settings;
    CMangaSystem system;
    // Must stay below settings: members are built in the order they are declared, and the host
    // takes a reference to it.
    FakeHost host { settings };
};

TEST_F(MainWindowSettingsTest, FirstStartTakesEveryDefaultAndLoadingSetsItsOwnJustBeforeTheRead)
{
    // Values a run could have left in the owners: those with a default of
    // loading's own go back to it, the others stay.
    settings.child = { 9, 8, 7, 6 };
    // The values set from here on differ from the expected defaults, so a default that loading
    // failed to apply would show. The font name is the exception: it has to survive.
    settings.jpegQuality = 5;
    settings.sideFiles = { true, "x", true, "x", true, false, "x", 1, true };
    settings.lastOpenIndex = 3;
    settings.lastOpenFile = settings.lastSaveFile = "/x.mdp";
    settings.tabletMode = 1;
    settings.tailMode = 3;
    settings.tailSwitched = true;
    settings.naviHQ = true;
    settings.hidePanel.fill(false);
    settings.layerNames.fill("x");
    settings.recentFonts[2] = "Serif";
    Load("");

    EXPECT_EQ(settings.child.left, 0);
    EXPECT_EQ(settings.child.top, 0);
    EXPECT_EQ(settings.child.width, 550);
    EXPECT_EQ(settings.child.height, 550);
    EXPECT_EQ(settings.jpegQuality, 80);
    const TSideFileSettings& side = settings.sideFiles;
    EXPECT_FALSE(side.fileLock);
    EXPECT_EQ(side.fileLockUser, "UserName");
    EXPECT_FALSE(side.autoBackup);
    EXPECT_EQ(side.autoBackupFolderName, "_backup_");
    EXPECT_FALSE(side.thumbSave);
    EXPECT_TRUE(side.thumbFolder);
    EXPECT_EQ(side.thumbFolderName, "_thumb_");
    EXPECT_EQ(side.thumbWidth, 256);
    EXPECT_FALSE(side.textSave);
    EXPECT_EQ(settings.lastOpenIndex, 0);
    EXPECT_EQ(settings.lastOpenFile, "");
    EXPECT_EQ(settings.lastSaveFile, "");
    EXPECT_EQ(settings.tabletMode, 0);
    EXPECT_EQ(settings.tailMode, 0);
    EXPECT_FALSE(settings.tailSwitched);
    EXPECT_FALSE(settings.naviHQ);
    // The array has ten entries, so this says that every panel starts hidden although all were set
    // to false above.
    EXPECT_EQ(std::count(settings.hidePanel.begin(), settings.hidePanel.end(), true), 10);
    EXPECT_EQ(settings.layerNames[0], "Undefined 1");
    EXPECT_EQ(settings.layerNames[13], "Undefined 14");
    // Recent fonts have no default of loading's own: the name put in before the load stays, and an
    // entry nobody set is still empty.
    EXPECT_EQ(settings.recentFonts[2], "Serif");
    EXPECT_EQ(settings.recentFonts[0], "");

    EXPECT_EQ(system.grid.GridUnit, 1);
    EXPECT_EQ(system.grid.GridCmX, 1.0);
    EXPECT_EQ(system.grid.GridPixelX, 100);
    // 3 is both selection flags together, 1 for the ants and 2 for the colour, since a missing
    // flag counts as on.
    EXPECT_EQ(system.selectIndicator, 3);
    EXPECT_EQ(system.SelectColorValue, 0xff0000ffu);
    EXPECT_EQ(system.QuickMaskColor, 0xffff0000u);
    EXPECT_EQ(system.SelectColorAlpha, 96);
    EXPECT_EQ(system.QuickMaskAlpha, 96);
    EXPECT_TRUE(system.NewView);

    // The window takes its first-start place; the locks go once the lock
    // user is read, before the layer names are; no tablet is reopened.
    EXPECT_FALSE(host.placed.left || host.placed.top || host.placed.state || host.placed.width);
    // The "x" is the layer name filled in before the load, while the lock user is already the
    // default, so the purge ran between the two reads. There is no mouse entry either: a missing
    // MouseCoordinates key makes no call to the host.
    EXPECT_EQ(host.log, (std::vector<std::string> { "place", "purge UserName / x" }));
}

TEST_F(MainWindowSettingsTest, FirstSaveListsTheKeysInSavingOrderAndEveryKeyReadIsWritten)
{
    Load("");
    Save();
    EXPECT_EQ(Saved(store), ScratchFolder::Slurp(kData + "first-start-config.xml"));

    std::vector<std::string> read = MainWindowSettingKeys(false), written = MainWindowSettingKeys(true);
    // The two lists may differ in order but must hold the same keys, so one that is only read or
    // only written fails the next check. The count has to be raised with each key added, and the
    // expected file text needs the new key too.
    EXPECT_EQ(read.size(), 86u);
    EXPECT_TRUE(std::is_permutation(read.begin(), read.end(), written.begin(), written.end()));
}

TEST_F(MainWindowSettingsTest, EveryKeyReachesItsOwnerAndIsWrittenBackAsItWasRead)
{
    // The values in this file differ from the defaults wherever that matters below, for example 92
    // against a JPEG quality of 80, so a key that is not read, or that lands in the wrong owner,
    // is noticed.
    const std::string file = ScratchFolder::Slurp(kData + "every-key.xml");
    ASSERT_TRUE(store.LoadText(file));
    LoadMainWindowSettings(store, settings, system, host);

    EXPECT_EQ(host.placed.left, 12);
    EXPECT_EQ(host.placed.top, 34);
    EXPECT_EQ(host.placed.state, 0);
    EXPECT_EQ(host.placed.width, 900);
    EXPECT_EQ(host.placed.height, 650);
    EXPECT_EQ(settings.child.left, 5);
    EXPECT_EQ(settings.child.top, 7);
    EXPECT_EQ(settings.child.width, 610);
    EXPECT_EQ(settings.child.height, 420);
    const TMangaGrid& grid = system.grid;
    EXPECT_FALSE(grid.GridShow);
    EXPECT_EQ(grid.GridZoom, 16);
    EXPECT_FALSE(grid.GridZoomEnabled);
    EXPECT_EQ(grid.GridUnit, 2);
    EXPECT_EQ(grid.GridPixelX, 40);
    EXPECT_EQ(grid.GridPixelY, 60);
    EXPECT_EQ(grid.GridCmX, 0.5);
    EXPECT_EQ(grid.GridCmY, 2.5);
    EXPECT_FALSE(system.RulerShow);
    EXPECT_TRUE(system.BrushsizeShow);
    EXPECT_TRUE(system.ActiveEmphasis);
    EXPECT_FALSE(system.CheckerBG);
    EXPECT_TRUE(system.RotAA);
    EXPECT_FALSE(system.NewView);
    EXPECT_TRUE(system.SkipGrid);
    EXPECT_TRUE(system.FitZoom);
    EXPECT_TRUE(system.LayerPreview);
    EXPECT_TRUE(host.mouse);
    EXPECT_EQ(system.selectIndicator, 2);
    EXPECT_EQ(system.SelectColorAlpha, 120);
    EXPECT_EQ(system.SelectColorValue, 0xff008000u);
    EXPECT_EQ(system.QuickMaskAlpha, 200);
    EXPECT_EQ(system.QuickMaskColor, 0xffffff00u);
    EXPECT_EQ(settings.lastOpenIndex, 3);
    EXPECT_EQ(settings.tabletMode, 1);
    EXPECT_EQ(settings.tailMode, 1);
    EXPECT_EQ(system.FrameMarginX, 4);
    EXPECT_EQ(system.FrameMarginY, 9);
    EXPECT_EQ(system.FrameMarginUnit, 1);
    EXPECT_EQ(settings.jpegQuality, 92);
    const TSideFileSettings& side = settings.sideFiles;
    EXPECT_TRUE(side.thumbSave);
    EXPECT_FALSE(side.thumbFolder);
    EXPECT_EQ(side.thumbFolderName, "缩略图");
    EXPECT_EQ(side.thumbWidth, 320);
    EXPECT_TRUE(side.textSave);
    EXPECT_TRUE(side.autoBackup);
    EXPECT_EQ(side.autoBackupFolderName, "备份");
    EXPECT_TRUE(side.fileLock);
    EXPECT_EQ(side.fileLockUser, "作者 B");
    EXPECT_TRUE(settings.naviHQ);
    EXPECT_EQ(settings.lastOpenFile, "/漫画/第1话.mdp");
    EXPECT_EQ(settings.lastSaveFile, "/漫画/第2话.mdp");
    // Navigator, layer, object, brush, brush control, colour, palette,
    // tool, tool options, align.
    EXPECT_EQ(
        settings.hidePanel, (std::array<bool, 10> { false, true, false, true, false, true, false, true, false, true }));
    EXPECT_EQ(settings.layerNames[0], "线稿1");
    EXPECT_EQ(settings.layerNames[13], "线稿14");
    EXPECT_EQ(settings.recentFonts[0], "字体1");
    EXPECT_EQ(settings.recentFonts[9], "字体10");

    // The window stands where it was put; an empty store gets the file.
    host.current = host.placed;
    // With the loaded store gone, the text compared below can only come from the owners. The old
    // store would have kept its keys and hidden one that is never written.
    store = CConfigFile();
    Save();
    EXPECT_EQ(Saved(store), file);
}

// A name is bytes and config.xml holds UTF-8 text: the last opened and
// saved files come back through the written file byte for byte, whatever
// their names, as the recent lists do; a name that is UTF-8 is written as
// it stands, so the files of earlier runs read as before.
TEST_F(MainWindowSettingsTest, TheLastFilesComeBackThroughConfigXmlByteForByte)
{
    // The flag tells whether the stored text equals the name. The first two names are not valid
    // UTF-8 and need another form. The third would come back with "A" in place of "%41" if loading
    // undid escapes in a plain name. The last is valid text but is still stored differently,
    // because of how it begins.
    const struct {
        std::string name;
        bool writtenAsItStands;
    } cases[] = {
        { "/漫画/page-\xff\xfe-名.mdp", false }, // not UTF-8
        { "/pages/\xe5\x90.tif", false }, // a character cut short
        { "/漫画/%41 100%.mdp", true }, // escapes that are not
        { "file:/looks-like-a-url.mdp", false },
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.lastOpenFile = c.name;
        // A different ending for the second file, so that mixing up the two keys would be seen.
        settings.lastSaveFile = c.name + ".psd";
        store = CConfigFile();
        Save();
        std::string stored;
        ASSERT_TRUE(store.GetString("MainWindow", "LastOpenFile", stored));
        EXPECT_EQ(stored == c.name, c.writtenAsItStands);
        ASSERT_TRUE(store.Save(folder / "config.xml"));

        // Emptied so that the names checked below can come only from the file just written, not
        // from what the save left in the settings.
        settings.lastOpenFile = settings.lastSaveFile = "";
        store = CConfigFile();
        ASSERT_TRUE(store.Load(folder / "config.xml"));
        LoadMainWindowSettings(store, settings, system, host);
        EXPECT_EQ(settings.lastOpenFile, c.name);
        EXPECT_EQ(settings.lastSaveFile, c.name + ".psd");
    }
}

TEST_F(MainWindowSettingsTest, KeysAlreadyInTheFileKeepTheirPlaces)
{
    // These two keys are deliberately out of saving order: on a first save Top and Left come long
    // before the fonts.
    Load(Key("RecentFont3", "str", "宋体") + Key("Top", "num", "30"));
    Save();
    const std::string text = Saved(store);
    const size_t font = text.find("<RecentFont3"), top = text.find("<Top"), left = text.find("<Left"),
                 font2 = text.find("<RecentFont2");
    // RecentFont3 and Top stay in front as loaded. Left and RecentFont2 were not in the store, so
    // the save adds them behind, in its own order.
    EXPECT_LT(font, top);
    EXPECT_LT(top, left);
    EXPECT_LT(left, font2);
    std::string name;
    EXPECT_TRUE(store.GetString("MainWindow", "RecentFont3", name));
    EXPECT_EQ(name, "宋体");
}

TEST_F(MainWindowSettingsTest, GridKeysGoThroughTheSettersAndTheLastKindOfKeyDecidesTheUnit)
{
    struct Case {
        std::string keys;
        int32_t pixelX, pixelY;
        double cmX, cmY;
        int unit;
        int32_t unitWritten;
    };
    // Both lie outside the accepted range and are pulled to its ends: 3 becomes 5 and 2000 becomes
    // 1000. For centimetres the ends are 0.1 and 100, as 0.05 and 250.0 show below.
    const std::string pixels = Key("GridPixelX", "num", "3") + Key("GridPixelY", "num", "2000");
    // Pixel keys alone leave unit 0, a centimetre key as well turns it to 1, and a GridUnit key
    // overrides both. 258 is 256 + 2, so its low byte is 2; -3 becomes 253 in the byte and is
    // written back as 253 - 256 = -3.
    const Case cases[] = {
        { pixels, 5, 1000, 1.0, 1.0, 0, 0 },
        { pixels + Key("GridCmX", "real", "0.05"), 5, 1000, 0.1, 1.0, 1, 1 },
        { Key("GridCmX", "real", "250.0") + Key("GridCmY", "real", "2.5"), 100, 100, 100.0, 2.5, 1, 1 },
        { pixels + Key("GridUnit", "num", "258"), 5, 1000, 1.0, 1.0, 2, 2 },
        // Only the low byte counts, and it is written back as a signed one.
        { Key("GridUnit", "num", "-3"), 100, 100, 1.0, 1.0, 253, -3 },
    };
    for (const Case& c : cases) {
        // Starts each case from the default grid, which the expected 100 pixels and 1.0 cm for
        // absent keys rely on. Otherwise the limits reached in one case would carry into the next.
        system.grid = TMangaGrid();
        store = CConfigFile();
        Load(c.keys);
        EXPECT_EQ(system.grid.GridPixelX, c.pixelX) << c.keys;
        EXPECT_EQ(system.grid.GridPixelY, c.pixelY) << c.keys;
        EXPECT_DOUBLE_EQ(system.grid.GridCmX, c.cmX) << c.keys;
        EXPECT_DOUBLE_EQ(system.grid.GridCmY, c.cmY) << c.keys;
        EXPECT_EQ(system.grid.GridUnit, c.unit) << c.keys;
        Save();
        EXPECT_EQ(Int("GridUnit"), c.unitWritten) << c.keys;
        EXPECT_EQ(Int("GridPixelY"), c.pixelY) << c.keys;
    }
}

TEST_F(MainWindowSettingsTest, SelectionDisplayCombinesTwoFlagsAndColoursBecomeOpaque)
{
    struct Case {
        std::string keys;
        int mode;
    };
    // Ants count 1 and colour 2. With only the ants off the sum is 2, with only the colour off it
    // is 1. With both off the sum would be 0, which is not taken over, so the mode from before the
    // load remains.
    const Case cases[] = {
        { Key("SelectAnts", "bool", "false") + Key("SelectColor", "bool", "false"), 1 }, // kept
        { Key("SelectAnts", "bool", "false"), 2 }, { Key("SelectColor", "bool", "false"), 1 },
        { Key("SelectAnts", "str", "false"), 3 }, // another type counts as missing
    };
    for (const Case& c : cases) {
        // Set again for every case, because the first one expects exactly this value to survive
        // the load.
        system.selectIndicator = 1;
        store = CConfigFile();
        Load(c.keys);
        EXPECT_EQ(system.selectIndicator, c.mode) << c.keys;
    }

    // Colours get their top byte forced to ff, whatever was stored: 255 is 0x000000ff and becomes
    // 0xff0000ff. The alphas keep only their low byte and are not clamped: 300 - 256 = 44, and -1
    // becomes 255.
    store = CConfigFile();
    Load(Key("SelectColorValue", "num", "255") + Key("SelectColorAlpha", "num", "300")
        + Key("QuickMaskColor", "num", "2130771712") + Key("QuickMaskAlpha", "num", "-1"));
    EXPECT_EQ(system.SelectColorValue, 0xff0000ffu);
    EXPECT_EQ(system.SelectColorAlpha, 44);
    EXPECT_EQ(system.QuickMaskColor, 0xff00ff00u); // from 0x7f00ff00
    EXPECT_EQ(system.QuickMaskAlpha, 255);
    // The save splits the mode back into its two flags: 2 is colour without ants.
    system.selectIndicator = 2;
    Save();
    EXPECT_EQ(Int("SelectColorValue"), -16776961); // 0xff0000ff as a signed word
    EXPECT_EQ(Int("SelectColorAlpha"), 44);
    EXPECT_EQ(Int("QuickMaskColor"), -16711936);
    // Both start as the opposite of what is expected, so a read that leaves them untouched cannot
    // pass.
    bool ants = true, colour = false;
    EXPECT_TRUE(store.GetBool("MainWindow", "SelectAnts", ants));
    EXPECT_TRUE(store.GetBool("MainWindow", "SelectColor", colour));
    EXPECT_FALSE(ants);
    EXPECT_TRUE(colour);
}

TEST_F(MainWindowSettingsTest, TabletModeIsClampedAndReopensTheTabletOnlyWhenStored)
{
    // Modes run from 0 to 1: 5 is lowered to 1 and -2 raised to 0. The host gets the clamped
    // number, not the stored one.
    const std::pair<const char*, int32_t> cases[] = { { "5", 1 }, { "-2", 0 } };
    settings.layerNames[0] = "Undefined 1"; // as the previous round left it
    for (const auto& [value, mode] : cases) {
        // The host lives through both rounds, so without this the second would still show the
        // calls of the first.
        host.log.clear();
        store = CConfigFile();
        Load(Key("TabletMode", "num", value) + Key("MouseCoordinates", "bool", "true"));
        EXPECT_EQ(settings.tabletMode, mode);
        EXPECT_EQ(host.log,
            (std::vector<std::string> {
                "place", "mouse on", "purge UserName / Undefined 1", "tablet " + std::to_string(mode) }));
        Save();
        EXPECT_EQ(Int("TabletMode"), mode);
        bool mouse = false;
        EXPECT_TRUE(store.GetBool("MainWindow", "MouseCoordinates", mouse));
        EXPECT_TRUE(mouse);
    }
}

TEST_F(MainWindowSettingsTest, SizeIsReadOnlyForTheNormalStateAndAMinimisedWindowKeepsWhatWasRead)
{
    const std::string place
        = Key("Left", "num", "40") + Key("Top", "num", "30") + Key("Width", "num", "800") + Key("Height", "num", "600");
    // Position and state are handed on in all three cases, but width and height only with state 0.
    // For 1 and 2 they stay unset although the store holds 800 and 600.
    for (const int state : { 0, 1, 2 }) {
        store = CConfigFile();
        Load(place + Key("WindowState", "num", std::to_string(state)));
        EXPECT_EQ(host.placed.left, 40);
        EXPECT_EQ(host.placed.top, 30);
        EXPECT_EQ(host.placed.state, state);
        EXPECT_EQ(host.placed.width.has_value(), state == 0);
        EXPECT_EQ(host.placed.height.has_value(), state == 0);
    }

    // Minimised at the close: only the place is written.
    host.current = { 5, 6, std::nullopt, std::nullopt, std::nullopt };
    // The store is still the one from the last round, state 2 with 800 by 600. A value the host
    // leaves unset is not written, so those three keys keep what was read while Left and Top
    // change.
    Save();
    EXPECT_EQ(Int("Left"), 5);
    EXPECT_EQ(Int("Top"), 6);
    EXPECT_EQ(Int("Width"), 800);
    EXPECT_EQ(Int("Height"), 600);
    EXPECT_EQ(Int("WindowState"), 2);
    // Maximised: the maximised size and state 1.
    host.current = { 0, 0, 1, 1920, 1040 };
    Save();
    EXPECT_EQ(Int("Width"), 1920);
    EXPECT_EQ(Int("WindowState"), 1);
}

TEST_F(MainWindowSettingsTest, TextsAreTakenAsStoredAndKeysOfAnotherTypeCountAsMissing)
{
    // Key numbers count from 1 and the arrays from 0, so LayerName7 is entry 6 and RecentFont10
    // entry 9. An empty text is a stored value and replaces the default. A number kept as "str" or
    // "real" where "num" is wanted is passed over, which leaves 256 and 80.
    Load(Key("LayerName7", "str", "") + Key("LayerName3", "str", "线稿") + Key("ThumbFolderName", "str", "")
        + Key("RecentFont10", "str", "黑体") + Key("ThumbWidth", "str", "300") + Key("JpegQuality", "real", "90")
        + Key("LayerName2", "num", "4"));
    EXPECT_EQ(settings.layerNames[6], "");
    EXPECT_EQ(settings.layerNames[2], "线稿");
    EXPECT_EQ(settings.layerNames[1], "Undefined 2");
    EXPECT_EQ(settings.sideFiles.thumbFolderName, "");
    EXPECT_EQ(settings.recentFonts[9], "黑体");
    EXPECT_EQ(settings.sideFiles.thumbWidth, 256);
    EXPECT_EQ(settings.jpegQuality, 80);
    Save();
    std::string text = "?";
    EXPECT_TRUE(store.GetString("MainWindow", "LayerName7", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(store.GetString("MainWindow", "LayerName2", text)); // now of its own type
    EXPECT_EQ(text, "Undefined 2");
    EXPECT_EQ(Int("ThumbWidth"), 256);
}

TEST_F(MainWindowSettingsTest, NumbersWithoutARangeCheckAreKeptAndWrittenBack)
{
    // Unlike the grid sizes and the tablet mode, these are not brought into a range on loading,
    // not even a negative width or a zoom of 0.
    const std::pair<const char*, int32_t> keys[] = { { "ThumbWidth", -5 }, { "TailMode", 5 }, { "GridZoom", 0 },
        { "ChildWidth", 100000 }, { "FrameMarginUnit", 9 }, { "ChildLeft", -70 } };
    std::string xml;
    for (const auto& [key, value] : keys)
        xml += Key(key, "num", std::to_string(value));
    Load(xml);
    EXPECT_EQ(settings.sideFiles.thumbWidth, -5);
    EXPECT_EQ(settings.tailMode, 5);
    EXPECT_EQ(system.grid.GridZoom, 0);
    EXPECT_EQ(settings.child.width, 100000);
    EXPECT_EQ(settings.child.left, -70);
    EXPECT_EQ(system.FrameMarginUnit, 9);
    // A fresh store, so that the numbers read below were written from the owners and are not the
    // loaded keys still lying there.
    store = CConfigFile();
    Save();
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Int(key), value) << key;
}

TEST(GroupLabels, DefaultsAreWrittenInFullAtTheFirstSave)
{
    CConfigFile store;
    TGroupLabels labels;
    // A label left from before must give way to its default when nothing is stored.
    labels.pattern[2] = "old";
    LoadGroupLabels(store, labels);
    // The three groups share one set of six defaults, in which each label but the first is also
    // the name of its key.
    for (const auto* group : { &labels.brush, &labels.pattern, &labels.palette })
        EXPECT_EQ(*group, (TGroupLabels::TLabels { "--", "A", "B", "C", "D", "E" }));
    SaveGroupLabels(store, labels);
    EXPECT_EQ(Saved(store), ScratchFolder::Slurp(kData + "first-start-label.xml"));
}

TEST(GroupLabels, StoredTextsReplaceTheDefaultsAsTheyStandAndOtherKeysStay)
{
    CConfigFile store;
    ASSERT_TRUE(store.LoadText("<Config><Brush>" + Key("A", "str", "") + Key("Z", "str", "kept") + "</Brush><Pattern>"
        + Key("C", "str", "网点 ") + Key("D", "num", "4") + "</Pattern><Palette>" + Key("__", "str", "肤色")
        + "</Palette></Config>"));
    // No element can be named so in a file, but the store can hold it.
    store.SetString("Brush", "--", "铅笔");
    TGroupLabels labels;
    LoadGroupLabels(store, labels);
    // The empty text stored for A replaces the default, and Z, which belongs to no slot, changes
    // nothing.
    EXPECT_EQ(labels.brush, (TGroupLabels::TLabels { "--", "", "B", "C", "D", "E" }));
    // The trailing space is kept. D is stored as a number, so it counts as missing and falls back
    // to its default.
    EXPECT_EQ(labels.pattern, (TGroupLabels::TLabels { "--", "A", "B", "网点 ", "D", "E" }));
    // The first slot can also be read from "__", a name that an XML element may have, while its
    // default text remains "--".
    EXPECT_EQ(labels.palette, (TGroupLabels::TLabels { "肤色", "A", "B", "C", "D", "E" }));

    SaveGroupLabels(store, labels);
    std::string text = "?";
    EXPECT_TRUE(store.GetString("Brush", "A", text));
    EXPECT_EQ(text, "");
    // Saving writes into the existing store and removes nothing, so a key it does not know
    // survives.
    EXPECT_TRUE(store.GetString("Brush", "Z", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(store.GetString("Brush", "--", text));
    EXPECT_EQ(text, "铅笔");
    EXPECT_TRUE(store.GetString("Pattern", "D", text));
    // The save has replaced the stored number with the default as a text, so the key can now be
    // read as one.
    EXPECT_EQ(text, "D");
}

} // namespace
} // namespace kiln
