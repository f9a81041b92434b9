// The insertion dispatch of the editing context: a click in insert mode
// becomes the change the palettes' tools ask for.  The tool families are
// one table, tried in its order; each family reads the click (the hit
// symbol, the staff pitch, the logical x) and calls the member that makes
// its change as one undo step.
#include "Score/Pagging/ScoreContext.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TrillChunk.h"
#include "Score/Structure/Part.h"

#include <string>

namespace qn {

namespace {

using Range = std::pair<unsigned, unsigned>;

// Palette commands the click reads.
constexpr unsigned kDot = 16432;
constexpr unsigned kDoubleDot = 16433;
constexpr unsigned kAcciaccatura = 16574;
constexpr unsigned kAppoggiatura = 16575;
constexpr unsigned kCluster = 16409;
constexpr unsigned kFermata = 16439;
constexpr unsigned kParenthesis = 16421;
constexpr unsigned kSharp = 16416;
constexpr unsigned kFlat = 16418;
constexpr unsigned kNatural = 16420;
constexpr unsigned kAltRepeatStart = 16468;
constexpr unsigned kAltRepeatEnd = 16469;
constexpr unsigned kExpression = 16563;
constexpr unsigned kProgramChange = 16576;
constexpr unsigned kText = 16529;
constexpr unsigned kLyric = 16530;
constexpr unsigned kRehearsalText = 16577;
constexpr unsigned kMetronome = 16528;
constexpr unsigned kPedalLine = 16534;
constexpr unsigned kPedalStepped = 16535;
constexpr unsigned kTie = 16414;
constexpr unsigned kMultipleTie = 16415;
constexpr unsigned kGlissando = 16557;
constexpr unsigned kCustomTime = 16497;
constexpr unsigned kRepeatLast = 16473;
constexpr unsigned kMultiRest = 16431;

constexpr Range kNoteValues{16400, 16408};
constexpr Range kRestValues{16422, 16430};
constexpr Range kBarlines{16456, 16461};
constexpr Range kAccidentals{16416, 16420};

// A note value's pitch must lie this many steps at most beyond the lines.
constexpr int kNoteRangeMargin = 11;
// The pitch word of a note on the middle line plus one: below it a tie
// bends downwards.
constexpr int kTieBelowUnder = 0x8005;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

bool IsOn(unsigned command)
{
    return Palettes().IsCommandOn(command);
}

bool AnyChecked(Range range)
{
    return Palettes().IsCommandActive(range.first, range.second) != 0;
}

// The accidental code of a palette command, and whether a trill takes it.
struct AccidentalTool
{
    unsigned command;
    unsigned char code;
    bool trill;
};
constexpr AccidentalTool kAccidentalTools[] = {
    {16416, 0x80, true}, {16417, 0xC0, false}, {16418, 0x20, true}, {16419, 0x30, false}, {16420, 0x08, true},
};

// The tools of symbols that span the notes a rubber band holds (slur,
// hairpins, lines, tuplets, arpeggio, trill).
CScoreContext::InsertionFamily SpanningTools()
{
    return {"rectangle tools",
            {{16504, 16507}, {16546, 16547}, {16498, 16502}},
            {16436, 16556, 16526, 16527, 16552, 16440, 16561, 16503}};
}

// The same with the two pedal tools, which start a band too.
CScoreContext::InsertionFamily WithPedals(CScoreContext::InsertionFamily tools)
{
    tools.on.push_back(kPedalLine);
    tools.on.push_back(kPedalStepped);
    return tools;
}

// A barline tool and the barline type it makes.
constexpr std::pair<unsigned, int> kBarlineTools[] = {
    {16456, kBarlineSingle},     {16457, kBarlineDouble},    {16458, kBarlineFinal},
    {16459, kBarlineBeginRepeat}, {16460, kBarlineEndRepeat}, {16461, kBarlineDoubleRepeat},
};

} // namespace

// One click in insert mode, family by family.
class CInsertionClick
{
public:
    CInsertionClick(CScoreContext& context, CPointEx& point, bool leftButton)
        : c(context), m_point(point), m_bLeft(leftButton)
    {
    }

