// The measure on a laid-out staff line: the hit rectangles of its clef,
// key and time signature, chunks and lyrics, of the barlines around it,
// its staff lines and multi-measure rest, and the sizes of its texts.
#include "Score/Structure/Measure.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/System.h"

namespace qn {

namespace {

// Document properties: clefs shown in the first system only (1) or in all
// (0); rhythmic errors shown.
constexpr unsigned kShowClefsProperty = 8254;
constexpr unsigned kShowRhythmErrorsProperty = 8252;
// Rectangle flags the chunks receive: a clef at the line start, chunks at
// the line start (a clef at position 0 is the line's clef then).
constexpr unsigned kClefAtLineStart = 0x1;
constexpr unsigned kChunksAtLineStart = 0x2;
constexpr unsigned kKeyAtLineStart = 0x1;
// A barline's rectangle spans the staff and a little more.
constexpr int kBarlineTop = 0x8800900;
constexpr int kBarlineBottom = 0x87FFF00;
constexpr unsigned kPrinting = 0x80;

int DocProperty(const CMeasure& measure, unsigned id)
{
    const IPropertiesOwner* properties = measure.GetDocProperties();
    return properties != nullptr ? properties->GetPropertyValue_int(id) : 0;
}

bool IsBarlineHidden(const CBarlineChunk& barline)
{
    return barline.IsHidden() || barline.GetProperty(kBarlineParamHidden) != 0;
}

} // namespace

void CMeasure::CalculateChunksRectangles(CStaffRectPool* pool, int x, int lineDistance, std::vector<int>& chunkRects,
                                         std::vector<int>& lyricRects, bool lineStart, bool lineEnd,
                                         const CENFSystemReferenceData& reference)
{
    SetXOffset(x);
    if (pool == nullptr)
        return;
    if (lineStart && m_pBeginingClef != nullptr && TakesHitRectangles(m_pBeginingClef->IsHidden())) {
        const bool own = m_pBeginingClef->GetMeasure() == this;
        if (own || DocProperty(*this, kShowClefsProperty) == 0) {
            const bool inherited = !own || m_pBeginingClef->GetLogicalPos() != 0;
            m_pBeginingClef->CalculateChunkRectangles(pool, x + reference.m_nClefStart, lineDistance, chunkRects,
                                                      kClefAtLineStart | (inherited ? kRectInheritedClef : 0u));
        }
    }
    if (m_pKeySignature != nullptr && (lineStart || m_pKeySignature->IsFirst(this)) &&
        TakesHitRectangles(m_pKeySignature->IsHidden()))
        m_pKeySignature->CalculateChunkRectangles(pool, x + reference.m_nClefEnd, lineDistance, chunkRects,
                                                  lineStart ? kKeyAtLineStart : 0u, m_pBeginingClef);
    CTimeSignatureChunk* signature = m_pSystem != nullptr ? m_pSystem->GetTimeSignature() : nullptr;
    if (signature != nullptr && signature->IsFirst(m_pSystem) && TakesHitRectangles(signature->IsHidden()))
        signature->CalculateChunkRectangles(pool, x + reference.m_nKeyEnd, lineDistance, chunkRects, 0);
    for (CMeasureChunk* chunk : m_chunks)
        if (TakesHitRectangles(chunk->IsHidden()))
            chunk->CalculateChunkRectangles(pool, x, lineDistance, chunkRects, lineStart ? kChunksAtLineStart : 0u);
    CalculateLyricRectangles(pool, x, lineDistance, lyricRects);

    CSystem* next = lineEnd && m_pSystem != nullptr ? m_pSystem->GetNextSystem() : nullptr;
    if (next == nullptr)
        return;
    const int lineEndX = x + m_pSystem->GetCurrentWidth();
    CTimeSignatureChunk* nextSignature = next->GetTimeSignature();
    if (nextSignature != nullptr && nextSignature != signature && nextSignature->GetShowChange() &&
        TakesHitRectangles(nextSignature->IsHidden()))
        nextSignature->CalculateChunkRectangles(pool, lineEndX - reference.m_nEndTimePart, lineDistance,
                                                chunkRects, 0);
    const CMeasure* nextMeasure = next->GetMeasureRef(m_pSystem->FindMeasure(this));
    CKeySignatureChunk* nextKey = nextMeasure != nullptr ? nextMeasure->GetKeySignature() : nullptr;
    if (nextKey != nullptr && nextKey != m_pKeySignature && nextKey->GetShowChange() &&
        TakesHitRectangles(nextKey->IsHidden()))
        nextKey->CalculateChunkRectangles(pool, lineEndX - reference.m_nEndKeyPart, lineDistance, chunkRects,
                                          0, m_pEndingClef);
}

void CMeasure::CalculateLyricRectangles(CStaffRectPool* pool, int x, int lineDistance, std::vector<int>& lyricRects)
{
    for (CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->CalculateLyricRectangles(pool, x, lineDistance, lyricRects, 0);
}

void CMeasure::CalculateBarlineRect(CStaffRectPool* pool, bool beginning, int x, int lineDistance,
                                    std::vector<int>& chunkRects, std::vector<int>& barlineRects, bool withJumps,
                                    bool lineStart, bool lineEnd, const CENFSystemReferenceData& reference)
{
    CBarlineChunk* barline = m_pSystem == nullptr ? nullptr
                             : beginning           ? m_pSystem->GetBegBarline()
                                                   : m_pSystem->GetEndBarline();
    if (pool == nullptr || barline == nullptr || !TakesHitRectangles(IsBarlineHidden(*barline)))
        return;
    const int left = lineStart ? x : x - lineDistance;
    const int right = (beginning ? x + reference.m_nBeginZone : x) + lineDistance;
    const int index = pool->TakeFree();
    if (CStaffRect* rect = pool->Get(index)) {
        rect->Set(barline, left, kBarlineTop, right, kBarlineBottom, x);
        rect->m_nFlags = kRectBarline | (lineStart ? kRectLineStart : 0u) | (lineEnd ? kRectLineEnd : 0u);
        barline->AddRect(pool, index);
        barlineRects.push_back(index);
    }
    if (withJumps)
        barline->CalculateJumpsRectangles(pool, x, chunkRects, lineDistance, lineStart, lineEnd);
    const int type = barline->GetBarlineType();
    if (lineStart && (type == kBarlineBeginRepeat || type == kBarlineDoubleRepeat ||
                      type == kBarlineBeginRepeatAfterDouble || type == kBarlineBeginRepeatAfterFinal)) {
        const int repeat = x + reference.m_nTimeEnd;
        const int second = pool->TakeFree();
        if (CStaffRect* rect = pool->Get(second)) {
            rect->Set(barline, repeat - lineDistance, kBarlineTop, repeat + lineDistance, kBarlineBottom, repeat);
            rect->m_nFlags = kRectRepeatBarline;
            barline->AddRect(pool, second);
            barlineRects.push_back(second);
        }
    }
}

void CMeasure::Draw(CScoreDC* dc, unsigned flags, CENFStaff*, bool last)
{
    if (dc == nullptr)
        return;
    const bool printing = (flags & kPrinting) != 0;
    const bool selected = !printing && (IsMeasureSelected() || IsMeasureHighlighted());
    const bool errorShade = !printing && HasErrors() && LayoutFlag(GetDocProperties(), kShowRhythmErrorsProperty, false);
    dc->DrawStaffLines(GetNumStaffLines(), GetBottomLinePitch(), static_cast<unsigned>(m_params[kHiddenLines]),
                       GetCurrentWidth(), IsRepeatLast(), selected, errorShade, last);
    if (m_pSystem != nullptr && m_pSystem->GetMultiRest() != 0) {
        const int begin = GetCurrentBeginZoneWidth();
        const int inside = GetCurrentWidth() - begin - GetCurrentEndingZoneWidth();
        dc->DrawMultiMeasureRest(begin + inside / 2, m_pSystem->GetMultiRest());
    }
}

void CMeasure::DrawLedgerLines(CScoreDC* dc)
{
    for (CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CVerticalEventChunk::kType || chunk->GetType() == CVisitingVe::kType)
            static_cast<CVeBaseChunk*>(chunk)->DrawLedgerLines(dc, 0);
}

void CMeasure::RecalculateTextsSizes(CDC* dc)
{
    RecalculateNumLyricLines();
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CTextChunk::kType || chunk->GetType() == CRehearsalChunk::kType)
            static_cast<CTextChunk*>(chunk)->RecalculateSize(dc);
        else if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->RecalculateLyricSize(dc);
    }
}

} // namespace qn
