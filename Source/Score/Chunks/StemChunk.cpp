#include "Score/Chunks/StemChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/IntRange.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithPartialBeam = 519;
constexpr int kNoLowest = 0x7FFFFFFF;
constexpr int kStepEx = 256;
// The document setting with the line style of cross-staff voicing lines.
constexpr unsigned kCrossStaffLineStyleSetting = 8248;
// Commands of the stem: the note values and the dots, grace kinds.
constexpr unsigned kNoteCommandBase = 16399;  // + value: "Note 2/1" 16400 ... "Note 1/128" 16408
constexpr unsigned kQuarterNoteCommand = 16403;
constexpr unsigned kDotCommand = 16432;
constexpr unsigned kDoubleDotCommand = 16433;
constexpr unsigned kAcciaccaturaCommand = 16574;
constexpr unsigned kAppoggiaturaCommand = 16575;
constexpr unsigned kFermataCommand = 16439;

// The marks of an articulation area, in the order a hit names them: the
// field, the value that counts (-1 any placement above, +1 any below, else
// that exact byte) and the palette command.
struct AreaMark
{
    int field;  // -1: the fermata
    int value;
    unsigned command;
};

constexpr AreaMark kTopAreaMarks[] = {
    {CStemArticulation::kStaccato, -1, 16434},        {CStemArticulation::kTenuto, -1, 16435},
    {CStemArticulation::kAccent, -1, 16437},          {CStemArticulation::kSoftAccent, -1, 16438},
    {CStemArticulation::kMordent, -1, 16441},         {CStemArticulation::kInvertedMordent, -1, 16442},
    {CStemArticulation::kTurn, -1, 16548},            {CStemArticulation::kBowing, 0xFF, 16549},
    {CStemArticulation::kBowing, 0xFE, 16550},        {-1, -1, kFermataCommand},
    {CStemArticulation::kSforzato, 1, 16516},         {CStemArticulation::kSforzato, 2, 16517},
};

constexpr AreaMark kBottomAreaMarks[] = {
    {CStemArticulation::kStaccato, 1, 16434},         {CStemArticulation::kTenuto, 1, 16435},
    {CStemArticulation::kAccent, 1, 16437},           {CStemArticulation::kSoftAccent, 1, 16438},
    {CStemArticulation::kMordent, 1, 16441},          {CStemArticulation::kInvertedMordent, 1, 16442},
    {CStemArticulation::kTurn, 1, 16548},             {-1, 1, kFermataCommand},
};

template <std::size_t N>
unsigned FirstMark(const AreaMark (&marks)[N], const CStemArticulation& set, int fermata)
{
    for (const AreaMark& mark : marks) {
        bool present = false;
        if (mark.field < 0) {
            present = mark.value < 0 ? fermata < 0 : fermata > 0;
        } else {
            const auto field = static_cast<CStemArticulation::Field>(mark.field);
            if (mark.value == -1)
                present = set.GetPlacement(field) < 0;
            else if (mark.value == 1 && field != CStemArticulation::kSforzato)
                present = set.GetPlacement(field) > 0;
            else
                present = set.GetByte(field) == mark.value;
        }
        if (present)
            return mark.command;
    }
    return 0;
}

// The pitch word's band, with every value but the two neighbours as the own.
int NoteBand(int pitch)
{
    const int band = pitch & kPitchBandMask;
    return band == kPitchStaffAbove || band == kPitchStaffBelow ? band : kPitchOwnStaff;
}

} // namespace

// ---------------------------------------------------------------------------
// Note storage

void CNoteChunksStorageType::SortChunks()
{
    // Notes of one pitch (a unison of two spellings) keep their identifiers'
    // order, so a note moved away and back by undo returns to its place.
    // (A list already in order, the usual case, is only checked.)
    const auto before = [](const CNoteChunk* a, const CNoteChunk* b) {
        return a->GetPitch() != b->GetPitch() ? a->GetPitch() < b->GetPitch() : a->GetID() < b->GetID();
    };
    if (!std::is_sorted(m_notes.begin(), m_notes.end(), before))
        m_notes.sort(before);
    if (!m_notes.empty()) {
        m_nLowest = m_notes.front()->GetPitch();
        m_nHighest = m_notes.back()->GetPitch();
    }
}

unsigned CNoteChunksStorageType::GetPosNum(const CNoteChunk* note) const
{
    unsigned position = 0;
    for (const CNoteChunk* each : m_notes) {
        if (each == note)
            return position;
        ++position;
    }
    return 0xFFFFFFFF;
}

CNoteChunk* CNoteChunksStorageType::GetNoteOnPos(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return *std::next(m_notes.begin(), position);
}

void CNoteChunksStorageType::RemoveAll()
{
    while (!m_notes.empty()) {
        CNoteChunk* note = m_notes.front();
        m_notes.pop_front();
        note->SetParent(nullptr);
        delete note;
    }
}

// ---------------------------------------------------------------------------
// Life

CStemChunk::CStemChunk(uint32_t id, ENF_DURATION value, int dots)
    : CDurationChunk(kType, id, value, dots), m_nStemHeight(value >= kHalf ? kDefaultHeight : 0)
{
    ClearColumns();
}

CStemChunk::~CStemChunk()
{
    for (CTrillChunkData* trill : m_trills.ToVector())
        DeassociateTrill(trill);
    for (CDynamicCommonChunkData* dynamics : m_dynamics.ToVector())
        DeassociateDynamics(dynamics);
    const std::vector<CSlurChunkData*> slurs = m_slurs.ToVector();
    m_slurs.clear();
    for (CSlurChunkData* slur : slurs)
        slur->DeassociateStem(this);
    for (CAll8ChunkData* line : m_all8.ToVector())
        DeassociateAll8(line);
    if (CLongTremoloChunkData* tremolo = m_pLongTremolo) {
        m_pLongTremolo = nullptr;
        tremolo->DeassociateDirect(this);
    }
    RemoveAllArticulationGroups();
    m_notes.RemoveAll();
}

