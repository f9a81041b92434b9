#include "Score/Chunks/TabulatureStemChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/StemCommands.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>

namespace qn {

namespace {

using namespace stemcommands;

constexpr unsigned short kFirstVersionWithVelocityAndBeam = 579;
constexpr int kStepEx = 256;
constexpr int kDefaultLines = 5;
constexpr int kDefaultBottomLine = 0x8000;
constexpr int kDefaultLineDistance = 609;
constexpr int kLow16 = 0xFFFF;
// The staff pitch of a new note pasted from tablature onto a staff.
constexpr int kPastedNotePitch = 0x88000;


bool IsNoteCommand(unsigned command, bool withCluster)
{
    return (command >= kFirstNoteCommand && command <= kLastNoteCommand) || (withCluster && command == kClusterCommand);
}

int Low16(int value)
{
    return value & kLow16;
}

// Notes by line; notes on one line by identifier, so that a note made
// again by an undo (with its old identifier, in whatever order the undo
// makes them) takes its old place.
bool ByLine(const CTabulatureNoteChunk* a, const CTabulatureNoteChunk* b)
{
    if (a->GetLine() != b->GetLine())
        return a->GetLine() < b->GetLine();
    return a->GetID() < b->GetID();
}

} // namespace

// ---------------------------------------------------------------------------
// Tablature notes

CTabulatureNoteChunk::CTabulatureNoteChunk(uint32_t id) : CNoteBaseChunk(kType, id) {}

CTabulatureStemChunk* CTabulatureNoteChunk::GetStem() const
{
    return dynamic_cast<CTabulatureStemChunk*>(m_pStem);
}

CTabulatureNoteChunk* CTabulatureNoteChunk::CreateOnLine(CScoreOperator* op, CTabulatureStemChunk* stem, int line)
{
    auto* note = dynamic_cast<CTabulatureNoteChunk*>(COpNoteIns::CreateNew(op, stem));
    if (note != nullptr)
        note->SetParam(op, kNoteParamLine, line);
    return note;
}

CTabulatureNoteChunk* CTabulatureNoteChunk::CreateOnPitch(CScoreOperator* op, CTabulatureStemChunk* stem,
                                                          int staffPitch)
{
    const CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
    const int bottom = measure != nullptr ? measure->GetBottomLinePitch() : kDefaultBottomLine;
    return CreateOnLine(op, stem, (Low16(staffPitch) - Low16(bottom)) / 2);
}

int CTabulatureNoteChunk::GetLineCount() const
{
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr ? measure->GetNumStaffLines() : kDefaultLines;
}

int CTabulatureNoteChunk::GetPitch() const
{
    const CMeasure* measure = GetParentMeasure();
    const int bottom = measure != nullptr ? measure->GetBottomLinePitch() : kDefaultBottomLine;
    return (bottom | kPitchOwnStaff) + 2 * m_nLine;
}

int CTabulatureNoteChunk::GetOpenString(int line) const
{
    if (const CMeasure* measure = GetParentMeasure())
        return measure->GetMidiPitchForTabulature(line, 0);
    return CClefChunk::GetStandardMidiPitchForTabulatureString(kDefaultLines, line);
}

int CTabulatureNoteChunk::GetMidiPitch(bool) const
{
    return GetOpenString(m_nLine) + m_nFret;
}

void CTabulatureNoteChunk::SetMidiPitch(int pitch, CScoreOperator* op)
{
    auto playable = [&](int line) {
        const int fret = pitch - GetOpenString(line);
        return fret >= 0 && fret <= kMaxChosenFret;
    };
    int line = m_nLine;
    bool found = playable(line);
    if (!found && pitch < GetOpenString(line)) {
        while (!found && line > 0 && pitch < GetOpenString(line))
            found = playable(--line);
    } else if (!found) {
        const int top = GetLineCount() - 1;
        while (!found && line < top && pitch - GetOpenString(line) > kMaxChosenFret)
            found = playable(++line);
    }
    if (found) {
        if (line != m_nLine)
            SetParam(op, kNoteParamLine, line);
        SetParam(op, kNoteParamFret, pitch - GetOpenString(line));
    }
    if (CTabulatureStemChunk* stem = GetStem())
        stem->OnMIDIPitchChange(op);
}

void CTabulatureNoteChunk::AddNum(CScoreOperator* op, int digit)
{
    // A note just made (state 1) takes the digit as its fret; a note being
    // typed (2), or one not under entry, appends it.
    const int fret = m_nTyping == 1 ? digit : (m_nFret * 10 + digit) % (kMaxFret + 1);
    if (op != nullptr)
        op->BeginOperation(0);
    SetParam(op, kNoteParamFret, fret);
    if (op != nullptr)
        op->FinishOperation();
}

void CTabulatureNoteChunk::DelNum(CScoreOperator* op)
{
    if (op != nullptr)
        op->BeginOperation(0);
    SetParam(op, kNoteParamFret, m_nFret / 10);
    if (op != nullptr)
        op->FinishOperation();
}

int CTabulatureNoteChunk::GetParamValue(NoteParamType param) const
{
    if (param == kNoteParamFret)
        return m_nFret;
    if (param == kNoteParamLine)
        return m_nLine;
    return CNoteBaseChunk::GetParamValue(param);
}

void CTabulatureNoteChunk::SetParamDirect(NoteParamType param, int value)
{
    if (param == kNoteParamFret)
        m_nFret = value;
    else if (param == kNoteParamLine)
        m_nLine = value;
    else
        CNoteBaseChunk::SetParamDirect(param, value);
    if (param != kNoteParamFret && param != kNoteParamLine)
        return;
    if (param == kNoteParamLine)
        if (CTabulatureStemChunk* stem = GetStem())
            stem->SortNotes();
    if (m_pStem != nullptr)
        m_pStem->OnPositionChange();
    ScoreTwin().RecalculateNoteGroups(this);
}

void CTabulatureNoteChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    const CStaffRect* own = GetSingleStaffRect();
    if (pool == nullptr || rect == nullptr || own == nullptr)
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set((own->m_nLeft + own->m_nRight) / 2, GetPitch() * kStepEx | kPitchExOwnStaff, kMoveVertical, this,
                kHandleNote);
    list.push_back(index);
}

void CTabulatureNoteChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandleNote)
        return;
    const CMeasure* measure = GetParentMeasure();
    const int bottom = measure != nullptr ? measure->GetBottomLinePitch() : kDefaultBottomLine;
    const int d = static_cast<int16_t>(Low16(2 * m_nLine + bottom) - Low16(y / kStepEx));
    if (d >= 2)
        MoveToLine(op, m_nLine - 1);
    else if (d <= -2)
        MoveToLine(op, m_nLine + 1);
}

bool CTabulatureNoteChunk::MoveToLine(CScoreOperator* op, int line)
{
    if (line < 0 || line >= GetLineCount() || line == m_nLine)
        return false;
    const int fret = GetMidiPitch(false) - GetOpenString(line);
    if (fret < 0 || fret > kMaxFret)
        return false;
    CTabulatureStemChunk* stem = GetStem();
    CTabulatureNoteChunk* other = stem != nullptr ? stem->GetNoteOnLine(line) : nullptr;
    int otherFret = 0;
    if (other != nullptr) {
        otherFret = other->GetMidiPitch(false) - GetOpenString(m_nLine);
        if (otherFret < 0 || otherFret > kMaxFret)
            return false;
    }
    if (op != nullptr)
        op->BeginOperation(0);
    const int oldLine = m_nLine;
    if (other != nullptr) {
        other->SetParam(op, kNoteParamLine, oldLine);
        other->SetParam(op, kNoteParamFret, otherFret);
    }
    SetParam(op, kNoteParamLine, line);
    SetParam(op, kNoteParamFret, fret);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

void CTabulatureNoteChunk::ChangeVoice(CScoreOperator* op, int voice)
{
    CTabulatureStemChunk* stem = GetStem();
    CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    if (event == nullptr)
        return;
    voice = ((voice % 2) + 2) % 2;
    if (voice == stem->GetVoice())
        return;
    CDurationChunk* target = event->GetVoiceChunk(voice);
    if (target != nullptr && target->GetType() != CTabulatureStemChunk::kType)
        return;
    if (op != nullptr)
        op->BeginOperation(kCaptionChangeVoice);
    if (target == nullptr && stem->GetNotesCount() == 1) {
        stem->ChangeVoice(op, voice);
    } else {
        if (target == nullptr) {
            target = CTabulatureStemChunk::Create(op, event, voice, stem->GetDuration());
            if (target != nullptr && stem->GetNumDots() != 0)
                target->ChangeDots(op, stem->GetNumDots(), false);
        }
        if (target != nullptr) {
            ChangeStem(op, target);
            if (stem->GetNotesCount() == 0)
                stem->Remove(op, nullptr);
        }
    }
    if (op != nullptr)
        op->FinishOperation();
}

bool CTabulatureNoteChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    CTabulatureStemChunk* stem = GetStem();
    const bool onNote = rect == nullptr || rect->GetChunk() == this;
    if (op != nullptr)
        op->BeginOperation(kCaptionDeleteNotehead);
    if (onNote && stem != nullptr && stem->GetNotesCount() == 1) {
        CVerticalEventChunk* event = stem->GetVe();
        if (event != nullptr && event->GetVoicesCount(false) == 1)
            event->Remove(op, nullptr);
        else
            stem->Remove(op, nullptr);
    } else {
        Delete(op);
    }
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

void CTabulatureNoteChunk::Delete(CScoreOperator* op)
{
    if (!OperatorRecords(op)) {
        COpNoteDel::DoIt(this, nullptr);
        return;
    }
    // What a re-created note lacks comes back through these changes'
    // inverses (the velocity too, which a new note has at its default).
    // A note whose line tells no pitch plays its twin's, or the one it
    // stored when a reconversion let go of the twin: taken back last, after
    // its line, it is what the note made again plays.  (The new note's
    // line does tell one, which the deletion would keep instead.)
    if (!TellsPitch())
        SetParam(op, kNoteParamTwinPitch, GetParamValue(kNoteParamTwinPitch));
    SetParam(op, kNoteParamLine, 0);
    SetParam(op, kNoteParamFret, 0);
    SetParam(op, kNoteParamBaseVelocity, kDefaultVelocity);
    op->ExecuteAtom(new COpNoteDel(this));
}

bool CTabulatureNoteChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned)
{
    if ((mode & kModeInsert) != 0 && IsNoteCommand(command, true))
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || IsNoteCommand(command, true)))
        return true;
    if ((mode & kModeInsert) != 0 && (mode & kModeNoCommand) != 0 && command == 0)
        return true;
    return (mode & kModeNote) != 0;
}

