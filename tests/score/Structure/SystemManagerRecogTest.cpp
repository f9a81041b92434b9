// The part's clean-up after recognition on page scores built directly, as
// the score creator builds them: what line counts and clefs make of a
// staff, the narrow systems of doubled barlines dissolved, endings whose
// numbers were not read, the piano set-up, the part's templates and names,
// and the whole clean-up as one edit.
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Recognition/ocr/Dictionary.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Settings/Voices.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/StaffCheckBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Global settings for one scope: visible integers and hidden booleans.
class RecogSettings
{
public:
    RecogSettings(const std::vector<std::pair<unsigned, int>>& visible,
                  const std::vector<std::pair<unsigned, bool>>& hidden)
        : m_global(&m_owner)
    {
        m_owner.InitializeProperties(false);
        for (const auto& [id, value] : visible)
            m_owner.CreateItem_int(id, false, value);
        m_owner.InitializeHiddenProperties(false);
        for (const auto& [id, value] : hidden)
            m_owner.CreateItem_bool(id, false, value);
    }

private:
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global;
};

namespace test_recog {

// Builders on a page score (direct, nothing recorded).
void SetLines(ChunkScore& s, int staffIndex, int systemIndex, int lines)
{
    s.measureOf(staffIndex, systemIndex)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, lines);
}
// A quarter note on the middle line of every staff of the system.
void AddNotes(ChunkScore& s, int systemIndex)
{
    for (int j = 0; j < s.manager().GetNumOfStaffs(); ++j)
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(j, systemIndex), 8000), 0), 0x8004);
}
// A key of `count` sharps that begins in every staff's measure of the
// system.
void AddKey(ChunkScore& s, int systemIndex, int count)
{
    for (int j = 0; j < s.manager().GetNumOfStaffs(); ++j) {
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measureOf(j, systemIndex));
        key->Set(count, CKeySignatureChunk::kSharps, false);
        s.manager().GetStaffRef(j)->CheckKeySignatures();
    }
}
CTimeSignatureChunk* AddTime(ChunkScore& s, int systemIndex, int numerator, int denominator)
{
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(systemIndex), s.NewID());
    time->Set(numerator, denominator, false);
    return time;
}
CBarlineChunk* EndBarline(ChunkScore& s, int systemIndex)
{
    return s.system(systemIndex)->GetEndBarline();
}
void SetBarlineType(CBarlineChunk* barline, int type)
{
    barline->SetPropertyDirect(kBarlineParamType, type);
}

} // namespace test_recog

using namespace test_recog;

// A recognized page: `staves` ordinary staves through `systems` systems,
// every measure visible with five lines, the built-in instrument templates.
class RecogScore : public ChunkScore
{
public:
    RecogScore(int staves, int systems) : ChunkScore(systems)
    {
        for (int i = 1; i < staves; ++i)
            AddStaff();
        // A page shows every staff in every system.
        for (int j = 0; j < staves; ++j)
            for (int i = 0; i < systems; ++i)
                measureOf(j, i)->SetVisibleDirect(true);
        CVoices voices;
        voices.LoadTemplate();
        score().SetVoices(&voices);
    }

    void SetLines(int staffIndex, int systemIndex, int lines) { test_recog::SetLines(*this, staffIndex, systemIndex, lines); }
    void AddNotes(int systemIndex) { test_recog::AddNotes(*this, systemIndex); }
    void AddKey(int systemIndex, int count) { test_recog::AddKey(*this, systemIndex, count); }
    CTimeSignatureChunk* AddTime(int systemIndex, int numerator, int denominator)
    {
        return test_recog::AddTime(*this, systemIndex, numerator, denominator);
    }
    CBarlineChunk* EndBarline(int systemIndex) { return test_recog::EndBarline(*this, systemIndex); }
    CBarlineChunk* BeginBarline(int systemIndex) { return system(systemIndex)->GetBegBarline(); }
    void SetBarlineType(CBarlineChunk* barline, int type) { test_recog::SetBarlineType(barline, type); }
};

// The type of the part's first barline and of every system's end barline.
std::vector<int> BarlineTypes(CSystemManager& manager)
{
    std::vector<int> types{manager.GetFirstSystem()->GetBegBarline()->GetBarlineType()};
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        types.push_back(manager.GetSystemRef(i)->GetEndBarline()->GetBarlineType());
    return types;
}

// What a system holds, from its census: "n" notes, "c" clef, "k" key begins,
// "t" time signature begins.
std::string Holds(const CSystem* system)
{
    CExistanceMap census;
    system->FillExistance(census);
    std::string text;
    if (census.Contains(CVerticalEventChunk::kType))
        text += 'n';
    if (census.Contains(CClefChunk::kType))
        text += 'c';
    if (census.Contains(CKeySignatureChunk::kType))
        text += 'k';
    if (census.Contains(CTimeSignatureChunk::kType))
        text += 't';
    return text.empty() ? "-" : text;
}

std::vector<std::string> Systems(CSystemManager& manager)
{
    std::vector<std::string> rows;
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        rows.push_back(Holds(manager.GetSystemRef(i)));
    return rows;
}

// ---------------------------------------------------------------------------
// Staff kinds

