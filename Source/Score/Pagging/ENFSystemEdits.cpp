// Edits of a laid-out line through the score operator: staves added,
// shown and hidden across its systems; its indents, distances, top offset,
// staff-name position and widths; merging with a neighbouring line,
// splitting at a barline, relinking staves and removing unused voices.
// Every edit reads what it needs of the line before its first change: a
// change may lead to a pagination, which replaces the line.
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr int kNone = -1;
constexpr unsigned kUnequalBarlinesMessage = 61471;
constexpr unsigned kErrorIcon = 0x10;

// The systems of a line, or from its first system to the end of the part
// (no more than the part holds, even in a ring of damaged links).
std::vector<CSystem*> SystemsOf(const CENFSystem& line, bool toPartEnd)
{
    std::vector<CSystem*> systems;
    if (!toPartEnd) {
        for (int i = 0; i < line.GetNumOfSystems(); ++i)
            if (CSystem* system = line.GetSystem(i))
                systems.push_back(system);
        return systems;
    }
    CSystem* first = line.GetFirstSystem();
    const CSystemManager* manager = first != nullptr ? first->GetSystemManager() : nullptr;
    const unsigned long limit = manager != nullptr ? manager->GetNumOfSystems() : 1;
    for (CSystem* system = first; system != nullptr && systems.size() < limit; system = system->GetNextSystem())
        systems.push_back(system);
    return systems;
}

// The measures of the staff in the systems.
std::vector<CMeasure*> MeasuresOf(const std::vector<CSystem*>& systems, int staffIndex)
{
    std::vector<CMeasure*> measures;
    for (CSystem* system : systems)
        if (CMeasure* measure = system->GetMeasureRef(staffIndex))
            measures.push_back(measure);
    return measures;
}

// System k of the line merges with system k of the neighbouring line (null
// past its end, which fails); false at the first failure and without a
// neighbouring line.
bool MergeWithLine(const CENFSystem& line, const CENFSystem* neighbour,
                   bool (CSystem::*merge)(CSystem*, CScoreOperator*), CScoreOperator* op)
{
    if (neighbour == nullptr)
        return false;
    const std::vector<CSystem*> mine = SystemsOf(line, false);
    const std::vector<CSystem*> theirs = SystemsOf(*neighbour, false);
    // The lower line's measures go onto other staves, and the measures after
    // it follow the upper line's: every one of them reads the clef and the
    // key it read before.
    const std::vector<CSystem*>& lower = merge == &CSystem::MergeWithSystemUp ? mine : theirs;
    std::vector<CSystem::StartReading> readings;
    for (const CSystem* system : {lower.empty() ? nullptr : lower.front(),
                                  lower.empty() ? nullptr : lower.back()->GetNextSystem()})
        if (system != nullptr) {
            const std::vector<CSystem::StartReading> ofSystem = system->GetStartReadings();
            readings.insert(readings.end(), ofSystem.begin(), ofSystem.end());
        }
    CSystemManager* manager = mine.empty() ? nullptr : mine.front()->GetSystemManager();
    for (std::size_t k = 0; k < mine.size(); ++k)
        if (!(mine[k]->*merge)(k < theirs.size() ? theirs[k] : nullptr, op))
            return false;
    CSystem::KeepStartReadings(manager, readings, op);
    return true;
}

bool SameCountOfSystems(const CENFSystem& line, const CENFSystem* neighbour)
{
    if (neighbour != nullptr && line.GetNumOfSystems() > 0 && neighbour->GetNumOfSystems() == line.GetNumOfSystems())
        return true;
    AfxMessageBox(kUnequalBarlinesMessage, kErrorIcon);
    return false;
}

} // namespace