CNoteBaseChunk* CTabulatureNoteChunk::PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* stem,
                                                                           CScoreOperator* op,
                                                                           CPasteAssociationsMap* associations,
                                                                           const ClipboardData*)
{
    CTabulatureNoteChunk* note = CreateOnLine(op, stem, m_nLine);
    if (note == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), note});
    note->SetParam(op, kNoteParamFret, m_nFret);
    return note;
}

CNoteBaseChunk* CTabulatureNoteChunk::PasteCopyOfSelfToStemChunk(CStemChunk* stem, CScoreOperator* op,
                                                                 CPasteAssociationsMap* associations,
                                                                 const ClipboardData*)
{
    CNoteChunk* note = CNoteChunk::Create(op, stem, kPastedNotePitch);
    if (note == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), note});
    note->SetMidiPitch(MidiPitchToStore(), op);
    return note;
}

void CTabulatureNoteChunk::CalculateRect(CStaffRectPool* pool, int lineDistance, int x, std::vector<int>& list)
{
    if (pool == nullptr)
        return;
    const int width = (lineDistance * 9 / 8) * 3 / 4;
    const int centre = (GetPitch() * kStepEx) | kPitchExOwnStaff;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, x - width, centre + kStepEx, x + width, centre - kStepEx, x);
    if (m_pStem != nullptr)
        if (const CStaffRect* stemRect = m_pStem->GetSingleStaffRect())
            rect->m_pStaff = stemRect->m_pStaff;
    AddRect(pool, index);
    list.push_back(index);
}

void CTabulatureNoteChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    const CStaffRect* rect = GetSingleStaffRect();
    if (dc == nullptr || rect == nullptr)
        return;
    if (IsSelected())
        flags |= CScoreDC::kStateSelected;
    if (IsHidden())
        flags |= CScoreDC::kStateHidden;
    dc->SetDefaultColor(flags, GetVoice(), 0);
    dc->DrawTabulatureNote(rect->m_nAnchorX, GetPitch(), m_nFret);
    if (m_nTyping != 0)
        dc->DrawTabulatureNoteFrame(rect->m_nLeft, rect->m_nTop - 170, rect->m_nRight, rect->m_nBottom + 170);
    dc->RestoreColor(1);
}

