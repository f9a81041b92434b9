#include "Score/Chunks/BeamChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/BeamOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/SpanningKinds.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

constexpr uint32_t kStemType = 0x7374656D;          // 'stem'
constexpr uint32_t kTabulatureStemType = 0x7473746D;  // 'tstm'
constexpr int kStepEx = 256;
// The beam keeps this far (5 steps) from every note on its side.
constexpr int kClearance = 1280;
constexpr int kOwnBand = 0x08000000;
constexpr int kBandBelow = 0x01000000;
constexpr int kBandAbove = 0x20000000;
constexpr int kDefaultLineDistance = 609;
// The hit zone of a piece: 12 to 14 steps above the bottom line.
constexpr int kRectBottom = 0x800C00;
constexpr int kRectTop = 0x800E00;
// The drawing flag that the colour gets for a tablature beam.
constexpr unsigned kTabulatureBeamColour = 0x10;

bool IsStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == kStemType;
}

bool IsTabulatureStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == kTabulatureStemType;
}

// The beam lines of a note value: an eighth has one.
int BeamLines(const CDurationChunk* chunk)
{
    return chunk != nullptr ? std::max(0, static_cast<int>(chunk->GetUsableDuration()) - 4) : 0;
}

// Score order: the system of the chunk's measure, then its event's place.
std::pair<int, int> ScoreKey(const CDurationChunk* chunk)
{
    const CVerticalEventChunk* event = chunk->GetVe();
    if (event == nullptr)
        return {-1, -1};
    const CMeasure* measure = event->GetMeasure();
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return {system != nullptr ? system->GetPosition() : -1, event->GetLogicalPos()};
}

int WithBand(int pitchEx, int band)
{
    return (pitchEx & CBeamChunkData::kBandFreeMask) | (band & CBeamChunkData::kBandMask);
}

CLongChunkData* MakeBeamData(uint32_t id, LongChunkSubType)
{
    return new CBeamChunkData(id);
}

// The kinds' table of the spanning symbols learns the beam with this file.
const bool kBeamKindRegistered = [] {
    RegisterLongChunkKind(CBeamChunkData::kType, &MakeBeamData);
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------
// The shared data

CBeamChunkData::CBeamChunkData(uint32_t id) : CLongChunkData(kType, id)
{
    (void)kBeamKindRegistered;
}

CBeamChunkData::~CBeamChunkData()
{
    const std::vector<CDurationChunk*> stems = m_stems;
    m_stems.clear();
    for (CDurationChunk* stem : stems)
        stem->SetBeam(nullptr);
    for (CLongChunk* piece : GetPieces())
        static_cast<CBeamChunk*>(piece)->UnassociateAllStems();
}

CBeamChunkData* CBeamChunkData::CreateBeam(CScoreOperator* op, CStaff* staff)
{
    if (staff == nullptr)
        return nullptr;
    uint32_t id = 0;
    if (op != nullptr)
        id = op->GetNewID();
    else if (CScoreIdGenerator* generator = staff->GetIDGen())
        id = generator->GetNewID();
    if (id == 0)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpLongChunkCreate(staff, kType, id, kLongChunkNoSubType));
    else
        COpLongChunkCreate::DoIt(staff, kType, id, kLongChunkNoSubType);
    return dynamic_cast<CBeamChunkData*>(staff->FindLongChunkByID(id));
}

bool CBeamChunkData::CanBeBeamed(const CDurationChunk* chunk)
{
    return IsStem(chunk) || IsTabulatureStem(chunk);
}

bool CBeamChunkData::AssociateDirect(CChunk* chunk)
{
    auto* stem = dynamic_cast<CDurationChunk*>(chunk);
    if (!CanBeBeamed(stem))
        return false;
    // A stem belongs to one beam at a time.
    if (stem->GetBeam() != nullptr && stem->GetBeam() != this)
        return false;
    if (stem->GetBeam() != this)
        return stem->SetBeam(this) && stem->GetBeam() == this;  // comes back here
    if (std::find(m_stems.begin(), m_stems.end(), stem) == m_stems.end()) {
        const bool placed = m_nComingPlace >= 0 && m_nComingPlace < static_cast<int>(m_stems.size());
        m_stems.insert(placed ? m_stems.begin() + m_nComingPlace : m_stems.end(), stem);
        NoteSpanChanged();
        CheckMeasures();
    }
    return true;
}

