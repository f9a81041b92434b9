#include "Score/Chunks/ArpeggioChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/ArpeggioOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qn {

namespace {

// Pending row of the loaded identifiers: event, up, down.
constexpr std::size_t kLinkRow = 2;
constexpr std::size_t kVeSlot = 0;
constexpr std::size_t kUpSlot = 1;
constexpr std::size_t kDownSlot = 2;

// The staff lines of the own staff band.
constexpr int kOwnBottomLine = 0x88000;
constexpr int kOwnTopLine = 0x88008;

// Extended pitch of a staff pitch moved by steps, held in the int range.
int ExtendedPitch(int64_t pitch, int steps)
{
    const int64_t value = (pitch + steps) * 256;
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// The highest (or lowest) note pitch of the event's chord stems; false
// without notes.
bool ExtremeNotePitch(const CVerticalEventChunk* ve, bool highest, int& pitch)
{
    bool found = false;
    if (ve == nullptr)
        return false;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        const CDurationChunk* chunk = ve->GetVoiceChunk(voice);
        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
            continue;
        for (CNoteBaseChunk* base = chunk->GetFirstNote(); base != nullptr; base = chunk->GetNextNote(base)) {
            const auto* note = dynamic_cast<const CNoteChunk*>(base);
            if (note == nullptr)
                continue;
            if (!found || (highest ? note->GetPitch() > pitch : note->GetPitch() < pitch))
                pitch = note->GetPitch();
            found = true;
        }
    }
    return found;
}

// The event's width left of its notes (its widest stem's).
int VeLeftSize(const CVerticalEventChunk* ve)
{
    int size = 0;
    if (ve == nullptr)
        return 0;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        if (const CDurationChunk* chunk = ve->GetVoiceChunk(voice))
            size = std::max(size, chunk->CalculateLeftSize());
    return size;
}

} // namespace

CArpeggioChunk::CArpeggioChunk(uint32_t id, int type)
    : CChunk(kType, id), m_nType(type),
      m_nSpread(static_cast<unsigned char>(std::clamp(CGProperties::GetHiddenInt(kSpreadSetting, kDefaultSpread), 0, 255)))
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kArpeggio);
}

CArpeggioChunk::~CArpeggioChunk()
{
    if (m_pVe != nullptr && m_pVe->GetArpeggio() == this)
        m_pVe->SetArpeggio(nullptr);
    m_pVe = nullptr;
    // The chord the chain spread plays together again.
    ScoreTwin().MarkGroup(this);
    DropBackLink(true);
    DropBackLink(false);
    delete DetachCorrespondingMidiObject();
}

void CArpeggioChunk::ReassociateMidi(bool recalculate)
{
    IScoreTwinLink& twin = ScoreTwin();
    // The measures the chain played in play again without the old notes.
    if (!twin.MarkGroup(this))
        return;
    twin.GroupRemoveAllNotes(this);
    if (m_pVe != nullptr)
        for (CDurationChunk* held : m_pVe->GetVoices()) {
            if (held == nullptr)
                continue;
            for (CNoteBaseChunk* note = held->GetFirstNote(); note != nullptr; note = held->GetNextNote(note)) {
                const auto* chunk = dynamic_cast<const CNoteChunk*>(note);
                const int pitch = chunk != nullptr ? chunk->GetPitch() : 0;
                if ((pitch >= m_nBottom || m_pDown != nullptr) && (pitch <= m_nTop || m_pUp != nullptr))
                    twin.GroupInsertNote(this, note);
            }
        }
    // The chain's topmost group is registered wherever the chain's notes lie.
    twin.ReassociateGroup(GetTopmost());
    twin.MarkGroup(this);
    if (!recalculate || m_pVe == nullptr || m_pVe->GetMeasure() == nullptr)
        return;
    twin.RecalculateMeasure(m_pVe->GetMeasure(), true);
}

void CArpeggioChunk::DropBackLink(bool down)
{
    CArpeggioChunk* partner = Side(down);
    if (partner == nullptr || partner->Side(!down) != this)
        return;
    partner->Side(!down) = nullptr;
    partner->ReassociateMidi();
}

// ---------------------------------------------------------------------------
// Creation and placement