void CTabulatureNoteChunk::PrepareLoadData()
{
    CNoteBaseChunk::PrepareLoadData();
    PendingIDs()[0].resize(1, 0);
}

uint32_t CTabulatureNoteChunk::GetStemID_Load() const
{
    return !PendingIDs().empty() && !PendingIDs()[0].empty() ? PendingIDs()[0][0] : 0;
}

void CTabulatureNoteChunk::Load(CENFLoader& loader)
{
    CNoteBaseChunk::Load(loader);
    PrepareLoadData();
    PendingIDs()[0][0] = GetENFNumber<uint32_t>(loader);
    m_nLine = GetENFNumber<uint8_t>(loader);
    m_nFret = GetENFNumber<uint8_t>(loader);
    if (loader.m_version >= kFirstVersionWithVelocityAndBeam) {
        m_nBaseVelocity = GetENFNumber<uint8_t>(loader);
        m_nStoredMidiPitch = GetENFNumber<uint8_t>(loader);
    }
}

void CTabulatureNoteChunk::ConnectSelfTo(CScoreObject* object)
{
    // The stem files its notes itself; only the stem that holds the note is
    // its stem.
    if (object == nullptr || object->GetType() != CTabulatureStemChunk::kType || object->GetID() != GetStemID_Load())
        return;
    auto* stem = static_cast<CTabulatureStemChunk*>(object);
    const std::vector<CTabulatureNoteChunk*>& notes = stem->GetNoteList();
    if (std::find(notes.begin(), notes.end(), this) != notes.end())
        m_pStem = stem;
}

void CTabulatureNoteChunk::Save(CENFSaver& saver, bool copyMode)
{
    StoreMidiPitchForSave(saver);
    CNoteBaseChunk::Save(saver, copyMode);
}

void CTabulatureNoteChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CNoteBaseChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pStem != nullptr ? m_pStem->GetID() : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nLine));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nFret));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nBaseVelocity));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(MidiPitchToStore()));
}

// ---------------------------------------------------------------------------
// Staff notes pasted onto tablature

CNoteBaseChunk* CNoteChunk::PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* stem, CScoreOperator* op,
                                                                 CPasteAssociationsMap* associations,
                                                                 const ClipboardData*)
{
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(op, stem, 0);
    if (note == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), note});
    note->SetBaseVelocity(op, m_nBaseVelocity);
    note->SetMidiPitch(MidiPitchToStore(), op);
    return note;
}

// ---------------------------------------------------------------------------
// Tablature stems

CTabulatureStemChunk::CTabulatureStemChunk(uint32_t id, ENF_DURATION value, int dots)
    : CDurationChunk(kType, id, value, dots)
{
}

CTabulatureStemChunk::~CTabulatureStemChunk()
{
    RemoveAllArticulationGroups();
    for (CTabulatureNoteChunk* note : m_notes) {
        note->SetParent(nullptr);
        delete note;
    }
    m_notes.clear();
}

CDurationChunk* CTabulatureStemChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int voice,
                                             ENF_DURATION value)
{
    return COpStemIns::CreateInVoice(op, event, voice, kType, value);
}

bool CTabulatureStemChunk::InsertNote(CNoteBaseChunk* note)
{
    if (note == nullptr || note->GetType() != CTabulatureNoteChunk::kType)
        return false;
    if (note->GetParent() != this) {
        note->InsertSelf(this);
        return note->GetParent() == this;
    }
    auto* tab = static_cast<CTabulatureNoteChunk*>(note);
    if (std::find(m_notes.begin(), m_notes.end(), tab) == m_notes.end())
        m_notes.insert(std::upper_bound(m_notes.begin(), m_notes.end(), tab, ByLine), tab);
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    return true;
}

bool CTabulatureStemChunk::RemoveNote(CNoteBaseChunk* note)
{
    if (note == nullptr || note->GetType() != CTabulatureNoteChunk::kType)
        return false;
    const auto found = std::find(m_notes.begin(), m_notes.end(), static_cast<CTabulatureNoteChunk*>(note));
    if (found == m_notes.end())
        return false;
    m_notes.erase(found);
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    ScoreTwin().ConvertNoteLeftStem(this);
    return true;
}

