// Merging a recognized page's part into the part before it: its systems
// are appended, its staves' music continues on the matching staves, and a
// staff without a partner gets an empty one on the other side.
#include "Score/Structure/SystemManager.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <deque>
#include <utility>

namespace qn {

namespace {

// One staff of each side, top to bottom; null where a side has none yet.
using StaffPair = std::pair<CStaff*, CStaff*>;

std::deque<StaffPair> PairStaves(const CSystemManager& mine, const CSystemManager& other, bool fromBottom)
{
    std::deque<StaffPair> pairs;
    const int count = mine.GetNumOfStaffs();
    const int otherCount = other.GetNumOfStaffs();
    if (!fromBottom) {
        int i = 0;
        for (; i < count && i < otherCount; ++i) {
            CStaff* a = mine.GetStaffRef(i);
            CStaff* b = other.GetStaffRef(i);
            if (CSystemManager::StavesMatchForMerge(a, b)) {
                pairs.emplace_back(a, b);
            } else {
                pairs.emplace_back(a, nullptr);
                pairs.emplace_back(nullptr, b);
            }
        }
        for (int j = i; j < count; ++j)
            pairs.emplace_back(mine.GetStaffRef(j), nullptr);
        for (int j = i; j < otherCount; ++j)
            pairs.emplace_back(nullptr, other.GetStaffRef(j));
        return pairs;
    }
    // From the bottom up, each pair in front: of two staves that do not
    // match, the page's ends up above.
    int i = count - 1;
    int j = otherCount - 1;
    for (; i >= 0 && j >= 0; --i, --j) {
        CStaff* a = mine.GetStaffRef(i);
        CStaff* b = other.GetStaffRef(j);
        if (CSystemManager::StavesMatchForMerge(a, b)) {
            pairs.emplace_front(a, b);
        } else {
            pairs.emplace_front(a, nullptr);
            pairs.emplace_front(nullptr, b);
        }
    }
    for (; i >= 0; --i)
        pairs.emplace_front(mine.GetStaffRef(i), nullptr);
    for (; j >= 0; --j)
        pairs.emplace_front(nullptr, other.GetStaffRef(j));
    return pairs;
}

// Gives every pair a staff on the side (first or second): a new staff of
// the partner's kind at the pair's place, with an empty measure in every
// system of that side.
void FillGaps(CSystemManager& manager, std::deque<StaffPair>& pairs, bool firstSide)
{
    unsigned long position = 0;
    for (StaffPair& pair : pairs) {
        CStaff*& own = firstSide ? pair.first : pair.second;
        const CStaff* partner = firstSide ? pair.second : pair.first;
        if (own == nullptr && partner != nullptr) {
            own = manager.InsertNewStaff(uint32_t{0}, partner->GetKind(), position);
            own->CreateEmptyMeasures();
        }
        ++position;
    }
}

} // namespace

bool CSystemManager::StavesMatchForMerge(const CStaff* a, const CStaff* b)
{
    return a != nullptr && b != nullptr && a->GetKind() == b->GetKind() &&
           a->IsPercussionStaff() == b->IsPercussionStaff() && a->IsTabulature() == b->IsTabulature();
}

bool CSystemManager::RecogMergeFromBottom()
{
    return CGProperties::GetHiddenInt(kSettingMergeFromTop, 0) == 0;
}

void CSystemManager::SetupRecogPosInMeasures(int pageOffset)
{
    for (const auto& system : m_systems)
        if (system != nullptr)
            system->SetupRecogPosInMeasures(pageOffset);
}

void CSystemManager::AddDataFromSystemManager(CSystemManager* other, bool fromBottom)
{
    if (other == nullptr || other == this || GetLastSystem() == nullptr || other->GetFirstSystem() == nullptr)
        return;

    std::deque<StaffPair> pairs = PairStaves(*this, *other, fromBottom);
    FillGaps(*this, pairs, true);
    FillGaps(*other, pairs, false);

    CBarlineChunk* junction = GetLastSystem()->GetEndBarline();
    CSystem* firstTaken = other->GetFirstSystem();
    CBarlineChunk* taken = firstTaken->GetBegBarline();
    for (auto& system : other->m_systems) {
        if (system == nullptr)
            continue;
        system->SetSystemManager(this);
        m_systems.push_back(std::move(system));
    }
    other->m_systems.clear();

    // One barline at the junction: this part's, with the page's data.  The
    // page's barline, then linked to no system, goes as the system lets it
    // go.
    if (junction != nullptr) {
        if (taken != nullptr)
            junction->AddDataFromBarline(taken);
        junction->InsertSelfToSystem(firstTaken, true);
    }
    for (const auto& system : m_systems)
        if (system != nullptr && system->GetEndBarline() != nullptr)
            system->GetEndBarline()->SetPartDirect(m_pPart);
    RenumberBarlines();

    for (const StaffPair& pair : pairs)
        if (pair.first != nullptr)
            pair.first->AddDataFromStaff(pair.second);
}

} // namespace qn
