// Staff-wide editing: beaming and voices of the selected stems, automatic
// tuplets, measure display and spacing over slot ranges, and the
// operations the staff hands to each of its measures.
#include "Score/Structure/Staff.h"

#include "Mac/MacMFC/Core/Utilities.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurString.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qn {

namespace {

bool IsStemOrTablatureStem(const CDurationChunk* chunk)
{
    return chunk->GetType() == CStemChunk::kType || chunk->GetType() == CTabulatureStemChunk::kType;
}

// The slot range from..to, both ends included, within 0..count - 1; false
// when nothing of it is left.
bool ClampSlots(int count, int& from, int& to)
{
    from = std::max(from, 0);
    to = std::min(to, count - 1);
    return from <= to;
}

// Whether the run of chunks has the beaming the group asks for.
bool RunHasBeaming(const std::vector<CDurationChunk*>& run, AutoTupletsGroup group)
{
    switch (group) {
    case kAutoTupletsOneBeam:
    case kAutoTupletsInsideBeam: {
        CBeamChunkData* beam = run.front()->GetBeam();
        if (beam == nullptr)
            return false;
        for (const CDurationChunk* chunk : run)
            if (chunk->GetBeam() != beam)
                return false;
        const bool whole =
            run.size() >= 2 && beam->GetFirstStem() == run.front() && beam->GetLastStem() == run.back();
        return group == kAutoTupletsOneBeam ? whole : !whole;
    }
    case kAutoTupletsNoBeam:
        return std::none_of(run.begin(), run.end(), [](const CDurationChunk* chunk) { return chunk->GetBeam() != nullptr; });
    default:
        return true;
    }
}

// Runs the step on every measure in slot order (over a copy of the slots:
// a step may change them); whether any step answered true.
template <typename Step>
bool AnyMeasure(const std::vector<CMeasure*>& measures, Step step)
{
    bool any = false;
    for (CMeasure* measure : std::vector<CMeasure*>(measures))
        if (measure != nullptr && step(measure))
            any = true;
    return any;
}

template <typename Step>
void EachMeasure(const std::vector<CMeasure*>& measures, Step step)
{
    AnyMeasure(measures, [&](CMeasure* measure) {
        step(measure);
        return false;
    });
}

} // namespace

std::vector<CDurationChunk*> CStaff::CollectStems() const
{
    std::vector<CDurationChunk*> stems;
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        for (CMeasureChunk* chunk = measure->GetFirstChunk(CVerticalEventChunk::kType); chunk != nullptr;
             chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kType)) {
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            for (CDurationChunk* stem = event->GetNextStem(nullptr); stem != nullptr; stem = event->GetNextStem(stem))
                stems.push_back(stem);
        }
    }
    return stems;
}

void CStaff::ReorderVoicesFromFirst(CScoreOperator* op)
{
    if (CMeasure* first = GetMeasure(0))
        first->ReorderVoices(op, false, false);
}

void CStaff::BeamNotes(CScoreOperator* op, int voice, bool grace)
{
    std::vector<CDurationChunk*> chosen;
    for (CDurationChunk* stem : CollectStems())
        if (IsStemOrTablatureStem(stem) && stem->IsSelected() && stem->GetDuration() > kBeamableDuration &&
            stem->GetVoice() == voice && (stem->GetGraceType() != kGraceNone) == grace)
            chosen.push_back(stem);
    // No beam without a stem for it: an empty beam would only be saved.
    if (chosen.empty())
        return;
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(op, this);
    if (beam == nullptr)
        return;
    for (CDurationChunk* stem : chosen)
        beam->Associate(op, stem);
    beam->GetPitchesFromStems(op);
}

bool CStaff::UnBeamNotes(CScoreOperator* op)
{
    bool one = true;
    const CBeamChunkData* common = nullptr;
    for (CDurationChunk* stem : CollectStems()) {
        if (!IsStemOrTablatureStem(stem) || !stem->IsSelected())
            continue;
        CBeamChunkData* beam = stem->GetBeam();
        if (beam == nullptr) {
            one = false;
            continue;
        }
        if (common == nullptr)
            common = beam;
        else if (beam != common)
            one = false;
        beam->Deassociate(op, stem);
    }
    return one;
}

void CStaff::UnBeamSingleNotes(CScoreOperator* op)
{
    for (CDurationChunk* stem : CollectStems()) {
        if (!IsStemOrTablatureStem(stem))
            continue;
        CBeamChunkData* beam = stem->GetBeam();
        if (beam != nullptr && beam->GetNumStems() <= 1 && beam->GetNoRemovalMarker() == 0)
            beam->Deassociate(op, stem);
    }
}

