// Tuplets: records of new and old files, texts, recognized digits, tools,
// the members a tuplet takes and how it scales them, counts of zero, the
// written type for export, bracket heights, handles, drawing, paste,
// deletion and the two value atoms with undo.

#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurString.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Operations/TupletOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/BeamQueries.h"
#include "Score/Spanning/SpanningKinds.h"
#include "Score/Spanning/TupletChunk.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

constexpr int kDefaultHeight = CTupletChunkData::kDefaultHeight;

class TupletScore : public DynamicSpanScore
{
public:
    explicit TupletScore(int systems = 2) : DynamicSpanScore(systems) {}

    // A tuplet made as the editor makes it, with its pieces and members.
    CTupletChunkData* AddTuplet(CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        CTupletChunkData* data = nullptr;
        InOperation([&] { data = CTupletChunkData::Create(&op(), m1, p1, m2, p2); });
        return data;
    }
    // `count` events 4000 apart from `position` with a stem of the value
    // in voice 0, each with a note.
    std::vector<CStemChunk*> AddRun(CMeasure* in, int position, int count, ENF_DURATION value)
    {
        std::vector<CStemChunk*> stems;
        for (int i = 0; i < count; ++i) {
            CStemChunk* stem = AddStem(AddEvent(in, position + 4000 * i), 0, value);
            AddNote(stem, 0x8004);
            stems.push_back(stem);
        }
        return stems;
    }
};

// The tuplet properties of the documents for the scope.
class ScopedDocumentProperties
{
public:
    explicit ScopedDocumentProperties(int tripletAngle, int insideBracket = 0)
        : m_properties({{CTupletChunk::kTripletAngleProperty, tripletAngle},
                        {CTupletChunk::kInsideBracketProperty, insideBracket}})
    {
    }

private:
    ScopedDocProperties m_properties;
};

// A staff line at the line distance and the rectangle of a piece on it from
// x 100 to 900.
struct PieceOnLine
{
    explicit PieceOnLine(int lineDistance = 609)
    {
        line.m_nLineDistance = lineDistance;
        rect.m_nLeft = 100;
        rect.m_nRight = 900;
        rect.m_pStaff = &line;
    }
    // The handles of the pieces, in order.
    std::vector<int> Handles(const std::vector<CLongChunk*>& pieces)
    {
        std::vector<int> list;
        for (CLongChunk* piece : pieces)
            piece->CreateEditShapePoints(&pool, list, &rect);
        return list;
    }

    CENFStaff line;
    CStaffRect rect;
    CEditShapePointPool pool;
};

// ---------------------------------------------------------------------------
// Records

struct TupletRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int voice;
    int normal;
    int actual;
    std::string text;
    int left;
    int right;
};

TEST(Tuplet, ReadsRecordsOfNewAndOldFilesAndWritesTheCurrentForm)
{
    const std::vector<TupletRecordCase> cases = {
        {"voice and heights from 524", 524,
         Concat({SpanDataFields(5, 6, 7, true),
                 U8(2),              // voice 2
                 U16(4),             // normal count
                 U16(5),             // actual count
                 OldStr("5"),        // shown text (no encoding byte before 583)
                 I32(0x08800200),    // left height
                 I32(0x08801A00)}),  // right height
         2, 4, 5, "5", 0x08800200, 0x08801A00},
        {"every voice written as 0xFF", 524,
         Concat({SpanDataFields(5, 6, 7, false), U8(0xFF), U16(2), U16(3), OldStr("3"), I32(0x08801100),
                 I32(0x08801200)}),
         -1, 2, 3, "3", 0x08801100, 0x08801200},
        {"no voice before 524", 523,
         Concat({SpanDataFields(5, 6, 7, false),
                 U16(5),             // normal count
                 U16(3),             // actual count
                 OldStr("3:5"),      // shown text
                 I32(0x08800800),    // left height
                 I32(0x08800900)}),  // right height
         -1, 5, 3, "3:5", 0x08800800, 0x08800900},
        {"no heights before 514", 513,
         Concat({SpanDataFields(5, 6, 7, false),
                 U16(3),             // normal count
                 U16(2),             // actual count
                 OldStr("2")}),      // shown text
         -1, 3, 2, "2", kDefaultHeight, kDefaultHeight},
        {"counts of zero are kept", 513,
         Concat({SpanDataFields(5, 6, 7, false), U16(0), U16(0), OldStr("0:0")}),
         -1, 0, 0, "0:0", kDefaultHeight, kDefaultHeight},
        {"a voice slot past the fourth means every voice", 586,
         Concat({SpanDataFields(5, 6, 7, false), U8(9), U16(2), U16(3), Str("3"), I32(1), I32(2)}),
         -1, 2, 3, "3", 1, 2},
    };
    for (const TupletRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTupletChunkData data(11);
        auto loader = Reader(Record("tup-", 11, c.payload), c.version);
        LoadRecord(data, *loader);
        EXPECT_TRUE(loader->IsAtEnd());
        EXPECT_EQ(data.GetStaffID_Load(), 5u);
        EXPECT_EQ(data.GetEndID_Load(true), 6u);
        EXPECT_EQ(data.GetEndID_Load(false), 7u);
        EXPECT_EQ(data.GetVoice(), c.voice);
        EXPECT_EQ(data.GetNormal(), c.normal);
        EXPECT_EQ(data.GetActual(), c.actual);
        EXPECT_STREQ(data.GetText().GetString(), c.text.c_str());
        EXPECT_EQ(data.GetLeftHeight(), c.left);
        EXPECT_EQ(data.GetRightHeight(), c.right);
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver),
                  Record("tup-", 11,
                         Concat({SpanDataFields(0, 0, 0, data.IsHidden()), U8(static_cast<unsigned>(c.voice) & 0xFF),
                                 U16(static_cast<unsigned>(c.normal)), U16(static_cast<unsigned>(c.actual)),
                                 Str(c.text), I32(c.left), I32(c.right)})));
    }
}

TEST(Tuplet, ANewTupletIsATripletOverEveryVoiceAtTheDefaultHeights)
{
    const CTupletChunkData data(1);
    EXPECT_EQ(data.GetType(), ChunkCode("tup-"));
    EXPECT_EQ(data.GetActual(), 3);
    EXPECT_EQ(data.GetNormal(), 2);
    EXPECT_STREQ(data.GetText().GetString(), "3");
    EXPECT_EQ(data.GetVoice(), -1);
    EXPECT_EQ(data.GetLeftHeight(), 0x08801000);
    EXPECT_EQ(data.GetRightHeight(), 0x08801000);
    EXPECT_EQ(data.GetParam(static_cast<CTupletChunkData::tuplet_param>(2)), 0);
    CTupletChunkData other(2);
    other.SetParamDirect(static_cast<CTupletChunkData::tuplet_param>(2), 5);
    EXPECT_EQ(other.GetLeftHeight(), 0x08801000);
    EXPECT_EQ(other.GetRightHeight(), 0x08801000);
    // The kinds table makes it by code, also for the creation atom.
    std::unique_ptr<CLongChunkData> made(CreateLongChunkData(ChunkCode("tup-"), 40, 0));
    ASSERT_NE(dynamic_cast<CTupletChunkData*>(made.get()), nullptr);
    EXPECT_EQ(made->GetID(), 40u);
    EXPECT_EQ(made->GetPieceCode(), ChunkCode("tup~"));
}

