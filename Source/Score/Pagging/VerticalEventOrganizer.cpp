#include "Score/Pagging/VerticalEventOrganizer.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/IntRange.h"

#include <algorithm>

namespace qn {

namespace {

// The pitch word of an extended pitch.
int PitchOf(int pitchEx)
{
    return pitchEx >> 8;
}

CStemChunk* AsStem(CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType ? static_cast<CStemChunk*>(chunk) : nullptr;
}

const CStemChunk* AsStem(const CDurationChunk* chunk)
{
    return AsStem(const_cast<CDurationChunk*>(chunk));
}

CRestChunk* AsRest(CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CRestChunk::kType ? static_cast<CRestChunk*>(chunk) : nullptr;
}

bool IsRightColumnNote(const CNoteChunk* note)
{
    return !note->IsOnLeftSide();
}

bool HasRightColumnNoteAt(const CStemChunk* stem, int pitch)
{
    const std::list<CNoteChunk*>& notes = stem->GetNotes().GetList();
    return std::any_of(notes.begin(), notes.end(), [pitch](const CNoteChunk* note) {
        return note->GetPitch() == pitch && IsRightColumnNote(note);
    });
}

// h of the placement: a chord with seconds keeps one head more on the
// right of its stem.
int FarSideWidth(const CStemChunk* stem)
{
    return stem->HasSecondColumn() ? CVerticalEventOrganizer::kHeadWidth : 0;
}

} // namespace

namespace {

// The lists' storage that the organizers of one thread hand on to each
// other: opening a long score arranges events hundreds of thousands of
// times, and each arrangement allocated its lists anew.
template <typename T>
std::vector<T>& Spare()
{
    static thread_local std::vector<T> spare;
    return spare;
}

template <typename T>
void Borrow(std::vector<T>& list)
{
    list.swap(Spare<T>());
    list.clear();
}

template <typename T>
void GiveBack(std::vector<T>& list)
{
    list.clear();
    std::vector<T>& spare = Spare<T>();
    if (list.capacity() > spare.capacity())
        list.swap(spare);
}

// A stable sort; the few chunks and accidentals of one event are sorted in
// place (the library's stable sort takes a buffer from the heap each time).
template <typename T, typename Less>
void StableSort(std::vector<T>& list, Less less)
{
    constexpr std::size_t kInPlace = 32;
    if (list.size() > kInPlace) {
        std::stable_sort(list.begin(), list.end(), less);
        return;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        T value = list[i];
        std::size_t j = i;
        for (; j > 0 && less(value, list[j - 1]); --j)
            list[j] = list[j - 1];
        list[j] = value;
    }
}

} // namespace

CVerticalEventOrganizer::CVerticalEventOrganizer(CVerticalEventChunk* event) : m_pEvent(event)
{
    Borrow(m_chunks);
    Borrow(m_rows);
    Borrow(m_accidentals);
}

CVerticalEventOrganizer::~CVerticalEventOrganizer()
{
    GiveBack(m_chunks);
    GiveBack(m_rows);
    GiveBack(m_accidentals);
}

void CVerticalEventOrganizer::Organize()
{
    PrepareChunkList();
    if (m_chunks.empty())
        return;
    if (!CalculateMinMaxPitch())
        return;
    for (CDurationChunk* chunk : m_chunks) {
        if (CStemChunk* stem = AsStem(chunk))
            ManageStem(stem);
        else if (CRestChunk* rest = AsRest(chunk))
            ManageRest(rest);
    }
    ManageAccidentals();
}

// ---------------------------------------------------------------------------
// Chunks and rows

void CVerticalEventOrganizer::PrepareChunkList()
{
    m_chunks.clear();
    if (m_pEvent == nullptr)
        return;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        CDurationChunk* chunk = m_pEvent->GetVoiceChunk(voice);
        if (AsStem(chunk) == nullptr && AsRest(chunk) == nullptr)
            continue;
        chunk->SetShift(0);
        m_chunks.push_back(chunk);
    }
    StableSort(m_chunks, [](const CDurationChunk* a, const CDurationChunk* b) {
        return a->GetDrawPriority() < b->GetDrawPriority();
    });
    // A down stem that may share heads with an up stem before it is placed
    // first.
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        const CStemChunk* up = AsStem(m_chunks[i]);
        if (up == nullptr || up->IsStemDown())
            continue;
        for (std::size_t j = i + 1; j < m_chunks.size(); ++j) {
            const CStemChunk* down = AsStem(m_chunks[j]);
            if (down != nullptr && down->IsStemDown() && up->CanOverlapWith(down)) {
                std::swap(m_chunks[i], m_chunks[j]);
                break;
            }
        }
    }
}

