// The page score builder: ties, slurs, tuplets, point and line symbols, measure repeats, multi-measure rests.
#include "Recognition/Builder/LocScoreCreator.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Raster/PageDescr.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/DurationChunk.h"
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
#include "Score/Debug/ChunkTreePrinter.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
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

// ------------------------------------------------------------ spanning symbols

namespace {

// Whether the arc's end (its right one when `later`) lies beyond every
// event of the measure on the page: a tie's half that runs on past the
// last heads of the line, or comes in before the first ones.
bool ArcEndPassesEveryEvent(const CMeasure& m, const CArcheInfo& arc, bool later)
{
    const int x = later ? arc.m_rightEnd.x : arc.m_leftEnd.x;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        const CRect r = event->GetRecogRectUnion().m_rect;
        if (later ? r.left > x : r.right < x)
            return false;
    }
    return true;
}

// Where both ends of a tie come to one head (a short tie between two
// neighbouring chords ends as near the earlier head as the later one), the
// head keeps the end on its side and the other end takes the nearest free
// head of that pitch beyond it in the measure: right of it for the right end
// (`start` false), left of it for the left end.  Null when there is none.
CNoteChunk* OtherHeadOfTie(const CMeasure& m, const CArcheInfo& arc, const CNoteChunk& kept, bool start)
{
    const CRecogRect& own = kept.GetRecogRect();
    const int centre = (own.m_rect.left + own.m_rect.right) / 2;
    CNoteChunk* found = nullptr;
    int best = 0;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        for (CDurationChunk* voice : event->GetVoices()) {
            auto* stem = dynamic_cast<CStemChunk*>(voice);
            if (stem == nullptr)
                continue;
            for (CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note)) {
                const CRecogRect& head = note->GetRecogRect();
                if (note == &kept || note->GetPitch() != kept.GetPitch() || head.m_nPage != own.m_nPage ||
                    note->GetTie(start ? 1 : 0) != nullptr)
                    continue;
                const int x = (head.m_rect.left + head.m_rect.right) / 2;
                if (start ? x >= centre : x <= centre)
                    continue;
                int d = 0;
                if (note->Recog_IsNoteHeadForTie(arc, start, d) && (found == nullptr || d < best)) {
                    found = note;
                    best = d;
                }
            }
        }
    }
    return found;
}

} // namespace

void CLocScoreCreator::AddMarkers(CLongChunkData* data, uint32_t beginType, CMeasure* m1, int p1, uint32_t endType,
                                  CMeasure* m2, int p2)
{
    auto* begin = new CLongChunkEnd(NewID(), beginType);
    auto* end = new CLongChunkEnd(NewID(), endType);
    data->SetEnd(begin);
    data->SetEnd(end);
    begin->SetLogicalPos(p1);
    end->SetLogicalPos(p2);
    begin->InsertSelfToMeasure(m1);
    end->InsertSelfToMeasure(m2);
}

bool CLocScoreCreator::InsertArcToCurrentStaff(int slot, const CArcheInfo& arc, bool slurAllowed, int* kind,
                                               const std::vector<CArcheInfo*>* arcs)
{
    if (TryToInsertTie(slot, arc, arcs)) {
        if (kind != nullptr)
            *kind = CArcheInfo::kKindTie;
        return true;
    }
    if (!slurAllowed || InsertSlur(slot, arc) == nullptr)
        return false;
    if (kind != nullptr)
        *kind = CArcheInfo::kKindSlur;
    return true;
}