int CBeamChunkData::GetAssociationSide(const CChunk* stem) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), stem);
    return found != m_stems.end() ? static_cast<int>(found - m_stems.begin()) : -1;
}

bool CBeamChunkData::AssociateDirect(CChunk* stem, int place)
{
    // The stem's own attachment comes back through AssociateDirect(stem).
    m_nComingPlace = place;
    const bool done = AssociateDirect(stem);
    m_nComingPlace = -1;
    return done;
}

bool CBeamChunkData::DeassociateDirect(CChunk* chunk)
{
    auto* stem = dynamic_cast<CDurationChunk*>(chunk);
    if (stem == nullptr)
        return false;
    const auto found = std::find(m_stems.begin(), m_stems.end(), stem);
    if (found == m_stems.end() && stem->GetBeam() != this)
        return false;
    if (CBeamChunk* piece = stem->GetBeamPiece())
        piece->UnassociateStem(stem);
    if (found != m_stems.end())
        m_stems.erase(found);
    if (stem->GetBeam() == this)
        stem->SetBeam(nullptr);
    NoteSpanChanged();
    CheckMeasures();
    return true;
}

void CBeamChunkData::ForgetStem(CDurationChunk* stem)
{
    if (CBeamChunk* piece = stem->GetBeamPiece())
        piece->UnassociateStem(stem);
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), stem), m_stems.end());
    NoteSpanChanged();
}

void CBeamChunkData::Associate(CScoreOperator* op, CDurationChunk* stem)
{
    if (!OperatorRecords(op))
        COpLongChunkAssociate::DoIt(this, stem);
    else
        op->ExecuteAtom(new COpLongChunkAssociate(this, stem));
}

void CBeamChunkData::Deassociate(CScoreOperator* op, CDurationChunk* stem)
{
    if (!OperatorRecords(op))
        COpLongChunkDeassociate::DoIt(this, stem);
    else
        op->ExecuteAtom(new COpLongChunkDeassociate(this, stem));
}

CDurationChunk* CBeamChunkData::GetNextStem(const CDurationChunk* stem) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), stem);
    if (found == m_stems.end() || found + 1 == m_stems.end())
        return nullptr;
    return *(found + 1);
}

CDurationChunk* CBeamChunkData::GetPrevStem(const CDurationChunk* stem) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), stem);
    if (found == m_stems.end() || found == m_stems.begin())
        return nullptr;
    return *(found - 1);
}

bool CBeamChunkData::IsFirstStem(const CDurationChunk* stem) const
{
    return !m_stems.empty() && m_stems.front() == stem;
}

bool CBeamChunkData::IsLastStem(const CDurationChunk* stem) const
{
    return !m_stems.empty() && m_stems.back() == stem;
}

bool CBeamChunkData::IsSecondStem(const CDurationChunk* stem) const
{
    return m_stems.size() >= 2 && m_stems[1] == stem;
}

bool CBeamChunkData::IsSecondLastStem(const CDurationChunk* stem) const
{
    return m_stems.size() >= 2 && m_stems[m_stems.size() - 2] == stem;
}

bool CBeamChunkData::IsGrace() const
{
    return !m_stems.empty() && m_stems.front()->GetGraceType() != kGraceNone;
}

bool CBeamChunkData::IsInverted() const
{
    return !m_stems.empty() && m_stems.front()->IsStemDown();
}

int CBeamChunkData::GetVoice() const
{
    return m_stems.empty() ? -1 : m_stems.front()->GetVoice();
}

bool CBeamChunkData::IsHidden() const
{
    return m_stems.empty() || m_stems.front()->IsHidden();
}

