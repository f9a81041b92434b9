// Copy and paste of a part's systems: the clipboard part's manager pastes
// its systems and then its staves' spanning symbols into a target part;
// the clef clean-up around an inserted stretch; the clean-ups after a
// paste (incomplete symbols, template indexes after the voice merge, text
// styles).  Undo and redo are checked against whole saves.
#include "../Chunks/ChunkTestSupport.h"
#include "StructureTestSupport.h"

#include "Score/Chunks/TextChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

char ClefLetter(ClefType type)
{
    return type == kClefTreble ? 'T' : type == kClefBass ? 'B' : type == kClefAlto ? 'A' : '?';
}

ClefType ClefOf(char letter)
{
    return letter == 'B' ? kClefBass : letter == 'A' ? kClefAlto : kClefTreble;
}

// The clef chunks of a staff's measures, one letter each ("-" for none),
// measures separated by spaces.
std::string Clefs(ChunkScore& s, int staff = 0)
{
    std::string text;
    for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i) {
        std::string cell;
        for (const CMeasureChunk* chunk : s.manager().GetSystemRef(i)->GetMeasure(staff)->GetChunks())
            if (chunk->GetType() == CClefChunk::kType)
                cell += ClefLetter(static_cast<const CClefChunk*>(chunk)->GetClefType());
        text += (i > 0 ? " " : "") + (cell.empty() ? std::string("-") : cell);
    }
    return text;
}

// Clefs at the start of the staff's measures from letters as Clefs gives
// them (one letter or "-" per measure).
void PlaceClefs(ChunkScore& s, const std::string& clefs, int staff = 0)
{
    int system = 0;
    for (char letter : clefs) {
        if (letter == ' ') {
            ++system;
            continue;
        }
        if (letter != '-')
            s.AddClef(s.measureOf(staff, system), 0, ClefOf(letter));
    }
}

struct ClefCase
{
    const char* name;
    std::string clefs;
    int first;  // the inserted stretch, by system
    int last;
    std::string after;
};

TEST(PasteClefs, AnInsertedStretchDropsARepeatedClefAndKeepsTheClefAfterIt)
{
    const std::vector<ClefCase> cases = {
        {"a treble at the start of a treble staff goes", "T T -", 1, 1, "T - -"},
        {"a change to bass gets treble back after the stretch", "T B -", 1, 1, "T B T"},
        {"both in a longer stretch", "T T B -", 1, 2, "T - B T"},
        {"a repeated clef then a change inside the stretch", "T T B - -", 1, 3, "T - B - T"},
        {"nothing is added when the stretch ends the staff", "T B", 1, 1, "T B"},
        {"music after with a clef of its own keeps it", "T B B", 1, 1, "T B B"},
        {"a stretch at the start of the staff has nothing before it", "T B -", 0, 1, "T B -"},
        {"a different clef at the start stays", "T A T", 1, 1, "T A T"},
        {"no clef in force before: nothing", "- T -", 1, 1, "- T -"},
    };
    for (const ClefCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(static_cast<int>((c.clefs.size() + 1) / 2));
        PlaceClefs(s, c.clefs);
        s.Settle();
        ASSERT_EQ(Clefs(s), c.clefs);
        const auto clean = [&] {
            s.manager().SetupClefsAfterPasteInsert(&s.op(), s.measure(c.first), s.measure(c.last));
        };
        if (c.after == c.clefs) {
            const std::vector<char> before = SaveBytes(s.score());
            const unsigned actions = s.undo().GetUndoStackLength();
            AsOneAction(s, clean)();
            EXPECT_TRUE(SaveBytes(s.score()) == before);
            EXPECT_EQ(s.undo().GetUndoStackLength(), actions);
        } else {
            s.ExpectUndoAndRedo(AsOneAction(s, clean));
        }
        EXPECT_EQ(Clefs(s), c.after);
        // A measure without a clef of its own goes on in the clef before it.
        for (int i = 1; i < static_cast<int>(s.manager().GetNumOfSystems()); ++i)
            if (!s.measure(i)->HasChunkType(CClefChunk::kType)) {
                EXPECT_EQ(s.measure(i)->GetBeginingClef(), s.measure(i - 1)->GetEndingClef()) << i;
            }
    }
}

TEST(PasteClefs, TheSystemFormCleansEveryStaff)
{
    ChunkScore s(3);
    s.AddStaff();
    PlaceClefs(s, "T T -", 0);
    PlaceClefs(s, "B T -", 1);
    s.Settle();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        s.manager().SetupClefsAfterPasteInsert(&s.op(), s.system(1), s.system(1));
    }));
    EXPECT_EQ(Clefs(s, 0), "T - -");
    EXPECT_EQ(Clefs(s, 1), "B T B");
}

