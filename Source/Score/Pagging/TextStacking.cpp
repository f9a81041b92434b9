#include "Score/Pagging/TextStacking.h"

#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

// The middle line of a five-line own staff, as an extended pitch: a symbol
// whose base is at or above it stands above the staff.
constexpr int kMiddleLinePitchEx = 0x8800400;
// A line of text reaches about three steps above its base (the baseline)
// and one below it, whatever its hit rectangle says; a step keeps two
// texts apart.
constexpr int kTextAscent = 3 * 256;
constexpr int kTextDescent = 256;
constexpr int kGap = 256;

bool IsTextSymbol(const CChunk* chunk)
{
    if (chunk == nullptr)
        return false;
    switch (chunk->GetType()) {
    case CDynaSymbolChunk::kType:
    case CTempoSymbolChunk::kType:
    case CTempoMarkChunk::kType:
    case CTempoRubatoChunk::kType:
    case CExpressionChunk::kType:
        return true;
    default:
        return false;
    }
}

struct Placed
{
    CStaffRect* rect;
    bool above;
    int top;     // the text's band, moved with the rectangle
    int bottom;
};

bool Overlap(const Placed& a, const Placed& b)
{
    return a.above == b.above && a.rect->m_nLeft < b.rect->m_nRight && b.rect->m_nLeft < a.rect->m_nRight &&
           a.bottom < b.top + kGap && b.bottom < a.top + kGap;
}

} // namespace

void StackTextSymbols(CStaffRectPool* pool, const std::vector<int>& rects)
{
    if (pool == nullptr)
        return;
    std::vector<Placed> texts;
    for (int index : rects) {
        CStaffRect* rect = pool->Get(index);
        if (rect == nullptr || !IsTextSymbol(rect->GetChunk()))
            continue;
        const auto* symbol = dynamic_cast<const CMeasureSimplePosChunk*>(rect->GetChunk());
        if (symbol == nullptr)
            continue;
        const int base = symbol->GetBasePitchEx();
        rect->m_nShiftPitchEx = 0;
        texts.push_back({rect, base >= kMiddleLinePitchEx, std::max(rect->m_nTop, base + kTextAscent),
                         std::min(rect->m_nBottom, base - kTextDescent)});
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Placed& a, const Placed& b) { return a.rect->m_nLeft < b.rect->m_nLeft; });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Placed& text = texts[i];
        int shift = 0;
        // Each pass clears one more of the placed texts or ends; a text
        // moves only outward, so the passes end.
        for (std::size_t pass = 0; pass <= i; ++pass) {
            const auto hit = std::find_if(texts.begin(), texts.begin() + static_cast<long>(i),
                                          [&](const Placed& other) { return Overlap(text, other); });
            if (hit == texts.begin() + static_cast<long>(i))
                break;
            const long long move = text.above ? static_cast<long long>(hit->top) + kGap - text.bottom
                                              : static_cast<long long>(hit->bottom) - kGap - text.top;
            const int step = static_cast<int>(std::clamp<long long>(move, -(1LL << 24), 1LL << 24));
            text.top += step;
            text.bottom += step;
            shift += step;
        }
        if (shift != 0) {
            text.rect->m_nTop += shift;
            text.rect->m_nBottom += shift;
            text.rect->m_nShiftPitchEx = shift;
        }
    }
}

} // namespace qn