CStaff* CENFSystem::AddStaff(CScoreOperator* op, CENFStaff* staff, bool below, STAFF_TYPE type, int x)
{
    if (staff == nullptr || GetNumOfStaff(staff) < 0 || staff->GetStaff() == nullptr)
        return nullptr;
    CStaff* model = staff->GetStaff();
    CSystemManager* manager = model->GetSystemManager();
    CPart* part = model->GetPart();
    if (manager == nullptr || part == nullptr)
        return nullptr;
    const int count = manager->GetNumOfStaffs();
    const int b = model->GetIndex();
    const auto hiddenHere = [this](const CStaff* each) { return !IsStaffVisible(each); };

    CStaff* chosen = nullptr;
    int newAt = kNone;
    if (type == kStaffNormal && below) {
        // Down to the next ordinary staff; the ossia-above staves in front of
        // it belong to it, so a new staff goes above the first of them.
        int ossiaAbove = kNone;
        for (int i = b + 1; i < count && chosen == nullptr && newAt == kNone; ++i) {
            CStaff* each = manager->GetStaffRef(i);
            if (each->IsOssia()) {
                if (each->GetKind() == kStaffOssiaAbove && ossiaAbove == kNone)
                    ossiaAbove = i;
                continue;
            }
            if (hiddenHere(each))
                chosen = each;
            else
                newAt = ossiaAbove != kNone ? ossiaAbove : i;
        }
        if (chosen == nullptr && newAt == kNone)
            newAt = ossiaAbove != kNone ? ossiaAbove : count;
    } else if (type == kStaffNormal) {
        // Up to the previous ordinary staff; its ossia-below staves stay
        // under it, so a new staff goes below the lowest of them.
        int afterOssiaBelow = kNone;
        for (int i = b - 1; i >= 0 && chosen == nullptr && newAt == kNone; --i) {
            CStaff* each = manager->GetStaffRef(i);
            if (each->IsOssia()) {
                if (each->GetKind() == kStaffOssiaBelow && afterOssiaBelow == kNone)
                    afterOssiaBelow = i + 1;
                continue;
            }
            if (hiddenHere(each))
                chosen = each;
            else
                newAt = afterOssiaBelow != kNone ? afterOssiaBelow : i + 1;
        }
        if (chosen == nullptr && newAt == kNone)
            newAt = afterOssiaBelow != kNone ? afterOssiaBelow : 0;
    } else {
        // An ossia staff of the kind right next to the staff is taken again
        // unless it shows an ossia at x already.
        const int next = below ? b + 1 : b - 1;
        const STAFF_TYPE wanted = below ? kStaffOssiaBelow : kStaffOssiaAbove;
        CStaff* neighbour = next >= 0 && next < count ? manager->GetStaffRef(next) : nullptr;
        if (neighbour != nullptr && type == wanted && neighbour->GetKind() == wanted) {
            const CENFStaff* shown = FindStaff(neighbour);
            if (shown == nullptr || shown->IsPointInOssia(x) == 0)
                chosen = neighbour;
        }
        if (chosen == nullptr)
            newAt = below ? b + 1 : b;
    }

    const std::vector<CSystem*> systems = SystemsOf(*this, false);
    if (chosen == nullptr)
        chosen = part->CreateNewStaff(op, newAt, type, model);
    if (chosen == nullptr)
        return nullptr;
    if (type == kStaffNormal)
        for (CMeasure* measure : MeasuresOf(systems, chosen->GetIndex()))
            measure->Show(op, true);
    chosen->SetupDistancesInHiddenMeasures(op);
    return chosen;
}

} // namespace qn

namespace qn {

void CENFSystem::ChangeTopOffset(CScoreOperator* op, int value)
{
    for (CSystem* system : SystemsOf(*this, false))
        system->SetFavouriteSystemParam(op, CSystem::kTopOffset, value);
}

void CENFSystem::ChangeStaffNamePos(CScoreOperator* op, int value)
{
    for (CSystem* system : SystemsOf(*this, false))
        system->SetFavouriteSystemParam(op, CSystem::kStaffNamePos, value);
}

void CENFSystem::ChangeLeftIdent(CScoreOperator* op, int value)
{
    CSystem* first = GetFirstSystem();
    StorePositionsFromNext(op);
    if (first != nullptr)
        first->SetFavouriteSystemParam(op, CSystem::kLeftIndent, value);
}

void CENFSystem::ChangeRightIdent(CScoreOperator* op, int value)
{
    CSystem* first = GetFirstSystem();
    StorePositionsFromNext(op);
    if (first != nullptr)
        first->SetFavouriteSystemParam(op, CSystem::kRightIndent, value);
}

void CENFSystem::ChangeSystemDistance(CScoreOperator* op, int distance, bool fromHere)
{
    for (CSystem* system : SystemsOf(*this, fromHere))
        system->SetFavouriteSystemParam(op, CSystem::kSystemDistance, distance);
}

void CENFSystem::ChangeSystemTopModifier(CScoreOperator* op, int value)
{
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::kTopOffset, value);
}

