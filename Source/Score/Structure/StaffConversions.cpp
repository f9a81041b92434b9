// Conversions of a staff between melody, percussion and tablature, and the
// staff-wide removal and unification of clefs.
#include "Score/Structure/Staff.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qn {

namespace {

constexpr int kFiveLineOffset = 0x8000;
constexpr int kTablatureOffsetBase = 0x8005;  // less the string count

// A progress that may be absent.
struct Progress
{
    CProgressInterface* progress;
    void Begin(int steps) const
    {
        if (progress != nullptr)
            progress->BeginSubproces(steps);
    }
    void Step() const
    {
        if (progress != nullptr)
            progress->Step(1);
    }
    void End() const
    {
        if (progress != nullptr)
            progress->EndSubproces();
    }
};

// Runs the step on every measure of the slots, one progress step each.
template <typename Step>
void EachMeasure(const std::vector<CMeasure*>& measures, const Progress& steps, Step step)
{
    steps.Begin(static_cast<int>(measures.size()));
    for (CMeasure* measure : std::vector<CMeasure*>(measures)) {
        if (measure != nullptr)
            step(measure);
        steps.Step();
    }
    steps.End();
}

// One edit around a conversion; nothing without an operator.
struct Edit
{
    explicit Edit(CScoreOperator* op) : op(op)
    {
        if (op != nullptr)
            op->BeginOperation(CStaff::kCaptionInsertClef);
    }
    ~Edit()
    {
        if (op != nullptr)
            op->FinishOperation();
    }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    CScoreOperator* op;
};

int BeginningClefType(const CMeasure* measure)
{
    const CClefChunk* clef = measure != nullptr ? measure->GetBeginingClef() : nullptr;
    return clef != nullptr ? clef->GetClefType() : 0;
}

} // namespace

void CStaff::StoreMidiPitches()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->StoreMidiPitches();
}

void CStaff::SetLinesOnAllMeasures(CScoreOperator* op, int lines, int scaleFrom, int denominator, int offset)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr)
            continue;
        const int current = measure->GetFavouriteMeasureParam(CMeasure::kLineCount);
        if (current > scaleFrom && denominator > 0) {
            const int64_t distance = measure->GetFavouriteMeasureParam(CMeasure::kLineDistance);
            measure->SetFavouriteMeasureParam(op, CMeasure::kLineDistance,
                                              static_cast<int>((current - 1) * distance / denominator));
        }
        measure->SetFavouriteMeasureParam(op, CMeasure::kLineCount, lines);
        measure->SetFavouriteMeasureParam(op, CMeasure::kLineOffset, offset);
    }
}

void CStaff::RemoveClefsOfAllMeasures(CScoreOperator* op, bool force)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveAll(op, CClefChunk::kType, force);
}

CClefChunk* CStaff::InsertFirstClef(CScoreOperator* op, int type)
{
    CMeasure* first = GetMeasure(0);
    if (first == nullptr)
        return nullptr;
    CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, NewScoreID(op, GetIDGen()));
    if (clef != nullptr)
        clef->SetClefType(op, static_cast<ClefType>(type));
    return clef;
}

void CStaff::MakeMelodyStaff(CScoreOperator* op, CProgressInterface* progress)
{
    const Progress steps{progress};
    steps.Begin(2);
    const CMeasure* first = GetMeasure(0);
    const bool wasTablature = BeginningClefType(first) == kClefTablature;
    const int lines = first != nullptr ? first->GetFavouriteMeasureParam(CMeasure::kLineCount) : 5;
    {
        const Edit edit(op);
        StoreMidiPitches();
        // Five lines over the height the staff had.
        SetLinesOnAllMeasures(op, 5, 2, 4, kFiveLineOffset);
        RemoveClefsOfAllMeasures(op, false);
        InsertFirstClef(op, wasTablature && lines < 6 ? kClefBass : kClefTreble);
        steps.Step();
        // The conversion empties the events of their voices: an event left
        // with none goes too, as it does from a tablature (and as a loaded
        // file drops it), or it would stay in the measure with no time and
        // time the symbols placed between the events wrongly.
        EachMeasure(m_measures, steps, [op](CMeasure* measure) {
            measure->Tabulature_ConvertChunks(op);
            measure->Tabulature_RemoveIncorrectChunks(op);
            measure->AutoBeamStems(op);
        });
    }
    steps.End();
}