TEST(Tuplet, ASavedTupletLoadsBackWithItsMembersAndPiecesButNoPieceRecords)
{
    TupletScore score(3);
    score.AddRun(score.measure(0), 20000, 2, kEighth);
    score.AddRun(score.measure(1), 4000, 1, kEighth);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 19999, score.measure(1), 4001);
    ASSERT_NE(tuplet, nullptr);
    score.InOperation([&] {
        tuplet->SetData(&score.op(), 3, 2, CString("3"));
        tuplet->SetParam(&score.op(), CTupletChunkData::kLeftHeight, 0x08801800);
    });
    EXPECT_EQ(tuplet->GetNumOfStems(), 3);
    const std::vector<char> saved = SaveBytes(score.score());
    EXPECT_EQ(CountCode(saved, ChunkCode("tup~")), 0);

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CTupletChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLeftHeight(), 0x08801800);
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    ASSERT_EQ(loaded->GetNumOfStems(), 3);
    EXPECT_EQ(loaded->GetStems()[0]->GetLogTimeDur(true), 14336);
    CQuillatone4Doc second;
    ExpectStableReload(score.score(), second);
}

TEST(Tuplet, MakingATupletAsTheEditorDoesIsOneStepWithExactIdentifiers)
{
    TupletScore score(2);
    score.AddRun(score.measure(0), 20000, 2, kEighth);
    score.AddRun(score.measure(1), 4000, 1, kEighth);
    const uint32_t last = score.NewID();
    CTupletChunkData* tuplet = nullptr;
    score.ExpectUndoAndRedo([&] {
        score.op().BeginOperation(44081);
        tuplet = CTupletChunkData::Create(&score.op(), score.measure(0), 19999, score.measure(1), 4001);
        ASSERT_NE(tuplet, nullptr);
        tuplet->ChangeVoice(&score.op(), 0);
        tuplet->GetPitchesFromStems(&score.op());
        tuplet->SetData(&score.op(), CTupletChunkData::Ratio{2, 3});
        score.op().FinishOperation();
    });
    tuplet = FirstSpanOfKind<CTupletChunkData>(score.staff());
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetID(), last + 1);
    EXPECT_EQ(tuplet->GetBeginChunk()->GetID(), last + 2);
    EXPECT_EQ(tuplet->GetEndChunk()->GetID(), last + 3);
    EXPECT_EQ(tuplet->GetBeginChunk()->GetType(), ChunkCode("tup["));
    EXPECT_EQ(tuplet->GetEndChunk()->GetType(), ChunkCode("tup]"));
    EXPECT_EQ(tuplet->GetBeginChunk()->GetOwner(), tuplet);
    EXPECT_EQ(tuplet->GetVoice(), 0);
    score.staff()->CheckLongSymbols();
    EXPECT_EQ(tuplet->GetNumPieces(), 2);
    EXPECT_EQ(tuplet->GetNumOfStems(), 3);
    const std::vector<char> saved = SaveBytes(score.score());
    EXPECT_GE(FindRecord(saved, ChunkCode("tup-"), last + 1), 0);
    EXPECT_GE(FindRecord(saved, ChunkCode("tup["), last + 2), 0);
    EXPECT_GE(FindRecord(saved, ChunkCode("tup]"), last + 3), 0);
}

// ---------------------------------------------------------------------------
// Texts, digits and tools

