// Trill lines: records of new and old files, the speed value and its
// setting, stems of the voice, placement after recognition, drawing, hit
// rectangles, the tools that apply, and deletion and changes with undo.

#include "DynamicSpanTestSupport.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TrillChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace qn::test {
namespace {

constexpr int kBase = CTrillChunkData::kDefaultBasePitch;

struct TrillRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int voice;
    int storedValue;
    int accidental;
    int basePitch;
};

TEST(Trill, ReadsRecordsOfNewAndOldFilesAndWritesTheCurrentForm)
{
    const std::vector<TrillRecordCase> cases = {
        {"current", 529,
         Concat({SpanDataFields(5, 6, 7, true),
                 U8(0xFF),          // every voice
                 U16(70),           // value: speed 6 in the low six bits
                 U8(0x80),          // sharp
                 I32(0x08801800)}), // base pitch
         -1, 70, 0x80, 0x08801800},
        {"no voice or height before 529", 525,
         Concat({SpanDataFields(5, 6, 7, false),
                 U16(12),           // value
                 U8(0x20)}),        // flat
         0, 12, 0x20, kBase},
        {"value only before 520", 519,
         Concat({SpanDataFields(5, 6, 7, false),
                 U16(9)}),          // value
         0, 9, 0, kBase},
    };
    for (const TrillRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTrillChunkData data(11);
        LoadRecord(data, *Reader(Record("tri-", 11, c.payload), c.version));
        EXPECT_EQ(data.GetVoice(), c.voice);
        EXPECT_EQ(data.GetStoredValue(), c.storedValue);
        EXPECT_EQ(data.GetValue(), c.storedValue & 0x3F);
        EXPECT_EQ(data.GetAccidental(), c.accidental);
        EXPECT_EQ(data.GetBasePitchEx(), c.basePitch);
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver),
                  Record("tri-", 11,
                         Concat({SpanDataFields(0, 0, 0, data.IsHidden()), U8(static_cast<unsigned>(c.voice) & 0xFF),
                                 U16(static_cast<unsigned>(c.storedValue)), U8(static_cast<unsigned>(c.accidental)),
                                 I32(c.basePitch)})));
    }
}

TEST(Trill, AValueOfSeventyIsKeptButReadsAsSix)
{
    DynamicSpanScore score(2);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 100, score.measure(0), 9000);
    CTrillChunkData* other = score.AddTrill(score.measure(1), 100, score.measure(1), 9000);
    trill->SetValue(70);
    EXPECT_EQ(trill->GetStoredValue(), 70);
    EXPECT_EQ(trill->GetValue(), 6);
    CENFSaver saver{CString()};
    trill->SaveContents(saver, false);
    const std::vector<char> bytes = WrittenBytes(saver);
    ASSERT_EQ(bytes.size(), 13u + 8u);
    EXPECT_EQ(std::vector<char>(bytes.begin() + 14, bytes.begin() + 16), U16(70));
    score.InOperation([&] { other->CopyParametersFrom(&score.op(), trill); });
    EXPECT_EQ(other->GetStoredValue(), 6);
}

TEST(Trill, TheSpeedComesFromTheHiddenSettingOnEveryThread)
{
    {
        ScopedGlobalOwner none(nullptr);
        EXPECT_EQ(CTrillChunkData(1).GetValue(), 8);
    }
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(1030, false, 12);
    ScopedGlobalOwner global(&owner);
    std::vector<int> values(4, 0);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < values.size(); ++i)
        workers.emplace_back([&values, i] {
            for (int n = 0; n < 100; ++n)
                values[i] = CTrillChunkData(static_cast<uint32_t>(n + 1)).GetValue();
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(values, std::vector<int>(4, 12));
}

TEST(Trill, TheWavyLineReachesNineEighthsOfTheLineDistancePastItsEnd)
{
    const CTrillChunkData trill(1);
    const std::vector<std::pair<int, int>> rows = {{16, 18}, {-9, -10}, {8, 9}, {0, 0}, {609, 685}};
    for (const auto& row : rows)
        EXPECT_EQ(trill.GetEndOffset(row.first), row.second) << row.first;
}

TEST(Trill, ANewTrillTakesTheStemsOfVoiceZeroOnly)
{
    DynamicSpanScore score(1);
    CVerticalEventChunk* event = score.AddEvent(score.measure(0), 8000);
    CStemChunk* first = score.AddStem(event, 0);
    CStemChunk* second = score.AddStem(event, 1);
    score.AddNote(first, 0x8004);
    score.AddNote(second, 0x8001);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 7999, score.measure(0), 8001);
    ASSERT_NE(trill, nullptr);
    EXPECT_EQ(trill->GetVoice(), 0);
    EXPECT_EQ(trill->GetStems(), std::vector<CStemChunk*>{first});
    EXPECT_EQ(first->GetTrill(0), trill);
    EXPECT_EQ(second->GetTrillCount(), 0);
    EXPECT_TRUE(trill->IsFirst(first));
    EXPECT_TRUE(trill->IsLast(event));
    score.InOperation([&] { trill->ChangeVoice(&score.op(), -1); });
    EXPECT_EQ(trill->GetStems(), (std::vector<CStemChunk*>{first, second}));
    EXPECT_EQ(second->GetTrill(0), trill);
    // A stem that goes leaves the trill's list.
    score.InOperation([&] { second->RemoveSelf(true); });
    EXPECT_EQ(trill->GetStems(), std::vector<CStemChunk*>{first});
}