TEST(RecogStaffKinds, LineCountsAndClefsTellWhatAStaffBecomes)
{
    enum Result
    {
        kNormal,
        kPercussion,
        kTablature4,
        kTablature6
    };
    struct Case
    {
        const char* name;
        std::vector<int> lines;  // per measure; 0 for a hidden measure of five lines
        bool percussionClefInThird;
        bool percussionOverTablature;  // hidden setting 547
        Result result;
    };
    const std::vector<Case> cases = {
        {"five lines stay", {5, 5, 5, 5}, false, false, kNormal},
        {"six lines everywhere", {6, 6, 6, 6}, false, false, kTablature6},
        {"a four-line majority over fewer five-line measures", {4, 4, 4, 5}, false, false, kTablature4},
        {"five lines as many as four stay", {4, 4, 5, 5}, false, false, kNormal},
        {"six and four lines as many: six strings", {6, 6, 4, 4}, false, false, kTablature6},
        {"one line: percussion", {1, 1, 1, 1}, false, false, kPercussion},
        {"four lines only: tablature", {4, 4, 4, 4}, false, false, kTablature4},
        {"four lines only, setting 547: percussion", {4, 4, 4, 4}, false, true, kPercussion},
        {"one line with setting 547 stays percussion", {1, 1, 1, 1}, false, true, kPercussion},
        {"a percussion clef in the third measure", {5, 5, 5, 5}, true, false, kPercussion},
        {"a percussion clef and six lines: both, tablature last", {6, 6, 6, 6}, true, false, kTablature6},
        {"a hidden first measure of five lines is not counted", {0, 6, 6, 6}, false, false, kTablature6},
        {"a later five-line measure ends percussion", {1, 1, 5, 1}, false, false, kNormal},
        {"every measure hidden: kept", {0, 0, 0, 0}, false, false, kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogSettings settings({}, {{CSystemManager::kSettingPercussionOverTablature, c.percussionOverTablature}});
        RecogScore s(1, static_cast<int>(c.lines.size()));
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            if (c.lines[i] == 0)
                s.measureOf(0, static_cast<int>(i))->SetVisibleDirect(false);
            else
                s.SetLines(0, static_cast<int>(i), c.lines[i]);
        }
        if (c.percussionClefInThird)
            s.AddClef(s.measureOf(0, 2), 0, kClefPercussion);
        s.manager().GuessStaffKind(nullptr, s.staff(0), nullptr);

        const CStaff* staff = s.staff(0);
        EXPECT_EQ(staff->IsPercussionStaff(), c.result == kPercussion);
        EXPECT_EQ(staff->IsTabulature(), c.result == kTablature4 || c.result == kTablature6);
        if (c.result == kTablature4 || c.result == kTablature6) {
            EXPECT_EQ(s.measureOf(0, 1)->GetNumStaffLines(), c.result == kTablature6 ? 6 : 4);
        }
    }
}

TEST(RecogStaffKinds, AStaffThatStartsWithAClefIsNotMadePercussionByALaterOne)
{
    RecogScore s(1, 4);
    s.AddClef(s.measureOf(0, 0), 0, kClefTreble);
    s.AddClef(s.measureOf(0, 2), 0, kClefPercussion);
    const CSystemManager::RecogStaffKind kind = CSystemManager::GuessRecogStaffKind(*s.staff(0), false);
    EXPECT_FALSE(kind.percussion);
    EXPECT_FALSE(kind.tablature);
}

TEST(RecogStaffKinds, WithoutSettingsFourLinesMakeATablature)
{
    ScopedGlobalOwner none(nullptr);
    RecogScore s(1, 2);
    s.SetLines(0, 0, 4);
    s.SetLines(0, 1, 4);
    const CSystemManager::RecogStaffKind kind = CSystemManager::GuessRecogStaffKind(*s.staff(0), false);
    EXPECT_FALSE(kind.percussion);
    EXPECT_TRUE(kind.tablature);
    EXPECT_EQ(kind.strings, 4);
    s.manager().GuessStaffKind(nullptr, s.staff(0), nullptr);
    EXPECT_TRUE(s.staff(0)->IsTabulature());
}

// ---------------------------------------------------------------------------
// Doubled barlines

TEST(RecogDoubledBarlines, TheBeginRepeatTakesInTheTypeBeforeIt)
{
    const std::vector<std::pair<int, int>> table = {
        {kBarlineSingle, kBarlineBeginRepeat},
        {kBarlineDouble, kBarlineBeginRepeatAfterDouble},
        {kBarlineFinal, kBarlineBeginRepeatAfterFinal},
        {kBarlineEndRepeat, kBarlineDoubleRepeat},
        {kBarlineBeginRepeat, kBarlineBeginRepeat},
        {kBarlineDoubleRepeat, kBarlineBeginRepeat},
    };
    for (const auto& [before, combined] : table)
        EXPECT_EQ(CSystemManager::WithBeginRepeat(before), combined) << before;
}

TEST(RecogDoubledBarlines, AClefSystemBeforeABeginRepeatJoinsTheSystemAfterIt)
{
    // [notes | clef | notes] with a begin repeat after the clef.
    const std::vector<std::pair<int, int>> cases = {
        {kBarlineSingle, kBarlineBeginRepeat},
        {kBarlineDouble, kBarlineBeginRepeatAfterDouble},
        {kBarlineFinal, kBarlineBeginRepeatAfterFinal},
        {kBarlineEndRepeat, kBarlineDoubleRepeat},
    };
    for (const auto& [before, combined] : cases) {
        SCOPED_TRACE(before);
        RecogScore s(2, 3);
        s.AddNotes(0);
        s.AddClef(s.measureOf(1, 1), 0, kClefBass);
        s.AddNotes(2);
        s.SetBarlineType(s.EndBarline(0), before);
        s.SetBarlineType(s.EndBarline(1), kBarlineBeginRepeat);
        s.SetBarlineType(s.EndBarline(2), kBarlineFinal);

        s.manager().ManageDoubledBarlines(nullptr);

        EXPECT_EQ(Systems(s.manager()), (std::vector<std::string>{"n", "nc"}));
        EXPECT_EQ(BarlineTypes(s.manager()), (std::vector<int>{kBarlineSingle, combined, kBarlineFinal}));
        ExpectSoundGrid(s.score());
    }
}