// ---------------------------------------------------------------------------
// Slurs, trill lines and dynamic spans over the stem: each list and the
// symbol's own list of stems are kept in step.

namespace {

template <typename T>
void LinkSymbol(CCompactList<T*>& list, T* symbol, CStemChunk* stem)
{
    if (symbol == nullptr)
        return;
    list.push_back(symbol);
    symbol->AssociateStem(stem);
}

template <typename T>
void UnlinkSymbol(CCompactList<T*>& list, T* symbol, CStemChunk* stem)
{
    list.erase(std::remove(list.begin(), list.end(), symbol), list.end());
    if (symbol != nullptr)
        symbol->DeassociateStem(stem);
}

template <typename T>
T* SymbolAt(const CCompactList<T*>& list, int n)
{
    return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n)] : nullptr;
}

} // namespace

void CStemChunk::AssociateTrill(CTrillChunkData* trill)
{
    LinkSymbol(m_trills, trill, this);
}

void CStemChunk::DeassociateTrill(CTrillChunkData* trill)
{
    UnlinkSymbol(m_trills, trill, this);
}

CTrillChunkData* CStemChunk::GetTrill(int n) const
{
    return SymbolAt(m_trills, n);
}

void CStemChunk::AssociateDynamics(CDynamicCommonChunkData* dynamics)
{
    LinkSymbol(m_dynamics, dynamics, this);
}

void CStemChunk::DeassociateDynamics(CDynamicCommonChunkData* dynamics)
{
    UnlinkSymbol(m_dynamics, dynamics, this);
}

void CStemChunk::AssociateSlur(CSlurChunkData* slur)
{
    LinkSymbol(m_slurs, slur, this);
}

void CStemChunk::DeassociateSlur(CSlurChunkData* slur)
{
    UnlinkSymbol(m_slurs, slur, this);
}

CSlurChunkData* CStemChunk::GetSlur(int i) const
{
    return SymbolAt(m_slurs, i);
}

void CStemChunk::AssociateAll8(CAll8ChunkData* line)
{
    LinkSymbol(m_all8, line, this);
}

void CStemChunk::DeassociateAll8(CAll8ChunkData* line)
{
    UnlinkSymbol(m_all8, line, this);
}

int CStemChunk::GetOctavaModifier() const
{
    const CMeasure* measure = GetParentMeasure();
    const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr || staff->GetOctaveLineCount() == 0)
        return 0;
    int octaves = 0;
    for (const CLongChunkData* data : staff->GetLongChunks())
        // The code alone does not make an octave line: another kind may be
        // registered under it.
        if (data->GetType() == CAll8ChunkData::kType)
            if (const auto* line = dynamic_cast<const CAll8ChunkData*>(data); line != nullptr && line->Covers(this))
                octaves += line->IsAlta() ? 1 : -1;
    return octaves;
}

// ---------------------------------------------------------------------------
// Two-note tremolo

bool CStemChunk::IsFirstInTremolo() const
{
    return m_pLongTremolo != nullptr && m_pLongTremolo->GetFirstStem() == this;
}

bool CStemChunk::IsInLongTremolo() const
{
    return m_pLongTremolo != nullptr && m_pLongTremolo->IsUsefull();
}

CDurationChunk* CStemChunk::GetTremoloPair() const
{
    return m_pLongTremolo != nullptr ? m_pLongTremolo->GetPair(this) : nullptr;
}

// ---------------------------------------------------------------------------
// Notes

bool CStemChunk::InsertNote(CNoteBaseChunk* note)
{
    if (note == nullptr || note->GetType() != CNoteChunk::kType)
        return false;
    if (note->GetParent() != this) {
        // The note makes this stem its parent first and comes back here.
        note->InsertSelf(this);
        return note->GetParent() == this;
    }
    auto* head = static_cast<CNoteChunk*>(note);
    std::list<CNoteChunk*>& list = m_notes.GetList();
    if (std::find(list.begin(), list.end(), head) == list.end())
        list.push_back(head);
    m_notes.SortChunks();
    if (s_pLayoutHeld == this)
        s_bLayoutWaiting = true;
    else
        ManageNoteSides();
    if (GetBeam() != nullptr)
        GetBeam()->RecalculateSelf();
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    return true;
}

bool CStemChunk::RemoveNote(CNoteBaseChunk* note)
{
    if (note == nullptr || note->GetType() != CNoteChunk::kType)
        return false;
    std::list<CNoteChunk*>& list = m_notes.GetList();
    const auto found = std::find(list.begin(), list.end(), static_cast<CNoteChunk*>(note));
    if (found == list.end())
        return false;
    list.erase(found);
    m_notes.SortChunks();
    ManageNoteSides();
    if (GetBeam() != nullptr)
        GetBeam()->RecalculateSelf();
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    ScoreTwin().ConvertNoteLeftStem(this);
    return true;
}

CNoteChunk* CStemChunk::CreateNote(uint32_t id)
{
    auto* note = new CNoteChunk(id, 0, kAccidentalNone);
    if (!InsertNote(note)) {
        delete note;
        return nullptr;
    }
    ScoreTwin().ConvertCreatedNote(this, note);
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    return note;
}

CNoteChunk* CStemChunk::FindNote(int pitch) const
{
    for (CNoteChunk* note : m_notes.GetList())
        if (note->GetPitch() == pitch)
            return note;
    return nullptr;
}

CNoteChunk* CStemChunk::FindNoteWithMusicPitch(int musicPitch) const
{
    for (CNoteChunk* note : m_notes.GetList())
        if (note->GetMusicPitch() == musicPitch)
            return note;
    return nullptr;
}