bool CBeamChunkData::IsCrossMeasureBeam() const
{
    return !m_stems.empty() && m_stems.front()->GetParentMeasure() != m_stems.back()->GetParentMeasure();
}

bool CBeamChunkData::IsTabulatureBeam() const
{
    return GetStaff() != nullptr && GetStaff()->IsTabulature();
}

bool CBeamChunkData::IsUsefull() const
{
    return !m_stems.empty() || GetNumPieces() > 0;
}

// ---------------------------------------------------------------------------
// Pieces

CBeamChunk* CBeamChunkData::GetPiece(int index) const
{
    if (index < 0 || index >= GetNumPieces())
        return nullptr;
    return static_cast<CBeamChunk*>(GetPieces()[static_cast<std::size_t>(index)]);
}

bool CBeamChunkData::IsFirst(const CBeamChunk* piece) const
{
    return GetNumPieces() > 0 && GetPieces().front() == piece;
}

bool CBeamChunkData::IsLast(const CBeamChunk* piece) const
{
    return GetNumPieces() > 0 && GetPieces().back() == piece;
}

CDurationChunk* CBeamChunkData::GetPrevStem(const CBeamChunk* piece) const
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    const auto found = std::find(pieces.begin(), pieces.end(), piece);
    for (auto it = found; it != pieces.begin();) {
        --it;
        if (CDurationChunk* stem = static_cast<CBeamChunk*>(*it)->GetLastStem())
            return stem;
    }
    return nullptr;
}

CDurationChunk* CBeamChunkData::GetNextStem(const CBeamChunk* piece) const
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    auto it = std::find(pieces.begin(), pieces.end(), piece);
    if (it == pieces.end())
        return nullptr;
    for (++it; it != pieces.end(); ++it)
        if (CDurationChunk* stem = static_cast<CBeamChunk*>(*it)->GetFirstStem())
            return stem;
    return nullptr;
}

CLongChunk* CBeamChunkData::CreatePiece(uint32_t id)
{
    return new CBeamChunk(id, this);
}

void CBeamChunkData::SortStems()
{
    if (m_stems.size() < 2)
        return;
    std::stable_sort(m_stems.begin(), m_stems.end(), [](const CDurationChunk* a, const CDurationChunk* b) {
        return ScoreKey(a) < ScoreKey(b);
    });
    NoteSpanChanged();
}

void CBeamChunkData::CheckMeasures()
{
    SortStems();
    CMeasure* first = m_stems.empty() ? nullptr : m_stems.front()->GetParentMeasure();
    CMeasure* last = m_stems.empty() ? nullptr : m_stems.back()->GetParentMeasure();
    // Stems on two staves give no pieces (the staff's correction removes
    // such a beam).
    if (first == nullptr || last == nullptr || first->GetStaff() != last->GetStaff())
        first = last = nullptr;
    RebuildPieces(first, last);
    AssociateStemsInMeasures();
    RecalculateSelf();
}

void CBeamChunkData::AssociateStemsInMeasures()
{
    for (CLongChunk* piece : GetPieces())
        static_cast<CBeamChunk*>(piece)->UnassociateAllStems();
    const std::vector<CLongChunk*>& pieces = GetPieces();
    std::size_t index = 0;
    for (CDurationChunk* stem : m_stems) {
        const CMeasure* measure = stem->GetParentMeasure();
        while (index < pieces.size() && pieces[index]->GetMeasure() != measure)
            ++index;
        if (index == pieces.size())
            break;
        static_cast<CBeamChunk*>(pieces[index])->AssociateStem(stem);
    }
}

void CBeamChunkData::RecalculateSelf()
{
    if (GetNumPieces() == 0 || m_stems.empty())
        return;
    CDurationChunk* first = m_stems.front();
    CDurationChunk* last = m_stems.back();
    RecalculateExtents(first->GetCurrentPos(-1), last->GetCurrentPos(-1));
    m_nTotalWidth = std::max(1, GetTotalLength());
    m_nFirstNaturalEnd = first->GetEndPitchExNormal();
    m_nNaturalEndDifference = last->GetEndPitchExNormal() - m_nFirstNaturalEnd;
    for (CLongChunk* piece : GetPieces())
        static_cast<CBeamChunk*>(piece)->CorrectStemsHeights();
    CalculateDrawingData();
}

