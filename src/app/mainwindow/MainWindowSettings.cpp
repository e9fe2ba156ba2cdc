/*
 * Loads and saves the main window's settings through one table, kKeys, whose rows name a key, the
 * value it belongs to, its preset and its conversion. Loading walks the table from top to bottom
 * and, for each row, runs the step before, presets and reads the value, then runs the step after.
 * Saving walks the same rows sorted by their saving number and runs no steps. Both reach the
 * values through small accessor functions on a TTargets, which lives for one call. The order of
 * the rows matters, because steps and grid setters use what earlier rows have loaded.
 */
#include "app/mainwindow/MainWindowSettings.h"

#include "app/files/FileNameBytes.h"
#include "engine/CMangaSystem.h"
#include "util/CConfigFile.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <variant>

namespace kiln {

namespace {

const std::string kSection = "MainWindow";

// Everything a key can be read into: the owners' values, and what loading
// combines or applies only after several keys.
struct TTargets {
    // The two references lead straight to the caller's objects, so a value read through them is in
    // place at once. The members below are only gathered here and passed on by RunStep.
    TMainWindowSettings& form;
    CMangaSystem& system;
    TWindowPlacement placement;
    bool mouseCoordinates = false;
    bool selectAnts = true;
    bool selectColor = true;
};

// A key's value in its owner; index is the entry of a list key.
template <class T> using TField = T& (*)(TTargets&, int index);
using TFieldRef = std::variant<TField<bool>, TField<int32_t>, TField<double>, TField<std::string>, TField<uint8_t>,
    TField<uint32_t>, TField<std::optional<int32_t>>>;

// The accessors differ only in where they look. Their deduced return type picks the alternative of
// TFieldRef: a bool member yields bool& and so a TField<bool>. A member whose type has no
// alternative there does not compile.
template <auto Member> auto& Own(TTargets& t, int)
{
    return t.*Member;
}
template <auto Member> auto& Form(TTargets& t, int)
{
    return t.form.*Member;
}
// The index counts from 0 and is not checked, so a row's count must not exceed the size of the
// array.
template <auto Member> auto& FormItem(TTargets& t, int index)
{
    return (t.form.*Member)[static_cast<size_t>(index)];
}
// Takes the panel's number as a template argument, so each panel can have a key of its own name
// instead of a numbered list.
template <int Panel> bool& HidePanel(TTargets& t, int)
{
    return t.form.hidePanel[Panel];
}
template <auto Member> auto& Child(TTargets& t, int)
{
    return t.form.child.*Member;
}
template <auto Member> auto& Side(TTargets& t, int)
{
    return t.form.sideFiles.*Member;
}
template <auto Member> auto& System(TTargets& t, int)
{
    return t.system.*Member;
}
template <auto Member> auto& Grid(TTargets& t, int)
{
    return t.system.grid.*Member;
}
template <auto Member> auto& Place(TTargets& t, int)
{
    return t.placement.*Member;
}

// How a stored number becomes its owner's value, and back.
enum class TConversion : uint8_t {
    // LowByte and UnitByte are read alike and differ only in writing: a byte of 255 is written as
    // 255 by the first and as -1 by the second.
    AsStored,
    PixelX, // the grid's pixel setter with the current y: clamped, unit 0
    PixelY,
    CmX, // the grid's cm setter with the current y: clamped, unit 1
    CmY,
    LowByte, // written back as 0..255
    UnitByte, // low byte; written back as a signed byte
    Opaque, // alpha byte set; written as the signed 32-bit word
    Clamp01,
    PathBytes, // a path's bytes, kept as the recent lists keep them
};

// Work done before or after a key is read, at its place in the sequence.
enum class TStep : uint8_t {
    // Steps that depend on the key being found are of use only after a read; before one, RunStep
    // is always told that nothing was found.
    None,
    ResetChildGeometry,
    CombineSelectIndicator,
    PlaceWindow,
    MouseCoordinates, // only when found
    PurgeStaleLocks,
    ReopenTablet, // only when found
    ClearTailSwitch,
};

// The value loading puts in place just before the read; none: the owner's
// own value stays the default. A text preset of a list key is followed by
// the entry's number.
using TPreset = std::variant<std::monostate, bool, int32_t, const char*>;

// One row of the table: a single key, or a list of count keys that share a field, a preset and
// steps. The steps of a list run once for the whole list, not once for each entry.
struct TSettingKey {
    const char* name; // of a list: the stem, the entries' numbers from 1 follow
    TFieldRef field;
    TPreset preset;
    TConversion conversion;
    int saving; // place in the saving order
    TStep before = TStep::None;
    TStep after = TStep::None;
    int count = 1;
};

using C = TConversion;
using M = TMainWindowSettings;

// In loading order.
const TSettingKey kKeys[] = {
    { "ChildLeft", &Child<&TChildGeometry::left>, {}, C::AsStored, 6, TStep::ResetChildGeometry },
    { "ChildTop", &Child<&TChildGeometry::top>, {}, C::AsStored, 7 },
    { "ChildWidth", &Child<&TChildGeometry::width>, {}, C::AsStored, 8 },
    { "ChildHeight", &Child<&TChildGeometry::height>, {}, C::AsStored, 9 },
    { "RulerShow", &System<&CMangaSystem::RulerShow>, {}, C::AsStored, 18 },
    { "BrushsizeShow", &System<&CMangaSystem::BrushsizeShow>, {}, C::AsStored, 19 },
    { "ActiveEmphasis", &System<&CMangaSystem::ActiveEmphasis>, {}, C::AsStored, 20 },
    { "CheckerBG", &System<&CMangaSystem::CheckerBG>, {}, C::AsStored, 21 },
    { "RotAA", &System<&CMangaSystem::RotAA>, {}, C::AsStored, 22 },
    { "NewView", &System<&CMangaSystem::NewView>, {}, C::AsStored, 23 },
    { "SkipGrid", &System<&CMangaSystem::SkipGrid>, {}, C::AsStored, 24 },
    { "FitZoom", &System<&CMangaSystem::FitZoom>, {}, C::AsStored, 25 },
    { "LayerPreview", &System<&CMangaSystem::LayerPreview>, {}, C::AsStored, 26 },
    { "GridShow", &Grid<&TMangaGrid::GridShow>, {}, C::AsStored, 10 },
    { "GridZoom", &Grid<&TMangaGrid::GridZoom>, {}, C::AsStored, 11 },
    { "GridZoomEnabled", &Grid<&TMangaGrid::GridZoomEnabled>, {}, C::AsStored, 12 },
    { "GridPixelX", &Grid<&TMangaGrid::GridPixelX>, {}, C::PixelX, 14 },
    { "GridPixelY", &Grid<&TMangaGrid::GridPixelY>, {}, C::PixelY, 15 },
    { "GridCmX", &Grid<&TMangaGrid::GridCmX>, {}, C::CmX, 16 },
    { "GridCmY", &Grid<&TMangaGrid::GridCmY>, {}, C::CmY, 17 },
    { "GridUnit", &Grid<&TMangaGrid::GridUnit>, {}, C::UnitByte, 13 },
    { "SelectAnts", &Own<&TTargets::selectAnts>, true, C::AsStored, 28 },
    { "SelectColor", &Own<&TTargets::selectColor>, true, C::AsStored, 29, TStep::None, TStep::CombineSelectIndicator },
    { "SelectColorAlpha", &System<&CMangaSystem::SelectColorAlpha>, {}, C::LowByte, 30 },
    { "SelectColorValue", &System<&CMangaSystem::SelectColorValue>, {}, C::Opaque, 31 },
    { "QuickMaskAlpha", &System<&CMangaSystem::QuickMaskAlpha>, {}, C::LowByte, 32 },
    { "QuickMaskColor", &System<&CMangaSystem::QuickMaskColor>, {}, C::Opaque, 33 },
    { "LastOpenIndex", &Form<&M::lastOpenIndex>, 0, C::AsStored, 34 },
    { "LastOpenFile", &Form<&M::lastOpenFile>, "", C::PathBytes, 51 },
    { "LastSaveFile", &Form<&M::lastSaveFile>, "", C::PathBytes, 52 },
    { "Left", &Place<&TWindowPlacement::left>, {}, C::AsStored, 1 },
    { "Top", &Place<&TWindowPlacement::top>, {}, C::AsStored, 2 },
    { "WindowState", &Place<&TWindowPlacement::state>, {}, C::AsStored, 5 },
    { "Width", &Place<&TWindowPlacement::width>, {}, C::AsStored, 3 },
    { "Height", &Place<&TWindowPlacement::height>, {}, C::AsStored, 4, TStep::None, TStep::PlaceWindow },
    { "MouseCoordinates", &Own<&TTargets::mouseCoordinates>, {}, C::AsStored, 27, TStep::None,
        TStep::MouseCoordinates },
    { "JpegQuality", &Form<&M::jpegQuality>, 80, C::AsStored, 40 },
    { "ThumbSave", &Side<&TSideFileSettings::thumbSave>, false, C::AsStored, 41 },
    { "ThumbFolder", &Side<&TSideFileSettings::thumbFolder>, true, C::AsStored, 42 },
    { "ThumbFolderName", &Side<&TSideFileSettings::thumbFolderName>, "_thumb_", C::AsStored, 43 },
    { "ThumbWidth", &Side<&TSideFileSettings::thumbWidth>, 256, C::AsStored, 44 },
    { "TextSave", &Side<&TSideFileSettings::textSave>, false, C::AsStored, 45 },
    { "AutoBackup", &Side<&TSideFileSettings::autoBackup>, false, C::AsStored, 46 },
    { "AutoBackupFolderName", &Side<&TSideFileSettings::autoBackupFolderName>, "_backup_", C::AsStored, 47 },
    { "FileLock", &Side<&TSideFileSettings::fileLock>, false, C::AsStored, 48 },
    { "FileLockUser", &Side<&TSideFileSettings::fileLockUser>, "UserName", C::AsStored, 49, TStep::None,
        TStep::PurgeStaleLocks },
    { "LayerName", &FormItem<&M::layerNames>, "Undefined ", C::AsStored, 63, TStep::None, TStep::None,
        M::kLayerNameCount },
    { "RecentFont", &FormItem<&M::recentFonts>, {}, C::AsStored, 64, TStep::None, TStep::None, M::kRecentFontCount },
    { "TabletMode", &Form<&M::tabletMode>, 0, C::Clamp01, 35, TStep::None, TStep::ReopenTablet },
    { "TailMode", &Form<&M::tailMode>, 0, C::AsStored, 36 },
    { "FrameMarginX", &System<&CMangaSystem::FrameMarginX>, {}, C::AsStored, 37 },
    { "FrameMarginY", &System<&CMangaSystem::FrameMarginY>, {}, C::AsStored, 38 },
    { "FrameMarginUnit", &System<&CMangaSystem::FrameMarginUnit>, {}, C::AsStored, 39 },
    { "NaviHQ", &Form<&M::naviHQ>, false, C::AsStored, 50, TStep::ClearTailSwitch },
    { "TabNavi", &HidePanel<0>, true, C::AsStored, 53 },
    { "TabLayer", &HidePanel<1>, true, C::AsStored, 54 },
    { "TabObject", &HidePanel<2>, true, C::AsStored, 55 },
    { "TabBrush", &HidePanel<3>, true, C::AsStored, 56 },
    { "TabBrushControl", &HidePanel<4>, true, C::AsStored, 57 },
    { "TabColor", &HidePanel<5>, true, C::AsStored, 58 },
    { "TabPalette", &HidePanel<6>, true, C::AsStored, 59 },
    { "TabToolbar", &HidePanel<7>, true, C::AsStored, 60 },
    { "TabControl", &HidePanel<8>, true, C::AsStored, 61 },
    { "TabAlign", &HidePanel<9>, true, C::AsStored, 62 },
};

// Entries are numbered from 1 while the index starts at 0: index 0 of LayerName is the key
// LayerName1. A row with a count of 1 keeps its bare name.
std::string KeyName(const TSettingKey& key, int index)
{
    return key.count > 1 ? key.name + std::to_string(index + 1) : key.name;
}

// Sorts pointers, so the table itself keeps its loading order. Left, for instance, has saving
// number 1 and is written first, although ChildLeft is the first row to be loaded. Rows with equal
// numbers would keep their order in the table.
std::vector<const TSettingKey*> KeysInSavingOrder()
{
    std::vector<const TSettingKey*> keys;
    for (const TSettingKey& key : kKeys)
        keys.push_back(&key);
    std::stable_sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return a->saving < b->saving; });
    return keys;
}

