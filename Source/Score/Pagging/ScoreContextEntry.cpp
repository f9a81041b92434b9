// The editing context's entry of notes, rests and stems: new vertical
// events, stems, rests and chord notes from a click, changes of value,
// dots, direction and hidden state, tablature stems and the typing of their
// frets, articulations, two-stem tremolos and accidentals.  Each member is
// one undoable step on the score operator.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/StemCommands.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace qn {

namespace {

// Captions of the entry steps.
constexpr unsigned kCaptionAddNotehead = 44007;      // "Add notehead"
constexpr unsigned kCaptionInsertNoteVE = 44009;     // "Insert note" (new vertical event)
constexpr unsigned kCaptionInsertNote = 44010;       // "Insert note" (existing event)
constexpr unsigned kCaptionInsertRestVE = 44013;     // "Insert rest" (new vertical event)
constexpr unsigned kCaptionInsertRest = 44014;       // "Insert rest" (existing event)
constexpr unsigned kCaptionChangeArticulation = 44041;
constexpr unsigned kCaptionInsertAccidental = 44046;
constexpr unsigned kCaptionChangeDots = 44085;
constexpr unsigned kCaptionFlipStems = 44092;        // "Flip selected stems"
constexpr unsigned kCaptionChangeNote = 44158;
constexpr unsigned kCaptionChangeRest = 44159;
constexpr unsigned kCaptionInsertTremolo = 44192;

// Palette modifiers read here.
constexpr unsigned kRightBeam = stemcommands::kRightBeamCommand;
constexpr unsigned kMiddleBeam = stemcommands::kMiddleBeamCommand;
constexpr unsigned kLeftBeam = stemcommands::kLeftBeamCommand;

// Notehead shape modifiers in the order they are applied: the last one on
// gives the shape.
constexpr std::array<std::pair<unsigned, int>, 5> kNoteheadShapes = {
    {{16569, 1}, {16571, 3}, {16572, 4}, {16570, 2}, {16573, 5}}};

// Articulation of each palette command.
constexpr std::array<std::pair<unsigned, ArticulationType>, 15> kArticulations = {{
    {16434, kArticulationStaccato},
    {16435, kArticulationTenuto},
    {16437, kArticulationAccent},
    {16438, kArticulationSoftAccent},
    {16443, kArticulationTremolo1},
    {16444, kArticulationTremolo2},
    {16445, kArticulationTremolo3},
    {16446, kArticulationTremolo4},
    {16549, kArticulationDownBow},
    {16550, kArticulationUpBow},
    {16517, kArticulationSforzando},
    {16516, kArticulationSforzato},
    {16548, kArticulationTurn},
    {16441, kArticulationMordent},
    {16442, kArticulationInvertedMordent},
}};

// A stem of a note of the pitch points down: the note lies above the
// middle line of its staff.
bool PointsDownFor(int pitch)
{
    return (pitch | kPitchOwnStaff) > CStemChunk::kFlipThreshold;
}

bool IsStemless(ENF_DURATION value)
{
    return value == kBreve || value == kWhole;
}

uint32_t PaletteMode()
{
    return CEMFPalettes::GetInstance()->GetModeWord();
}

bool IsOn(unsigned command)
{
    return CEMFPalettes::GetInstance()->IsCommandOn(command);
}

// The spanning symbols an edit of `measure` may have changed: those that
// reach into the systems from the measure's to that of `last`, the last
// measure the edit's voice reorder took down the staff (the measure itself
// without one).  A symbol wholly elsewhere keeps its stems and notes, so a
// note entered on a long staff checks the symbols around it, not the
// staff's.
void CheckLongSymbolsOf(const CMeasure* measure, const CMeasure* last = nullptr)
{
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr)
        return;
    const CSystem* first = measure->GetSystem();
    const CSystem* end = last != nullptr && last->GetStaff() == staff ? last->GetSystem() : first;
    if (first == nullptr || end == nullptr) {
        staff->CheckLongSymbols();
        return;
    }
    staff->CheckLongSymbolsOver(std::min(first->GetPosition(), end->GetPosition()),
                                std::max(first->GetPosition(), end->GetPosition()));
}

