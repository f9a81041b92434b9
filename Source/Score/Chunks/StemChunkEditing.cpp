// The editing operations of chord stems: creation and deletion, notes and
// pitches, split voices, two-note tremolo partners, ties of whole chords,
// the palette commands a stem accepts, recognition support and paste.
// Beam connections are the beam symbols' side of a stem.
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/StemCommands.h"

#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace qn {

namespace {

using namespace stemcommands;

constexpr int kNoCoordinate = 0x7FFFFFFF;
constexpr int kDefaultFermataValue = 50;


bool Between(unsigned command, unsigned first, unsigned last)
{
    return command >= first && command <= last;
}

bool HasRecogArea(const CNoteChunk* note)
{
    return note->GetRecogRect().m_nPage != -1;
}

// The smallest (largest) coordinate over the notes with a recognition area:
// 0x7FFFFFFF (0) without one.
int RecogExtreme(const std::list<CNoteChunk*>& notes, int (*coordinate)(const CRect&), bool smallest)
{
    int value = smallest ? kNoCoordinate : 0;
    for (const CNoteChunk* note : notes) {
        if (!HasRecogArea(note))
            continue;
        const int c = coordinate(note->GetRecogRect().m_rect);
        value = smallest ? std::min(value, c) : std::max(value, c);
    }
    return value;
}

// Moves the end (or begin) marker of each symbol whose last (first) stem is
// in `event` to the position in `measure` (see MoveAllLongSymbolEndsTo).
template <typename Symbol>
void MoveMarkersOf(const CCompactList<Symbol*>& symbols, const CVerticalEventChunk* event, CMeasure* measure,
                   CScoreOperator* op, int position, bool ends, bool anyMeasure, bool force, bool anyCount)
{
    // A move rebuilds the symbols' stems and so the stem's own lists.
    for (Symbol* symbol : symbols.ToVector()) {
        const auto stems = symbol->GetStems();
        if (stems.empty() || (ends ? stems.back() : stems.front())->GetVe() != event)
            continue;
        CLongChunkEnd* marker = ends ? symbol->GetEndChunk() : symbol->GetBeginChunk();
        if (marker == nullptr || marker->GetMeasure() == nullptr)
            continue;
        if (marker->GetMeasure() != measure) {
            if (!anyMeasure)
                continue;
        } else {
            const bool beyond = ends ? marker->GetLogicalPos() < position : marker->GetLogicalPos() > position;
            if (!beyond && (force || (!anyCount && stems.size() < 2)))
                continue;
        }
        if (marker->GetMeasure() == measure && marker->GetLogicalPos() == position)
            continue;
        marker->MoveTo(op, measure, position);
    }
}

} // namespace

CDurationChunk* CStemChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int voice, ENF_DURATION value)
{
    return COpStemIns::CreateInVoice(op, event, voice, kType, value);
}

bool CStemChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    const bool top = rect != nullptr && (rect->m_nFlags & CStaffRect::kTopArticulationZone) != 0;
    const bool bottom = rect != nullptr && (rect->m_nFlags & CStaffRect::kBottomArticulationZone) != 0;
    if (top || bottom) {
        if (op != nullptr)
            op->BeginOperation(kCaptionDeleteArticulation);
        if (top ? GetFermata() < 0 : GetFermata() > 0)
            SetFermata(op, 0);
        CStemArticulation set = m_articulation;
        if (top)
            set.RemoveTopArticulation();
        else
            set.RemoveBottomArticulation();
        SetArticulation(op, set);
        if (op != nullptr)
            op->FinishOperation();
        return true;
    }

    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(kCaptionDeleteNote);
    // Until the stem itself goes, its own layout waits: the values set back
    // and the notes deleted below would lay its heads and its event out
    // again for nothing, and the stem's deletion lays the event out.  A
    // stem of a two-note tremolo is laid out as before (the tremolo's
    // removal sets its partner up from it).
    std::optional<LeavingWhole> leaving;
    if (records && m_pLongTremolo == nullptr)
        leaving.emplace(this);
    if (records) {
        // A stem re-created by undo has only its value and voice: these
        // changes' inverses give back the rest.  A value that already is
        // the one a stem is made with (no dots, no fermata, the partial
        // beams to the right, shown) needs nothing given back.  The
        // articulations' and the fermata value's defaults come from the
        // settings, which may differ by the time of the undo: always kept.
        SetArticulation(op, CStemArticulation());
        SetHeight(op, m_nStemHeight);
        if (GetNumDots() != 0)
            SetProperty(op, kStemParamDots, 0);
        SetDrawPriority(op, 0);
        if (GetFermata() != 0)
            SetFermata(op, 0);
        SetProperty(op, kStemParamFermataValue, kDefaultFermataValue);
        if (GetPartialBeamDirection() != 1)
            SetProperty(op, kStemParamPartialBeam, 1);
        SetPermanentVoice(op, -1);
        if (IsHidden())
            SetHidden(op, false);
    }
    // A two-note tremolo is no tremolo without this stem: it goes first, as
    // steps of its own, so that undo gives it back once the stem and its
    // notes are back, with both stems in their places.
    if (CLongTremoloChunkData* tremolo = m_pLongTremolo)
        tremolo->Remove(op, nullptr);
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes)
        note->Remove(op, nullptr);
    leaving.reset();
    // The stem leaves its beam as a step of its own, so that undo puts it
    // back in its place there.  The staff's clean-up of beams and spanning
    // data left without stems is the spanning symbols' side of the stem.
    if (CBeamChunkData* beam = GetBeam())
        beam->Deassociate(op, this);
    COpStemDel::Delete(op, this);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

