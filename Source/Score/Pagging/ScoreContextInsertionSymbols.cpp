// The insertions a click in insert mode makes that are not notes, rests or
// stems: barlines and endings, clefs, time and key signatures, jumps,
// dynamics and other simple symbols, metronome marks, expressions, program
// changes, pedal steps, ties, repeat-last and multi-measure rest markings,
// fermatas.  Each is one undo step of the document's score operator.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/JumpOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TempoOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <cmath>
#include <vector>

namespace qn {

namespace {

// Captions of the steps.
constexpr unsigned kCaptionInsertBarline = 44012;
constexpr unsigned kCaptionChangeBarline = 44117;
constexpr unsigned kCaptionAltRepeat = 44122;
constexpr unsigned kCaptionFermata = 44161;  // "Delete fermata", as removing one
constexpr unsigned kCaptionClef = 44070;
constexpr unsigned kCaptionTimeSignature = 44068;
constexpr unsigned kCaptionKeySignature = 44069;
constexpr unsigned kCaptionJump = 44083;
constexpr unsigned kCaptionTempoMark = 44096;
constexpr unsigned kCaptionPedal = 44131;
constexpr unsigned kCaptionInsertExpression = 44189;
constexpr unsigned kCaptionInsertGuitarChord = 44066;
constexpr unsigned kCaptionChangeGuitarChord = 44188;
constexpr unsigned kCaptionChangeExpression = 44190;

constexpr int kDialogOK = 1;
constexpr int kDialogCancel = 2;

// The clef tools, Treble (16447) to Bass Ottava Bassa (16455): the clef
// type is the command less this.
constexpr unsigned kClefToolBase = 16446;
constexpr unsigned kLastClefTool = 16455;


// The key tools: C major, then one to seven sharps, one to seven flats.
constexpr unsigned kKeyC = 16482;
constexpr unsigned kKeyLastSharps = 16489;
constexpr unsigned kKeyLastFlats = 16496;

// The jump tools and the kind each makes (any other command: kind 1).
constexpr std::pair<unsigned, int> kJumpTools[] = {
    {16462, kDaCapoAlCoda}, {16463, kDaCapoAlFine},   {16464, kDalSegnoAlCoda}, {16465, kDaCapoAlSegno},
    {16466, kFine},         {16467, kSegno},          {16470, kDalSegnoAlFine}, {16471, kCoda},
    {16472, kToCoda},       {16559, kDaCapo},         {16560, kDalSegno},
};

// The simple symbols a click places: the tool, the symbol's type and kind,
// and the caption of the step.
struct SimpleSymbol
{
    unsigned command;
    uint32_t type;
    int kind;
    unsigned caption;
};
constexpr SimpleSymbol kSimpleSymbols[] = {
    {16508, CDynaSymbolChunk::kType, 3, 44018},   {16509, CDynaSymbolChunk::kType, 4, 44019},
    {16510, CDynaSymbolChunk::kType, 5, 44020},   {16511, CDynaSymbolChunk::kType, 6, 44021},
    {16512, CDynaSymbolChunk::kType, 7, 44023},   {16513, CDynaSymbolChunk::kType, 8, 44024},
    {16514, CDynaSymbolChunk::kType, 9, 44025},   {16515, CDynaSymbolChunk::kType, 10, 44026},
    {16554, CDynaSymbolChunk::kType, 13, 44017},  {16555, CDynaSymbolChunk::kType, 14, 44027},
    {16558, CDynaSymbolChunk::kType, 15, 44022},
    {16518, ChunkCode("temp"), 1, 44028},         {16519, ChunkCode("temp"), 2, 44029},
    {16520, ChunkCode("temp"), 3, 44030},         {16521, ChunkCode("temp"), 4, 44031},
    {16522, ChunkCode("temp"), 5, 44032},         {16523, ChunkCode("temp"), 6, 44033},
    {16524, ChunkCode("temp"), 7, 44034},         {16525, ChunkCode("temp"), 8, 44035},
    {16562, ChunkCode("temp"), 9, 44185},
    {16532, ChunkCode("pedl"), 1, 44036},         {16533, ChunkCode("pedl"), 0, 44037},
    {16536, ChunkCode("fing"), 0, 44039},         {16537, ChunkCode("fing"), 1, 44039},
    {16538, ChunkCode("fing"), 2, 44039},         {16539, ChunkCode("fing"), 3, 44039},
    {16540, ChunkCode("fing"), 4, 44039},         {16541, ChunkCode("fing"), 5, 44039},
    {16542, ChunkCode("fing"), 6, 44039},         {16543, ChunkCode("fing"), 7, 44039},
    {16544, ChunkCode("fing"), 8, 44039},         {16545, ChunkCode("fing"), 9, 44039},
    {16551, ChunkCode("brth"), 0, 44038},
};

const SimpleSymbol* FindSimpleSymbol(unsigned command)
{
    for (const SimpleSymbol& symbol : kSimpleSymbols)
        if (symbol.command == command)
            return &symbol;
    return nullptr;
}

// The measure of the staff under x and the logical position of x in it;
// false when there is none or the measure has no inside width to place
// anything in.
bool MeasureAt(const CENFStaff* staff, int x, bool clamp, CMeasure*& measure, int& position)
{
    int local = 0;
    measure = nullptr;
    if (staff == nullptr || !staff->FindMeasureForScreenX(x, measure, local, clamp) || measure == nullptr)
        return false;
    return measure->GetLogicalPosForCurrentX(local, position);
}

CSystemManager* ManagerOf(const CMeasure* measure)
{
    const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    return staff != nullptr ? staff->GetSystemManager() : nullptr;
}

// The new simple symbol of the row at the position and height, hidden or
// not; a dynamic gets its copy in the other staff of a grand staff unless
// the document keeps dynamics to the active staff.  Inside an open action.
CMeasureChunk* PlaceSimpleSymbol(CScoreOperator* op, CMeasure* measure, int position, const SimpleSymbol& symbol,
                                 int pitchEx, bool hidden)
{
    const uint32_t id = op->GetNewID();
    op->ExecuteAtom(new COpSimpleMeasureChunkIns(measure, symbol.type, symbol.kind, id, position));
    auto* chunk = dynamic_cast<CMeasureSimplePosChunk*>(measure->FindChunkByID(id));
    if (chunk == nullptr)
        return nullptr;
    chunk->SetHidden(op, hidden);
    chunk->SetBasePitchEx(op, pitchEx);
    if (symbol.type == CDynaSymbolChunk::kType) {
        const CScore* score = measure->GetScore();
        const IPropertiesOwner* properties = score != nullptr ? score->GetDocProperties() : nullptr;
        const bool activeStaffOnly =
            properties != nullptr &&
            properties->GetPropertyValue_bool(CScoreContext::kDynamicsActiveStaffOnlySetting);
        CSystemManager* manager = ManagerOf(measure);
        if (!activeStaffOnly && manager != nullptr)
            manager->CreateDynaSymbolChunkForGrandStaff(op, static_cast<CDynaSymbolChunk*>(chunk));
    }
    return chunk;
}

} // namespace

// --- Barlines and endings --------------------------------------------------------

void CScoreContext::InsertBarline(int x, int type, bool)
{
    Revalidate(false);
    if (m_pOperator == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionInsertBarline);
        CMeasure* measure = nullptr;
        int local = 0;
        if (m_pCurrentStaff != nullptr && m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, false) &&
            measure != nullptr && measure->GetSystem() != nullptr) {
            if (m_pCurrentSystem != nullptr)
                m_pCurrentSystem->StoreWidths(m_pOperator);
            // Outside the measure's width nothing is divided.
            CSystem* created = measure->GetSystem()->DivideSystem(local, m_pOperator);
            CBarlineChunk* barline = created != nullptr ? created->GetBegBarline() : nullptr;
            if (barline != nullptr) {
                barline->SetProperty(m_pOperator, kBarlineParamType, type);
                RearrangePages();
                Revalidate(false);
                const uint32_t mode = CEMFPalettes::GetInstance()->GetModeWord();
                for (CSystem* side : {barline->GetSystemBefore(), barline->GetSystemAfter()}) {
                    if (side == nullptr)
                        continue;
                    if ((mode & CEMFPalettes::kModeAutoBeaming) != 0)
                        side->RegenerateAutoBeams(m_pOperator);
                    if ((mode & CEMFPalettes::kModeAutoSpacing) != 0)
                        side->Punctuate(m_pOperator);
                }
            }
        }
        if (CPart* part = GetCurrentPart())
            if (CSystemManager* manager = part->GetSystemManager())
                manager->SetupClefsAndSignatures();
    }
    UpdateSelectionFromRect(true, true);
}

