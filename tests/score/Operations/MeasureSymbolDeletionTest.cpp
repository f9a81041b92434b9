// Deleting a measure symbol: each deletion is one step with its caption that
// records, before the deletion itself, the changes that take the symbol to
// its defaults (or keep its current values); undo re-creates the symbol
// under its identifier and gives every property back, checked against
// whole saves of the score; an earlier step of the history that names the
// symbol applies to the re-created one.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/ArpeggioOperations.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/GuitarChordOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/MeasureSymbolOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A part of two staves through three systems, with a one-note chord in
// every measure.
class DeletionScore : public ChunkScore
{
public:
    DeletionScore() : ChunkScore(3)
    {
        AddStaff();
        for (int system = 0; system < 3; ++system)
            for (int staff = 0; staff < 2; ++staff) {
                CVerticalEventChunk* event = AddEvent(measureOf(staff, system), 8000);
                AddNote(AddStem(event, 0), 0x88003);
                events.push_back(event);
            }
        Settle();
    }

    CSystem* system(int i) { return manager().GetSystemRef(static_cast<unsigned long>(i)); }
    CVerticalEventChunk* event(int staff, int systemIndex) { return events[static_cast<std::size_t>(systemIndex * 2 + staff)]; }
    // Runs the change as one undoable step.
    void Step(const std::function<void()>& change)
    {
        op().BeginOperation(44000);
        change();
        op().FinishOperation();
    }

    std::vector<CVerticalEventChunk*> events;
};

// What a row builds: an undoable change of the symbol, and its deletion.
struct Actions
{
    std::function<void()> change;
    std::function<void()> remove;
};

struct DeletionCase
{
    const char* name;
    unsigned caption;
    // The atoms the deletion records, in order.
    std::vector<std::type_index> recorded;
    std::function<Actions(DeletionScore&)> build;
};

using T = std::type_index;

const std::vector<DeletionCase>& Cases()
{
    static const std::vector<DeletionCase> cases = {
        {"tablature clef with its strings",
         44071,
         {T(typeid(COpClefChg)), T(typeid(COpHideChunk)), T(typeid(COpClefTabStringPitch)),
          T(typeid(COpClefTabStringPitch)), T(typeid(COpClefTabStringPitch)), T(typeid(COpClefDel))},
         [](DeletionScore& s) {
             CClefChunk* clef = CClefChunk::InsertClef(nullptr, s.measureOf(1, 1), 3000, s.NewID());
             clef->SetClefType(nullptr, kClefTablature);
             for (int string = 0; string < 3; ++string)
                 clef->SetMidiPitchForTabulatureStringDirect(string, 40 + 5 * string);
             return Actions{[&s, clef] { clef->SetHidden(&s.op(), true); },
                            [&s, clef] { EXPECT_TRUE(clef->Remove(&s.op(), nullptr)); }};
         }},
        {"key signature",
         44069,
         {T(typeid(COpKeySignatureChg)), T(typeid(COpHideKeySignature)), T(typeid(COpKeySignatureDel))},
         [](DeletionScore& s) {
             CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measureOf(0, 0))
                 ->Set(nullptr, 1, CKeySignatureChunk::kSharps, false);
             CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measureOf(0, 1));
             key->Set(nullptr, 3, CKeySignatureChunk::kFlats, true);
             return Actions{[&s, key] { key->SetHidden(&s.op(), true); },
                            [&s, key] { EXPECT_TRUE(key->Remove(&s.op(), nullptr)); }};
         }},
        {"time signature",
         44068,
         {T(typeid(COpTimeSignatureChg)), T(typeid(COpHideTimeSignature)), T(typeid(COpTimeSignatureDel))},
         [](DeletionScore& s) {
             CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID())->SetNumDenom(nullptr, 4, 4, true);
             CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(1), s.NewID());
             time->SetNumDenom(nullptr, 2, 0, false);
             return Actions{[&s, time] { time->SetHidden(&s.op(), true); },
                            [&s, time] { EXPECT_TRUE(time->Remove(&s.op(), nullptr)); }};
         }},
        {"arpeggio chain",
         44119,
         // The upper one's range and spread, its link down, the lower one
         // the same way, then the upper one itself.
         {T(typeid(COpArpeggioChangePitches)), T(typeid(COpArpeggioProperty)), T(typeid(COpArpeggioConnect)),
          T(typeid(COpArpeggioChangePitches)), T(typeid(COpArpeggioProperty)), T(typeid(COpArpeggioDel)),
          T(typeid(COpArpeggioDel))},
         [](DeletionScore& s) {
             CArpeggioChunk* upper = nullptr;
             s.Step([&] {
                 upper = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 1), kArpeggioDown);
                 CArpeggioChunk* lower = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(1, 1), kArpeggioPlain);
                 upper->ConnectDownTo(&s.op(), lower);
                 lower->SetPitches(&s.op(), 0x88006, 0x87FFE);
             });
             return Actions{[&s, upper] { upper->SetDurationProperty(&s.op(), 48); },
                            [&s, upper] { EXPECT_TRUE(upper->Remove(&s.op(), nullptr)); }};
         }},
        {"guitar chord",
         44067,
         {T(typeid(COpGuitarChordChunkChange)), T(typeid(COpMeasureChunkSimplePosPitch)),
          T(typeid(COpGuitarChordChunkDel))},
         [](DeletionScore& s) {
             CGuitarChordChunk* chord = nullptr;
             s.Step([&] {
                 chord = CGuitarChordChunk::Create(&s.op(), s.measureOf(0, 2), 1200);
                 chord->SetBasePitchEx(&s.op(), 0x08801000);
             });
             CGuitarChunkData data = chord->GetChord();
             data.SetChordData(0x45, 0x82, "m", "7", nullptr);
             data.MxSetShape(0, 3, 1);
             return Actions{[&s, chord, data] { chord->ChangeChord(&s.op(), data, 2); },
                            [&s, chord] { EXPECT_TRUE(chord->Remove(&s.op(), nullptr)); }};
         }},
        {"hidden guitar chord",
         44067,
         {T(typeid(COpGuitarChordChunkChange)), T(typeid(COpMeasureChunkSimplePosPitch)), T(typeid(COpHideChunk)),
          T(typeid(COpGuitarChordChunkDel))},
         [](DeletionScore& s) {
             CGuitarChordChunk* chord = nullptr;
             s.Step([&] { chord = CGuitarChordChunk::Create(&s.op(), s.measureOf(1, 1), 4000); });
             chord->SetHiddenDirect(true);
             return Actions{[&s, chord] { chord->SetBasePitchEx(&s.op(), 0x08801200); },
                            [&s, chord] { EXPECT_TRUE(chord->Remove(&s.op(), nullptr)); }};
         }},
        {"dynamic mark",
         44040,
         {T(typeid(COpMeasureChunkSimplePosPitch)), T(typeid(COpHideChunk)), T(typeid(COpDynamicsSymbolVolume)),
          T(typeid(COpMeasureChunkSetUncommonName)), T(typeid(COpSimpleMeasureChunkDel))},
         [](DeletionScore& s) {
             CDynaSymbolChunk* mark = nullptr;
             s.Step([&] { mark = CDynaSymbolChunk::Create(&s.op(), s.measureOf(1, 0), 7, 1000); });
             mark->SetBasePitchExDirect(0x08801400);
             mark->SetHiddenDirect(true);
             mark->SetUncommonNameDirect(CString("mf espr."));
             return Actions{[&s, mark] { mark->ChangeVolume(&s.op(), 66); },
                            [&s, mark] { EXPECT_TRUE(mark->Remove(&s.op(), nullptr)); }};
         }},
    };
    return cases;
}

