// Feeds arbitrary bytes to the settings store's loader and reads a few keys
// back: whatever a damaged config.xml or label.xml holds, loading must not
// crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/CConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CConfigFile store;
    store.SetInt("MainWindow", "Left", 1);
    store.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    int32_t n = 0;
    double d = 0;
    bool b = false;
    std::string s;
    store.GetInt("MainWindow", "Left", n);
    store.GetDouble("MainWindow", "GridCmX", d);
    store.GetBool("MainWindow", "RulerShow", b);
    store.GetString("MainWindow", "LastOpenFile", s);
    return 0;
}