// Puts the row's preset into the value before the read. The preset has to be of the field's own
// type: a number given for a bool field, or any preset for a field other than text, bool or
// int32_t, is passed over without notice.
void Preset(const TSettingKey& key, TTargets& t, int index)
{
    std::visit(
        [&](auto field) {
            auto& target = field(t, index);
            using T = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // The entry's number is appended for lists, so "Undefined " at index 2 becomes
                // "Undefined 3".
                if (const auto* text = std::get_if<const char*>(&key.preset))
                    target = key.count > 1 ? *text + std::to_string(index + 1) : std::string(*text);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (const auto* flag = std::get_if<bool>(&key.preset))
                    target = *flag;
            } else if constexpr (std::is_same_v<T, int32_t>) {
                if (const auto* number = std::get_if<int32_t>(&key.preset))
                    target = *number;
            }
        },
        key.field);
}

// Puts a stored number into its owner through the key's conversion.
template <class T> void TakeNumber(const TSettingKey& key, TTargets& t, T& target, int32_t n)
{
    // The type of the field decides first and the row's conversion only after that, so byte and
    // colour fields never reach the branches for the grid or the clamp.
    TMangaGrid& grid = t.system.grid;
    if constexpr (std::is_same_v<T, uint8_t>) {
        // Keeps the low eight bits, so a stored -1 comes back as 255.
        target = static_cast<uint8_t>(n & 0xff);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        // Whatever alpha was stored is replaced by 255: a stored 0 becomes 0xff000000, which Write
        // puts out as -16777216.
        target = static_cast<uint32_t>(n) | 0xff000000u;
    } else if (key.conversion == C::PixelX) {
        // The setter takes both spacings, so the one not being read is passed on unchanged. As the
        // setters also set the unit, GridUnit has its row after the four spacing rows; placed
        // earlier, its value would be overwritten.
        grid.SetPixelSpacing(n, grid.GridPixelY);
    } else if (key.conversion == C::PixelY) {
        grid.SetPixelSpacing(grid.GridPixelX, n);
    } else if (key.conversion == C::Clamp01) {
        // A stored 7 becomes 1 and a stored -2 becomes 0.
        target = std::clamp(n, 0, 1);
    } else {
        target = n;
    }
}

