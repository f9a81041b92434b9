// The page score builder: barlines, measure signatures, stems, notes, rests, beams, grace notes.
#include "Recognition/Builder/LocScoreCreator.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Raster/PageDescr.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/RecogRect.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/ArcheInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

bool IsKnownAccidental(unsigned char a)
{
    return a == 8 || a == 32 || a == 48 || a == 128 || a == 192;
}

// Whether an event of the measure after (before) this one in the list
// starts right (ends left) of it on the page.
bool EventBeyond(const CMeasure& m, const CVerticalEventChunk* event, bool later)
{
    const CRect own = event->GetRecogRectUnion().m_rect;
    bool passed = false;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
        if (chunk == event) {
            passed = true;
            continue;
        }
        if (passed != later || chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const CRect other = static_cast<const CVerticalEventChunk*>(chunk)->GetRecogRectUnion().m_rect;
        if (later ? other.left > own.right : other.right < own.left)
            return true;
    }
    return false;
}

} // namespace

// --------------------------------------------------- measure symbols, notes

CVerticalEventChunk* CLocScoreCreator::NewEvent(CMeasure* measure, int position, int grace)
{
    auto* event = new CVerticalEventChunk(NewID());
    event->SetLogicalPos(position);
    event->SetGraceTypeDirect(grace);
    if (!event->InsertSelfToMeasure(measure)) {
        delete event;
        return nullptr;
    }
    return event;
}

CBarlineChunk* CLocScoreCreator::InsertBarlineToCurrentSystem(int slot, int x, int minDistance, int type)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertBarlineToCurrentSystem(" + std::to_string(slot) + "," +
                          std::to_string(x) + "," + std::to_string(minDistance) + "," + std::to_string(type) + ")");
        return nullptr;
    }
    CBarlineChunk* barline = InsertBarlineToCurrentSystem(slot, x, minDistance);
    if (barline != nullptr && IsBarlineType(type) && type != kBarlineNone)
        barline->SetPropertyDirect(kBarlineParamType, type);
    return barline;
}

CBarlineChunk* CLocScoreCreator::InsertBarlineToCurrentSystem(int slot, int x, int minDistance)
{
    const CRecogSystem* recog = GetCurrentSystem(slot);
    if (m_part == nullptr || recog == nullptr || recog->GetStaffCount() == 0)
        return nullptr;
    int xs = 0;
    CSystem* s = WalkLine(slot, PixelToQNDiuX(x), xs);
    if (s == nullptr)
        return nullptr;
    const CRecogStaff* first = recog->GetStaff(0);
    const int h = PixelToQNDiuX((first->rect.bottom - first->rect.top) / 2);
    const int width = s->GetFavouriteWidth();
    if (xs < h)
        return s->GetBegBarline();
    if (width - xs < h)
        return s->GetEndBarline();
    if (minDistance >= 0 && IsMeasureLastInSystem(s) && width - xs < PixelToQNDiuX(minDistance))
        return s->GetEndBarline();

    CSystemManager* manager = m_part->GetSystemManager();
    const uint32_t systemId = NewID();
    const uint32_t barlineId = NewID();
    CSystem* added = manager->InsertNewSystem(systemId, barlineId, manager->FindSystemPosition(s) + 1, true);
    if (added == nullptr)
        return nullptr;
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CMeasure* m = NewMeasure(added, manager->GetStaffRef(i));
        const CMeasure* old = s->GetMeasureRef(i);
        if (old == nullptr)
            continue;
        for (int p : {CMeasure::kTopDistance, CMeasure::kBottomDistance, CMeasure::kLineDistance, CMeasure::kLineCount,
                      CMeasure::kLineOffset, CMeasure::kHiddenLines})
            m->SetFavouriteMeasureParamDirect(p, old->GetFavouriteMeasureParam(p));
        CRecogRect left = old->GetRecogRect();
        CRecogRect right = left;
        const int split =
            width > 0 ? static_cast<int>(static_cast<long long>(xs) * left.m_rect.Width() / width) + left.m_rect.left
                      : left.m_rect.left;
        left.m_rect.right = split;
        right.m_rect.left = split;
        s->GetMeasureRef(i)->SetRecogRectDirect(left);
        m->SetRecogRectDirect(right);
    }
    added->SetFavouriteWidth(width - xs);
    s->SetFavouriteWidth(xs);
    SetMeasuresVisibilityInSystem(added, recog->GetStaffCount());
    for (int i = 0; i < added->GetNumOfMeasures(); ++i) {
        // An ossia shown in the measure before goes on in the new one.
        const CMeasure* old = s->GetMeasureRef(i);
        CMeasure* m = added->GetMeasureRef(i);
        if (old != nullptr && m != nullptr && old->GetStaff() != nullptr && old->GetStaff()->IsOssia())
            m->SetVisibleDirect(old->IsVisible());
    }
    return added->GetBegBarline();
}

