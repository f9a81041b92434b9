#include "MIDI/Model/ScoreSyncObject.h"

#include <atomic>

namespace qn {

namespace {

// The live MIDI objects whose own selected flag is set.
std::atomic<std::size_t> g_selectedObjects{0};

} // namespace

CMidiObject::~CMidiObject()
{
    if (m_bSelected)
        --g_selectedObjects;
}

void CMidiObject::SetSelectedFlag(bool selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    if (selected)
        ++g_selectedObjects;
    else
        --g_selectedObjects;
}

std::size_t CMidiObject::GetSelectedObjectCount()
{
    return g_selectedObjects.load(std::memory_order_relaxed);
}

} // namespace qn