// Reads one entry into its owner and returns whether the store had it. The field's type selects
// the getter, and the row's conversion then adjusts the value.
bool Read(const CConfigFile& store, const TSettingKey& key, TTargets& t, int index)
{
    const std::string name = KeyName(key, index);
    return std::visit(
        [&](auto field) {
            auto& target = field(t, index);
            using T = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<T, bool>) {
                return store.GetBool(kSection, name, target);
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!store.GetString(kSection, name, target))
                    return false;
                // Only text that came from the store is converted; a preset stays as it was
                // written.
                if (key.conversion == C::PathBytes)
                    target = PathOfStoredText(target);
                return true;
            } else if constexpr (std::is_same_v<T, double>) {
                // Read into a local first, because the grid's values have to go in through
                // SetCmSpacing and not straight into target. A failed read leaves the grid
                // untouched.
                double d = 0.0;
                if (!store.GetDouble(kSection, name, d))
                    return false;
                TMangaGrid& grid = t.system.grid;
                if (key.conversion == C::CmX)
                    grid.SetCmSpacing(d, grid.GridCmY);
                else if (key.conversion == C::CmY)
                    grid.SetCmSpacing(grid.GridCmX, d);
                else
                    target = d;
                return true;
            } else {
                // Here too a failed read returns before the value is touched, so the preset or the
                // present value stays.
                int32_t n = 0;
                if (!store.GetInt(kSection, name, n))
                    return false;
                TakeNumber(key, t, target, n);
                return true;
            }
        },
        key.field);
}

