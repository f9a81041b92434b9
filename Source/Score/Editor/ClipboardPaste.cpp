// Pasting the clipboard: into a part's systems at a barline, into a
// measure at a position, into a staff; and the merge of the clipboard's
// voices and text styles into the target score, keeping only what the
// pasted material uses.
#include "Score/Editor/Clipboard.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qn {

namespace {

constexpr int kMeasureWidth = 0x8000;

CClipboard::PasteDialogRunner& DialogRunner()
{
    static CClipboard::PasteDialogRunner runner;
    return runner;
}

CScore* ScoreOf(const CSystemManager* manager)
{
    const CPart* part = manager != nullptr ? manager->GetPart() : nullptr;
    return part != nullptr ? part->GetScore() : nullptr;
}

// The two text style tables of one paste live on the paste entry's stack;
// the options point at them only while it runs.
class TextStyleTables
{
public:
    explicit TextStyleTables(ClipboardData* data) : m_data(data)
    {
        m_data->m_pTextStyleMap = &m_map;
        m_data->m_pUsedTextStyles = &m_used;
    }
    ~TextStyleTables()
    {
        m_data->m_pTextStyleMap = nullptr;
        m_data->m_pUsedTextStyles = nullptr;
    }
    TextStyleTables(const TextStyleTables&) = delete;
    TextStyleTables& operator=(const TextStyleTables&) = delete;

    std::multimap<int, int>* map() { return &m_map; }
    std::multimap<int, int>* used() { return &m_used; }

private:
    ClipboardData* m_data;
    std::multimap<int, int> m_map;
    std::multimap<int, int> m_used;
};

// Content of a measure for placing a measure paste: not a clef, not a
// marker, step or piece of a spanning symbol, not a MIDI meta-event.
bool IsContentChunk(const CMeasureChunk* chunk)
{
    if (chunk == nullptr || CMeasure::IsVisitingCopy(chunk))
        return false;
    const uint32_t type = chunk->GetType();
    return type != CClefChunk::kType && type != CMetaEvChunk::kType && !chunk->IsLongChunkEnd() &&
           !chunk->IsLongChunk();
}

// The position of the measure's first content chunk, or -1.
int FirstContentPosition(const CMeasure* measure)
{
    int first = -1;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (IsContentChunk(chunk) && (first < 0 || chunk->GetLogicalPos() < first))
            first = chunk->GetLogicalPos();
    return first;
}

// Where the clipboard's content begins: the columns (a measure of the top
// staff with the measures below it in its system) passed before the first
// that holds content, and the smallest position of the first content in
// that column's measures.  Without content: every column, and one measure.
std::pair<int, int> ContentStart(CMeasure* first)
{
    int columns = 0;
    for (CMeasure* column = first; column != nullptr; column = column->GetNextMeasure(), ++columns) {
        int smallest = -1;
        for (const CMeasure* measure = column; measure != nullptr; measure = measure->GetDownMeasure(true)) {
            const int position = FirstContentPosition(measure);
            if (position >= 0 && (smallest < 0 || position < smallest))
                smallest = position;
        }
        if (smallest >= 0)
            return {columns, smallest};
    }
    return {columns, kMeasureWidth};
}

// The range one row of a replacing paste clears, relative to the row's
// first measure: from its first chunk that is not a clef to its last chunk.
// None (false) for a row that holds nothing but clefs.
bool RowRange(CMeasure* rowStart, long long& from, long long& to)
{
    bool found = false;
    long long offset = 0;
    for (const CMeasure* measure = rowStart; measure != nullptr;
         measure = measure->GetNextMeasure(), offset += kMeasureWidth) {
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
            if (CMeasure::IsVisitingCopy(chunk))
                continue;
            if (!found && chunk->GetType() != CClefChunk::kType) {
                from = offset + chunk->GetLogicalPos();
                found = true;
            }
            if (found)
                to = std::max(to, offset + chunk->GetLogicalPos());
        }
    }
    return found;
}

// Clears from..to (relative to the measure's start, running on into the
// staff's next measures) as a replacing paste does.
void ClearRange(CMeasure* target, CScoreOperator* op, long long from, long long to)
{
    for (CMeasure* measure = target; measure != nullptr && to >= 0; measure = measure->GetNextMeasure()) {
        if (from <= kMeasureWidth)
            measure->RemoveAllFromRange(op, 0, static_cast<int>(std::max<long long>(from, INT_MIN)),
                                        static_cast<int>(std::min<long long>(to, INT_MAX)), false, false);
        from -= kMeasureWidth;
        to -= kMeasureWidth;
    }
}

// Runs the step with the twin's performance of the measures it marks held
// to its end; recorded, the hold is a pair of atoms around the step's, so
// that its redo holds them as well.
void RunWithTwinMarksHeld(CScoreOperator* op, CSystemManager* target, const std::function<void()>& step)
{
    if (!OperatorRecords(op)) {
        ScoreTwin().RunWithMarksHeld(ScoreOf(target), step);
        return;
    }
    op->ExecuteAtom(new COpTwinMarksHold(target->GetPart(), true));
    step();
    op->ExecuteAtom(new COpTwinMarksHold(target->GetPart(), false));
}

} // namespace

