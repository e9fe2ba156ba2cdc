/*
 * Finds scanners through the SANE library, opens one, sets it up and reads a picture from it.
 * SaneSession holds the library's start and end, so it must be open before a SaneDevice is used
 * and outlive it. Open turns the device's options into the modes and resolution limits on offer,
 * Apply writes a choice back, and Scan gathers the rows into a TScanImage. Options are looked up
 * by name at each use, because setting one may change which others are active. Once Cancel has set
 * m_cancelled, Scan returns false.
 */
#include "platform_qt/SaneDevice.h"

#include <cmath>
#include <cstring>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include "image/ImageLimits.h"

namespace kiln {

namespace {

SANE_Handle Handle(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

bool SameText(const char* a, const char* b)
{
    // A null on either side matches nothing, not even another null.
    return a && b && std::strcmp(a, b) == 0;
}

// The program's mode of a device's mode name; false for the others
// (halftone, colour lineart).
bool ModeOfName(const char* name, SaneDevice::Mode& mode)
{
    if (SameText(name, SANE_VALUE_SCAN_MODE_LINEART) || SameText(name, "Binary"))
        mode = SaneDevice::Mode::kLineart;
    else if (SameText(name, SANE_VALUE_SCAN_MODE_GRAY) || SameText(name, "Grey"))
        mode = SaneDevice::Mode::kGrey;
    else if (SameText(name, SANE_VALUE_SCAN_MODE_COLOR))
        mode = SaneDevice::Mode::kColour;
    else
        return false;
    return true;
}

// With a word list the value must be in it, and with no constraint any value passes. A null option
// or another kind of constraint, such as a range, gives false.
bool AllowsWord(const SANE_Option_Descriptor* option, SANE_Word value)
{
    if (!option || option->constraint_type != SANE_CONSTRAINT_WORD_LIST)
        return option && option->constraint_type == SANE_CONSTRAINT_NONE;
    // The first word is the count and the values follow: {2, 1, 8} offers 1 and 8.
    const SANE_Word* list = option->constraint.word_list;
    for (SANE_Word i = 1; i <= list[0]; ++i)
        if (list[i] == value)
            return true;
    return false;
}

int32_t WholeDpi(SANE_Word value, bool fixed)
{
    // SANE's fixed-point words carry 16 fraction bits, so 300 dpi arrives as 19660800. Any
    // fraction of a dpi is dropped.
    return fixed ? static_cast<int32_t>(SANE_UNFIX(value)) : static_cast<int32_t>(value);
}

} // namespace

SaneSession::SaneSession()
{
    SANE_Int version = 0;
    m_open = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SaneSession::~SaneSession()
{
    if (m_open)
        sane_exit();
}

std::vector<SaneSession::TDevice> SaneSession::Devices() const
{
    std::vector<TDevice> devices;
    // The list belongs to SANE and ends with a null entry. SANE_TRUE asks for local devices only.
    const SANE_Device** list = nullptr;
    if (!m_open || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (int i = 0; list[i]; ++i) {
        const SANE_Device* d = list[i];
        if (!d->name)
            continue;
        // The device name goes into the label too, which tells two scanners of the same model
        // apart.
        std::string label = std::string(d->vendor ? d->vendor : "") + " " + (d->model ? d->model : "");
        devices.push_back({ d->name, label + " (" + d->name + ")" });
    }
    return devices;
}

SaneDevice::~SaneDevice()
{
    if (m_handle)
        sane_close(Handle(m_handle));
}

int SaneDevice::OptionIndex(const char* name) const
{
    // Option 0 holds the number of options, so the search starts at 1 and callers can test for an
    // index above 0. A null descriptor marks the end.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(Handle(m_handle), i);
        if (!option)
            return -1;
        if (SameText(option->name, name) && SANE_OPTION_IS_ACTIVE(option->cap) && SANE_OPTION_IS_SETTABLE(option->cap))
            return i;
    }
}

bool SaneDevice::Open(const std::string& name)
{
    SANE_Handle handle = nullptr;
    if (m_handle || sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD)
        return false;
    m_handle = handle;
    bool grey = false;
    bool lineart = false;
    bool colour = false;
    if (const int mode = OptionIndex(SANE_NAME_SCAN_MODE); mode > 0) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, mode);
        if (option->type == SANE_TYPE_STRING && option->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* name = option->constraint.string_list; *name; ++name) {
                Mode m {};
                if (!ModeOfName(*name, m))
                    continue;
                // The first name that fits a mode is kept, in the device's own spelling, for Apply
                // to send back; later names for the same mode are passed over.
                bool& seen = m == Mode::kLineart ? lineart : m == Mode::kGrey ? grey : colour;
                if (!seen)
                    m_modeNames[static_cast<int>(m)] = *name;
                seen = true;
            }
    } else {
        // A device without modes scans in its one way, taken as grey.
        grey = true;
    }
    const int depth = OptionIndex(SANE_NAME_BIT_DEPTH);
    // A grey device that offers a depth of 1 can still give lineart. The flag makes Apply choose
    // the grey mode with one bit for it.
    if (!lineart && grey && depth > 0 && AllowsWord(sane_get_option_descriptor(handle, depth), 1)) {
        lineart = true;
        m_lineartByDepth = true;
    }
    // The modes are listed in this fixed order, whatever order the device names them in.
    if (lineart)
        m_modes.push_back(Mode::kLineart);
    if (grey)
        m_modes.push_back(Mode::kGrey);
    if (colour)
        m_modes.push_back(Mode::kColour);
    if (const int resolution = OptionIndex(SANE_NAME_SCAN_RESOLUTION); resolution > 0) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, resolution);
        const bool fixed = option->type == SANE_TYPE_FIXED;
        if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
            m_minDpi = WholeDpi(option->constraint.range->min, fixed);
            m_maxDpi = WholeDpi(option->constraint.range->max, fixed);
        } else if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST && option->constraint.word_list[0] > 0) {
            const SANE_Word* list = option->constraint.word_list;
            m_minDpi = WholeDpi(list[1], fixed);
            // The first and last entries become the limits: {3, 75, 150, 300} gives 75 and 300.
            m_maxDpi = WholeDpi(list[list[0]], fixed);
        }
    }
    return true;
}