bool CLocScoreCreator::TryToInsertTie(int slot, const CArcheInfo& arc, const std::vector<CArcheInfo*>* arcs)
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    if (staff == nullptr)
        return false;
    const int s = (staff->rect.bottom - staff->rect.top) / 4;
    if (std::abs(arc.m_rightEnd.y - arc.m_leftEnd.y) > 3 * s || arc.m_bigRect.Height() > 5 * s)
        return false;
    int x1 = 0, x2 = 0;
    CMeasure* m1 = MeasureAtPixel(slot, arc.m_leftEnd.x, x1);
    CMeasure* m2 = MeasureAtPixel(slot, arc.m_rightEnd.x, x2);
    if (m1 == nullptr || m2 == nullptr)
        return false;
    int distance = 0;
    CNoteChunk* first = m1->Recog_FindNoteHeadForTie(arc, true, false, distance, arcs);
    CNoteChunk* last = m2->Recog_FindNoteHeadForTie(arc, false, false, distance, arcs);
    if (first != nullptr && first->GetTie(1) != nullptr)
        first = nullptr;  // a tie already leaves it
    if (last != nullptr && last->GetTie(0) != nullptr)
        last = nullptr;  // a tie already arrives
    if (first == nullptr && last == nullptr)
        return false;
    if (first == last) {
        const CRect& head = first->GetRecogRect().m_rect;
        const bool tie = arc.m_nKind == CArcheInfo::kKindTie;
        if ((arc.m_leftEnd.x + arc.m_rightEnd.x) / 2 < (head.left + head.right) / 2)
            first = tie ? OtherHeadOfTie(*m1, arc, *last, true) : nullptr;
        else
            last = tie ? OtherHeadOfTie(*m2, arc, *first, false) : nullptr;
    }
    if (first != nullptr && last != nullptr) {
        if (first->GetPitch() != last->GetPitch())
            return false;
    } else if (first != nullptr) {
        // A tie into the next line starts at the line's end, or, level as a
        // tie is, runs on past the line's last heads (another voice's notes
        // may follow the tied one).
        const CStemChunk* stem = first->GetStem();
        if (stem == nullptr)
            return false;
        if (!IsVeAtEnd(stem->GetVe()) &&
            !(arc.m_nKind == CArcheInfo::kKindTie && IsMeasureLastInSystem(m1) && ArcEndPassesEveryEvent(*m1, arc, true)))
            return false;
    } else {
        // A tie from the previous line ends at the line's start, or comes in
        // before the line's first heads.
        const CStemChunk* stem = last->GetStem();
        if (stem == nullptr)
            return false;
        if (!IsVeAtBegin(stem->GetVe()) &&
            !(arc.m_nKind == CArcheInfo::kKindTie && IsMeasureFirstInSystem(m2) && ArcEndPassesEveryEvent(*m2, arc, false)))
            return false;
    }
    auto* tie = new CTieChunkData(NewID());
    if (first != nullptr)
        tie->AssociateDirect(0, first);
    if (last != nullptr)
        tie->AssociateDirect(1, last);
    if (!tie->InsertSelf(m1->GetStaff())) {
        delete tie;
        return false;
    }
    tie->SetPropertyDirect(kLongChunkTieDirection, arc.m_nTurned == 1 ? 1 : 0);
    return true;
}

CSlurChunkData* CLocScoreCreator::InsertSlur(int slot, const CArcheInfo& arc)
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    if (staff == nullptr)
        return nullptr;
    const int h = staff->rect.bottom - staff->rect.top;
    const int xs = PixelToQNDiuX(arc.m_leftEnd.x - h / 4);
    const int xe = PixelToQNDiuX(arc.m_rightEnd.x + h / 16);
    const int xm = PixelToQNDiuX((arc.m_rect.left + arc.m_rect.right) / 2);
    int x1 = 0, x2 = 0;
    CMeasure* m1 = FindMeasureInCurrentStaff(slot, xs, x1);
    CMeasure* m2 = FindMeasureInCurrentStaff(slot, xe, x2);
    if (m1 == nullptr || m2 == nullptr)
        return nullptr;
    auto* slur = new CSlurChunkData(NewID());
    if (!slur->InsertSelf(m1->GetStaff())) {
        delete slur;
        return nullptr;
    }
    AddMarkers(slur, CSlurChunkData::kBeginType, m1, LogicalPos(m1, x1), CSlurChunkData::kEndType, m2,
               LogicalPos(m2, x2));
    const int left = PitchAt(slot, arc.m_leftEnd.y) | 0x8000000;
    const int right = PitchAt(slot, arc.m_rightEnd.y) | 0x8000000;
    const int crest = PitchAt(slot, arc.m_nTurned == 1 ? arc.m_bigRect.bottom : arc.m_bigRect.top) | 0x8000000;
    slur->SetPointDirect(CArcChunkData::kBegin, CPoint(0, left));
    slur->SetPointDirect(CArcChunkData::kFirstControl, CPoint((xe - xm) / 3, crest - left));
    slur->SetPointDirect(CArcChunkData::kSecondControl, CPoint((xm - xs) / 3, crest - right));
    slur->SetPointDirect(CArcChunkData::kEnd, CPoint(0, right));
    return slur;
}

