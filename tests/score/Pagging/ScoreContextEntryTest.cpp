// The editing context's entry of notes, rests and stems: where a click puts
// a new vertical event, the stem's direction and length, chord notes and
// changes of value, the beam modifiers, dots, full events, selections,
// tablature frets, marks and accidentals; every edit one undoable step
// under its caption that undo and redo take back and forth exactly.
#include "PaggingTestSupport.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kNote14 = 16403;
constexpr unsigned kNote18 = 16404;
constexpr unsigned kRightBeam = 16410;
constexpr unsigned kLeftBeam = 16412;
constexpr int kMiddleLine = 0x88004;
constexpr int kBelowMiddle = 0x88003;

// Palettes back at their start state around each test.
class PalettesReset
{
public:
    PalettesReset() { CEMFPalettes::GetInstance()->Reset(); }
    ~PalettesReset()
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::GetInstance()->Flags(~0U, 0);
    }
};

// A view stand-in that keeps the timers the context sets.
class TimerHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    void SetContextTimer(unsigned int id, unsigned int ms) override { timers.push_back({id, ms}); }
    void KillContextTimer(unsigned int id) override { killed.push_back(id); }
    void InvalidateContext() override { ++invalidated; }
    std::vector<std::pair<unsigned, unsigned>> timers;
    std::vector<unsigned> killed;
    int invalidated = 0;
};

// Global setting 70 for one test.
class ScopedTabTimeout
{
public:
    explicit ScopedTabTimeout(int seconds) : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(CScoreContext::kTabNoteTimeoutSetting, false, seconds);
        CGProperties::getInstance() = &m_owner;
    }
    ~ScopedTabTimeout() { CGProperties::getInstance() = m_saved; }

private:
    IPropertiesOwner* m_saved;
    IPropertiesOwner m_owner;
};

// One staff of two systems on one line, laid out, its context on the
// first line.
class EntryTest : public ::testing::Test, public LayoutScore
{
protected:
    // Two systems, or as many as given, two to a line.
    explicit EntryTest(std::size_t systems = 2)
    {
        m_part = AddPart(std::vector<int>(systems, 10000), TestTemplate(24000));
        score().RearrangePages(m_part);
        context = std::make_unique<CScoreContext>(&score(), &doc.GetScoreOperator(), nullptr);
        context->SetZoom(100.0);
        context->Validate_Correct();
    }

    CUndoManager& undo() { return doc.GetUndoManager(); }
    CStaff* staff() { return m_part->GetSystemManager()->GetStaffRef(0); }
    CMeasure* measure(int i = 0) { return staff()->GetMeasure(i); }
    int lineDistance() { return context->GetCurrentStaff()->GetLineDistance(); }

    // The page x of an offset from the start of the measure's inside.
    int PageX(CMeasure* target, int offset)
    {
        CENFStaff* line = context->GetCurrentStaff();
        int left = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != target;
             each = line->GetNextMeasure(each))
            left += each->GetCurrentWidth();
        return left + target->GetCurrentBeginZoneWidth() + offset;
    }
    static int Logical(CMeasure* target, int offset)
    {
        return static_cast<int>(std::trunc(static_cast<double>(offset) / target->GetCurrentInsideWidth() * 32768.0));
    }

    std::vector<CVerticalEventChunk*> Events(int i = 0) { return measure(i)->GetVerticalEvents(); }
    CStemChunk* StemAt(int event, int voice = 0, int i = 0)
    {
        return dynamic_cast<CStemChunk*>(Events(i).at(static_cast<std::size_t>(event))->GetVoiceChunk(voice));
    }

    // A quarter (or the value) entered at the offset by the context, as a
    // click with the tools at rest.
    CStemChunk* Enter(int offset, int pitch = 0x88002, ENF_DURATION value = kQuarter, int i = 0)
    {
        const std::size_t before = Events(i).size();
        context->CreateVEAndStem(PageX(measure(i), offset + lineDistance() * 9 / 8), value, pitch, 0, false,
                                 kGraceNone, false);
        EXPECT_EQ(Events(i).size(), before + 1);
        for (CVerticalEventChunk* event : Events(i))
            if (event->GetLogicalPos() == std::max(1, Logical(measure(i), offset)))
                return dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
        return nullptr;
    }

    // The edit records one step, undone and redone exactly, whose caption
    // is the one the undo list shows.
    void ExpectStep(unsigned caption, const std::string& text, const std::function<void()>& edit)
    {
        ExpectUndoAndRedo(score(), undo(), edit);
        const COperation* last = undo().GetLastOperation();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetCaptionID(), caption);
        EXPECT_EQ(std::string(CString::LoadString_(last->GetCaptionID()).GetString()), text);
    }

    PalettesReset palettes;
    CPart* m_part = nullptr;
    std::unique_ptr<CScoreContext> context;
};