CArpeggioChunk* CArpeggioChunk::InsertArpeggio(CScoreOperator* op, CVerticalEventChunk* ve, int type)
{
    if (ve == nullptr || ve->GetArpeggio() != nullptr || op == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (id == 0)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArpeggioIns(ve, id, type));
    else
        COpArpeggioIns::DoIt(ve, id, type);
    auto* arpeggio = ve->GetArpeggio();
    return arpeggio != nullptr && arpeggio->GetID() == id ? static_cast<CArpeggioChunk*>(arpeggio) : nullptr;
}

bool CArpeggioChunk::InsertSelfToVe(CVerticalEventChunk* ve)
{
    if (ve == nullptr || (ve->GetArpeggio() != nullptr && ve->GetArpeggio() != this))
        return false;
    m_pVe = ve;
    ve->SetArpeggio(this);
    ReassociateMidi();
    return true;
}

void CArpeggioChunk::RemoveSelf(bool destroy)
{
    CVerticalEventChunk* ve = m_pVe;
    m_pVe = nullptr;
    ReassociateMidi();
    if (ve != nullptr && ve->GetArpeggio() == this)
        ve->SetArpeggio(nullptr);
    // The chord plays together again.
    if (CMeasure* measure = ve != nullptr ? ve->GetMeasure() : nullptr)
        ScoreTwin().RecalculateMeasure(measure, true);
    if (destroy)
        delete this;
}

namespace {

// The last arpeggio along one side's links.  Links read from a damaged
// file may run in a circle until loading drops them: the walk stops when
// it comes back to its start, and after as many steps as a score can hold
// staves.
CArpeggioChunk* ChainEnd(CArpeggioChunk* start, CArpeggioChunk* (CArpeggioChunk::*side)() const)
{
    constexpr int kMaxSteps = 4096;
    CArpeggioChunk* end = start;
    for (int step = 0; step < kMaxSteps; ++step) {
        CArpeggioChunk* next = (end->*side)();
        if (next == nullptr || next == start)
            break;
        end = next;
    }
    return end;
}

} // namespace

CArpeggioChunk* CArpeggioChunk::GetTopmost()
{
    return ChainEnd(this, &CArpeggioChunk::GetUp);
}

CArpeggioChunk* CArpeggioChunk::GetLowest()
{
    return ChainEnd(this, &CArpeggioChunk::GetDown);
}

bool CArpeggioChunk::CanChain(const CArpeggioChunk* upper, const CArpeggioChunk* lower)
{
    if (upper == nullptr || lower == nullptr || upper == lower || upper->m_pVe == nullptr || lower->m_pVe == nullptr)
        return false;
    const CMeasure* top = upper->m_pVe->GetMeasure();
    const CMeasure* bottom = lower->m_pVe->GetMeasure();
    if (top == nullptr || bottom == nullptr || top->GetSystem() == nullptr || top->GetSystem() != bottom->GetSystem() ||
        top->GetStaff() == nullptr || bottom->GetStaff() == nullptr)
        return false;
    return top->GetStaff()->GetIndex() < bottom->GetStaff()->GetIndex();
}

// ---------------------------------------------------------------------------
// Links

bool CArpeggioChunk::ConnectDirect(CArpeggioChunk* other, bool both, bool down)
{
    CArpeggioChunk*& mine = Side(down);
    if (mine == other)
        return true;
    if (other != nullptr && !(down ? CanChain(this, other) : CanChain(other, this)))
        return false;
    if (both) {
        DropBackLink(down);
        if (other != nullptr) {
            CArpeggioChunk*& back = other->Side(!down);
            if (back != nullptr && back->Side(down) == other)
                back->Side(down) = nullptr;
            back = this;
            other->ReassociateMidi();
        }
    }
    mine = other;
    ReassociateMidi();
    return true;
}

void CArpeggioChunk::ConnectDownTo(CScoreOperator* op, CArpeggioChunk* other)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArpeggioConnect(this, other, true));
    else
        ConnectDownToDirect(other, true);
}

void CArpeggioChunk::DisconnectFrom(CScoreOperator* op, CArpeggioChunk* other)
{
    if (other == nullptr)
        return;
    CArpeggioChunk* upper = nullptr;
    CArpeggioChunk* lower = nullptr;
    if (other == m_pUp) {
        upper = other;
        lower = this;
    } else if (other == m_pDown) {
        upper = this;
        lower = other;
    } else {
        return;
    }
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArpeggioConnect(upper, lower, false));
    else
        upper->ConnectDownToDirect(nullptr, true);
}