CTupletChunkData* CLocScoreCreator::InsertTupletToCurrentStaff(int slot, const CRect& rect, int number)
{
    int x1 = 0, x2 = 0;
    CMeasure* m1 = MeasureAtPixel(slot, rect.left, x1);
    CMeasure* m2 = MeasureAtPixel(slot, rect.right, x2);
    if (m1 == nullptr || m2 == nullptr)
        return nullptr;
    // Limited to triplets, a duplet of a compound metre is still taken: it
    // is that metre's triplet, two notes in the time of three of its beat's
    // thirds, and the bar lacks their time without it.  The metre is the
    // last time signature the page's systems print up to the tuplet's.
    const CTimeSignatureChunk* time = nullptr;
    for (const CSystem* system = m1->GetSystem(); system != nullptr && time == nullptr;
         system = system->GetPrevSystem())
        time = system->GetTimeSignature();
    const bool compound = time != nullptr && time->GetNumerator() > 3 && time->GetNumerator() % 3 == 0;
    if (CGProperties::GetHiddenBool(kSettingTripletsOnly, true) && number != 3 && !(number == 2 && compound))
        return nullptr;
    int r = LogicalPos(m1, x1);
    int o = LogicalPos(m2, x2);
    CMeasure* m = m1;
    if (m1 != m2) {
        // The tuplet keeps to the measure that holds most of it.
        if (o < kLogicalWidth - r) {
            o = kLogicalWidth - 1;
        } else {
            m = m2;
            r = 1;
        }
    }
    if (const CVerticalEventChunk* event = m->FindClosestVerticalEvent(r, 0))
        r = std::max(event->GetLogicalPos() - 1, 0);
    if (const CVerticalEventChunk* event = m->FindClosestVerticalEvent(o, -1))
        o = std::min(event->GetLogicalPos() + 1, kLogicalWidth - 1);
    auto* tuplet = new CTupletChunkData(NewID());
    if (!tuplet->InsertSelf(m->GetStaff())) {
        delete tuplet;
        return nullptr;
    }
    AddMarkers(tuplet, CTupletChunkData::kBeginType, m, r, CTupletChunkData::kEndType, m, o);
    tuplet->SetStringNumber(number);
    if (rect.bottom < rect.top) {
        // Upside down: the bracket stands below the notes.
        tuplet->SetParamDirect(CTupletChunkData::kLeftHeight, 0x87FFA00);
        tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x87FFA00);
    }
    return tuplet;
}

template <typename Chunk>
Chunk* CLocScoreCreator::InsertPointSymbol(int slot, const CRect& rect, int kind, bool atBottom)
{
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, rect.left, xs);
    if (m == nullptr)
        return nullptr;
    auto* chunk = new Chunk(NewID(), kind);
    chunk->SetLogicalPos(LogicalPos(m, xs));
    if (!chunk->InsertSelfToMeasure(m)) {
        delete chunk;
        return nullptr;
    }
    chunk->SetPitchEx(nullptr, PitchAt(slot, atBottom ? rect.bottom : (rect.top + rect.bottom) / 2) | 0x8000000);
    return chunk;
}

CPedalChunk* CLocScoreCreator::InsertPedalToCurrentStaff(int slot, const CRect& rect, int kind)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertPedalToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(kind) + ")");
        return nullptr;
    }
    return InsertPointSymbol<CPedalChunk>(slot, rect, kind, false);
}

CDynaSymbolChunk* CLocScoreCreator::InsertDynaSymbolCurrentStaff(int slot, const CRect& rect, int kind)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertDynaSymbolCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(kind) + ")");
        return nullptr;
    }
    return InsertPointSymbol<CDynaSymbolChunk>(slot, rect, kind, false);
}