TEST(RecogDoubledBarlines, WhatStaysAsItIs)
{
    struct Case
    {
        const char* name;
        std::function<void(RecogScore&)> build;
    };
    const std::vector<Case> cases = {
        {"a clef system without a begin repeat after it",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddClef(s.measureOf(0, 1), 0, kClefBass);
             s.AddNotes(2);
         }},
        {"a system of notes", [](RecogScore& s) {
             s.AddNotes(0);
             s.AddNotes(1);
             s.AddNotes(2);
         }},
        {"the first system holding only a key before a double barline",
         [](RecogScore& s) {
             s.AddKey(0, 2);
             s.SetBarlineType(s.EndBarline(0), kBarlineDouble);
             s.AddNotes(1);
             s.AddNotes(2);
         }},
        {"an empty system before a system without a key change",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddNotes(2);
         }},
        {"the last system holding only a key",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddNotes(1);
             s.AddKey(2, 3);
         }},
        {"a key system that repeats the last measure",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddKey(1, 1);
             s.measureOf(0, 1)->SetRepeatLastMeasureDirect(true);
             s.AddNotes(2);
         }},
        {"a key system after one that repeats the last measure",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.measureOf(1, 0)->SetRepeatLastMeasureDirect(true);
             s.AddKey(1, 1);
             s.AddNotes(2);
         }},
        {"a clef in front of a begin repeat in a system that repeats the last measure",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddClef(s.measureOf(0, 1), 0, kClefBass);
             s.measureOf(1, 1)->SetRepeatLastMeasureDirect(true);
             s.SetBarlineType(s.EndBarline(1), kBarlineBeginRepeat);
             s.AddNotes(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(2, 3);
        c.build(s);
        const std::vector<char> before = SaveBytes(s.score());
        s.manager().ManageDoubledBarlines(&s.op());
        EXPECT_EQ(s.manager().GetNumOfSystems(), 3u);
        EXPECT_TRUE(SaveBytes(s.score()) == before);
        EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    }
}

TEST(RecogDoubledBarlines, TheFirstSignsBeforeAPlainBarlineBeginTheFirstMeasure)
{
    // [clef key time | notes | notes]: the stroke of a cut-time sign read
    // as a barline leaves the signs a measure of their own, which would
    // play a bar of silence before the music.
    RecogScore s(2, 3);
    s.AddClef(s.measureOf(0, 0), 0, kClefTreble);
    s.AddKey(0, 1);
    s.AddTime(0, 2, 2);
    s.AddNotes(1);
    s.AddNotes(2);
    s.Settle();
    s.manager().SetupTimePositions();
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().ManageDoubledBarlines(&s.op()); }));
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    const std::vector<std::string> systems = Systems(s.manager());
    EXPECT_NE(systems[0].find('n'), std::string::npos) << "the notes are the first measure's";
    EXPECT_NE(systems[0].find('t'), std::string::npos) << "behind the first signs";
}

TEST(RecogDoubledBarlines, ALinesFirstSignsBeforeAPlainBarlineBeginItsFirstMeasure)
{
    // [notes | clef key | notes]: where the signs stand at the start of a
    // line below the first (a begin repeat whose dots were not read), the
    // barline after them goes and the signs begin the line's first measure;
    // on the same line (a clef change before a barline) it stays.
    struct Case
    {
        const char* name;
        CRect second;  // the second system's first staff on the page
        std::vector<std::string> after;
    };
    const CRect first(100, 200, 900, 280);
    const std::vector<Case> cases = {
        {"a line below", CRect(100, 500, 300, 580), {"n", "nck"}},
        {"the same line", CRect(900, 200, 1100, 280), {"n", "ck", "n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(1, 3);
        s.AddNotes(0);
        s.AddClef(s.measureOf(0, 1), 0, kClefBass);
        s.AddKey(1, 2);
        s.AddNotes(2);
        s.measureOf(0, 0)->SetRecogRectDirect(CRecogRect(0, first));
        s.measureOf(0, 1)->SetRecogRectDirect(CRecogRect(0, c.second));
        s.measureOf(0, 2)->SetRecogRectDirect(CRecogRect(0, CRect(c.second.right, c.second.top, 2000, c.second.bottom)));
        s.Settle();
        s.manager().SetupTimePositions();
        if (c.after.size() == 2) {
            s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().ManageDoubledBarlines(&s.op()); }));
        } else {
            s.manager().ManageDoubledBarlines(&s.op());
            EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
        }
        EXPECT_EQ(Systems(s.manager()), c.after);
    }
}

TEST(RecogDoubledBarlines, AKeySystemJoinsTheSystemBeforeBehindTheDoubleBarline)
{
    // [notes | key | notes], a double barline in front of the key.
    RecogScore s(2, 3);
    s.AddNotes(0);
    s.AddKey(1, 2);
    s.AddNotes(2);
    s.SetBarlineType(s.EndBarline(0), kBarlineDouble);
    CKeySignatureChunk* key = s.measureOf(0, 1)->GetKeySignature();
    ASSERT_FALSE(key->GetShowChange());

    s.manager().ManageDoubledBarlines(nullptr);

    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(BarlineTypes(s.manager()), (std::vector<int>{kBarlineSingle, kBarlineDouble, kBarlineSingle}));
    for (int j = 0; j < 2; ++j) {
        const CKeySignatureChunk* inForce = s.measureOf(j, 1)->GetKeySignature();
        ASSERT_NE(inForce, nullptr);
        EXPECT_EQ(inForce->GetAccidentalCount(), 2);
        EXPECT_TRUE(inForce->GetShowChange()) << "the key change is shown";
    }
    ExpectSoundGrid(s.score());
}