std::vector<std::type_index> RecordedAtoms(const COperation* step)
{
    std::vector<std::type_index> atoms;
    const auto* multi = dynamic_cast<const CMultiOperation*>(step);
    for (int i = 0; multi != nullptr && i < multi->GetCount(); ++i) {
        const COperation& atom = *multi->GetOperation(i);
        atoms.emplace_back(typeid(atom));
    }
    return atoms;
}

std::vector<std::string> Names(const std::vector<std::type_index>& types)
{
    std::vector<std::string> names;
    for (const std::type_index& type : types)
        names.emplace_back(type.name());
    return names;
}

TEST(MeasureSymbolDeletion, EachDeletionRecordsItsResetsFirstAndUndoesExactly)
{
    for (const DeletionCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        DeletionScore s;
        const Actions actions = c.build(s);
        s.ExpectUndoAndRedo(actions.remove);
        const COperation* step = s.undo().GetLastOperation();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->GetCaptionID(), c.caption);
        EXPECT_EQ(Names(RecordedAtoms(step)), Names(c.recorded));
    }
}

TEST(MeasureSymbolDeletion, AnEarlierStepNamingTheSymbolAppliesToTheRecreatedOne)
{
    for (const DeletionCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        DeletionScore s;
        const Actions actions = c.build(s);
        const std::vector<char> original = SaveBytes(s.score());
        s.Step(actions.change);
        const std::vector<char> changed = SaveBytes(s.score());
        ASSERT_NE(changed, original);
        actions.remove();
        const std::vector<char> removed = SaveBytes(s.score());
        // Undoing the deletion and then the change: the change's inverse
        // finds the re-created symbol by its identifier.
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_TRUE(SaveBytes(s.score()) == changed);
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_TRUE(SaveBytes(s.score()) == original);
        ExpectSoundGrid(s.score());
        // And forward again, twice.
        ASSERT_TRUE(s.undo().Redo());
        EXPECT_TRUE(SaveBytes(s.score()) == changed);
        ASSERT_TRUE(s.undo().Redo());
        EXPECT_TRUE(SaveBytes(s.score()) == removed);
    }
}

TEST(MeasureSymbolDeletion, AChordDeletionByIdentifierFindsTheChordWhenItRuns)
{
    DeletionScore s;
    CGuitarChordChunk* chord = nullptr;
    s.Step([&] { chord = CGuitarChordChunk::Create(&s.op(), s.measureOf(0, 1), 2500); });
    const uint32_t id = chord->GetID();
    // An identifier the measure does not hold: nothing happens.
    s.op().BeginOperation(44067);
    EXPECT_FALSE(s.op().ExecuteAtom(new COpGuitarChordChunkDel(s.measureOf(0, 1), id + 1000, 2500)));
    s.op().FinishOperation();
    EXPECT_EQ(s.measureOf(0, 1)->FindChunkByID(id), chord);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44067);
        EXPECT_TRUE(s.op().ExecuteAtom(new COpGuitarChordChunkDel(s.measureOf(0, 1), id, 2500)));
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.measureOf(0, 1)->FindChunkByID(id), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    CChunk* back = s.measureOf(0, 1)->FindChunkByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CGuitarChordChunk*>(back)->GetLogicalPos(), 2500);
}

} // namespace
} // namespace qn