CTempoSymbolChunk* CLocScoreCreator::InsertTempoSymbolToCurrentStaff(int slot, const CRect& rect, int kind)
{
    return InsertPointSymbol<CTempoSymbolChunk>(slot, rect, kind, true);
}

template <typename Data, typename Make>
Data* CLocScoreCreator::InsertLineSymbol(int slot, const CRect& rect, Make make, uint32_t beginType, uint32_t endType,
                                         bool wholeMeasureEnd, int pitch)
{
    int x1 = 0, x2 = 0;
    CMeasure* m1 = MeasureAtPixel(slot, rect.left, x1);
    CMeasure* m2 = MeasureAtPixel(slot, rect.right, x2);
    if (m1 == nullptr || m2 == nullptr)
        return nullptr;
    std::unique_ptr<Data> data(make(NewID()));
    if (!data->InsertSelf(m1->GetStaff()))
        return nullptr;
    Data* kept = data.release();
    int end = LogicalPos(m2, x2);
    if (wholeMeasureEnd && m1 == m2)
        end = kLogicalWidth - 1;  // within one measure it runs to the measure's end
    AddMarkers(kept, beginType, m1, LogicalPos(m1, x1), endType, m2, end);
    kept->SetBasePitchExDirect(pitch | 0x8000000);
    return kept;
}

CHairpinChunkData* CLocScoreCreator::InsertHearpinToCurrentStaff(int slot, CRect& rect, bool crescendo)
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    if (staff == nullptr)
        return nullptr;
    rect.left -= (staff->rect.bottom - staff->rect.top) / 16;
    return InsertLineSymbol<CHairpinChunkData>(
        slot, rect, [crescendo](uint32_t id) { return new CHairpinChunkData(id, crescendo ? 1 : 2); },
        CHairpinChunkData::kBeginType, CHairpinChunkData::kEndType, false, PitchAt(slot, (rect.top + rect.bottom) / 2));
}

CCrescendoChunkData* CLocScoreCreator::InsertCrescendoToCurrentStaff(int slot, const CRect& rect, int subKind)
{
    return InsertLineSymbol<CCrescendoChunkData>(
        slot, rect, [subKind](uint32_t id) { return new CCrescendoChunkData(id, subKind); },
        CCrescendoChunkData::kBeginType, CCrescendoChunkData::kEndType, false,
        PitchAt(slot, (rect.top + rect.bottom) / 2));
}

CAccelerandoChunkData* CLocScoreCreator::InsertAccelerandoToCurrentStaff(int slot, const CRect& rect, int subKind)
{
    return InsertLineSymbol<CAccelerandoChunkData>(
        slot, rect, [subKind](uint32_t id) { return new CAccelerandoChunkData(id, subKind); },
        CAccelerandoChunkData::kBeginType, CAccelerandoChunkData::kEndType, true,
        PitchAt(slot, (rect.top + rect.bottom) / 2));
}

CTrillChunkData* CLocScoreCreator::InsertTrillToCurrentStaff(int slot, const CRect& rect)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertTrillToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + ")");
        return nullptr;
    }
    return InsertLineSymbol<CTrillChunkData>(
        slot, rect, [](uint32_t id) { return new CTrillChunkData(id); }, CTrillChunkData::kBeginType,
        CTrillChunkData::kEndType, false, PitchAt(slot, (rect.top + rect.bottom) / 2));
}

CAll8ChunkData* CLocScoreCreator::InsertAll8ToCurrentStaff(int slot, const CRect& rect)
{
    // At or below the middle line: an octave line below the notes.
    return InsertAll8ToCurrentStaff(slot, rect, PitchAt(slot, (rect.top + rect.bottom) / 2) < 0x800401 ? 6 : 5);
}