// --- Clicks that make a new vertical event ------------------------------------

struct ClickCase
{
    const char* name;
    int offset;  // from the start of the measure's inside, before the note's shift
    GraceType grace;
    int pitch;
    bool rightClick;
    bool flipMode;
    int expectOffset;  // the offset the event is placed at
    bool expectDown;
    int expectHeight;  // the stem's stored height, up positive
};

class EntryClickTest : public EntryTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(EntryClickTest, NewEventStemAndNoteWhereClicked)
{
    const ClickCase& c = GetParam();
    const int ld = lineDistance();
    if (c.flipMode)
        CEMFPalettes::GetInstance()->Flags(0, CEMFPalettes::kModeFlip);
    // The click lies a note's shift right of the offset: the note head,
    // not its left edge, is under the pointer.
    const int x = PageX(measure(), c.offset + ld * 9 / 8);
    ExpectStep(44009, "Insert note",
               [&] { context->CreateVEAndStem(x, kQuarter, c.pitch, 0, c.rightClick, c.grace, false); });
    ASSERT_EQ(Events().size(), 1u);
    CVerticalEventChunk* event = Events()[0];
    const int shift = c.grace != kGraceNone ? ld * 9 / 16 : ld * 9 / 8;
    const int expected = std::max(1, Logical(measure(), c.expectOffset + ld * 9 / 8 - shift));
    EXPECT_EQ(event->GetLogicalPos(), expected);
    EXPECT_EQ(event->GetGraceType(), c.grace);
    auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNotesCount(), 1);
    EXPECT_EQ(stem->GetFirstNote()->GetPitch(), c.pitch);
    EXPECT_EQ(stem->IsStemDown(), c.expectDown);
    EXPECT_EQ(stem->GetRawStemHeight(), c.expectHeight);
    EXPECT_EQ(stem->GetDrawPriority(), c.expectDown ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, EntryClickTest,
    ::testing::Values(
        ClickCase{"AtTheInsideStartPositionOne", 0, kGraceNone, kBelowMiddle, false, false, 0, false, 1792},
        ClickCase{"LeftOfTheInsidePositionOne", -150, kGraceNone, kBelowMiddle, false, false, -150, false, 1792},
        ClickCase{"MiddleOfTheMeasure", 3000, kGraceNone, kBelowMiddle, false, false, 3000, false, 1792},
        ClickCase{"GraceShiftedHalfAndHalfStem", 3000, kGraceAcciaccatura, kBelowMiddle, false, false, 3000, false,
                  896},
        ClickCase{"AppoggiaturaHalfStemDown", 3000, kGraceAppoggiatura, kMiddleLine, false, false, 3000, true, -896},
        ClickCase{"MiddleLineStemDown", 3000, kGraceNone, kMiddleLine, false, false, 3000, true, -1792},
        ClickCase{"RightClickFlipsUp", 3000, kGraceNone, kMiddleLine, true, false, 3000, false, 1792},
        ClickCase{"RightClickFlipsDown", 3000, kGraceNone, kBelowMiddle, true, false, 3000, true, -1792},
        ClickCase{"FlipModeFlips", 3000, kGraceNone, kMiddleLine, false, true, 3000, false, 1792},
        ClickCase{"FlipModeAndRightClickCancel", 3000, kGraceNone, kMiddleLine, true, true, 3000, true, -1792}),
    CaseName<ClickCase>);

TEST_F(EntryTest, ClickOutsideEveryMeasureRecordsNothing)
{
    const std::vector<char> before = SaveBytes(score());
    context->CreateVEAndStem(-5000, kQuarter, kMiddleLine, 0, false, kGraceNone, false);
    context->CreateVEAndRest(-5000, kQuarter, kMiddleLine, 0, false, false);
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
    EXPECT_TRUE(SaveBytes(score()) == before);
}

TEST_F(EntryTest, AMeasureWithoutInsideWidthTakesNoEvent)
{
    // The second system squeezed until nothing is left between its begin
    // and end zones.
    CSystem* second = m_part->GetSystemManager()->GetSystemRef(1);
    second->SetFavouriteWidth(1);
    score().RearrangePages(m_part);
    context->Validate_Correct();
    CMeasure* squeezed = measure(1);
    ASSERT_LE(squeezed->GetCurrentInsideWidth(), 0);
    int position = 12345;
    EXPECT_FALSE(squeezed->GetLogicalPosForCurrentX(squeezed->GetCurrentWidth() / 2, position));
    EXPECT_EQ(position, 12345);
    const std::vector<char> before = SaveBytes(score());
    const int x = PageX(squeezed, 0) + lineDistance() * 9 / 8;
    context->CreateVEAndStem(x, kQuarter, kMiddleLine, 0, false, kGraceNone, false);
    context->CreateVEAndRest(PageX(squeezed, 0), kQuarter, kMiddleLine, 0, false, false);
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
    EXPECT_TRUE(SaveBytes(score()) == before);
    EXPECT_TRUE(Events(1).empty());
}