void CScoreContext::ChangeBarline(CBarlineChunk* barline, int type, bool atSystemEnd)
{
    Revalidate(false);
    if (barline == nullptr || m_pOperator == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionChangeBarline);
        // A line-end barline that also opens the next line's repeat keeps
        // the repeat.
        const int current = barline->GetProperty(kBarlineParamType);
        const bool opensRepeat = current == kBarlineBeginRepeat || current == kBarlineBeginRepeatAfterDouble ||
                                 current == kBarlineBeginRepeatAfterFinal;
        if (atSystemEnd && opensRepeat) {
            if (type == kBarlineSingle)
                type = kBarlineBeginRepeat;
            else if (type == kBarlineDouble)
                type = kBarlineBeginRepeatAfterDouble;
            else if (type == kBarlineFinal)
                type = kBarlineBeginRepeatAfterFinal;
        }
        barline->SetProperty(m_pOperator, kBarlineParamType, type);
    }
    UpdateSelectionFromRect(true, true);
}

void CScoreContext::InsertBarlineAltRepeat(CBarlineChunk* barline)
{
    if (barline == nullptr || m_pOperator == nullptr || m_pHost == nullptr)
        return;
    uint32_t mask = barline->GetAltRepeatNum();
    if (m_pHost->EditAlternativeEnding(mask) != kDialogOK)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionAltRepeat);
    barline->SetAltRepeatNum(m_pOperator, mask);
}

