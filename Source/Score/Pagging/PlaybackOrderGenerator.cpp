#include "Score/Pagging/PlaybackOrderGenerator.h"

#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

CPlaybackOrderGenerator::CPlaybackOrderGenerator(CPart* part) : m_pPart(part) {}

void CPlaybackOrderGenerator::Generate(CPlaybackOrder& order)
{
    const CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    const int count = manager != nullptr ? static_cast<int>(manager->GetNumOfSystems()) : 0;
    m_counters.assign(static_cast<std::size_t>(count), 0);
    order.Reset(count);
    NormalPlay(order, 0, count - 1);
}

void CPlaybackOrderGenerator::NormalPlay(CPlaybackOrder& order, int from, int to)
{
    for (int i = from; i <= to; ++i)
        Add(order, i);
}

void CPlaybackOrderGenerator::Add(CPlaybackOrder& order, int index)
{
    if (index < 0 || index >= static_cast<int>(m_counters.size()))
        return;
    PlaybackOrderData entry;
    entry.index = index;
    entry.system = m_pPart->GetSystemManager()->GetSystemRef(static_cast<unsigned long>(index));
    entry.pass = m_counters[static_cast<std::size_t>(index)]++;
    order.Add(entry);
}

} // namespace qn
