// The lyric lines of a vertical event: one syllable per line, index = line.
// Lines the event does not have read as empty syllables, and the lines
// never end with an empty syllable after a change that empties one.  A
// syllable "_" continues the extender of an earlier syllable, "-" stands
// for a lone hyphen.  Only line 0 reaches the MIDI twin.
#include "Score/Chunks/VerticalEventChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

constexpr unsigned kCaptionSetLyric = 44129;  // "Set lyric"

bool ValidLine(int line)
{
    return line >= 0 && line < CLyricSyllabe::kMaxLines;
}

bool IsText(const CLyricSyllabe& syllable, const char* text)
{
    return syllable.GetText() == CString(text);
}

const CVerticalEventChunk* EventOf(const CStaffRect* rect)
{
    return rect != nullptr ? dynamic_cast<const CVerticalEventChunk*>(rect->GetChunk()) : nullptr;
}

} // namespace

void CVerticalEventChunk::SetLyricLineDirect(const CLyricSyllabe& syllable, int line)
{
    if (!ValidLine(line))
        return;
    bool countChanged = false;
    if (line >= GetNumLyricLines()) {
        if (syllable.IsEmpty())
            return;
        m_lyrics.resize(static_cast<std::size_t>(line) + 1);
        countChanged = true;
    }
    m_lyrics[static_cast<std::size_t>(line)] = syllable;
    if (syllable.IsEmpty()) {
        OptimizeLyric();
        countChanged = true;
    }
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    if (countChanged)
        measure->RecalculateNumLyricLines();
    if (line != 0)
        return;
    ScoreTwin().ConvertLyric(this, measure);
}

int CVerticalEventChunk::GetLyricWidth(int line) const
{
    return line >= 0 && line < GetNumLyricLines() ? m_lyrics[static_cast<std::size_t>(line)].GetWidth() : 0;
}

int CVerticalEventChunk::GetNumNonEmptyLyric() const
{
    return static_cast<int>(
        std::count_if(m_lyrics.begin(), m_lyrics.end(), [](const CLyricSyllabe& each) { return !each.IsEmpty(); }));
}

void CVerticalEventChunk::SetLyricLine(CScoreOperator* op, int line, const CLyricSyllabe& syllable)
{
    if (!ValidLine(line))
        return;
    if (!OperatorRecords(op)) {
        SetLyricLineDirect(syllable, line);
        return;
    }
    op->BeginOperation(kCaptionSetLyric);
    op->ExecuteAtom(new COpVeLyric(this, line, syllable));
    op->FinishOperation();
}

void CVerticalEventChunk::SetLyricLine(CScoreOperator* op, int line, const CString& text, char separator)
{
    SetLyricLine(op, line, CLyricSyllabe(text, separator, line));
}

void CVerticalEventChunk::InsertLyricLine(CScoreOperator* op, int line)
{
    if (!ValidLine(line))
        return;
    const int count = GetNumLyricLines();
    if (line < count) {
        // The last line has nowhere to go: the event keeps its lines.
        if (count >= CLyricSyllabe::kMaxLines)
            return;
        for (int k = count; k > line; --k)
            SetLyricLine(op, k, GetLyric(k - 1));
    }
    SetLyricLine(op, line, CLyricSyllabe());
}

void CVerticalEventChunk::RemoveLyricLine(CScoreOperator* op, int line)
{
    const int count = GetNumLyricLines();
    if (line < 0 || line >= count)
        return;
    // Each line takes the old syllable of the line below it.
    const std::vector<CLyricSyllabe> old = m_lyrics;
    for (int k = count - 1; k >= line; --k)
        SetLyricLine(op, k, k + 1 < count ? old[static_cast<std::size_t>(k) + 1] : CLyricSyllabe());
}

void CVerticalEventChunk::OptimizeLyric()
{
    if (m_lyrics.empty() || !m_lyrics.back().IsEmpty())
        return;
    int last = GetNumLyricLines() - 1;
    while (last >= 0 && m_lyrics[static_cast<std::size_t>(last)].IsEmpty())
        --last;
    m_lyrics.resize(static_cast<std::size_t>(last + 1));
}