bool CVerticalEventOrganizer::CalculateMinMaxPitch()
{
    m_rows.clear();
    int highest = 0;
    int lowest = 0;
    bool lowestSet = false;
    for (const CDurationChunk* chunk : m_chunks) {
        if (const CStemChunk* stem = AsStem(chunk); stem != nullptr && stem->GetNotesCount() == 0)
            return false;
        highest = std::max(highest, PitchOf(chunk->GetUpEnd(false)));
        const int down = PitchOf(chunk->GetDownEnd(false));
        lowest = lowestSet ? std::min(lowest, down) : down;
        lowestSet = true;
    }
    if (highest == 0 || !lowestSet || highest == lowest)
        return false;
    highest = std::clamp(highest + kRowMargin, kLowestRowLimit, kHighestRowLimit);
    lowest = std::clamp(lowest - kRowMargin, kLowestRowLimit, kHighestRowLimit);
    if (highest == lowest)
        return false;
    m_nHighest = highest;
    m_nLowest = lowest;
    // A window upside down (lowest above highest) holds no rows.
    m_rows.assign(static_cast<std::size_t>(std::max(0, highest - lowest)), Row());
    return true;
}

CVerticalEventOrganizer::Row* CVerticalEventOrganizer::RowAt(int pitch)
{
    if (pitch < m_nLowest || pitch >= m_nHighest || m_rows.empty())
        return nullptr;
    const auto index = static_cast<std::size_t>(pitch - m_nLowest);
    return index < m_rows.size() ? &m_rows[index] : nullptr;
}

const CVerticalEventOrganizer::Row* CVerticalEventOrganizer::RowAt(int pitch) const
{
    return const_cast<CVerticalEventOrganizer*>(this)->RowAt(pitch);
}

int CVerticalEventOrganizer::GetRowRightEdge(int pitch) const
{
    const Row* row = RowAt(pitch);
    return row != nullptr ? row->rightEdge : -1;
}

CNoteChunk* CVerticalEventOrganizer::GetRowNote(int pitch) const
{
    const Row* row = RowAt(pitch);
    return row != nullptr ? row->note : nullptr;
}