CNoteChunk* CStemChunk::FindNoteWithMidiPitch(int midiPitch) const
{
    for (CNoteChunk* note : m_notes.GetList()) {
        const int twin = ScoreTwin().TwinPitch(note);
        if ((twin != -1 ? twin : note->GetMidiPitch(false)) == midiPitch)
            return note;
    }
    return nullptr;
}

CNoteChunk* CStemChunk::GetFirstNote() const
{
    return m_notes.GetList().empty() ? nullptr : m_notes.GetList().front();
}

CNoteChunk* CStemChunk::GetLastNote() const
{
    return m_notes.GetList().empty() ? nullptr : m_notes.GetList().back();
}

CNoteChunk* CStemChunk::GetNextNote(const CNoteBaseChunk* note) const
{
    const std::list<CNoteChunk*>& list = m_notes.GetList();
    if (note == nullptr)
        return GetFirstNote();
    auto it = std::find(list.begin(), list.end(), note);
    if (it == list.end() || ++it == list.end())
        return nullptr;
    return *it;
}

int CStemChunk::GetGraceType() const
{
    return GetVe() != nullptr ? GetVe()->GetGraceType() : kGraceNone;
}

CChunk* CStemChunk::FindSubChunkByID(uint32_t id) const
{
    for (CNoteChunk* note : m_notes.GetList())
        if (note->GetID() == id)
            return note;
    return nullptr;
}

void CStemChunk::CreateNoteMidiPitchList(NoteMidiPitchList& list) const
{
    for (CNoteChunk* note : m_notes.GetList())
        list.emplace_back(note, note->GetMidiPitch(true));
}

void CStemChunk::StoreMidiPitches()
{
    for (CNoteChunk* note : m_notes.GetList())
        note->StoreMidiPitch();
}

void CStemChunk::GetStoredMidiPitches(std::vector<int>& list) const
{
    for (const CNoteChunk* note : m_notes.GetList())
        list.push_back(note->MidiPitchToStore());
}

void CStemChunk::CalculateMusicPitches(int band)
{
    for (CNoteChunk* note : m_notes.GetList()) {
        if (NoteBand(note->GetPitch()) != NoteBand(band))
            continue;
        note->CalculateMusicPitch();
        note->CalculateMusicAccidental();
    }
}