TEST(Tuplet, TheTextOfARatio)
{
    struct Row
    {
        int normal;
        int actual;
        const char* text;
    };
    // The worked examples, then pairs outside the table.
    const std::vector<Row> rows = {
        {5, 3, "3:5"}, {3, 2, "2"}, {2, 3, "3"}, {3, 5, "5:3"}, {2, 2, "2:2"}, {0, 0, "0:0"}, {8, 9, "9:8"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(CTupletChunkData::GetStringFor(row.normal, row.actual).GetString(), row.text)
            << row.normal << " " << row.actual;
    for (const TupletTextRow& row : kTupletTexts) {
        EXPECT_STREQ(CTupletChunkData::GetStringFor(row.normal, row.actual).GetString(), row.text);
        // A single digit: the actual count.
        EXPECT_EQ(std::to_string(row.actual), row.text);
    }
    const std::vector<CTupletChunkData::Ratio> common = {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
    EXPECT_EQ(CTupletChunkData::GetMostCommonRatios(), common);
    // A ratio sets the text of its pair.
    CTupletChunkData data(1);
    data.SetData(nullptr, CTupletChunkData::Ratio{4, 7});
    EXPECT_EQ(data.GetActual(), 7);
    EXPECT_EQ(data.GetNormal(), 4);
    EXPECT_STREQ(data.GetText().GetString(), "7");
}

TEST(Tuplet, ARecognizedDigitSetsTheCountsAndText)
{
    struct Row
    {
        int digit;
        int actual;
        int normal;
        const char* text;
    };
    // From a 5:3 tuplet: the worked examples; digits outside 2 to 10 leave
    // it so.
    std::vector<Row> rows = {
        {9, 9, 12, "9"}, {11, 5, 3, "5:3"}, {1, 5, 3, "5:3"}, {0, 5, 3, "5:3"}, {-3, 5, 3, "5:3"},
    };
    for (const TupletDigitRow& row : kTupletDigits)
        rows.push_back({row.digit, row.actual, row.normal, nullptr});
    for (const Row& row : rows) {
        CTupletChunkData data(1, 5, 3);
        data.SetStringNumber(row.digit);
        EXPECT_EQ(data.GetActual(), row.actual) << row.digit;
        EXPECT_EQ(data.GetNormal(), row.normal) << row.digit;
        EXPECT_EQ(std::string(data.GetText().GetString()), row.text != nullptr ? row.text : std::to_string(row.digit))
            << row.digit;
    }
}

TEST(Tuplet, ThePieceAnswersTheToolOfItsCountsAndAcceptsItsTools)
{
    TupletScore score(1);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 1000, score.measure(0), 9000);
    CLongChunk* piece = tuplet->GetFirstMeasureAssociation();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetType(), ChunkCode("tup~"));
    struct CommandRow
    {
        int actual;
        int normal;
        unsigned command;
    };
    // The triplet and pairs outside the table, then the table.
    std::vector<CommandRow> commands = {{3, 2, 16499}, {3, 5, 16503}, {9, 12, 16503}, {0, 0, 16503}, {3, 4, 16503}};
    for (const TupletCommandRow& row : kTupletCommands)
        commands.push_back({row.actual, row.normal, row.command});
    for (const CommandRow& row : commands) {
        tuplet->SetData(row.actual, row.normal, CString("x"));
        EXPECT_EQ(piece->GetMainCommand(nullptr), row.command) << row.actual << ":" << row.normal;
    }
    struct ToolRow
    {
        unsigned mode;
        unsigned command;
        unsigned extra;
        bool accepted;
    };
    const std::vector<ToolRow> tools = {
        {0, 0, 1, true},        {0, 16499, 3, true},    {0x40, 0, 0, true},      {0x40, 16498, 0, true},
        {0x40, 16503, 0, true}, {0x40, 16561, 0, true}, {0x40, 16504, 0, false}, {0x40, 16440, 0, false},
        {0x100, 5, 0, true},    {0x400, 5, 0, true},    {0x100000, 9, 0, true},  {0x10010, 0, 0, true},
        {0x10010, 16499, 0, false}, {0x10, 0, 0, false}, {0x10000, 0, 0, false}, {0, 16499, 2, false},
    };
    for (const ToolRow& row : tools)
        EXPECT_EQ(piece->IsOperationRealizable(nullptr, row.mode, row.command, row.extra), row.accepted)
            << std::hex << row.mode << " " << std::dec << row.command << " " << row.extra;
}

// ---------------------------------------------------------------------------
// Members and time

TEST(Tuplet, ATripletEighthLastsTwoThirdsOfAnEighth)
{
    TupletScore score(1);
    const std::vector<CStemChunk*> stems = score.AddRun(score.measure(0), 4000, 3, kEighth);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 12001);
    ASSERT_EQ(tuplet->GetNumOfStems(), 3);
    for (CStemChunk* stem : stems) {
        EXPECT_EQ(stem->GetLogTimeDur(true), 14336);
        EXPECT_EQ(stem->GetTuplet(0), tuplet);
    }
    EXPECT_EQ(GetDurationChunks(tuplet), (std::vector<CDurationChunk*>(stems.begin(), stems.end())));
    EXPECT_EQ(tuplet->CreateDurationDataString().GetText(), "E0E0E0");
    EXPECT_EQ(tuplet->GetNextStem(stems[0]), stems[1]);
    EXPECT_EQ(tuplet->GetPrevStem(stems[0]), nullptr);
    EXPECT_EQ(tuplet->GetPrevStem(stems[2]), stems[1]);
    EXPECT_EQ(tuplet->GetNextStem(stems[2]), nullptr);
    EXPECT_TRUE(tuplet->IsFirst(stems[0]->GetVe()));
    EXPECT_TRUE(tuplet->IsLast(stems[2]));
    // The written length of 14336 under the triplet is the eighth again.
    long long remainder = -1;
    EXPECT_EQ(tuplet->GetRatio().GetNoteDuration(14336, &remainder), 21504);
    EXPECT_EQ(remainder, 0);
    EXPECT_EQ(tuplet->GetRatio().GetNoteDuration(1000, &remainder), 1500);
    EXPECT_EQ(CTupletChunkData::Ratio({3, 5}).GetNoteDuration(1000, &remainder), 1666);
    EXPECT_EQ(remainder, 2);
    // Products in 64 bits.
    EXPECT_EQ(CTupletChunkData::Ratio({1, 65535}).GetNoteDuration(INT_MAX, &remainder), INT_MAX * 65535LL);
    // When the tuplet goes its members play their written lengths.
    score.InOperation([&] { tuplet->GetFirstMeasureAssociation()->Remove(&score.op(), nullptr); });
    for (CStemChunk* stem : stems) {
        EXPECT_EQ(stem->GetLogTimeDur(true), 21504);
        EXPECT_EQ(stem->GetTupletCount(), 0);
    }
    EXPECT_TRUE(GetDurationChunks(nullptr).empty());
}

TEST(Tuplet, AVoiceOneTupletTakesOnlyTheRestOfVoiceOne)
{
    TupletScore score(1);
    CVerticalEventChunk* event = score.AddEvent(score.measure(0), 8000);
    CStemChunk* chord = score.AddStem(event, 0);
    score.AddNote(chord, 0x8004);
    score.AddNote(chord, 0x8006);
    auto* rest = new CRestChunk(score.NewID(), kQuarter, 0);
    rest->SetVoice(1);
    ASSERT_TRUE(rest->InsertSelfToVE(event));
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 7999, score.measure(0), 8001);
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{chord, rest}));
    EXPECT_EQ(tuplet->CreateDurationDataString().GetText(), "D0d0");
    score.InOperation([&] { tuplet->ChangeVoice(&score.op(), 1); });
    EXPECT_EQ(tuplet->GetStems(), std::vector<CDurationChunk*>{rest});
    EXPECT_EQ(chord->GetTupletCount(), 0);
    EXPECT_EQ(rest->GetTuplet(0), tuplet);
    score.InOperation([&] { tuplet->ChangeVoice(&score.op(), -1); });
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{chord, rest}));
    // A member that goes leaves the list.
    score.InOperation([&] { rest->RemoveSelf(true); });
    EXPECT_EQ(tuplet->GetStems(), std::vector<CDurationChunk*>{chord});
}

TEST(Tuplet, CountsOfZeroScaleNothingAndInferNoType)
{
    struct Row
    {
        const char* how;
        int actual;
        int normal;
    };
    for (const Row& row : {Row{"0:0", 0, 0}, Row{"0:2", 0, 2}, Row{"3:0", 3, 0}, Row{"-3:2", -3, 2}}) {
        SCOPED_TRACE(row.how);
        TupletScore score(1);
        const std::vector<CStemChunk*> stems = score.AddRun(score.measure(0), 4000, 3, kEighth);
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 12001);
        score.InOperation([&] { tuplet->SetData(&score.op(), row.actual, row.normal, CString("?")); });
        EXPECT_FALSE(tuplet->HasUsableCounts());
        for (CStemChunk* stem : stems) {
            EXPECT_EQ(stem->GetLogTimeDur(true), 21504);
            EXPECT_EQ(stem->CalculateMusicXMLDuration(12), 6);
        }
        ENF_DURATION value = kBreve;
        int dots = -1;
        EXPECT_FALSE(tuplet->InferTupletType(12, value, dots));
        EXPECT_EQ(value, kBreve);
        EXPECT_EQ(tuplet->GetRatio().GetNoteDuration(5000), row.normal <= 0 ? 5000 : 5000LL * row.actual / row.normal);
        // Saved, a negative count is written as 0 and still scales nothing.
        CQuillatone4Doc doc;
        ASSERT_TRUE(LoadScore(doc, SaveBytes(score.score())).loaded);
        auto* loaded = FirstSpanOfKind<CTupletChunkData>(doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetActual(), std::max(row.actual, 0));
        EXPECT_FALSE(loaded->HasUsableCounts());
        ASSERT_EQ(loaded->GetNumOfStems(), 3);
        EXPECT_EQ(loaded->GetStems()[0]->GetLogTimeDur(true), 21504);
    }
}