TEST(PasteClefs, WithoutHistoryTheCleanUpIsTheSame)
{
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            PlaceClefs(s, "T T B -");
            s.Settle();
        },
        [](ChunkScore& s, CScoreOperator& op) {
            s.manager().SetupClefsAfterPasteInsert(&op, s.measure(1), s.measure(2));
        },
        4);
}

// ---------------------------------------------------------------------------
// Copy marks

TEST(PartCopyMarks, OnlyTheLastStaffsSelectionMarksItsStaffAndItsSystem)
{
    ChunkScore s(2);
    s.AddStaff();
    s.AddStaff();
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(2, 1), 2000), 0);
    s.AddNote(stem, 0x80000 | 32772);
    s.Settle();
    stem->Select();
    // The systems are asked first: the staves read their measures' marks.
    EXPECT_TRUE(s.manager().SelectedToCopy());
    EXPECT_FALSE(s.system(0)->IsToCopy());
    EXPECT_TRUE(s.system(1)->IsToCopy());
    EXPECT_FALSE(s.staff(0)->IsToCopy());
    EXPECT_FALSE(s.staff(1)->IsToCopy());
    EXPECT_TRUE(s.staff(2)->IsToCopy());
    s.manager().ToCopy(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(s.staff(i)->IsToCopy());
    EXPECT_FALSE(s.system(1)->IsToCopy());
    stem->Unselect();
    EXPECT_FALSE(s.manager().SelectedToCopy());
}

// ---------------------------------------------------------------------------
// The paste of a part's systems

// A clipboard part of two systems: a stem at 1000 and a treble clef in the
// first measure, a stem at 2000 and a bass clef in the second, a hairpin
// from the first to the second.
void BuildClip(ChunkScore& clip)
{
    PlaceClefs(clip, "T B");
    clip.AddStem(clip.AddEvent(clip.measure(0), 1000), 0);
    clip.AddStem(clip.AddEvent(clip.measure(1), 2000), 0);
    clip.Settle();
    clip.op().BeginOperation(0);
    CHairpinChunkData::Create(&clip.op(), clip.measure(0), 1000, clip.measure(1), 9000, kLongChunkCrescendo);
    clip.op().FinishOperation();
}

// The positions of a measure's events, "-" for none.
std::string PositionsOrDash(const CMeasure* measure)
{
    const std::string text = EventPositions(measure);
    return text.empty() ? "-" : text;
}

std::string PastedMusic(ChunkScore& s)
{
    std::string text;
    for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i)
        text += (i > 0 ? " | " : "") + PositionsOrDash(s.manager().GetSystemRef(i)->GetMeasure(0));
    return text;
}

struct PartPasteCase
{
    const char* name;
    bool insert;
    std::string music;
    std::string clefs;
};

TEST(PartPaste, SystemsThenSpanningSymbolsWithTheClefCleanUpOnlyWhenInserting)
{
    const std::vector<PartPasteCase> cases = {
        {"inserted", true, "- | 1000 | 2000 | - | -", "T - B T -"},
        // Merged into existing systems the music takes the staff's clefs.
        {"into existing systems", false, "- | 1000 | 2000", "T - -"},
    };
    for (const PartPasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore clip(2);
        BuildClip(clip);
        ChunkScore s(3);
        PlaceClefs(s, "T - -");
        s.Settle();
        ClipboardData options;
        options.m_bWithSignatures = true;
        options.m_bInsert = c.insert;
        CPasteAssociationsMap map;
        s.ExpectUndoAndRedo(
            [&] { clip.manager().PasteCopyOfSelf(&s.manager(), 1, &s.op(), &map, &options); });
        EXPECT_EQ(PastedMusic(s), c.music);
        EXPECT_EQ(Clefs(s), c.clefs);
        ASSERT_EQ(s.staff()->GetLongChunks().size(), 1u);
        const CLongChunkData* hairpin = s.staff()->GetLongChunks().front();
        EXPECT_EQ(hairpin->GetType(), CHairpinChunkData::kType);
        EXPECT_EQ(hairpin->GetBeginChunk()->GetMeasure(), s.measure(1));
        EXPECT_EQ(hairpin->GetEndChunk()->GetMeasure(), s.measure(2));
    }
}

TEST(PartPaste, NoTargetOrItselfChangesNothing)
{
    ChunkScore clip(2);
    BuildClip(clip);
    const std::vector<char> before = SaveBytes(clip.score());
    ClipboardData options;
    CPasteAssociationsMap map;
    clip.manager().PasteCopyOfSelf(nullptr, 0, &clip.op(), &map, &options);
    clip.manager().PasteCopyOfSelf(&clip.manager(), 0, &clip.op(), &map, &options);
    EXPECT_TRUE(SaveBytes(clip.score()) == before);
}

TEST(PartPaste, WithoutHistoryThePasteIsTheSame)
{
    ChunkScore clip(2);
    BuildClip(clip);
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            PlaceClefs(s, "T - -");
            s.Settle();
        },
        [&clip](ChunkScore& s, CScoreOperator& op) {
            ClipboardData options;
            options.m_bWithSignatures = true;
            options.m_bInsert = true;
            CPasteAssociationsMap map;
            clip.manager().PasteCopyOfSelf(&s.manager(), 1, &op, &map, &options);
        },
        3);
}