void CBeamChunkData::CalculateDrawingData()
{
    for (CLongChunk* piece : GetPieces()) {
        auto* beamPiece = static_cast<CBeamChunk*>(piece);
        beamPiece->CalculateDrawingData(GetPrevStem(beamPiece), GetNextStem(beamPiece));
    }
}

void CBeamChunkData::GetPitchesFromStems(CScoreOperator* op)
{
    if (m_stems.empty() || IsTabulatureStem(m_stems.front()) || IsTabulatureStem(m_stems.back()))
        return;
    CDurationChunk* first = m_stems.front();
    CDurationChunk* last = m_stems.back();
    auto ownEnd = [](const CDurationChunk* stem) {
        return stem->GetStemHeight() < 0 ? stem->GetDownEnd(true) : stem->GetUpEnd(true);
    };
    int left = ownEnd(first);
    // Both ends stand on the same side of the notes.
    if ((first->GetStemHeight() < 0) != (last->GetStemHeight() < 0))
        last->Flip(op, true);
    int right = ownEnd(last);

    const bool above = first->GetStemHeight() > 0;
    int bands = 0;
    for (const CDurationChunk* stem : m_stems)
        bands |= (above ? stem->GetUpEnd(false) : stem->GetDownEnd(false)) & kBandMask;
    const int band = bands == kBandBelow || bands == kBandAbove ? bands : kOwnBand;
    left = WithBand(left, band);
    right = WithBand(right, band);

    // Clear of every note on the beam's side; an inner extreme note makes
    // the beam horizontal.
    for (const CDurationChunk* stem : m_stems) {
        const int limit = above ? stem->GetHiPitch() * kStepEx + kClearance : stem->GetLoPitch() * kStepEx - kClearance;
        for (int* end : {&left, &right}) {
            if ((*end & kBandMask) != (limit & kBandMask))
                continue;
            if (above ? *end < limit : *end > limit)
                *end = limit;
        }
    }
    SetLeftPitchEx(op, left);
    SetRightPitchEx(op, right);
    RecalculateSelf();
}

void CBeamChunkData::Flip(CScoreOperator* op)
{
    if (m_stems.empty())
        return;
    CDurationChunk* first = m_stems.front();
    CDurationChunk* last = m_stems.back();
    const bool bothUp = !first->IsStemDown() && !last->IsStemDown();
    SetLeftPitchEx(op, (first->GetHiPitch() + first->GetLoPitch()) * kStepEx - m_nLeftPitchEx);
    SetRightPitchEx(op, (last->GetHiPitch() + last->GetLoPitch()) * kStepEx - m_nRightPitchEx);
    if (bothUp)
        SetWholeBeamInversion(op, true);
    RecalculateSelf();
}

void CBeamChunkData::SetLeftPitchEx(CScoreOperator* op, int pitchEx)
{
    if (!OperatorRecords(op))
        COpBeamPitchEx::DoIt(this, true, pitchEx);
    else
        op->ExecuteAtom(new COpBeamPitchEx(this, true, pitchEx));
}

void CBeamChunkData::SetRightPitchEx(CScoreOperator* op, int pitchEx)
{
    if (!OperatorRecords(op))
        COpBeamPitchEx::DoIt(this, false, pitchEx);
    else
        op->ExecuteAtom(new COpBeamPitchEx(this, false, pitchEx));
}

void CBeamChunkData::SetLeftPitchExDirect(int pitchEx)
{
    m_nLeftPitchEx = pitchEx;
    m_nRightPitchEx = WithBand(m_nRightPitchEx, pitchEx);
}

void CBeamChunkData::SetRightPitchExDirect(int pitchEx)
{
    m_nRightPitchEx = pitchEx;
    m_nLeftPitchEx = WithBand(m_nLeftPitchEx, pitchEx);
}

