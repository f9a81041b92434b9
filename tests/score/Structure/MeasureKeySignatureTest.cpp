// A measure's key change as an edit: where a key starts, which measures it
// governs, and how a change confined to one measure leaves the next
// system's measure its key; undo and redo against whole saves.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/Operation.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;
constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;

struct Key
{
    int measure;
    int count;
    unsigned char kind;
};

// What a measure shows: its key's count and kind (-1 for no key) and
// whether the key starts there.
struct Shown
{
    int count;
    unsigned char kind;
    bool starts;
    bool operator==(const Shown& other) const
    {
        return count == other.count && kind == other.kind && starts == other.starts;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.count << "/" << static_cast<int>(shown.kind) << (shown.starts ? " starts" : "");
}

constexpr Shown kNone{-1, 0, false};

struct KeyCase
{
    const char* name;
    std::vector<Key> before;
    Key change;
    bool confine;
    std::vector<Shown> after;  // measures 0 to 3
};

std::vector<Shown> ShownKeys(ChunkScore& s)
{
    std::vector<Shown> shown;
    for (int i = 0; i < 4; ++i) {
        const CKeySignatureChunk* key = s.measure(i)->GetKeySignature();
        shown.push_back(key == nullptr ? kNone
                                       : Shown{key->GetAccidentalCount(), key->GetAccidentalKind(),
                                               key->IsFirst(s.measure(i))});
    }
    return shown;
}

TEST(MeasureKeySignature, AChangeStartsAKeyAndAConfinedOneGivesTheNextMeasureItsOld)
{
    const KeyCase cases[] = {
        {"confined on a staff without keys", {}, {1, 2, kSharps}, true,
         {kNone, {2, kSharps, true}, {0, 0, true}, {0, 0, false}}},
        {"not confined on a staff without keys", {}, {1, 2, kSharps}, false,
         {kNone, {2, kSharps, true}, {2, kSharps, false}, {2, kSharps, false}}},
        {"confined in the middle of a run", {{0, 3, kFlats}}, {1, 1, kSharps}, true,
         {{3, kFlats, true}, {1, kSharps, true}, {3, kFlats, true}, {3, kFlats, false}}},
        {"confined before the next key's start", {{0, 3, kFlats}, {2, 2, kSharps}}, {1, 1, kSharps}, true,
         {{3, kFlats, true}, {1, kSharps, true}, {2, kSharps, true}, {2, kSharps, false}}},
        {"confined where a key starts", {{0, 3, kFlats}, {2, 2, kSharps}}, {2, 4, kSharps}, true,
         {{3, kFlats, true}, {3, kFlats, false}, {4, kSharps, true}, {2, kSharps, true}}},
        {"confined in the last measure", {{0, 3, kFlats}}, {3, 1, kSharps}, true,
         {{3, kFlats, true}, {3, kFlats, false}, {3, kFlats, false}, {1, kSharps, true}}},
        {"the key of a measure without one made explicit", {{1, 2, kFlats}}, {0, 0, 0}, true,
         {{0, 0, true}, {2, kFlats, true}, {2, kFlats, false}, {2, kFlats, false}}},
        {"confined in a run of a key without accidentals", {{0, 0, kSharps}}, {1, 2, kSharps}, true,
         {{0, kSharps, true}, {2, kSharps, true}, {0, kSharps, true}, {0, kSharps, false}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(4);
        for (const Key& key : c.before)
            CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(key.measure))
                ->Set(nullptr, key.count, key.kind, false);
        s.ExpectUndoAndRedo([&] {
            s.measure(c.change.measure)->SetKeySignature(&s.op(), c.change.count, c.change.kind, c.confine);
        });
        EXPECT_EQ(ShownKeys(s), c.after);
        EXPECT_TRUE(s.measure(c.change.measure)->GetKeySignature()->GetShowChange());
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CKeySignatureChunk::kCaptionChangeKeySignature);
    }
}

TEST(MeasureKeySignature, TheKeyAMeasureShowsAlreadyRecordsNothing)
{
    ChunkScore s(3);
    CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0))->Set(nullptr, 3, kFlats, false);
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_EQ(s.measure(1)->SetKeySignature(&s.op(), 3, kFlats, true), s.measure(0)->GetKeySignature());
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(MeasureKeySignature, WithoutAnOperatorTheChangeIsDirect)
{
    ChunkScore s(3);
    CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0))->Set(nullptr, 3, kFlats, false);
    CKeySignatureChunk* key = s.measure(1)->SetKeySignature(nullptr, 1, kSharps, true);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->IsFirst(s.measure(1)));
    EXPECT_EQ(s.measure(2)->GetKeySignature()->GetAccidentalKind(), kFlats);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

