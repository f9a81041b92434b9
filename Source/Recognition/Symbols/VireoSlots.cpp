#include "Recognition/Symbols/VireoSlots.h"

#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "vireo/Vireo.h"

namespace qn {

CVireoSlots::CVireoSlots(const vireo::Vireo* own) : m_own(own), m_siblings(static_cast<size_t>(SpreadSlots())) {}

CVireoSlots::~CVireoSlots() = default;

const vireo::Vireo* CVireoSlots::At(int slot)
{
    if (m_own == nullptr || slot <= 0 || static_cast<size_t>(slot) >= m_siblings.size())
        return m_own;
    std::unique_ptr<vireo::Vireo>& sibling = m_siblings[static_cast<size_t>(slot)];
    if (sibling == nullptr)
        sibling = m_own->sibling();
    return sibling.get();
}

} // namespace qn