void CStemChunk::SetupAccidentalsModifiers(CAccidentalModifiers& modifiers, int band) const
{
    const CVerticalEventChunk* event = GetVe();
    if (event == nullptr)
        return;
    // The event's own staff decides whether accidentals count at all (a
    // percussion staff keeps none, whichever staff its notes are drawn in);
    // the staff of the band spells the letters.
    const CClefChunk* own = event->GetClef();
    if (own == nullptr || own->GetClefType() == kClefPercussion)
        return;
    const CClefChunk* clef = event->GetClef(band);
    if (clef == nullptr || clef->GetClefType() == kClefTablature)
        return;
    for (const CNoteChunk* note : m_notes.GetList()) {
        const unsigned char accidental = note->GetAccidental();
        if (NoteBand(note->GetPitch()) != NoteBand(band) || accidental == kAccidentalNone ||
            (accidental & kAccidentalParenthesis) != 0)
            continue;
        switch (accidental) {
        case kAccidentalNatural:
        case kAccidentalFlat:
        case kAccidentalDoubleFlat:
        case kAccidentalSharp:
        case kAccidentalDoubleSharp:
            // A negative letter has no cell: Set ignores it.
            modifiers.Set(clef->GetLetterPitchForStaffPitch(note->GetPitch() & ~kPitchBandMask),
                          CNoteChunk::GetAlteration(accidental));
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Direction and length

bool CStemChunk::IsStemDown() const
{
    if (GetUsableDuration() <= kWhole)
        return true;
    return GetHeight() <= 0;
}

int CStemChunk::GetStemHeight() const
{
    return GetUsableDuration() <= kWhole ? 0 : m_nStemHeight;
}

int CStemChunk::GetHeight() const
{
    if (GetUsableDuration() <= kWhole)
        return 0;
    if (HasBeam() && m_nBeamHeight != kBeamHeightNotSet)
        return m_nBeamHeight;
    return m_nStemHeight;
}

void CStemChunk::SetHeight(CScoreOperator* op, int height)
{
    if (!OperatorRecords(op)) {
        COpStemHeight::DoIt(this, height);
        return;
    }
    op->ExecuteAtom(new COpStemHeight(this, height));
}

int CStemChunk::GetUpEnd(bool raw) const
{
    // In 64 bits: a damaged pitch word may be of any size.
    const long long top = static_cast<long long>(m_notes.GetHighest()) * kStepEx;
    if (raw)
        return ClampToInt(top + std::max(GetStemHeight(), 0));
    return ClampToInt(top + (!IsStemDown() && GetUsableDuration() >= kHalf ? GetHeight() : 0));
}

int CStemChunk::GetDownEnd(bool raw) const
{
    const long long bottom = static_cast<long long>(m_notes.GetLowest()) * kStepEx;
    if (raw)
        return ClampToInt(bottom + std::min(GetStemHeight(), 0));
    return ClampToInt(bottom + (IsStemDown() && GetUsableDuration() >= kHalf ? GetHeight() : 0));
}

int CStemChunk::GetUpFlagEnd() const
{
    const int value = GetUsableDuration();
    if (value <= kQuarter)
        return 0;
    if (!IsStemDown())
        return GetUpEnd(false);
    return ClampToInt(static_cast<long long>(GetDownEnd(false)) + ((value - kEighth) / 2) * kStepEx + 1536);
}

int CStemChunk::GetDownFlagEnd() const
{
    const int value = GetUsableDuration();
    if (value <= kQuarter)
        return 0;
    if (IsStemDown())
        return GetDownEnd(false);
    return ClampToInt(static_cast<long long>(GetUpEnd(false)) - ((value - kEighth) / 2) * kStepEx - 1536);
}

int CStemChunk::GetEndPitchExNormal() const
{
    return ClampToInt(static_cast<long long>(IsStemDown() ? m_notes.GetLowest() : m_notes.GetHighest()) * kStepEx +
                      GetStemHeight());
}

bool CStemChunk::HasFlags() const
{
    return GetUsableDuration() >= kEighth && !HasBeam();
}

void CStemChunk::Flip(CScoreOperator* op, bool force)
{
    // A beamed stem is turned by its beam, through the beam's first stem.
    if (!force && HasBeam()) {
        if (IsFirstInBeam())
            GetBeam()->Flip(op);
        return;
    }
    SetHeight(op, -m_nStemHeight);
}

void CStemChunk::Flip(CScoreOperator* op, int oldPitch, int newPitch, bool)
{
    if ((oldPitch > kFlipThreshold) == (newPitch > kFlipThreshold))
        return;
    Flip(op, false);
    SetDrawPriority(op, newPitch <= kFlipThreshold ? GetVoice() + 4 : GetVoice());
}

int CStemChunk::GetParam(StemParamType param) const
{
    switch (param) {
    case kStemParamPartialBeam:
        return GetPartialBeamDirection();
    case kStemParamStaccatoPercent:
        return m_articulation.GetByte(CStemArticulation::kStaccatoPercent);
    case kStemParamTenutoPercent:
        return m_articulation.GetByte(CStemArticulation::kTenutoPercent);
    case kStemParamAccentPercent:
        return m_articulation.GetByte(CStemArticulation::kAccentPercent);
    default:
        return CDurationChunk::GetParam(param);
    }
}

void CStemChunk::SetParamDirect(StemParamType param, int value)
{
    switch (param) {
    case kStemParamPartialBeam:
        SetPartialBeamDirectionDirect(value);
        break;
    case kStemParamStaccatoPercent:
        m_articulation.SetByte(CStemArticulation::kStaccatoPercent, value);
        break;
    case kStemParamTenutoPercent:
        m_articulation.SetByte(CStemArticulation::kTenutoPercent, value);
        break;
    case kStemParamAccentPercent:
        m_articulation.SetByte(CStemArticulation::kAccentPercent, value);
        break;
    default:
        CDurationChunk::SetParamDirect(param, value);
        break;
    }
    if (CMeasure* measure = GetParentMeasure()) {
        IScoreTwinLink& twin = ScoreTwin();
        if (twin.MarkMeasure(measure, false))
            twin.RecalculateMeasure(measure, true);
    }
}

// ---------------------------------------------------------------------------
// Articulations

void CStemChunk::InsertArticulation(CScoreOperator* op, ArticulationType kind, bool above)
{
    CStemArticulation set = m_articulation;
    if (!set.Insert(kind, above))
        return;
    if (!OperatorRecords(op)) {
        SetArticulationDirect(set);
        return;
    }
    op->BeginOperation(kCaptionChangeArticulation);
    op->ExecuteAtom(new COpStemArticulationChg(this, set));
    op->FinishOperation();
}

void CStemChunk::SetArticulation(CScoreOperator* op, const CStemArticulation& set)
{
    if (!OperatorRecords(op)) {
        SetArticulationDirect(set);
        return;
    }
    op->ExecuteAtom(new COpStemArticulationChg(this, set));
}

void CStemChunk::SetArticulationDirect(const CStemArticulation& set)
{
    m_articulation = set;
    RecalcMidiArticulation();
}

void CStemChunk::RecalcMidiArticulation()
{
    ScoreTwin().MakeArticulationGroups(this);
}

bool CStemChunk::HasTopArticulation() const
{
    return m_articulation.HasTopArticulation() || GetFermata() < 0;
}

bool CStemChunk::HasBottomArticulation() const
{
    return m_articulation.HasBottomArticulation() || GetFermata() > 0;
}

// ---------------------------------------------------------------------------
// Cross-staff notes and shared heads

bool CStemChunk::IsVisitingUp() const
{
    return GetNotesCount() > 0 && (m_notes.GetLowest() & kPitchBandMask) == kPitchStaffAbove;
}

bool CStemChunk::IsVisitingDown() const
{
    return GetNotesCount() > 0 && (m_notes.GetHighest() & kPitchBandMask) == kPitchStaffBelow;
}

bool CStemChunk::IsNotVisiting() const
{
    return GetNotesCount() > 0 && (m_notes.GetLowest() & kPitchBandMask) == kPitchOwnStaff &&
           (m_notes.GetHighest() & kPitchBandMask) == kPitchOwnStaff;
}

bool CStemChunk::CanOverlapWith(const CStemChunk* other) const
{
    if (other == nullptr || other->IsStemDown() == IsStemDown() || GetNotesCount() == 0 ||
        other->GetNotesCount() == 0)
        return false;
    if (m_notes.GetLowest() > other->m_notes.GetHighest() || other->m_notes.GetLowest() > m_notes.GetHighest())
        return false;
    auto mine = m_notes.GetList().begin();
    auto theirs = other->m_notes.GetList().begin();
    for (; mine != m_notes.GetList().end() && theirs != other->m_notes.GetList().end(); ++mine, ++theirs)
        if (!(*mine)->CanOverlapWith(*theirs))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Note-head sides

int CStemChunk::BandIndex(int pitch)
{
    switch (pitch & kPitchBandMask) {
    case kPitchStaffAbove:
        return 0;
    case kPitchStaffBelow:
        return 2;
    default:
        return 1;
    }
}

void CStemChunk::ClearColumns()
{
    m_leftHighest.fill(0);
    m_rightHighest.fill(0);
    m_leftLowest.fill(kNoLowest);
    m_rightLowest.fill(kNoLowest);
}

void CStemChunk::ManageNoteSides()
{
    // A stem on its way out is laid out for nothing: its deletion lays its
    // event out again.  Nor is a stem of a grid that goes as a whole.
    if (LeavingWhole::Holds(this))
        return;
    const CMeasure* measure = GetParentMeasure();
    const CSystemManager* grid = measure != nullptr ? measure->GetSystemManager() : nullptr;
    if (grid != nullptr && grid->IsGoing())
        return;
    m_bHasSecondColumn = 0;
    ClearColumns();
    const bool down = IsStemDown();
    long long previous = 0;
    bool previousDisplaced = false;
    // The heads from the stem's end on (from the top for a down stem).
    const std::list<CNoteChunk*>& heads = m_notes.GetList();
    const auto place = [&](CNoteChunk* note) {
        const int pitch = note->GetPitch();
        const long long distance = std::llabs(static_cast<long long>(pitch) - previous);
        const bool displaced = !previousDisplaced && distance < 2;
        if (displaced)
            m_bHasSecondColumn = 1;
        previousDisplaced = displaced;
        previous = pitch;
        // Heads stand left of an up stem and right of a down stem.
        const bool left = down == displaced;
        note->SetSideDirect(left);
        const auto band = static_cast<std::size_t>(BandIndex(pitch));
        const int bandFree = pitch & ~kPitchBandMask;
        if (left) {
            m_leftHighest[band] = std::max(m_leftHighest[band], bandFree);
            m_leftLowest[band] = std::min(m_leftLowest[band], bandFree);
        } else {
            m_rightHighest[band] = std::max(m_rightHighest[band], bandFree);
            m_rightLowest[band] = std::min(m_rightLowest[band], bandFree);
        }
    };
    if (down)
        std::for_each(heads.rbegin(), heads.rend(), place);
    else
        std::for_each(heads.begin(), heads.end(), place);
    if (GetVe() != nullptr)
        GetVe()->ManageStemPositions();
}

bool CStemChunk::HasLeftHeads() const
{
    return std::any_of(m_leftHighest.begin(), m_leftHighest.end(), [](int value) { return value != 0; });
}

bool CStemChunk::HasRightHeads() const
{
    return std::any_of(m_rightHighest.begin(), m_rightHighest.end(), [](int value) { return value != 0; });
}

// ---------------------------------------------------------------------------
// Layout and drawing

int CStemChunk::GetCurrentPos(int lineDistance) const
{
    if (lineDistance < 0)
        lineDistance = LineDistanceFor(nullptr);
    const int width = GetGraceType() != kGraceNone ? lineDistance * 9 / 16 : lineDistance * 9 / 8;
    const long long eventX = GetVe() != nullptr ? GetVe()->GetCurrentPos() : 0;
    return ClampToInt(eventX + (HasLeftHeads() ? width : 0) + static_cast<long long>(width) * GetShift() / 4);
}

void CStemChunk::CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                          std::vector<int>& list)
{
    if (pool == nullptr)
        return;
    const int width = GetGraceType() != kGraceNone ? lineDistance * 9 / 16 : lineDistance * 9 / 8;
    const int stemX = ClampToInt(static_cast<long long>(x) + GetCurrentPos(lineDistance));
    // The line is drawn centred on stemX: on a side without heads or flag
    // the stem still reaches half a head beyond it, so that a click on the
    // drawn line, or just beside it, finds the stem.
    const long long reach = width / 2;
    const int left = ClampToInt(static_cast<long long>(stemX) - (HasLeftHeads() ? width : reach));
    const int right = ClampToInt(static_cast<long long>(stemX) + (HasRightHeads() || HasFlags() ? width : reach));
    CStaffRect* owner = pool->Get(eventRect);
    CENFStaff* staff = owner != nullptr ? owner->m_pStaff : nullptr;

    auto add = [&](int top, int bottom, unsigned kind) -> CStaffRect* {
        const int index = pool->TakeFree();
        CStaffRect* rect = pool->Get(index);
        rect->Set(this, left, top, right, bottom, stemX);
        rect->m_nFlags = kind;
        rect->m_pStaff = staff;
        AddRect(pool, index);
        list.push_back(index);
        return rect;
    };

    const CStaffRect* stemRect = add(GetUpEnd(false), GetDownEnd(false), 0);
    const CStaffRect stemCopy = *stemRect;
    for (CNoteChunk* note : m_notes.GetList())
        note->CalculateRect(pool, lineDistance, stemX, list);
    if (CStaffRect* event = pool->Get(eventRect))
        event->UnionRect(stemCopy);
    if (HasTopArticulation())
        add(ClampToInt(GetUpEnd(false) + 512LL), ClampToInt(GetUpEnd(false) + 1536LL),
            CStaffRect::kTopArticulationZone);
    if (HasBottomArticulation())
        add(ClampToInt(GetDownEnd(false) - 1280LL), ClampToInt(GetDownEnd(false) - 256LL),
            CStaffRect::kBottomArticulationZone);
}

void CStemChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawNotes)
{
    if (dc == nullptr || IsRectInZone(rect, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone))
        return;
    CStaffRect* staffRect = GetSingleStaffRect();
    if (staffRect == nullptr)
        return;
    if (IsSelected())
        flags |= CScoreDC::kStateSelected;
    if (IsHidden())
        flags |= CScoreDC::kStateHidden;
    dc->SetDefaultColor(flags, GetVoice(), 0);

    const int x = staffRect->m_nAnchorX;
    const int height = GetHeight();
    const int lowest = m_notes.GetLowest();
    const int highest = m_notes.GetHighest();
    // A stem in a beam draws no flags.
    const bool beamed = GetBeam() != nullptr && GetBeam()->GetNumStems() >= 2;
    dc->DrawStem(x, beamed ? kQuarter : GetUsableDuration(), lowest, highest, height, GetGraceType(),
                 m_articulation.GetByte(CStemArticulation::kTremoloStrokes), beamed);

    const int lineDistance = LineDistanceFor(staffRect);
    const int offset = HasLeftHeads() ? -(lineDistance * 9 / 16) : lineDistance * 9 / 16;
    const bool down = IsStemDown();
    const int top = ClampToInt(static_cast<long long>(highest) + (down ? 0 : height / kStepEx) + 3);
    const int bottom = ClampToInt(static_cast<long long>(lowest) - (down ? std::abs(height / kStepEx) : 0) - 3);
    dc->DrawStemArticulation(x + offset, top, bottom, m_articulation, GetFermata());

    if (drawNotes)
        for (CNoteChunk* note : m_notes.GetList())
            note->Draw(dc, staffRect, flags, false);

    if (GetNumDots() > 0 && GetNotesCount() > 0) {
        std::vector<int> positions;
        for (const CNoteChunk* note : m_notes.GetList()) {
            int position = note->GetPitch();
            if (position % 2 == 0)
                ++position;  // a dot of a note on a line goes into the space above
            if (positions.empty() || positions.back() != position)
                positions.push_back(position);
        }
        const int dotX = x + lineDistance * 3 / 4 + (HasRightHeads() ? lineDistance : 0);
        dc->DrawStemDots(dotX, GetUsableDots(), static_cast<int>(positions.size()), positions.data());
    }

    const bool up = IsVisitingUp();
    if (!HasBeam() && (up || IsVisitingDown())) {
        CMeasure* measure = GetParentMeasure();
        CDurationChunk* previous = nullptr;
        CDurationChunk* next = nullptr;
        if (measure != nullptr)
            measure->FindNeighbours(this, GetVoice(), previous, next);
        const IPropertiesOwner* properties = GetDocProperties();
        const int style = properties != nullptr ? properties->GetPropertyValue_int(kCrossStaffLineStyleSetting) : 0;
        for (const CDurationChunk* neighbour : {previous, next}) {
            if (neighbour == nullptr || neighbour->IsVisitingUp() || neighbour->IsVisitingDown())
                continue;
            const CStaffRect* other = neighbour->GetSingleStaffRect();
            if (other == nullptr)
                continue;
            if (up)
                dc->DrawCrossStaffVoicingLine(other->m_nAnchorX, other->m_nTop + 512, x, staffRect->m_nBottom, style,
                                              GetVoice(), flags);
            else
                dc->DrawCrossStaffVoicingLine(other->m_nAnchorX, other->m_nBottom - 512, x, staffRect->m_nTop, style,
                                              GetVoice(), flags);
        }
    }
    dc->RestoreColor(1);
}

void CStemChunk::DrawLedgerLines(CScoreDC* dc, int bandOffset)
{
    const CStaffRect* rect = GetSingleStaffRect();
    if (dc == nullptr || rect == nullptr || GetNotesCount() == 0)
        return;
    const auto band = static_cast<std::size_t>(std::clamp(bandOffset + 1, 0, kBands - 1));
    const int widthType = GetGraceType() != kGraceNone ? 1 : (GetUsableDuration() <= kWhole ? 2 : 0);
    const CMeasure* measure = GetParentMeasure();
    const int bottomLine = measure != nullptr ? measure->GetBottomLinePitch() : kStaffBottomLine;
    // The staff's own line count, however many lines it has (at least one).
    const int lines = measure != nullptr ? std::max(measure->GetNumStaffLines(), 1) : 5;
    dc->DrawLedgerLines(rect->m_nAnchorX, m_leftHighest[band], m_leftLowest[band], m_rightLowest[band],
                        m_rightHighest[band], widthType, bottomLine,
                        ClampToInt(bottomLine + 2LL * (lines - 1)));
}

int CStemChunk::CalculateLeftSize() const
{
    bool any = false;
    int largest = 0;
    for (const CNoteChunk* note : m_notes.GetList()) {
        int above = 0, below = 0, width = 0;
        note->GetAccidentalSizes(above, below, width);
        if (width == 0)
            continue;
        const int extent = width - note->GetAccidentalShift();
        largest = any ? std::max(largest, extent) : extent;
        any = true;
    }
    return any ? largest : 0;
}

int CStemChunk::CalculateRightSize() const
{
    return GetShift() + (HasLeftHeads() ? 4 : 0) + (HasRightHeads() || HasFlags() ? 4 : 0);
}

void CStemChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || HasBeam() || GetUsableDuration() <= kWhole || GetNotesCount() == 0)
        return;
    const int end = GetEndPitchExNormal();
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set(rect->m_nAnchorX, end, kMoveVertical, this, kHandleStemEnd);
    list.push_back(index);
}

void CStemChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandleStemEnd || GetNotesCount() == 0)
        return;
    const long long lowest = static_cast<long long>(m_notes.GetLowest()) * kStepEx;
    const long long highest = static_cast<long long>(m_notes.GetHighest()) * kStepEx;
    if (y >= lowest && y <= highest)
        return;
    SetHeight(op, ClampToInt(y > highest ? y - highest : y - lowest));
}

unsigned CStemChunk::GetMainCommand(CStaffRect* rect)
{
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone))
        return FirstMark(kTopAreaMarks, m_articulation, GetFermata());
    if (IsRectInZone(rect, CStaffRect::kBottomArticulationZone))
        return FirstMark(kBottomAreaMarks, m_articulation, GetFermata());
    const int value = GetDuration();
    return value >= kBreve && value <= k128th ? kNoteCommandBase + static_cast<unsigned>(value) : kQuarterNoteCommand;
}

unsigned CStemChunk::GetSubCommand1(CStaffRect*)
{
    // Beams come with the beam symbols: an unbeamed stem names none.
    return 0;
}

unsigned CStemChunk::GetSubCommand2(CStaffRect* rect)
{
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone))
        return 0;
    switch (GetGraceType()) {
    case kGraceAcciaccatura:
        return kAcciaccaturaCommand;
    case kGraceAppoggiatura:
        return kAppoggiaturaCommand;
    default:
        return 0;
    }
}