    void Run();

    // The families, in the order they are tried.
    struct Family
    {
        CScoreContext::InsertionFamily tools;
        void (CInsertionClick::*step)();
    };
    static const std::vector<Family>& Families();

private:
    // The family acts: a command of its ranges is checked or one of its
    // single commands is on; a family naming no command always acts.
    static bool Acts(const CScoreContext::InsertionFamily& tools);

    // The hit symbol when the rectangle takes the active tool.
    CChunk* Hit() const;
    template <typename Kind> Kind* HitAs() const { return dynamic_cast<Kind*>(Hit()); }
    // The click's staff pitch on the current staff (no neighbours), its
    // pitch-ex with (or without) neighbours, and the logical x.
    int Pitch();
    int PitchEx(bool neighbours);
    int X() const { return m_point.GetLogicalPoint().x; }
    bool Hidden() const { return (Palettes().GetModeWord() & CEMFPalettes::kModeHidden) != 0; }
    bool Tablature() const { return c.m_pCurrentStaff != nullptr && c.m_pCurrentStaff->IsTabulature(); }
    // The dots the value tools enter with.
    static int Dots() { return IsOn(kDoubleDot) ? 2 : IsOn(kDot) ? 1 : 0; }
    // The step lies on or between the staff's lines (widened by margin).
    bool WithinLines(int pitch, int margin) const;

    void Barlines();
    void AlternativeEndings();
    void NoteValues();
    void RestValues();
    void Cluster();
    void Articulations();
    void LongTremolos();
    void Fermata();
    void DotTools();
    void Accidentals();
    void TrillAccidentals();
    // A click on a chord symbol steps its root a letter up (a right click:
    // down); elsewhere a click enters a new chord there.
    void GuitarChord();
    void Expression();
    void ProgramChange() { c.ProgramChange(X()); }
    void Text();
    void RehearsalText();
    void Lyric();
    void SimpleSymbols();
    void Metronome() { c.InsertTempoMark(X(), Hidden()); }
    void Clefs() { c.InsertClef(X(), static_cast<int>(Palettes().GetActiveCommand()), Hidden(), c.m_pCurRect); }
    void RectangleTools();
    void TiesAndPedalSteps();
    void TimeSignatures();
    void KeySignatures() { c.InsertKeySignature(X(), static_cast<int>(Palettes().GetActiveCommand()), Hidden()); }
    void Jumps();
    void RepeatLast();
    void MultiRest();
    void Hiding();