void CScoreContext::InsertBarlineAltRepeatEnd(CBarlineChunk* barline)
{
    if (barline == nullptr || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionAltRepeat);
    barline->SetAltRepeatEnd(m_pOperator, true);
}

void CScoreContext::InsertJumpSymbol(CBarlineChunk* barline, int command, bool hidden)
{
    if (barline == nullptr || m_pOperator == nullptr)
        return;
    int kind = kDaCapoAlCoda;
    for (const auto& [tool, jump] : kJumpTools)
        if (static_cast<int>(tool) == command)
            kind = jump;
    CScopedScoreAction action(m_pOperator, kCaptionJump);
    const uint32_t id = m_pOperator->GetNewID();
    m_pOperator->ExecuteAtom(new COpJumpSymbolIns(barline, id, kind));
    if (CJumpChunk* jump = barline->GetJumpById(id))
        jump->SetHidden(m_pOperator, hidden);
}

// --- Clefs and signatures --------------------------------------------------------

namespace {

void SetClef(CScoreOperator* op, CClefChunk* clef, ClefType type, bool hidden)
{
    clef->SetHidden(op, hidden);
    clef->SetClefType(op, type);
}

bool IsClefTool(int command)
{
    return command > static_cast<int>(kClefToolBase) && command <= static_cast<int>(kLastClefTool);
}

} // namespace

void CScoreContext::InsertClef(int x, int command, bool hidden, CStaffRect* hit)
{
    // What the rectangle shows is read before the layout may be renewed.
    auto* hitClef = hit != nullptr ? dynamic_cast<CClefChunk*>(hit->GetChunk()) : nullptr;
    const bool inherited = hit != nullptr && (hit->m_nFlags & CMeasure::kRectInheritedClef) != 0;
    Revalidate(false);
    if (m_pCurrentStaff == nullptr || m_pOperator == nullptr || !IsClefTool(command))
        return;
    const bool percussion = m_pCurrentStaff->IsPercussionStaff();
    // A clef carried over from an earlier line is changed only on a
    // percussion staff; elsewhere the click places a clef of its own.
    CClefChunk* clef = hitClef != nullptr && (percussion || !inherited) ? hitClef : nullptr;
    if (percussion && clef == nullptr)
        return;
    if (clef != nullptr) {
        CScopedScoreAction action(m_pOperator, kCaptionClef);
        SetClef(m_pOperator, clef, static_cast<ClefType>(command - static_cast<int>(kClefToolBase)), hidden);
    } else {
        CMeasure* measure = nullptr;
        int position = 0;
        if (MeasureAt(m_pCurrentStaff, x, false, measure, position))
            InsertClefIn(measure, position, command, hidden);
    }
    RearrangePages();
    Revalidate(false);
}

