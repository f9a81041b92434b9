// The editing context's deletion and hiding: a click in delete mode removes
// the symbol under the mouse, or the part of it the palettes' tool names,
// and the hidden-symbols mode toggles a symbol's visibility.  Each change is
// an undo step of the document's score operator.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/GrandStaffPartners.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/DynamicCommonChunk.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/RelativeDynamicChunkData.h"
#include "Score/Spanning/SpansOfDeletedStems.h"
#include "Score/Spanning/TrillChunk.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace qn {

namespace {

// Captions of the deletions.
constexpr unsigned kCaptionDeleteNote = 44011;
constexpr unsigned kCaptionDeleteRest = 44015;
constexpr unsigned kCaptionDeleteNotehead = 44008;
constexpr unsigned kCaptionDeleteArticulation = 44042;
constexpr unsigned kCaptionDeleteSelectedArticulations = 44199;
constexpr unsigned kCaptionDeleteTremolo = 44193;
constexpr unsigned kCaptionDeleteFermata = 44161;
constexpr unsigned kCaptionDeleteBarline = 44049;
constexpr unsigned kCaptionRemoveAltRepeat = 44123;
constexpr unsigned kCaptionDeleteRepeatLast = 44087;
constexpr unsigned kCaptionDeleteMultiRest = 44089;
constexpr unsigned kCaptionChangeVisibility = 44115;

// The mode bits a deletion's hit test looks at, and those of hiding (the
// hidden-symbols mode included).
constexpr uint32_t kHideModeMask = CEMFPalettes::kEditModeMask | CEMFPalettes::kModeHidden;
// OK and Cancel with the information icon; Cancel answers 2.
constexpr unsigned kOkCancelInformation = 0x01 | 0x40;
constexpr int kAnswerCancel = 2;
// Document property: dynamics apply to the active staff only (no partner
// in the other staff of a grand staff).
constexpr unsigned kDynamicsActiveStaffOnly = 8388;

// Palette commands.
constexpr unsigned kCommandCluster = 16409;
constexpr unsigned kCommandFermata = 16439;
constexpr unsigned kCommandDot = 16432;
constexpr unsigned kCommandDoubleDot = 16433;
constexpr unsigned kCommandTie = 16414;
constexpr unsigned kCommandMultipleTie = 16415;
constexpr unsigned kCommandGlissando = 16557;
constexpr unsigned kCommandAltRepeatStart = 16468;
constexpr unsigned kCommandAltRepeatEnd = 16469;
constexpr unsigned kCommandRepeatLast = 16473;
constexpr unsigned kCommandMultiRest = 16431;

using Range = std::pair<unsigned, unsigned>;

constexpr Range kNoteValues{16400, 16408};
constexpr Range kRestValues{16422, 16430};
constexpr Range kAccidentals{16416, 16420};
constexpr Range kLongTremolos{16564, 16567};
constexpr Range kBarlines{16456, 16461};

// The articulation tools and the byte of the articulation set each clears.
struct ArticulationTool
{
    Range commands;
    CStemArticulation::Field field;
};
constexpr ArticulationTool kArticulationTools[] = {
    {{16434, 16434}, CStemArticulation::kStaccato},   {{16437, 16437}, CStemArticulation::kAccent},
    {{16438, 16438}, CStemArticulation::kSoftAccent}, {{16548, 16548}, CStemArticulation::kTurn},
    {{16435, 16435}, CStemArticulation::kTenuto},     {{16441, 16441}, CStemArticulation::kMordent},
    {{16442, 16442}, CStemArticulation::kInvertedMordent},
    {{16443, 16446}, CStemArticulation::kTremoloStrokes},
    {{16549, 16550}, CStemArticulation::kBowing},     {{16516, 16517}, CStemArticulation::kSforzato},
};

// The tools whose symbols a click removes whole (with no tool as well).
constexpr Range kRemovingTools[] = {
    {16508, 16515}, {16558, 16558}, {16554, 16555}, {16518, 16528}, {16552, 16552}, {16532, 16532},
    {16533, 16533}, {16551, 16551}, {16536, 16545}, {16577, 16577}, {16436, 16436}, {16504, 16507},
    {16546, 16547}, {16462, 16467}, {16470, 16472}, {16559, 16560}, {16474, 16481}, {16497, 16497},
    {16482, 16496}, {16447, 16455}, {16498, 16503}, {16561, 16561}, {16440, 16440}, {16556, 16556},
    {16529, 16529}, {16534, 16534}, {16535, 16535}, {16562, 16562},
};

// The kinds whose visibility the measure chunk's own setter toggles.
constexpr uint32_t kHideableMeasureChunks[] = {
    ChunkCode("acc~"), ChunkCode("al8~"), ChunkCode("clef"), ChunkCode("cre~"),
    ChunkCode("dyns"), ChunkCode("dyn~"), ChunkCode("guch"), ChunkCode("pedl"),
    ChunkCode("slu~"), ChunkCode("temp"), ChunkCode("tri~"), ChunkCode("tup~"),
};

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

bool AnyChecked(Range range)
{
    return Palettes().IsCommandActive(range.first, range.second) != 0;
}

bool AnyArticulationTool()
{
    for (const ArticulationTool& each : kArticulationTools)
        if (AnyChecked(each.commands))
            return true;
    return false;
}

bool AnyRemovingTool()
{
    for (const Range& range : kRemovingTools)
        if (AnyChecked(range))
            return true;
    return false;
}

bool IsOn(unsigned command)
{
    return Palettes().IsCommandOn(command);
}


} // namespace