void CStaff::MakePercussionStaff(CScoreOperator* op, CProgressInterface* progress)
{
    if (IsPercussionStaff())
        return;
    const Progress steps{progress};
    const Edit edit(op);
    steps.Begin(2);
    if (IsTabulature())
        MakeMelodyStaff(op, nullptr);
    steps.Step();
    RemoveClefsOfAllMeasures(op, false);
    RemoveAllKeySignatures(op);
    InsertFirstClef(op, kClefPercussion);
    steps.Step();
    steps.End();
}

bool CStaff::MakeTabulature(CScoreOperator* op, int strings, const std::vector<int>& tuning,
                            bool convertTablatureFirst, CProgressInterface* progress)
{
    // A tablature needs two strings: fewer would divide the staff's height
    // by zero or less.
    if (strings < kMinTablatureStrings)
        return false;
    const Progress steps{progress};
    steps.Begin(2);
    {
        const Edit edit(op);
        if (IsPercussionStaff() || (convertTablatureFirst && IsTabulature()))
            MakeMelodyStaff(op, nullptr);
        StoreMidiPitches();
        SetLinesOnAllMeasures(op, strings, 1, strings - 1, kTablatureOffsetBase - strings);
        RemoveClefsOfAllMeasures(op, false);
        RemoveAllKeySignatures(op);
        if (CClefChunk* clef = InsertFirstClef(op, kClefTablature)) {
            // The first entry tunes the last string; entries past the
            // strings are not read, and strings a short tuning leaves out
            // keep the standard tuning.
            const int given = static_cast<int>(tuning.size());
            for (int i = 0; i < strings && given > 0; ++i) {
                const int string = strings - 1 - i;
                const int pitch = i < given ? tuning[static_cast<std::size_t>(i)]
                                            : CClefChunk::GetStandardMidiPitchForTabulatureString(strings, string);
                clef->SetMidiPitchForTabulatureString(op, string, pitch);
            }
        }
        steps.Step();
        EachMeasure(m_measures, steps, [op](CMeasure* measure) {
            measure->Tabulature_ConvertChunks(op);
            measure->Tabulature_RemoveIncorrectChunks(op);
        });
        SetNameAndNameAbbr(op, CString(), CString());
        for (int voice = 0; voice < kVoices; ++voice) {
            if (OperatorRecords(op))
                op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, CStaffInstrument::kNoProgram));
            else
                SetInstrumentNumberDirect(voice, CStaffInstrument::kNoProgram);
        }
        SetTemplateIndex(op, strings == 6 ? kSixStringTemplate : kOtherTablatureTemplate);
        CheckLongSymbols();
        RecalculateLongSymbols();
        for (CMeasure* measure : m_measures)
            if (measure != nullptr)
                measure->SetupTimePositions(false);
    }
    steps.End();
    return true;
}

void CStaff::RemoveAllClefs(CScoreOperator* op)
{
    RemoveClefsOfAllMeasures(op, false);
}

void CStaff::RemoveAllBegClefs(CScoreOperator* op)
{
    RemoveClefsOfAllMeasures(op, true);
}

void CStaff::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force)
{
    int type = kClefTreble;
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr || !measure->IsVisible())
            continue;
        if (const int found = BeginningClefType(measure))
            type = found;
        break;
    }
    RemoveClefsOfAllMeasures(op, force);
    InsertFirstClef(op, type);
}

} // namespace qn