TEST(Tuplet, AFileTupletOfZeroCountsLoadsAndPlaysItsNotesAsWritten)
{
    TupletScore score(1);
    score.AddRun(score.measure(0), 4000, 2, kQuarter);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 8001);
    std::vector<char> saved = SaveBytes(score.score());
    // The payload after staff, markers, hidden and voice: both counts 0.
    ASSERT_TRUE(PatchRecordU32(saved, ChunkCode("tup-"), tuplet->GetID(), 14, 0));
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    auto* loaded = FirstSpanOfKind<CTupletChunkData>(doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetActual(), 0);
    EXPECT_EQ(loaded->GetNormal(), 0);
    ASSERT_EQ(loaded->GetNumOfStems(), 2);
    EXPECT_EQ(loaded->GetStems()[1]->GetLogTimeDur(true), 43008);
    int actual = 0;
    int normal = 0;
    ENF_DURATION type = kBreve;
    EXPECT_FALSE(loaded->GetStems()[1]->GetTimeModification(actual, normal, type));
    ENF_DURATION value = kBreve;
    int dots = 0;
    EXPECT_FALSE(loaded->InferTupletType(12, value, dots));
}

TEST(Tuplet, TheWrittenTypeOfOneNormalNoteForExport)
{
    struct Row
    {
        const char* name;
        int actual;
        int normal;
        ENF_DURATION value;
        int dots;
        int count;
        int divisions;
        bool inferred;
        ENF_DURATION type;
        int typeDots;
    };
    const std::vector<Row> rows = {
        {"three eighths at 12", 3, 2, kEighth, 0, 3, 12, true, kEighth, 0},
        {"three quarters at 12", 3, 2, kQuarter, 0, 3, 12, true, kQuarter, 0},
        {"three dotted eighths", 3, 2, kEighth, 1, 3, 12, true, kEighth, 1},
        {"five sixteenths at 60", 5, 4, k16th, 0, 5, 60, true, k16th, 0},
        {"two eighths in a triplet", 3, 2, kEighth, 0, 2, 12, true, k16th, 1},
        {"nine breves in a triplet: past a double-dotted breve", 3, 2, kBreve, 0, 9, 1, false, kBreve, 0},
        {"six breves in a triplet", 3, 2, kBreve, 0, 6, 1, true, kBreve, 1},
        {"no divisions", 3, 2, kEighth, 0, 3, 0, false, kBreve, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TupletScore score(1);
        for (int i = 0; i < row.count; ++i)
            score.AddStem(score.AddEvent(score.measure(0), 1000 + 1000 * i), 0, row.value, row.dots);
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 999, score.measure(0), 1001 + 1000 * row.count);
        tuplet->SetData(row.actual, row.normal, CString("x"));
        ASSERT_EQ(tuplet->GetNumOfStems(), row.count);
        score.score().SetupTimePositions();
        ENF_DURATION value = kBreve;
        int dots = 0;
        EXPECT_EQ(tuplet->InferTupletType(row.divisions, value, dots), row.inferred);
        if (row.inferred) {
            EXPECT_EQ(value, row.type);
            EXPECT_EQ(dots, row.typeDots);
        }
    }
    // Without members nothing is inferred.
    ENF_DURATION value = kBreve;
    int dots = 0;
    EXPECT_FALSE(CTupletChunkData(1).InferTupletType(12, value, dots));
}

TEST(Tuplet, ANestedTripletIsNotUndoneForTheOuterTupletsType)
{
    // A quarter, a triplet of eighths, a quarter, all in a triplet of
    // quarters: at 36 divisions every division is exact.
    TupletScore score(1);
    score.AddStem(score.AddEvent(score.measure(0), 1000), 0, kQuarter);
    for (int i = 0; i < 3; ++i)
        score.AddStem(score.AddEvent(score.measure(0), 2000 + 1000 * i), 0, kEighth);
    score.AddStem(score.AddEvent(score.measure(0), 5000), 0, kQuarter);
    CTupletChunkData* outer = score.AddTuplet(score.measure(0), 999, score.measure(0), 5001);
    CTupletChunkData* inner = score.AddTuplet(score.measure(0), 1999, score.measure(0), 4001);
    score.score().SetupTimePositions();
    ASSERT_EQ(outer->GetNumOfStems(), 5);
    ASSERT_EQ(inner->GetNumOfStems(), 3);
    EXPECT_EQ(inner->GetStems()[0]->GetTupletCount(), 2);
    EXPECT_EQ(inner->GetStems()[0]->CalculateMusicXMLDuration(36), 8);
    ENF_DURATION value = kBreve;
    int dots = -1;
    ASSERT_TRUE(outer->InferTupletType(36, value, dots));
    EXPECT_EQ(value, kQuarter);
    EXPECT_EQ(dots, 0);
    ASSERT_TRUE(inner->InferTupletType(36, value, dots));
    EXPECT_EQ(value, kEighth);
    EXPECT_EQ(dots, 0);
}

// ---------------------------------------------------------------------------
// Heights, handles, drawing

TEST(Tuplet, TheBracketClearsTheStemsBelowOrAbove)
{
    TupletScore score(1);
    const std::vector<CStemChunk*> stems = score.AddRun(score.measure(0), 4000, 3, kEighth);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 12001);
    int lowest = INT_MAX;
    int highest = 0;
    for (const CStemChunk* stem : stems) {
        lowest = std::min(lowest, stem->GetDownEnd(false));
        highest = std::max(highest, stem->GetUpEnd(false));
    }
    // Above: the default heights lie above the middle line.
    score.ExpectUndoAndRedo([&] {
        score.op().BeginOperation(0);
        tuplet->GetPitchesFromStems(&score.op());
        score.op().FinishOperation();
    });
    EXPECT_EQ(tuplet->GetLeftHeight(), std::max(highest, 0x08800B00) + 0x300);
    EXPECT_EQ(tuplet->GetRightHeight(), tuplet->GetLeftHeight());
    // Below: a mean at the middle line puts the bracket under the stems.
    tuplet->SetParamDirect(CTupletChunkData::kLeftHeight, 0x08800400);
    tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x08800401);
    tuplet->GetPitchesFromStems(nullptr);
    EXPECT_EQ(tuplet->GetLeftHeight(), std::min(lowest, 0x087FFD00) - 0x600);
    EXPECT_EQ(tuplet->GetRightHeight(), tuplet->GetLeftHeight());
    // No members: nothing changes.
    CTupletChunkData lonely(3);
    lonely.GetPitchesFromStems(nullptr);
    EXPECT_EQ(lonely.GetLeftHeight(), kDefaultHeight);
}

