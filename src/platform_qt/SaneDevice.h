#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Scanner.h"

namespace kiln {

// The SANE library for the length of a scope: sane_init on construction,
// sane_exit on destruction. Devices lists what the configured backends find.
class SaneSession {
public:
    struct TDevice {
        std::string name;
        std::string label; // vendor and model, for the device choice
    };

    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    bool IsOpen() const { return m_open; }
    std::vector<TDevice> Devices() const;

private:
    bool m_open = false;
};

// One open scanner and the three settings the scan dialog offers. Scan
// blocks while the device works, so the dialog runs it on a worker thread;
// Cancel may be called from any thread and makes Scan return false.
class SaneDevice {
public:
    enum class Mode { kLineart, kGrey, kColour };

    SaneDevice() = default;
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    bool Open(const std::string& name);
    bool IsOpen() const { return m_handle != nullptr; }
    // The modes the device can scan in, in the order lineart, grey, colour.
    const std::vector<Mode>& Modes() const { return m_modes; }
    // The resolutions the device takes (dpi); 0, 0 when it has no setting.
    int32_t MinDpi() const { return m_minDpi; }
    int32_t MaxDpi() const { return m_maxDpi; }

    // Sets mode, sample depth and resolution; false when the device refuses.
    bool Apply(Mode mode, int32_t dpi);
    // One picture with the resolution the device settled on. False when the
    // device fails, delivers separate colour passes or more than 32760 rows
    // or pixels a row, or the scan was cancelled.
    bool Scan(TScanImage& image);
    void Cancel();

private:
    int OptionIndex(const char* name) const;
    bool SetWord(int option, int32_t value, bool fixed);
    bool SetText(int option, const char* value);
    int32_t ReadDpi() const;

    void* m_handle = nullptr;
    std::vector<Mode> m_modes;
    std::string m_modeNames[3]; // the device's own name of each mode, by Mode
    bool m_lineartByDepth = false; // lineart is grey at one bit a sample
    int32_t m_minDpi = 0;
    int32_t m_maxDpi = 0;
    std::atomic<bool> m_cancelled { false };
};

} // namespace kiln