TEST_F(EntryTest, LogicalPositionOfAnOffsetIsTruncatedAndHeldInRange)
{
    CMeasure* m = measure();
    const int begin = m->GetCurrentBeginZoneWidth();
    const int inside = m->GetCurrentInsideWidth();
    ASSERT_GT(inside, 0);
    int position = 0;
    ASSERT_TRUE(m->GetLogicalPosForCurrentX(begin + inside / 2, position));
    EXPECT_EQ(position, Logical(m, inside / 2));
    // One pixel left of the inside: a fraction of the inside truncated
    // toward zero (the new event's place is then held at 1 by its caller).
    ASSERT_TRUE(m->GetLogicalPosForCurrentX(begin - 1, position));
    EXPECT_EQ(position, static_cast<int>(-32768.0 / inside));
    ASSERT_TRUE(m->GetLogicalPosForCurrentX(INT_MAX, position));
    EXPECT_GT(position, 0);
}

TEST_F(EntryTest, RestsOfANewEventKeepTheMiddleOthersStandWhereClicked)
{
    const int x = PageX(measure(), 3000);
    ExpectStep(44013, "Insert rest", [&] { context->CreateVEAndRest(x, kQuarter, 0x88007, 1, true, false); });
    ASSERT_EQ(Events().size(), 1u);
    CVerticalEventChunk* event = Events()[0];
    EXPECT_EQ(event->GetLogicalPos(), Logical(measure(), 3000));
    auto* first = dynamic_cast<CRestChunk*>(event->GetVoiceChunk(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBasePitch(), CRestChunk::kDefaultBasePitch);
    EXPECT_EQ(first->GetNumDots(), 1);
    EXPECT_TRUE(first->IsHidden());

    ExpectStep(44014, "Insert rest", [&] { context->InsertRest(event, kEighth, 0x88001, 0, false, false); });
    const CDurationChunk* second = Events()[0]->GetVoiceChunk(0)->GetType() == CRestChunk::kType &&
                                           Events()[0]->GetVoiceChunk(1) != nullptr
                                       ? Events()[0]->GetVoiceChunk(1)
                                       : nullptr;
    ASSERT_NE(second, nullptr);
    int pitches = 0;
    for (const CDurationChunk* chunk : Events()[0]->GetVoices())
        if (const auto* rest = dynamic_cast<const CRestChunk*>(chunk))
            pitches += rest->GetBasePitch() == 0x88001 ? 1 : 0;
    EXPECT_EQ(pitches, 1);
}

// --- Stems of an existing event -----------------------------------------------

TEST_F(EntryTest, StemInAnExistingEventTakesTheFirstFreeVoice)
{
    CStemChunk* first = Enter(3000);
    ASSERT_NE(first, nullptr);
    CVerticalEventChunk* event = first->GetVe();
    ExpectStep(44010, "Insert note", [&] { context->InsertStem(event, kHalf, 0x88006, 1, false, false); });
    EXPECT_EQ(Events()[0]->GetVoicesCount(true), 2);
}

TEST_F(EntryTest, FourVoicesUsedTakeNoStemOrRest)
{
    CStemChunk* first = Enter(3000);
    ASSERT_NE(first, nullptr);
    CVerticalEventChunk* event = first->GetVe();
    for (int pitch : {0x88006, 0x88000, 0x88008})
        context->InsertStem(Events()[0], kQuarter, pitch, 0, false, false);
    event = Events()[0];
    ASSERT_EQ(event->FindFreeVoice(), -1);
    const unsigned steps = undo().GetUndoStackLength();
    const std::vector<char> before = SaveBytes(score());
    context->InsertStem(event, kQuarter, 0x88002, 0, false, false);
    context->InsertRest(event, kQuarter, 0x88002, 0, false, false);
    EXPECT_EQ(undo().GetUndoStackLength(), steps);
    EXPECT_FALSE(undo().CanRedo());
    EXPECT_TRUE(SaveBytes(score()) == before);
}

// --- Clicks on a stem --------------------------------------------------------------

struct ChangeCase
{
    const char* name;
    ENF_DURATION start;
    int startPitch;
    ENF_DURATION value;
    int pitch;
    int dots;
    bool rightClick;
    bool hidden;
    unsigned caption;
    const char* text;
    int notes;
    ENF_DURATION expectValue;
    int expectDots;
    bool expectHidden;
    int expectHeight;  // stored height after the change
};

class EntryChangeTest : public EntryTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(EntryChangeTest, StemClickedWithANoteValue)
{
    const ChangeCase& c = GetParam();
    CStemChunk* stem = Enter(3000, c.startPitch, c.start);
    ASSERT_NE(stem, nullptr);
    ExpectStep(c.caption, c.text,
               [&] { context->ChangeStem(stem, c.value, c.pitch, c.dots, c.rightClick, c.hidden); });
    CStemChunk* now = StemAt(0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetNotesCount(), c.notes);
    EXPECT_EQ(now->GetDuration(), c.expectValue);
    EXPECT_EQ(now->GetNumDots(), c.expectDots);
    EXPECT_EQ(now->IsHidden(), c.expectHidden);
    EXPECT_EQ(now->GetRawStemHeight(), c.expectHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EntryChangeTest,
    ::testing::Values(
        ChangeCase{"SameValueNewPitchAddsAChordNote", kQuarter, 0x88002, kQuarter, 0x88006, 0, false, false, 44007,
                   "Add notehead", 2, kQuarter, 0, false, 1792},
        ChangeCase{"SameValueSamePitchReappliesDotsAndHidden", kQuarter, 0x88002, kQuarter, 0x88002, 2, false, true,
                   44158, "Change note", 1, kQuarter, 2, true, 1792},
        ChangeCase{"NewValueChangesTheDuration", kQuarter, 0x88002, kEighth, 0x88006, 1, false, false, 44158,
                   "Change note", 1, kEighth, 1, false, 1792},
        ChangeCase{"RightClickFlipsOnly", kQuarter, 0x88002, kEighth, 0x88006, 1, true, false, 44092,
                   "Flip selected stems", 1, kQuarter, 0, false, -1792},
        ChangeCase{"WholeToQuarterGainsAStemByTheDirectionRule", kWhole, 0x88006, kQuarter, 0x88006, 0, false, false,
                   44158, "Change note", 1, kQuarter, 0, false, -1792},
        ChangeCase{"QuarterToWholeLosesItsStemKeepsItsDirection", kQuarter, 0x88002, kWhole, 0x88002, 0, false,
                   false, 44158, "Change note", 1, kWhole, 0, false, 0}),
    CaseName<ChangeCase>);

TEST_F(EntryTest, DotsAddUpWithinZeroToSix)
{
    struct Case
    {
        int start, delta, expect;
    };
    const Case cases[] = {{5, 2, 6}, {0, 1, 1}, {3, 2, 5}, {1, -2, 0}};
    int offset = 1000;
    for (const Case& c : cases) {
        CStemChunk* stem = Enter(offset);
        offset += 1500;
        ASSERT_NE(stem, nullptr);
        stem->SetNumDotsDirect(c.start);
        ExpectStep(44085, "Change number of dots", [&] { context->ChangeNumDots(stem, c.delta); });
        const std::vector<CVerticalEventChunk*> events = Events();
        const CDurationChunk* now = nullptr;
        for (CVerticalEventChunk* event : events)
            if (event->GetLogicalPos() == Logical(measure(), offset - 1500))
                now = event->GetVoiceChunk(0);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetNumDots(), c.expect) << c.start << " + " << c.delta;
    }
}

TEST_F(EntryTest, ThreeSelectedStemsChangeInThreeSteps)
{
    std::vector<CStemChunk*> stems;
    for (int offset : {1000, 3000, 5000, 7000})
        stems.push_back(Enter(offset, 0x88002 + offset / 1000));
    for (int i = 0; i < 3; ++i)
        stems[static_cast<std::size_t>(i)]->Select();
    const std::vector<char> before = SaveBytes(score());
    const unsigned steps = undo().GetUndoStackLength();
    context->ChangeSelectedStems(kEighth, 1, false, false);
    EXPECT_EQ(undo().GetUndoStackLength(), steps + 3);
    int changed = 0;
    for (CVerticalEventChunk* event : Events())
        changed += event->GetVoiceChunk(0)->GetDuration() == kEighth ? 1 : 0;
    EXPECT_EQ(changed, 3);
    const std::vector<char> after = SaveBytes(score());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(undo().Undo());
        EXPECT_EQ(undo().GetRedoStackLength(), static_cast<unsigned>(i + 1));
    }
    EXPECT_TRUE(SaveBytes(score()) == before) << FirstDifference(SaveBytes(score()), before);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(undo().Redo());
    EXPECT_TRUE(SaveBytes(score()) == after);
}