TEST(Trill, AfterRecognitionTheBeginSnapsToANearEvent)
{
    struct Row
    {
        int lineDistance;  // on a measure 32768 wide: notehead width 9/8 of it
        int begin;
        int end;
    };
    for (const Row& row : {Row{445, 10399, 10401}, Row{267, 10000, 20000}}) {
        SCOPED_TRACE(row.lineDistance);
        DynamicSpanScore score(1);
        score.manager().GetSystemRef(0)->SetFavouriteWidth(32768);
        score.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, row.lineDistance);
        score.AddNote(score.AddStem(score.AddEvent(score.measure(0), 10400), 0), 0x8004);
        CTrillChunkData* trill = score.AddTrill(score.measure(0), 10000, score.measure(0), 20000);
        trill->PostRecog_SetupPosition();
        EXPECT_EQ(trill->GetBeginChunk()->GetLogicalPos(), row.begin);
        EXPECT_EQ(trill->GetEndChunk()->GetLogicalPos(), row.end);
    }
}

TEST(Trill, EachPieceDrawsTheLineAndTheFirstTheSignWithItsAccidental)
{
    DynamicSpanScore score(2);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 8000, score.measure(1), 16000);
    ASSERT_EQ(trill->GetNumPieces(), 2);
    trill->SetAccidentalDirect(0x80);
    CENFStaff line;
    line.m_nLineDistance = 16;
    RecordingDC dc;
    std::vector<std::string> expected;
    for (CLongChunk* piece : trill->GetPieces()) {
        CStaffRect rect;
        rect.m_nLeft = 300;
        rect.m_nRight = 700;
        rect.m_pStaff = &line;
        piece->Draw(&dc, &rect, 0, true);
        expected.push_back("colour 0 0");
        expected.push_back("trill " + std::to_string(piece->IsFirst() ? 1 : 0) + " " +
                           std::to_string(300 - piece->GetPrevLength()) + " 300 700 " +
                           std::to_string(700 + piece->GetNextLength() + (piece->IsLast() ? 0 : 18)) + " " +
                           std::to_string(kBase) + " 128");
        expected.push_back("restore");
    }
    EXPECT_EQ(dc.calls, expected);
}

TEST(Trill, TheRectangleReachesOneStepAboveAndBelowTheLine)
{
    DynamicSpanScore score(1);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 2000, score.measure(0), 6000);
    CStaffRectPool rects;
    std::vector<int> list;
    trill->GetFirstMeasureAssociation()->CalculateChunkRectangles(&rects, 40, 16, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = rects.Get(list[0]);
    const CLongChunk* piece = trill->GetFirstMeasureAssociation();
    EXPECT_EQ(rect->m_nTop, kBase + 256);
    EXPECT_EQ(rect->m_nBottom, kBase - 256);
    EXPECT_EQ(rect->m_nLeft, 40 + piece->GetBeginX());
    EXPECT_EQ(rect->m_nRight, 40 + piece->GetEndX() + 18);
}

TEST(Trill, AcceptsItsToolTheAccidentalsAndSelection)
{
    DynamicSpanScore score(1);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 2000, score.measure(0), 6000);
    CLongChunk* piece = trill->GetFirstMeasureAssociation();
    struct Row
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {0, 0, 1, true},         {0x10, 16416, 0, true},     {0x10, 16440, 0, false},
        {0x40, 16440, 0, true},  {0x40, 16420, 0, true},     {0x40, 16504, 0, false},
        {0x400, 77, 0, true},    {0x10010, 0, 0, true},      {0x10000, 0, 0, false},
        {0, 16440, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(piece->IsOperationRealizable(nullptr, row.mode, row.command, row.flags), row.accepted)
            << row.mode << " " << row.command;
    EXPECT_EQ(piece->GetMainCommand(nullptr), 16440u);
}

TEST(Trill, DeletingATrillWithASharpIsUndoneWithItsValues)
{
    DynamicSpanScore score;
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 5000, score.measure(2), 9000);
    score.InOperation([&] {
        trill->ChangeAccidental(&score.op(), 0x80);
        trill->ChangeValue(&score.op(), 70);
        trill->SetBasePitchExOp(&score.op(), 0x08801A00);
        trill->ChangeVoice(&score.op(), 2);
    });
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(trill->GetLastMeasureAssociation()->Remove(&score.op(), nullptr)); });
    EXPECT_EQ(FirstSpanOfKind<CTrillChunkData>(score.staff()), nullptr);
    ASSERT_TRUE(score.undo().Undo());
    auto* back = FirstSpanOfKind<CTrillChunkData>(score.staff());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAccidental(), 0x80);
    EXPECT_EQ(back->GetStoredValue(), 70);
    EXPECT_EQ(back->GetBasePitchEx(), 0x08801A00);
    EXPECT_EQ(back->GetVoice(), 2);
    // The editor rebuilds the pieces after an undo.
    score.staff()->CheckLongSymbols();
    EXPECT_EQ(back->GetNumPieces(), 3);
}