TEST(RecogDoubledBarlines, ATimeSystemAndAnEmptySystemBeforeAKeyChangeJoinToo)
{
    struct Case
    {
        const char* name;
        std::function<void(RecogScore&)> build;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"a time signature alone",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddTime(1, 3, 4);
             s.AddNotes(2);
         },
         {"n", "nt"}},
        {"an empty system in front of a key change",
         [](RecogScore& s) {
             s.AddNotes(0);
             s.AddKey(2, 1);
             s.AddNotes(2);
         },
         {"n", "nk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(1, 3);
        c.build(s);
        s.SetBarlineType(s.EndBarline(0), kBarlineFinal);
        s.manager().ManageDoubledBarlines(nullptr);
        EXPECT_EQ(Systems(s.manager()), c.after);
        EXPECT_EQ(BarlineTypes(s.manager()), (std::vector<int>{kBarlineSingle, kBarlineFinal, kBarlineSingle}));
        ExpectSoundGrid(s.score());
    }
}

TEST(RecogDoubledBarlines, ASystemThatMovesIntoAnExaminedPlaceIsNotExaminedAgain)
{
    // [notes | key | time | notes]: the key system joins the first and its
    // key goes on at the time system, which, now second, is passed over.
    RecogScore s(1, 4);
    s.AddNotes(0);
    s.AddKey(1, 2);
    s.AddTime(2, 3, 4);
    s.AddNotes(3);
    s.manager().ManageDoubledBarlines(nullptr);
    EXPECT_EQ(Systems(s.manager()), (std::vector<std::string>{"n", "kt", "n"}));
    ExpectSoundGrid(s.score());
}

TEST(RecogDoubledBarlines, JoinsNeverReachPastTheLastSystem)
{
    // Clef systems, each in front of a begin repeat: each join takes the
    // next system in, and the system after the joined one is examined next.
    const std::vector<std::pair<int, unsigned long>> table = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (const auto& [systems, after] : table) {
        SCOPED_TRACE(systems);
        RecogScore s(1, systems);
        for (int i = 0; i < systems; ++i) {
            s.AddClef(s.measureOf(0, i), 0, kClefBass);
            s.SetBarlineType(s.EndBarline(i), kBarlineBeginRepeat);
        }
        s.manager().ManageDoubledBarlines(nullptr);
        EXPECT_EQ(s.manager().GetNumOfSystems(), after);
        ExpectSoundGrid(s.score());
    }
}

TEST(RecogDoubledBarlines, EveryJoinIsOneUndoableAction)
{
    // [notes | key | notes | time | notes].
    RecogScore s(2, 5);
    s.AddNotes(0);
    s.AddKey(1, 2);
    s.AddNotes(2);
    s.AddTime(3, 3, 4);
    s.AddNotes(4);
    s.SetBarlineType(s.EndBarline(0), kBarlineDouble);
    s.SetBarlineType(s.EndBarline(2), kBarlineFinal);
    s.Settle();
    s.manager().SetupTimePositions();
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().ManageDoubledBarlines(&s.op()); }));
    EXPECT_EQ(Systems(s.manager()), (std::vector<std::string>{"n", "nk", "nt"}));
    EXPECT_EQ(BarlineTypes(s.manager()),
              (std::vector<int>{kBarlineSingle, kBarlineDouble, kBarlineFinal, kBarlineSingle}));
}

TEST(RecogDoubledBarlines, UndoingAClefJoinGivesTheEventsTheirClefsBack)
{
    // [notes | bass clef | notes]: the clef system joins the notes after it;
    // undo must give those notes the clef they had before (the treble clef
    // carried from the first system), redo the bass clef again.
    RecogScore s(1, 3);
    s.AddNotes(0);
    s.AddClef(s.measureOf(0, 1), 0, kClefBass);
    s.AddNotes(2);
    s.SetBarlineType(s.EndBarline(1), kBarlineBeginRepeat);
    s.Settle();
    s.manager().SetupTimePositions();
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().ManageDoubledBarlines(&s.op()); }));
    EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
}

TEST(RecogDoubledBarlines, ATieAfterTheBeginRepeatStaysWhenTheClefSystemTakesItIn)
{
    // [notes | treble clef | two tied notes] with a begin repeat after the
    // clef, joined while the staff's checks wait for the clean-up's batch:
    // the tie's pieces are left in the measure that goes, and the tie must
    // not go with them; with and without history.
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        RecogScore s(1, 3);
        s.AddNotes(0);
        s.AddClef(s.measureOf(0, 1), 0, kClefTreble);
        CNoteChunk* from = s.AddNote(s.AddStem(s.AddEvent(s.measureOf(0, 2), 4000), 0), 0x8004);
        CNoteChunk* to = s.AddNote(s.AddStem(s.AddEvent(s.measureOf(0, 2), 20000), 0), 0x8004);
        s.SetBarlineType(s.EndBarline(1), kBarlineBeginRepeat);
        s.Settle();
        s.manager().SetupTimePositions();
        s.op().BeginOperation(0);
        from->TieWith(&s.op(), to, false, false);
        s.op().FinishOperation();
        ASSERT_NE(from->GetTie(1), nullptr);
        {
            const CStaffCheckBatch batch(&s.manager(), CStaffCheckBatch::Holds::StaffWalks);
            s.manager().ManageDoubledBarlines(recorded ? &s.op() : nullptr);
        }
        EXPECT_EQ(Systems(s.manager()), (std::vector<std::string>{"n", "nc"}));
        const CTieChunkData* tie = from->GetTie(1);
        ASSERT_NE(tie, nullptr) << "the tie went with the measure";
        EXPECT_EQ(tie->GetFirstNote(), from);
        EXPECT_EQ(tie->GetLastNote(), to);
        EXPECT_EQ(to->GetTie(0), tie);
        ExpectSoundGrid(s.score());
    }
}