    CScoreContext& c;
    CPointEx& m_point;
    bool m_bLeft;
    // The click started text editing on a hit rectangle: nothing follows.
    bool m_bEnded = false;
};

const std::vector<CInsertionClick::Family>& CInsertionClick::Families()
{
    using C = CInsertionClick;
    static const std::vector<Family> families = {
        {{"barlines", {kBarlines}, {}}, &C::Barlines},
        {{"alternative endings", {}, {kAltRepeatStart, kAltRepeatEnd}}, &C::AlternativeEndings},
        {{"note values", {kNoteValues}, {}}, &C::NoteValues},
        {{"rest values", {kRestValues}, {}}, &C::RestValues},
        {{"cluster", {}, {kCluster}}, &C::Cluster},
        {{"articulations", {{16434, 16435}, {16437, 16438}, {16441, 16446}, {16516, 16517}, {16548, 16550}}, {}},
         &C::Articulations},
        {{"long tremolos", {{16564, 16567}}, {}}, &C::LongTremolos},
        {{"fermata", {}, {kFermata}}, &C::Fermata},
        {{"dots", {}, {kDot, kDoubleDot}}, &C::DotTools},
        {{"accidentals", {kAccidentals}, {}}, &C::Accidentals},
        {{"trill accidentals", {}, {kSharp, kFlat, kNatural}}, &C::TrillAccidentals},
        {{"guitar chord", {}, {16531}}, &C::GuitarChord},
        {{"expression", {}, {kExpression}}, &C::Expression},
        {{"program change", {}, {kProgramChange}}, &C::ProgramChange},
        {{"text", {}, {kText}}, &C::Text},
        {{"rehearsal text", {}, {kRehearsalText}}, &C::RehearsalText},
        {{"lyric", {}, {kLyric}}, &C::Lyric},
        {{"simple symbols",
          {{16508, 16515}, {16554, 16555}, {16518, 16525}, {16536, 16545}},
          {16558, 16532, 16533, 16551, 16562}},
         &C::SimpleSymbols},
        {{"metronome mark", {}, {kMetronome}}, &C::Metronome},
        {{"clefs", {{16447, 16455}}, {}}, &C::Clefs},
        {WithPedals(SpanningTools()), &C::RectangleTools},
        {{"ties and pedal steps", {}, {kPedalLine, kTie, kMultipleTie, kGlissando}}, &C::TiesAndPedalSteps},
        {{"time signatures", {{16474, 16481}}, {kCustomTime}}, &C::TimeSignatures},
        {{"key signatures", {{16482, 16496}}, {}}, &C::KeySignatures},
        {{"jumps", {{16559, 16560}, {16462, 16467}, {16470, 16472}}, {}}, &C::Jumps},
        {{"repeat last measure", {}, {kRepeatLast}}, &C::RepeatLast},
        {{"multi-measure rest", {}, {kMultiRest}}, &C::MultiRest},
        {{"hiding", {}, {}}, &C::Hiding},
    };
    return families;
}

const std::vector<CScoreContext::InsertionFamily>& CScoreContext::InsertionFamilies()
{
    static const std::vector<InsertionFamily> families = [] {
        std::vector<InsertionFamily> tools;
        for (const CInsertionClick::Family& family : CInsertionClick::Families())
            tools.push_back(family.tools);
        return tools;
    }();
    return families;
}

bool CInsertionClick::Acts(const CScoreContext::InsertionFamily& tools)
{
    if (tools.checked.empty() && tools.on.empty())
        return true;
    for (const Range& range : tools.checked)
        if (AnyChecked(range))
            return true;
    for (unsigned command : tools.on)
        if (IsOn(command))
            return true;
    return false;
}

void CInsertionClick::Run()
{
    c.Revalidate(false);
    for (const Family& family : Families()) {
        if (!Acts(family.tools))
            continue;
        (this->*family.step)();
        if (m_bEnded)
            return;
    }
    // A rubber band in progress re-paginates when it is released.
    if (c.m_pSelectionRect == nullptr) {
        c.RearrangePagesAfterEdit();
        c.Revalidate(false);
    }
}

// --- The click's readings ------------------------------------------------------

CChunk* CInsertionClick::Hit() const
{
    CStaffRect* rect = c.m_pCurRect;
    if (rect == nullptr || rect->GetChunk() == nullptr)
        return nullptr;
    if (!rect->IsOperationRealizable(Palettes().GetModeWord() & CEMFPalettes::kEditModeMask,
                                     Palettes().GetActiveCommand(), 0))
        return nullptr;
    return rect->GetChunk();
}

int CInsertionClick::Pitch()
{
    if (c.m_pCurrentStaff == nullptr)
        return 0;
    CScoreDC& dc = c.GetPagesDC();
    dc.SetCurrentStaff(c.m_pCurrentStaff);
    return dc.GetStaffPitchNumber(m_point.GetDevicePoint().y, false, CScoreDC::kSelectorOwn);
}

int CInsertionClick::PitchEx(bool neighbours)
{
    if (c.m_pCurrentStaff == nullptr)
        return 0;
    CScoreDC& dc = c.GetPagesDC();
    dc.SetCurrentStaff(c.m_pCurrentStaff);
    return dc.GetStaffPitchExNumber(m_point.GetDevicePoint().y, neighbours, CScoreDC::kSelectorOwn << 8);
}

bool CInsertionClick::WithinLines(int pitch, int margin) const
{
    const CENFStaff* staff = c.m_pCurrentStaff;
    if (staff == nullptr)
        return false;
    const int step = pitch & 0xFFFF;
    return step >= staff->m_nBottomPitch - margin && step <= staff->m_nTopPitch + margin;
}

// --- Barlines and endings --------------------------------------------------------

void CInsertionClick::Barlines()
{
    int type = kBarlineSingle;
    for (const auto& [command, kind] : kBarlineTools)
        if (IsOn(command)) {
            type = kind;
            break;
        }
    if (CStaffRect* rect = c.m_pCurRect) {
        if (auto* barline = dynamic_cast<CBarlineChunk*>(rect->GetChunk()))
            c.ChangeBarline(barline, type, (rect->m_nFlags & CMeasure::kRectLineEnd) != 0);
    } else {
        c.InsertBarline(X(), type, false);
    }
    c.Revalidate(false);
}

void CInsertionClick::AlternativeEndings()
{
    auto* barline = c.m_pCurRect != nullptr ? dynamic_cast<CBarlineChunk*>(c.m_pCurRect->GetChunk()) : nullptr;
    if (barline == nullptr)
        return;
    // Start and end alternate: whatever the dialog answered, the other
    // tool follows.
    if (IsOn(kAltRepeatStart)) {
        c.InsertBarlineAltRepeat(barline);
        Palettes().UpdateCommandsState(kAltRepeatEnd);
    } else if (IsOn(kAltRepeatEnd)) {
        c.InsertBarlineAltRepeatEnd(barline);
        Palettes().UpdateCommandsState(kAltRepeatStart);
    }
}

// --- Notes, rests and their marks ------------------------------------------------

void CInsertionClick::NoteValues()
{
    const auto duration = static_cast<ENF_DURATION>(Palettes().GetActiveCommand() - (kNoteValues.first - 1));
    const CShadowNote* shadow = c.GetShadowNote();
    const int pitch = shadow != nullptr && shadow->m_bVisible ? shadow->m_nLastPitch : Pitch();
    const int dots = Dots();
    const bool flip = !m_bLeft;
    const bool tablature = Tablature();
    if (WithinLines(pitch, tablature ? 0 : kNoteRangeMargin)) {
        if (CChunk* hit = Hit()) {
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(hit)) {
                if (tablature)
                    c.InsertTabulatureStem(event, duration, pitch, dots, flip);
                else
                    c.InsertStem(event, duration, pitch, dots, flip, Hidden());
            } else if (auto* stem = dynamic_cast<CStemChunk*>(hit)) {
                if (stem->IsSelected())
                    c.ChangeSelectedStems(duration, dots, flip, Hidden());
                else
                    c.ChangeStem(stem, duration, pitch, dots, flip, Hidden());
            } else if (auto* tabStem = dynamic_cast<CTabulatureStemChunk*>(hit)) {
                c.ChangeTabulatureStem(tabStem, duration, dots);
            } else if (auto* tabNote = dynamic_cast<CTabulatureNoteChunk*>(hit)) {
                c.StartEditingTabulatureNote(tabNote, true);
            }
            if (CPart* part = c.GetCurrentPart())
                part->UnhighlightAll();
        } else if (tablature) {
            c.CreateVEAndTabulatureStem(X(), duration, pitch, dots, flip);
        } else {
            const GraceType grace = IsOn(kAcciaccatura) ? kGraceAcciaccatura
                                    : IsOn(kAppoggiatura) ? kGraceAppoggiatura
                                                          : kGraceNone;
            c.CreateVEAndStem(X(), duration, pitch, dots, flip, grace, Hidden());
        }
    }
    // A tablature stem takes the value wherever the click was on it.
    if (auto* tabStem = HitAs<CTabulatureStemChunk>())
        c.ChangeTabulatureStem(tabStem, duration, dots);
}

