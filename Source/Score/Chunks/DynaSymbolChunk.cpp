#include "Score/Chunks/DynaSymbolChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/MeasureSymbolOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <utility>

namespace qn {

const DynaTypeRow kDynaTypes[kDynaTypeCount] = {
    {0, nullptr, 16513, 2, 0},     {1, nullptr, 16513, 2, 0},   {2, nullptr, 16513, 2, 0},
    {3, "ppp", 16508, 3, 40},      {4, "pp", 16509, 2, 50},     {5, "p", 16510, 1, 60},
    {6, "mp", 16511, 3, 70},       {7, "mf", 16512, 3, 80},     {8, "f", 16513, 1, 90},
    {9, "ff", 16514, 2, 100},      {10, "fff", 16515, 2, 110},  {11, "sf", 16513, 2, 110},
    {12, "sfz", 16513, 2, 110},    {13, "pppp", 16554, 4, 30},  {14, "ffff", 16555, 3, 120},
    {15, "fp", 16558, 2, 75},
};

namespace {

constexpr int kDefaultAboveLast = 85;
constexpr int kMaxVolume = 200;
// The kinds whose width the table gives; the others keep theirs.
bool KindHasWidth(int kind)
{
    return (kind >= 3 && kind <= 10) || (kind >= 13 && kind <= 15);
}

bool IsDynamicCommand(unsigned command)
{
    return std::any_of(std::begin(kDynaTypes), std::end(kDynaTypes),
                       [command](const DynaTypeRow& row) { return row.name != nullptr && row.command == command; });
}

int SystemKey(const CMeasure* measure)
{
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetPosition() : 0;
}

void MarkForPlaying(const std::vector<CMeasure*>& measures)
{
    for (CMeasure* measure : measures)
        ScoreTwin().MarkMeasure(measure, false);
}

} // namespace

int GetDefaultDynaVal(unsigned char kind)
{
    return kind < kDynaTypeCount ? kDynaTypes[kind].defaultVolume : kDefaultAboveLast;
}

int GetUserDynaVal(int kind)
{
    if (kind < 0 || kind >= kDynaTypeCount)
        return kDefaultAboveLast;
    const int fallback = kDynaTypes[kind].defaultVolume;
    const int volume = CGProperties::GetInt(CDynaSymbolChunk::kFirstVolumeSetting + static_cast<unsigned>(kind), fallback);
    return volume >= 0 && volume <= kMaxVolume ? volume : fallback;
}

// ---------------------------------------------------------------------------

CDynaSymbolChunk::CDynaSymbolChunk(uint32_t id, int kind) : CSimpleMeasureChunk(id, kType, kDefaultBasePitch)
{
    SetKindDirect(std::clamp(kind, 0, kDynaTypeCount - 1));
    m_nVolume = GetUserDynaVal(GetKind());
    CheckLen();
}

CDynaSymbolChunk::~CDynaSymbolChunk()
{
    // The lists are emptied first: each measure letting go then finds
    // nothing to take out or sort again.
    const std::vector<CMeasure*> beginnings = std::move(m_beginningMeasures);
    const std::vector<CMeasure*> endings = std::move(m_endingMeasures);
    m_beginningMeasures.clear();
    m_endingMeasures.clear();
    for (CMeasure* measure : beginnings)
        if (measure->GetBeginingDynamics() == this)
            measure->SetBeginingDynamics(nullptr);
    for (CMeasure* measure : endings)
        if (measure->GetEndingDynamics() == this)
            measure->SetEndingDynamics(nullptr);
    for (CVerticalEventChunk* event : std::vector<CVerticalEventChunk*>(m_events))
        if (event->GetDyna() == this)
            event->SetDyna(nullptr);
}

CDynaSymbolChunk* CDynaSymbolChunk::Create(CScoreOperator* op, CMeasure* measure, int kind, int position)
{
    return dynamic_cast<CDynaSymbolChunk*>(CSimpleMeasureChunk::Create(op, measure, kType, kind, position));
}

void CDynaSymbolChunk::SetVolume(int volume)
{
    m_nVolume = volume;
    MarkForPlaying(m_beginningMeasures);
    MarkForPlaying(m_endingMeasures);
    // The notes after the mark in its own measure, and every other event
    // it governs, play at the new volume too.
    std::vector<CMeasure*> governed;
    if (GetMeasure() != nullptr)
        governed.push_back(GetMeasure());
    for (const CVerticalEventChunk* event : m_events)
        if (event != nullptr && event->GetMeasure() != nullptr &&
            std::find(governed.begin(), governed.end(), event->GetMeasure()) == governed.end())
            governed.push_back(event->GetMeasure());
    MarkForPlaying(governed);
}

void CDynaSymbolChunk::ChangeVolume(CScoreOperator* op, int volume)
{
    if (!OperatorRecords(op)) {
        SetVolume(volume);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpDynamicsSymbolVolume(this, volume));
    op->FinishOperation();
}

void CDynaSymbolChunk::Load(CENFLoader& loader)
{
    CSimpleMeasureChunk::Load(loader);
    SetKindDirect(std::clamp(GetKind(), 0, kDynaTypeCount - 1));
    m_nVolume = GetENFNumber<uint16_t>(loader);
    SetUncommonNameDirect(loader.GetStringMFC(CEncodingConversion::UTF_8));
}

void CDynaSymbolChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CSimpleMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nVolume));
    saver.AddStringMFC(m_uncommonName, CEncodingConversion::UTF_8);
}

void CDynaSymbolChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    DrawAtSingleRect(dc, flags, [&](int x) {
        if (!m_uncommonName.IsEmpty())
            dc->DrawDynaSymbolUncommon(x, GetDrawnPitchEx(), m_uncommonName);
        else
            dc->DrawDynaSymbol(x, GetDrawnPitchEx(), GetKind());
    });
}

bool CDynaSymbolChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CSimpleMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDeleteSymbol);
    op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, GetBasePitchEx()));
    SetHidden(op, false);
    ChangeVolume(op, m_nVolume);
    SetUncommonName(op, CString());
    op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return true;
}

bool CDynaSymbolChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0 || (mode & (kModeSelect | kModeSelectAll)) != 0)
        return true;
    return (mode & (kModeDelete | kModeInsert)) != 0 && (command == 0 || IsDynamicCommand(command));
}

unsigned CDynaSymbolChunk::GetMainCommand(CStaffRect*)
{
    return kDynaTypes[std::clamp(GetKind(), 0, kDynaTypeCount - 1)].command;
}

void CDynaSymbolChunk::SetUncommonNameDirect(const CString& name)
{
    m_uncommonName = name;
    CheckLen();
}

CMeasureChunk* CDynaSymbolChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                 CPasteAssociationsMap* associations, const ClipboardData*,
                                                 int offset)
{
    CDynaSymbolChunk* copy = Create(op, measure, GetKind(), offset + GetLogicalPos());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetBasePitchEx(op, GetBasePitchEx());
    copy->SetUncommonName(op, m_uncommonName);
    copy->ChangeVolume(op, m_nVolume);
    return copy;
}

void CDynaSymbolChunk::CheckLen()
{
    if (!m_uncommonName.IsEmpty())
        SetWidth(TextWidthInCharacters(m_uncommonName));
    else if (KindHasWidth(GetKind()))
        SetWidth(kDynaTypes[GetKind()].width);
}

void CDynaSymbolChunk::AddReferencedMeasure(CMeasure* measure, bool ending)
{
    // The lists stay in system order: a measure after the last one listed
    // (a staff set up first to last) goes to the end without a sort.
    std::vector<CMeasure*>& list = ending ? m_endingMeasures : m_beginningMeasures;
    const bool last = list.empty() || SystemKey(measure) >= SystemKey(list.back());
    list.push_back(measure);
    if (!last)
        SortMeasures();
}

void CDynaSymbolChunk::RemoveMeasureReference(CMeasure* measure, bool ending)
{
    // Taking entries out keeps the order.
    std::vector<CMeasure*>& list = ending ? m_endingMeasures : m_beginningMeasures;
    list.erase(std::remove(list.begin(), list.end(), measure), list.end());
}

void CDynaSymbolChunk::SortMeasures()
{
    const auto byKey = [](const CMeasure* a, const CMeasure* b) { return SystemKey(a) < SystemKey(b); };
    std::stable_sort(m_beginningMeasures.begin(), m_beginningMeasures.end(), byKey);
    std::stable_sort(m_endingMeasures.begin(), m_endingMeasures.end(), byKey);
}

void CDynaSymbolChunk::RemoveVerticalEvent(CVerticalEventChunk* event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
}

} // namespace qn