bool SaneDevice::SetWord(int option, int32_t value, bool fixed)
{
    SANE_Word word = fixed ? SANE_FIX(value) : value;
    return sane_control_option(Handle(m_handle), option, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

bool SaneDevice::SetText(int option, const char* value)
{
    const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(Handle(m_handle), option);
    // SANE expects a string buffer of the option's full size, terminator included. Copying at most
    // size - 1 characters keeps the last byte zero: with size 8, a name of 7 characters just fits.
    std::vector<char> text(static_cast<size_t>(descriptor->size > 0 ? descriptor->size : 1), '\0');
    std::strncpy(text.data(), value, text.size() - 1);
    return sane_control_option(Handle(m_handle), option, SANE_ACTION_SET_VALUE, text.data(), nullptr)
        == SANE_STATUS_GOOD;
}

int32_t SaneDevice::ReadDpi() const
{
    const int resolution = OptionIndex(SANE_NAME_SCAN_RESOLUTION);
    if (resolution <= 0)
        return 0;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(Handle(m_handle), resolution);
    SANE_Word word = 0;
    // An option can hold several words; checking the size first keeps the device from writing past
    // the single word here. Zero means the resolution is not known.
    if (option->size != static_cast<SANE_Int>(sizeof(SANE_Word))
        || sane_control_option(Handle(m_handle), resolution, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return 0;
    return WholeDpi(word, option->type == SANE_TYPE_FIXED);
}

bool SaneDevice::Apply(Mode mode, int32_t dpi)
{
    if (!m_handle)
        return false;
    const bool byDepth = mode == Mode::kLineart && m_lineartByDepth;
    if (const int option = OptionIndex(SANE_NAME_SCAN_MODE); option > 0) {
        const std::string& name = m_modeNames[static_cast<int>(byDepth ? Mode::kGrey : mode)];
        if (name.empty() || !SetText(option, name.c_str()))
            return false;
    }
    // Set after the mode, which may change the depths on offer.
    if (const int option = OptionIndex(SANE_NAME_BIT_DEPTH); option > 0) {
        const int32_t bits = byDepth ? 1 : 8;
        // Lineart by depth fails without one bit. For the other modes, a device that does not
        // offer 8 keeps the depth it has.
        if (!AllowsWord(sane_get_option_descriptor(Handle(m_handle), option), bits) && byDepth)
            return false;
        if (AllowsWord(sane_get_option_descriptor(Handle(m_handle), option), bits) && !SetWord(option, bits, false))
            return false;
    }
    if (const int option = OptionIndex(SANE_NAME_SCAN_RESOLUTION); option > 0) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(Handle(m_handle), option);
        if (descriptor->size == static_cast<SANE_Int>(sizeof(SANE_Word))
            && !SetWord(option, dpi, descriptor->type == SANE_TYPE_FIXED))
            return false;
    }
    return true;
}

bool SaneDevice::Scan(TScanImage& image)
{
    image = TScanImage {};
    if (!m_handle || m_cancelled)
        return false;
    // Read back from the device, which may have rounded the value it was asked for, and done
    // before the scan starts.
    image.dpi = ReadDpi();
    if (sane_start(Handle(m_handle)) != SANE_STATUS_GOOD)
        return false;
    SANE_Parameters p {};
    // Only pictures sent as one grey or RGB frame are taken; last_frame is false for a device that
    // sends its colours in separate passes.
    bool ok = sane_get_parameters(Handle(m_handle), &p) == SANE_STATUS_GOOD && p.last_frame
        && (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) && p.bytes_per_line > 0 && p.pixels_per_line > 0
        && p.pixels_per_line <= kMaxImageSide;
    if (ok) {
        image.format = p.format == SANE_FRAME_RGB ? TScanImage::kRgb : TScanImage::kGrey;
        image.depth = p.depth;
        image.pixelsPerLine = p.pixels_per_line;
        image.bytesPerLine = p.bytes_per_line;
        image.announcedLines = p.lines;
        // The rows that arrive count, not the announcement; a device that
        // sends more than a picture can hold is stopped.
        const size_t limit = static_cast<size_t>(p.bytes_per_line) * kMaxImageSide;
        // SANE announces -1 lines when the length is not known beforehand; the buffer then simply
        // grows.
        if (p.lines > 0 && p.lines <= kMaxImageSide)
            image.data.reserve(static_cast<size_t>(p.bytes_per_line) * static_cast<size_t>(p.lines));
        SANE_Byte chunk[65536];
        for (;;) {
            SANE_Int got = 0;
            const SANE_Status status = sane_read(Handle(m_handle), chunk, sizeof chunk, &got);
            if (status == SANE_STATUS_EOF)
                break;
            // The size is checked before the chunk is added, so the data never passes the limit. A
            // chunk may end in the middle of a row.
            if (status != SANE_STATUS_GOOD || m_cancelled || image.data.size() + static_cast<size_t>(got) > limit) {
                ok = false;
                break;
            }
            image.data.insert(image.data.end(), chunk, chunk + got);
        }
    }
    // SANE needs this after a complete scan as well, to make the device ready for another start.
    sane_cancel(Handle(m_handle));
    return ok && !m_cancelled;
}

void SaneDevice::Cancel()
{
    // Set before sane_cancel, so that a scan the call interrupts finds the flag already up.
    m_cancelled = true;
    if (m_handle)
        sane_cancel(Handle(m_handle));
}

} // namespace kiln
