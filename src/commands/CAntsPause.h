#pragma once

namespace kiln {

class CMangaSystem;

// The marching ants stay off the windows while a command replaces a page's
// content or size, and come back when the scope ends.
class CAntsPause {
public:
    explicit CAntsPause(CMangaSystem* system);
    ~CAntsPause();
    CAntsPause(const CAntsPause&) = delete;
    CAntsPause& operator=(const CAntsPause&) = delete;

private:
    CMangaSystem* m_system;
};

} // namespace kiln