void CClipboard::SetPasteDialogRunner(PasteDialogRunner runner)
{
    DialogRunner() = std::move(runner);
}

// ---------------------------------------------------------------------------
// Into a part's systems

void CClipboard::Paste(CSystemManager* target, unsigned long systemIndex, CScoreOperator* op, bool replace)
{
    if (IsEmpty())
        return;
    m_AssociationsMap.clear();
    m_Data.m_bHiddenMeasures = false;
    m_Data.m_bWithSignatures = true;
    if (replace) {
        m_Data.m_bInsert = false;
        m_Data.m_bReplace = true;
    }
    if (m_bShowDialog && CGProperties::GetBool(kShowPasteDialogSetting, true)) {
        const PasteDialogRunner& runner = DialogRunner();
        if (!runner || runner(this) != 1)
            return;
    }
    ProcessPaste(target, systemIndex, op, &m_Data);
}

void CClipboard::ProcessPaste(CSystemManager* target, unsigned long systemIndex, CScoreOperator* op,
                              ClipboardData* data)
{
    if (IsEmpty() || target == nullptr || data == nullptr || ScoreOf(target) == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionPaste);
    // The twin plays the paste's end: a clef pasted before the music after
    // an inserted stretch is set back for that music only at the end.
    RunWithTwinMarksHeld(op, target, [&] {
        data->m_voiceMap.assign(ClipboardData::kVoiceSlots, -1);
        int voicesBefore = 0;
        int voicesAfter = 0;
        PasteVoicesPreprocessing(target, op, data->m_voiceMap.data(), nullptr, voicesBefore, voicesAfter);
        TextStyleTables styles(data);
        int stylesBefore = 0;
        int stylesAfter = 0;
        PasteTextStylesPreprocessing(target, op, styles.map(), styles.used(), stylesBefore, stylesAfter);
        m_AssociationsMap.clear();
        data->m_voiceUseCounts.fill(0);
        if (CSystemManager* clip = m_pPart->GetSystemManager())
            clip->PasteCopyOfSelf(target, systemIndex, op, &m_AssociationsMap, data);
        PasteVoicesPostprocessing(target, op, data->m_voiceUseCounts.data(), voicesBefore, voicesAfter);
        PasteTextStylesPostprocessing(target, op, styles.used(), stylesBefore, stylesAfter);
    });
}

// ---------------------------------------------------------------------------
// Into a measure

void CClipboard::Paste(CMeasure* target, unsigned long position, CScoreOperator* op, bool replace)
{
    if (IsEmpty())
        return;
    m_AssociationsMap.clear();
    m_Data.m_bHiddenMeasures = false;
    m_Data.m_bWithSignatures = false;
    m_Data.m_bReplace = replace;
    ProcessPaste(target, position, op, &m_Data);
}

void CClipboard::ProcessPaste(CMeasure* target, unsigned long position, CScoreOperator* op, ClipboardData* data)
{
    CSystemManager* manager = target != nullptr ? target->GetSystemManager() : nullptr;
    if (IsEmpty() || manager == nullptr || data == nullptr || ScoreOf(manager) == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionPaste);
    TextStyleTables styles(data);
    int stylesBefore = 0;
    int stylesAfter = 0;
    PasteTextStylesPreprocessing(manager, op, styles.map(), styles.used(), stylesBefore, stylesAfter);
    m_AssociationsMap.clear();

    CMeasure* first = m_pPart->GetSystemManager() != nullptr ? m_pPart->GetSystemManager()->GetFirstMeasure(true)
                                                             : nullptr;
    if (first != nullptr) {
        // The staves' walks (dynamics, long symbols) run once, after the
        // whole run: each pasted mark would otherwise walk its staff.
        const CStaffCheckBatch batch(manager, CStaffCheckBatch::Holds::StaffWalks);
        // The clipboard's first content lands at the place given; what
        // stands before it (clefs, leading empty measures) lands before.
        const auto [columns, start] = ContentStart(first);
        for (int i = 0; i < columns && target != nullptr; ++i)
            target = target->GetPrevMeasure();
        const long long offset = static_cast<long long>(static_cast<int32_t>(position)) - start;
        CMeasure* row = first;
        for (CMeasure* into = target; row != nullptr && into != nullptr;
             row = row->GetDownMeasure(true), into = into->GetDownMeasure(true)) {
            if (data->m_bReplace) {
                long long from = 0;
                long long to = 0;
                if (RowRange(row, from, to) && to + offset >= 0)
                    ClearRange(into, op, from + offset, to + offset);
            }
            std::vector<CMeasure*> measures;
            for (CMeasure* measure = row; measure != nullptr; measure = measure->GetNextMeasure())
                measures.push_back(measure);
            // Each measure reorders its own voices; the run reorders the
            // measures from its first on once at its end (each pass over
            // every later measure made a long paste quadratic).
            long long at = offset;
            for (CMeasure* measure : measures) {
                if (at > INT_MAX)
                    break;
                measure->PasteCopyOfSelf(into, op, &m_AssociationsMap, data, static_cast<int>(at), false);
                at += kMeasureWidth;
            }
            into->ReorderVoices(op, false, false);
            CStaff* from = row->GetStaff();
            CStaff* to = into->GetStaff();
            if (from != nullptr && to != nullptr)
                from->PasteCopyOfSelfToStaff(to, op, &m_AssociationsMap, nullptr, nullptr, to->FindMeasure(into),
                                             static_cast<int>(offset), true);
        }
    }
    PasteTextStylesPostprocessing(manager, op, styles.used(), stylesBefore, stylesAfter);
}