// A beam that goes: its stems leave it first (recorded), then it goes.
void RemoveBeam(CScoreOperator* op, CBeamChunkData* beam)
{
    if (beam != nullptr)
        beam->Remove(op, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

int CScoreContext::ArticulationForCommand(unsigned int command)
{
    for (const auto& [id, kind] : kArticulations)
        if (id == command)
            return kind;
    return kArticulationStaccato;
}

void CScoreContext::AfterEdit(CScoreOperator* op, CMeasure* measure, bool beams)
{
    if (measure == nullptr)
        return;
    const uint32_t mode = CEMFPalettes::GetInstance()->GetModeWord();
    if (beams && (mode & CEMFPalettes::kModeAutoBeaming) != 0)
        measure->RegenerateAutoBeams(op);
    if ((mode & CEMFPalettes::kModeAutoSpacing) != 0 && measure->GetSystem() != nullptr)
        measure->GetSystem()->Punctuate(op);
}

void CScoreContext::ApplyBeamTools(CStemChunk* stem)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (palettes->IsCommandOn(kLeftBeam)) {
        stem->ConnectWithPrevBeam(m_pOperator);
        palettes->UpdateCommandsState(kRightBeam);
    } else if (palettes->IsCommandOn(kRightBeam)) {
        stem->ConnectWithNextBeam(m_pOperator);
        palettes->UpdateCommandsState(kLeftBeam);
    } else if (palettes->IsCommandOn(kMiddleBeam)) {
        stem->ConnectWithBothBeams(m_pOperator);
    }
}

void CScoreContext::ForgetRectOf(const CChunk* chunk)
{
    if (m_pCurRect == nullptr || chunk == nullptr)
        return;
    CChunk* shown = m_pCurRect->GetChunk();
    bool hit = shown == chunk;
    if (const auto* note = dynamic_cast<const CNoteBaseChunk*>(shown))
        hit = hit || note->GetParent() == chunk;
    if (hit)
        DropCurrentRect();
}

void CScoreContext::ForgetRectOf(const CLongChunkData* data)
{
    if (m_pCurRect == nullptr || data == nullptr)
        return;
    if (const auto* piece = dynamic_cast<const CLongChunk*>(m_pCurRect->GetChunk()))
        if (piece->GetData() == data)
            DropCurrentRect();
}

CVerticalEventChunk* CScoreContext::CreateVEAt(int x, int shift)
{
    ValidateIfNeeded();
    if (m_pCurrentStaff == nullptr)
        return nullptr;
    CMeasure* measure = nullptr;
    int local = 0;
    if (!m_pCurrentStaff->FindMeasureForScreenX(x - shift, measure, local, false) || measure == nullptr)
        return nullptr;
    // A measure squeezed to no inside width has no place for an event.
    int position = 0;
    if (!measure->GetLogicalPosForCurrentX(local, position))
        return nullptr;
    measure->Show(m_pOperator, true);
    if (measure->IsRepeatLast())
        measure->SetRepeatLastMeasure(m_pOperator, false);
    measure->RemoveMultiMeasureRest(m_pOperator);
    return CVerticalEventChunk::Create(m_pOperator, measure, position < 1 ? 1 : position);
}

// ---------------------------------------------------------------------------
// New vertical events

void CScoreContext::CreateVEAndStem(int x, ENF_DURATION duration, int pitch, int dots, bool flip, GraceType grace,
                                    bool hidden)
{
    if (m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionInsertNoteVE);
    const int lineDistance = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetLineDistance() : 0;
    const int shift = grace != kGraceNone ? lineDistance * 9 / 16 : lineDistance * 9 / 8;
    CVerticalEventChunk* event = CreateVEAt(x, shift);
    if (event == nullptr)
        return;
    event->SetGrace(m_pOperator, grace);
    InsertStem(event, duration, pitch, dots, flip, hidden);
}

void CScoreContext::CreateVEAndTabulatureStem(int x, ENF_DURATION duration, int pitch, int dots, bool voice)
{
    if (m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionInsertNoteVE);
    const int lineDistance = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetLineDistance() : 0;
    if (CVerticalEventChunk* event = CreateVEAt(x, lineDistance * 9 / 8))
        InsertTabulatureStem(event, duration, pitch, dots, voice);
}

void CScoreContext::CreateVEAndRest(int x, ENF_DURATION duration, int pitch, int dots, bool hidden, bool voice)
{
    if (m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionInsertRestVE);
    if (CVerticalEventChunk* event = CreateVEAt(x, 0))
        InsertRest(event, duration, pitch, dots, hidden, voice);
}

// ---------------------------------------------------------------------------
// Symbols in an existing event

void CScoreContext::InsertStem(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots, bool flip,
                               bool hidden)
{
    if (event == nullptr || m_pOperator == nullptr)
        return;
    const int voice = event->FindFreeVoice();
    if (voice < 0)
        return;
    CMeasure* measure = event->GetMeasure();
    const CMeasure* last = measure;
    {
        CScopedScoreAction action(m_pOperator, kCaptionInsertNote);
        auto* stem = dynamic_cast<CStemChunk*>(CStemChunk::Create(m_pOperator, event, voice, duration));
        if (stem == nullptr)
            return;
        stem->SetHidden(m_pOperator, hidden);
        InsertNoteHead(stem, pitch | kPitchOwnStaff);
        stem->ChangeDots(m_pOperator, dots, false);
        if (event->GetGraceType() != kGraceNone)
            stem->SetHeight(m_pOperator, stem->GetRawStemHeight() / 2);
        const bool flipped = ((PaletteMode() & CEMFPalettes::kModeFlip) != 0) != flip;
        const bool down = PointsDownFor(pitch) != flipped;
        if (stem->IsStemDown() != down)
            stem->Flip(m_pOperator, false);
        stem->SetDrawPriority(m_pOperator, down ? stem->GetVoice() : stem->GetVoice() + 4);
        if (measure != nullptr)
            last = measure->ReorderVoicesAfterEdit(m_pOperator);
        ApplyBeamTools(stem);
        AfterEntry(measure, true);
    }
    CheckLongSymbolsOf(measure, last);
}

void CScoreContext::InsertTabulatureStem(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots,
                                         bool voice)
{
    if (event == nullptr || m_pOperator == nullptr)
        return;
    const int slot = voice ? 1 : 0;
    CMeasure* measure = event->GetMeasure();
    const uint32_t eventID = event->GetID();
    {
        CScopedScoreAction action(m_pOperator, kCaptionInsertNote);
        CDurationChunk* there = event->GetVoiceChunk(slot);
        if (auto* tab = dynamic_cast<CTabulatureStemChunk*>(there)) {
            // A further string of the chord.
            InsertTabulatureNote(tab, pitch);
        } else {
            if (there != nullptr) {
                ForgetRectOf(there);
                there->Remove(m_pOperator, nullptr);
                // The event is taken again by its identifier: nothing is
                // assumed of what the removal left.
                event = measure != nullptr ? dynamic_cast<CVerticalEventChunk*>(measure->FindChunkByID(eventID))
                                           : nullptr;
                if (event == nullptr || event->GetVoiceChunk(slot) != nullptr)
                    return;
            }
            auto* stem = dynamic_cast<CTabulatureStemChunk*>(
                CTabulatureStemChunk::Create(m_pOperator, event, slot, duration));
            if (stem == nullptr)
                return;
            InsertTabulatureNote(stem, pitch);
            stem->ChangeDots(m_pOperator, dots, false);
        }
        AfterEntry(measure, true);
    }
    CheckLongSymbolsOf(measure);
}

void CScoreContext::InsertRest(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots, bool hidden,
                               bool voice)
{
    if (event == nullptr || m_pOperator == nullptr)
        return;
    int slot = event->FindFreeVoice();
    if (slot < 0)
        return;
    const bool tablature = event->IsTabulatureVE();
    if (tablature) {
        slot = voice ? 1 : 0;
        if (event->GetVoiceChunk(slot) != nullptr)
            return;
    }
    CMeasure* measure = event->GetMeasure();
    CScopedScoreAction action(m_pOperator, kCaptionInsertRest);
    CRestChunk* rest = CRestChunk::Create(m_pOperator, event, slot, duration);
    if (rest == nullptr)
        return;
    rest->ChangeDots(m_pOperator, dots, false);
    rest->SetHidden(m_pOperator, hidden);
    // A rest beside another voice stands where it was clicked; the only
    // one keeps the middle of the staff.
    if (event->GetVoicesCount(false) > 1)
        rest->SetBasePitch(m_pOperator, pitch);
    if (!tablature && measure != nullptr)
        measure->ReorderVoicesAfterEdit(m_pOperator);
    AfterEntry(measure, !tablature);
}

// ---------------------------------------------------------------------------
// Changes of stems and rests

void CScoreContext::ChangeStem(CStemChunk* stem, ENF_DURATION duration, int pitch, int dots, bool flip, bool hidden)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    const CMeasure* last = measure;
    if (flip) {
        {
            CScopedScoreAction action(m_pOperator, kCaptionFlipStems);
            stem->Flip(m_pOperator, false);
        }
        CheckLongSymbolsOf(measure);
        return;
    }
    if (duration == stem->GetDuration() && stem->FindNote(pitch | kPitchOwnStaff) == nullptr) {
        // The same value at a new pitch: a chord note.
        {
            CScopedScoreAction action(m_pOperator, kCaptionAddNotehead);
            InsertNoteHead(stem, pitch | kPitchOwnStaff);
            AfterEntry(measure, true);
        }
        CheckLongSymbolsOf(measure);
        return;
    }
    {
        CScopedScoreAction action(m_pOperator, kCaptionChangeNote);
        const bool wasStemless = IsStemless(stem->GetDuration());
        stem->SetDuration(m_pOperator, duration);
        stem->SetHidden(m_pOperator, hidden);
        stem->ChangeDots(m_pOperator, dots, false);
        // A breve or whole note has no stem (height 0); one that gains a
        // stem takes the default length.
        if (wasStemless || IsStemless(duration))
            stem->SetHeight(m_pOperator, IsStemless(duration) ? 0 : CStemChunk::kDefaultHeight);
        if (CBeamChunkData* beam = stem->GetBeam()) {
            // The stem leaves its beam; the stems on either side keep theirs.
            beam->BreakBeamAfterStem(m_pOperator, stem);
            if (CBeamChunkData* left = stem->GetBeam())
                left->BreakBeamBeforeStem(m_pOperator, stem);
            if (CBeamChunkData* own = stem->GetBeam()) {
                ForgetRectOf(own);
                RemoveBeam(m_pOperator, own);
            }
        }
        if (wasStemless && stem->IsStemDown() != PointsDownFor(pitch))
            stem->Flip(m_pOperator, false);
        if (measure != nullptr)
            last = measure->ReorderVoicesAfterEdit(m_pOperator);
        ApplyBeamTools(stem);
        AfterEntry(measure, true);
    }
    CheckLongSymbolsOf(measure, last);
}