bool CStaff::FlipStems(CScoreOperator* op)
{
    bool flipped = false;
    for (CDurationChunk* stem : CollectStems())
        if (stem->GetType() == CStemChunk::kType && stem->IsSelected()) {
            stem->Flip(op, false);
            flipped = true;
        }
    if (flipped)
        ReorderVoicesFromFirst(op);
    return flipped;
}

void CStaff::SplitVoices(CScoreOperator* op)
{
    for (CDurationChunk* stem : CollectStems())
        if (stem->GetType() == CStemChunk::kType && stem->IsSelected())
            static_cast<CStemChunk*>(stem)->SplitVoice(op);
}

void CStaff::DefaultVoices(CScoreOperator* op)
{
    for (CDurationChunk* stem : CollectStems())
        if (stem->IsSelected())
            stem->DefaultVoice(op);
}

void CStaff::VerticalAlignment_split(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->VerticalAlignment_split(op); });
    ReorderVoicesFromFirst(op);
}

void CStaff::VerticalAlignment_join(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->VerticalAlignment_join(op); });
    ReorderVoicesFromFirst(op);
}

void CStaff::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal,
                         const std::string& text, AutoTupletsGroup group)
{
    const std::string& wanted = pattern.GetText();
    if (wanted.empty() || wanted.size() % 2 != 0)
        return;
    const CString tupletText(text.c_str());
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr)
            continue;
        std::vector<CVerticalEventChunk*> events;
        for (CMeasureChunk* chunk = measure->GetFirstChunk(CVerticalEventChunk::kType); chunk != nullptr;
             chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kType))
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
        std::sort(events.begin(), events.end(), [](const CVerticalEventChunk* a, const CVerticalEventChunk* b) {
            const CSystem* sa = a->GetMeasure() != nullptr ? a->GetMeasure()->GetSystem() : nullptr;
            const CSystem* sb = b->GetMeasure() != nullptr ? b->GetMeasure()->GetSystem() : nullptr;
            const int pa = sa != nullptr ? sa->GetPosition() : 0;
            const int pb = sb != nullptr ? sb->GetPosition() : 0;
            if (pa != pb)
                return pa < pb;
            return a->GetLogicalPos() < b->GetLogicalPos();
        });
        std::vector<CDurationChunk*> firsts;
        CDurString rhythm;
        for (const CVerticalEventChunk* event : events)
            if (CDurationChunk* chunk = event->GetVoiceChunk(0)) {
                firsts.push_back(chunk);
                rhythm.Add(chunk);
            }
        // A measure without such chunks has nothing to match.
        if (firsts.empty())
            continue;
        const std::string& have = rhythm.GetText();
        const std::size_t n = firsts.size();
        for (std::size_t k = have.find(wanted); k != std::string::npos;) {
            const std::size_t s = std::min(k / 2, n - 1);
            const std::size_t e = wanted.size() < 2 ? s + 1 : std::min(s + wanted.size() / 2, n);
            const std::vector<CDurationChunk*> run(firsts.begin() + static_cast<std::ptrdiff_t>(s),
                                                   firsts.begin() + static_cast<std::ptrdiff_t>(e));
            CDurationChunk* first = run.front();
            CDurationChunk* last = run.back();
            std::size_t next = k + 1;
            if (first->GetTupletCount() == 0 && RunHasBeaming(run, group)) {
                CTupletChunkData* tuplet =
                    CTupletChunkData::Create(op, first->GetParentMeasure(), first->GetVe()->GetLogicalPos() - 1,
                                             last->GetParentMeasure(), last->GetVe()->GetLogicalPos() + 1);
                if (tuplet != nullptr) {
                    tuplet->SetData(op, actual, normal, tupletText);
                    next = k + wanted.size();
                }
            }
            k = have.find(wanted, next);
        }
    }
    RecalculateLongSymbols();
    CheckLongSymbols();
}

