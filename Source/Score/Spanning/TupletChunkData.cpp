#include "Score/Spanning/TupletChunkData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurString.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TupletOperations.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SpanStems.h"
#include "Score/Spanning/TupletChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The bracket goes below the stems when the sum of its two heights is at
// most this (its mean at or below 0x08800400).
constexpr long long kBelowSum = 0x11000801;
constexpr int kLowestBelow = 0x087FFD00;  // six steps further down at most 0x087FF700
constexpr int kBelowDistance = 0x600;
constexpr int kHighestAbove = 0x08800B00;  // three steps further up at least 0x08800E00
constexpr int kAboveDistance = 0x300;
// A bracket placed at its members: its line three steps beyond their ends
// (its hooks, a line distance long, end a step before them) and two
// spaces outside the staff at least (the hooks end a space outside it),
// slanted by two spaces at most.
constexpr int kBracketDistance = 0x300;
constexpr int kBracketLowestAbove = 0x08800900;
constexpr int kBracketHighestBelow = 0x087FFF00;
constexpr long long kBracketMostSlant = 0x400;
constexpr int kCountLimit = 0xFFFF;  // the counts are 16-bit fields of the record

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

CDurationChunk* Second(const std::vector<CDurationChunk*>& stems)
{
    return stems.size() >= 2 ? stems[1] : nullptr;
}

CDurationChunk* SecondLast(const std::vector<CDurationChunk*>& stems)
{
    return stems.size() >= 2 ? stems[stems.size() - 2] : nullptr;
}

} // namespace

long long CTupletChunkData::Ratio::GetNoteDuration(long long time, long long* remainder) const
{
    if (normal <= 0) {
        if (remainder != nullptr)
            *remainder = 0;
        return time;
    }
    const long long product = time * actual;
    if (remainder != nullptr)
        *remainder = product % normal;
    return product / normal;
}

CTupletChunkData::CTupletChunkData(uint32_t id) : CLongChunkData(kType, id), m_strText("3") {}

CTupletChunkData::CTupletChunkData(uint32_t id, int actual, int normal) : CTupletChunkData(id)
{
    SetData(actual, normal, GetStringFor(normal, actual));
}

CTupletChunkData::~CTupletChunkData()
{
    DeassociateAllStems();
}

CLongChunkData* CTupletChunkData::Make(uint32_t id, LongChunkSubType)
{
    return new CTupletChunkData(id);
}

CTupletChunkData* CTupletChunkData::Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                           int position2)
{
    return dynamic_cast<CTupletChunkData*>(CLongChunkData::CreateWithMarkers(
        op, kType, kLongChunkNoSubType, measure1, position1, measure2, position2));
}

// ---------------------------------------------------------------------------
// Numbers and text

CString CTupletChunkData::GetStringFor(int normal, int actual)
{
    for (const TupletTextRow& row : kTupletTexts)
        if (row.normal == normal && row.actual == actual)
            return CString(row.text);
    CString text;
    text.Format("%i:%i", actual, normal);
    return text;
}