// ---------------------------------------------------------------------------
// Endings

TEST(RecogEndings, UnreadEndingsTakeTheNextNumbers)
{
    struct Barline
    {
        uint32_t numbers;
        bool endingEnds;
    };
    struct Case
    {
        const char* name;
        uint32_t first;                // the part's first barline
        std::vector<Barline> ends;     // every system's end barline
        std::vector<uint32_t> after;   // their numbers afterwards
    };
    constexpr uint32_t kUnread = CSystemManager::kUnreadEnding;
    const std::vector<Case> cases = {
        {"two unread endings become 1 and 2", 0, {{0, false}, {kUnread, false}, {kUnread, true}, {0, true}},
         {0, 1, 2, 0}},
        {"an unread ending after no ending is 1", 0, {{kUnread, true}, {0, false}}, {1, 0}},
        {"after an ending of the first barline", 1, {{kUnread, true}, {0, true}}, {2, 0}},
        {"the set shifts one place up", 0, {{3, false}, {kUnread, true}, {0, true}}, {3, 6, 0}},
        {"an ending end without numbers closes the set", 0, {{1, false}, {0, true}, {kUnread, true}},
         {1, 0, 1}},
        {"read numbers stay", 0, {{2, false}, {5, true}, {0, true}}, {2, 5, 0}},
        {"the third of three", 0, {{kUnread, false}, {kUnread, true}, {kUnread, true}, {0, true}},
         {1, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(1, static_cast<int>(c.ends.size()));
        s.BeginBarline(0)->SetAltRepeatNumDirect(c.first);
        std::vector<int> types;
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            CBarlineChunk* barline = s.EndBarline(static_cast<int>(i));
            barline->SetAltRepeatNumDirect(c.ends[i].numbers);
            barline->SetAltRepeatEndDirect(c.ends[i].endingEnds);
            types.push_back(barline->GetBarlineType());
        }
        s.manager().PostRecogGuessAltRepeatNumbers(nullptr);
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            const CBarlineChunk* barline = s.EndBarline(static_cast<int>(i));
            EXPECT_EQ(barline->GetAltRepeatNum(), c.after[i]) << i;
            EXPECT_EQ(barline->GetBarlineType(), types[i]) << "the type stays";
        }
        EXPECT_EQ(s.BeginBarline(0)->GetAltRepeatNum(), c.first);
    }
}

TEST(RecogEndings, WithARecordingOperatorTheNumbersUndo)
{
    RecogScore s(1, 3);
    s.EndBarline(0)->SetAltRepeatNumDirect(CSystemManager::kUnreadEnding);
    s.EndBarline(1)->SetAltRepeatNumDirect(CSystemManager::kUnreadEnding);
    s.EndBarline(1)->SetAltRepeatEndDirect(true);
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().PostRecogGuessAltRepeatNumbers(&s.op()); }));
    EXPECT_EQ(s.EndBarline(0)->GetAltRepeatNum(), 1u);
    EXPECT_EQ(s.EndBarline(1)->GetAltRepeatNum(), 2u);
}

// ---------------------------------------------------------------------------
// Ossias

TEST(RecogOssias, NeighbouringOssiaStavesBecomeOne)
{
    // [ordinary, ossia, ossia, ordinary, ossia]: the first ossia's notes go
    // into the second; the lone ossia below stays as it is.
    RecogScore s(1, 2);
    s.AddStaff(kStaffOssiaBelow);
    s.AddStaff(kStaffOssiaBelow);
    s.AddStaff(kStaffNormal);
    s.AddStaff(kStaffOssiaBelow);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 2; ++i)
            s.measureOf(j, i)->SetVisibleDirect(true);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, 0), 4000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(2, 1), 9000), 0), 0x8002);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(4, 1), 5000), 0), 0x8006);
    const std::string last = MeasureContents(s.measureOf(4, 1));

    s.manager().PostRecogJoinOssias();

    EXPECT_EQ(s.manager().GetNumOfStaffs(), 5);
    EXPECT_EQ(MeasureContents(s.measureOf(1, 0)), "");
    EXPECT_EQ(MeasureContents(s.measureOf(2, 0)), "vert@4000");
    EXPECT_EQ(MeasureContents(s.measureOf(2, 1)), "vert@9000");
    EXPECT_EQ(MeasureContents(s.measureOf(4, 1)), last);
    ExpectSoundGrid(s.score());
}

// ---------------------------------------------------------------------------
// Piano set-up