void CStemChunk::CloneNotesFrom(CScoreOperator* op, const CStemChunk* other)
{
    if (other == nullptr || other == this)
        return;
    const std::vector<int> pitches = [other] {
        std::vector<int> list;
        for (const CNoteChunk* note : other->m_notes.GetList())
            list.push_back(note->GetPitch());
        return list;
    }();
    for (int pitch : pitches)
        if (FindNote(pitch) == nullptr)
            CNoteChunk::Create(op, this, pitch);
}

void CStemChunk::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, int headType)
{
    if (model != nullptr) {
        const CStemChunk* stem = model->GetStem();
        if (stem == nullptr || stem->GetDuration() != GetDuration() || stem->GetNumDots() != GetNumDots() ||
            stem->HasBeam() != HasBeam())
            return;
    }
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes) {
        if (model != nullptr && (note->GetPitch() != model->GetPitch() ||
                                 note->GetAccidental() != model->GetAccidental() ||
                                 note->GetMidiPitch(false) != model->GetMidiPitch(false)))
            continue;
        note->SetNotehead(op, headType);
    }
}

void CStemChunk::SplitVoice(CScoreOperator* op)
{
    CVerticalEventChunk* event = GetVe();
    const int count = GetNotesCount();
    if (event == nullptr || count == 0 || count % 2 != 0 || event->FindFreeVoice() < 0)
        return;
    if (IsStemDown())
        Flip(op, true);
    CDurationChunk* created = Create(op, event, -1, GetDuration());
    auto* lower = dynamic_cast<CStemChunk*>(created);
    if (lower == nullptr)
        return;
    if (GetNumDots() != 0)
        lower->ChangeDots(op, GetNumDots(), false);
    if (!lower->IsStemDown())
        lower->Flip(op, true);
    for (int i = 0; i < count / 2; ++i)
        if (CNoteChunk* lowest = GetFirstNote())
            lowest->ChangeStem(op, lower);
}

void CStemChunk::ChangeHalfBeamDirection(CScoreOperator* op)
{
    SetProperty(op, kStemParamPartialBeam, GetPartialBeamDirection() == 0 ? 1 : 0);
}

CStemChunk* CStemChunk::GetLongTremoloCandidate() const
{
    const CMeasure* measure = GetParentMeasure();
    if (measure == nullptr)
        return nullptr;
    auto* next = dynamic_cast<CStemChunk*>(measure->FindNextStemInVoice(this, GetVoice()));
    if (next == nullptr || next->GetType() != kType)
        return nullptr;
    if (GetGraceType() != kGraceNone || next->GetGraceType() != kGraceNone || IsInLongTremolo() ||
        next->IsInLongTremolo())
        return nullptr;
    if (next->GetDuration() != GetDuration() || next->GetNumDots() != GetNumDots())
        return nullptr;
    if (GetDuration() > kQuarter && (HasBeam() || next->HasBeam()))
        return nullptr;
    return next;
}

namespace {

// A stem that a beam may take: a stem or tablature stem shorter than a
// quarter.
bool IsBeamableStem(const CDurationChunk* chunk)
{
    return CBeamChunkData::CanBeBeamed(chunk) && chunk->GetDuration() > kQuarter;
}

// Puts `earlier` and `later`, neighbours in one voice, into one beam.
void JoinInBeam(CScoreOperator* op, CDurationChunk* earlier, CDurationChunk* later)
{
    if (!IsBeamableStem(earlier) || !IsBeamableStem(later) ||
        (earlier->GetGraceType() != kGraceNone) != (later->GetGraceType() != kGraceNone))
        return;
    CBeamChunkData* first = earlier->GetBeam();
    CBeamChunkData* second = later->GetBeam();
    if (first != nullptr && first == second)
        return;
    CScopedScoreAction action(op);
    CBeamChunkData* beam = first;
    if (first != nullptr && second != nullptr) {
        first->JoinBeamWith(op, second);
    } else if (first != nullptr) {
        first->Associate(op, later);
    } else if (second != nullptr) {
        second->Associate(op, earlier);
        beam = second;
    } else {
        const CMeasure* measure = earlier->GetParentMeasure();
        beam = CBeamChunkData::CreateBeam(op, measure != nullptr ? measure->GetStaff() : nullptr);
        if (beam == nullptr)
            return;
        beam->Associate(op, earlier);
        beam->Associate(op, later);
    }
    beam->GetPitchesFromStems(op);
}

CStaff* StaffOf(const CDurationChunk* chunk)
{
    const CMeasure* measure = chunk->GetParentMeasure();
    return measure != nullptr ? measure->GetStaff() : nullptr;
}

} // namespace