void CInsertionClick::RestValues()
{
    const auto duration = static_cast<ENF_DURATION>(Palettes().GetActiveCommand() - (kRestValues.first - 1));
    const int pitch = Pitch();
    const int dots = Dots();
    CChunk* hit = Hit();
    if (hit == nullptr) {
        c.CreateVEAndRest(X(), duration, pitch, dots, Hidden(), !m_bLeft);
        return;
    }
    if (auto* event = dynamic_cast<CVerticalEventChunk*>(hit))
        c.InsertRest(event, duration, pitch, dots, Hidden(), !m_bLeft);
    else if (auto* rest = dynamic_cast<CRestChunk*>(hit)) {
        if (rest->IsSelected())
            c.ChangeSelectedRest(duration, dots, Hidden());
        else
            c.ChangeRest(rest, duration, dots, Hidden());
    }
}

void CInsertionClick::Cluster()
{
    if (c.m_pCurrentStaff == nullptr)
        return;
    CScoreDC& dc = c.GetPagesDC();
    dc.SetCurrentStaff(c.m_pCurrentStaff);
    const int pitch = dc.GetStaffPitchNumber(m_point.GetDevicePoint().y, true, CScoreDC::kSelectorOwn);
    if (auto* stem = HitAs<CStemChunk>())
        c.InsertNoteHead(stem, pitch);
}