void CVerticalEventOrganizer::Reserve(int bottom, int top, int rightEdge)
{
    // The rows that exist between the two pitches, in one run (a stem
    // reserves its whole length, many rows, for every event arranged).
    const long long low = std::max<long long>(bottom, m_nLowest);
    const long long high = std::min<long long>(top, static_cast<long long>(m_nHighest) - 1);
    for (long long pitch = low; pitch <= high; ++pitch) {
        const auto index = static_cast<std::size_t>(pitch - m_nLowest);
        if (index >= m_rows.size())
            break;
        m_rows[index].rightEdge = rightEdge;
        m_rows[index].note = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Stems and rests

void CVerticalEventOrganizer::ManageStem(CStemChunk* stem)
{
    if (stem == nullptr)
        return;
    const int h = FarSideWidth(stem);
    const int rowLow = m_nLowest + 2;
    const int rowHigh = std::max(rowLow, m_nHighest - 2);
    const int bottom = std::clamp(PitchOf(stem->GetDownEnd(false)), rowLow, rowHigh);
    const int top = std::clamp(PitchOf(stem->GetUpEnd(false)) + 1, rowLow, rowHigh);

    // The heads of the left-hand column stand right of what their rows
    // hold; until one is counted, a head that may share the head already
    // in its row is passed over.
    int offset = 0;
    bool shared = false;
    bool counted = false;
    for (CNoteChunk* note : stem->GetNotes().GetList()) {
        if (IsRightColumnNote(note))
            continue;
        const Row* row = RowAt(note->GetPitch());
        if (row == nullptr)
            continue;
        if (!counted && row->note != nullptr && note->CanOverlapWith(row->note)) {
            shared = true;
            continue;
        }
        counted = true;
        offset = std::max(offset, row->rightEdge);
        shared = false;
    }
    // The stem clears what its rows hold beyond its far-side heads.
    for (int pitch = bottom; pitch <= top; ++pitch) {
        const Row* row = RowAt(pitch);
        if (row == nullptr)
            continue;
        const int edge = row->rightEdge;
        if (edge == 0 || edge <= offset + h || HasRightColumnNoteAt(stem, pitch))
            continue;
        offset = std::max(edge - h, offset);
        if (shared) {
            ++offset;
            shared = false;
        }
    }
    stem->SetShift(offset);
    if (bottom > top)
        return;

    Reserve(bottom, top, offset + h + kStemLineWidth);
    for (CNoteChunk* note : stem->GetNotes().GetList()) {
        const int pitch = note->GetPitch();
        if (!IsRightColumnNote(note) || RowAt(pitch) == nullptr)
            continue;
        Reserve(pitch - 1, pitch + 1, offset + h + kHeadWidth);
        RowAt(pitch)->note = note;
    }

    if (!stem->HasFlags())
        return;
    int flagBottom = PitchOf(stem->GetDownFlagEnd()) + 1;
    int flagTop = PitchOf(stem->GetUpFlagEnd()) - 1;
    if (stem->IsStemDown() && PitchOf(stem->GetUpFlagEnd()) >= stem->GetLoPitch())
        flagTop = stem->GetLoPitch() - 1;
    const int flagHigh = std::max(m_nLowest + 1, m_nHighest - 1);
    flagBottom = std::clamp(flagBottom, m_nLowest + 1, flagHigh);
    flagTop = std::clamp(flagTop, m_nLowest + 1, flagHigh);
    Reserve(flagBottom, flagTop, offset + h + kFlagWidth);
}

void CVerticalEventOrganizer::ManageRest(CRestChunk* rest)
{
    if (rest == nullptr)
        return;
    const int down = PitchOf(rest->GetDownEnd(false));
    int bottom = down > m_nHighest - 2 ? m_nHighest - 2 : down - 1;
    int top = std::min(PitchOf(rest->GetUpEnd(false)) + 1, m_nHighest - 2);
    bottom = std::max(bottom, m_nLowest + 2);
    top = std::max(top, m_nLowest + 2);
    if (bottom > top) {
        rest->SetShift(0);
        return;
    }
    int offset = 0;
    for (int pitch = bottom; pitch <= top; ++pitch)
        if (const Row* row = RowAt(pitch))
            offset = std::max(offset, row->rightEdge);
    rest->SetShift(offset);
    Reserve(bottom, top, offset + rest->GetWidth());
}

// ---------------------------------------------------------------------------
// Accidentals

void CVerticalEventOrganizer::ManageAccidentals()
{
    CreateAccidentalsList();
    if (m_accidentals.empty())
        return;
    StableSort(m_accidentals, AccidentalSorter);
    SetupAccidentalsPriority();
    StableSort(m_accidentals, AccidentalPrioritySorter);
    ClearAccidentalSet();
    SetupAccidentalsPositions();
    ApplyAccidentalsData();
}

void CVerticalEventOrganizer::CreateAccidentalsList()
{
    m_accidentals.clear();
    for (CDurationChunk* chunk : m_chunks) {
        const CStemChunk* stem = AsStem(chunk);
        if (stem == nullptr)
            continue;
        for (const CNoteChunk* note : stem->GetNotes().GetList()) {
            if (note->GetAccidental() == kAccidentalNone)
                continue;
            VEOAccidentalData data;
            data.pitch = note->GetPitch();
            data.leftOffset = note->GetDrawingOffsetLeft();
            note->GetAccidentalSizes(data.above, data.below, data.width);
            data.rightColumn = IsRightColumnNote(note) && stem->HasSecondColumn();
            AddAccidental(data);
        }
    }
}

CVerticalEventOrganizer::VEOAccidentalData* CVerticalEventOrganizer::FindAccidental(int pitch)
{
    for (VEOAccidentalData& data : m_accidentals)
        if (data.pitch == pitch)
            return &data;
    return nullptr;
}

void CVerticalEventOrganizer::AddAccidental(const VEOAccidentalData& data)
{
    VEOAccidentalData* existing = FindAccidental(data.pitch);
    if (existing == nullptr) {
        m_accidentals.push_back(data);
        return;
    }
    existing->leftOffset = std::min(existing->leftOffset, data.leftOffset);
    existing->above = std::max(existing->above, data.above);
    existing->below = std::max(existing->below, data.below);
    existing->width = std::max(existing->width, data.width);
}

bool CVerticalEventOrganizer::AccidentalSorter(const VEOAccidentalData& a, const VEOAccidentalData& b)
{
    if (a.leftOffset != b.leftOffset)
        return a.leftOffset > b.leftOffset;
    if (a.rightColumn != b.rightColumn)
        return a.rightColumn;
    return a.pitch > b.pitch;
}

bool CVerticalEventOrganizer::AccidentalPrioritySorter(const VEOAccidentalData& a, const VEOAccidentalData& b)
{
    return a.priority < b.priority;
}

void CVerticalEventOrganizer::SetupAccidentalsPriority()
{
    int next = 0;
    bool skipped = true;
    // Every pass takes at least its first unplaced record, so the passes end.
    while (skipped) {
        skipped = false;
        bool lastSet = false;
        long long lastPitch = 0;
        long long lastBelow = 0;
        for (VEOAccidentalData& data : m_accidentals) {
            if (data.placed)
                continue;
            // Its top would reach into the last accidental taken in the pass.
            if (lastSet && data.pitch > lastPitch - lastBelow - data.above + 1) {
                skipped = true;
                continue;
            }
            data.priority = next++;
            data.placed = true;
            lastSet = true;
            lastPitch = data.pitch;
            lastBelow = data.below;
        }
    }
}

void CVerticalEventOrganizer::ClearAccidentalSet()
{
    for (VEOAccidentalData& data : m_accidentals)
        data.placed = false;
}

void CVerticalEventOrganizer::SetupAccidentalsPositions()
{
    for (VEOAccidentalData& data : m_accidentals) {
        data.column = FindPositionForAccidental(data);
        // An accidental of a kind without size covers no row: it ends
        // where its head begins rather than at an unbounded column.
        if (data.column == kNoPosition)
            data.column = data.leftOffset;
        data.placed = true;
    }
}

int CVerticalEventOrganizer::FindPositionForAccidental(const VEOAccidentalData& data) const
{
    // A damaged file's pitch may lie at either end of the int range: the
    // rows are those of the range.
    const int lowest = ClampToInt(static_cast<long long>(data.pitch) - data.below);
    const int end = ClampToInt(static_cast<long long>(data.pitch) + data.above);
    int position = kNoPosition;
    for (int pitch = lowest; pitch < end; ++pitch)
        position = std::min(position, FindPositionForPitch(pitch));
    return position;
}

int CVerticalEventOrganizer::FindPositionForPitch(int pitch) const
{
    int position = kNoPosition;
    for (CDurationChunk* chunk : m_chunks) {
        if (PitchOf(chunk->GetDownEnd(false)) > pitch || PitchOf(chunk->GetUpEnd(false)) < pitch)
            continue;
        const CStemChunk* stem = AsStem(chunk);
        if (stem == nullptr || !stem->HasSecondColumn()) {
            position = std::min(position, chunk->GetShift());
            continue;
        }
        position = std::min(position, chunk->GetShift() + kHeadWidth);
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            if (note->GetPitch() == pitch)
                position = std::min(position, note->GetDrawingOffsetLeft());
    }
    for (const VEOAccidentalData& data : m_accidentals)
        if (data.placed && static_cast<long long>(data.pitch) - data.below < pitch &&
            pitch < static_cast<long long>(data.pitch) + data.above)
            position = std::min(position, data.column - data.width);
    return position;
}

void CVerticalEventOrganizer::ApplyAccidentalsData()
{
    for (CDurationChunk* chunk : m_chunks) {
        const CStemChunk* stem = AsStem(chunk);
        if (stem == nullptr)
            continue;
        for (CNoteChunk* note : stem->GetNotes().GetList()) {
            if (note->GetAccidental() == kAccidentalNone)
                continue;
            if (const VEOAccidentalData* data = FindAccidental(note->GetPitch()))
                note->SetAccidentalShift(data->column - 1);
        }
    }
}

} // namespace qn