TEST(Trill, AccidentalAndValueChangesAreUndoneEachInOneStep)
{
    DynamicSpanScore score(1);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 5000, score.measure(0), 9000);
    score.ExpectUndoAndRedo([&] { trill->ChangeAccidental(&score.op(), 0x20); });
    score.ExpectUndoAndRedo([&] { trill->ChangeValue(&score.op(), 24); });
    EXPECT_EQ(trill->GetAccidental(), 0x20);
    EXPECT_EQ(trill->GetValue(), 24);
}

TEST(Trill, CopiedParametersAreTheVoiceAndValueNotTheAccidentalOrHeight)
{
    DynamicSpanScore score(2);
    CTrillChunkData* source = score.AddTrill(score.measure(0), 5000, score.measure(0), 9000);
    CTrillChunkData* target = score.AddTrill(score.measure(1), 5000, score.measure(1), 9000);
    score.InOperation([&] {
        source->ChangeAccidental(&score.op(), 0x80);
        source->SetBasePitchExOp(&score.op(), 0x08800400);
        source->ChangeVoice(&score.op(), 3);
        source->ChangeValue(&score.op(), 20);
    });
    score.InOperation([&] { target->CopyParametersFrom(&score.op(), source); });
    EXPECT_EQ(target->GetAccidental(), 0);
    EXPECT_EQ(target->GetBasePitchEx(), kBase);
    EXPECT_EQ(target->GetVoice(), 3);
    EXPECT_EQ(target->GetValue(), 20);
}

TEST(Trill, APastedTrillHasNoAccidentalAndTheDefaultHeight)
{
    DynamicSpanScore score(2);
    CTrillChunkData* source = score.AddTrill(score.measure(0), 3000, score.measure(0), 9000);
    score.InOperation([&] {
        source->ChangeAccidental(&score.op(), 0x80);
        source->SetBasePitchExOp(&score.op(), 0x08800600);
        source->ChangeVoice(&score.op(), 1);
        source->ChangeValue(&score.op(), 17);
    });
    CPasteAssociationsMap map;
    map.insertMeasure(static_cast<int>(score.measure(0)->GetID()), 0, score.measure(1));
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 0); });
    ASSERT_EQ(score.staff()->GetLongChunks().size(), 2u);
    auto* copy = dynamic_cast<CTrillChunkData*>(score.staff()->GetLongChunks()[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), score.measure(1));
    EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 3000);
    EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 9000);
    EXPECT_EQ(copy->GetAccidental(), 0);
    EXPECT_EQ(copy->GetBasePitchEx(), kBase);
    EXPECT_EQ(copy->GetVoice(), 1);
    EXPECT_EQ(copy->GetValue(), 17);
}

TEST(Trill, TheScoreWideChangeGivesEveryTrillTheSpeedInOneStep)
{
    DynamicSpanScore score(2);
    CTrillChunkData* first = score.AddTrill(score.measure(0), 3000, score.measure(0), 9000);
    CTrillChunkData* second = score.AddTrill(score.measure(1), 3000, score.measure(1), 9000);
    score.ExpectUndoAndRedo([&] { score.score().ChangeAllTrillsProp(&score.op(), 30); });
    EXPECT_EQ(first->GetValue(), 30);
    EXPECT_EQ(second->GetValue(), 30);
}

TEST(Trill, ALoadedTrillRebuildsItsPiecesAndStemsWithFreshIdentifiers)
{
    DynamicSpanScore score(3);
    CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(1), 16000), 0);
    score.AddNote(stem, 0x8003);
    CTrillChunkData* trill = score.AddTrill(score.measure(0), 4000, score.measure(2), 8000);
    score.InOperation([&] { trill->ChangeAccidental(&score.op(), 0x08); });
    const std::vector<char> saved = SaveBytes(score.score());
    const std::vector<char> pieceCode = Code("tri~");
    EXPECT_EQ(std::search(saved.begin(), saved.end(), pieceCode.begin(), pieceCode.end()), saved.end());

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CTrillChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetAccidental(), 0x08);
    ASSERT_EQ(loaded->GetNumPieces(), 3);
    ASSERT_EQ(loaded->GetStems().size(), 1u);
    EXPECT_EQ(loaded->GetStems()[0]->GetTrill(0), loaded);
    std::set<uint32_t> ids{loaded->GetID(), loaded->GetBeginChunk()->GetID(), loaded->GetEndChunk()->GetID()};
    for (const CLongChunk* piece : loaded->GetPieces()) {
        EXPECT_EQ(piece->GetType(), CTrillChunkData::kPieceType);
        EXPECT_TRUE(ids.insert(piece->GetID()).second);
    }
}

} // namespace
} // namespace qn::test