TEST(Tuplet, ABracketPlacedAtItsStemsFollowsThemOnItsSide)
{
    struct Case
    {
        const char* name;
        int angle;  // the document's "Triplet Angle"
        bool below;
        std::vector<std::pair<int, int>> notes;  // pitch, stem height
        int left;
        int right;
        bool stemsDown;
    };
    constexpr int kUp = 1792;
    constexpr int kDown = -1792;
    const Case cases[] = {
        // Up stems from E4, G4, B4: three steps beyond the highest stem end.
        {"flat, rising, above", 0, false, {{0x88000, kUp}, {0x88002, kUp}, {0x88004, kUp}}, 0x8800E00, 0x8800E00,
         false},
        // Its own height at each end: it rises with the notes.
        {"beamed, rising, above", 1, false, {{0x88000, kUp}, {0x88002, kUp}, {0x88004, kUp}}, 0x8800C00, 0x8800E00,
         false},
        // A high note inside lifts the whole bracket clear of it.
        {"beamed, high inner note", 1, false, {{0x88000, kUp}, {0x88008, kUp}, {0x88002, kUp}}, 0x8801200,
         0x8801200, false},
        // Falling by more than two spaces: the inner end comes within them.
        {"beamed, falling, below", 1, true, {{0x8800C, kDown}, {0x88008, kDown}, {0x88000, kDown}}, 0x87FFA00,
         0x87FF600, true},
        {"flat, falling, below", 0, true, {{0x8800C, kDown}, {0x88008, kDown}, {0x88000, kDown}}, 0x87FF600,
         0x87FF600, true},
        // Notes inside the staff: the hooks stay a space outside it.
        {"flat, inside the staff, below", 0, true, {{0x88006, kDown}, {0x88008, kDown}}, 0x87FFC00, 0x87FFC00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TupletScore score(1);
        // After the score's document, which sets its own.
        std::optional<ScopedDocumentProperties> properties;
        if (c.angle != 0)
            properties.emplace(c.angle);
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            CStemChunk* stem =
                score.AddStem(score.AddEvent(score.measure(0), 4000 * static_cast<int>(i + 1)), 0, kEighth);
            score.AddNote(stem, c.notes[i].first);
            stem->SetStemHeightDirect(c.notes[i].second);
        }
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0),
                                                   4000 * static_cast<int>(c.notes.size()) + 1);
        ASSERT_EQ(tuplet->GetNumOfStems(), static_cast<int>(c.notes.size()));
        EXPECT_EQ(tuplet->StemsPointDown(), c.stemsDown);
        if (properties) {
            tuplet->PlaceBracketAtStems(nullptr, c.below);
        } else {
            score.ExpectUndoAndRedo([&] {
                score.op().BeginOperation(0);
                tuplet->PlaceBracketAtStems(&score.op(), c.below);
                score.op().FinishOperation();
            });
        }
        EXPECT_EQ(tuplet->GetLeftHeight(), c.left);
        EXPECT_EQ(tuplet->GetRightHeight(), c.right);
    }
}

TEST(Tuplet, DraggingAHandleWithAFlatAngleSetsBothHeights)
{
    struct Row
    {
        int angle;
        int key;
        int left;
        int right;
    };
    constexpr int kY = 0x08801C00;
    const std::vector<Row> rows = {
        {0, CLongChunk::kHandleBegin, kY, kY},
        {0, CLongChunk::kHandleEnd, kY, kY},
        {3, CLongChunk::kHandleEnd, kY, kY},
        {1, CLongChunk::kHandleBegin, kY, kDefaultHeight},
        {2, CLongChunk::kHandleEnd, kDefaultHeight, kY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.angle) + " " + std::to_string(row.key));
        TupletScore score(1);
        ScopedDocumentProperties properties(row.angle);
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 4000, score.measure(0), 12000);
        auto* piece = static_cast<CTupletChunk*>(tuplet->GetFirstMeasureAssociation());
        EXPECT_EQ(piece->GetTripletAngle(), row.angle);
        PieceOnLine on;
        const std::vector<int> handles = on.Handles({piece});
        ASSERT_EQ(handles.size(), 2u);
        CEditShapePoint* handle = on.pool.Get(handles[row.key == CLongChunk::kHandleBegin ? 0 : 1]);
        EXPECT_EQ(handle->GetSubIndex(), row.key);
        piece->RealizeMoveTo(handle, handle->m_nX, kY, nullptr);
        EXPECT_EQ(tuplet->GetLeftHeight(), row.left);
        EXPECT_EQ(tuplet->GetRightHeight(), row.right);
    }
}

TEST(Tuplet, TheHandlesSitAtTheEndsWithTheEndOffsetOnTheRight)
{
    TupletScore score(2);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 4000, score.measure(1), 12000);
    ASSERT_EQ(tuplet->GetNumPieces(), 2);
    tuplet->SetParamDirect(CTupletChunkData::kLeftHeight, 0x08801400);
    tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x08801800);
    PieceOnLine on(16);
    const std::vector<int> handles = on.Handles(tuplet->GetPieces());
    ASSERT_EQ(handles.size(), 2u);
    const CEditShapePoint* left = on.pool.Get(handles[0]);
    const CEditShapePoint* right = on.pool.Get(handles[1]);
    EXPECT_EQ(left->m_nX, 100);
    EXPECT_EQ(left->m_nPitchEx, 0x08801400);
    EXPECT_EQ(left->m_nMoveType, kMoveBoth);
    EXPECT_EQ(left->m_nXOffset, 0);
    EXPECT_EQ(right->m_nX, 900);
    // Flat without a document: the right end is drawn at the left height.
    EXPECT_EQ(right->m_nPitchEx, 0x08801400);
    EXPECT_EQ(right->m_nXOffset, 27);
}