const std::vector<CTupletChunkData::Ratio>& CTupletChunkData::GetMostCommonRatios()
{
    static const std::vector<Ratio> ratios = {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
    return ratios;
}

void CTupletChunkData::SetData(CScoreOperator* op, int actual, int normal, const CString& text)
{
    if (!OperatorRecords(op)) {
        SetData(actual, normal, text);
        return;
    }
    op->BeginOperation(0);
    op->ExecuteAtom(new COpTupletSetData(this, actual, normal, text));
    op->FinishOperation();
}

void CTupletChunkData::SetData(CScoreOperator* op, const Ratio& ratio)
{
    SetData(op, ratio.actual, ratio.normal, GetStringFor(ratio.normal, ratio.actual));
}

void CTupletChunkData::SetData(int actual, int normal, const CString& text)
{
    m_nActual = actual;
    m_nNormal = normal;
    m_strText = text;
}

void CTupletChunkData::SetStringNumber(int number)
{
    for (const TupletDigitRow& row : kTupletDigits) {
        if (row.digit != number)
            continue;
        CString text;
        text.Format("%d", number);
        SetData(row.actual, row.normal, text);
        return;
    }
}

// ---------------------------------------------------------------------------
// Heights

int CTupletChunkData::GetParam(tuplet_param param) const
{
    switch (param) {
    case kLeftHeight:
        return m_nLeftHeight;
    case kRightHeight:
        return m_nRightHeight;
    }
    return 0;
}

void CTupletChunkData::SetParamDirect(tuplet_param param, int value)
{
    if (param == kLeftHeight)
        m_nLeftHeight = value;
    else if (param == kRightHeight)
        m_nRightHeight = value;
}

void CTupletChunkData::SetParam(CScoreOperator* op, tuplet_param param, int value)
{
    if (!OperatorRecords(op)) {
        SetParamDirect(param, value);
        return;
    }
    op->BeginOperation(0);
    op->ExecuteAtom(new COpTupletParam(this, param, value));
    op->FinishOperation();
}

void CTupletChunkData::GetPitchesFromStems(CScoreOperator* op)
{
    if (m_members.empty())
        return;
    long long height = 0;
    if (static_cast<long long>(m_nLeftHeight) + m_nRightHeight <= kBelowSum) {
        int lowest = INT_MAX;
        for (const CDurationChunk* member : m_members)
            lowest = std::min(lowest, member->GetDownEnd(false));
        if (lowest == INT_MAX)
            return;
        height = static_cast<long long>(std::min(lowest, kLowestBelow)) - kBelowDistance;
    } else {
        int highest = 0;
        for (const CDurationChunk* member : m_members)
            highest = std::max(highest, member->GetUpEnd(false));
        if (highest == 0)
            return;
        height = static_cast<long long>(std::max(highest, kHighestAbove)) + kAboveDistance;
    }
    SetParam(op, kLeftHeight, ClampToInt(height));
    SetParam(op, kRightHeight, ClampToInt(height));
}

// ---------------------------------------------------------------------------
// Members

void CTupletChunkData::AssociateStem(CDurationChunk* member)
{
    if (member != nullptr)
        m_members.push_back(member);
    NoteSpanChanged();
}

void CTupletChunkData::DeassociateStem(const CDurationChunk* member)
{
    m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
    NoteSpanChanged();
}

void CTupletChunkData::DeassociateAllStems()
{
    const std::vector<CDurationChunk*> members = m_members;
    for (CDurationChunk* member : members)
        member->DeassociateTuplet(this);
    m_members.clear();
    NoteSpanChanged();
}

void CTupletChunkData::ReassociateStems()
{
    const std::vector<CDurationChunk*> former = m_members;
    DeassociateAllStems();
    CLongChunkEnd* begin = GetBeginChunk();
    if (begin != nullptr)
        for (CDurationChunk* member : CSpanStems::CollectDurations(begin, GetEndChunk(), m_nVoice))
            member->AssociateTuplet(this);
    if (m_members != former)
        RetimeMeasures(former);
}

void CTupletChunkData::RetimeMeasures(const std::vector<CDurationChunk*>& formerMembers)
{
    std::vector<CMeasure*> measures;
    auto add = [&measures](CMeasure* measure) {
        if (measure != nullptr && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
    };
    for (CDurationChunk* member : formerMembers)
        add(member->GetParentMeasure());
    for (CDurationChunk* member : m_members)
        add(member->GetParentMeasure());
    for (CLongChunkEnd* end : {GetBeginChunk(), GetEndChunk()})
        if (end != nullptr)
            add(end->GetMeasure());
    // A batch of setups (a load, an import) times every system at its end.
    // The members' lengths are what the re-timing reads: a spacing run
    // that moved an event past a marker must not take the measure's last
    // timing as current.
    for (CMeasure* measure : measures)
        if (const CSystemManager* manager = measure->GetSystemManager(); manager == nullptr || !manager->AreSetupsBatched()) {
            if (CSystem* system = measure->GetSystem())
                system->NoteWalkInputChange();
            measure->SetupTimePositions(false);
        }
}

bool CTupletChunkData::IsFirst(const CDurationChunk* member) const
{
    return !m_members.empty() && m_members.front() == member;
}

bool CTupletChunkData::IsLast(const CDurationChunk* member) const
{
    return !m_members.empty() && m_members.back() == member;
}

bool CTupletChunkData::IsFirst(const CVerticalEventChunk* event) const
{
    return !m_members.empty() && event != nullptr && m_members.front()->GetVe() == event;
}

bool CTupletChunkData::IsLast(const CVerticalEventChunk* event) const
{
    return !m_members.empty() && event != nullptr && m_members.back()->GetVe() == event;
}

bool CTupletChunkData::IsFirst(const CTupletChunk* piece) const
{
    return piece != nullptr && GetFirstMeasureAssociation() == piece;
}

bool CTupletChunkData::IsLast(const CTupletChunk* piece) const
{
    return piece != nullptr && GetLastMeasureAssociation() == piece;
}

CDurationChunk* CTupletChunkData::GetNextStem(const CDurationChunk* member) const
{
    const auto found = std::find(m_members.begin(), m_members.end(), member);
    if (found == m_members.end() || std::next(found) == m_members.end())
        return nullptr;
    return *std::next(found);
}

CDurationChunk* CTupletChunkData::GetPrevStem(const CDurationChunk* member) const
{
    const auto found = std::find(m_members.begin(), m_members.end(), member);
    if (found == m_members.end() || found == m_members.begin())
        return nullptr;
    return *std::prev(found);
}

CDurString CTupletChunkData::CreateDurationDataString() const
{
    CDurString text;
    for (const CDurationChunk* member : m_members)
        text.Add(member);
    return text;
}

bool CTupletChunkData::InferTupletType(int divisions, ENF_DURATION& value, int& dots) const
{
    if (m_members.empty() || !HasUsableCounts() || divisions <= 0)
        return false;
    const int first = m_members.front()->GetTimePos();
    const int last = m_members.back()->GetTimePos();
    long long sum = 0;
    for (const CDurationChunk* member : m_members) {
        long long duration = member->CalculateMusicXMLDuration(divisions);
        for (int i = 0; i < member->GetTupletCount(); ++i) {
            const CTupletChunkData* tuplet = member->GetTuplet(i);
            // Unusable counts never scaled the member.
            if (tuplet == nullptr || !tuplet->HasUsableCounts() || tuplet->m_members.empty())
                continue;
            const int otherFirst = tuplet->m_members.front()->GetTimePos();
            const int otherLast = tuplet->m_members.back()->GetTimePos();
            const bool nested = (otherFirst >= first && otherLast < last) || (otherFirst > first && otherLast <= last);
            if (!nested)
                duration = duration / tuplet->m_nNormal * tuplet->m_nActual;
        }
        sum += duration;
    }
    if (sum % m_nActual != 0)
        return false;
    const long long x128 = sum / m_nActual * 128;
    const long long q = divisions;
    for (int n = k128th; n >= kBreve; --n) {
        // 128 times the value's length in divisions.
        const long long v128 = q << (11 - n);
        if (x128 * 4 > v128 * 7)
            continue;
        value = static_cast<ENF_DURATION>(n);
        dots = x128 <= v128 ? 0 : (x128 * 2 <= v128 * 3 ? 1 : 2);
        return true;
    }
    return false;
}

bool CTupletChunkData::StemsPointDown() const
{
    int down = 0;
    int up = 0;
    for (const CDurationChunk* member : m_members)
        if (member->GetType() == CStemChunk::kType)
            ++(static_cast<const CStemChunk*>(member)->IsStemDown() ? down : up);
    return down > up;
}

void CTupletChunkData::PlaceBracketAtStems(CScoreOperator* op, bool below)
{
    if (m_members.empty())
        return;
    // Every member's end on the bracket's side, turned so that "outward"
    // is up, with its place along the bracket.
    const long long sign = below ? -1 : 1;
    const long long least = sign * (below ? kBracketHighestBelow : kBracketLowestAbove);
    std::vector<std::pair<long long, long long>> ends;  // x in its measure, required line
    for (const CDurationChunk* member : m_members) {
        const long long end = sign * (below ? member->GetDownEnd(false) : member->GetUpEnd(false));
        ends.emplace_back(member->GetCurrentPos(-1), std::max(end, least) + kBracketDistance);
    }
    long long left = ends.front().second;
    long long right = ends.back().second;
    const CMeasureChunk* begin = GetBeginMarker();
    const CMeasure* measure = begin != nullptr ? begin->GetMeasure() : nullptr;
    const IPropertiesOwner* properties = measure != nullptr ? measure->GetDocProperties() : nullptr;
    const int angle =
        properties != nullptr ? properties->GetPropertyValue_int(CTupletChunk::kTripletAngleProperty) : 0;
    // Places that do not run forward (a bracket across a barline counts
    // each measure's from its start) give no slant to follow.
    const bool forward = std::is_sorted(ends.begin(), ends.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    }) && ends.back().first > ends.front().first;
    if (CTupletChunk::KeepsEndsTogether(angle) || !forward) {
        for (const auto& end : ends)
            left = std::max(left, end.second);
        right = left;
    } else {
        // The outer end stays; the inner one comes within the slant.
        if (left - right > kBracketMostSlant)
            right = left - kBracketMostSlant;
        else if (right - left > kBracketMostSlant)
            left = right - kBracketMostSlant;
        const long long first = ends.front().first;
        const long long span = ends.back().first - first;
        long long shift = 0;
        for (const auto& [x, required] : ends)
            shift = std::max(shift, required - (left + (right - left) * (x - first) / span));
        left += shift;
        right += shift;
    }
    SetParam(op, kLeftHeight, ClampToInt(sign * left));
    SetParam(op, kRightHeight, ClampToInt(sign * right));
}

bool CTupletChunkData::IsSingleBeamTuplet(bool skipRests, CBeamChunkData** beam) const
{
    if (beam != nullptr)
        *beam = nullptr;
    if (m_members.empty())
        return false;
    CBeamChunkData* shared = nullptr;
    for (const CDurationChunk* member : m_members) {
        if (member->GetType() != CStemChunk::kType)
            continue;
        CBeamChunkData* own = member->GetBeam();
        if (own == nullptr || (shared != nullptr && own != shared))
            return false;
        shared = own;
    }
    if (shared == nullptr)
        return false;
    std::size_t first = 0;
    std::size_t last = m_members.size() - 1;
    if (skipRests) {
        while (first < last && m_members[first]->GetType() != CStemChunk::kType)
            ++first;
        while (last > first && m_members[last]->GetType() != CStemChunk::kType)
            --last;
    }
    if (m_members[first] != shared->GetFirstStem() || m_members[last] != shared->GetLastStem())
        return false;
    if (beam != nullptr)
        *beam = shared;
    return true;
}

void CTupletChunkData::TakeFirstAndLast(CDurationChunk*& first, CDurationChunk*& last)
{
    ReassociateStems();
    first = m_members.empty() ? nullptr : m_members.front();
    last = m_members.empty() ? nullptr : m_members.back();
}

void CTupletChunkData::MoveMarkerNextTo(CMeasureChunk* marker, const CDurationChunk* member, bool after)
{
    const CVerticalEventChunk* event = member != nullptr ? member->GetVe() : nullptr;
    CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    if (marker == nullptr || measure == nullptr)
        return;
    marker->MoveTo(nullptr, measure, event->GetLogicalPos() + (after ? 1 : -1));
}

void CTupletChunkData::PostRecog_SetupPositionAndVoice()
{
    if (m_members.empty())
        return;
    const bool above = static_cast<long long>(m_nLeftHeight) + m_nRightHeight > kBelowSum;
    const CDurationChunk* outermost = nullptr;
    int best = above ? 0 : INT_MAX;
    for (const CDurationChunk* member : m_members) {
        const int end = above ? member->GetUpEnd(false) : member->GetDownEnd(false);
        if (above ? end > best : end < best) {
            best = end;
            outermost = member;
        }
    }
    if (outermost != nullptr)
        m_nVoice = outermost->GetVoice();

    CDurationChunk* first = nullptr;
    CDurationChunk* last = nullptr;
    TakeFirstAndLast(first, last);
    const auto beamOf = [](const CDurationChunk* member) { return member != nullptr ? member->GetBeam() : nullptr; };
    // Step 1: a tuplet inside one beam group grows to the whole group.
    if (first != nullptr && !(m_members.size() == 3 && m_strText == CString("3"))) {
        CBeamChunkData* beam = beamOf(first);
        if (beam != nullptr && beamOf(last) == beam && (last == beam->GetLastStem() || last == SecondLast(beam->GetStems())) &&
            (first == beam->GetFirstStem() || first == Second(beam->GetStems()))) {
            MoveMarkerNextTo(GetBeginChunk(), beam->GetFirstStem(), false);
            MoveMarkerNextTo(GetEndChunk(), beam->GetLastStem(), true);
            TakeFirstAndLast(first, last);
        }
    }
    // Step 2: the last member opens another beam group.
    if (last != nullptr) {
        CBeamChunkData* beam = beamOf(last);
        if (beam != nullptr && beam != beamOf(first) && last == beam->GetFirstStem()) {
            if (m_members.size() <= 2 && last == SecondLast(beam->GetStems())) {
                MoveMarkerNextTo(GetEndChunk(), beam->GetLastStem(), true);
                TakeFirstAndLast(first, last);
            } else if (last != SecondLast(beam->GetStems())) {
                MoveMarkerNextTo(GetEndChunk(), beam->GetFirstStem(), false);
                TakeFirstAndLast(first, last);
                MoveMarkerNextTo(GetEndChunk(), last, true);
                TakeFirstAndLast(first, last);
            }
        }
    }
    // Step 3: the first member closes another beam group.
    if (first != nullptr) {
        CBeamChunkData* beam = beamOf(first);
        if (beam != nullptr && beam != beamOf(last) && first == beam->GetLastStem()) {
            if (m_members.size() <= 2 && first == Second(beam->GetStems())) {
                MoveMarkerNextTo(GetBeginChunk(), beam->GetFirstStem(), false);
                TakeFirstAndLast(first, last);
            } else if (first != Second(beam->GetStems())) {
                MoveMarkerNextTo(GetBeginChunk(), beam->GetLastStem(), true);
                TakeFirstAndLast(first, last);
                MoveMarkerNextTo(GetBeginChunk(), first, false);
                TakeFirstAndLast(first, last);
            }
        }
    }
    ReassociateStems();
    GetPitchesFromStems(nullptr);
}

CMeasureChunk* CTupletChunkData::GetBeginMarker() const
{
    return GetBeginChunk();
}

CMeasureChunk* CTupletChunkData::GetEndMarker() const
{
    return GetEndChunk();
}

// ---------------------------------------------------------------------------
// Spanning-symbol duties

int CTupletChunkData::GetEndOffset(int lineDistance) const
{
    const CStaff* staff = GetStaff();
    const int q = 9 * lineDistance / (staff != nullptr && staff->IsTabulature() ? 16 : 8);
    return q + q / 2;
}

void CTupletChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    auto* tuplet = dynamic_cast<CTupletChunkData*>(source);
    if (tuplet == nullptr)
        return;
    SetData(op, tuplet->m_nActual, tuplet->m_nNormal, tuplet->m_strText);
    ChangeVoice(op, tuplet->m_nVoice);
}