void CStemChunk::ConnectWithPrevBeam(CScoreOperator* op)
{
    if (const CStaff* staff = StaffOf(this))
        if (CDurationChunk* previous = staff->FindPrevStemInVoice(this, GetVoice()))
            JoinInBeam(op, previous, this);
}

void CStemChunk::ConnectWithNextBeam(CScoreOperator* op)
{
    if (const CStaff* staff = StaffOf(this))
        if (CDurationChunk* next = staff->FindNextStemInVoice(this, GetVoice()))
            JoinInBeam(op, this, next);
}

void CStemChunk::ConnectWithBothBeams(CScoreOperator* op)
{
    CScopedScoreAction action(op);
    ConnectWithPrevBeam(op);
    ConnectWithNextBeam(op);
}

bool CStemChunk::CanInsertMultiTie() const
{
    const std::list<CNoteChunk*>& notes = m_notes.GetList();
    return std::any_of(notes.begin(), notes.end(), [](const CNoteChunk* note) { return note->CanInsertTie(); });
}

bool CStemChunk::CanDeleteMultiTie() const
{
    const std::list<CNoteChunk*>& notes = m_notes.GetList();
    return std::any_of(notes.begin(), notes.end(), [](const CNoteChunk* note) { return note->GetTie(1) != nullptr; });
}

void CStemChunk::DeleteMultiTie(CScoreOperator* op)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionDeleteMultipleTie);
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes)
        if (CTieChunkData* tie = note->GetTie(1))
            tie->Remove(op, nullptr);
    if (op != nullptr)
        op->FinishOperation();
}

void CStemChunk::InsertMultiTie(CScoreOperator* op, bool flip)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionInsertMultipleTie);
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes) {
        if (!note->CanInsertTie())
            continue;
        CTieChunkData* tie = note->InsertTie(op, false);
        if (tie != nullptr && flip) {
            tie->SetProperty(op, kLongChunkTieDirection, tie->GetProperty(kLongChunkTieDirection) != 0 ? 0 : 1);
            // The shape of the turned tie, recorded so that redo gives it.
            tie->RecalculateSelf();
            tie->RecordShape(op);
        }
    }
    if (op != nullptr)
        op->FinishOperation();
}

bool CStemChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 0x1) != 0)
        return true;
    if ((mode & kModeInsert) != 0 && (mode & kModeNoCommand) != 0 && command == 0)
        return true;
    const bool tremolo = IsInLongTremolo();
    if ((mode & kModeInsert) != 0) {
        if (Between(command, kFirstNoteCommand, kClusterCommand) ||
            Between(command, kFirstArticulationCommand, kLastArticulationCommand) ||
            Between(command, kFirstTupletCommand, kLastTupletCommand) || command == kSforzatoCommand ||
            command == kSforzandoCommand || Between(command, kFirstBowingCommand, kLastBowingCommand) ||
            command == kTupletCommand)
            return true;
        if (command == kMultipleTieCommand && CanInsertMultiTie())
            return true;
        if ((command == kDotCommand || command == kDoubleDotCommand) && GetNumDots() < kMaxDots)
            return true;
        if (Between(command, kFirstTremoloCommand, kLastTremoloCommand) &&
            (tremolo || GetLongTremoloCandidate() != nullptr))
            return true;
    }
    if ((mode & kModeDelete) != 0) {
        if (command == 0 || Between(command, kFirstNoteCommand, kLastNoteCommand))
            return true;
        if (command == kMultipleTieCommand && CanDeleteMultiTie())
            return true;
        if ((command == kDotCommand || command == kDoubleDotCommand) && GetNumDots() > 0)
            return true;
        if (Between(command, kFirstTremoloCommand, kLastTremoloCommand) && tremolo)
            return true;
        const auto placed = [this](CStemArticulation::Field field) { return m_articulation.GetByte(field) != 0; };
        switch (command) {
        case 16434:
            return placed(CStemArticulation::kStaccato);
        case 16435:
            return placed(CStemArticulation::kTenuto);
        case 16437:
            return placed(CStemArticulation::kAccent);
        case 16438:
            return placed(CStemArticulation::kSoftAccent);
        case 16439:
            return GetFermata() != 0;
        case 16441:
            return placed(CStemArticulation::kMordent);
        case 16442:
            return placed(CStemArticulation::kInvertedMordent);
        case 16443:
        case 16444:
        case 16445:
        case 16446:
            return placed(CStemArticulation::kTremoloStrokes);
        case kSforzatoCommand:
        case kSforzandoCommand:
            return placed(CStemArticulation::kSforzato);
        case 16548:
            return placed(CStemArticulation::kTurn);
        case 16549:
        case 16550:
            return placed(CStemArticulation::kBowing);
        default:
            break;
        }
    }
    return (mode & kModeStem) != 0 || (mode & kModeNote) != 0;
}