TEST(Tuplet, TheEndOffsetIsNineEighthsOfTheLineDistanceAndHalfAgain)
{
    TupletScore score(1);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 4000, score.measure(0), 12000);
    struct Row
    {
        int lineDistance;
        int normal;
        int tablature;
    };
    const std::vector<Row> rows = {{16, 27, 13}, {609, 1027, 513}, {0, 0, 0}, {-16, -27, -13}, {7, 10, 4}};
    for (const Row& row : rows) {
        score.staff()->SetTabulatureDirect(false);
        EXPECT_EQ(tuplet->GetEndOffset(row.lineDistance), row.normal) << row.lineDistance;
        score.staff()->SetTabulatureDirect(true);
        EXPECT_EQ(tuplet->GetEndOffset(row.lineDistance), row.tablature) << row.lineDistance;
    }
    EXPECT_EQ(CTupletChunkData(1).GetEndOffset(16), 27);
}

TEST(Tuplet, TheRectangleSpansBothHeightsWithHalfAStepAboveAndBelow)
{
    struct Row
    {
        int angle;
        int top;
        int bottom;
    };
    for (const Row& row : {Row{1, 0x08801800 + 512, 0x08801000 - 512}, Row{0, 0x08801000 + 512, 0x08801000 - 512}}) {
        TupletScore score(1);
        ScopedDocumentProperties properties(row.angle);
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 2000, score.measure(0), 6000);
        tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x08801800);
        CStaffRectPool rects;
        std::vector<int> list;
        CLongChunk* piece = tuplet->GetFirstMeasureAssociation();
        piece->CalculateChunkRectangles(&rects, 40, 16, list, 0);
        ASSERT_EQ(list.size(), 1u);
        const CStaffRect* rect = rects.Get(list[0]);
        EXPECT_EQ(rect->m_nTop, row.top) << row.angle;
        EXPECT_EQ(rect->m_nBottom, row.bottom) << row.angle;
        EXPECT_EQ(rect->m_nLeft, 40 + piece->GetBeginX());
        EXPECT_EQ(rect->m_nRight, 40 + piece->GetEndX() + 27);
    }
}

TEST(Tuplet, EachPieceDrawsItsShareOfTheBracketAndTablatureOnlyInTheEditor)
{
    struct Row
    {
        const char* name;
        bool tablature;
        unsigned flags;
        bool print;
        bool drawn;
        int colour;
    };
    const std::vector<Row> rows = {
        {"normal staff", false, 0, false, true, 0},
        {"normal staff, printed", false, 0, true, true, 0},
        {"tablature without the symbol flag", true, 0, false, false, 0},
        {"tablature in the editor", true, 8, false, true, 8 | 0x10},
        {"tablature printed", true, 8, true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TupletScore score(2);
        ScopedDocumentProperties properties(1, 1);
        CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 8000, score.measure(1), 16000);
        ASSERT_EQ(tuplet->GetNumPieces(), 2);
        tuplet->SetData(5, 3, CString("5:3"));
        tuplet->SetVoiceDirect(2);
        tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x08801800);
        score.staff()->SetTabulatureDirect(row.tablature);
        CENFStaff line;
        line.m_nLineDistance = 16;
        RecordingDC dc;
        dc.SetPrintMode(row.print);
        std::vector<std::string> expected;
        for (CLongChunk* piece : tuplet->GetPieces()) {
            CStaffRect rect;
            rect.m_nLeft = 300;
            rect.m_nRight = 700;
            rect.m_pStaff = &line;
            piece->Draw(&dc, &rect, row.flags, true);
            if (!row.drawn)
                continue;
            const int offset = row.tablature ? 13 : 27;
            expected.push_back("colour " + std::to_string(row.colour) + " 2");
            expected.push_back("tuplet " + std::to_string(300 - piece->GetPrevLength()) + " " +
                               std::to_string(kDefaultHeight) + " 300 700 " +
                               std::to_string(700 + piece->GetNextLength() + (piece->IsLast() ? 0 : offset)) + " " +
                               std::to_string(0x08801800) + " 1 " + (row.tablature ? "1" : "0") + " 1 5:3");
            expected.push_back("restore");
        }
        EXPECT_EQ(dc.calls, expected);
    }
}

TEST(Tuplet, ASelectedPieceSelectsTheTupletAndDrawsSelected)
{
    TupletScore score(2);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 8000, score.measure(1), 16000);
    CLongChunk* first = tuplet->GetFirstMeasureAssociation();
    CLongChunk* last = tuplet->GetLastMeasureAssociation();
    first->Select();
    EXPECT_TRUE(tuplet->IsSelected());
    EXPECT_TRUE(last->IsSelected());
    EXPECT_TRUE(tuplet->IsFirst(static_cast<CTupletChunk*>(first)));
    EXPECT_TRUE(tuplet->IsLast(static_cast<CTupletChunk*>(last)));
    EXPECT_FALSE(tuplet->IsLast(static_cast<CTupletChunk*>(first)));
    CENFStaff line;
    CStaffRect rect;
    rect.m_pStaff = &line;
    RecordingDC dc;
    last->Draw(&dc, &rect, 0, true);
    ASSERT_FALSE(dc.calls.empty());
    EXPECT_EQ(dc.calls.front(), "colour 1 -1");
    last->Unselect();
    EXPECT_FALSE(tuplet->IsSelected());
    EXPECT_EQ(first->GetImportantID(), tuplet->GetID());
}

// ---------------------------------------------------------------------------
// Beams and recognition

// A rest, four eighths under one beam, an eighth under another, a rest.
class BeamedRun
{
public:
    BeamedRun()
    {
        AddRest(2048);
        for (int i = 0; i < 5; ++i) {
            CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(0), 4096 * (i + 1)), 0, kEighth);
            score.AddNote(stem, 0x8005);
            run.push_back(stem);
        }
        AddRest(4096 * 6);
        beam = CBeamChunkData::CreateBeam(nullptr, score.staff());
        for (int i = 1; i <= 4; ++i)
            beam->AssociateDirect(run[static_cast<std::size_t>(i)]);
        other = CBeamChunkData::CreateBeam(nullptr, score.staff());
        other->AssociateDirect(run[5]);
    }
    // A tuplet from just before the chunk `first` to just after `last`.
    CTupletChunkData* Over(int first, int last)
    {
        return score.AddTuplet(score.measure(0), Position(first) - 1, score.measure(0), Position(last) + 1);
    }
    int Position(int index) const { return run[static_cast<std::size_t>(index)]->GetVe()->GetLogicalPos(); }

    TupletScore score{1};
    std::vector<CDurationChunk*> run;
    CBeamChunkData* beam = nullptr;
    CBeamChunkData* other = nullptr;

