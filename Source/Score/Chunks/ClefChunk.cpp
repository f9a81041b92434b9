#include "Score/Chunks/ClefChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Chunks/PitchNames.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/IntRange.h"
#include "Score/Operations/MeasureSymbolOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qn {

namespace {

constexpr int kMiddleCLetter = 35;
// The middle line of a five-line staff, and one step outside its outer lines.
constexpr int kMiddleLinePitch = 32772;
constexpr int kBelowStaffPitch = 32767;
constexpr int kAboveStaffPitch = 32777;
constexpr unsigned short kFirstVersionWithStrings = 585;
constexpr unsigned kCaptionDeleteClef = 44071;

// The palette command of each clef type 1 to 14: the clefs the palette
// lacks answer with their family's (the C clefs the alto's, the F clef the
// bass's).
constexpr unsigned kCommands[CClefChunk::kClefTypes] = {16447, 16448, 16449, 16450, 16451, 16452, 16453,
                                                       16454, 16455, 16553, 16447, 16450, 16448, 16450};
constexpr unsigned kFirstClefCommand = 16447;
constexpr unsigned kLastClefCommand = 16455;

// How each clef type 1 to 14 is drawn: the symbol and its staff pitch.
struct Drawn
{
    int symbol;
    int pitch;
};
constexpr Drawn kDrawn[CClefChunk::kClefTypes] = {
    {1, 32770}, {2, 32774}, {4, 32770}, {4, 32772}, {4, 32774}, {6, 32770},
    {7, 32770}, {8, 32774}, {9, 32774}, {10, 32772}, {11, 32774}, {4, 32768}, {2, 32772}, {4, 32776},
};

// Rectangle flags of the layout: the clef at the start of a line, and a
// pass that leaves out clefs at position 0.
constexpr unsigned kLineStartClef = 0x1;
constexpr unsigned kSkipZeroClef = 0x2;


bool IsClefCommand(unsigned command)
{
    return command >= kFirstClefCommand && command <= kLastClefCommand;
}

int SystemKey(const CMeasure* measure)
{
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetPosition() : 0;
}

// Records the untold pitches of the event's notes and, from a chain's
// first note, of the notes tied on from it: a tied note sounds as its
// chain's first, so the clef that note reads tells the later ones' pitch
// too, wherever they are drawn (on another staff, or in a measure whose
// visiting events are not made yet).
void RecordUntoldPitchesOf(CScoreOperator* op, CVerticalEventChunk* event)
{
    for (CDurationChunk* stem : event->GetVoices())
        if (stem != nullptr && stem->GetType() == CStemChunk::kType)
            for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                if (auto* written = dynamic_cast<CNoteChunk*>(note)) {
                    if (written->GetPrevTiedNote() == nullptr)
                        written->RecordUntoldPitchesTiedOn(op);
                    else
                        written->RecordUntoldPitch(op);
                }
}

// Records the untold pitches of the notes of other staves drawn in the
// measure (a clef of this staff is the one they read).
void RecordUntoldPitchesDrawnInMeasure(CScoreOperator* op, const CMeasure& measure)
{
    for (const CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetType() == CVisitingVe::kType)
            if (CVerticalEventChunk* owner = static_cast<const CVisitingVe*>(chunk)->GetOwner())
                RecordUntoldPitchesOf(op, owner);
}

} // namespace

void CClefChunk::RecordUntoldPitches(CScoreOperator* op, CMeasure* from)
{
    CStaff* staff = from != nullptr ? from->GetStaff() : nullptr;
    if (!OperatorRecords(op) || staff == nullptr)
        return;
    bool reached = false;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
        CMeasure* measure = staff->GetMeasure(i);
        reached = reached || measure == from;
        if (!reached || measure == nullptr)
            continue;
        for (CVerticalEventChunk* event : measure->GetVerticalEvents())
            RecordUntoldPitchesOf(op, event);
        RecordUntoldPitchesDrawnInMeasure(op, *measure);
    }
}

void CClefChunk::RecordUntoldPitchesIn(CScoreOperator* op, const CMeasure& measure)
{
    if (!OperatorRecords(op))
        return;
    for (CVerticalEventChunk* event : measure.GetVerticalEvents())
        RecordUntoldPitchesOf(op, event);
    RecordUntoldPitchesDrawnInMeasure(op, measure);
}

void CClefChunk::RecordUntoldPitchesOfEvent(CScoreOperator* op, CVerticalEventChunk* event)
{
    if (OperatorRecords(op) && event != nullptr)
        RecordUntoldPitchesOf(op, event);
}

void CClefChunk::RecordUntoldPitchesDrawnIn(CScoreOperator* op, CStaff* staff)
{
    if (!OperatorRecords(op) || staff == nullptr)
        return;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (const CMeasure* measure = staff->GetMeasure(i))
            RecordUntoldPitchesDrawnInMeasure(op, *measure);
}