void CInsertionClick::Articulations()
{
    if (auto* stem = HitAs<CStemChunk>())
        c.AddStemArticulation(stem, Palettes().GetActiveCommand(), c.m_pCurRect->IsInUpperPart(PitchEx(true)));
}

void CInsertionClick::LongTremolos()
{
    if (auto* stem = HitAs<CStemChunk>())
        c.InsertLongTremolo(stem, static_cast<int>(Palettes().GetActiveCommand()) - 16563);
}

void CInsertionClick::Fermata()
{
    // Over the middle of the symbol's rectangle the fermata is kind -1.
    if (auto* symbol = HitAs<CDurationChunk>())
        c.AddFermata(symbol, c.m_pCurRect->IsInUpperPart(PitchEx(true)));
}

void CInsertionClick::DotTools()
{
    if (AnyChecked(kRestValues) || AnyChecked(kNoteValues))
        return;
    if (IsOn(kDot))
        if (auto* symbol = HitAs<CDurationChunk>())
            c.ChangeNumDots(symbol, 1);
    if (IsOn(kDoubleDot))
        if (auto* symbol = HitAs<CDurationChunk>())
            c.ChangeNumDots(symbol, 2);
}

void CInsertionClick::Accidentals()
{
    auto* note = HitAs<CNoteChunk>();
    if (note == nullptr)
        return;
    const unsigned command = Palettes().IsCommandActive(kAccidentals.first, kAccidentals.second);
    unsigned char code = 0;
    for (const AccidentalTool& tool : kAccidentalTools)
        if (tool.command == command)
            code = tool.code;
    if (IsOn(kParenthesis))
        code |= 0x04;
    c.ChangeAccidental(note, code);
}

void CInsertionClick::TrillAccidentals()
{
    auto* trill = HitAs<CTrillChunk>();
    if (trill == nullptr)
        return;
    for (const AccidentalTool& tool : kAccidentalTools)
        if (tool.trill && IsOn(tool.command)) {
            trill->ChangeAccidental(c.GetScoreOperator(), tool.code);
            return;
        }
}

// --- Texts and symbols at the click ----------------------------------------------

void CInsertionClick::Expression()
{
    c.InsertExpression(X(), 0, HitAs<CExpressionChunk>());
}

void CInsertionClick::Text()
{
    if (!m_bLeft || c.m_pCurrentStaff == nullptr || c.m_pCurrentStaff->IsOssia())
        return;
    if (c.m_pCurRect != nullptr) {
        c.StartTextEditing(m_point, c.m_pCurRect, CScoreContext::kEditingText);
        m_bEnded = true;
    } else {
        c.StartTextEditing(m_point, CScoreContext::kEditingNewText);
    }
}

void CInsertionClick::RehearsalText()
{
    if (c.m_pCurRect != nullptr) {
        c.StartTextEditing(m_point, c.m_pCurRect, CScoreContext::kEditingRehearsal);
        m_bEnded = true;
    } else {
        c.StartTextEditing(m_point, CScoreContext::kEditingNewRehearsal);
    }
}