private:
    void AddRest(int position)
    {
        auto* rest = new CRestChunk(score.NewID(), kEighth, 0);
        rest->SetVoice(0);
        rest->InsertSelfToVE(score.AddEvent(score.measure(0), position));
        run.push_back(rest);
    }
};

TEST(Tuplet, IsOneBeamGroupOnlyWhenItsStemsAreExactlyOneBeam)
{
    struct Row
    {
        const char* name;
        int first;
        int last;
        bool skipRests;
        bool single;
    };
    const std::vector<Row> rows = {
        {"the whole beam", 1, 4, false, true},
        {"the whole beam, rests skipped", 1, 4, true, true},
        {"part of the beam", 1, 3, false, false},
        {"the beam and the eighth of another", 1, 5, true, false},
        {"the rest before the beam", 0, 4, false, false},
        {"the rest before the beam, skipped", 0, 4, true, true},
        {"the eighth of the other beam and a rest, skipped", 5, 6, true, true},
        {"a rest alone", 6, 6, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BeamedRun r;
        CTupletChunkData* tuplet = r.Over(row.first, row.last);
        ASSERT_EQ(tuplet->GetNumOfStems(), row.last - row.first + 1);
        CBeamChunkData* found = reinterpret_cast<CBeamChunkData*>(&r);
        EXPECT_EQ(tuplet->IsSingleBeamTuplet(row.skipRests, &found), row.single);
        if (row.single)
            EXPECT_EQ(found, row.first == 5 ? r.other : r.beam);
        else
            EXPECT_EQ(found, nullptr);
        EXPECT_EQ(IsSingleBeam(GetDurationChunks(tuplet), 0, tuplet->GetNumOfStems()), row.first == 1 && row.last == 4);
    }
    CTupletChunkData lonely(2);
    EXPECT_FALSE(lonely.IsSingleBeamTuplet(true, nullptr));
}

TEST(Tuplet, AfterRecognitionATupletInsideABeamGrowsToTheWholeGroup)
{
    struct Row
    {
        const char* name;
        int first;
        int last;
        const char* text;
        int grownFirst;
        int grownLast;
    };
    const std::vector<Row> rows = {
        {"second and second-last stems", 2, 3, "3", 1, 4},
        {"three stems with another text", 2, 4, "x", 1, 4},
        {"three stems shown as a triplet stay", 2, 4, "3", 2, 4},
        {"a tuplet that reaches into a group by its first stem shrinks", 0, 1, "x", 0, 0},
        {"a lone stem that is its group", 5, 5, "x", 5, 5},
        {"a tuplet that reaches into a one-stem group shrinks", 4, 5, "x", 4, 4},
        {"a tuplet that starts on the last stem of a group leaves it", 4, 6, "x", 5, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BeamedRun r;
        CTupletChunkData* tuplet = r.Over(row.first, row.last);
        tuplet->SetData(3, 2, CString(row.text));
        tuplet->PostRecog_SetupPositionAndVoice();
        ASSERT_FALSE(tuplet->GetStems().empty());
        EXPECT_EQ(tuplet->GetStems().front(), r.run[static_cast<std::size_t>(row.grownFirst)]);
        EXPECT_EQ(tuplet->GetStems().back(), r.run[static_cast<std::size_t>(row.grownLast)]);
        EXPECT_EQ(tuplet->GetBeginChunk()->GetLogicalPos(), r.Position(row.grownFirst) - 1);
        EXPECT_EQ(tuplet->GetEndChunk()->GetLogicalPos(), r.Position(row.grownLast) + 1);
    }
}

TEST(Tuplet, AfterRecognitionTheVoiceIsThatOfTheOutermostMemberAndTheBracketClearsIt)
{
    TupletScore score(1);
    CVerticalEventChunk* event = score.AddEvent(score.measure(0), 8000);
    CStemChunk* high = score.AddStem(event, 0);
    score.AddNote(high, 0x800A);
    CStemChunk* low = score.AddStem(event, 2);
    score.AddNote(low, 0x7FFA);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 7999, score.measure(0), 8001);
    ASSERT_EQ(tuplet->GetNumOfStems(), 2);
    // Above (the default heights): the member reaching highest.
    const CStemChunk* top = high->GetUpEnd(false) >= low->GetUpEnd(false) ? high : low;
    score.staff()->PostRecog_ManageLongChunks(nullptr);
    EXPECT_EQ(tuplet->GetVoice(), top->GetVoice());
    EXPECT_EQ(tuplet->GetStems(), std::vector<CDurationChunk*>{const_cast<CStemChunk*>(top)});
    EXPECT_EQ(tuplet->GetLeftHeight(), std::max(top->GetUpEnd(false), 0x08800B00) + 0x300);
    // Below: the member reaching lowest.
    tuplet->SetVoiceDirect(-1);
    tuplet->SetParamDirect(CTupletChunkData::kLeftHeight, 0x08800000);
    tuplet->SetParamDirect(CTupletChunkData::kRightHeight, 0x08800000);
    tuplet->ReassociateStems();
    const CStemChunk* bottom = high->GetDownEnd(false) <= low->GetDownEnd(false) ? high : low;
    tuplet->PostRecog_SetupPositionAndVoice();
    EXPECT_EQ(tuplet->GetVoice(), bottom->GetVoice());
    EXPECT_EQ(tuplet->GetLeftHeight(), std::min(bottom->GetDownEnd(false), 0x087FFD00) - 0x600);
}

// ---------------------------------------------------------------------------
// Edits with undo

TEST(Tuplet, DeletingATupletIsUndoneWithItsNumbersTextHeightsAndVoice)
{
    TupletScore score(3);
    score.AddRun(score.measure(0), 20000, 2, kEighth);
    score.AddRun(score.measure(2), 4000, 1, kEighth);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 19999, score.measure(2), 4001);
    score.InOperation([&] {
        tuplet->SetData(&score.op(), 5, 3, CString("5:3"));
        tuplet->SetParam(&score.op(), CTupletChunkData::kLeftHeight, 0x08801A00);
        tuplet->SetParam(&score.op(), CTupletChunkData::kRightHeight, 0x08801C00);
        tuplet->ChangeVoice(&score.op(), 0);
        tuplet->SetHidden(&score.op(), true);
    });
    const uint32_t id = tuplet->GetID();
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(tuplet->GetLastMeasureAssociation()->Remove(&score.op(), nullptr)); });
    EXPECT_EQ(FirstSpanOfKind<CTupletChunkData>(score.staff()), nullptr);
    ASSERT_TRUE(score.undo().Undo());
    auto* back = FirstSpanOfKind<CTupletChunkData>(score.staff());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetActual(), 5);
    EXPECT_EQ(back->GetNormal(), 3);
    EXPECT_STREQ(back->GetText().GetString(), "5:3");
    EXPECT_EQ(back->GetLeftHeight(), 0x08801A00);
    EXPECT_EQ(back->GetRightHeight(), 0x08801C00);
    EXPECT_EQ(back->GetVoice(), 0);
    EXPECT_TRUE(back->IsHidden());
    score.staff()->CheckLongSymbols();
    EXPECT_EQ(back->GetNumPieces(), 3);
    EXPECT_EQ(back->GetNumOfStems(), 3);
}