void CTabulatureStemChunk::SortNotes()
{
    std::stable_sort(m_notes.begin(), m_notes.end(), ByLine);
}

CTabulatureNoteChunk* CTabulatureStemChunk::CreateNote(uint32_t id)
{
    auto* note = new CTabulatureNoteChunk(id);
    if (!InsertNote(note)) {
        delete note;
        return nullptr;
    }
    // As on a notation stem: the note plays at once, on the line and fret
    // it is given next (the twin follows those changes).
    ScoreTwin().ConvertCreatedNote(this, note);
    return note;
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetFirstNote() const
{
    return m_notes.empty() ? nullptr : m_notes.front();
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetLastNote() const
{
    return m_notes.empty() ? nullptr : m_notes.back();
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNextNote(const CNoteBaseChunk* note) const
{
    if (note == nullptr)
        return GetFirstNote();
    auto it = std::find(m_notes.begin(), m_notes.end(), note);
    if (it == m_notes.end() || ++it == m_notes.end())
        return nullptr;
    return *it;
}

void CTabulatureStemChunk::GetAllNotes(std::vector<CTabulatureNoteChunk*>& list) const
{
    list.insert(list.end(), m_notes.begin(), m_notes.end());
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNoteOnLine(int line) const
{
    for (CTabulatureNoteChunk* note : m_notes)
        if (note->GetLine() == line)
            return note;
    return nullptr;
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNoteOnPitch(int staffPitch) const
{
    for (CTabulatureNoteChunk* note : m_notes)
        if (Low16(note->GetPitch()) == Low16(staffPitch))
            return note;
    return nullptr;
}

int CTabulatureStemChunk::GetMinNonZeroFret() const
{
    int smallest = kNoFret;
    for (const CTabulatureNoteChunk* note : m_notes)
        if (note->GetFret() > 0)
            smallest = std::min(smallest, note->GetFret());
    return smallest;
}

CChunk* CTabulatureStemChunk::FindSubChunkByID(uint32_t id) const
{
    for (CTabulatureNoteChunk* note : m_notes)
        if (note->GetID() == id)
            return note;
    return nullptr;
}

void CTabulatureStemChunk::MergeWith(CScoreOperator* op, CTabulatureStemChunk* other)
{
    if (other == nullptr || other == this)
        return;
    const std::vector<CTabulatureNoteChunk*> notes = other->m_notes;
    for (CTabulatureNoteChunk* note : notes)
        if (!HasNoteOnLine(note->GetLine()))
            note->ChangeStem(op, this);
    if (GetDuration() < other->GetDuration())
        SetDuration(op, other->GetDuration());
    // Joining the other stem's beam is the beam's own operation; without
    // beams on tablature stems yet there is nothing to join.
}

int CTabulatureStemChunk::BottomLine() const
{
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr ? measure->GetBottomLinePitch() : kDefaultBottomLine;
}

int CTabulatureStemChunk::LineCount() const
{
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr ? measure->GetNumStaffLines() : kDefaultLines;
}

int CTabulatureStemChunk::LineDistance() const
{
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr && measure->GetLineDistance() > 0 ? measure->GetLineDistance() : kDefaultLineDistance;
}

int CTabulatureStemChunk::GetUpEnd(bool) const
{
    return ((BottomLine() + 2 * LineCount() - 2) * kStepEx) | kPitchExOwnStaff;
}

int CTabulatureStemChunk::GetDownEnd(bool) const
{
    return (BottomLine() * kStepEx) | kPitchExOwnStaff;
}

int CTabulatureStemChunk::GetHiPitch() const
{
    return (BottomLine() + 2 * LineCount() - 2) | kPitchOwnStaff;
}

int CTabulatureStemChunk::GetLoPitch() const
{
    return BottomLine() | kPitchOwnStaff;
}

void CTabulatureStemChunk::OnPositionChange()
{
    if (GetVe() != nullptr)
        GetVe()->OnChangeAccidentalPitch();
}

void CTabulatureStemChunk::OnMIDIPitchChange(CScoreOperator* op)
{
    if (GetVe() != nullptr)
        GetVe()->ManageTabulaturePositions(op);
}

void CTabulatureStemChunk::StoreMidiPitches()
{
    for (CTabulatureNoteChunk* note : m_notes)
        note->StoreMidiPitch();
}

void CTabulatureStemChunk::GetStoredMidiPitches(std::vector<int>& list) const
{
    for (const CTabulatureNoteChunk* note : m_notes)
        list.push_back(note->MidiPitchToStore());
}

void CTabulatureStemChunk::GenerateMidiPitchesList(std::vector<int>& list) const
{
    for (const CTabulatureNoteChunk* note : m_notes)
        list.push_back(note->GetMidiPitch(false));
}

bool CTabulatureStemChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    CVerticalEventChunk* event = GetVe();
    if (rect != nullptr && rect->GetChunk() == this && event != nullptr && event->GetNumberNotes() == 1)
        return event->Remove(op, nullptr);
    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(kCaptionDeleteNote);
    // Leaving a beam is the beam's operation; tablature stems are not
    // beamed yet.
    if (records) {
        SetProperty(op, kStemParamDots, 0);
        SetDrawPriority(op, 0);
        SetHidden(op, false);
        // A re-created stem has no fixed voice: undo gives it back.
        SetPermanentVoice(op, -1);
    }
    const std::vector<CTabulatureNoteChunk*> notes = m_notes;
    for (CTabulatureNoteChunk* note : notes)
        note->Delete(op);
    COpStemDel::Delete(op, this);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

bool CTabulatureStemChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned)
{
    if ((mode & kModeInsert) != 0) {
        if (IsNoteCommand(command, false))
            return true;
        if (GetNumDots() < kMaxDots &&
            (command == kClusterCommand || command == kDotCommand || command == kDoubleDotCommand ||
             command == kLegatoCommand || (command >= kFirstTupletCommand && command <= kLastTupletCommand) ||
             command == kTupletCommand))
            return true;
    }
    if ((mode & kModeDelete) != 0) {
        if (command == 0 || IsNoteCommand(command, false))
            return true;
        if ((command == kDotCommand || command == kDoubleDotCommand) && GetNumDots() > 0)
            return true;
    }
    return (mode & kModeStem) != 0;
}

unsigned CTabulatureStemChunk::GetMainCommand(CStaffRect*)
{
    const int value = GetDuration();
    return value >= kBreve && value <= k128th ? kNoteCommandBase + static_cast<unsigned>(value) : kQuarterNoteCommand;
}

unsigned CTabulatureStemChunk::GetSubCommand1(CStaffRect*)
{
    if (!HasBeam())
        return 0;
    if (IsFirstInBeam())
        return kRightBeamCommand;
    // The beam knows its last stem; until it says so a beamed stem that is
    // not the first counts as a middle one.
    return kMiddleBeamCommand;
}

unsigned CTabulatureStemChunk::GetSubCommand2(CStaffRect*)
{
    if (GetNumDots() == 0)
        return 0;
    return GetNumDots() == 2 ? kDoubleDotCommand : kDotCommand;
}

CDurationChunk* CTabulatureStemChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice,
                                                                          CScoreOperator* op,
                                                                          CPasteAssociationsMap* associations,
                                                                          const ClipboardData* clipboard)
{
    if (event == nullptr)
        return nullptr;
    const bool tablature = event->IsTabulatureVE();
    CDurationChunk* copy = COpStemIns::CreateInVoice(op, event, voice, tablature ? kType : CStemChunk::kType,
                                                     GetDuration());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetDrawPriority(op, GetDrawPriority());
    copy->ChangeDots(op, GetNumDots(), false);
    for (CTabulatureNoteChunk* note : std::vector<CTabulatureNoteChunk*>(m_notes)) {
        if (auto* tab = dynamic_cast<CTabulatureStemChunk*>(copy))
            note->PasteCopyOfSelfToTabulatureStemChunk(tab, op, associations, clipboard);
        else if (auto* stem = dynamic_cast<CStemChunk*>(copy))
            note->PasteCopyOfSelfToStemChunk(stem, op, associations, clipboard);
    }
    return copy;
}

int CTabulatureStemChunk::GetCurrentPos(int lineDistance) const
{
    if (lineDistance < 0)
        lineDistance = LineDistance();
    const int eventX = GetVe() != nullptr ? GetVe()->GetCurrentPos() : 0;
    return eventX + (GetVoice() == 0 ? lineDistance / 2 : 0);
}

void CTabulatureStemChunk::CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                                    std::vector<int>& list)
{
    if (pool == nullptr)
        return;
    const int sx = x + (GetVe() != nullptr ? GetVe()->GetCurrentPos() : 0);
    const int half = lineDistance * 9 / 16;
    const int top = GetVoice() == 0 ? GetUpEnd(false) + 1280 : GetDownEnd(false) - 256;
    const int bottom = GetVoice() == 0 ? GetUpEnd(false) + 256 : GetDownEnd(false) - 1280;
    CStaffRect* owner = pool->Get(eventRect);
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, sx - half, top, sx + half, bottom, sx);
    rect->m_pStaff = owner != nullptr ? owner->m_pStaff : nullptr;
    AddRect(pool, index);
    list.push_back(index);
    const CStaffRect copy = *rect;
    for (CTabulatureNoteChunk* note : m_notes)
        note->CalculateRect(pool, lineDistance, sx, list);
    if (CStaffRect* event = pool->Get(eventRect))
        event->UnionRect(copy);
}

void CTabulatureStemChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool drawNotes)
{
    const CStaffRect* rect = GetSingleStaffRect();
    if (dc == nullptr || rect == nullptr)
        return;
    if (drawNotes)
        for (CTabulatureNoteChunk* note : m_notes)
            note->Draw(dc, nullptr, flags, false);
    if ((flags & 0x08) == 0)
        return;
    if (IsSelected())
        flags |= CScoreDC::kStateSelected;
    if (IsHidden())
        flags |= CScoreDC::kStateHidden;
    dc->SetDefaultColor(flags | 0x10, GetVoice(), 0);
    // A stem in a beam of two or more draws no flags: the beam is drawn by
    // the beam.
    const int value = HasBeam() ? kQuarter : GetUsableDuration();
    dc->DrawTabulatureDuration(rect->m_nAnchorX, value, GetUsableDots(), GetVoice() == 0);
    dc->RestoreColor(1);
}

