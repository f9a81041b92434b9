// The page score builder's texts: the staves and notes the text pass
// places lyrics by, the syllables it writes, the words it gives the score
// as symbols or plain texts and the title it keeps.
#include "Recognition/Builder/LocScoreCreator.h"

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <functional>

namespace qn {

namespace {

// The dynamic mark written as the text; 0 for none.
int DynaKindNamed(const std::string& text)
{
    for (const DynaTypeRow& row : kDynaTypes)
        if (row.name != nullptr && text == row.name)
            return row.kind;
    return 0;
}

// The repeat instruction of a variety of the special-strings table
// (1 fine, 2 D.C., 3 D.S., 4 to coda, 5 D.S. al coda, 6 D.C. al fine,
// 7 D.S. al fine, 8 D.C. al coda); kRepeatNone for another.
int RepeatTypeOf(int variety)
{
    switch (variety) {
    case 1: return kFine;
    case 2: return kDaCapo;
    case 3: return kDalSegno;
    case 4: return kToCoda;
    case 5: return kDalSegnoAlCoda;
    case 6: return kDaCapoAlFine;
    case 7: return kDalSegnoAlFine;
    case 8: return kDaCapoAlCoda;
    default: return kRepeatNone;
    }
}

// Walks the staves in the order GetStavesWithNotes lists them and calls
// `write` with slot 0 on stave `stave`; its answer, false without it.
bool AtListedStave(CLocScoreCreator& creator, int stave, const std::function<bool()>& write)
{
    if (stave < 0)
        return false;
    const CLocScoreCreator::ContextSlots saved = creator.SaveContextSlots();
    bool made = false;
    bool reached = false;
    int index = 0;
    creator.CloseCurrentSystem(0);
    while (!reached && index <= stave && creator.SetCurrentSystem(0, CLocScoreCreator::kNext)) {
        creator.CloseCurrentStave(0);
        while (creator.SetCurrentStave(0, CLocScoreCreator::kNext)) {
            const CRecogStaff* staff = creator.GetCurrentStaff(0);
            if (staff == nullptr || staff->IsOssia())
                continue;
            if (index++ == stave) {
                made = write();
                reached = true;
                break;
            }
        }
    }
    creator.RestoreContextSlots(saved);
    return made;
}

} // namespace

std::vector<CLocScoreCreator::StaveNotes> CLocScoreCreator::GetStavesWithNotes()
{
    std::vector<StaveNotes> staves;
    if (!m_recogPage)
        return staves;
    const ContextSlots saved = SaveContextSlots();
    CloseCurrentSystem(0);
    while (SetCurrentSystem(0, kNext)) {
        CloseCurrentStave(0);
        while (SetCurrentStave(0, kNext)) {
            const CRecogStaff* staff = GetCurrentStaff(0);
            if (staff == nullptr || staff->IsOssia())
                continue;
            StaveNotes stave;
            stave.rect = CRect(staff->rect.left, staff->rect.top, staff->rect.right, staff->rect.bottom);
            for (CVerticalEventChunk* event : GetVesFromCurrentStaff(0)) {
                if (event->GetGraceType() != kGraceNone || !event->HasStems())
                    continue;
                stave.events.push_back(event);
                stave.eventRects.emplace_back(event->GetRecogPosLeft(), event->GetRecogPosTop(),
                                              event->GetRecogPosRight(), event->GetRecogPosBottom());
            }
            staves.push_back(std::move(stave));
        }
    }
    RestoreContextSlots(saved);
    return staves;
}

bool CLocScoreCreator::InsertTempoAtStave(int stave, const CRect& rect, int kind)
{
    if (!m_recogPage)
        return false;
    return AtListedStave(*this, stave, [&] { return InsertTempoSymbolToCurrentStaff(0, rect, kind) != nullptr; });
}

bool CLocScoreCreator::HasDynamicNear(int slot, const CRect& rect) const
{
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, rect.left, xs);
    if (m == nullptr || m->GetSystem() == nullptr)
        return false;
    // A mark read as a glyph stands where the word begins, give or take
    // the word's own width.
    const long long width = PixelToQNDiuX(rect.Width());
    const long long begin = m->GetBeginOffset();
    const long long inside = m->GetSystem()->GetFavouriteWidth() - begin;
    for (const CMeasureChunk* chunk = m->GetFirstChunk(CDynaSymbolChunk::kType); chunk != nullptr;
         chunk = m->GetNextChunk(chunk, CDynaSymbolChunk::kType)) {
        const long long x = begin + chunk->GetLogicalPos() * inside / kLogicalWidth;
        if (x >= xs - width && x <= xs + 2 * width)
            return true;
    }
    return false;
}