CArpeggioChunk::ChainLinks CArpeggioChunk::ChainLinksOf(const std::vector<CMeasure*>& measures)
{
    ChainLinks links;
    const auto add = [&links](CArpeggioChunk* upper, CArpeggioChunk* lower) {
        if (upper == nullptr || lower == nullptr)
            return;
        const std::pair<CArpeggioChunk*, CArpeggioChunk*> link{upper, lower};
        if (std::find(links.begin(), links.end(), link) == links.end())
            links.push_back(link);
    };
    for (const CMeasure* measure : measures) {
        if (measure == nullptr)
            continue;
        for (const CVerticalEventChunk* ve : measure->GetVerticalEvents()) {
            auto* arpeggio = ve != nullptr ? dynamic_cast<CArpeggioChunk*>(ve->GetArpeggio()) : nullptr;
            if (arpeggio == nullptr)
                continue;
            // A side counts only where the partner links back: that is the
            // link undo has to give back.
            if (arpeggio->m_pUp != nullptr && arpeggio->m_pUp->m_pDown == arpeggio)
                add(arpeggio->m_pUp, arpeggio);
            if (arpeggio->m_pDown != nullptr && arpeggio->m_pDown->m_pUp == arpeggio)
                add(arpeggio, arpeggio->m_pDown);
        }
    }
    return links;
}

CArpeggioChunk::ChainLinks CArpeggioChunk::UnlinkChains(CScoreOperator* op, const std::vector<CMeasure*>& measures)
{
    ChainLinks links = ChainLinksOf(measures);
    for (const auto& [upper, lower] : links)
        upper->DisconnectFrom(op, lower);
    return links;
}

void CArpeggioChunk::LinkAgain(CScoreOperator* op, const ChainLinks& links)
{
    for (const auto& [upper, lower] : links)
        if (CanChain(upper, lower))
            upper->ConnectDownTo(op, lower);
}

// ---------------------------------------------------------------------------
// Properties

void CArpeggioChunk::SetPitchesDirect(int top, int bottom)
{
    m_nTop = top;
    m_nBottom = bottom;
    ReassociateMidi();
}

void CArpeggioChunk::SetPitches(CScoreOperator* op, int top, int bottom)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArpeggioChangePitches(this, top, bottom));
    else
        SetPitchesDirect(top, bottom);
}

void CArpeggioChunk::SetDurationPropertyDirect(int spread)
{
    // Along the chain in both directions, without walking back.
    const auto value = static_cast<unsigned char>(spread);
    m_nSpread = value;
    for (CArpeggioChunk* up = m_pUp; up != nullptr && up->m_nSpread != value; up = up->m_pUp)
        up->m_nSpread = value;
    for (CArpeggioChunk* down = m_pDown; down != nullptr && down->m_nSpread != value; down = down->m_pDown)
        down->m_nSpread = value;
    GetTopmost()->ReassociateMidi();
}

void CArpeggioChunk::SetDurationProperty(CScoreOperator* op, int spread)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArpeggioProperty(this, spread));
    else
        SetDurationPropertyDirect(spread);
}

int CArpeggioChunk::GetLaidOutTop() const
{
    if (m_nTop != kNoTopLimit)
        return m_nTop;
    int pitch = 0;
    return ExtremeNotePitch(m_pVe, true, pitch) ? pitch : kOwnTopLine;
}

int CArpeggioChunk::GetLaidOutBottom() const
{
    if (m_nBottom != 0)
        return m_nBottom;
    int pitch = 0;
    return ExtremeNotePitch(m_pVe, false, pitch) ? pitch : kOwnBottomLine;
}

int CArpeggioChunk::GetLeftOffsetFromVe(bool up, bool down) const
{
    int offset = VeLeftSize(m_pVe) + 2;
    if (up && m_pUp != nullptr)
        offset = std::max(offset, m_pUp->GetLeftOffsetFromVe(true, false));
    if (down && m_pDown != nullptr)
        offset = std::max(offset, m_pDown->GetLeftOffsetFromVe(false, true));
    return offset;
}

// ---------------------------------------------------------------------------
// Selection

void CArpeggioChunk::Select()
{
    CChunk::Select();
    if (m_pUp != nullptr && !m_pUp->IsSelected())
        m_pUp->Select();
    if (m_pDown != nullptr && !m_pDown->IsSelected())
        m_pDown->Select();
}