void CScoreContext::InsertClefIn(CMeasure* measure, int position, int command, bool hidden)
{
    if (measure == nullptr || m_pOperator == nullptr || !IsClefTool(command))
        return;
    const auto type = static_cast<ClefType>(command - static_cast<int>(kClefToolBase));
    CScopedScoreAction action(m_pOperator, kCaptionClef);
    CClefChunk* clef = position <= 0 ? measure->GetZeroClef() : nullptr;
    if (clef == nullptr)
        clef = CClefChunk::InsertClef(m_pOperator, measure, std::max(0, position), m_pOperator->GetNewID());
    if (clef != nullptr)
        SetClef(m_pOperator, clef, type, hidden);
}

void CScoreContext::InsertTimeSignature(int x, int command, int numerator, int denominator, bool hidden)
{
    Revalidate(false);
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff != nullptr && m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, false))
        InsertTimeSignatureIn(measure, command, numerator, denominator, hidden);
    else if (CPart* part = GetCurrentPart())
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupTimePositions();
    RearrangePages();
    Revalidate(false);
}

void CScoreContext::InsertTimeSignatureIn(CMeasure* measure, int command, int numerator, int denominator,
                                          bool hidden)
{
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr || m_pOperator == nullptr)
        return;
    // The fixed tools give their own numbers; the custom one those given.
    CTimeSignatureChunk::NumbersOfCommand(static_cast<unsigned>(command), numerator, denominator);
    {
        CScopedScoreAction action(m_pOperator, kCaptionTimeSignature);
        CTimeSignatureChunk* signature = measure->GetTimeSignature();
        if (signature == nullptr || !signature->IsFirst(system))
            signature = CTimeSignatureChunk::InsertTimeSignature(m_pOperator, system, m_pOperator->GetNewID());
        if (signature != nullptr) {
            signature->SetNumDenom(m_pOperator, numerator, denominator, true);
            signature->SetHidden(m_pOperator, hidden);
        }
        if (system->GetPosition() == 0)
            if (CScore* score = measure->GetScore())
                score->SetTempoAutomaticalyFor_2_2(m_pOperator);
    }
    if (CSystemManager* manager = ManagerOf(measure))
        manager->SetupTimePositions();
}

void CScoreContext::InsertKeySignature(int x, int command, bool hidden)
{
    Revalidate(false);
    if (m_pCurrentStaff == nullptr || m_pCurrentStaff->IsPercussionStaff() || m_pCurrentStaff->IsTabulature())
        return;
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, false))
        InsertKeySignatureIn(measure, command, hidden);
    RearrangePages();
    Revalidate(false);
}

std::vector<CMeasure*> CScoreContext::KeyMeasuresOf(CMeasure* measure)
{
    // A key belongs to the instrument: the staves of a grand staff (a
    // piano's two hands) change key together, in the same measure.
    std::vector<CMeasure*> measures{measure};
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    CSystemManager* manager = staff != nullptr ? staff->GetSystemManager() : nullptr;
    for (int i = 0; system != nullptr && manager != nullptr && i < manager->GetNumOfStaffs(); ++i) {
        CStaff* other = manager->GetStaffRef(i);
        if (other == nullptr || other == staff || other->IsPercussionStaff() || other->IsTabulature() ||
            other->IsOssia() || !staff->IsGrandStaffConnectedWith(other))
            continue;
        if (CMeasure* partner = system->GetMeasureRef(i); partner != nullptr && partner->GetStaff() == other)
            measures.push_back(partner);
    }
    return measures;
}