TEST(MeasureKeySignature, TheStaffCheckGivesEveryMeasureItsKeyInOrder)
{
    // A staff whose measures name only the keys they start (as a loaded
    // file does): the check hands every later measure to the key before it,
    // each key's measures in system order, the chain of keys linked.
    ChunkScore s(7);
    CKeySignatureChunk* first = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    CKeySignatureChunk* second = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(4));
    first->Set(nullptr, 2, kSharps, false);
    second->Set(nullptr, 1, kFlats, false);
    for (int i : {1, 2, 3, 5, 6}) {
        if (CKeySignatureChunk* key = s.measure(i)->GetKeySignature())
            key->DeassociateFromMeasure(s.measure(i), false, nullptr);
    }
    ASSERT_EQ(first->GetMeasures(), std::vector<CMeasure*>{s.measure(0)});
    ASSERT_EQ(second->GetMeasures(), std::vector<CMeasure*>{s.measure(4)});
    s.staff()->CheckKeySignatures();
    EXPECT_EQ(first->GetMeasures(), (std::vector<CMeasure*>{s.measure(0), s.measure(1), s.measure(2), s.measure(3)}));
    EXPECT_EQ(second->GetMeasures(), (std::vector<CMeasure*>{s.measure(4), s.measure(5), s.measure(6)}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.measure(i)->GetKeySignature(), i < 4 ? first : second) << "measure " << i;
    EXPECT_EQ(first->GetNextKeySignature(), second);
    EXPECT_EQ(second->GetPrevKeySignature(), first);

    // Measures joining a key whose list is out of order leave it sorted,
    // equal places in the order they came.
    ChunkScore t(4);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, t.NewID(), t.measure(0));
    for (int i = 0; i < 4; ++i)
        key->DeassociateFromMeasure(t.measure(i), false, nullptr);
    ASSERT_TRUE(key->GetMeasures().empty());
    key->AddMeasure(t.measure(3));
    key->AddMeasure(t.measure(0));
    key->AssociateToMeasures({t.measure(2), t.measure(1), t.measure(2)});
    EXPECT_EQ(key->GetMeasures(), (std::vector<CMeasure*>{t.measure(0), t.measure(1), t.measure(2), t.measure(3)}));
    // Every measure the key lists names it, the appended ones too: a listed
    // measure that did not would stay in the list after it is destroyed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.measure(i)->GetKeySignature(), key) << "measure " << i;
}

TEST(MeasureKeySignature, AMeasureAppendedToAKeyLeavesTheKeyItHad)
{
    ChunkScore s(3);
    CKeySignatureChunk* first = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    CKeySignatureChunk* second = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(2));
    ASSERT_EQ(s.measure(1)->GetKeySignature(), first);
    second->AddMeasure(s.measure(1));
    EXPECT_EQ(s.measure(1)->GetKeySignature(), second);
    EXPECT_EQ(first->GetMeasures(), std::vector<CMeasure*>{s.measure(0)});
    second->SortMeasures();
    EXPECT_EQ(second->GetMeasures(), (std::vector<CMeasure*>{s.measure(1), s.measure(2)}));
}

} // namespace
} // namespace qn