void CArpeggioChunk::Unselect()
{
    CChunk::Unselect();
    if (m_pUp != nullptr && m_pUp->IsSelected())
        m_pUp->Unselect();
    if (m_pDown != nullptr && m_pDown->IsSelected())
        m_pDown->Unselect();
}

// ---------------------------------------------------------------------------
// Score file

void CArpeggioChunk::PrepareLoadData()
{
    CChunk::PrepareLoadData();
    if (PendingIDs().size() <= kLinkRow)
        PrepareLoadRows(kLinkRow + 1);
    PendingIDs()[kLinkRow].assign(3, 0);
}

void CArpeggioChunk::SetVeID(uint32_t id)
{
    if (PendingIDs().size() <= kLinkRow || PendingIDs()[kLinkRow].size() != 3)
        PrepareLoadData();
    PendingIDs()[kLinkRow][kVeSlot] = id;
}

void CArpeggioChunk::SetLinkID(bool down, uint32_t id)
{
    if (PendingIDs().size() <= kLinkRow || PendingIDs()[kLinkRow].size() != 3)
        PrepareLoadData();
    PendingIDs()[kLinkRow][down ? kDownSlot : kUpSlot] = id;
}

void CArpeggioChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    PrepareLoadData();
    CIDRow& ids = PendingIDs()[kLinkRow];
    ids[kVeSlot] = GetENFNumber<uint32_t>(loader);
    ids[kUpSlot] = GetENFNumber<uint32_t>(loader);
    ids[kDownSlot] = GetENFNumber<uint32_t>(loader);
    m_nType = GetENFNumber<uint8_t>(loader);
    m_nTop = GetENFNumber<int32_t>(loader);
    m_nBottom = GetENFNumber<int32_t>(loader);
    m_nSpread = GetENFNumber<uint8_t>(loader);
}

bool CArpeggioChunk::TakeLoadedVe(CVerticalEventChunk* ve)
{
    if (ve == nullptr || m_pVe != nullptr || PendingIDs().size() <= kLinkRow || PendingIDs()[kLinkRow].size() != 3 ||
        PendingIDs()[kLinkRow][kVeSlot] != ve->GetID())
        return false;
    m_pVe = ve;
    return true;
}

void CArpeggioChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object == this || object->GetType() != kType || PendingIDs().size() <= kLinkRow ||
        PendingIDs()[kLinkRow].size() != 3)
        return;
    auto* other = static_cast<CArpeggioChunk*>(object);
    const CIDRow& ids = PendingIDs()[kLinkRow];
    const CPendingRows& rows = other->PendingIDs();
    if (rows.size() <= kLinkRow || rows[kLinkRow].size() != 3)
        return;
    const CIDRow& theirs = rows[kLinkRow];
    // A link stands only when the partner's record names this one back, so
    // both sides are set or neither.
    if (ids[kUpSlot] == other->GetID() && theirs[kDownSlot] == GetID())
        m_pUp = other;
    if (ids[kDownSlot] == other->GetID() && theirs[kUpSlot] == GetID())
        m_pDown = other;
}

void CArpeggioChunk::OnFinishLoading()
{
    CChunk::OnFinishLoading();
    for (const bool down : {false, true}) {
        CArpeggioChunk* partner = Side(down);
        if (partner != nullptr && !(down ? CanChain(this, partner) : CanChain(partner, this))) {
            DropBackLink(down);
            Side(down) = nullptr;
        }
    }
    ReassociateMidi();
}

void CArpeggioChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pVe != nullptr ? m_pVe->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pUp != nullptr ? m_pUp->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pDown != nullptr ? m_pDown->GetID() : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nType));
    PutENFNumber<int32_t>(saver, m_nTop);
    PutENFNumber<int32_t>(saver, m_nBottom);
    PutENFNumber<uint8_t>(saver, m_nSpread);
}

// ---------------------------------------------------------------------------
// Layout and drawing