// The counterpart of Read: it undoes the conversions that have a stored form of their own. Grid
// spacings and clamped numbers are written as they stand, since they were adjusted on loading.
void Write(CConfigFile& store, const TSettingKey& key, TTargets& t, int index)
{
    const std::string name = KeyName(key, index);
    std::visit(
        [&](auto field) {
            // Bound as const, since the accessor itself returns a reference that could be written
            // through.
            const auto& value = field(t, index);
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                store.SetBool(kSection, name, value);
            else if constexpr (std::is_same_v<T, std::string>)
                store.SetString(kSection, name, key.conversion == C::PathBytes ? StoredPathText(value) : value);
            else if constexpr (std::is_same_v<T, double>)
                store.SetDouble(kSection, name, value);
            else if constexpr (std::is_same_v<T, uint8_t>)
                store.SetInt(kSection, name, key.conversion == C::UnitByte ? static_cast<int8_t>(value) : value);
            else if constexpr (std::is_same_v<T, uint32_t>)
                store.SetInt(kSection, name, std::bit_cast<int32_t>(value));
            else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
                // An empty optional writes nothing, so an entry the store already holds is not
                // replaced.
                if (value)
                    store.SetInt(kSection, name, *value);
            } else
                store.SetInt(kSection, name, value);
        },
        key.field);
}