void CScoreContext::InsertKeySignatureIn(CMeasure* measure, int command, bool hidden)
{
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr || m_pOperator == nullptr || staff->IsPercussionStaff() || staff->IsTabulature())
        return;
    int count = 0;
    unsigned char kind = 0;
    if (command > static_cast<int>(kKeyC) && command <= static_cast<int>(kKeyLastSharps)) {
        count = command - static_cast<int>(kKeyC);
        kind = CKeySignatureChunk::kSharps;
    } else if (command > static_cast<int>(kKeyLastSharps) && command <= static_cast<int>(kKeyLastFlats)) {
        count = command - static_cast<int>(kKeyLastSharps);
        kind = CKeySignatureChunk::kFlats;
    } else if (command != static_cast<int>(kKeyC)) {
        return;
    }
    const std::vector<CMeasure*> measures = KeyMeasuresOf(measure);
    {
        CScopedScoreAction action(m_pOperator, kCaptionKeySignature);
        for (CMeasure* each : measures) {
            CKeySignatureChunk* key = each->GetKeySignature();
            if (key == nullptr || !key->IsFirst(each))
                key = CKeySignatureChunk::InsertKeySignature(m_pOperator, m_pOperator->GetNewID(), each);
            if (key != nullptr) {
                key->SetHidden(m_pOperator, hidden);
                m_pOperator->ExecuteAtom(new COpKeySignatureChg(key, count, kind, true));
            }
        }
    }
    for (CMeasure* each : measures) {
        CStaff* changed = each->GetStaff();
        changed->CheckKeySignatures();
        ScoreTwin().RecalculateStaff(changed);
    }
}

// --- Symbols at the click ---------------------------------------------------------

void CScoreContext::InsertSimpleSymbol(unsigned command, int x, int pitchEx, bool hidden, CStaffRect* hit)
{
    const SimpleSymbol* symbol = FindSimpleSymbol(command);
    if (symbol == nullptr || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, symbol->caption);
    // The hint that a piano part needs the dynamic on both staves, after
    // the click.
    if (symbol->type == CDynaSymbolChunk::kType && m_pHost != nullptr)
        m_pHost->ShowPianoDynamicsHint();
    auto* replaced = hit != nullptr ? dynamic_cast<CSimpleMeasureChunk*>(hit->GetChunk()) : nullptr;
    CMeasure* measure = nullptr;
    int position = 0;
    if (replaced != nullptr && replaced->GetMeasure() != nullptr) {
        // The new symbol takes the old one's place and height.
        measure = replaced->GetMeasure();
        position = replaced->GetLogicalPos();
        pitchEx = replaced->GetBasePitchEx();
        ForgetRectOf(replaced);
        replaced->Remove(m_pOperator, nullptr);
    } else {
        if (!MeasureAt(m_pCurrentStaff, x, true, measure, position))
            return;
        measure->Show(m_pOperator, true);
    }
    PlaceSimpleSymbol(m_pOperator, measure, position, *symbol, pitchEx, hidden);
}

CMeasureChunk* CScoreContext::InsertSimpleSymbolIn(CMeasure* measure, int position, unsigned command, int pitchEx,
                                                   bool hidden)
{
    const SimpleSymbol* symbol = FindSimpleSymbol(command);
    if (symbol == nullptr || measure == nullptr || m_pOperator == nullptr)
        return nullptr;
    CScopedScoreAction action(m_pOperator, symbol->caption);
    measure->Show(m_pOperator, true);
    return PlaceSimpleSymbol(m_pOperator, measure, position, *symbol, pitchEx, hidden);
}

void CScoreContext::InsertTempoMark(int x, bool hidden)
{
    if (m_pHost == nullptr || m_pOperator == nullptr)
        return;
    // The dialog starts at quarter = 120.
    int beatUnit = kQuarter;
    int dots = 0;
    int beatsPerMinute = 120;
    if (m_pHost->EditTempoMark(beatUnit, dots, beatsPerMinute) == kDialogCancel)
        return;
    // The dialog ran an event loop: the layout is taken again.
    Revalidate(false);
    CScopedScoreAction action(m_pOperator, kCaptionTempoMark);
    CMeasure* measure = nullptr;
    int position = 0;
    if (!MeasureAt(m_pCurrentStaff, x, true, measure, position))
        return;
    measure->Show(m_pOperator, true);
    const uint32_t id = m_pOperator->GetNewID();
    m_pOperator->ExecuteAtom(new COpMeasureChunkIns(measure, CTempoMarkChunk::kType, position, id, 0));
    if (auto* mark = dynamic_cast<CTempoMarkChunk*>(measure->FindChunkByID(id))) {
        m_pOperator->ExecuteAtom(new COpTempoMarkData(mark, beatUnit, dots, beatsPerMinute, true));
        mark->SetHidden(m_pOperator, hidden);
    }
}

