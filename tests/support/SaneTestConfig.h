#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

namespace kiln::test {

// SANE set up for a test: SANE_CONFIG_DIR names a scratch folder whose
// dll.conf lists only the backends given ("test" is the test scanner every
// Debian libsane ships), and test.conf the test scanner's settings, if any.
// libsane reads the variable once a process, so every test of a process
// shares one folder and only rewrites the files in it.
class SaneTestConfig {
public:
    explicit SaneTestConfig(const std::string& backends, const std::string& testConf = {})
    {
        static const ScratchFolder folder;
        folder.Put("dll.conf", backends.empty() ? std::string() : backends + "\n");
        std::error_code ec;
        std::filesystem::remove(folder / "test.conf", ec);
        if (!testConf.empty())
            folder.Put("test.conf", testConf);
        std::string path = folder.Path();
        path.pop_back();
        setenv("SANE_CONFIG_DIR", path.c_str(), 1);
    }
    SaneTestConfig(const SaneTestConfig&) = delete;
    SaneTestConfig& operator=(const SaneTestConfig&) = delete;
};

// One test device, and reads slow enough that a scan is still running when
// a test cancels it.
inline const char* kSlowTestScanner = "number_of_devices 1\nread-limit true\nread-limit-size 64\n"
                                      "read-delay true\nread-delay-duration 200000\n";

} // namespace kiln::test