TEST_F(EntryTest, SelectedRestsChangeEachInItsStep)
{
    for (int offset : {1000, 4000})
        context->CreateVEAndRest(PageX(measure(), offset), kQuarter, kMiddleLine, 0, false, false);
    ASSERT_EQ(Events().size(), 2u);
    for (CVerticalEventChunk* event : Events())
        event->GetVoiceChunk(0)->Select();
    const unsigned steps = undo().GetUndoStackLength();
    context->ChangeSelectedRest(kHalf, 1, true);
    EXPECT_EQ(undo().GetUndoStackLength(), steps + 2);
    for (CVerticalEventChunk* event : Events()) {
        EXPECT_EQ(event->GetVoiceChunk(0)->GetDuration(), kHalf);
        EXPECT_EQ(event->GetVoiceChunk(0)->GetNumDots(), 1);
        EXPECT_TRUE(event->GetVoiceChunk(0)->IsHidden());
    }
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44159u);
    CRestChunk* rest = dynamic_cast<CRestChunk*>(Events()[0]->GetVoiceChunk(0));
    ExpectStep(44159, "Change rest", [&] { context->ChangeRest(rest, kEighth, 0, false); });
}

// --- Beams ---------------------------------------------------------------------------

TEST_F(EntryTest, RightAndLeftBeamAlternateFromNoteToNote)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->UpdateCommandsState(kNote18);
    palettes->UpdateCommandsState(kRightBeam);
    ASSERT_TRUE(palettes->IsCommandOn(kRightBeam));
    const bool rightBefore[] = {true, false, true, false};
    int offset = 1000;
    for (bool right : rightBefore) {
        EXPECT_EQ(palettes->IsCommandOn(kRightBeam), right);
        EXPECT_EQ(palettes->IsCommandOn(kLeftBeam), !right);
        ExpectStep(44009, "Insert note", [&] {
            context->CreateVEAndStem(PageX(measure(), offset + lineDistance() * 9 / 8), kEighth, 0x88002, 0, false,
                                     kGraceNone, false);
        });
        offset += 1500;
    }
    EXPECT_TRUE(palettes->IsCommandOn(kRightBeam));
    // Right then Left: the first two share a beam, the last two another.
    const std::vector<CVerticalEventChunk*> events = Events();
    ASSERT_EQ(events.size(), 4u);
    const CBeamChunkData* first = events[0]->GetVoiceChunk(0)->GetBeam();
    const CBeamChunkData* second = events[2]->GetVoiceChunk(0)->GetBeam();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(events[1]->GetVoiceChunk(0)->GetBeam(), first);
    EXPECT_EQ(events[3]->GetVoiceChunk(0)->GetBeam(), second);
    EXPECT_EQ(first->GetNumStems(), 2);
    EXPECT_EQ(second->GetNumStems(), 2);
}