CAll8ChunkData* CLocScoreCreator::InsertAll8ToCurrentStaff(int slot, const CRect& rect, int variety)
{
    const int f = PitchAt(slot, (rect.top + rect.bottom) / 2);
    return InsertLineSymbol<CAll8ChunkData>(
        slot, rect, [variety](uint32_t id) { return new CAll8ChunkData(id, variety); }, CAll8ChunkData::kBeginType,
        CAll8ChunkData::kEndType, false, f);
}

CLongPedalChunkData* CLocScoreCreator::InsertLongPedalToCurrentStaff(int slot, const CRect& rect,
                                                                   const std::vector<int>& marks)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertLongPedalToCurrentStaff(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(marks.size()) + ")");
        return nullptr;
    }
    const int top = PitchAt(slot, rect.top);
    const int bottom = PitchAt(slot, rect.bottom);
    int x1 = 0, x2 = 0;
    CMeasure* m1 = MeasureAtPixel(slot, rect.left, x1);
    CMeasure* m2 = MeasureAtPixel(slot, rect.right, x2);
    if (m1 == nullptr || m2 == nullptr)
        return nullptr;
    auto* pedal = new CLongPedalChunkData(NewID(), 8);
    if (!pedal->InsertSelf(m1->GetStaff())) {
        delete pedal;
        return nullptr;
    }
    auto step = [&](CMeasure* m, int x) {
        auto* s = new CLongPedalStepChunk(NewID());
        s->SetLogicalPos(LogicalPos(m, x));
        pedal->AssociateDirect(s);
        s->InsertSelfToMeasure(m);
    };
    step(m1, x1);
    step(m2, x2);
    pedal->SetBasePitchExDirect(bottom | 0x8000000);
    pedal->SetMainValueDirect(top - bottom);
    for (const int mark : marks) {
        int x = 0;
        CMeasure* m = MeasureAtPixel(slot, mark, x);
        if (m == nullptr)
            break;
        step(m, x);
    }
    return pedal;
}

CJumpChunk* CLocScoreCreator::InsertJumpSymbol(int slot, const CRect& rect, int type)
{
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, (rect.left + rect.right) / 2, xs);
    if (m == nullptr)
        return nullptr;
    CSystem* s = m->GetSystem();
    CBarlineChunk* barline = xs < s->GetFavouriteWidth() / 2 ? s->GetBegBarline() : s->GetEndBarline();
    if (barline == nullptr)
        return nullptr;
    for (int i = 0; i < barline->GetJumpCount(); ++i) {
        CJumpChunk* there = barline->GetJumpSymbol(i);
        if (type == kToCoda && there->GetRepeatType() == kCoda) {
            // The Coda read there was the To Coda's sign.
            there->RemoveSelf(true);
            auto* jump = new CJumpChunk(NewID(), kToCoda);
            jump->InsertSelfToBarline(barline, i);
            return jump;
        }
        if ((type == kCoda && there->GetRepeatType() == kToCoda) || there->GetRepeatType() == type)
            return nullptr;
    }
    auto* jump = new CJumpChunk(NewID(), type);
    jump->InsertSelfToBarline(barline);
    return jump;
}

CArpeggioChunk* CLocScoreCreator::InsertArpeggio(int slot, CVerticalEventChunk* event, const CRect& rect,
                                                 CArpeggioChunk* above)
{
    if (event == nullptr)
        return nullptr;
    auto* arpeggio = new CArpeggioChunk(NewID(), 0);
    if (!arpeggio->InsertSelfToVe(event)) {
        delete arpeggio;
        return nullptr;
    }
    arpeggio->SetPitchesDirect((PitchAt(slot, rect.top) >> 8) | 0x80000, (PitchAt(slot, rect.bottom) >> 8) | 0x80000);
    if (above != nullptr)
        above->ConnectDownToDirect(arpeggio, true);
    return arpeggio;
}

CMeasureChunk* CLocScoreCreator::InsertMeasureRepeat(int slot, const CRect& rect, bool onlyIfEmpty)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::InsertMeasureRepeat(" + std::to_string(slot) + "," +
                          std::to_string(rect.left) + "," + std::to_string(onlyIfEmpty ? 1 : 0) + ")");
        return nullptr;
    }
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, (rect.left + rect.right) / 2, xs);
    if (m == nullptr)
        return nullptr;
    if (onlyIfEmpty && !m->GetChunks().empty())
        return m->GetChunks().front();
    m->SetRepeatLastMeasureDirect(true);
    return nullptr;
}