void CStaff::SetupSubsequentTupletsVisibility(CScoreOperator* op, int actual, int normal, CTupletChunkData* tuplet,
                                              bool hide)
{
    const CLongChunkEnd* begin = tuplet != nullptr ? tuplet->GetBeginChunk() : nullptr;
    if (begin == nullptr || begin->GetMeasure() == nullptr)
        return;
    const CMeasure* current = begin->GetMeasure();
    for (CMeasureChunk* marker = GetNextChunk(begin, CTupletChunkData::kBeginType); marker != nullptr;
         marker = GetNextChunk(marker, CTupletChunkData::kBeginType)) {
        const CMeasure* measure = marker->GetMeasure();
        if (measure != current && measure != GetNextMeasure(current))
            break;
        auto* data = dynamic_cast<CTupletChunkData*>(static_cast<CLongChunkEnd*>(marker)->GetOwner());
        if (data == nullptr || data->GetActual() != actual || data->GetNormal() != normal)
            continue;
        data->SetHidden(op, hide);
        current = measure;
    }
}

CMeasureChunk* CStaff::GetNextChunk(const CMeasureChunk* chunk, uint32_t type) const
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : GetMeasure(0);
    while (measure != nullptr) {
        if (CMeasureChunk* next = measure->GetNextChunk(chunk, type))
            return next;
        const int slot = FindMeasure(measure);
        if (slot + 1 >= GetNumOfMeasures())
            return nullptr;
        measure = GetMeasure(slot + 1);
        chunk = nullptr;
    }
    return nullptr;
}

void CStaff::ShowAll(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->Show(op, true); });
}

void CStaff::HideAllMeasures(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->Show(op, false); });
}

void CStaff::ShowMeasures(CScoreOperator* op, int from, int to, bool wholeRests)
{
    if (!ClampSlots(GetNumOfMeasures(), from, to))
        return;
    for (int i = from; i <= to; ++i) {
        CMeasure* measure = GetMeasure(i);
        if (measure == nullptr || measure->IsVisible())
            continue;
        measure->Show(op, true);
        if (wholeRests)
            measure->InsertWholeMeasureRest(op);
    }
}

void CStaff::SetDistances(CScoreOperator* op, int top, int bottom, int line)
{
    SetFavouriteMeasureDistances(op, top, bottom, line);
}

void CStaff::SetFavouriteMeasureDistances(CScoreOperator* op, int top, int bottom, int line)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetFavouriteDistances(op, top, bottom, line); });
}

void CStaff::SetLineDistance(CScoreOperator* op, int distance, int from, int to)
{
    if (!ClampSlots(GetNumOfMeasures(), from, to))
        return;
    for (int i = from; i <= to; ++i)
        if (CMeasure* measure = GetMeasure(i))
            measure->SetFavouriteMeasureParam(op, CMeasure::kLineDistance, distance);
}

void CStaff::SetNumOfStafflines(CScoreOperator* op, int from, int to, int lines, int offset, int mask)
{
    if (!ClampSlots(GetNumOfMeasures(), from, to))
        return;
    for (int i = from; i <= to; ++i)
        if (CMeasure* measure = GetMeasure(i)) {
            measure->SetFavouriteMeasureParam(op, CMeasure::kLineCount, lines);
            measure->SetFavouriteMeasureParam(op, CMeasure::kLineOffset, offset);
            measure->SetFavouriteMeasureParam(op, CMeasure::kHiddenLines, mask);
        }
}

void CStaff::SetMeasuresTopDistance(int value)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, value); });
}

void CStaff::SetMeasuresBottomDistance(int value)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, value); });
}

void CStaff::SetMeasuresLineDistance(int value)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, value); });
}

void CStaff::SetupDistancesInHiddenMeasures(CScoreOperator* op)
{
    const auto visible = std::find_if(m_measures.begin(), m_measures.end(),
                                      [](const CMeasure* measure) { return measure != nullptr && measure->IsVisible(); });
    if (visible == m_measures.end())
        return;
    const CMeasure* model = *visible;
    const int line = model->GetFavouriteMeasureParam(CMeasure::kLineDistance);
    if (line == -1)
        return;
    const int top = model->GetFavouriteMeasureParam(CMeasure::kTopDistance);
    const int bottom = model->GetFavouriteMeasureParam(CMeasure::kBottomDistance);
    for (auto it = m_measures.begin(); it != visible; ++it)
        if (*it != nullptr)
            (*it)->SetFavouriteDistances(op, top, bottom, line);
}

bool CStaff::NormalizeVelocity(CScoreOperator* op, double factor)
{
    return AnyMeasure(m_measures, [&](CMeasure* measure) { return measure->NormalizeVelocity(op, factor); });
}

bool CStaff::ClearVelocity(CScoreOperator* op)
{
    return AnyMeasure(m_measures, [&](CMeasure* measure) { return measure->ClearVelocity(op); });
}

