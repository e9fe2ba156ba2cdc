#pragma once
#include <string>

namespace kiln {

struct TReducedPicture;

// Adding a pattern file, read for its cache pictures, to the shown pattern
// group, as the pattern commands do it; files dropped on the pattern page
// go through it.
class IPatternFiles {
public:
    virtual ~IPatternFiles() = default;
    virtual void AddPatternFile(const TReducedPicture& picture, const std::string& path) = 0;
};

} // namespace kiln