TEST(RecogPiano, TwoOrdinaryStavesBecomeAGrandStaff)
{
    struct Case
    {
        const char* name;
        std::string staves;              // 'n' ordinary, 'a' ossia above, 'b' ossia below
        std::vector<uint32_t> before;    // bracketing flags
        std::vector<uint32_t> after;
    };
    const std::vector<Case> cases = {
        {"two staves", "nn", {7, 7}, {0x307, 0x507}},
        {"old brace and group bits go", "nn", {0x777, 0x0F0}, {0x307, 0x580}},
        {"an ossia between them is a member", "nbn", {7, 7, 7}, {0x307, 0x107, 0x507}},
        {"ossias outside are left out", "anna", {0x7, 0x7, 0x7, 0x777}, {0x7, 0x307, 0x507, 0x7}},
        {"three staves stay", "nnn", {7, 0x777, 7}, {7, 0x777, 7}},
        {"one staff stays", "n", {0x777}, {0x777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(1, 2);
        for (std::size_t i = 1; i < c.staves.size(); ++i)
            s.AddStaff(c.staves[i] == 'a' ? kStaffOssiaAbove : c.staves[i] == 'b' ? kStaffOssiaBelow : kStaffNormal);
        if (c.staves[0] == 'a')
            s.staff(0)->SetKind(kStaffOssiaAbove);
        for (std::size_t i = 0; i < c.before.size(); ++i)
            s.staff(static_cast<int>(i))->SetBracketingDirect(c.before[i]);
        s.manager().SetPianoGrandStaff(nullptr);
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(s.staff(static_cast<int>(i))->GetBracketing(), c.after[i]) << i;
    }
}

// The pan every voice of the staff's first measure is given (-1: none, -2:
// the voices disagree).
int PanOf(const CStaff* staff)
{
    int pan = -1;
    for (const CMeasureChunk* chunk : staff->GetMeasure(0)->GetChunks()) {
        const auto* control = dynamic_cast<const CControlEvChunk*>(chunk);
        if (control == nullptr || control->GetValue1() != CStaff::kPanController)
            continue;
        const int value = control->GetValue2() >> 7;
        pan = pan == -1 || pan == value ? value : -2;
    }
    return pan;
}

TEST(RecogPiano, TheUpperStaffPansRightTheLowerLeft)
{
    RecogScore s(2, 1);
    s.manager().SetPianoPan(nullptr, s.staff(0), s.staff(1));
    EXPECT_EQ(PanOf(s.staff(0)), 114);
    EXPECT_EQ(PanOf(s.staff(1)), 14);
}

TEST(RecogPiano, PanAndGrandStaffUndoAsOneAction)
{
    RecogScore s(2, 2);
    NameStaves(s.score());
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] {
        s.manager().SetPianoPan(&s.op(), s.staff(0), s.staff(1));
        s.manager().SetPianoGrandStaff(&s.op());
    }));
    EXPECT_EQ(s.staff(0)->GetBracketing(), CStaff::kDefaultBracketing | CSystemManager::kGrandStaffFirst);
}

// ---------------------------------------------------------------------------
// The part's templates and names

TEST(RecogPart, TheSettingOfEachStaffFollowsTheRowOfItsStaffCount)
{
    const std::vector<std::pair<std::pair<int, int>, unsigned>> table = {
        {{1, 0}, 1872}, {{2, 0}, 1873}, {{2, 1}, 1874}, {{3, 0}, 1875}, {{3, 2}, 1877},
        {{4, 0}, 1878}, {{4, 3}, 1881}, {{5, 0}, 0},    {{2, 2}, 0},    {{0, 0}, 0},
        {{3, -1}, 0},
    };
    for (const auto& [key, setting] : table)
        EXPECT_EQ(CPart::RecogTemplateSetting(key.first, key.second), setting) << key.first << "," << key.second;
}

// The template index of every staff.
std::vector<int> Templates(RecogScore& s)
{
    std::vector<int> templates;
    for (int j = 0; j < s.manager().GetNumOfStaffs(); ++j)
        templates.push_back(s.staff(j)->GetTemplateIndex());
    return templates;
}

TEST(RecogPart, StavesTakeTheTemplatesOfTheirSettingsAndPianoPairsArePanned)
{
    struct Case
    {
        const char* name;
        int staves;
        std::vector<std::pair<unsigned, int>> settings;
        std::vector<int> templates;
        std::vector<int> pans;
        bool grandStaff;
    };
    const std::vector<Case> cases = {
        {"one staff", 1, {{1872, 5}}, {5}, {-1}, false},
        {"one staff, the default", 1, {}, {9}, {-1}, false},
        {"two staves: a piano", 2, {{1873, 0}, {1874, 1}}, {0, 1}, {114, 14}, true},
        {"two staves that are no piano", 2, {{1873, 3}, {1874, 1}}, {3, 1}, {-1, -1}, false},
        {"three staves, settings 1875 to 1877", 3, {{1875, 40}, {1876, 0}, {1877, 1}}, {40, 0, 1}, {-1, 114, 14},
         false},
        {"three staves, the defaults", 3, {}, {24, 0, 1}, {-1, 114, 14}, false},
        {"four staves, two pianos", 4, {{1878, 0}, {1879, 1}, {1880, 0}, {1881, 1}}, {0, 1, 0, 1},
         {114, 14, 114, 14}, false},
        {"four staves, the defaults", 4, {}, {66, 67, 0, 1}, {-1, -1, 114, 14}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogSettings settings(c.settings, {});
        RecogScore s(c.staves, 2);
        s.AddNotes(0);
        s.AddNotes(1);
        s.part().PostRecogRecalculation(nullptr, nullptr);
        EXPECT_EQ(Templates(s), c.templates);
        for (int j = 0; j < c.staves; ++j) {
            EXPECT_EQ(PanOf(s.staff(j)), c.pans[static_cast<std::size_t>(j)]) << j;
            EXPECT_EQ((s.staff(j)->GetBracketing() & 0x700) != 0, c.grandStaff) << j;
        }
        EXPECT_EQ(s.undo().GetUndoStackLength(), 0u) << "nothing recorded";
    }
}

// A page read from a scan sounds as printed: a staff given a template
// that transposes (a guitar sounds an octave below its notes, a clarinet in
// B flat a tone) takes its name and program, not its transposition.
TEST(RecogPart, StavesSoundTheirPrintedPitchesWhateverTemplateTheyTake)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned, int>> settings;
        int program;  // the template's
    };
    const Case cases[] = {
        {"the default, a nylon guitar", {}, 24},
        {"a clarinet in B flat", {{1872, 28}}, 71},
        {"a flute, which does not transpose", {{1872, 21}}, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogSettings settings(c.settings, {});
        RecogScore s(1, 2);
        s.AddNotes(0);
        s.part().PostRecogRecalculation(nullptr, nullptr);
        const int index = s.staff(0)->GetTemplateIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, s.score().GetVoices().m_nCount);
        EXPECT_EQ(s.score().GetVoices().m_aVoices[static_cast<std::size_t>(index)].nProgram, c.program);
        for (int voice = 0; voice < CStaff::kVoices; ++voice) {
            const CMidiInstrument* instrument = StaffInstrument(s.staff(0), voice);
            ASSERT_NE(instrument, nullptr);
            EXPECT_EQ(instrument->GetTransposition(), 0) << voice;
            EXPECT_EQ(instrument->GetBasicInstrument(), c.program) << voice;
        }
        EXPECT_EQ(s.undo().GetUndoStackLength(), 0u) << "nothing recorded";
    }
}