TEST_F(EntryTest, ABeamedStemWhoseValueChangesLeavesItsBeamTheOthersKeepTheirs)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->UpdateCommandsState(kNote18);
    palettes->UpdateCommandsState(16411);  // Middle Beam: joins both sides
    for (int i = 0; i < 5; ++i)
        context->CreateVEAndStem(PageX(measure(), 1000 + 1200 * i + lineDistance() * 9 / 8), kEighth, 0x88002, 0,
                                 false, kGraceNone, false);
    std::vector<CVerticalEventChunk*> events = Events();
    ASSERT_EQ(events.size(), 5u);
    const CBeamChunkData* beam = events[0]->GetVoiceChunk(0)->GetBeam();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetNumStems(), 5);
    palettes->UpdateCommandsState(16411);  // off again
    auto* middle = dynamic_cast<CStemChunk*>(events[2]->GetVoiceChunk(0));
    ExpectStep(44158, "Change note", [&] { context->ChangeStem(middle, kQuarter, 0x88002, 0, false, false); });
    events = Events();
    EXPECT_EQ(events[2]->GetVoiceChunk(0)->GetBeam(), nullptr);
    const CBeamChunkData* left = events[0]->GetVoiceChunk(0)->GetBeam();
    const CBeamChunkData* right = events[3]->GetVoiceChunk(0)->GetBeam();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left, right);
    EXPECT_EQ(events[1]->GetVoiceChunk(0)->GetBeam(), left);
    EXPECT_EQ(events[4]->GetVoiceChunk(0)->GetBeam(), right);
}

// --- Notes, marks and accidentals ----------------------------------------------------