namespace {

// The selected symbols of one kind in the part, staff by staff, measure by
// measure, event by event, slot by slot; taken before any of them changes,
// since a change may reorder the slots of an event.
template <typename Kind>
std::vector<Kind*> SelectedInPart(CPart* part)
{
    std::vector<Kind*> found;
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return found;
    for (int s = 0; s < manager->GetNumOfStaffs(); ++s) {
        const CStaff* staff = manager->GetStaffRef(s);
        if (staff == nullptr)
            continue;
        for (int m = 0; m < staff->GetNumOfMeasures(); ++m) {
            const CMeasure* measure = staff->GetMeasure(m);
            if (measure == nullptr)
                continue;
            for (CMeasureChunk* chunk : measure->GetChunks()) {
                auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
                if (event == nullptr || !event->HasSelected(0))
                    continue;
                for (CDurationChunk* each : event->GetVoices())
                    if (each != nullptr && each->GetType() == Kind::kType && each->IsSelected())
                        found.push_back(static_cast<Kind*>(each));
            }
        }
    }
    return found;
}

} // namespace

void CScoreContext::ChangeSelectedStems(ENF_DURATION duration, int dots, bool flip, bool hidden)
{
    for (CStemChunk* stem : SelectedInPart<CStemChunk>(GetCurrentPart()))
        if (const CNoteChunk* first = stem->GetFirstNote())
            ChangeStem(stem, duration, first->GetPitch(), dots, flip, hidden);
}