// Does the work that one value alone cannot do, either combining several loaded values or telling
// the host. The place of a step in the table decides which values are ready when it runs.
void RunStep(TStep step, TTargets& t, IMainWindowSettingsHost& host, bool found)
{
    switch (step) {
    case TStep::None:
        return;
    // Runs before ChildLeft, the first of the four geometry rows. Those rows have no preset, so a
    // key missing from the store leaves the default set here and not the geometry from before the
    // load.
    case TStep::ResetChildGeometry:
        t.form.child = {};
        return;
    // Runs after SelectColor, when both flags are known; a flag missing from the store counts as
    // true through its preset.
    case TStep::CombineSelectIndicator:
        t.system.ApplySelectIndicatorKeys(t.selectAnts, t.selectColor);
        return;
    // Tied to Height, the last of the five placement rows, so the host gets position, state and
    // size in one call. WindowState has been read by then and can decide about the size.
    case TStep::PlaceWindow:
        // The size belongs to the normal state only.
        if (t.placement.state != 0) {
            t.placement.width.reset();
            t.placement.height.reset();
        }
        host.PlaceWindow(t.placement);
        return;
    // When the store has no such key, the host is not called and keeps its present mode.
    case TStep::MouseCoordinates:
        if (found)
            host.SetMouseCoordinates(t.mouseCoordinates);
        return;
    case TStep::PurgeStaleLocks:
        host.PurgeStaleLocks();
        return;
    // The mode is already limited to 0 or 1 by Clamp01. When the key is missing, the setting takes
    // its preset 0 but the tablet is not reopened.
    case TStep::ReopenTablet:
        if (found)
            host.ReopenTablet(t.form.tabletMode);
        return;
    // No key stores this flag, so each load clears it here.
    case TStep::ClearTailSwitch:
        t.form.tailSwitched = false;
        return;
    }
}

} // namespace

void LoadMainWindowSettings(
    const CConfigFile& store, TMainWindowSettings& settings, CMangaSystem& system, IMainWindowSettingsHost& host)
{
    // The mouse mode starts from the host's present value, which stays in t when the key is
    // missing.
    TTargets t { settings, system, {}, host.MouseCoordinates() };
    for (const TSettingKey& key : kKeys) {
        RunStep(key.before, t, host, false);
        bool found = false;
        for (int i = 0; i < key.count; ++i) {
            Preset(key, t, i);
            // Read stands on the left on purpose: with the operands swapped, the first entry found
            // would stop the reading of all later ones. Found is thus true when at least one entry
            // of a list was in the store.
            found = Read(store, key, t, i) || found;
        }
        RunStep(key.after, t, host, found);
    }
}

void SaveMainWindowSettings(CConfigFile& store, const TMainWindowSettings& settings, const CMangaSystem& system,
    const IMainWindowSettingsHost& host)
{
    // The table's fields serve both ways; saving only reads through them.
    TTargets t { const_cast<TMainWindowSettings&>(settings), const_cast<CMangaSystem&>(system), host.CurrentPlacement(),
        host.MouseCoordinates(), (system.selectIndicator & 1) != 0, (system.selectIndicator & 2) != 0 };
    // The selection flags written here were split from selectIndicator above: a value of 2 gives
    // SelectAnts false and SelectColor true, and 3 gives both true.
    for (const TSettingKey* key : KeysInSavingOrder())
        for (int i = 0; i < key->count; ++i)
            Write(store, *key, t, i);
}

// Lists the full key names in loading or saving order, with each list key spelled out entry by
// entry. The names come from KeyName, as in Read and Write, so they match the names used in the
// store.
std::vector<std::string> MainWindowSettingKeys(bool savingOrder)
{
    std::vector<const TSettingKey*> keys;
    if (savingOrder)
        keys = KeysInSavingOrder();
    else
        for (const TSettingKey& key : kKeys)
            keys.push_back(&key);
    std::vector<std::string> names;
    for (const TSettingKey* key : keys)
        for (int i = 0; i < key->count; ++i)
            names.push_back(KeyName(*key, i));
    return names;
}

} // namespace kiln