CTimeSignatureChunk* CLocScoreCreator::InsertTimeSignatureToCurrentSystem(int slot, const CRect& rect, int first,
                                                                          int second)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertTimeSignatureToCurrentSystem(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(first) + "," + std::to_string(second) + ")");
        return nullptr;
    }
    const CRecogSystem* recog = GetCurrentSystem(slot);
    if (recog == nullptr || recog->GetStaffCount() == 0)
        return nullptr;
    int xs = 0;
    CSystem* s = WalkLine(slot, PixelToQNDiuX(rect.right - recog->GetBounds().left), xs);
    if (s == nullptr)
        return nullptr;
    const CRecogStaff* top = recog->GetStaff(0);
    if (rect.right + (top->rect.bottom - top->rect.top) / 4 > recog->GetBounds().right)
        return nullptr;  // a time signature at the very end of a line
    auto* signature = new CTimeSignatureChunk(NewID());
    if (first != 0)
        signature->Set(first, second, true);
    else
        signature->Set(second, 0, true);
    signature->AssociateToSystem(s, true);
    for (int i = 0; i < s->GetNumOfMeasures(); ++i)
        if (CMeasure* m = s->GetMeasureRef(i)) {
            m->SaveBeginOffset();
            m->SetBeginOffset(std::max(m->GetBeginOffset(), xs));
        }
    return signature;
}

int CLocScoreCreator::InsertClefToCurrentStaff(int slot, const CRect& rect, int clefType)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertClefToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(clefType) + ")");
        return 0;
    }
    const CRect r = PixelRectToQNDiuRect(rect);
    int xs = 0;
    CMeasure* m = FindMeasureInCurrentStaff(slot, r.left, xs);
    if (m == nullptr)
        return 0;
    const int b = m->GetBeginOffset();
    const int inside = m->GetSystem()->GetFavouriteWidth() - b;
    const double p = inside > 0 ? std::trunc(static_cast<double>(xs - b) * kLogicalWidth / inside) : 0.0;
    int type = clefType;
    if (m->GetStaff() != nullptr && m->GetStaff()->IsOssia() && p > kLogicalWidth / 2)
        type |= 0x80;
    auto* clef = new CClefChunk(NewID());
    if ((type & 0x80) != 0) {
        clef->SetLogicalPos(LogicalPos(m, xs));
    } else {
        clef->SetLogicalPos(0);
        m->SetBeginOffset(std::max(m->GetBeginOffset(), xs + r.Width()));
    }
    clef->SetClefTypeDirect(static_cast<ClefType>(type & ~0x80));
    if (!clef->InsertSelfToMeasure(m))
        delete clef;
    return 0;
}

int CLocScoreCreator::InsertKeySignToCurrentStaff(int slot, const CRect& rect, unsigned char kind, int count)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertKeySignToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(kind) + "," + std::to_string(count) + ")");
        return 0;
    }
    const CRect r = PixelRectToQNDiuRect(rect);
    const int c = (r.left + r.right) / 2;
    int cs = 0;
    CMeasure* m = FindMeasureInCurrentStaff(slot, c, cs);
    if (m == nullptr)
        return 0;
    auto* key = new CKeySignatureChunk(NewID());
    key->Set(count, kind, false);
    key->AssociateToMeasure(m);
    m->SetBeginOffset(std::max(m->GetBeginOffset(), cs + r.right - c));
    return 0;
}

CStemChunk* CLocScoreCreator::InsertStemWithVEToCurrentStaff(int slot, int x, ENF_DURATION duration, int dots, bool up,
                                                             CBeamChunkData* beam, int grace)
{
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, x, xs);
    if (m == nullptr)
        return nullptr;
    CVerticalEventChunk* event = NewEvent(m, LogicalPos(m, xs + (up ? 0 : 2) - 1), grace);
    if (event == nullptr)
        return nullptr;
    auto* stem = new CStemChunk(NewID(), duration, dots);
    stem->InsertSelfToVE(event);
    m_currentStem = stem;
    if (beam != nullptr)
        beam->AssociateDirect(stem);
    return stem;
}

void CLocScoreCreator::SetupStemHeight(int slot, CStemChunk* stem, bool up, const CRect& rect)
{
    if (stem == nullptr || GetCurrentStaff(slot) == nullptr)
        return;
    const int h = std::abs(PitchAt(slot, rect.top) - PitchAt(slot, rect.bottom));
    stem->SetHeight(nullptr, up ? h : -h);
    stem->ManageNoteSides();
}

CNoteChunk* CLocScoreCreator::InsertNoteToCurrentStem(int pitch, unsigned char accidental, int visiting,
                                                      const CRect& rect)
{
    if (m_currentStem == nullptr)
        return nullptr;
    if (!IsKnownAccidental(accidental))
        accidental = 0;
    const int word = (pitch + 32640) | (visiting < 0 ? 0x200000 : visiting == 0 ? 0x80000 : 0x10000);
    auto* note = new CNoteChunk(NewID(), word, accidental);
    note->InsertSelf(m_currentStem);
    note->SetRecogRect(CRecogRect(m_pageIndex, rect));
    return note;
}