void CVerticalEventChunk::CalculateLyricRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& lyricRects,
                                                   unsigned)
{
    if (pool == nullptr || GetNumNonEmptyLyric() == 0)
        return;
    // A lyric line takes about two staff spaces (four staff steps).
    constexpr long long kLineDepthEx = 4LL * 256;
    long long width = 1;
    for (int i = 0; i < GetNumLyricLines(); ++i)
        width = std::max<long long>(width, GetLyricWidth(i));
    const CMeasure* measure = GetMeasure();
    const long long lines = std::max(GetNumLyricLines(), measure != nullptr ? measure->GetNumLyricLines() : 0);
    const long long top = measure != nullptr ? measure->GetFavouriteMeasureParam(CMeasure::kVerticalBase) : 0;
    const long long x = static_cast<long long>(xOffset) + GetCurrentPos();
    const auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, clamp(x - width / 2), clamp(top), clamp(x + width - width / 2), clamp(top - lines * kLineDepthEx),
              clamp(x));
    rect->m_nFlags |= CStaffRect::kLyricRect;
    AddRect(pool, index);
    lyricRects.push_back(index);
}

void CVerticalEventChunk::DrawLyric(CScoreDC* dc, CStaffRect* staffRect, CStaffRect* prevRect, CStaffRect* nextRect)
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr || dc == nullptr || staffRect == nullptr)
        return;
    const CENFStaff* staff = staffRect->m_pStaff;
    const int x = staffRect->m_nAnchorX;
    const int base = staff != nullptr ? staff->GetLyricBasePos() : 0;
    const int count = measure->GetNumLyricLines();
    const CVerticalEventChunk* prevEvent = EventOf(prevRect);
    const CVerticalEventChunk* nextEvent = EventOf(nextRect);
    const CString extender("_");

    for (int i = 0; i < GetNumLyricLines(); ++i) {
        const CLyricSyllabe& syllable = m_lyrics[static_cast<std::size_t>(i)];
        if (i == m_nEditedLyricLine || syllable.IsEmpty())
            continue;
        const int width = syllable.GetWidth();
        int nextStart = x + ((staff != nullptr ? staff->GetWidth() : 0) - x) / 2;
        if (nextRect != nullptr)
            nextStart = nextRect->m_nAnchorX - (nextEvent != nullptr ? nextEvent->GetLyricWidth(i) : 0) / 2;
        int prevEnd = x / 2;
        if (prevRect != nullptr)
            prevEnd = prevRect->m_nAnchorX + (prevEvent != nullptr ? prevEvent->GetLyricWidth(i) : 0) / 2;

        if (IsText(syllable, "_")) {
            // The extender runs on from the last syllable sung on the line.
            const CVerticalEventChunk* earlier = GetPrevVE(false, false);
            while (earlier != nullptr && earlier->GetLyric(i).IsEmpty())
                earlier = earlier->GetPrevVE(false, false);
            if (earlier != nullptr && staff != nullptr && staff->GetRectPool() != nullptr) {
                const int index = staff->FindStaffRectForLyricVE(earlier);
                if (const CStaffRect* rect = index >= 0 ? staff->GetRectPool()->Get(index) : nullptr)
                    prevEnd = rect->m_nAnchorX + earlier->GetLyricWidth(i) / 2;
            }
            dc->DrawLyricUnderline(prevEnd, x, base, i, count, extender, false);
        } else {
            dc->DrawLyricSyllabe(x, base, i, count, syllable.GetText());
            const bool loneHyphenNext = nextEvent != nullptr && IsText(nextEvent->GetLyric(i), "-");
            if (syllable.GetSeparator() == '-' &&
                (nextRect == nullptr || (!loneHyphenNext && !IsText(syllable, "-"))))
                dc->DrawLyricSyllabe((nextStart + x + width / 2) / 2, base, i, count, CString("-"));
        }
        if (nextRect == nullptr && syllable.GetSeparator() == '_')
            dc->DrawLyricUnderline(x + width / 2, nextStart, base, i, count, extender, false);
    }
}

} // namespace qn