void CENFSystem::ChangeDistances(CScoreOperator* op, int staffIndex, int top, int bottom, int lineDistance,
                                 bool fromHere)
{
    const CENFStaff* row = GetStaff(staffIndex);
    const CStaff* staff = row != nullptr ? row->GetStaff() : nullptr;
    if (staff == nullptr)
        return;
    for (CMeasure* measure : MeasuresOf(SystemsOf(*this, fromHere), staff->GetIndex()))
        measure->SetFavouriteDistances(op, top, bottom, lineDistance);
}

void CENFSystem::ChangeWidths(CScoreOperator* op, int delta)
{
    const int width = m_nWidth;
    // A line that was never fitted to a page has no width to scale by.
    if (width == 0)
        return;
    const double factor = (static_cast<double>(width) + delta) / width;
    for (CSystem* system : SystemsOf(*this, false)) {
        const double scaled = factor * system->GetCurrentWidth();
        system->Resize(op, std::max(1, ClampLayoutLength(static_cast<long long>(
                                           std::clamp(scaled, -2147483648.0, 2147483647.0)))));
    }
}

void CENFSystem::StorePositionsFromNext(CScoreOperator* op)
{
    CSystem* first = GetFirstSystem();
    CSystem* last = GetLastSystem();
    if (first == nullptr || last == nullptr)
        return;
    CSystem* next = last->GetNextSystem();
    StorePositionsFrom(op, next != nullptr ? next : first);
}

void CENFSystem::StorePositionsFromFirst(CScoreOperator* op)
{
    StorePositionsFrom(op, GetFirstSystem());
}

void CENFSystem::StorePositionsFrom(CScoreOperator* op, CSystem* source)
{
    if (source == nullptr)
        return;
    const std::vector<CSystem*> systems = SystemsOf(*this, false);
    for (std::size_t i = 1; i < systems.size(); ++i)
        if (systems[i] != source)
            source->CopyPropertiesTo(systems[i], op, false, true);
}

bool CENFSystem::MergeWithPrevSystem(CScoreOperator* op)
{
    return MergeWithLine(*this, GetPrevENFSystem(), &CSystem::MergeWithSystemUp, op);
}

bool CENFSystem::MergeWithNextSystem(CScoreOperator* op)
{
    return MergeWithLine(*this, GetNextENFSystem(), &CSystem::MergeWithSystemDown, op);
}

bool CENFSystem::CheckIfNumberOfBarlinesIsEqualWithPrevSystem() const
{
    return SameCountOfSystems(*this, GetPrevENFSystem());
}

bool CENFSystem::CheckIfNumberOfBarlinesIsEqualWithNextSystem() const
{
    return SameCountOfSystems(*this, GetNextENFSystem());
}

void CENFSystem::RelinkStaves(int* map, int count, CScoreOperator* op, int mode)
{
    std::vector<CSystem*> systems = SystemsOf(*this, false);
    // That level relinks the following systems itself: a second pass over
    // them would move their measures again.
    if (mode == CSystem::kRelinkFollowing && systems.size() > 1)
        systems.resize(1);
    for (CSystem* system : systems)
        system->RelinkStaves(map, count, op, mode);
}