void CArpeggioChunk::CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list,
                                              unsigned)
{
    if (pool == nullptr)
        return;
    const int64_t width = static_cast<int64_t>(unit) * 9 / 8;
    const int64_t shift = width * GetLeftOffsetFromVe(true, true) / 4;
    const auto clampX = [](int64_t value) {
        return static_cast<int>(
            std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, clampX(x - width - shift), ExtendedPitch(GetLaidOutTop(), 1), clampX(x - shift),
              ExtendedPitch(GetLaidOutBottom(), -1), clampX(x - shift));
    AddRect(pool, index);
    list.push_back(index);
}

void CArpeggioChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll)
{
    if (dc == nullptr)
        return;
    if (m_pDown != nullptr) {
        if (drawAll) {
            CArpeggioChunk* lowest = GetLowest();
            lowest->Draw(dc, lowest->GetSingleStaffRect(), flags, false);
        }
        return;
    }
    const CStaffRect* own = rect != nullptr ? rect : GetSingleStaffRect();
    const CStaffRect* top = GetTopmost()->GetSingleStaffRect();
    if (own == nullptr || top == nullptr)
        return;
    dc->SetDefaultColor(flags | (m_pUp != nullptr ? 8u : 0u) | (IsSelected() ? CScoreDC::kStateSelected : 0u), -1,
                        0);
    dc->DrawArpeggio(own->m_nAnchorX, top->m_pStaff, top->m_nTop, own->m_pStaff, own->m_nBottom,
                     m_nType == kArpeggioDown);
    dc->RestoreColor(1);
}

void CArpeggioChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr)
        return;
    const int middle = static_cast<int>((static_cast<int64_t>(rect->m_nLeft) + rect->m_nRight) / 2);
    const auto add = [&](int pitch, int subIndex) {
        const int index = pool->TakeFree();
        pool->Get(index)->Set(middle, ExtendedPitch(pitch, 0), kMoveVertical, this, subIndex);
        list.push_back(index);
    };
    if (m_pUp == nullptr)
        add(GetLaidOutTop(), 0);
    if (m_pDown == nullptr)
        add(GetLaidOutBottom(), 1);
}

void CArpeggioChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    if (handle == nullptr)
        return;
    const int pitch = y / 256;
    if (handle->GetSubIndex() == 0)
        SetPitches(op, pitch, std::min(m_nBottom, pitch));
    else
        SetPitches(op, std::max(m_nTop, pitch), pitch);
}

// ---------------------------------------------------------------------------
// Editing

void CArpeggioChunk::RemoveChain(CScoreOperator* op, bool up)
{
    CArpeggioChunk* partner = up ? m_pUp : m_pDown;
    if (partner == nullptr)
        return;
    DisconnectFrom(op, partner);
    partner->Remove(op, nullptr);
}

bool CArpeggioChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (m_bRemoving)
        return true;
    const bool records = OperatorRecords(op);
    if (records) {
        op->BeginOperation(kCaptionDelete);
        // Undo re-creates an empty arpeggio; the inverses of these give its
        // range and its spread back.
        SetPitches(op, m_nTop, m_nBottom);
        SetDurationProperty(op, kDefaultSpread);
    }
    m_bRemoving = true;
    RemoveChain(op, true);
    RemoveChain(op, false);
    m_bRemoving = false;
    if (records) {
        op->ExecuteAtom(new COpArpeggioDel(this));
        op->FinishOperation();
    } else {
        RemoveSelf(true);
    }
    return true;
}

CArpeggioChunk* CArpeggioChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* ve, CScoreOperator* op,
                                                                    CPasteAssociationsMap* map, const ClipboardData*)
{
    CArpeggioChunk* copy = InsertArpeggio(op, ve, m_nType);
    if (copy == nullptr)
        return nullptr;
    copy->SetPitches(op, m_nTop, m_nBottom);
    copy->SetDurationProperty(op, m_nSpread);
    if (map == nullptr)
        return copy;
    map->insert({GetID(), copy});
    const auto pasted = [map](const CArpeggioChunk* original) -> CArpeggioChunk* {
        CScoreObject* found = original != nullptr ? map->Find(original->GetID()) : nullptr;
        return found != nullptr && found->GetType() == kType ? static_cast<CArpeggioChunk*>(found) : nullptr;
    };
    if (CArpeggioChunk* up = pasted(m_pUp))
        up->ConnectDownTo(op, copy);
    if (CArpeggioChunk* down = pasted(m_pDown))
        copy->ConnectDownTo(op, down);
    return copy;
}

bool CArpeggioChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0)
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || command == kCommand))
        return true;
    if ((mode & (kModeSelect | kModeSelectAll)) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

} // namespace qn