void CLocScoreCreator::InsertMultiMeasureRest(int slot, CRect& rect, int count)
{
    const int left = LeftOfSlotSystem(slot);
    rect.OffsetRect(-left, 0);
    int xs = 0;
    CSystem* s = WalkLine(slot, PixelToQNDiuX((rect.left + rect.right) / 2), xs);
    if (s != nullptr)
        s->SetMultiRest(count);
}

void CLocScoreCreator::InsertEnding(int slot, CRect& rect, bool begins, bool ends, unsigned char numbers)
{
    rect.OffsetRect(-LeftOfSlotSystem(slot), 0);
    const CRect r = PixelRectToQNDiuRect(rect);
    auto barlineAt = [&](int x) -> CBarlineChunk* {
        int xs = 0;
        CSystem* s = WalkLine(slot, x, xs);
        if (s == nullptr)
            return nullptr;
        return xs < s->GetFavouriteWidth() / 2 ? s->GetBegBarline() : s->GetEndBarline();
    };
    if (begins)
        if (CBarlineChunk* barline = barlineAt(r.left))
            // The set as read (ending n is bit n - 1); none read marks
            // every ending.
            barline->SetAltRepeatNumDirect(numbers != 0 ? numbers : 255u);
    if (ends)
        if (CBarlineChunk* barline = barlineAt(r.right))
            barline->SetAltRepeatEndDirect(true);
}

std::string CLocScoreCreator::PrintScoreChunksToString() const
{
    std::string text;
    const CSystemManager* manager = m_part != nullptr ? m_part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return text;
    for (unsigned long s = 0; s < manager->GetNumOfSystems(); ++s) {
        const CSystem* system = manager->GetSystemRef(s);
        for (int i = 0; i < system->GetNumOfMeasures(); ++i)
            if (const CMeasure* m = system->GetMeasureRef(i))
                for (const CMeasureChunk* chunk : m->GetChunks())
                    text += ChunkTreePrinter::PrintToString(chunk);
    }
    return text;
}

std::string CLocScoreCreator::PrintInitialChunksToString(int slot) const
{
    std::string text = "current system: " + std::to_string(GetNumOfCurrentSystem(slot)) + "\n";
    if (!ValidSlot(slot))
        return text;
    const CSystem* stop = NextLineHead(m_slots[slot].system);
    for (const CSystem* s = LineHead(m_slots[slot].system); s != nullptr && s != stop; s = s->GetNextSystem())
        for (int i = 0; i < s->GetNumOfMeasures(); ++i)
            if (const CMeasure* m = s->GetMeasureRef(i))
                for (const CMeasureChunk* chunk : m->GetChunks())
                    text += ChunkTreePrinter::PrintToString(chunk);
    return text;
}

std::vector<CVerticalEventChunk*> CLocScoreCreator::GetVesFromCurrentStaff(int slot) const
{
    std::vector<CVerticalEventChunk*> events;
    if (!ValidSlot(slot))
        return events;
    CSystem* head = LineHead(m_slots[slot].system);
    if (head == nullptr)
        return events;
    const CMeasure* first = MeasureOfSlot(head, slot);
    const int j = first != nullptr ? head->FindMeasure(first) : 0;
    const CSystem* stop = NextLineHead(m_slots[slot].system);
    for (const CSystem* s = head; s != nullptr && s != stop; s = s->GetNextSystem())
        if (const CMeasure* m = s->GetMeasureRef(j))
            m->AddVesToList(events);
    return events;
}

bool CLocScoreCreator::CanBeGuitar(const std::string& text)
{
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return false;
    static const std::string kFollowers = "ABCDEFGadgijmnsu#%&+-/";
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || kFollowers.find(c) != std::string::npos)
            return true;
    }
    return false;
}

void CLocScoreCreator::Record(const std::string& what)
{
    RecordStandInCall("CLocScoreCreator::Insert " + what);
}

} // namespace qn