unsigned CStemChunk::GetSubCommand3(CStaffRect* rect)
{
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone) || GetNumDots() == 0 ||
        m_articulation.GetByte(CStemArticulation::kMordent) != 0 ||
        m_articulation.GetByte(CStemArticulation::kInvertedMordent) != 0)
        return 0;
    return GetNumDots() == 2 ? kDoubleDotCommand : kDotCommand;
}

unsigned CStemChunk::GetSubCommand4(CStaffRect* rect)
{
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone) || GetNotesCount() != 1)
        return 0;
    return GetFirstNote()->GetSubCommand4(nullptr);
}

// ---------------------------------------------------------------------------
// Editing

CDurationChunk* CStemChunk::GetProperlyTiedStem(int side) const
{
    CDurationChunk* result = nullptr;
    for (const CNoteChunk* note : m_notes.GetList()) {
        const CTieChunkData* tie = note->GetTie(side == 0 ? 0 : 1);
        if (tie == nullptr)
            continue;
        const CNoteChunk* partner = side == 0 ? tie->GetFirstNote() : tie->GetLastNote();
        if (partner == nullptr || partner->GetParent() == nullptr)
            return nullptr;
        if (result != nullptr && partner->GetParent() != result)
            return nullptr;
        result = partner->GetParent();
    }
    return result;
}