CClefChunk::CClefChunk(uint32_t id, ClefType type) : CMeasureChunk(id, kType), m_nClefType(type) {}

CClefChunk::~CClefChunk()
{
    ReleaseGoverned();
}

void CClefChunk::ReleaseGoverned()
{
    // The lists are emptied first: each measure letting go then finds
    // nothing to take out (one by one from the front, a staff-long list
    // would be moved once per measure).
    const std::vector<CMeasure*> beginnings = std::move(m_beginningMeasures);
    const std::vector<CMeasure*> endings = std::move(m_endingMeasures);
    m_beginningMeasures.clear();
    m_endingMeasures.clear();
    for (CMeasure* measure : beginnings)
        if (measure->GetBeginingClef() == this)
            measure->SetBeginingClefDirect(nullptr);
    for (CMeasure* measure : endings)
        if (measure->GetEndingClef() == this)
            measure->SetEndingClefDirect(nullptr);
    const std::vector<CVeBaseChunk*> events = m_events;
    m_events.clear();
    for (CVeBaseChunk* event : events)
        if (event->GetOwnClef() == this)
            event->SetClef(nullptr);
}

ClefType CClefChunk::Effective(int type)
{
    return type >= kClefTreble && type <= kClefTypes ? static_cast<ClefType>(type) : kClefTreble;
}

void CClefChunk::SetClefType(CScoreOperator* op, ClefType type)
{
    if (!OperatorRecords(op)) {
        COpClefChg::DoIt(this, type);
        return;
    }
    RecordUntoldPitches(op, GetMeasure());
    op->ExecuteAtom(new COpClefChg(this, type));
}

int CClefChunk::GetC5Pitch(int type)
{
    return C5Pitches[static_cast<std::size_t>(Effective(type) - 1)];
}

int CClefChunk::GetLetterPitchForStaffPitch(int staffPitch) const
{
    // In 64 bits: a damaged pitch word may be of any size.
    return ClampToInt(static_cast<long long>(staffPitch) - GetC5Pitch(m_nClefType) + kMiddleCLetter);
}

int CClefChunk::GetStaffPitchForLetterPitch(int letter, int octave) const
{
    return GetStaffPitchForLetterPitch(m_nClefType, letter, octave);
}

int CClefChunk::GetStaffPitchForLetterPitch(ClefType type, int letter, int octave)
{
    return ClampToInt(static_cast<long long>(GetC5Pitch(type)) + letter % 7 + 7LL * octave - kMiddleCLetter);
}

const int* CClefChunk::GetKeyPitches(int type, bool flats)
{
    const std::size_t row = type >= 1 && type <= static_cast<int>(pitches.size()) ? type - 1 : kClefTreble - 1;
    return pitches[row].data() + (flats ? kKeyPlaces : 0);
}

int CClefChunk::GetStandardMidiPitchForTabulatureString(int lineCount, int string)
{
    if (string < 0 || string >= static_cast<int>(kStandardTuning.size()))
        return 0;
    const int pitch = kStandardTuning[static_cast<std::size_t>(string)];
    return lineCount == static_cast<int>(kStandardTuning.size()) ? pitch : pitch - 12;
}

int CClefChunk::GetMidiPitchForTabulatureString(int string) const
{
    if (string >= 0 && string < static_cast<int>(m_stringPitches.size()))
        return m_stringPitches[static_cast<std::size_t>(string)];
    const CMeasure* measure = GetMeasure();
    return GetStandardMidiPitchForTabulatureString(measure != nullptr ? measure->GetNumStaffLines() : 0, string);
}

void CClefChunk::SetMidiPitchForTabulatureString(CScoreOperator* op, int string, int pitch)
{
    if (!OperatorRecords(op)) {
        SetMidiPitchForTabulatureStringDirect(string, pitch);
        return;
    }
    op->ExecuteAtom(new COpClefTabStringPitch(this, string, pitch));
}

void CClefChunk::SetMidiPitchForTabulatureStringDirect(int string, int pitch)
{
    if (string < 0 || string >= kMaxStrings)
        return;
    if (string >= static_cast<int>(m_stringPitches.size()))
        m_stringPitches.resize(static_cast<std::size_t>(string) + 1, 0);
    m_stringPitches[static_cast<std::size_t>(string)] = pitch;
}

void CClefChunk::TruncateStringPitches(int count)
{
    if (count >= 0 && count < static_cast<int>(m_stringPitches.size()))
        m_stringPitches.resize(static_cast<std::size_t>(count));
}