void CScoreContext::InsertExpression(int x, int, CExpressionChunk* existing)
{
    Revalidate(false);
    if (m_pHost == nullptr || m_pOperator == nullptr)
        return;
    const uint32_t existingID = existing != nullptr ? existing->GetID() : 0;
    CMeasure* existingMeasure = existing != nullptr ? existing->GetMeasure() : nullptr;
    CString text = existing != nullptr ? existing->GetText() : CString();
    if (m_pHost->EditExpression(text) != kDialogOK || text.IsEmpty())
        return;
    Revalidate(false);
    // The expression is taken again by its identifier: nothing is assumed
    // of what the dialog's event loop left.
    CExpressionChunk* expression =
        existingMeasure != nullptr ? dynamic_cast<CExpressionChunk*>(existingMeasure->FindChunkByID(existingID))
                                   : nullptr;
    CMeasure* measure = existingMeasure;
    int position = 0;
    if (expression == nullptr && !MeasureAt(m_pCurrentStaff, x, true, measure, position))
        return;
    CScopedScoreAction action(m_pOperator,
                              expression != nullptr ? kCaptionChangeExpression : kCaptionInsertExpression);
    if (expression == nullptr)
        expression = CExpressionChunk::Create(m_pOperator, measure, position);
    if (expression == nullptr)
        return;
    measure->Show(m_pOperator, true);
    expression->SetUncommonName(m_pOperator, text);
    expression->CheckLen();
}

// --- Chord symbols -------------------------------------------------------------------

void CScoreContext::InsertGuitarChord(int x, int pitchEx, bool hidden)
{
    Revalidate(false);
    if (m_pOperator == nullptr)
        return;
    CMeasure* measure = nullptr;
    int position = 0;
    if (!MeasureAt(m_pCurrentStaff, x, true, measure, position))
        return;
    CScopedScoreAction action(m_pOperator, kCaptionInsertGuitarChord);
    measure->Show(m_pOperator, true);
    CGuitarChordChunk* chord = CGuitarChordChunk::Create(m_pOperator, measure, position);
    if (chord == nullptr)
        return;
    // C major, with the empty diagram of a six-string guitar.
    CGuitarChunkData data = chord->GetChord();
    data.SetDefault();
    chord->ChangeChord(m_pOperator, data, chord->GetDisplayModeByte());
    chord->SetHidden(m_pOperator, hidden);
    chord->SetBasePitchEx(m_pOperator, pitchEx);
}

void CScoreContext::ChangeGuitarChord(CGuitarChordChunk* chord, int steps, bool hidden, bool down)
{
    if (chord == nullptr || m_pOperator == nullptr || steps == 0)
        return;
    CGuitarChunkData data = chord->GetChord();
    // The root's letter (C to B), its sharp or flat dropped, goes round.
    const int letter = data.root & 0x3F;
    const int from = letter >= 1 && letter <= 7 ? letter - 1 : 0;
    const int to = ((from + (down ? -steps : steps)) % 7 + 7) % 7;
    data.root = static_cast<unsigned char>(to + 1);
    CScopedScoreAction action(m_pOperator, kCaptionChangeGuitarChord);
    chord->ChangeChord(m_pOperator, data, chord->GetDisplayModeByte());
    chord->SetHidden(m_pOperator, hidden);
}

// --- Texts typed on the page -------------------------------------------------------

namespace {

// A new text chunk of the kind (a free text or a rehearsal mark) at x on
// the staff, clamped to it, with the text and the height, as one step.
template <typename Chunk>
void InsertTypedText(CScoreOperator* op, const CENFStaff* staff, int x, int pitchEx, const CTextData& text,
                     unsigned caption)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, caption);
    CMeasure* measure = nullptr;
    int position = 0;
    if (!MeasureAt(staff, x, true, measure, position))
        return;
    measure->Show(op, true);
    Chunk* chunk = Chunk::Create(op, measure, position);
    if (chunk == nullptr)
        return;
    chunk->SetData(op, text);
    chunk->SetBasePitchEx(op, pitchEx);
}

} // namespace