void CTabulatureStemChunk::Select()
{
    CDurationChunk::Select();
    for (CTabulatureNoteChunk* note : m_notes)
        note->Select();
}

void CTabulatureStemChunk::Unselect()
{
    CDurationChunk::Unselect();
    for (CTabulatureNoteChunk* note : m_notes)
        note->Unselect();
}

void CTabulatureStemChunk::ToCopy(bool toCopy)
{
    CDurationChunk::ToCopy(toCopy);
    for (CTabulatureNoteChunk* note : m_notes)
        note->ToCopy(toCopy);
}

void CTabulatureStemChunk::UnhighlightAll()
{
    Unhighlight();
    for (CTabulatureNoteChunk* note : m_notes)
        note->Unhighlight();
}

void CTabulatureStemChunk::AddToList(CScoreObjectList& list)
{
    for (CTabulatureNoteChunk* note : m_notes)
        note->AddToList(list);
    list.Add(this);
}

void CTabulatureStemChunk::Load(CENFLoader& loader)
{
    CDurationChunk::Load(loader);
    loader.LoadIDList(PendingIDs()[kNoteRow]);
    if (loader.m_version >= kFirstVersionWithVelocityAndBeam)
        loader.LoadIDList(PendingIDs()[kLongChunkRow]);
}

void CTabulatureStemChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() != CTabulatureNoteChunk::kType) {
        // Beams come with the beam symbols.
        CDurationChunk::ConnectSelfTo(object);
        return;
    }
    auto* note = dynamic_cast<CTabulatureNoteChunk*>(object);
    // The note must name this stem itself, and it joins one stem once.
    if (note == nullptr || !IsOnList(static_cast<int>(kNoteRow), note->GetID()) ||
        note->GetStemID_Load() != GetID() || (note->GetParent() != nullptr && note->GetParent() != this))
        return;
    if (std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end())
        return;
    m_notes.push_back(note);
    note->SetParent(this);
}

void CTabulatureStemChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CDurationChunk::SaveContents(saver, copyMode);
    saver.AddIDListCount(m_notes.size());
    for (const CTabulatureNoteChunk* note : m_notes)
        PutENFNumber<uint32_t>(saver, note->GetID());
    // The beam reference: written by the beam symbols once tablature stems
    // can be beamed; none yet.
    PutENFNumber<uint16_t>(saver, 0);
}

void CTabulatureStemChunk::SaveSubChunks(CENFSaver& saver, bool copyMode)
{
    for (CTabulatureNoteChunk* note : m_notes)
        note->Save(saver, copyMode);
}

} // namespace qn