CLongChunk* CTupletChunkData::CreatePiece(uint32_t id)
{
    return new CTupletChunk(id, this);
}

void CTupletChunkData::RecordDefaults(CScoreOperator* op)
{
    if (!OperatorRecords(op))
        return;
    CLongChunkData::RecordDefaults(op);
    // Changes to the values the tuplet already has: undoing the deletion
    // re-creates it with the defaults, and their inverses put these back.
    op->ExecuteAtom(new COpTupletSetData(this, m_nActual, m_nNormal, m_strText));
    op->ExecuteAtom(new COpTupletParam(this, kLeftHeight, m_nLeftHeight));
    op->ExecuteAtom(new COpTupletParam(this, kRightHeight, m_nRightHeight));
}

// ---------------------------------------------------------------------------
// Record

void CTupletChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    if (loader.m_version >= kVoiceVersion) {
        const int voice = GetENFNumber<signed char>(loader);
        // A slot outside the event's four stands for every voice.
        m_nVoice = voice >= 0 && voice < CVerticalEventChunk::kVoices ? voice : -1;
    }
    m_nNormal = GetENFNumber<uint16_t>(loader);
    m_nActual = GetENFNumber<uint16_t>(loader);
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF_8);
    if (loader.m_version >= kHeightsVersion) {
        m_nLeftHeight = GetENFNumber<int32_t>(loader);
        m_nRightHeight = GetENFNumber<int32_t>(loader);
    }
}

void CTupletChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<signed char>(m_nVoice));
    // A count outside the field saves as 0 (no scaling) or the largest.
    PutENFNumber(saver, static_cast<uint16_t>(std::clamp(m_nNormal, 0, kCountLimit)));
    PutENFNumber(saver, static_cast<uint16_t>(std::clamp(m_nActual, 0, kCountLimit)));
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF_8);
    PutENFNumber(saver, static_cast<int32_t>(m_nLeftHeight));
    PutENFNumber(saver, static_cast<int32_t>(m_nRightHeight));
}

} // namespace qn