void CInsertionClick::Lyric()
{
    if (c.m_pCurRect == nullptr)
        return;
    c.StartLyricEditing(c.m_pCurRect, CScoreContext::kEditingFirstLyric);
    m_bEnded = true;
}

void CInsertionClick::GuitarChord()
{
    if (auto* chord = HitAs<CGuitarChordChunk>())
        c.ChangeGuitarChord(chord, 1, Hidden(), !m_bLeft);
    else
        c.InsertGuitarChord(X(), PitchEx(false), Hidden());
    // The families after this one see no hit symbol.
    c.DropCurrentRect();
}

void CInsertionClick::SimpleSymbols()
{
    c.InsertSimpleSymbol(Palettes().GetActiveCommand(), X(), PitchEx(false), Hidden(), c.m_pCurRect);
    // The families after this one see no hit symbol.
    c.DropCurrentRect();
}

void CInsertionClick::RectangleTools()
{
    if (!m_bLeft)
        return;
    const bool spanning = Acts(SpanningTools()) || (IsOn(kPedalLine) && c.m_pCurRect == nullptr);
    if (!spanning && !IsOn(kPedalStepped))
        return;
    // The symbol spans what the rubber band holds when the button is
    // released.
    c.m_nMouseMode = 5;
    if (c.m_pSelection != nullptr) {
        if (CPart* part = c.GetCurrentPart())
            part->ClearSelection();
        c.m_pSelection.reset();
    }
    if (c.m_pSelectionRect == nullptr)
        c.m_pSelectionRect = std::make_unique<CSelectionRect>();
    c.m_pSelectionRect->SetSelBegin(m_point);
}

void CInsertionClick::TiesAndPedalSteps()
{
    const bool flip = !m_bLeft;
    if (c.m_pCurRect != nullptr && IsOn(kPedalLine))
        c.InsertLongPedalStep(c.m_pCurRect, X());
    if (IsOn(kTie))
        if (auto* note = HitAs<CNoteChunk>()) {
            c.Hilight(c.m_pCurRect, 0, true);
            c.InsertTie(note, Hidden(), flip);
        }
    if (IsOn(kMultipleTie))
        if (auto* stem = HitAs<CStemChunk>()) {
            c.Hilight(c.m_pCurRect, 0, true);
            c.InsertMultiTie(stem, flip);
        }
    if (IsOn(kGlissando))
        if (auto* note = HitAs<CNoteChunk>()) {
            c.Hilight(c.m_pCurRect, 0, true);
            note->InsertGlissando(c.GetScoreOperator());
        }
}

void CInsertionClick::TimeSignatures()
{
    const unsigned tool = Palettes().GetActiveCommand();
    if (AnyChecked({16474, 16481}))
        c.InsertTimeSignature(X(), static_cast<int>(tool), 0, 0, Hidden());
    else if (IsOn(kCustomTime))
        c.InsertTimeSignature(X(), static_cast<int>(kCustomTime), CEMFPalettes::m_aCustoms[1],
                              CEMFPalettes::m_aCustoms[2], Hidden());
}

void CInsertionClick::Jumps()
{
    if (auto* barline = HitAs<CBarlineChunk>())
        c.InsertJumpSymbol(barline, static_cast<int>(Palettes().GetActiveCommand()), Hidden());
}

void CInsertionClick::RepeatLast()
{
    if (WithinLines(Pitch(), 0))
        c.InsertRepeatLastMeasure(X());
}

void CInsertionClick::MultiRest()
{
    if (WithinLines(Pitch(), 0))
        c.InsertMultiMeasureRest(X(), CEMFPalettes::m_aCustoms[0]);
}

void CInsertionClick::Hiding()
{
    for (unsigned command = CEMFPalettes::kFirstCommand; command <= CEMFPalettes::kLastCommand; ++command)
        if (IsOn(command))
            return;
    if (Hidden())
        c.HideSelectedSymbol(m_point);
}

// --- The members -----------------------------------------------------------------

void CScoreContext::InsertButtonClick(CPointEx& point, bool leftButton)
{
    CInsertionClick click(*this, point, leftButton);
    click.Run();
}

} // namespace qn
