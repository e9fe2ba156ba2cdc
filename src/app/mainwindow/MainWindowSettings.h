#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiln {

class CConfigFile;
class CMangaSystem;

// Where new document windows start: the first at left, top, each further
// one cascaded from there.
struct TChildGeometry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 550;
    int32_t height = 550;
};

// What the save and open roads write beside a page: its lock, backups, the
// thumbnail and the text export.
struct TSideFileSettings {
    // "FileLock": document locks are taken and released, holding the user.
    bool fileLock = false;
    std::string fileLockUser = "UserName";
    bool autoBackup = false;
    std::string autoBackupFolderName = "_backup_";
    bool thumbSave = false;
    bool thumbFolder = true;
    std::string thumbFolderName = "_thumb_";
    // Taken as stored: the preferences bound it, reading does not, so its
    // users must cope with any value.
    int32_t thumbWidth = 256;
    bool textSave = false;
};

// The main window's own settings, kept in section "MainWindow" of
// config.xml by the key table of MainWindowSettings.cpp.
struct TMainWindowSettings {
    static constexpr int kHiddenPanelCount = 10;
    static constexpr int kLayerNameCount = 14;
    static constexpr int kRecentFontCount = 10;

    TChildGeometry child;
    // The open dialog's file-type filter, 1-based; 0 leaves the dialog's own.
    int32_t lastOpenIndex = 0;
    // The last files the open and save-as dialogs were left at, as bytes:
    // a name that is not UTF-8 is kept whole through config.xml.
    std::string lastOpenFile;
    std::string lastSaveFile;
    // Kept and written back; nothing else reads it.
    int32_t jpegQuality = 80;
    TSideFileSettings sideFiles;
    bool naviHQ = false;
    // 0 the pen maps to the whole virtual screen, 1 to the primary monitor.
    int32_t tabletMode = 0;
    // The pen's eraser end: 0 the brush erases, 1 the eraser tool is taken
    // for the time being (then tailSwitched is set; it is never stored).
    int32_t tailMode = 0;
    bool tailSwitched = false;
    // Which panels the hide-panels toggle folds away: navigator, layer,
    // object, brush, brush control, colour, palette, tool, tool options,
    // align.
    std::array<bool, kHiddenPanelCount> hidePanel { true, true, true, true, true, true, true, true, true, true };
    // Names the layer property window offers.
    std::array<std::string, kLayerNameCount> layerNames;
    // Most recent first, no duplicates.
    std::array<std::string, kRecentFontCount> recentFonts;
};

// The main window's placement as stored. While the window is minimised its
// state and size are not known, so they stay empty and are not written.
struct TWindowPlacement {
    std::optional<int32_t> left;
    std::optional<int32_t> top;
    std::optional<int32_t> state; // 0 normal, 1 maximised
    std::optional<int32_t> width;
    std::optional<int32_t> height;
};

// What loading and saving the settings needs of the window and of the rest
// of the program.
class IMainWindowSettingsHost {
public:
    virtual ~IMainWindowSettingsHost() = default;
    virtual TWindowPlacement CurrentPlacement() const = 0;
    // Applies the placement read: the keys found are set, the others empty.
    virtual void PlaceWindow(const TWindowPlacement& stored) = 0;
    virtual bool MouseCoordinates() const = 0;
    virtual void SetMouseCoordinates(bool on) = 0;
    // Removes the document locks a previous run left behind; the lock
    // settings are loaded by then.
    virtual void PurgeStaleLocks() = 0;
    // Only when the tablet mode was stored.
    virtual void ReopenTablet(int32_t mode) = 0;
};

// Reads section "MainWindow" of store into settings and the engine
// settings, and applies the placement and the tablet mode through host; a
// missing key, or one of another type, leaves its target's value. Never
// fails and shows nothing.
void LoadMainWindowSettings(
    const CConfigFile& store, TMainWindowSettings& settings, CMangaSystem& system, IMainWindowSettingsHost& host);
// Writes every key that loading reads back into the section, in the
// saving order; keys the store holds already keep their places.
void SaveMainWindowSettings(CConfigFile& store, const TMainWindowSettings& settings, const CMangaSystem& system,
    const IMainWindowSettingsHost& host);

// The keys, lists spelled out, in the order loading reads them or saving
// writes them.
std::vector<std::string> MainWindowSettingKeys(bool savingOrder);

} // namespace kiln