TEST_F(EntryTest, NoteheadShapeModifiersGiveTheNewNoteItsShape)
{
    CStemChunk* stem = Enter(3000);
    ASSERT_NE(stem, nullptr);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->SetCommandState(16570, CEMFPalettes::kChecked | CEMFPalettes::kEnabled);
    palettes->SetCommandState(16572, CEMFPalettes::kChecked | CEMFPalettes::kEnabled);
    ExpectStep(44007, "Add notehead", [&] { context->InsertNoteHead(stem, 0x88006); });
    const CNoteChunk* note = StemAt(0)->FindNote(0x88006);
    ASSERT_NE(note, nullptr);
    // 16572 (4) comes before 16570 (2): the later one wins.
    EXPECT_EQ(note->GetParamValue(kNoteParamHeadShape), 2);
}

TEST_F(EntryTest, ArticulationsByCommandOnOneStemOrOnEverySelectedStem)
{
    EXPECT_EQ(CScoreContext::ArticulationForCommand(16437), kArticulationAccent);
    EXPECT_EQ(CScoreContext::ArticulationForCommand(16445), kArticulationTremolo3);
    EXPECT_EQ(CScoreContext::ArticulationForCommand(16516), kArticulationSforzato);
    EXPECT_EQ(CScoreContext::ArticulationForCommand(16442), kArticulationInvertedMordent);
    EXPECT_EQ(CScoreContext::ArticulationForCommand(16436), kArticulationStaccato);  // not an articulation

    CStemChunk* one = Enter(1000);
    CStemChunk* two = Enter(3000);
    CStemChunk* three = Enter(5000);
    ASSERT_TRUE(one != nullptr && two != nullptr && three != nullptr);
    ExpectStep(44041, "Change articulation", [&] { context->AddStemArticulation(one, 16437, true); });
    EXPECT_TRUE(StemAt(0)->HasTopArticulation());
    EXPECT_FALSE(StemAt(1)->HasTopArticulation());

    StemAt(1)->Select();
    StemAt(2)->Select();
    CStemChunk* selected = StemAt(1);
    ExpectStep(44041, "Change articulation", [&] { context->AddStemArticulation(selected, 16434, false); });
    EXPECT_TRUE(StemAt(1)->HasBottomArticulation());
    EXPECT_TRUE(StemAt(2)->HasBottomArticulation());
    EXPECT_FALSE(StemAt(0)->HasBottomArticulation());
}

TEST_F(EntryTest, TwoStemTremoloNeedsAPartnerAndTakesNewStrokesLater)
{
    CStemChunk* lone = Enter(1000, 0x88002, kHalf);
    ASSERT_NE(lone, nullptr);
    const std::vector<char> before = SaveBytes(score());
    context->InsertLongTremolo(lone, 2);
    EXPECT_TRUE(SaveBytes(score()) == before);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44009u);

    Enter(6000, 0x88004, kHalf);
    CStemChunk* first = StemAt(0);
    ExpectStep(44192, "Insert tremolo", [&] { context->InsertLongTremolo(first, 2); });
    ASSERT_NE(StemAt(0)->GetLongTremolo(), nullptr);
    EXPECT_EQ(StemAt(0)->GetLongTremolo(), StemAt(1)->GetLongTremolo());
    EXPECT_EQ(StemAt(0)->GetLongTremolo()->GetNum(), 2);
    first = StemAt(0);
    ExpectStep(44192, "Insert tremolo", [&] { context->InsertLongTremolo(first, 4); });
    EXPECT_EQ(StemAt(0)->GetLongTremolo()->GetNum(), 4);
}

TEST_F(EntryTest, AccidentalsWithAndWithoutParentheses)
{
    Enter(3000);
    for (unsigned char code : {0x80, 0x84, 0x30, 0x08}) {
        CNoteChunk* note = StemAt(0)->GetFirstNote();
        ExpectStep(44046, "Insert accidental", [&] { context->ChangeAccidental(note, code); });
        EXPECT_EQ(StemAt(0)->GetFirstNote()->GetAccidental(), code);
    }
}