CClefChunk* CClefChunk::InsertClef(CScoreOperator* op, CMeasure* measure, int position, uint32_t id)
{
    if (measure == nullptr)
        return nullptr;
    if (!OperatorRecords(op))
        return COpClefIns::DoIt(measure, position, id);
    RecordUntoldPitches(op, measure);
    op->ExecuteAtom(new COpClefIns(measure, position, id));
    CChunk* chunk = measure->FindChunkByID(id);
    return chunk != nullptr && chunk->GetType() == kType ? static_cast<CClefChunk*>(chunk) : nullptr;
}

void CClefChunk::AddReferencedMeasure(CMeasure* measure, bool ending)
{
    std::vector<CMeasure*>& list = ending ? m_endingMeasures : m_beginningMeasures;
    const int key = SystemKey(measure);
    if (list.empty() || key > SystemKey(list.back())) {
        list.push_back(measure);
        return;
    }
    // Another measure of the same place (one whose system is on its way
    // out, or none yet) is listed too: a measure the clef governs and does
    // not list would keep the clef after the clef is gone.
    if (list.back() == measure)
        return;
    if (key == SystemKey(list.back())) {
        list.push_back(measure);
        return;
    }
    if (key < SystemKey(list.front())) {
        list.insert(list.begin(), measure);
        return;
    }
    const auto after = std::find_if(list.begin(), list.end(),
                                    [key](const CMeasure* entry) { return SystemKey(entry) > key; });
    list.insert(after, measure);
}

void CClefChunk::RemoveMeasureReference(CMeasure* measure, bool ending)
{
    // A measure is listed once (its clef setter takes it off before it
    // adds it again); searched from the end, where a staff's set-up, which
    // takes its measures off last to first, finds it at once.
    std::vector<CMeasure*>& list = ending ? m_endingMeasures : m_beginningMeasures;
    const auto found = std::find(list.rbegin(), list.rend(), measure);
    if (found != list.rend())
        list.erase(std::next(found).base());
}

void CClefChunk::SortMeasures()
{
    const auto byKey = [](const CMeasure* a, const CMeasure* b) { return SystemKey(a) < SystemKey(b); };
    std::stable_sort(m_beginningMeasures.begin(), m_beginningMeasures.end(), byKey);
    std::stable_sort(m_endingMeasures.begin(), m_endingMeasures.end(), byKey);
}

void CClefChunk::RemoveVerticalEvent(CVeBaseChunk* event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
}

int CClefChunk::GetWidth(int unit, bool small)
{
    return small ? 7 * unit / 4 : 7 * unit / 2;
}

bool CClefChunk::SelectedToCopy()
{
    ToCopy(true);
    return IsSelected();
}

bool CClefChunk::HasSelected(uint32_t) const
{
    return IsSelected();
}

void CClefChunk::Load(CENFLoader& loader)
{
    CMeasureChunk::Load(loader);
    m_nClefType = static_cast<ClefType>(GetENFNumber<uint8_t>(loader));
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
    m_stringPitches.clear();
    if (loader.m_version < kFirstVersionWithStrings)
        return;
    const int count = GetENFNumber<uint8_t>(loader);
    std::vector<int> strings;
    for (int string = 0; string < count; ++string)
        strings.push_back(GetENFNumber<uint8_t>(loader));
    m_stringPitches = std::move(strings);
}

void CClefChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nClefType));
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
    const std::size_t count = std::min(m_stringPitches.size(), static_cast<std::size_t>(kMaxStrings));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(count));
    for (std::size_t string = 0; string < count; ++string)
        PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_stringPitches[string]));
}

void CClefChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || (rect->m_nFlags & kLineStartClef) != 0)
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set(rect->m_nAnchorX, kPitchExOwnStaff | (kMiddleLinePitch << 8), kMoveHorizontal, this,
                kHandlePosition);
    list.push_back(index);
}

void CClefChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || rect == nullptr)
        return;
    const bool small = (rect->m_nFlags & kLineStartClef) == 0;
    const int x = rect->m_nAnchorX;
    dc->SetDefaultColor(flags, -1, 0);
    if (m_nClefType == kClefTablature && !m_stringPitches.empty()) {
        const CMeasure* measure = GetMeasure();
        const int lines = measure != nullptr ? measure->GetNumStaffLines() : 0;
        const int bottom = measure != nullptr ? measure->GetBottomLinePitch() : kStaffBottomLine;
        for (int string = 0; string < lines; ++string)
            dc->DrawSpecialTabClef(x, bottom + 2 * string,
                                   KeyNameOfPitch(GetMidiPitchForTabulatureString(string)));
    } else {
        const Drawn& drawn = kDrawn[static_cast<std::size_t>(Effective(m_nClefType) - 1)];
        dc->DrawClef(drawn.symbol, x, drawn.pitch, small);
    }
    dc->RestoreColor(1);
}