// --- The click -----------------------------------------------------------------

void CScoreContext::DeleteButtonClick(CPointEx& point)
{
    Revalidate(false);
    CEMFPalettes& palettes = Palettes();
    const unsigned tool = palettes.GetActiveCommand();
    CStaffRect* rect = m_pCurRect;
    CChunk* hit = rect != nullptr ? rect->GetChunk() : nullptr;
    const bool accepted =
        hit != nullptr && rect->IsOperationRealizable(palettes.GetModeWord() & CEMFPalettes::kEditModeMask, tool, 0);

    // The symbol under the rectangle is about to go: its highlight is taken
    // off while it exists and the rectangle is let go, so that nothing
    // after the removal reaches it.
    const auto letGo = [this]() { DropCurrentRect(); };

    if (accepted) {
        const bool noteValue = AnyChecked(kNoteValues) || tool == 0;
        const bool restValue = AnyChecked(kRestValues) || tool == 0;
        auto* note = dynamic_cast<CNoteChunk*>(hit);
        auto* stem = dynamic_cast<CStemChunk*>(hit);
        auto* rest = dynamic_cast<CRestChunk*>(hit);
        auto* tabStem = dynamic_cast<CTabulatureStemChunk*>(hit);
        auto* tabNote = dynamic_cast<CTabulatureNoteChunk*>(hit);
        auto* barline = dynamic_cast<CBarlineChunk*>(hit);
        auto* duration = dynamic_cast<CDurationChunk*>(hit);

        if (AnyChecked(kAccidentals) && note != nullptr) {
            note->ChangeAccidental(m_pOperator, 0);
        } else if (AnyChecked(kAccidentals) && dynamic_cast<CTrillChunk*>(hit) != nullptr) {
            static_cast<CTrillChunk*>(hit)->ChangeAccidental(m_pOperator, 0);
        } else if (noteValue && stem != nullptr) {
            const bool articulationZone =
                IsRectInZone(rect, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone);
            letGo();
            if (articulationZone && tool == 0)
                stem->Remove(m_pOperator, rect);
            else
                DeleteStem(stem);
        } else if (noteValue && tabStem != nullptr) {
            letGo();
            DeleteTabulatureStem(tabStem);
        } else if (noteValue && tabNote != nullptr) {
            letGo();
            tabNote->Remove(m_pOperator, rect);
        } else if (restValue && rest != nullptr) {
            const bool articulationZone =
                IsRectInZone(rect, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone);
            letGo();
            if (articulationZone && tool == 0)
                rest->Remove(m_pOperator, rect);
            else
                DeleteRest(rest);
        } else if (IsOn(kCommandCluster) && (note != nullptr || tabNote != nullptr)) {
            letGo();
            if (note != nullptr)
                DeleteNoteHead(note);
            else
                tabNote->Remove(m_pOperator, rect);
        } else if (stem != nullptr && AnyArticulationTool()) {
            DelStemArticulation(stem, tool);
        } else if (stem != nullptr && AnyChecked(kLongTremolos)) {
            DeleteLongTremolo(stem);
        } else if (IsOn(kCommandFermata)) {
            if (duration != nullptr)
                DelFermata(duration);
        } else if (IsOn(kCommandDot) || IsOn(kCommandDoubleDot)) {
            if (duration != nullptr)
                ChangeNumDots(duration, IsOn(kCommandDot) ? -1 : -2);
        } else if (barline != nullptr && (AnyChecked(kBarlines) || tool == 0)) {
            letGo();
            DeleteBarline(rect);
            Revalidate(false);
        } else if (auto* chord = dynamic_cast<CGuitarChordChunk*>(hit)) {
            letGo();
            DeleteGuitarChord(chord);
        } else if (IsOn(kCommandAltRepeatStart)) {
            if (barline != nullptr)
                DeleteBarlineAltRepeat(barline);
            Hilight(rect, 0, true);
        } else if (IsOn(kCommandAltRepeatEnd)) {
            if (barline != nullptr)
                DeleteBarlineAltRepeatEnd(barline);
            Hilight(rect, 0, true);
        } else if (IsOn(kCommandTie) && note != nullptr) {
            Hilight(rect, 0, true);
            DeleteTie(note);
        } else if (IsOn(kCommandGlissando) && note != nullptr) {
            note->DeleteGlissando(m_pOperator);
        } else if (IsOn(kCommandMultipleTie) && stem != nullptr) {
            Hilight(rect, 0, true);
            DeleteMultiTie(stem);
        } else if (IsOn(CProgramChangeChunk::kProgramChangeCommand) && hit->GetType() == CProgramChangeChunk::kType) {
            DeleteMidiChunk(static_cast<CMidiChunk*>(hit));
        } else if (tool == 0 || AnyRemovingTool()) {
            const IPropertiesOwner* properties = m_pScore != nullptr ? m_pScore->GetDocProperties() : nullptr;
            const bool partners =
                properties == nullptr || !properties->GetPropertyValue_bool(kDynamicsActiveStaffOnly);
            CChunk* partner = nullptr;
            if (partners) {
                const uint32_t type = hit->GetType();
                if (type == CCrescendoChunkData::kPieceType || type == CHairpinChunkData::kPieceType)
                    partner = FindRelatedDynamicChunkInGrandStaff(dynamic_cast<CDynamicCommonChunk*>(hit));
                else if (type == CDynaSymbolChunk::kType)
                    partner = FindRelatedDynaSymbolChunkInGrandStaff(static_cast<CDynaSymbolChunk*>(hit));
            }
            letGo();
            // Two steps: the partner's removal, then the symbol's.
            if (partner != nullptr) {
                EnsureRectanglesOfChunk(partner);
                partner->Remove(m_pOperator, partner->GetSingleStaffRect());
            }
            hit->Remove(m_pOperator, rect);
            RearrangePages();
            Revalidate(false);
        }
    }

    if (m_pCurRect == nullptr) {
        const int x = point.GetLogicalPoint().x;
        int pitch = 0;
        if (m_pCurrentStaff != nullptr) {
            CScoreDC& dc = GetPagesDC();
            dc.SetCurrentStaff(m_pCurrentStaff);
            pitch = dc.GetStaffPitchNumber(point.GetDevicePoint().y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
        }
        if (IsOn(kCommandRepeatLast) || tool == 0)
            RemoveRepeatLastMeasure(x, pitch);
        if (m_pCurRect == nullptr && (IsOn(kCommandMultiRest) || tool == 0))
            RemoveMultiMeasureRest(x, pitch);
    }
    RearrangePages();
    Revalidate(false);
}

// --- Stems, rests and notes ------------------------------------------------------

namespace {

// The stem or rest goes, then its event when nothing is left in it; one
// step under the caption.  Its measure then reorders its voices and renews
// its automatic beams (not for tablature), and its system is re-spaced when
// those are on.
void RemoveWithEvent(CScoreOperator* op, CDurationChunk* chunk, unsigned caption, bool voicesAndBeams)
{
    if (chunk == nullptr)
        return;
    CScopedScoreAction action(op, caption);
    CVerticalEventChunk* event = chunk->GetVe();
    CMeasure* measure = chunk->GetParentMeasure();
    // A slur or line over this stem alone goes with it.
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    CSpansOfDeletedStems spans({staff});
    chunk->Remove(op, nullptr);
    if (event != nullptr && !event->HasStems())
        event->Remove(op, nullptr);
    spans.RemoveEmptied(op, {staff});
    if (measure == nullptr)
        return;
    if (voicesAndBeams)
        measure->ReorderVoicesAfterEdit(op);
    CScoreContext::AfterEdit(op, measure, voicesAndBeams);
}

} // namespace

void CScoreContext::DeleteStem(CStemChunk* stem)
{
    RemoveWithEvent(m_pOperator, stem, kCaptionDeleteNote, true);
}

void CScoreContext::DeleteTabulatureStem(CTabulatureStemChunk* stem)
{
    RemoveWithEvent(m_pOperator, stem, kCaptionDeleteNote, false);
}

void CScoreContext::DeleteRest(CRestChunk* rest)
{
    RemoveWithEvent(m_pOperator, rest, kCaptionDeleteRest, true);
}

void CScoreContext::DeleteNoteHead(CNoteChunk* note)
{
    if (note == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDeleteNotehead);
    CStemChunk* stem = note->GetStem();
    CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
    note->Remove(m_pOperator, nullptr);
    if (stem != nullptr && stem->GetNotesCount() == 0)
        DeleteStem(stem);
    AfterEdit(m_pOperator, measure, false);
}

void CScoreContext::DelStemArticulation(CStemChunk* stem, unsigned command)
{
    if (stem == nullptr)
        return;
    CStemArticulation set = stem->GetArticulation();
    for (const ArticulationTool& each : kArticulationTools)
        if (command >= each.commands.first && command <= each.commands.second)
            set.SetByte(each.field, 0);
    CScopedScoreAction action(m_pOperator, kCaptionDeleteArticulation);
    if (stem->IsSelected()) {
        Revalidate(false);
        CScopedScoreAction selected(m_pOperator, kCaptionDeleteSelectedArticulations);
        if (CPart* part = GetCurrentPart())
            part->DeleteSelectedArticulations(m_pOperator);
    } else {
        stem->SetArticulation(m_pOperator, set);
    }
}

void CScoreContext::DeleteLongTremolo(CStemChunk* stem)
{
    CLongTremoloChunkData* tremolo = stem != nullptr ? stem->GetLongTremolo() : nullptr;
    if (tremolo == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDeleteTremolo);
    CMeasure* measure = stem->GetParentMeasure();
    tremolo->Remove(m_pOperator, nullptr);
    AfterEdit(m_pOperator, measure, false);
}

void CScoreContext::DelFermata(CDurationChunk* symbol)
{
    if (symbol == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDeleteFermata);
    symbol->SetFermata(m_pOperator, 0);
}

// --- Barlines --------------------------------------------------------------------

void CScoreContext::DeleteBarline(CStaffRect* rect)
{
    Revalidate(false);
    auto* barline = rect != nullptr ? dynamic_cast<CBarlineChunk*>(rect->GetChunk()) : nullptr;
    // The first and the last barline of a part separate no two systems:
    // nothing to join, no question and no step.
    if (barline == nullptr || barline->GetSystemBefore() == nullptr || barline->GetSystemAfter() == nullptr)
        return;
    if ((rect->m_nFlags & (CMeasure::kRectLineStart | CMeasure::kRectLineEnd)) != 0 &&
        AfxMessageBox(kBarlineAtLineEndQuestion, kOkCancelInformation) == kAnswerCancel)
        return;
    const bool lineEnd = (rect->m_nFlags & CMeasure::kRectLineEnd) != 0;
    // The rectangle goes with the barline.
    if (m_pCurRect == rect)
        DropCurrentRect();
    {
        CScopedScoreAction action(m_pOperator, kCaptionDeleteBarline);
        if (m_pCurrentSystem != nullptr)
            m_pCurrentSystem->StoreWidths(m_pOperator);
        CSystem* before = barline->GetSystemBefore();
        CSystem* after = barline->GetSystemAfter();
        int width = 0;
        CBarlineChunk* endBarline = nullptr;
        if (after != nullptr) {
            width = after->GetFavouriteWidth();
            endBarline = after->GetEndBarline();
        }
        bool merged = false;
        if (lineEnd && before != nullptr && after != nullptr) {
            CExistanceMap kinds;
            before->FillExistance(kinds);
            const bool keys = kinds.Contains(CKeySignatureChunk::kType);
            const bool times = kinds.Contains(CTimeSignatureChunk::kType);
            if (!kinds.Contains(CVerticalEventChunk::kType) && (keys || times)) {
                if (keys) {
                    after->ShowKeySignatureChanges(m_pOperator);
                    before->ShowKeySignatureChanges(m_pOperator);
                }
                if (times) {
                    after->ShowTimeSignatureChanges(m_pOperator);
                    before->ShowTimeSignatureChanges(m_pOperator);
                }
                merged = true;
            }
        }
        barline->Remove(m_pOperator, merged, nullptr);
        if (merged && endBarline != nullptr && endBarline->GetSystemBefore() != nullptr)
            endBarline->GetSystemBefore()->Resize(m_pOperator, width);
    }
    UpdateSelectionFromRect(true, true);
}

void CScoreContext::DeleteBarlineAltRepeat(CBarlineChunk* barline)
{
    if (barline == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionRemoveAltRepeat);
    CBarlineChunk* end = barline->FindAltRepeatEnd();
    barline->SetAltRepeatNum(m_pOperator, 0);
    if (end != nullptr)
        end->SetAltRepeatEnd(m_pOperator, false);
}

void CScoreContext::DeleteBarlineAltRepeatEnd(CBarlineChunk* barline)
{
    if (barline == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionRemoveAltRepeat);
    barline->SetAltRepeatEnd(m_pOperator, false);
}

// --- Small removals -------------------------------------------------------------

void CScoreContext::DeleteTie(CNoteChunk* note)
{
    if (note != nullptr)
        note->DeleteTie(m_pOperator);
}

void CScoreContext::DeleteMultiTie(CStemChunk* stem)
{
    if (stem != nullptr)
        stem->DeleteMultiTie(m_pOperator);
}

void CScoreContext::DeleteGuitarChord(CGuitarChordChunk* chord)
{
    if (chord != nullptr)
        chord->Remove(m_pOperator, nullptr);
}

void CScoreContext::DeleteMidiChunk(CMidiChunk* chunk)
{
    CMidiTrackEvent* event = chunk != nullptr ? ScoreTwin().EventTwin(chunk) : nullptr;
    if (event != nullptr && m_pHost != nullptr)
        m_pHost->DeleteMidiEvent(event, m_pOperator);
}

void CScoreContext::RemoveRepeatLastMeasure(int x, int pitch)
{
    CMeasure* measure = (m_pCurrentStaff != nullptr ? m_pCurrentStaff->FindMeasureOnLines(x, pitch) : nullptr);
    if (measure == nullptr || !measure->IsRepeatLast())
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDeleteRepeatLast);
    measure->SetRepeatLastMeasure(m_pOperator, false);
}