void CBeamChunkData::SetWholeBeamInversion(CScoreOperator* op, bool down)
{
    if (!down)
        return;
    for (CDurationChunk* chunk : std::vector<CDurationChunk*>(m_stems))
        if (IsStem(chunk) && chunk->GetStemHeight() > 0)
            static_cast<CStemChunk*>(chunk)->SetHeight(op, -chunk->GetStemHeight());
}

void CBeamChunkData::ChangeStemVoices(CScoreOperator* op, int voice)
{
    for (CDurationChunk* stem : std::vector<CDurationChunk*>(m_stems))
        stem->ChangeVoice(op, voice);
}

void CBeamChunkData::ChangeStemPermanentVoices(CScoreOperator* op, int voice)
{
    for (CDurationChunk* stem : std::vector<CDurationChunk*>(m_stems))
        stem->SetPermanentVoice(op, voice);
}

void CBeamChunkData::MoveStemTo(CScoreOperator* op, CDurationChunk* stem, CBeamChunkData* target)
{
    Deassociate(op, stem);
    target->Associate(op, stem);
}

void CBeamChunkData::BreakBeamAfterStem(CScoreOperator* op, CDurationChunk* stem)
{
    if (std::find(m_stems.begin(), m_stems.end(), stem) == m_stems.end() || IsLastStem(stem))
        return;
    CMeasure* measure = stem->GetParentMeasure();
    CBeamChunkData* beam = CreateBeam(op, measure != nullptr ? measure->GetStaff() : GetStaff());
    if (beam == nullptr)
        return;
    while (!m_stems.empty() && m_stems.back() != stem)
        MoveStemTo(op, m_stems.back(), beam);
    beam->GetPitchesFromStems(op);
    GetPitchesFromStems(op);
}

void CBeamChunkData::BreakBeamBeforeStem(CScoreOperator* op, CDurationChunk* stem)
{
    if (std::find(m_stems.begin(), m_stems.end(), stem) == m_stems.end() || IsFirstStem(stem))
        return;
    CMeasure* measure = stem->GetParentMeasure();
    CBeamChunkData* beam = CreateBeam(op, measure != nullptr ? measure->GetStaff() : GetStaff());
    if (beam == nullptr)
        return;
    while (!m_stems.empty() && m_stems.front() != stem)
        MoveStemTo(op, m_stems.front(), beam);
    beam->GetPitchesFromStems(op);
    GetPitchesFromStems(op);
}

void CBeamChunkData::JoinBeamWith(CScoreOperator* op, CBeamChunkData* other)
{
    if (other == nullptr || other == this)
        return;
    while (!other->m_stems.empty()) {
        const std::size_t before = other->m_stems.size();
        other->MoveStemTo(op, other->m_stems.front(), this);
        if (other->m_stems.size() == before)
            break;  // the stem would not leave: no endless loop
    }
    other->Remove(op, nullptr);
}

bool CBeamChunkData::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op)) {
        for (CDurationChunk* stem : std::vector<CDurationChunk*>(m_stems))
            DeassociateDirect(stem);
        return COpLongChunkDel::DoIt(this);
    }
    op->BeginOperation(GetRemoveCaption());
    // The ends as they are, so that undo brings them back.
    SetLeftPitchEx(op, m_nLeftPitchEx);
    SetRightPitchEx(op, m_nRightPitchEx);
    for (CDurationChunk* stem : std::vector<CDurationChunk*>(m_stems))
        Deassociate(op, stem);
    op->ExecuteAtom(new COpLongChunkDel(this));
    op->FinishOperation();
    return true;
}

