/*
 * Clears the system's antsEnabled on construction and sets it on destruction; a null system is
 * skipped.
 */
#include "commands/CAntsPause.h"

#include "engine/CMangaSystem.h"

namespace kiln {

CAntsPause::CAntsPause(CMangaSystem* system)
    : m_system(system)
{
    if (m_system)
        m_system->antsEnabled = false;
}

CAntsPause::~CAntsPause()
{
    if (m_system)
        m_system->antsEnabled = true;
}

} // namespace kiln