void CScoreContext::InsertText(int x, int pitchEx, const CTextData& text)
{
    InsertTypedText<CTextChunk>(m_pOperator, m_pCurrentStaff, x, pitchEx, text, kCaptionInsertText);
}

void CScoreContext::InsertRehearsal(int x, int pitchEx, const CTextData& text)
{
    InsertTypedText<CRehearsalChunk>(m_pOperator, m_pCurrentStaff, x, pitchEx, text, kCaptionInsertRehearsal);
}

// --- MIDI -------------------------------------------------------------------------

void CScoreContext::ProgramChange(int x)
{
    if (m_pCurrentStaff == nullptr || m_pHost == nullptr || m_pOperator == nullptr)
        return;
    long long time = 0;
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, true) && measure != nullptr) {
        const TwinSystemSpan span = ScoreTwin().SystemSpanOfTwin(measure);
        if (span.twin) {
            const int width = measure->GetCurrentWidth();
            // A measure with no width has no time to point at.
            if (!span.inSystem || width <= 0)
                return;
            int offset = 0;
            m_pCurrentStaff->GetLocalPosInMeasure(measure, x, &offset);
            time = static_cast<long long>(
                       std::trunc(static_cast<double>(span.length) * (static_cast<double>(offset) / width))) +
                   span.start;
        }
    }
    if (m_pHost->EditProgramChangeAt(m_pOperator->m_pDocument, m_nCurrentPart, m_pCurrentStaff->Number(), time)) {
        RearrangePages();
        Revalidate(false);
    }
}

// --- Pedals, ties and whole measures -----------------------------------------------

void CScoreContext::InsertLongPedalStep(CStaffRect* hit, int x)
{
    const auto* piece = hit != nullptr ? dynamic_cast<CLongChunk*>(hit->GetChunk()) : nullptr;
    auto* pedal = piece != nullptr ? dynamic_cast<CLongPedalChunkData*>(piece->GetData()) : nullptr;
    if (pedal == nullptr || m_pOperator == nullptr)
        return;
    CMeasure* measure = nullptr;
    int position = 0;
    if (!MeasureAt(m_pCurrentStaff, x, true, measure, position))
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionPedal);
        CLongPedalStepChunk::Create(m_pOperator, measure, position, pedal);
    }
    RearrangePages();
    Revalidate(false);
}

void CScoreContext::InsertTie(CNoteChunk* note, bool hidden, bool flip)
{
    if (note == nullptr || m_pOperator == nullptr)
        return;
    // On the middle line or below the tie bends downwards.
    const bool low = (note->GetPitch() & ~kPitchBandMask) < 0x8005;
    note->InsertTie(m_pOperator, hidden, flip != low);
    RearrangePages();
    Revalidate(false);
}

void CScoreContext::InsertMultiTie(CStemChunk* stem, bool flip)
{
    if (stem == nullptr || m_pOperator == nullptr)
        return;
    stem->InsertMultiTie(m_pOperator, flip);
    RearrangePages();
    Revalidate(false);
}

void CScoreContext::InsertRepeatLastMeasure(int x)
{
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff != nullptr && m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, false))
        RepeatLastMeasureIn(measure);
}

void CScoreContext::RepeatLastMeasureIn(CMeasure* measure)
{
    // The first line has no measure before it to repeat.
    if (measure == nullptr || measure->GetSystem() == nullptr || measure->GetSystem()->IsFirst() ||
        m_pOperator == nullptr)
        return;
    measure->MakeRepeatLast(m_pOperator);
}

void CScoreContext::InsertMultiMeasureRest(int x, int measures)
{
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff != nullptr && m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, false) &&
        measure != nullptr && measure->GetSystem() != nullptr && m_pOperator != nullptr)
        measure->GetSystem()->SetMultiRest(m_pOperator, measures);
}

void CScoreContext::AddFermata(CDurationChunk* symbol, bool below)
{
    if (symbol == nullptr || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionFermata);
    symbol->SetFermata(m_pOperator, below ? -1 : 1);
}

} // namespace qn
