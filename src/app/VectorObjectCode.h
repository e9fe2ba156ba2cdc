#pragma once
#include <memory>

namespace kiln {

class CVectorObjectOps;
class CVectorRenderer;

// The vector objects' own code (geometry edits, icons, fonts, drawing),
// which the engine reaches through its interfaces: installed while this
// lives. One at a time; made at start-up.
class TVectorObjectCode {
public:
    TVectorObjectCode();
    ~TVectorObjectCode();
    TVectorObjectCode(const TVectorObjectCode&) = delete;
    TVectorObjectCode& operator=(const TVectorObjectCode&) = delete;

private:
    std::unique_ptr<CVectorObjectOps> m_ops;
    std::unique_ptr<CVectorRenderer> m_renderer;
};

} // namespace kiln
