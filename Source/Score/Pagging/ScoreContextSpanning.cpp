// Spanning symbols made over a selection: slurs, hairpins, crescendo words,
// tempo lines, tuplets, ottava lines, trills, pedal lines and arpeggios.
// Each tool takes the symbols of its kind that the rubber band selected on
// the current staff and makes one undoable step; the part is then laid out
// again.  The automatic tuplet offer and the building blocks the tools share
// live here too.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ChunkListManager.h"
#include "Score/Chunks/DurString.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/SpanningTools.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/BeamQueries.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <list>
#include <set>
#include <vector>

namespace qn {

namespace {

using namespace spanningtools;

// Document properties read here.
constexpr unsigned kDynamicsActiveStaffOnly = 8388;
constexpr unsigned kAutoTupletSearch = 8253;
// A trill always belongs to the first voice.
constexpr int kVoiceOfTrill = 0;

// What a kind made over stems or events takes and does.
enum class VoiceRule
{
    Selection,  // the selection's common voice
    Zero,       // voice 0
    Default,    // the kind's own default
};

struct SpanKind
{
    uint32_t code;             // the data's code; the markers' follow from it
    bool events;               // vertical events (else stems)
    int minimum;               // symbols needed on the staff
    VoiceRule voice;
    const HeightRule* height;  // null: the slur, shaped on its stems
    bool grandStaff;           // a copy on the grand staff's other staff, then the piano hint
};

enum SpanKindIndex : int
{
    kSlurKind,
    kHairpinKind,
    kWordsKind,
    kTempoKind,
    kOttavaKind,
    kTrillKind,
};

constexpr SpanKind kSpanKinds[] = {
    {CSlurChunkData::kType, false, 2, VoiceRule::Selection, nullptr, false},
    {CHairpinChunkData::kType, false, 2, VoiceRule::Selection, &kHairpinHeight, true},
    {CCrescendoChunkData::kType, false, 2, VoiceRule::Selection, &kWordsHeight, true},
    {CAccelerandoChunkData::kType, true, 1, VoiceRule::Default, &kWordsHeight, false},
    {CAll8ChunkData::kType, false, 1, VoiceRule::Selection, &kOttavaHeight, false},
    {CTrillChunkData::kType, false, 1, VoiceRule::Zero, &kTrillHeight, false},
};

// Where the symbols a spanning symbol covers begin and end, and how high
// and low they reach.
struct Covered
{
    CMeasure* firstMeasure = nullptr;
    int firstPosition = 0;
    CMeasure* lastMeasure = nullptr;
    int lastPosition = 0;
    int lowest = 0;
    int highest = 0;
};

bool TakeEvents(const CVerticalEventChunk* first, const CVerticalEventChunk* last, Covered& covered)
{
    if (first == nullptr || last == nullptr || first->GetMeasure() == nullptr || last->GetMeasure() == nullptr)
        return false;
    covered.firstMeasure = first->GetMeasure();
    covered.firstPosition = first->GetLogicalPos();
    covered.lastMeasure = last->GetMeasure();
    covered.lastPosition = last->GetLogicalPos();
    return true;
}

// The selection's symbols of the kind on the staff; false when there are
// too few.
bool CollectCovered(CSelection* sel, CStaff* staff, const SpanKind& kind, Covered& covered)
{
    if (kind.events) {
        CVeListManager events;
        if (!CScoreContext::CreateChunkManager(sel, staff, events, kind.minimum) ||
            !TakeEvents(events.GetFirstVe(), events.GetLastVe(), covered))
            return false;
        covered.lowest = events.GetBottomPitchEx();
        covered.highest = events.GetTopPitchEx();
        return true;
    }
    CStemListManager stems;
    if (!CScoreContext::CreateChunkManager(sel, staff, stems, kind.minimum))
        return false;
    const CStemChunk* first = stems.GetFirstStem();
    const CStemChunk* last = stems.GetLastStem();
    if (first == nullptr || last == nullptr || !TakeEvents(first->GetVe(), last->GetVe(), covered))
        return false;
    covered.lowest = stems.GetBottomPitchEx();
    covered.highest = stems.GetTopPitchEx();
    return true;
}

// The selection's common voice; every voice (-1) when the symbols differ
// or there are none.
int VoiceOf(const CSelection* sel)
{
    const int voice = sel->GetVoiceForSelection();
    return voice < 0 ? -1 : voice;
}

// A marker one unit before the first covered event: never before the
// measure's start.
int BeginPosition(int first)
{
    return std::max(0, first - 1);
}

// The duration chunks of one measure.
bool InOneMeasure(const CDurationChunk* first, const CDurationChunk* last)
{
    return first != nullptr && last != nullptr && first->GetParentMeasure() != nullptr &&
           first->GetParentMeasure() == last->GetParentMeasure();
}

// The bracket height of a tuplet on a tablature staff: seven steps above
// the top line for voice 0, seven below the bottom line for the others.
int TablatureTupletHeight(const CMeasure* measure, int voice)
{
    const long long bottom = measure->GetBottomLinePitch();
    const long long lines = measure->GetNumStaffLines();
    const long long height = voice == 0 ? (bottom + 2 * (lines - 1)) * 256 + 0x700 : bottom * 256 - 0x700;
    return static_cast<int>(std::clamp<long long>(height, 0, 0x00FFFFFF)) | kPitchExOwnStaff;
}

bool DocumentFlag(const CScore* score, unsigned id, bool fallback)
{
    const IPropertiesOwner* properties = score != nullptr ? score->GetDocProperties() : nullptr;
    return properties != nullptr ? properties->GetPropertyValue_bool(id) : fallback;
}

} // namespace

// ---------------------------------------------------------------------------
// Building blocks

bool CScoreContext::CreateChunkManager(CSelection* sel, CStaff* staff, CChunkListManager& manager, int minimum)
{
    if (sel == nullptr || sel->GetChunkList().empty())
        return false;
    // A chunk with several rectangles is listed once for each: it counts
    // once.
    std::list<CChunk*> chunks;
    std::set<const CChunk*> seen;
    for (CChunk* chunk : sel->GetChunkList())
        if (seen.insert(chunk).second)
            chunks.push_back(chunk);
    const bool taken = manager.GetFromList(chunks) >= minimum;
    const bool kept = taken && manager.RemoveIfNotInStaff(staff) >= minimum;
    manager.SortChunks();
    return kept;
}

CLongChunkData* CScoreContext::InsertLongSymbolBegEnd(uint32_t type, uint32_t beginType, uint32_t endType,
                                                      CMeasure* beginMeasure, int beginPos, CMeasure* endMeasure,
                                                      int endPos, int subType)
{
    if (beginMeasure == nullptr || endMeasure == nullptr || beginMeasure->GetStaff() != endMeasure->GetStaff())
        return nullptr;
    if (beginType != LongChunkCode(type, kLongChunkBeginMark) || endType != LongChunkCode(type, kLongChunkEndMark))
        return nullptr;
    return CLongChunkData::CreateWithMarkers(m_pOperator, type, subType, beginMeasure, beginPos, endMeasure, endPos);
}

CSelectionRect* CScoreContext::BandOf(const CSelection* sel) const
{
    if (sel != nullptr && sel->GetSelectionRect() != nullptr)
        return sel->GetSelectionRect();
    return m_pSelectionRect.get();
}

void CScoreContext::AfterSpanningEdit(CStaff* check)
{
    if (check != nullptr)
        check->CheckLongSymbols();
    RearrangePages();
    Revalidate(false);
}

// ---------------------------------------------------------------------------
// The common shape

CLongChunkData* CScoreContext::InsertSpanOverSelection(CSelection* sel, int kindIndex, int subType, unsigned caption,
                                                       bool hidden)
{
    const SpanKind& kind = kSpanKinds[kindIndex];
    // The current staff of an older layout is derived again first.
    ValidateIfNeeded();
    CStaff* staff = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetStaff() : nullptr;
    Covered covered;
    if (m_pOperator == nullptr || staff == nullptr || !CollectCovered(sel, staff, kind, covered))
        return nullptr;
    const CSelectionRect* band = BandOf(sel);
    const bool below = band != nullptr && band->IsInverted();
    CLongChunkData* data = nullptr;
    {
        CScopedScoreAction action(m_pOperator, caption);
        data = InsertLongSymbolBegEnd(kind.code, LongChunkCode(kind.code, kLongChunkBeginMark),
                                      LongChunkCode(kind.code, kLongChunkEndMark), covered.firstMeasure,
                                      BeginPosition(covered.firstPosition), covered.lastMeasure,
                                      covered.lastPosition + 1, subType);
        if (data == nullptr)
            return nullptr;
        if (kind.voice == VoiceRule::Selection)
            data->ChangeVoice(m_pOperator, VoiceOf(sel));
        else if (kind.voice == VoiceRule::Zero)
            data->ChangeVoice(m_pOperator, kVoiceOfTrill);
        data->SetHidden(m_pOperator, hidden);
        if (kind.height == nullptr) {
            if (auto* slur = dynamic_cast<CSlurChunkData*>(data))
                slur->GetPositionFromStems(m_pOperator, below);
        } else {
            data->SetBasePitchExOp(m_pOperator, HeightFor(*kind.height, below, covered.lowest, covered.highest));
        }
        if (kind.grandStaff && !DocumentFlag(m_pScore, kDynamicsActiveStaffOnly, false) &&
            staff->GetSystemManager() != nullptr)
            staff->GetSystemManager()->CreateDynaLongChunkForGrandStaff(m_pOperator, data->GetBeginChunk());
    }
    AfterSpanningEdit(kind.height != nullptr ? staff : nullptr);
    if (kind.grandStaff && m_pHost != nullptr)
        m_pHost->ShowPianoDynamicsHint();
    return data;
}

void CScoreContext::InsertSlur(CSelection* sel, bool hidden)
{
    InsertSpanOverSelection(sel, kSlurKind, kLongChunkNoSubType, kSlurCaption, hidden);
}

void CScoreContext::InsertDynamicHarpin(CSelection* sel, int command, bool hidden)
{
    if (const ToolRow* row = FindTool(kHairpinTools, static_cast<unsigned>(command)))
        InsertSpanOverSelection(sel, kHairpinKind, row->subType, row->caption, hidden);
}

void CScoreContext::InsertDynamic(CSelection* sel, int command, bool hidden)
{
    const ToolRow* row = FindTool(kWordsTools, static_cast<unsigned>(command));
    if (row == nullptr)
        row = &kWordsTools[1];
    InsertSpanOverSelection(sel, kWordsKind, row->subType, row->caption, hidden);
}

void CScoreContext::InsertTempo(CSelection* sel, int command, bool hidden)
{
    if (const ToolRow* row = FindTool(kTempoTools, static_cast<unsigned>(command)))
        InsertSpanOverSelection(sel, kTempoKind, row->subType, row->caption, hidden);
}

void CScoreContext::InsertAll8(CSelection* sel, int command, bool hidden)
{
    if (const ToolRow* row = FindTool(kOttavaTools, static_cast<unsigned>(command)))
        InsertSpanOverSelection(sel, kOttavaKind, row->subType, row->caption, hidden);
}

void CScoreContext::InsertTrill(CSelection* sel, bool hidden)
{
    InsertSpanOverSelection(sel, kTrillKind, kLongChunkNoSubType, kTrillCaption, hidden);
}

// ---------------------------------------------------------------------------
// Tuplets

void CScoreContext::InsertRythmicGroup(CSelection* sel, int command, int num, int den, bool hidden)
{
    int first = 0;
    int second = 0;
    CString text;
    if (static_cast<unsigned>(command) == kCustomGroupCommand) {
        first = num;
        second = den;
        text.Format("%i:%i", num, den);
    } else {
        const GroupRow* row = nullptr;
        for (const GroupRow& each : kRhythmicGroups)
            if (each.command == static_cast<unsigned>(command))
                row = &each;
        if (row == nullptr)
            return;
        first = row->first;
        second = row->second;
        text = CString(row->text);
    }
    ValidateIfNeeded();
    CStaff* staff = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetStaff() : nullptr;
    CDurationChunkListManager chunks;
    if (m_pOperator == nullptr || staff == nullptr || !CreateChunkManager(sel, staff, chunks, 1))
        return;
    CDurationChunk* firstChunk = chunks.GetFirstChunk();
    CDurationChunk* lastChunk = chunks.GetLastChunk();
    // A rhythmic group never crosses a barline.
    if (!InOneMeasure(firstChunk, lastChunk) || firstChunk->GetVe() == nullptr || lastChunk->GetVe() == nullptr)
        return;
    CMeasure* measure = firstChunk->GetParentMeasure();
    const CSelectionRect* band = BandOf(sel);
    const bool below = band != nullptr && band->IsInverted();
    const int voice = VoiceOf(sel);
    CTupletChunkData* tuplet = nullptr;
    {
        CScopedScoreAction action(m_pOperator, kTupletCaption);
        tuplet = dynamic_cast<CTupletChunkData*>(InsertLongSymbolBegEnd(
            CTupletChunkData::kType, CTupletChunkData::kBeginType, CTupletChunkData::kEndType, measure,
            BeginPosition(firstChunk->GetVe()->GetLogicalPos()), measure, lastChunk->GetVe()->GetLogicalPos() + 1,
            kLongChunkNoSubType));
        if (tuplet == nullptr)
            return;
        tuplet->ChangeVoice(m_pOperator, voice);
        tuplet->SetHidden(m_pOperator, hidden);
        if (measure->IsTabulatureMeasure()) {
            const int height = TablatureTupletHeight(measure, voice);
            tuplet->SetParam(m_pOperator, CTupletChunkData::kLeftHeight, height);
            tuplet->SetParam(m_pOperator, CTupletChunkData::kRightHeight, height);
        } else {
            const int height = HeightFor(kWordsHeight, below, chunks.GetBottomPitchEx(), chunks.GetTopPitchEx());
            tuplet->SetParam(m_pOperator, CTupletChunkData::kLeftHeight, height);
            tuplet->SetParam(m_pOperator, CTupletChunkData::kRightHeight, height);
            tuplet->GetPitchesFromStems(m_pOperator);
        }
        tuplet->SetData(m_pOperator, first, second, text);
        AfterEdit(m_pOperator, measure, true);
    }
    AfterSpanningEdit(nullptr);

    // The same group applied to the same rhythm twice in a row offers to
    // apply it throughout.
    if (first < kFewestTupletNotes || first > kMostTupletNotes)
        return;
    const CDurString pattern = tuplet->CreateDurationDataString();
    const bool repeated = pattern.GetText() == m_lastTuplet.text && command == m_lastTuplet.command &&
                          first == m_lastTuplet.num && second == m_lastTuplet.den;
    if (!repeated)
        m_lastTuplet.text = pattern.GetText();
    m_lastTuplet.command = command;
    m_lastTuplet.num = first;
    m_lastTuplet.den = second;
    if (!repeated)
        return;
    CancelSelectionRect(true);
    // The kept selection no longer has the band that was just removed.
    if (m_pSelection != nullptr)
        m_pSelection->SetSelectionRect(nullptr);
    const std::vector<CDurationChunk*> members = GetDurationChunks(tuplet);
    const int end = static_cast<int>(members.size());
    const AutoTupletsGroup group = IsSingleBeam(members, 0, end)           ? kAutoTupletsOneBeam
                                   : GetSameBeam(members, 0, end) != nullptr ? kAutoTupletsInsideBeam
                                                                              : kAutoTupletsNoBeam;
    AutoTuplets(pattern, first, second, std::string(text.GetString()), group);
}

void CScoreContext::AutoTuplets(const CDurString& pattern, int tupletCount, int normal, const std::string& text,
                                AutoTupletsGroup group)
{
    if (m_pScore == nullptr || !DocumentFlag(m_pScore, kAutoTupletSearch, true))
        return;
    // Only counts that have a name are asked about.
    if (tupletCount < kFewestTupletNotes || tupletCount > kMostTupletNotes)
        return;
    const CString name = CString::LoadString_(kTupletNameBase + static_cast<unsigned>(tupletCount));
    const CString description = pattern.GetShortDescription();
    CString question;
    question.Format(kAutoTupletsQuestion, name.GetString(), static_cast<int>(pattern.GetText().size() / 2),
                    description.GetString());
    bool stopAsking = false;
    const bool yes = m_pHost != nullptr && m_pHost->AskAutoTuplets(question, stopAsking);
    if (yes && m_pOperator != nullptr) {
        {
            CScopedScoreAction action(m_pOperator, kTupletCaption);
            m_pScore->AutoTuplets(m_pOperator, pattern, tupletCount, normal, text, group);
        }
        m_pScore->SetupTimePositions();
    }
    if (stopAsking)
        if (IPropertiesOwner* properties = m_pScore->GetDocProperties())
            properties->SetPropertyValue_bool(kAutoTupletSearch, false);
    // The layout may still differ after the first re-derivation.
    RearrangePages();
    Revalidate(false);
    Revalidate(false);
}

// ---------------------------------------------------------------------------
// Pedal lines

void CScoreContext::InsertLongPedal(CSelection* sel, int command, bool hidden)
{
    ValidateIfNeeded();
    const CSelectionRect* band = BandOf(sel);
    CStaff* staff = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetStaff() : nullptr;
    if (band == nullptr || staff == nullptr || m_pOperator == nullptr)
        return;
    const CPointEx* ends[2] = {&band->GetSelBegin(), &band->GetSelEnd()};
    CMeasure* measures[2] = {nullptr, nullptr};
    int positions[2] = {0, 0};
    int pitches[2] = {0, 0};
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    for (int i = 0; i < 2; ++i) {
        int local = 0;
        // A measure squeezed to no inside width has no place for a step.
        if (!m_pCurrentStaff->FindMeasureForScreenX(ends[i]->m_logical.x, measures[i], local, true) ||
            measures[i] == nullptr || !measures[i]->GetLogicalPosForCurrentX(local, positions[i]))
            return;
        pitches[i] = dc.GetStaffPitchExNumber(ends[i]->m_device.y, false, kPitchExOwnStaff);
    }
    const ToolRow* row = FindTool(kPedalTools, static_cast<unsigned>(command));
    if (row == nullptr)
        row = FindTool(kPedalTools, CLongPedalChunkData::kCommandNotched);
    {
        CScopedScoreAction action(m_pOperator, kPedalCaption);
        CLongPedalChunkData* pedal = CLongPedalChunkData::CreateLongPedal(m_pOperator, row->subType, measures[0],
                                                                          positions[0], measures[1], positions[1]);
        if (pedal == nullptr)
            return;
        pedal->SetHidden(m_pOperator, hidden);
        pedal->SetBasePitchExOp(m_pOperator, std::min(pitches[0], pitches[1]));
        const long long spread = std::llabs(static_cast<long long>(pitches[1]) - pitches[0]);
        pedal->SetProperty(m_pOperator, kLongChunkMainValue, static_cast<int>(std::min<long long>(spread, INT_MAX)));
    }
    AfterSpanningEdit(staff);
}

// ---------------------------------------------------------------------------
// Arpeggios

void CScoreContext::InsertArpeggio(CSelection* sel, bool)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr || m_pOperator == nullptr || sel == nullptr)
        return;
    const int staves = manager->GetNumOfStaffs();
    int top = 0;
    for (; top < staves; ++top) {
        CNoteChunkListManager notes;
        if (CreateChunkManager(sel, manager->GetStaffRef(top), notes, 1))
            break;
    }
    if (top >= staves)
        return;
    const CSelectionRect* band = BandOf(sel);
    const int type = band != nullptr && band->IsInverted() ? kArpeggioPlain : kArpeggioDown;
    {
        CScopedScoreAction action(m_pOperator, kArpeggioCaption);
        CArpeggioChunk* above = nullptr;
        for (int s = top; s < staves; ++s) {
            CNoteChunkListManager notes;
            if (!CreateChunkManager(sel, manager->GetStaffRef(s), notes, 1))
                break;
            const CDurationChunk* stem = notes.GetFirstChunk()->GetParent();
            CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
            if (event == nullptr || notes.RemoveIfNotInVe(event) == 0)
                break;
            if (above != nullptr) {
                // Arpeggios link only within one system; the chords are
                // brought to one position first.
                const CVerticalEventChunk* upper = above->GetVe();
                if (upper == nullptr || upper->GetMeasure() == nullptr || event->GetMeasure() == nullptr ||
                    upper->GetMeasure()->GetSystem() != event->GetMeasure()->GetSystem() ||
                    !above->GetVe()->LevelWith(m_pOperator, event))
                    break;
            }
            CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(m_pOperator, event, type);
            if (arpeggio == nullptr)
                break;
            int lowest = 0;
            int highest = 0;
            notes.FindMinMaxPitchs(lowest, highest);
            arpeggio->SetPitches(m_pOperator, highest, lowest);
            if (above != nullptr)
                above->ConnectDownTo(m_pOperator, arpeggio);
            above = arpeggio;
        }
    }
    AfterSpanningEdit(nullptr);
}

} // namespace qn