int CStemChunk::GetRecogPosLeft() const
{
    return RecogExtreme(m_notes.GetList(), [](const CRect& r) { return static_cast<int>(r.left); }, true);
}

int CStemChunk::GetRecogPosRight() const
{
    return RecogExtreme(m_notes.GetList(), [](const CRect& r) { return static_cast<int>(r.right); }, false);
}

int CStemChunk::GetRecogPosTop() const
{
    return RecogExtreme(m_notes.GetList(), [](const CRect& r) { return static_cast<int>(r.top); }, true);
}

int CStemChunk::GetRecogPosBottom() const
{
    return RecogExtreme(m_notes.GetList(), [](const CRect& r) { return static_cast<int>(r.bottom); }, false);
}

void CStemChunk::CalcRecogNoteheadWidth(int& sum, int& count) const
{
    for (const CNoteChunk* note : m_notes.GetList()) {
        if (!HasRecogArea(note))
            continue;
        sum += note->GetRecogRect().m_rect.right - note->GetRecogRect().m_rect.left;
        ++count;
    }
}

void CStemChunk::PostRecogRecalculation()
{
    m_notes.SortChunks();
    ManageNoteSides();
}

CDurationChunk* CStemChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice,
                                                                CScoreOperator* op,
                                                                CPasteAssociationsMap* associations,
                                                                const ClipboardData* clipboard)
{
    if (event == nullptr)
        return nullptr;
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    if (event->IsTabulatureVE()) {
        if (voice > 1)
            return nullptr;
        auto* tab = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Create(op, event, voice, GetDuration()));
        if (tab == nullptr)
            return nullptr;
        if (associations != nullptr)
            associations->insert({GetID(), tab});
        tab->ChangeDots(op, GetNumDots(), false);
        for (CNoteChunk* note : notes)
            note->PasteCopyOfSelfToTabulatureStemChunk(tab, op, associations, clipboard);
        return tab;
    }
    auto* stem = dynamic_cast<CStemChunk*>(Create(op, event, voice, GetDuration()));
    if (stem == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), stem});
    stem->SetHeight(op, m_nStemHeight);
    stem->SetDrawPriority(op, GetDrawPriority());
    stem->SetFermata(op, static_cast<signed char>(GetFermata()));
    stem->SetProperty(op, kStemParamFermataValue, GetFermataValue());
    stem->ChangeDots(op, GetNumDots(), false);
    stem->SetArticulation(op, m_articulation);
    for (CNoteChunk* note : notes)
        note->PasteCopyOfSelfToStemChunk(stem, op, associations, clipboard);
    return stem;
}

void CStemChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool anyMeasure, bool force)
{
    CDurationChunk::MoveAllLongSymbolEndsTo(op, position, anyMeasure, force);
    CMeasure* measure = GetParentMeasure();
    const CVerticalEventChunk* event = GetVe();
    if (measure == nullptr || event == nullptr)
        return;
    MoveMarkersOf(m_slurs, event, measure, op, position, true, anyMeasure, force, false);
    MoveMarkersOf(m_dynamics, event, measure, op, position, true, anyMeasure, force, false);
    MoveMarkersOf(m_all8, event, measure, op, position, true, anyMeasure, force, false);
    MoveMarkersOf(m_trills, event, measure, op, position, true, anyMeasure, force, true);
}

void CStemChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool anyMeasure, bool force)
{
    CDurationChunk::MoveAllLongSymbolBegsTo(op, position, anyMeasure, force);
    CMeasure* measure = GetParentMeasure();
    const CVerticalEventChunk* event = GetVe();
    if (measure == nullptr || event == nullptr)
        return;
    MoveMarkersOf(m_slurs, event, measure, op, position, false, anyMeasure, force, false);
    MoveMarkersOf(m_dynamics, event, measure, op, position, false, anyMeasure, force, false);
    MoveMarkersOf(m_all8, event, measure, op, position, false, anyMeasure, force, false);
    MoveMarkersOf(m_trills, event, measure, op, position, false, anyMeasure, force, true);
}

} // namespace qn