TEST_F(EntryTest, AutoBeamsRegenerateTheMeasuresBeamsOnlyInTheirMode)
{
    // Two eighths beamed by hand (Middle Beam joins both sides).
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->UpdateCommandsState(kNote18);
    palettes->UpdateCommandsState(16411);
    for (int offset : {1000, 2500})
        context->CreateVEAndStem(PageX(measure(), offset + lineDistance() * 9 / 8), kEighth, 0x88002, 0, false,
                                 kGraceNone, false);
    palettes->UpdateCommandsState(16411);
    ASSERT_NE(Events()[0]->GetVoiceChunk(0)->GetBeam(), nullptr);

    // Without the mode a further note leaves the beam alone.
    ExpectStep(44009, "Insert note", [&] {
        context->CreateVEAndStem(PageX(measure(), 5000 + lineDistance() * 9 / 8), kQuarter, 0x88002, 0, false,
                                 kGraceNone, false);
    });
    ASSERT_NE(Events()[0]->GetVoiceChunk(0)->GetBeam(), nullptr);

    // With it, the measure's beams are made again by the automatic rule,
    // which groups nothing by itself: the hand-made beam goes, in the same
    // undo step as the note (and comes back with its undo).
    palettes->Flags(0, CEMFPalettes::kModeAutoBeaming | CEMFPalettes::kModeAutoSpacing);
    ExpectStep(44009, "Insert note", [&] {
        context->CreateVEAndStem(PageX(measure(), 7000 + lineDistance() * 9 / 8), kQuarter, 0x88002, 0, false,
                                 kGraceNone, false);
    });
    for (CVerticalEventChunk* event : Events())
        EXPECT_EQ(event->GetVoiceChunk(0)->GetBeam(), nullptr);
}

// --- Tablature -----------------------------------------------------------------------

class TablatureEntryTest : public EntryTest
{
protected:
    TablatureEntryTest()
    {
        staff()->SetTabulatureDirect(true);
        for (int i = 0; i < 2; ++i)
            measure(i)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        score().RearrangePages(m_part);
        context->SetHost(&host);
        context->Validate_Correct();
    }
    ~TablatureEntryTest() override { context->SetHost(nullptr); }
    TimerHost host;
};

TEST_F(TablatureEntryTest, NewTablatureStemStartsTheFretTypingOfItsNote)
{
    ScopedTabTimeout timeout(70);
    const std::vector<char> before = SaveBytes(score());
    const int x = PageX(measure(), 3000 + lineDistance() * 9 / 8);
    // Typing is the state of the window, not of the score: an undo and a
    // redo make the note again untyped, so the steps are checked here
    // without them (their exactness at the end).
    context->CreateVEAndTabulatureStem(x, kQuarter, 0x88002, 1, true);
    ASSERT_NE(undo().GetLastOperation(), nullptr);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44009u);
    ASSERT_EQ(Events().size(), 1u);
    auto* stem = dynamic_cast<CTabulatureStemChunk*>(Events()[0]->GetVoiceChunk(1));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetNumDots(), 1);
    ASSERT_EQ(stem->GetNotesCount(), 1);
    CTabulatureNoteChunk* note = stem->GetFirstNote();
    EXPECT_EQ(context->GetEditedTabNote(), note);
    EXPECT_EQ(note->GetTypingState(), 1);
    ASSERT_FALSE(host.timers.empty());
    EXPECT_EQ(host.timers.back(), std::make_pair(CScoreContext::kTabNoteTimer, 70000u));

    // A second string of the chord: the typing moves to the new note.
    context->InsertTabulatureStem(Events()[0], kQuarter, 0x88006, 0, true);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44010u);
    stem = dynamic_cast<CTabulatureStemChunk*>(Events()[0]->GetVoiceChunk(1));
    ASSERT_EQ(stem->GetNotesCount(), 2);
    CTabulatureNoteChunk* edited = context->GetEditedTabNote();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetTypingState(), 1);
    int typing = 0;
    for (CTabulatureNoteChunk* each : stem->GetNoteList())
        typing += each->IsTyping() ? 1 : 0;
    EXPECT_EQ(typing, 1);
    EXPECT_FALSE(host.killed.empty());

    const std::vector<char> after = SaveBytes(score());
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Undo());
    EXPECT_TRUE(SaveBytes(score()) == before) << FirstDifference(SaveBytes(score()), before);
    ASSERT_TRUE(undo().Redo());
    ASSERT_TRUE(undo().Redo());
    EXPECT_TRUE(SaveBytes(score()) == after) << FirstDifference(SaveBytes(score()), after);
}

TEST_F(TablatureEntryTest, ANoteUndoneIsNoLongerTypedAndNothingOfItIsTouched)
{
    const int x = PageX(measure(), 3000 + lineDistance() * 9 / 8);
    context->CreateVEAndTabulatureStem(x, kQuarter, 0x88002, 0, false);
    ASSERT_NE(context->GetEditedTabNote(), nullptr);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(context->GetEditedTabNote(), nullptr);
    EXPECT_EQ(context->GetTabNoteInEntry(), nullptr);
    // Typing another note lets go of the one that is gone without writing
    // to it (AddressSanitizer watches this).
    context->CreateVEAndTabulatureStem(x + 2000, kQuarter, 0x88004, 0, false);
    ASSERT_NE(context->GetEditedTabNote(), nullptr);
    EXPECT_EQ(context->GetEditedTabNote()->GetTypingState(), 1);
}