void CStemChunk::MassPitchChange(CScoreOperator* op, int steps, int staffChange)
{
    if (GetNotesCount() == 0)
        return;
    const int oldTop = m_notes.GetHighest();
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes) {
        // A note that follows a selected tie partner moves with it.
        bool follows = false;
        for (const CNoteChunk* earlier = note->GetPrevTiedNote(); earlier != nullptr && !follows;
             earlier = earlier->GetPrevTiedNote())
            follows = earlier->IsSelected();
        if (follows)
            continue;
        const int band = note->GetPitch() & kPitchBandMask;
        const int offset = staffChange + (band == kPitchStaffAbove ? -1 : band == kPitchStaffBelow ? 1 : 0);
        const int newBand = offset > 0 ? kPitchStaffBelow : offset < 0 ? kPitchStaffAbove : kPitchOwnStaff;
        note->SetPitch(op, ((note->GetPitch() & ~kPitchBandMask) + steps) | newBand, false);
    }
    Flip(op, oldTop, m_notes.GetHighest(), false);
    UpdateSlursPosition(op);
}

void CStemChunk::UpdateSlursPosition(CScoreOperator* op)
{
    // Placing a slur may change the stems it holds.
    for (CSlurChunkData* slur : m_slurs.ToVector())
        slur->GetPositionFromStems(op, PointsUp());
}

void CStemChunk::OnPositionChange()
{
    if (GetBeam() != nullptr)
        GetBeam()->CheckMeasures();
    if (GetVe() != nullptr)
        GetVe()->OnChangeAccidentalPitch();
}

void CStemChunk::OnNotePitchAccidentalChange()
{
    m_notes.SortChunks();
    // The layout a held insertion asked for is this one.
    if (s_pLayoutHeld == this)
        s_bLayoutWaiting = false;
    ManageNoteSides();
    OnPositionChange();
}

thread_local CStemChunk* CStemChunk::s_pLayoutHeld = nullptr;
thread_local bool CStemChunk::s_bLayoutWaiting = false;

CStemChunk::InsertionLayoutHold::InsertionLayoutHold(CStemChunk* stem)
    : m_pStem(stem != nullptr && stem->GetBeam() == nullptr ? stem : nullptr), m_pOuter(s_pLayoutHeld),
      m_bOuterWaiting(s_bLayoutWaiting)
{
    if (m_pStem == nullptr)
        return;
    s_pLayoutHeld = m_pStem;
    s_bLayoutWaiting = false;
}

CStemChunk::InsertionLayoutHold::~InsertionLayoutHold()
{
    if (m_pStem == nullptr)
        return;
    const bool waiting = s_bLayoutWaiting;
    s_pLayoutHeld = m_pOuter;
    s_bLayoutWaiting = m_bOuterWaiting;
    if (waiting)
        m_pStem->ManageNoteSides();
}

CRecogRect CStemChunk::GetRecogRectUnion() const
{
    CRecogRect area = GetRecogRect();
    for (const CNoteChunk* note : m_notes.GetList())
        area.Union(note->GetRecogRect());
    return area;
}

// ---------------------------------------------------------------------------
// Selection and lists

void CStemChunk::Select()
{
    CDurationChunk::Select();
    for (CNoteChunk* note : m_notes.GetList())
        note->Select();
}

void CStemChunk::Unselect()
{
    CDurationChunk::Unselect();
    for (CNoteChunk* note : m_notes.GetList())
        note->Unselect();
}

void CStemChunk::ToCopy(bool toCopy)
{
    CDurationChunk::ToCopy(toCopy);
    for (CNoteChunk* note : m_notes.GetList())
        note->ToCopy(toCopy);
}

void CStemChunk::UnhighlightAll()
{
    Unhighlight();
    for (CNoteChunk* note : m_notes.GetList())
        note->Unhighlight();
}

void CStemChunk::AddToList(CScoreObjectList& list)
{
    for (CNoteChunk* note : m_notes.GetList())
        note->AddToList(list);
    list.Add(this);
}

// ---------------------------------------------------------------------------
// Score file

void CStemChunk::Load(CENFLoader& loader)
{
    CDurationChunk::Load(loader);
    m_articulation.Load(loader);
    m_nStemHeight = GetENFNumber<int32_t>(loader);
    if (loader.m_version >= kFirstVersionWithPartialBeam)
        SetPartialBeamDirectionDirect(GetENFNumber<uint8_t>(loader));
    loader.LoadIDList(PendingIDs()[kNoteRow]);
    loader.LoadIDList(PendingIDs()[kLongChunkRow]);
}

void CStemChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() != CNoteChunk::kType) {
        // Beams and two-note tremolos link both sides themselves.
        CDurationChunk::ConnectSelfTo(object);
        return;
    }
    auto* note = dynamic_cast<CNoteChunk*>(object);
    // The note must name this stem itself, and it joins one stem once.
    if (note == nullptr || !IsOnList(static_cast<int>(kNoteRow), note->GetID()) ||
        note->GetStemID_Load() != GetID() || (note->GetParent() != nullptr && note->GetParent() != this))
        return;
    std::list<CNoteChunk*>& list = m_notes.GetList();
    if (std::find(list.begin(), list.end(), note) != list.end())
        return;
    list.push_back(note);
    note->SetParent(this);
    m_notes.SortChunks();
}

void CStemChunk::OnFinishLoading()
{
    CDurationChunk::OnFinishLoading();
    m_notes.SortChunks();
    ManageNoteSides();
}

void CStemChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CDurationChunk::SaveContents(saver, copyMode);
    m_articulation.Save(saver);
    PutENFNumber<int32_t>(saver, m_nStemHeight);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(GetPartialBeamDirection()));
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(GetNotesCount()));
    for (const CNoteChunk* note : m_notes.GetList())
        PutENFNumber<uint32_t>(saver, note->GetID());
    // The beam and the two-note tremolo.
    const CBeamChunkData* beam = GetBeam();
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>((beam != nullptr ? 1 : 0) + (m_pLongTremolo != nullptr ? 1 : 0)));
    if (beam != nullptr)
        PutENFNumber<uint32_t>(saver, beam->GetID());
    if (m_pLongTremolo != nullptr)
        PutENFNumber<uint32_t>(saver, m_pLongTremolo->GetID());
}

void CStemChunk::SaveSubChunks(CENFSaver& saver, bool copyMode)
{
    for (CNoteChunk* note : m_notes.GetList())
        note->Save(saver, copyMode);
}

bool CStemChunk::SetBeam(CBeamChunkData* beam)
{
    if (!CDurationChunk::SetBeam(beam))
        return false;
    ManageNoteSides();
    return true;
}

void CStemChunk::SetBeamPos(int pitchEx)
{
    const CMeasure* measure = GetParentMeasure();
    const CScore* score = measure != nullptr ? measure->GetScore() : nullptr;
    const unsigned scope = score != nullptr ? score->GetRefitScope() : 0;
    if (scope == 0) {
        m_beamLineMemo.scope = 0;
        FitToBeamLine(pitchEx);
        return;
    }
    // The same line on a stem and an event as the last call left them: the
    // call would do again exactly what it did.
    const CBeamChunkData* beam = GetBeam();
    const CVerticalEventChunk* event = GetVe();
    const uint64_t inputs = ArrangementInputs();
    const BeamLineMemo& memo = m_beamLineMemo;
    if (memo.scope == scope && memo.pitchEx == pitchEx && memo.height == m_nBeamHeight && memo.beam == beam &&
        (beam == nullptr || memo.inverted == beam->IsInverted()) && memo.event == event &&
        (event == nullptr || memo.arrangements == event->GetArrangementCount()) && memo.inputs == inputs)
        return;
    const int before = m_nBeamHeight;
    FitToBeamLine(pitchEx);
    // A call that changed the height started from another state: the next
    // one may not end where this one did.
    if (m_nBeamHeight != before) {
        m_beamLineMemo.scope = 0;
        return;
    }
    m_beamLineMemo = BeamLineMemo{beam,
                                  event,
                                  inputs,
                                  scope,
                                  pitchEx,
                                  m_nBeamHeight,
                                  event != nullptr ? event->GetArrangementCount() : 0,
                                  beam != nullptr && beam->IsInverted()};
}

uint64_t CStemChunk::ArrangementInputs() const
{
    uint64_t digest = 14695981039346656037ull;
    // One multiply and one shift per value (the digest only lives in memory).
    const auto mix = [&digest](long long value) {
        digest = (digest ^ static_cast<uint64_t>(value)) * 0x9E3779B97F4A7C15ull;
        digest ^= digest >> 29;
    };
    mix(GetUsableDuration());
    mix(GetGraceType());
    mix(GetVoice());
    mix(GetDrawPriority());
    mix(m_nStemHeight);
    mix(GetNotesCount());
    for (const CNoteChunk* note : m_notes.GetList()) {
        mix(note->GetPitch());
        mix(note->GetAccidental());
    }
    return digest;
}

void CStemChunk::FitToBeamLine(int pitchEx)
{
    m_nBeamHeight =
        ClampToInt(pitchEx - static_cast<long long>(IsStemDown() ? m_notes.GetLowest() : m_notes.GetHighest()) * kStepEx);
    ManageNoteSides();
    const CBeamChunkData* beam = GetBeam();
    if (beam == nullptr || IsStemDown() == beam->IsInverted())
        return;
    // The stem stands on the far side of the beam: it reaches through the
    // whole stack of beam lines.
    const int value = GetUsableDuration();
    int reach = value <= kQuarter ? -188 : value * 375 - 1688;
    if (GetGraceType() != kGraceNone)
        reach /= 2;
    m_nBeamHeight = ClampToInt(static_cast<long long>(m_nBeamHeight) + (IsStemDown() ? -reach : reach));
}

bool CStemChunk::NamesLongChunk(uint32_t id) const
{
    return PendingIDs().size() > kLongChunkRow && IsOnList(static_cast<int>(kLongChunkRow), id);
}

void CStemChunk::AddNoteID(uint32_t id)
{
    if (PendingIDs().size() <= kLongChunkRow)
        PrepareLoadData();
    PendingIDs()[kNoteRow].push_back(id);
}

void CStemChunk::AddLongChunkID(uint32_t id)
{
    if (PendingIDs().size() <= kLongChunkRow)
        PrepareLoadData();
    PendingIDs()[kLongChunkRow].push_back(id);
}

} // namespace qn