void CScoreContext::ChangeSelectedRest(ENF_DURATION duration, int dots, bool hidden)
{
    for (CRestChunk* rest : SelectedInPart<CRestChunk>(GetCurrentPart()))
        ChangeRest(rest, duration, dots, hidden);
}

void CScoreContext::ChangeRest(CRestChunk* rest, ENF_DURATION duration, int dots, bool hidden)
{
    if (rest == nullptr || m_pOperator == nullptr)
        return;
    CMeasure* measure = rest->GetParentMeasure();
    CScopedScoreAction action(m_pOperator, kCaptionChangeRest);
    rest->SetDuration(m_pOperator, duration);
    rest->ChangeDots(m_pOperator, dots, false);
    rest->SetHidden(m_pOperator, hidden);
    if (measure != nullptr)
        measure->ReorderVoicesAfterEdit(m_pOperator);
    AfterEntry(measure, true);
}

void CScoreContext::ChangeTabulatureStem(CTabulatureStemChunk* stem, ENF_DURATION duration, int dots)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    if (duration != stem->GetDuration() || dots != stem->GetNumDots()) {
        CScopedScoreAction action(m_pOperator, kCaptionChangeNote);
        stem->SetDuration(m_pOperator, duration);
        stem->ChangeDots(m_pOperator, dots, false);
        AfterEntry(measure, true);
    }
    CheckLongSymbolsOf(measure);
}