CRestChunk* CLocScoreCreator::InsertRestWithVEToCurrentStaff(int slot, int x, ENF_DURATION duration, int dots,
                                                             const CRect& rect)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertRestWithVEToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(x) + "," + std::to_string(static_cast<int>(duration)) + "," +
                          std::to_string(dots) + ")");
        return nullptr;
    }
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, x, xs);
    if (m == nullptr)
        return nullptr;
    const int y = duration < 4 ? rect.bottom : (rect.top + rect.bottom) / 2;
    const int f = PitchAt(slot, y);
    int g = 0;
    if (f - 0x800289 >= 0 && f - 0x800289 < 768)
        g = 0x8004;
    else
        g = (f + 119) >> 8;
    const int o = m->GetBottomLinePitch();
    const int n = m->GetNumStaffLines();
    if (o - g > 20 || g - (o + 2 * (n - 1)) > 20)
        return nullptr;  // too far from the staff to be its rest
    CVerticalEventChunk* event = NewEvent(m, LogicalPos(m, xs));
    if (event == nullptr)
        return nullptr;
    auto* rest = new CRestChunk(NewID(), duration, dots);
    rest->InsertSelfToVE(event);
    if (duration >= 4) {
        if (g < 0x8002)
            g -= 1;
        else if (g > 0x8006)
            g += 1;
    }
    rest->SetBasePitchDirect(g | 0x80000);
    rest->SetRecogRect(CRecogRect(m_pageIndex, rect));
    return rest;
}

CBeamChunkData* CLocScoreCreator::CreateBeamInCurrentStaff(int slot, int yLeft, int yRight)
{
    CStaff* staff = GetStaffForCurrentPos(slot);
    if (staff == nullptr || GetCurrentStaff(slot) == nullptr)
        return nullptr;
    auto* beam = new CBeamChunkData(NewID());
    beam->SetLeftPitchExDirect(PitchAt(slot, yLeft) | 0x8000000);
    beam->SetRightPitchExDirect(PitchAt(slot, yRight) | 0x8000000);
    if (!beam->InsertSelf(staff)) {
        delete beam;
        return nullptr;
    }
    return beam;
}

CStemChunk* CLocScoreCreator::InsertGraceNote(int slot, const CRect& rect, int pitch, int kind)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertGraceNote(" + std::to_string(slot) + "," + std::to_string(rect.left) +
                          "," + std::to_string(pitch) + ")");
        return nullptr;
    }
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, rect.left, xs);
    if (m == nullptr)
        return nullptr;
    CVerticalEventChunk* event = NewEvent(m, LogicalPos(m, xs), kind == 2 ? 2 : 1);
    if (event == nullptr)
        return nullptr;
    auto* stem = new CStemChunk(NewID(), static_cast<ENF_DURATION>(5), 0);
    stem->InsertSelfToVE(event);
    stem->SetHeight(nullptr, CStemChunk::kDefaultHeight / 2);
    stem->ManageNoteSides();
    auto* note = new CNoteChunk(NewID(), (pitch + 32640) | 0x80000, 0);
    note->InsertSelf(stem);
    return stem;
}

CTabulatureStemChunk* CLocScoreCreator::InsertTabulatureStemWithVEToCurrentStaff(int slot, const CRect& rect,
                                                                               ENF_DURATION duration, int dots)
{
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, rect.left, xs);
    if (m == nullptr)
        return nullptr;
    CVerticalEventChunk* event = NewEvent(m, LogicalPos(m, xs));
    if (event == nullptr)
        return nullptr;
    auto* stem = new CTabulatureStemChunk(NewID(), duration, dots);
    stem->InsertSelfToVE(event);
    stem->SetRecogRect(CRecogRect(m_pageIndex, rect));
    return stem;
}

CTabulatureNoteChunk* CLocScoreCreator::InsertTabulatureNoteToTabulatureStem(CTabulatureStemChunk* stem, int line,
                                                                             int fret, const CRect& rect)
{
    if (stem == nullptr)
        return nullptr;
    auto* note = new CTabulatureNoteChunk(NewID());
    note->SetParamDirect(static_cast<NoteParamType>(6), line);
    note->SetParamDirect(static_cast<NoteParamType>(5), fret);
    note->InsertSelf(stem);
    note->SetRecogRect(CRecogRect(m_pageIndex, rect));
    return note;
}

bool CLocScoreCreator::IsVeAtEnd(const CVerticalEventChunk* event) const
{
    const CMeasure* m = event != nullptr ? event->GetMeasure() : nullptr;
    return m != nullptr && IsMeasureLastInSystem(m) && !EventBeyond(*m, event, true);
}

bool CLocScoreCreator::IsVeAtBegin(const CVerticalEventChunk* event) const
{
    const CMeasure* m = event != nullptr ? event->GetMeasure() : nullptr;
    return m != nullptr && IsMeasureFirstInSystem(m) && !EventBeyond(*m, event, false);
}

} // namespace qn
