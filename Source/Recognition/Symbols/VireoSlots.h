// One neural recognizer per slot of SpreadItems: slot 0 the page's own,
// every other slot a sibling of it (the same page, networks of their own),
// made the first time its slot asks.  A recognizer keeps its networks'
// activations while it runs, so that two threads never share one.
#pragma once

#include <memory>
#include <vector>

namespace vireo {
class Vireo;
}

namespace qn {

class CVireoSlots
{
public:
    // Slots for SpreadSlots() threads; `own` serves slot 0 and must outlive
    // the object.
    explicit CVireoSlots(const vireo::Vireo* own);
    ~CVireoSlots();
    CVireoSlots(const CVireoSlots&) = delete;
    CVireoSlots& operator=(const CVireoSlots&) = delete;

    // The recognizer of the slot; only the slot's thread asks for it.  Null
    // when there is no recognizer of the page.
    const vireo::Vireo* At(int slot);

private:
    const vireo::Vireo* m_own;
    std::vector<std::unique_ptr<vireo::Vireo>> m_siblings;
};

} // namespace qn