TEST(RecogPart, APickupPlaysAsLongAsItsNotesAFullFirstBarAsLongAsItsTime)
{
    struct Case
    {
        const char* name;
        int beats;    // of a quarter beat; the first measure holds a quarter
        bool locked;  // the first system's length is its time signature's
    };
    const Case cases[] = {
        {"a quarter in 3/4: a pickup", 3, false},
        {"a quarter in 1/4: a full bar", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogSettings settings({}, {});
        RecogScore s(2, 2);
        s.AddTime(0, c.beats, 4);
        s.AddNotes(0);
        s.AddNotes(1);
        s.part().PostRecogRecalculation(nullptr, nullptr);
        EXPECT_EQ(s.system(0)->LockToTimeSignature(), c.locked);
        EXPECT_TRUE(s.system(1)->LockToTimeSignature());
    }
}

TEST(RecogSystems, ABarSplitByABarlinePlaysAsItsTwoParts)
{
    struct Case
    {
        const char* name;
        int barline;            // between the second and the third system
        int second, third;      // quarters they hold (the first holds four)
        bool split;             // the two follow their contents
    };
    const Case cases[] = {
        {"three and one around a begin repeat", kBarlineBeginRepeat, 3, 1, true},
        {"two and two around an end repeat", kBarlineEndRepeat, 2, 2, true},
        {"three and one around a double barline", kBarlineDouble, 3, 1, true},
        {"three and one around a plain barline (one read inside the bar)", kBarlineSingle, 3, 1, true},
        {"one and one: no bar between them", kBarlineSingle, 1, 1, false},
        {"three and two: no bar between them", kBarlineBeginRepeat, 3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogScore s(1, 4);
        s.AddTime(0, 4, 4);
        s.manager().CheckTimeSignatures();
        const int quarters[] = {4, c.second, c.third, 4};
        for (int i = 0; i < 4; ++i)
            for (int q = 0; q < quarters[i]; ++q)
                s.AddNote(s.AddStem(s.AddEvent(s.measureOf(0, i), 1000 + 7000 * q), 0), 0x8004);
        s.SetBarlineType(s.EndBarline(1), c.barline);
        for (int i = 0; i < 4; ++i)
            s.measureOf(0, i)->SetupTimePositions(false);
        s.op().BeginOperation(0);
        s.manager().PostRecogSplitBars(&s.op());
        s.op().FinishOperation();
        EXPECT_TRUE(s.system(0)->LockToTimeSignature());
        EXPECT_EQ(s.system(1)->LockToTimeSignature(), !c.split);
        EXPECT_EQ(s.system(2)->LockToTimeSignature(), !c.split);
        EXPECT_TRUE(s.system(3)->LockToTimeSignature());
    }
}

TEST(RecogSystems, ALinePrintedWithoutBarlinesPlaysAllItHolds)
{
    // Quarters in the staves of a 4/4 system: from two bars on in two
    // staves or more, and in every staff with music, it follows its
    // content, and where most of its staves fill one time it is counted in
    // bars of that time; a lone staff that long is rather a voice read
    // after another, and the bar keeps it.
    struct Case
    {
        std::vector<int> quarters;  // per staff
        bool locked;                // the line's first system
        int bars;                   // systems the line becomes
    };
    const Case cases[] = {
        {{4, 4}, true, 1},       {{7, 8}, true, 1},  {{8, 8}, true, 2}, {{13, 9, 12}, false, 1},
        {{13, 4}, true, 1},      {{12, 0}, true, 1}, {{13}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.quarters));
        const int staves = static_cast<int>(c.quarters.size());
        RecogScore s(staves, 2);
        s.AddTime(0, 4, 4);
        s.manager().CheckTimeSignatures();
        for (int j = 0; j < staves; ++j) {
            for (int q = 0; q < c.quarters[static_cast<std::size_t>(j)]; ++q)
                s.AddNote(s.AddStem(s.AddEvent(s.measureOf(j, 0), 500 + 700 * q), 0), 0x8004);
            for (int q = 0; q < 4; ++q)
                s.AddNote(s.AddStem(s.AddEvent(s.measureOf(j, 1), 1000 + 7000 * q), 0), 0x8004);
            for (int i = 0; i < 2; ++i)
                s.measureOf(j, i)->SetupTimePositions(false);
        }
        s.op().BeginOperation(0);
        s.manager().PostRecogSplitBars(&s.op());
        s.op().FinishOperation();
        EXPECT_EQ(s.system(0)->LockToTimeSignature(), c.locked);
        const int systems = static_cast<int>(s.manager().GetNumOfSystems());
        EXPECT_EQ(systems - 1, c.bars);
        EXPECT_TRUE(s.system(systems - 1)->LockToTimeSignature());
        // The line keeps all it holds.
        uint32_t held = 0;
        for (int i = 0; i + 1 < systems; ++i)
            held += s.system(i)->PlanContentTime();
        const int most = *std::max_element(c.quarters.begin(), c.quarters.end());
        EXPECT_EQ(held, static_cast<uint32_t>(most * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
    }
}

TEST(RecogPart, FiveStavesAreNamedAndNumbered)
{
    RecogScore s(5, 1);
    s.AddStaff(kStaffOssiaBelow);  // ossias keep their own names
    s.part().PostRecogRecalculation(nullptr, nullptr);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(std::string(s.staff(j)->GetName().GetString()), "Part " + std::to_string(j + 1));
        EXPECT_EQ(std::string(s.staff(j)->GetNameAbbr().GetString()), "Prt" + std::to_string(j + 1));
        EXPECT_EQ(s.staff(j)->GetTemplateIndex(), 0);
    }
    EXPECT_EQ(std::string(s.staff(5)->GetName().GetString()), "Ossia (bottom)");
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

TEST(RecogPart, TablatureStavesTakeTheirTemplateByTheFirstMeasuresLines)
{
    // Staff 0 stays ordinary; staff 1 reads as six-line, staff 2 as
    // four-line tablature.
    RecogSettings settings({}, {});
    RecogScore s(3, 2);
    for (int i = 0; i < 2; ++i) {
        s.SetLines(1, i, 6);
        s.SetLines(2, i, 4);
    }
    s.part().PostRecogRecalculation(nullptr, nullptr);
    EXPECT_FALSE(s.staff(0)->IsTabulature());
    ASSERT_TRUE(s.staff(1)->IsTabulature());
    ASSERT_TRUE(s.staff(2)->IsTabulature());
    EXPECT_EQ(Templates(s), (std::vector<int>{24, CStaff::kSixStringTemplate, CStaff::kOtherTablatureTemplate}));
    EXPECT_TRUE(s.staff(1)->GetOwnName().IsEmpty());
    EXPECT_TRUE(s.staff(2)->GetAbbreviation().IsEmpty());
}

// ---------------------------------------------------------------------------
// The whole clean-up

// A page with a bit of every pass: a six-line staff under an ordinary one,
// a key system behind a double barline, a clef system before a begin
// repeat, and two endings that were not read.
void BuildRecognizedPage(ChunkScore& s, bool clefSystem = true)
{
    for (int j = 0; j < s.manager().GetNumOfStaffs(); ++j)
        for (int i = 0; i < 7; ++i)
            s.measureOf(j, i)->SetVisibleDirect(true);
    for (int i = 0; i < 6; ++i)
        SetLines(s, 1, i, 6);
    AddNotes(s, 0);
    AddKey(s, 1, 2);
    AddNotes(s, 2);
    if (clefSystem)
        s.AddClef(s.measureOf(0, 3), 0, kClefBass);
    else
        AddTime(s, 3, 3, 4);
    AddNotes(s, 4);
    AddNotes(s, 5);
    SetBarlineType(EndBarline(s, 0), kBarlineDouble);
    SetBarlineType(EndBarline(s, 3), kBarlineBeginRepeat);
    EndBarline(s, 4)->SetAltRepeatNumDirect(CSystemManager::kUnreadEnding);
    EndBarline(s, 5)->SetAltRepeatNumDirect(CSystemManager::kUnreadEnding);
    EndBarline(s, 5)->SetAltRepeatEndDirect(true);
    s.Settle();
    s.manager().SetupTimePositions();
    NameStaves(s.score());
}

TEST(RecogRecalculation, ThePassesRunInTheirOrder)
{
    RecogScore s(2, 7);
    BuildRecognizedPage(s);
    CDictionary dictionary;
    s.manager().PostRecogRecalculation(nullptr, &dictionary, nullptr);
    EXPECT_FALSE(s.staff(0)->IsTabulature());
    EXPECT_TRUE(s.staff(1)->IsTabulature());
    EXPECT_EQ(Systems(s.manager()), (std::vector<std::string>{"nc", "nk", "nc", "n", "-"}));
    // The endings are numbered after the joins: 1 then 2.
    EXPECT_EQ(s.EndBarline(2)->GetAltRepeatNum(), 1u);
    EXPECT_EQ(s.EndBarline(3)->GetAltRepeatNum(), 2u);
    ExpectSoundGrid(s.score());
}

TEST(RecogRecalculation, TheWholeCleanUpIsOneUndoableAction)
{
    // A time system in place of the clef system (see the joins above).
    RecogScore s(2, 7);
    BuildRecognizedPage(s, false);
    s.ExpectUndoAndRedo(AsOneAction(s, [&s] { s.manager().PostRecogRecalculation(&s.op(), nullptr, nullptr); }));
}

TEST(RecogRecalculation, WithoutHistoryTheSameChangeIsMadeAndNothingRecorded)
{
    ExpectSameWithoutHistory(
        [](ChunkScore& built) {
            built.AddStaff();
            BuildRecognizedPage(built, false);
        },
        [](ChunkScore& built, CScoreOperator& op) { built.manager().PostRecogRecalculation(&op, nullptr, nullptr); },
        7);
}

TEST(RecogRecalculation, EveryProgressRangeItOpensItCloses)
{
    RecogScore s(2, 7);
    BuildRecognizedPage(s);
    CProgressInterface progress([](CProgressInterface*, void*) { return 0; }, nullptr, 0);
    s.manager().PostRecogRecalculation(nullptr, nullptr, &progress);
    progress.Step();
    EXPECT_DOUBLE_EQ(progress.GetPos(), 1.0);
}

} // namespace
} // namespace qn