bool CClefChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op))
        return COpClefDel::DoIt(this);
    op->BeginOperation(kCaptionDeleteClef);
    RecordUntoldPitches(op, GetMeasure());
    op->ExecuteAtom(new COpClefChg(this, kClefTreble));
    SetHidden(op, false);
    for (int string = 0; string < static_cast<int>(m_stringPitches.size()); ++string)
        op->ExecuteAtom(new COpClefTabStringPitch(this, string, m_stringPitches[static_cast<std::size_t>(string)]));
    op->ExecuteAtom(new COpClefDel(this));
    op->FinishOperation();
    return true;
}

bool CClefChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if (m_nClefType == kClefPercussion || m_nClefType == kClefTablature)
        return false;
    // The arrow tool takes a clef too: its properties are its staff's
    // transposition by clef.
    if ((flags & kOptionAny) != 0 || (mode & (kModeSelect | kModeSelectAll)) != 0)
        return true;
    if ((mode & kModeInsert) != 0 && IsClefCommand(command))
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || IsClefCommand(command)))
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

unsigned CClefChunk::GetMainCommand(CStaffRect*)
{
    return m_nClefType >= kClefTreble && m_nClefType <= kClefTypes ? kCommands[m_nClefType - 1]
                                                                 : kCommands[kClefTreble - 1];
}

bool CClefChunk::InsertSelfToMeasure(CMeasure* measure)
{
    if (measure == nullptr || measure == GetMeasure())
        return false;
    ReleaseGoverned();
    if (!CMeasureChunk::InsertSelfToMeasure(measure))
        return false;
    if (CStaff* staff = GetStaff())
        staff->RecalculateClefInfo();
    return true;
}

bool CClefChunk::RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed)
{
    CStaff* staff = GetStaff();
    if (!CMeasureChunk::RemoveSelfFromMeasure(measure, destroy, removed))
        return false;
    // The clef may be gone by now: only the staff is used.
    if (staff != nullptr)
        staff->RecalculateClefInfo();
    return true;
}

void CClefChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                          unsigned flags)
{
    if (pool == nullptr)
        return;
    if ((flags & kSkipZeroClef) != 0 && GetLogicalPos() == 0)
        return;
    int x = xOffset;
    if ((flags & kLineStartClef) == 0 && GetMeasure() != nullptr)
        x += PositionToX(GetMeasure(), GetLogicalPos());
    const int right = x + GetWidth(width, (flags & kLineStartClef) == 0);
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, x, kPitchExOwnStaff | (kBelowStaffPitch << 8), right, kPitchExOwnStaff | (kAboveStaffPitch << 8),
              x);
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CClefChunk::MoveTo(CScoreOperator* op, int position)
{
    if (GetLogicalPos() != 0 && position <= 0)
        position = 1;
    CMeasureChunk::MoveTo(op, position);
}

bool CClefChunk::CanBeMovedTo(int position, int* limit)
{
    const CMeasure* measure = GetMeasure();
    if (measure == nullptr || position == GetLogicalPos())
        return true;
    const int notehead = measure->GetNoteheadWidthInLogicalUnits_Current();
    const int clearance = notehead + notehead / 4;
    bool allowed = true;
    int bound = position;
    if (position > GetLogicalPos()) {
        for (uint32_t type : {CVerticalEventChunk::kType, kType}) {
            if (const CMeasureChunk* next = measure->GetNextChunk(this, type)) {
                const int most = next->GetLogicalPos() - clearance;
                if (position > most) {
                    allowed = false;
                    bound = std::min(bound, most);
                }
            }
        }
    } else {
        for (uint32_t type : {CVerticalEventChunk::kType, kType}) {
            if (const CMeasureChunk* previous = measure->GetPrevChunk(this, type)) {
                const int least = previous->GetLogicalPos() + clearance;
                if (position < least) {
                    allowed = false;
                    bound = std::max(bound, least);
                }
            }
        }
    }
    if (!allowed && limit != nullptr)
        *limit = bound;
    return allowed;
}

CMeasureChunk* CClefChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                           CPasteAssociationsMap* associations, const ClipboardData* clipboard,
                                           int offset)
{
    // Clefs come along only with the measures' set-up (a whole structure,
    // or systems inserted with their signatures).
    if (!ClipboardData::PastesMeasureSetup(clipboard))
        return nullptr;
    int position = GetLogicalPos() + offset;
    while (measure != nullptr && position > kLogicalWidth) {
        measure = measure->GetNextMeasure();
        position -= kLogicalWidth;
    }
    if (measure == nullptr || op == nullptr)
        return nullptr;
    CClefChunk* copy = InsertClef(op, measure, position, op->GetNewID());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetClefType(op, m_nClefType);
    for (int string = 0; string < static_cast<int>(m_stringPitches.size()); ++string)
        copy->SetMidiPitchForTabulatureString(op, string, m_stringPitches[static_cast<std::size_t>(string)]);
    return copy;
}

} // namespace qn