bool CLocScoreCreator::InsertTextAtStave(int stave, TextKind kind, int variety, const CRect& rect,
                                         const std::string& text)
{
    if (!m_recogPage)
        return false;
    return AtListedStave(*this, stave, [&]() -> bool {
        switch (kind) {
        case TextKind::Dynamics: {
            const int dyna = DynaKindNamed(text);
            if (dyna == 0 || HasDynamicNear(0, rect))
                return false;
            return InsertDynaSymbolCurrentStaff(0, rect, dyna) != nullptr;
        }
        case TextKind::Crescendo: {
            CCrescendoChunkData* line = InsertCrescendoToCurrentStaff(0, rect, variety == 0 ? 1 : 2);
            if (line != nullptr && !text.empty())
                line->SetUncommonNameDirect(CString(text.c_str()));
            return line != nullptr;
        }
        case TextKind::TempoChange: {
            CAccelerandoChunkData* line = InsertAccelerandoToCurrentStaff(
                0, rect, variety == 0 ? CAccelerandoChunkData::kAccelerando : CAccelerandoChunkData::kRitardando);
            if (line != nullptr && !text.empty())
                line->SetUncommonNameDirect(CString(text.c_str()));
            return line != nullptr;
        }
        case TextKind::Tempo: {
            const int mark = CTempoSymbolChunk::FindKindByWord(text);
            return mark != 0 && InsertTempoSymbolToCurrentStaff(0, rect, mark) != nullptr;
        }
        case TextKind::Jump: {
            const int type = RepeatTypeOf(variety);
            return type != kRepeatNone && InsertJumpSymbol(0, rect, type) != nullptr;
        }
        case TextKind::Trill: return InsertTrillToCurrentStaff(0, rect) != nullptr;
        case TextKind::Octave: return InsertAll8ToCurrentStaff(0, rect, variety) != nullptr;
        case TextKind::Plain: return InsertPlainText(rect, text);
        }
        return false;
    });
}

bool CLocScoreCreator::InsertPlainText(const CRect& rect, const std::string& text)
{
    if (text.empty())
        return false;
    int xs = 0;
    CMeasure* m = MeasureAtPixel(0, rect.left, xs);
    if (m == nullptr)
        return false;
    auto* chunk = new CTextChunk(NewID());
    chunk->SetLogicalPos(LogicalPos(m, xs));
    if (!chunk->InsertSelfToMeasure(m)) {
        delete chunk;
        return false;
    }
    chunk->SetDataDirect(CTextData(CString(text.c_str()), 0));
    // A text hangs down from its base pitch.
    chunk->SetBasePitchExDirect(PitchAt(0, rect.top) | 0x8000000);
    return true;
}

bool CLocScoreCreator::InsertGuitarAtStave(int stave, const CRect& rect, const CGuitarChunkData& chord)
{
    if (!m_recogPage)
        return false;
    return AtListedStave(*this, stave, [&] {
        CRect at = rect;
        return InsertGuitarToCurrentStaff(0, at, chord, false, 0);
    });
}

bool CLocScoreCreator::InsertTextToCurrentStaff(const CRect& rect, const std::string& text)
{
    return m_recogPage && m_writesTexts && InsertPlainText(rect, text);
}

bool CLocScoreCreator::InsertGuitarToCurrentStaff(int slot, CRect& rect, const CGuitarChunkData& data, bool, int)
{
    if (!m_recogPage)
        return false;
    int xs = 0;
    CMeasure* m = MeasureAtPixel(slot, rect.left, xs);
    if (m == nullptr)
        return false;
    auto* chunk = new CGuitarChordChunk(NewID());
    chunk->SetLogicalPos(LogicalPos(m, xs));
    if (!chunk->InsertSelfToMeasure(m)) {
        delete chunk;
        return false;
    }
    chunk->SetChordDirect(data);
    // A chord symbol stands on its foot, over the stave.
    chunk->SetBasePitchExDirect(PitchAt(slot, rect.bottom) | 0x8000000);
    return true;
}

void CLocScoreCreator::InsertLyric(CVerticalEventChunk* event, int line, const std::string& text, char separator)
{
    if (event == nullptr || line < 0 || text.empty())
        return;
    event->SetLyricLine(m_operator.get(), line, CString(text.c_str()), separator == '-' ? '-' : ' ');
}

} // namespace qn