// ---------------------------------------------------------------------------
// Clean-ups after a paste

struct RenumberCase
{
    const char* name;
    std::vector<int> indexes;  // the staves' template indexes before
    std::vector<int> map;      // old index -> new index
    std::vector<int> after;
};

TEST(PasteCleanUp, TemplateIndexesAreRenumberedWithinTheVoiceMapOnly)
{
    const std::vector<RenumberCase> cases = {
        {"every staff in the map", {0, 1, 2}, {2, 0, 1}, {2, 0, 1}},
        {"an index past the map is left alone", {0, 3, 7}, {4, 5, 6, 8}, {4, 8, 7}},
        {"a negative index is left alone", {-1, 1}, {3, 4}, {-1, 4}},
        {"an empty map changes nothing", {0, 1}, {}, {0, 1}},
        {"indexes mapped onto themselves are not set", {0, 1}, {0, 1}, {0, 1}},
    };
    for (const RenumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        // A voice table of ten entries: every index of the cases names one.
        CVoices voices = s.score().GetVoices();
        voices.m_nCount = 10;
        s.score().SetVoices(&voices);
        for (std::size_t i = 1; i < c.indexes.size(); ++i)
            s.AddStaff();
        for (std::size_t i = 0; i < c.indexes.size(); ++i)
            s.staff(static_cast<int>(i))->SetTemplateIndexDirect(c.indexes[i]);
        const auto renumber = [&] {
            s.manager().RenumberStaffTemplateIndexes(&s.op(), c.map.data(), static_cast<int>(c.map.size()));
        };
        if (c.after == c.indexes) {
            const std::vector<char> before = SaveBytes(s.score());
            AsOneAction(s, renumber)();
            EXPECT_TRUE(SaveBytes(s.score()) == before);
        } else {
            s.ExpectUndoAndRedo(AsOneAction(s, renumber));
        }
        std::vector<int> indexes;
        for (int i = 0; i < s.manager().GetNumOfStaffs(); ++i)
            indexes.push_back(s.staff(i)->GetTemplateIndex());
        EXPECT_EQ(indexes, c.after);
    }
    // No map at all.
    ChunkScore s;
    s.staff()->SetTemplateIndexDirect(2);
    s.manager().RenumberStaffTemplateIndexes(&s.op(), nullptr, 5);
    EXPECT_EQ(s.staff()->GetTemplateIndex(), 2);
}

TEST(PasteCleanUp, IncompleteSymbolsAndTextStylesAcrossTheSystems)
{
    // A stem without notes in the second system; texts of style 2 in both.
    const auto build = [](ChunkScore& s) {
        CStemChunk* full = s.AddStem(s.AddEvent(s.measure(0), 2000), 0);
        s.AddNote(full, 0x80000 | 32772);
        s.AddStem(s.AddEvent(s.measure(1), 2000), 0);
        CScoreOperator direct(&s.doc, nullptr, &s.doc.GetIdGenerator());
        for (int system = 0; system < 2; ++system)
            CTextChunk::Create(&direct, s.measure(system), 5000)->SetDataDirect(CTextData(CString("dolce"), 2));
        s.Settle();
    };
    const auto styles = [](ChunkScore& s) {
        std::vector<int> found;
        for (int system = 0; system < 2; ++system)
            if (const auto* text = static_cast<const CTextChunk*>(s.measure(system)->GetFirstChunk(CTextChunk::kType)))
                found.push_back(text->GetData().GetStyle());
        return found;
    };
    {
        ChunkScore s(2);
        build(s);
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.manager().RemoveIncompleteSymbols(&s.op()); }));
        EXPECT_EQ(PositionsOrDash(s.measure(0)), "2000");
        const CVerticalEventChunk* event =
            static_cast<const CVerticalEventChunk*>(s.measure(1)->GetFirstChunk(CVerticalEventChunk::kType));
        EXPECT_TRUE(event == nullptr || event->GetVoicesCount(false) == 0);
    }
    {
        ChunkScore s(2);
        build(s);
        const std::multimap<int, int> map{{2, 5}};
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.manager().RenumberTextStylesInChunks(&s.op(), &map); }));
        EXPECT_EQ(styles(s), (std::vector<int>{5, 5}));
    }
    ExpectSameWithoutHistory(build, [](ChunkScore& s, CScoreOperator& op) { s.manager().RemoveIncompleteSymbols(&op); },
                             2);
    ExpectSameWithoutHistory(
        build,
        [](ChunkScore& s, CScoreOperator& op) {
            const std::multimap<int, int> map{{2, 5}};
            s.manager().RenumberTextStylesInChunks(&op, &map);
        },
        2);
}

} // namespace
} // namespace qn