void CENFSystem::SplitSystem(CScoreOperator* op, CBarlineChunk* barline, int x)
{
    if (barline == nullptr)
        return;
    CSystem* after = barline->GetSystemAfter();
    CSystem* before = barline->GetSystemBefore();
    const std::vector<CSystem*> systems = SystemsOf(*this, false);
    const auto inLine = [&systems](const CSystem* system) {
        return system != nullptr && std::find(systems.begin(), systems.end(), system) != systems.end();
    };
    // Only a barline between two systems of this line splits it.
    if (!inLine(after) || !inLine(before))
        return;
    CSystem* first = systems.front();
    const long long width = m_nWidth;
    const long long topOffset = static_cast<long long>(m_nTopOffset) - GetHeight();
    const int leftIndent = ClampLayoutLength(static_cast<long long>(x) +
                                             first->GetFavouriteSystemParam(CSystem::kLeftIndent) + kSplitGap);
    const int rightIndent = ClampLayoutLength(width - x + first->GetFavouriteSystemParam(CSystem::kRightIndent) +
                                              kSplitGap);
    after->SetFavouriteSystemParam(op, CSystem::kLeftIndent, leftIndent);
    first->SetFavouriteSystemParam(op, CSystem::kRightIndent, rightIndent);
    for (CSystem* side : {before, after})
        side->Resize(op, std::max(1, ClampLayoutLength(static_cast<long long>(side->GetFavouriteWidth()) - kSplitGap)));
    after->SetFavouriteSystemParam(op, CSystem::kTopOffset, ClampLayoutLength(topOffset));
    for (int j = 0; j < first->GetNumOfMeasures(); ++j) {
        const CMeasure* model = first->GetMeasureRef(j);
        CMeasure* measure = after->GetMeasureRef(j);
        if (model == nullptr || measure == nullptr)
            continue;
        for (const CMeasure::measure_param param :
             {CMeasure::kTopDistance, CMeasure::kLineDistance, CMeasure::kBottomDistance, CMeasure::kVerticalBase})
            measure->SetFavouriteMeasureParam(op, param, model->GetFavouriteMeasureParam(param));
    }
}

void CENFSystem::ShowStaff(CScoreOperator* op, int staffIndex, bool fromHere)
{
    for (CMeasure* measure : MeasuresOf(SystemsOf(*this, fromHere), staffIndex))
        measure->Show(op, true);
}

void CENFSystem::HideStaff(CScoreOperator* op, int staffIndex, bool fromHere)
{
    const CSystem* first = GetFirstSystem();
    const CSystemManager* manager = first != nullptr ? first->GetSystemManager() : nullptr;
    if (manager == nullptr || staffIndex < 0 || staffIndex >= manager->GetNumOfStaffs())
        return;
    const auto kindOf = [manager](int index) {
        const CStaff* staff = manager->GetStaffRef(index);
        return staff != nullptr ? staff->GetKind() : kStaffNormal;
    };
    // The staff with its ossia staves: those above it that show above, and
    // those below it that show below.
    int top = staffIndex;
    while (top > 0 && kindOf(top - 1) == kStaffOssiaAbove)
        --top;
    int bottom = staffIndex;
    while (bottom + 1 < manager->GetNumOfStaffs() && kindOf(bottom + 1) == kStaffOssiaBelow)
        ++bottom;
    const std::vector<CSystem*> systems = SystemsOf(*this, fromHere);
    std::vector<CMeasure*> measures;
    for (int index = top; index <= bottom; ++index) {
        const std::vector<CMeasure*> ofStaff = MeasuresOf(systems, index);
        measures.insert(measures.end(), ofStaff.begin(), ofStaff.end());
    }
    for (CMeasure* measure : measures)
        measure->RemoveChunksAndHide(op, true);
}

void CENFSystem::GetVoiceUsage(int usage[kVoiceUsageStaves][4]) const
{
    std::memset(usage, 0, sizeof(int) * kVoiceUsageStaves * 4);
    for (const auto& row : m_staves) {
        const CStaff* staff = row->GetStaff();
        const int index = staff != nullptr ? staff->GetIndex() : kNone;
        if (index < 0 || index >= kVoiceUsageStaves)
            continue;
        for (int voice = 0; voice < 4; ++voice)
            usage[index][voice] = row->ContainsVoice(voice) ? 1 : 0;
    }
}

void CENFSystem::RemoveVoice(CScoreOperator* op, int usage[kVoiceUsageStaves][4], bool toEnd)
{
    struct Removal
    {
        CStaff* staff;
        CMeasure* first;
        CMeasure* last;
        int voice;
    };
    std::vector<Removal> removals;
    for (const auto& row : m_staves) {
        CStaff* staff = row->GetStaff();
        const int index = staff != nullptr ? staff->GetIndex() : kNone;
        const std::vector<CMeasure*>& measures = row->GetMeasures();
        // A null first measure would read as the staff's first: an empty
        // row removes nothing.
        if (index < 0 || index >= kVoiceUsageStaves || measures.empty())
            continue;
        for (int voice = 0; voice < 4; ++voice)
            if (usage[index][voice] == 0)
                removals.push_back({staff, measures.front(), toEnd ? nullptr : measures.back(), voice});
    }
    for (const Removal& removal : removals)
        removal.staff->RemoveVoice(op, removal.first, removal.last, removal.voice);
}

} // namespace qn