// ---------------------------------------------------------------------------
// Notes

void CScoreContext::InsertNoteHead(CStemChunk* stem, int pitch)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    CNoteChunk* note = nullptr;
    {
        CScopedScoreAction action(m_pOperator, kCaptionAddNotehead);
        note = CNoteChunk::Create(m_pOperator, stem, pitch | kPitchOwnStaff);
        if (note == nullptr)
            return;
        if (CBeamChunkData* beam = stem->GetBeam())
            if (note->GetPitch() == stem->GetHiPitch() || note->GetPitch() == stem->GetLoPitch())
                beam->GetPitchesFromStems(m_pOperator);
        for (const auto& [command, shape] : kNoteheadShapes)
            if (IsOn(command))
                note->SetNotehead(m_pOperator, shape);
        AfterEntry(stem->GetParentMeasure(), false);
    }
    note->PlaySelf();
}

void CScoreContext::InsertTabulatureNote(CTabulatureStemChunk* stem, int pitch)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    CTabulatureNoteChunk* note = nullptr;
    {
        CScopedScoreAction action(m_pOperator, kCaptionAddNotehead);
        note = CTabulatureNoteChunk::CreateOnPitch(m_pOperator, stem, pitch);
        AfterEntry(stem->GetParentMeasure(), false);
        if (note != nullptr)
            StartEditingTabulatureNote(note, true);
    }
    if (note != nullptr)
        note->PlaySelf();
}

CTabulatureNoteChunk* CScoreContext::GetEditedTabNote() const
{
    if (m_pEditedTabNote == nullptr)
        return nullptr;
    // The note is looked up from the score down: an undo may have deleted
    // it (and a redo made it again at another address).
    CTabulatureNoteChunk* found = nullptr;
    for (int p = 0; found == nullptr && m_pScore != nullptr && p < m_pScore->GetPartCount(); ++p) {
        const CSystemManager* manager = m_pScore->GetPart(p)->GetSystemManager();
        for (int s = 0; found == nullptr && manager != nullptr && s < manager->GetNumOfStaffs(); ++s) {
            const CStaff* staff = manager->GetStaffRef(s);
            for (int m = 0; found == nullptr && staff != nullptr && m < staff->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = staff->GetMeasure(m);
                const CChunk* event = measure != nullptr ? measure->FindChunkByID(m_editedTabNoteIDs[0]) : nullptr;
                const CChunk* stem = event != nullptr ? event->FindSubChunkByID(m_editedTabNoteIDs[1]) : nullptr;
                if (stem != nullptr)
                    found = dynamic_cast<CTabulatureNoteChunk*>(stem->FindSubChunkByID(m_editedTabNoteIDs[2]));
            }
        }
    }
    m_pEditedTabNote = found;
    return found;
}

