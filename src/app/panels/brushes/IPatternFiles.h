#pragma once
#include <string>

namespace kiln {

class CImage32;

// Adding a loaded picture to the shown pattern group, as the pattern
// commands do it; files dropped on the pattern page go through it.
class IPatternFiles {
public:
    virtual ~IPatternFiles() = default;
    virtual void AddPatternFile(const CImage32& image, const std::string& path) = 0;
};

} // namespace kiln