// ---------------------------------------------------------------------------
// Into a staff

void CClipboard::Paste(CStaff* target, CScoreOperator* op, ClipboardData* data, int measureIndex)
{
    CSystemManager* manager = target != nullptr ? target->GetSystemManager() : nullptr;
    if (manager == nullptr || data == nullptr || ScoreOf(manager) == nullptr)
        return;
    TextStyleTables styles(data);
    int stylesBefore = 0;
    int stylesAfter = 0;
    PasteTextStylesPreprocessing(manager, op, styles.map(), styles.used(), stylesBefore, stylesAfter);
    if (IsEmpty())
        return;
    m_AssociationsMap.clear();
    CSystemManager* clip = m_pPart->GetSystemManager();
    if (CStaff* staff = clip != nullptr ? clip->GetFirstStaff(true) : nullptr)
        staff->PasteCopyOfSelfToStaff(target, op, &m_AssociationsMap, data, nullptr, measureIndex, 0, false);
    PasteTextStylesPostprocessing(manager, op, styles.used(), stylesBefore, stylesAfter);
}

// ---------------------------------------------------------------------------
// Voices and text styles

void CClipboard::PasteVoicesPreprocessing(CSystemManager* target, CScoreOperator* op, int* voiceMap, int*,
                                          int& before, int& after)
{
    CScore* score = ScoreOf(target);
    if (score == nullptr)
        return;
    before = score->GetVoices().m_nCount;
    if (m_pScore != nullptr)
        m_pScore->MergeSelfVoicesInto(score, op, voiceMap);
    after = score->GetVoices().m_nCount;
}

void CClipboard::PasteVoicesPostprocessing(CSystemManager* target, CScoreOperator* op, const int* used, int before,
                                           int after)
{
    CScore* score = ScoreOf(target);
    if (score == nullptr || used == nullptr)
        return;
    const CVoices& merged = score->GetVoices();
    before = std::clamp(before, 0, CVoices::kMaxVoices);
    after = std::clamp(after, before, std::min<int>(merged.m_nCount, CVoices::kMaxVoices));
    CVoices kept = merged;
    kept.m_nCount = static_cast<int16_t>(before);
    std::vector<int> mapping(static_cast<std::size_t>(after));
    for (int i = 0; i < before; ++i)
        mapping[static_cast<std::size_t>(i)] = i;
    for (int i = before; i < after; ++i) {
        if (used[i] == 0) {
            // Nothing pasted uses it: the voice goes (a staff that still
            // named it would fall back to voice 0, never past the table).
            mapping[static_cast<std::size_t>(i)] = 0;
            continue;
        }
        mapping[static_cast<std::size_t>(i)] = kept.AddVoiceExt(merged.m_aVoices[static_cast<std::size_t>(i)]);
    }
    target->RenumberStaffTemplateIndexes(op, mapping.data(), static_cast<int>(mapping.size()));
    if (kept != merged)
        score->SetVoices(op, kept);
}

void CClipboard::PasteTextStylesPreprocessing(CSystemManager* target, CScoreOperator* op,
                                              std::multimap<int, int>* styleMap, std::multimap<int, int>* used,
                                              int& before, int& after)
{
    if (styleMap != nullptr)
        styleMap->clear();
    if (used != nullptr)
        used->clear();
    CScore* score = ScoreOf(target);
    if (score == nullptr)
        return;
    before = score->GetTextStyles().GetSize();
    if (m_pScore != nullptr)
        m_pScore->MergeSelfTextStylesInto(score, op, styleMap);
    after = score->GetTextStyles().GetSize();
}

void CClipboard::PasteTextStylesPostprocessing(CSystemManager* target, CScoreOperator* op,
                                               const std::multimap<int, int>* used, int before, int after)
{
    CScore* score = ScoreOf(target);
    if (score == nullptr)
        return;
    const CETextStyleMgr& merged = score->GetTextStyles();
    before = std::clamp(before, 0, merged.GetSize());
    after = std::clamp(after, before, merged.GetSize());
    CETextStyleMgr kept = merged;
    kept.KeepFirst(before);
    std::multimap<int, int> mapping;
    for (int i = 0; i < before; ++i)
        mapping.emplace(i, i);
    for (int k = before; k < after; ++k)
        if (used != nullptr && used->count(k) > 0)
            mapping.emplace(k, kept.Add(merged.GetAt(k)));
    target->RenumberTextStylesInChunks(op, &mapping);
    if (kept != merged)
        score->SetTextStyles(op, kept);
}

} // namespace qn