TEST_F(TablatureEntryTest, TimerSevenEndsTheFretTypingAsStoppingDoes)
{
    const int x = PageX(measure(), 3000 + lineDistance() * 9 / 8);
    for (const bool byTimer : {true, false}) {
        SCOPED_TRACE(byTimer);
        context->CreateVEAndTabulatureStem(x + (byTimer ? 0 : 2000), kQuarter, 0x88002, 0, false);
        CTabulatureNoteChunk* note = context->GetEditedTabNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetTypingState(), 1);
        host.killed.clear();
        const int invalidated = host.invalidated;
        if (byTimer)
            context->Timer(CScoreContext::kTabNoteTimer);
        else
            context->StopEditingTabulatureNote();
        EXPECT_EQ(note->GetTypingState(), 0);
        EXPECT_EQ(context->GetEditedTabNote(), nullptr);
        EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kTabNoteTimer});
        EXPECT_EQ(host.invalidated, invalidated + 1);
    }
    // With nothing typed the timer only ends itself.
    host.killed.clear();
    context->Timer(CScoreContext::kTabNoteTimer);
    EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kTabNoteTimer});
}

TEST_F(TablatureEntryTest, TablatureRestsGoToTheClickedSlotOnlyWhenFree)
{
    const int x = PageX(measure(), 3000);
    ExpectStep(44013, "Insert rest", [&] { context->CreateVEAndRest(x, kQuarter, 0x88002, 0, false, true); });
    CVerticalEventChunk* event = Events()[0];
    EXPECT_EQ(event->GetVoiceChunk(0), nullptr);
    ASSERT_NE(event->GetVoiceChunk(1), nullptr);
    const std::vector<char> before = SaveBytes(score());
    const unsigned steps = undo().GetUndoStackLength();
    context->InsertRest(event, kHalf, 0x88002, 0, false, true);
    EXPECT_EQ(undo().GetUndoStackLength(), steps);
    EXPECT_TRUE(SaveBytes(score()) == before);
    // A tablature stem clicked into the rest's slot takes its place.
    ExpectStep(44010, "Insert note", [&] { context->InsertTabulatureStem(event, kEighth, 0x88002, 0, true); });
    EXPECT_NE(dynamic_cast<CTabulatureStemChunk*>(Events()[0]->GetVoiceChunk(1)), nullptr);
}

TEST_F(TablatureEntryTest, TablatureStemChangesOnlyWhenValueOrDotsDiffer)
{
    context->CreateVEAndTabulatureStem(PageX(measure(), 3000 + lineDistance() * 9 / 8), kQuarter, 0x88002, 0, false);
    auto* stem = dynamic_cast<CTabulatureStemChunk*>(Events()[0]->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    const unsigned steps = undo().GetUndoStackLength();
    context->ChangeTabulatureStem(stem, kQuarter, 0);
    EXPECT_EQ(undo().GetUndoStackLength(), steps);
    ExpectStep(44158, "Change note", [&] { context->ChangeTabulatureStem(stem, kEighth, 1); });
    EXPECT_EQ(Events()[0]->GetVoiceChunk(0)->GetDuration(), kEighth);
}

// An entry on a staff of N systems, for the tests that compare staves of
// different lengths.
template <std::size_t N>
class EntryOnAStaffOf : public EntryTest
{
public:
    EntryOnAStaffOf() : EntryTest(N) {}
    void TestBody() override {}
    using EntryTest::Enter;
    using EntryTest::measure;
};

// A note entered in the first measure walks the same measures down the
// staff to order its voices however long the staff goes on; before, the
// walk went to the staff's end.
TEST(EntryWork, ANoteEnteredEarlyWalksTheSameMeasuresHoweverLongTheStaff)
{
    const PalettesReset palettes;
    EntryOnAStaffOf<4> shortStaff;
    EntryOnAStaffOf<40> longStaff;
    std::vector<long> walked;
    auto enter = [&walked](auto& entry) {
        const long before = CMeasure::GetMeasuresWalkedByReorders();
        EXPECT_NE(entry.Enter(2000), nullptr);
        walked.push_back(CMeasure::GetMeasuresWalkedByReorders() - before);
    };
    enter(shortStaff);
    enter(longStaff);
    EXPECT_GT(walked[0], 0);
    EXPECT_LE(walked[0], 2);
    EXPECT_EQ(walked[1], walked[0]);
}

} // namespace
} // namespace qn::test