TEST(Tuplet, TheTwoValueAtomsAreUndoneAndRedone)
{
    TupletScore score(1);
    score.AddRun(score.measure(0), 4000, 3, kEighth);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 12001);
    score.ExpectUndoAndRedo([&] { tuplet->SetData(&score.op(), 7, 4, CString("7")); });
    EXPECT_EQ(tuplet->GetActual(), 7);
    EXPECT_EQ(tuplet->GetStems()[0]->GetLogTimeDur(true), 21504 * 4 / 7);
    score.ExpectUndoAndRedo([&] { tuplet->SetParam(&score.op(), CTupletChunkData::kRightHeight, 0x08800100); });
    EXPECT_EQ(tuplet->GetRightHeight(), 0x08800100);
    EXPECT_EQ(tuplet->GetLeftHeight(), kDefaultHeight);

    // The atoms keep both values; inverses swap them.
    COpTupletSetData set(tuplet, 9, 12, CString("9"));
    EXPECT_EQ(set.GetOldActual(), 7);
    EXPECT_EQ(set.GetOldNormal(), 4);
    EXPECT_STREQ(set.GetOldText().GetString(), "7");
    std::unique_ptr<COperation> inverse(set.CreateInverted());
    auto* back = dynamic_cast<COpTupletSetData*>(inverse.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNewActual(), 7);
    EXPECT_EQ(back->GetNewNormal(), 4);
    EXPECT_STREQ(back->GetNewText().GetString(), "7");
    EXPECT_EQ(back->GetOldActual(), 9);
    COpTupletParam param(tuplet, CTupletChunkData::kLeftHeight, 5);
    std::unique_ptr<COperation> paramInverse(param.CreateInverted());
    auto* paramBack = dynamic_cast<COpTupletParam*>(paramInverse.get());
    ASSERT_NE(paramBack, nullptr);
    EXPECT_EQ(paramBack->GetParam(), CTupletChunkData::kLeftHeight);
    EXPECT_EQ(paramBack->GetNewValue(), kDefaultHeight);
    EXPECT_EQ(paramBack->GetOldValue(), 5);
    EXPECT_FALSE(COpTupletParam::DoIt(nullptr, CTupletChunkData::kLeftHeight, 5));
}

TEST(Tuplet, AnAtomWhoseTupletIsGoneChangesNothing)
{
    TupletScore score(1);
    CTupletChunkData* tuplet = score.AddTuplet(score.measure(0), 3999, score.measure(0), 12001);
    auto* set = new COpTupletSetData(tuplet, 9, 12, CString("9"));
    auto* param = new COpTupletParam(tuplet, CTupletChunkData::kLeftHeight, 5);
    score.InOperation([&] { tuplet->Remove(&score.op(), nullptr); });
    const std::vector<char> before = SaveBytes(score.score());
    score.op().BeginOperation(0);
    EXPECT_FALSE(score.op().ExecuteAtom(set));
    EXPECT_FALSE(score.op().ExecuteAtom(param));
    score.op().FinishOperation();
    EXPECT_EQ(SaveBytes(score.score()), before);
}

TEST(Tuplet, TheScoreWideTextChangeReachesOnlyTupletsOfTheCounts)
{
    TupletScore score(2);
    CTupletChunkData* first = score.AddTuplet(score.measure(0), 3000, score.measure(0), 9000);
    CTupletChunkData* second = score.AddTuplet(score.measure(1), 3000, score.measure(1), 9000);
    CTupletChunkData* other = score.AddTuplet(score.measure(1), 10000, score.measure(1), 19000);
    other->SetData(5, 4, CString("5"));
    score.ExpectUndoAndRedo([&] {
        score.op().BeginOperation(44164);
        score.score().ChangeAllTupletsText(&score.op(), 3, 2, CString("3:2"));
        score.op().FinishOperation();
    });
    EXPECT_STREQ(first->GetText().GetString(), "3:2");
    EXPECT_STREQ(second->GetText().GetString(), "3:2");
    EXPECT_STREQ(other->GetText().GetString(), "5");
}

TEST(Tuplet, APastedTupletTakesCountsTextAndVoiceButNotTheHeights)
{
    TupletScore score(2);
    CTupletChunkData* source = score.AddTuplet(score.measure(0), 3000, score.measure(0), 9000);
    score.InOperation([&] {
        source->SetData(&score.op(), 5, 3, CString("5:3"));
        source->SetParam(&score.op(), CTupletChunkData::kLeftHeight, 0x08800600);
        source->ChangeVoice(&score.op(), 1);
    });
    CPasteAssociationsMap map;
    map.insertMeasure(static_cast<int>(score.measure(0)->GetID()), 0, score.measure(1));
    score.ExpectUndoAndRedo([&] {
        score.op().BeginOperation(0);
        source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 0);
        score.op().FinishOperation();
    });
    ASSERT_EQ(score.staff()->GetLongChunks().size(), 2u);
    auto* copy = dynamic_cast<CTupletChunkData*>(score.staff()->GetLongChunks()[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), score.measure(1));
    EXPECT_EQ(copy->GetBeginChunk()->GetType(), ChunkCode("tup["));
    EXPECT_EQ(copy->GetEndChunk()->GetType(), ChunkCode("tup]"));
    EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 3000);
    EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 9000);
    EXPECT_EQ(copy->GetActual(), 5);
    EXPECT_EQ(copy->GetNormal(), 3);
    EXPECT_STREQ(copy->GetText().GetString(), "5:3");
    EXPECT_EQ(copy->GetVoice(), 1);
    EXPECT_EQ(copy->GetLeftHeight(), kDefaultHeight);
}

TEST(Tuplet, APasteWithoutATargetForAMarkerMakesNoTuplet)
{
    TupletScore score(2);
    CTupletChunkData* source = score.AddTuplet(score.measure(0), 3000, score.measure(1), 9000);
    CPasteAssociationsMap map;
    // Only the begin marker's measure has a target.
    map.insertMeasure(static_cast<int>(score.measure(0)->GetID()), 0, score.measure(1));
    const std::vector<char> before = SaveBytes(score.score());
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 0); });
    EXPECT_EQ(score.staff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(SaveBytes(score.score()), before);
}

} // namespace
} // namespace qn::test