bool CStaff::NormalizeTempo(CScoreOperator* op, double factor)
{
    return AnyMeasure(m_measures, [&](CMeasure* measure) { return measure->NormalizeTempo(op, factor); });
}

bool CStaff::ClearTempo(CScoreOperator* op)
{
    return AnyMeasure(m_measures, [&](CMeasure* measure) { return measure->ClearTempo(op); });
}

void CStaff::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->ChangeAllDynamicSymbolsVolumes(op, volume, kind); });
}

void CStaff::ChangeAllTempos(CScoreOperator* op, int value, int kind)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->ChangeAllTempos(op, value, kind); });
}

void CStaff::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->ChangeAllArpeggioProperties(op, property); });
}

void CStaff::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->ChangeAllStemsProperty(op, param, value, stems, rests); });
}

void CStaff::MassSetNoteheads(CScoreOperator* op, CNoteChunk* model, int head)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->MassSetNoteheads(op, model, head); });
}

void CStaff::SetNoteheadsInSelected(CScoreOperator* op, int head)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetNoteheadsInSelected(op, head); });
}

void CStaff::MassPitchChange(CScoreOperator* op, int steps, int staffChange)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->MassPitchChange(op, steps, staffChange); });
}

void CStaff::SwapStems(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SwapStems(op); });
}

void CStaff::HalfBeamDirection(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->HalfBeamDirection(op); });
}

void CStaff::DeleteSelectedArticulations(CScoreOperator* op)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->DeleteSelectedArticulations(op); });
}

void CStaff::InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->InsertArticulationToSelectedStems(op, type, above); });
}

void CStaff::RemoveAllMeasures(CScoreOperator* op)
{
    for (int i = GetNumOfMeasures() - 1; i >= 0; --i)
        if (CMeasure* measure = GetMeasure(i))
            measure->Remove(op);
}

void CStaff::SetupTimePositions()
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetupTimePositions(false); });
}

void CStaff::RecalculateAllVEs()
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->RecalculateAllVEs(); });
}

void CStaff::RemoveVoice(CScoreOperator* op, CMeasure* first, CMeasure* last, int voice)
{
    const int from = first != nullptr ? FindMeasure(first) : 0;
    const int to = last != nullptr ? FindMeasure(last) : GetNumOfMeasures() - 1;
    if (from < 0 || to < 0 || from > to)
        return;
    for (int i = from; i <= to; ++i)
        if (CMeasure* measure = GetMeasure(i))
            measure->RemoveVoice(op, voice);
}

namespace {

// A measure's system's time signature goes to the clipboard with it.
void MarkTimeSignatureOf(CMeasure* measure, bool mark)
{
    CSystem* system = measure->GetSystem();
    if (system != nullptr && system->GetTimeSignature() != nullptr)
        system->GetTimeSignature()->ToCopy(mark);
}

} // namespace

void CStaff::ToCopyVoice(int voice, bool mark)
{
    EachMeasure(m_measures, [&](CMeasure* measure) {
        measure->ToCopyVoice(voice, mark);
        MarkTimeSignatureOf(measure, mark);
    });
}

void CStaff::ToCopyVoices(const int* voices, int count, bool mark)
{
    EachMeasure(m_measures, [&](CMeasure* measure) {
        measure->ToCopyVoices(voices, count, mark, false);
        MarkTimeSignatureOf(measure, mark);
    });
    LongSymbolsToCopyVoices(voices, count);
}

void CStaff::SetPitchexForChunks(CScoreOperator* op, uint32_t type, bool onlySelected, int value)
{
    EachMeasure(m_measures, [&](CMeasure* measure) { measure->SetPitchexForChunks(op, type, onlySelected, value); });
}

int CStaff::GetMinPitchexForChunks(uint32_t type, bool onlySelected) const
{
    int least = std::numeric_limits<int>::max();
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            least = std::min(least, measure->GetMinPitchexForChunks(type, onlySelected));
    return least;
}

void CStaff::GetAllMIDIPitches(std::array<unsigned char, 128>& flags) const
{
    static_assert(CMeasure::kMidiPitches == 128, "one flag a MIDI pitch");
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->GetAllMIDIPitches(flags);
}

int CStaff::CalculateOptimalDurationDivision() const
{
    int division = 1;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            division = LCM(division, measure->CalculateOptimalDurationDivision());
    return division;
}

} // namespace qn