void CBeamChunkData::CorrectStaffAttachment(CScoreOperator* op)
{
    CStaff* staff = nullptr;
    for (const CDurationChunk* stem : m_stems) {
        const CMeasure* measure = stem->GetParentMeasure();
        CStaff* own = measure != nullptr ? measure->GetStaff() : nullptr;
        if (staff != nullptr && own != staff) {
            Remove(op, nullptr);
            return;
        }
        staff = own;
    }
    if (staff == nullptr || staff == GetStaff())
        return;
    if (OperatorRecords(op)) {
        op->ExecuteAtom(new COpLongChunkChangeStaff(this, staff));
        return;
    }
    if (GetStaff() != nullptr)
        GetStaff()->RemoveLongChunkDirect(this);
    SetStaffDirect(nullptr);
    InsertSelf(staff);
}

bool CBeamChunkData::IsToCopy() const
{
    return std::count_if(m_stems.begin(), m_stems.end(), [](const CDurationChunk* stem) { return stem->IsToCopy(); }) >=
           2;
}

void CBeamChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int)
{
    if (staff == nullptr || map == nullptr)
        return;
    CBeamChunkData* beam = CreateBeam(op, staff);
    if (beam == nullptr)
        return;
    for (const CDurationChunk* stem : m_stems)
        if (auto* pasted = dynamic_cast<CDurationChunk*>(map->Find(stem->GetID())))
            beam->Associate(op, pasted);
    const CDurationChunk* first = GetFirstStem();
    const CDurationChunk* pastedFirst = beam->GetFirstStem();
    if (first == nullptr || pastedFirst == nullptr)
        return;
    const CNoteChunk* note = IsStem(first) ? static_cast<const CStemChunk*>(first)->GetFirstNote() : nullptr;
    const CNoteChunk* pastedNote =
        IsStem(pastedFirst) ? static_cast<const CStemChunk*>(pastedFirst)->GetFirstNote() : nullptr;
    if (note != nullptr && pastedNote != nullptr) {
        const int shift = ((pastedNote->GetPitch() & ~kPitchBandMask) - (note->GetPitch() & ~kPitchBandMask)) * kStepEx;
        beam->SetLeftPitchEx(op, m_nLeftPitchEx + shift);
        beam->SetRightPitchEx(op, m_nRightPitchEx + shift);
        beam->RecalculateSelf();
    } else if (IsTabulatureStem(first) && IsStem(pastedFirst)) {
        beam->GetPitchesFromStems(op);
    }
}

// ---------------------------------------------------------------------------
// Score file

void CBeamChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    loader.LoadIDList(PendingIDs()[kStemRow]);
    m_nLeftPitchEx = GetENFNumber<int32_t>(loader);
    m_nRightPitchEx = GetENFNumber<int32_t>(loader);
}

void CBeamChunkData::ConnectSelfTo(CScoreObject* object)
{
    auto* stem = dynamic_cast<CDurationChunk*>(object);
    if (stem == nullptr) {
        CLongChunkData::ConnectSelfTo(object);
        return;
    }
    // A rest (or any other duration chunk) is never beamed.
    if (!CanBeBeamed(stem))
        return;
    // A stem joins once, and only the beam that its own record names.
    if (!IsOnList(static_cast<int>(kStemRow), stem->GetID()) || !stem->NamesLongChunk(GetID()) ||
        (stem->GetBeam() != nullptr && stem->GetBeam() != this) ||
        std::find(m_stems.begin(), m_stems.end(), stem) != m_stems.end())
        return;
    m_stems.push_back(stem);
    stem->SetBeam(this);
}

void CBeamChunkData::OnFinishLoading()
{
    CLongChunkData::OnFinishLoading();
    SortStems();
}

void CBeamChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    saver.AddIDListCount(m_stems.size());
    for (const CDurationChunk* stem : m_stems)
        PutENFNumber<uint32_t>(saver, stem->GetID());
    PutENFNumber<int32_t>(saver, m_nLeftPitchEx);
    PutENFNumber<int32_t>(saver, m_nRightPitchEx);
}

// ---------------------------------------------------------------------------
// The piece in one measure

CBeamChunk::CBeamChunk(uint32_t id, CBeamChunkData* data) : CLongChunk(id, kType, data) {}

CBeamChunk::~CBeamChunk()
{
    UnassociateAllStems();
}