void CScoreContext::StartEditingTabulatureNote(CTabulatureNoteChunk* note, bool first)
{
    if (m_pEditedTabNote != nullptr)
        StopEditingTabulatureNote();
    if (note == nullptr)
        return;
    const CDurationChunk* stem = note->GetParent();
    const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    if (event == nullptr)
        return;
    m_pEditedTabNote = note;
    m_editedTabNoteIDs[0] = event->GetID();
    m_editedTabNoteIDs[1] = stem->GetID();
    m_editedTabNoteIDs[2] = note->GetID();
    note->SetTypingStateDirect(first ? 1 : 2);
    const IPropertiesOwner* settings = CGProperties::getInstance();
    const int seconds = settings != nullptr ? settings->GetPropertyValue_int(kTabNoteTimeoutSetting) : 0;
    if (m_pHost != nullptr) {
        if (seconds > 0)
            m_pHost->SetContextTimer(kTabNoteTimer, static_cast<unsigned int>(seconds) * 1000U);
        m_pHost->InvalidateContext();
    }
}

void CScoreContext::ChangeAccidental(CNoteChunk* note, unsigned char code)
{
    if (note == nullptr || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionInsertAccidental);
    note->ChangeAccidental(m_pOperator, code);
    const CDurationChunk* stem = note->GetParent();
    AfterEntry(stem != nullptr ? stem->GetParentMeasure() : nullptr, false);
}

// ---------------------------------------------------------------------------
// Marks of stems and dots

void CScoreContext::AddStemArticulation(CStemChunk* stem, unsigned int command, bool upper)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    const auto kind = static_cast<ArticulationType>(ArticulationForCommand(command));
    CScopedScoreAction action(m_pOperator, kCaptionChangeArticulation);
    const CMeasure* measure = stem->GetParentMeasure();
    CSystemManager* manager =
        measure != nullptr && measure->GetStaff() != nullptr ? measure->GetStaff()->GetSystemManager() : nullptr;
    if (stem->IsSelected() && manager != nullptr)
        manager->InsertArticulationToSelectedStems(m_pOperator, kind, upper);
    else
        stem->InsertArticulation(m_pOperator, kind, upper);
}

void CScoreContext::InsertLongTremolo(CStemChunk* stem, int strokes)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    if (CLongTremoloChunkData* tremolo = stem->GetLongTremolo()) {
        CScopedScoreAction action(m_pOperator, kCaptionInsertTremolo);
        tremolo->SetProperty(m_pOperator, kLongChunkTremoloValue, strokes);
        return;
    }
    CStemChunk* partner = stem->GetLongTremoloCandidate();
    if (partner == nullptr)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    CScopedScoreAction action(m_pOperator, kCaptionInsertTremolo);
    for (CStemChunk* each : {stem, partner})
        if (CBeamChunkData* beam = each->GetBeam()) {
            ForgetRectOf(beam);
            RemoveBeam(m_pOperator, beam);
        }
    if (CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(m_pOperator, stem, partner))
        tremolo->SetProperty(m_pOperator, kLongChunkTremoloValue, strokes);
    if (measure != nullptr)
        measure->SetupTimePositions(false);
    AfterEntry(measure, false);
}

void CScoreContext::ChangeNumDots(CDurationChunk* symbol, int delta)
{
    if (symbol == nullptr || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionChangeDots);
    symbol->ChangeDots(m_pOperator, delta, true);
    AfterEntry(symbol->GetParentMeasure(), true);
}

} // namespace qn