void CScoreContext::RemoveMultiMeasureRest(int x, int pitch)
{
    CMeasure* measure = (m_pCurrentStaff != nullptr ? m_pCurrentStaff->FindMeasureOnLines(x, pitch) : nullptr);
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr || system->GetMultiRest() <= 0)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDeleteMultiRest);
    system->SetMultiRest(m_pOperator, 0);
}

// --- Hiding ---------------------------------------------------------------------

void CScoreContext::HideSelectedSymbol(CPointEx&)
{
    Revalidate(false);
    CStaffRect* rect = m_pCurRect;
    CChunk* hit = rect != nullptr ? rect->GetChunk() : nullptr;
    if (hit == nullptr ||
        !rect->IsOperationRealizable(Palettes().GetModeWord() & kHideModeMask, Palettes().GetActiveCommand(), 0))
        return;
    // The toggle of the kind; other kinds are left alone.
    std::function<void()> toggle;
    const uint32_t type = hit->GetType();
    for (uint32_t kind : kHideableMeasureChunks)
        if (type == kind)
            if (auto* chunk = dynamic_cast<CMeasureChunk*>(hit))
                toggle = [this, chunk] { chunk->SetHidden(m_pOperator, !chunk->IsHidden()); };
    if (type == CStemChunk::kType || type == CRestChunk::kType) {
        auto* symbol = static_cast<CDurationChunk*>(hit);
        toggle = [this, symbol] { symbol->SetHidden(m_pOperator, !symbol->IsHidden()); };
    } else if (type == CNoteChunk::kType) {
        if (CStemChunk* stem = static_cast<CNoteChunk*>(hit)->GetStem())
            toggle = [this, stem] { stem->SetHidden(m_pOperator, !stem->IsHidden()); };
    } else if (type == CTimeSignatureChunk::kType) {
        auto* signature = static_cast<CTimeSignatureChunk*>(hit);
        toggle = [this, signature] { signature->SetHidden(m_pOperator, !signature->IsHidden()); };
    } else if (type == CKeySignatureChunk::kType) {
        auto* signature = static_cast<CKeySignatureChunk*>(hit);
        toggle = [this, signature] { signature->SetHidden(m_pOperator, !signature->IsHidden()); };
    }
    if (!toggle)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionChangeVisibility);
    toggle();
}

} // namespace qn