CBeamChunkData* CBeamChunk::GetBeamData() const
{
    return static_cast<CBeamChunkData*>(GetData());
}

void CBeamChunk::AssociateStem(CDurationChunk* stem)
{
    if (stem == nullptr)
        return;
    stem->SetBeamPieceDirect(this);
    if (std::find(m_stems.begin(), m_stems.end(), stem) == m_stems.end())
        m_stems.push_back(stem);
}

void CBeamChunk::UnassociateStem(CDurationChunk* stem)
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), stem);
    if (found == m_stems.end())
        return;
    if (stem->GetBeamPiece() == this)
        stem->SetBeamPieceDirect(nullptr);
    m_stems.erase(found);
}

void CBeamChunk::UnassociateAllStems()
{
    for (CDurationChunk* stem : m_stems)
        if (stem->GetBeamPiece() == this)
            stem->SetBeamPieceDirect(nullptr);
    m_stems.clear();
}

void CBeamChunk::CorrectStemsHeights()
{
    const CBeamChunkData* data = GetBeamData();
    if (data == nullptr || m_stems.empty())
        return;
    const int left = data->GetLeftPitchEx();
    const int right = data->GetRightPitchEx();
    const double total = std::max(1, data->GetTotalWidth());
    // Positions along the beam count from its first stem.
    const int origin = data->IsFirst(this) ? m_stems.front()->GetCurrentPos(-1) : 0;
    for (CDurationChunk* stem : m_stems) {
        if (!IsStem(stem))
            continue;
        const double along = stem->GetCurrentPos(-1) + GetPrevLength() - origin;
        const int line = left + static_cast<int>(std::trunc(along * (right - left) / total));
        stem->SetBeamPos(line);
    }
}

void CBeamChunk::CalculateDrawingData(const CDurationChunk* prevLast, const CDurationChunk* nextFirst)
{
    const std::size_t count = m_stems.size();
    m_records.assign(count + 2, DrawingRecord{});
    DrawingRecord& before = m_records.front();
    before.right = before.own = prevLast != nullptr ? BeamLines(prevLast) : 0;
    DrawingRecord& after = m_records.back();
    after.left = after.own = nextFirst != nullptr ? BeamLines(nextFirst) : 0;
    after.x = GetEndX() - GetBeginX();
    for (std::size_t i = 0; i < count; ++i) {
        DrawingRecord& record = m_records[i + 1];
        record.x = m_stems[i]->GetCurrentPos(-1);
        record.own = BeamLines(m_stems[i]);
        record.partialLeft = m_stems[i]->GetPartialBeamDirection() == 0;
    }
    for (std::size_t i = 1; i <= count; ++i) {
        DrawingRecord& record = m_records[i];
        record.left = std::min(m_records[i - 1].own, record.own);
        record.right = std::min(record.own, m_records[i + 1].own);
    }
    // Partial beams: a stem with more lines than both neighbours puts its
    // extra lines on one side.
    for (std::size_t i = 1; i <= count; ++i) {
        DrawingRecord& record = m_records[i];
        if (record.own <= record.left || record.own <= record.right)
            continue;
        bool toLeft = record.partialLeft;
        if (i == count && (nextFirst == nullptr || BeamLines(nextFirst) == 0))
            toLeft = true;
        else if (i == 1 && (prevLast == nullptr || BeamLines(prevLast) == 0))
            toLeft = false;
        (toLeft ? record.left : record.right) = record.own;
    }
}

void CBeamChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    CBeamChunkData* data = GetBeamData();
    CMeasure* measure = GetMeasure();
    if (dc == nullptr || rect == nullptr || data == nullptr || measure == nullptr || m_records.size() < 2)
        return;
    const bool tabulature = data->IsTabulatureBeam();
    if (tabulature && (flags & kDrawTabulatureBeams) == 0)
        return;
    if (IsSelected() || data->IsSelected())
        flags |= CScoreDC::kStateSelected;
    if (data->IsHidden())
        flags |= CScoreDC::kStateHidden;
    if (tabulature)
        flags |= kTabulatureBeamColour;
    dc->SetDefaultColor(flags, data->GetVoice(), 0);

    const bool inverted = data->IsInverted();
    int leftEnd = data->GetLeftPitchEx();
    int slope = data->GetRightPitchEx() - leftEnd;
    if (tabulature) {
        const int bottom = measure->GetBottomLinePitch();
        leftEnd = inverted ? bottom * kStepEx - kClearance
                           : (bottom + 2 * measure->GetNumStaffLines()) * kStepEx + 768;
        leftEnd |= kOwnBand;
        slope = 0;
    }
    const int lineDistance = rect->GetLineDistance() > 0 ? rect->GetLineDistance()
                             : measure->GetLineDistance() > 0 ? measure->GetLineDistance()
                                                              : kDefaultLineDistance;
    const bool small = data->IsGrace() || tabulature;
    const int partial = lineDistance * 9 / (small ? 16 : 8);
    const int total = std::max(1, data->GetTotalWidth());
    const int origin = rect->m_nAnchorX;
    const int xOrigin = rect->m_nLeft - GetPrevLength();
    // `count` beams from `level` on (0 the first, at the line).
    auto beam = [&](int count, int from, int to, int level = 0) {
        if (count > 0)
            dc->DrawBeam(count, total, slope, xOrigin, from, to,
                         leftEnd + CScoreDC::BeamLevelOffset(level, inverted, small), inverted, small);
    };

    const std::size_t last = m_records.size() - 1;
    if (last == 1) {
        // No stem here: the beam crosses the whole measure.
        beam(std::min(m_records[0].right, m_records[1].left), rect->m_nLeft, rect->m_nRight);
        dc->RestoreColor(1);
        return;
    }
    const int leftEdge = rect->m_nLeft != 0 ? rect->m_nLeft : measure->GetCurrentBeginZoneWidth();
    for (std::size_t i = 0; i < last; ++i) {
        const DrawingRecord& a = m_records[i];
        const DrawingRecord& b = m_records[i + 1];
        const int ax = i == 0 ? leftEdge : origin + a.x;
        const int bx = i + 1 == last ? rect->m_nRight : origin + b.x;
        const int shared = std::min(a.right, b.left);
        beam(shared, ax, bx);
        // The extra lines of a stem end in a partial beam on its side, on
        // the levels above those it shares with either neighbour.
        if (b.left < a.right && i != 0) {
            const int from = std::max(shared, std::min(a.left, a.right));
            beam(a.right - from, ax, ax + partial, from);
        }
        if (a.right < b.left && i + 1 != last) {
            const int from = std::max(shared, std::min(b.left, b.right));
            beam(b.left - from, bx - partial, bx, from);
        }
    }
    dc->RestoreColor(1);
}

void CBeamChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list,
                                          unsigned flags)
{
    if (pool == nullptr)
        return;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, xOffset + GetBeginX(), kRectBottom, xOffset + GetEndX(), kRectTop, xOffset);
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CBeamChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    const CBeamChunkData* data = GetBeamData();
    if (pool == nullptr || rect == nullptr || data == nullptr || data->IsTabulatureBeam())
        return;
    auto add = [&](int x, int pitchEx, int kind) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->m_pStaff = rect->m_pStaff;
        handle->Set(x, pitchEx, kMoveVertical, this, kind);
        list.push_back(index);
    };
    if (data->IsFirst(this))
        add(rect->m_nLeft, data->GetLeftPitchEx(), kHandleLeftEnd);
    if (data->IsLast(this))
        add(rect->m_nRight, data->GetRightPitchEx(), kHandleRightEnd);
}

void CBeamChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    CBeamChunkData* data = GetBeamData();
    if (handle == nullptr || data == nullptr)
        return;
    if (handle->GetSubIndex() == kHandleLeftEnd)
        data->SetLeftPitchEx(op, y);
    else if (handle->GetSubIndex() == kHandleRightEnd)
        data->SetRightPitchEx(op, y);
    else
        return;
    data->RecalculateSelf();
}

} // namespace qn
