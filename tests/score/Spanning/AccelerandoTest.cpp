// Accelerando and ritardando lines: records of new and old files, the
// values of new lines by sub-type and settings, commands and captions, the
// abbreviation or the user's text, deletion with undo, the one-step change
// of both values, pastes and the score-wide change.

#include "DynamicSpanTestSupport.h"
#include "EnfDamage.h"

#include "Score/Operations/SpanningOperations.h"
#include "Score/Operations/TempoLineOperations.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/AccelerandoChunk.h"
#include "Score/Spanning/SpanningKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace qn::test {
namespace {

struct AccelerandoRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int basePitch;
    int subType;
    int begin;
    int end;
    const char* text;
};

std::vector<AccelerandoRecordCase> AccelerandoRecordCases()
{
    return {
        {"current", 586,
         Concat({SpanDataFields(2, 3, 4, true),
                 I32(0x08801300),  // height
                 U16(9),           // ritardando
                 U16(100),         // begin value
                 U16(60),          // end value
                 Str("rall.")}),   // user text
         0x08801300, 9, 100, 60, "rall."},
        {"text from 577", 577,
         Concat({SpanDataFields(2, 3, 4, false),
                 I32(0x08801000),       // height
                 U16(3),                // accelerando
                 U16(100),              // begin value
                 U16(180),              // end value
                 OldStr("stringendo")}),  // user text, in the string form before 583
         0x08801000, 3, 100, 180, "stringendo"},
        {"no text before 577", 576,
         Concat({SpanDataFields(2, 3, 4, false),
                 I32(0x08800C00),  // height
                 U16(4),           // decelerando
                 U16(90),          // begin value
                 U16(40)}),        // end value
         0x08800C00, 4, 90, 40, ""},
    };
}

TEST(Accelerando, ReadsRecordsOfNewAndOldFilesAndWritesTheCurrentForm)
{
    for (const AccelerandoRecordCase& c : AccelerandoRecordCases()) {
        SCOPED_TRACE(c.name);
        CAccelerandoChunkData data(7, 0);
        LoadRecord(data, *Reader(Record("acc-", 7, c.payload), c.version));
        EXPECT_EQ(data.GetBasePitchEx(), c.basePitch);
        EXPECT_EQ(data.GetSubType(), c.subType);
        EXPECT_EQ(data.GetBeginValue(), c.begin);
        EXPECT_EQ(data.GetEndValue(), c.end);
        EXPECT_EQ(data.GetVoice(), -1);
        EXPECT_STREQ(data.GetUncommonName().GetString(), c.text);
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver),
                  Record("acc-", 7,
                         Concat({SpanDataFields(0, 0, 0, data.IsHidden()), I32(c.basePitch),
                                 U16(static_cast<unsigned>(c.subType)), U16(static_cast<unsigned>(c.begin)),
                                 U16(static_cast<unsigned>(c.end)), Str(c.text)})));
    }
}

TEST(Accelerando, ATextLongerThanItsRecordIsDamage)
{
    // The text says 40 bytes; the record ends after 3 of them.
    const std::vector<char> payload = Concat({SpanDataFields(2, 3, 4, false), I32(0x08801000), U16(3), U16(100),
                                              U16(150), U8(3), U16(40), Bytes("abc")});
    CAccelerandoChunkData data(7, 0);
    const auto reader = Reader(Record("acc-", 7, payload), 586);
    EXPECT_EQ(DamageMessageOf([&] { LoadRecord(data, *reader); }), std::optional<unsigned int>(162u));
}

TEST(Accelerando, NewLinesTakeTheirValuesBySubTypeAndOthersBecomeAccelerandos)
{
    struct Row
    {
        LongChunkSubType made;
        LongChunkSubType subType;
        int begin;
        int end;
        unsigned command;
        unsigned caption;
    };
    const std::vector<Row> rows = {
        {0, 3, 100, 150, 16527, 44059}, {3, 3, 100, 150, 16527, 44059}, {4, 4, 100, 35, 16552, 44061},
        {9, 9, 100, 50, 16526, 44061},  {7, 3, 100, 150, 16527, 44059}, {1, 3, 100, 150, 16527, 44059},
    };
    ScopedGlobalOwner none(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.made);
        const CAccelerandoChunkData data(1, row.made);
        EXPECT_EQ(data.GetSubType(), row.subType);
        EXPECT_EQ(data.GetBeginValue(), row.begin);
        EXPECT_EQ(data.GetEndValue(), row.end);
        EXPECT_EQ(data.GetBasePitchEx(), 0x08801000);
        EXPECT_EQ(data.GetRemoveCaption(), row.caption);
        DynamicSpanScore score(1);
        CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(0), 9000, row.made);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetNumPieces(), 1);
        EXPECT_EQ(line->GetFirstMeasureAssociation()->GetType(), CAccelerandoChunkData::kPieceType);
        EXPECT_EQ(line->GetFirstMeasureAssociation()->GetMainCommand(nullptr), row.command);
    }
}

TEST(Accelerando, NewLinesReadTheHiddenSettingsOfTheirSubType)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(1047, false, 110);
    owner.CreateItem_int(1048, false, 200);
    owner.CreateItem_int(1049, false, 95);
    owner.CreateItem_int(1050, false, 45);
    owner.CreateItem_int(1051, false, 90);
    owner.CreateItem_int(1052, false, 55);
    ScopedGlobalOwner global(&owner);
    struct Row
    {
        LongChunkSubType subType;
        int begin;
        int end;
    };
    const std::vector<Row> rows = {Row{3, 110, 200}, Row{4, 95, 45}, Row{9, 90, 55}, Row{0, 100, 150}};
    // Recognition workers make lines on their own threads.
    std::vector<std::vector<int>> values(4);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < values.size(); ++i)
        workers.emplace_back([&values, &rows, i] {
            for (int n = 0; n < 20; ++n) {
                values[i].clear();
                for (const Row& row : rows) {
                    const CAccelerandoChunkData data(1, row.subType);
                    values[i].push_back(data.GetBeginValue());
                    values[i].push_back(data.GetEndValue());
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::vector<int>& v : values)
        EXPECT_EQ(v, (std::vector<int>{110, 200, 95, 45, 90, 55, 100, 150}));
}

TEST(Accelerando, TheCreationAtomMakesAccelerandoLinesWithTheirSubType)
{
    DynamicSpanScore score(1);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(score.staff(), CAccelerandoChunkData::kType, 900, 9));
    auto* line = dynamic_cast<CAccelerandoChunkData*>(score.staff()->FindLongChunkByID(900));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSubType(), 9);
    std::unique_ptr<CLongChunkData> made(CreateLongChunkData(CAccelerandoChunkData::kType, 5, 0));
    EXPECT_NE(dynamic_cast<CAccelerandoChunkData*>(made.get()), nullptr);
}

TEST(Accelerando, APieceActsForItsLineAndAcceptsTheTempoTools)
{
    DynamicSpanScore score(2);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(1), 9000, 3);
    CLongChunk* first = line->GetFirstMeasureAssociation();
    CLongChunk* last = line->GetLastMeasureAssociation();
    first->Select();
    EXPECT_TRUE(line->IsSelected());
    EXPECT_TRUE(last->IsSelected());
    last->Unselect();
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(first->GetImportantID(), line->GetID());
    EXPECT_EQ(first->GetVoice(), -1);
    struct Row
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {0, 0, 1, true},          {0x40, 0, 0, true},       {0x40, 16526, 0, true},  {0x40, 16527, 0, true},
        {0x40, 16552, 0, true},   {0x40, 16506, 0, false},  {0x100, 5, 0, true},     {0x100000, 5, 0, true},
        {0x400, 0, 0, false},     {0x10010, 0, 0, true},    {0x10010, 16527, 0, false}, {0x10, 0, 0, false},
        {0, 16527, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(first->IsOperationRealizable(nullptr, row.mode, row.command, row.flags), row.accepted)
            << row.mode << " " << row.command;
}

TEST(Accelerando, TheRectangleReachesTheEndOffsetPastTheEndMarker)
{
    DynamicSpanScore score(1);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 4000, score.measure(0), 12000, 3);
    CLongChunk* piece = line->GetFirstMeasureAssociation();
    CStaffRectPool rects;
    std::vector<int> list;
    piece->CalculateChunkRectangles(&rects, 1000, 16, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = rects.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 1000 + piece->GetBeginX());
    EXPECT_EQ(rect->m_nRight, 1000 + piece->GetEndX() + 18);
    // Two steps above the height to one below it (pitch grows upward).
    EXPECT_EQ(rect->m_nTop, 0x08801000 + 512);
    EXPECT_EQ(rect->m_nBottom, 0x08801000 - 256);
}

TEST(Accelerando, TheAbbreviationOrTheTextIsDrawnWithTheDashesToTheEnd)
{
    DynamicSpanScore score(2);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 8000, score.measure(1), 16000, 9);
    ASSERT_EQ(line->GetNumPieces(), 2);
    CENFStaff staff;
    staff.m_nLineDistance = 16;
    line->Select();
    for (const char* text : {"", "allarg."}) {
        SCOPED_TRACE(text);
        line->SetUncommonNameDirect(CString(text));
        RecordingDC dc;
        std::vector<std::string> expected;
        for (CLongChunk* piece : line->GetPieces()) {
            CStaffRect rect;
            rect.m_nLeft = 500;
            rect.m_nRight = 900;
            rect.m_pStaff = &staff;
            piece->Draw(&dc, &rect, 0x1000, true);
            const std::string tail = "4096 1 " + std::to_string(500 - piece->GetPrevLength()) + " 500 900 " +
                                     std::to_string(900 + piece->GetNextLength() + (piece->IsLast() ? 0 : 18));
            expected.push_back("colour 4097 -1");
            if (*text == '\0')
                expected.push_back("accel 500 " + std::to_string(0x08801000) + " 9 " + tail);
            else
                expected.push_back("accel text 500 " + std::to_string(0x08801000) + " " + tail + " " + text);
            expected.push_back("restore");
        }
        EXPECT_EQ(dc.calls, expected);
    }
}

TEST(Accelerando, DeletingALineIsUndoneWithItsValuesHeightHiddenFlagAndText)
{
    struct Row
    {
        LongChunkSubType subType;
        unsigned caption;
    };
    for (const Row& row : {Row{3, 44059u}, Row{9, 44061u}, Row{4, 44061u}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score;
        CVerticalEventChunk* event = score.AddEvent(score.measure(1), 6000);
        CAccelerandoChunkData* line = score.AddAccelerando(score.measure(1), 3000, score.measure(2), 30000, row.subType);
        ASSERT_NE(line, nullptr);
        score.InOperation([&] {
            line->SetBasePitchExOp(&score.op(), 0x08801700);
            line->SetHidden(&score.op(), true);
            line->SetUncommonName(&score.op(), CString("poco rit."));
            line->ChangeBeginEndValues(&score.op(), 90, 30);
        });
        EXPECT_EQ(event->GetTempoSymbols(), std::vector<CTempoChunkData*>{line});
        score.ExpectUndoAndRedo([&] { EXPECT_TRUE(line->GetLastMeasureAssociation()->Remove(&score.op(), nullptr)); });
        EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), row.caption);
        EXPECT_EQ(FirstSpanOfKind<CAccelerandoChunkData>(score.staff()), nullptr);
        EXPECT_TRUE(event->GetTempoSymbols().empty());
        ASSERT_TRUE(score.undo().Undo());
        auto* back = FirstSpanOfKind<CAccelerandoChunkData>(score.staff());
        ASSERT_NE(back, nullptr);
        score.staff()->CheckLongSymbols();
        EXPECT_EQ(back->GetSubType(), row.subType);
        EXPECT_EQ(back->GetBasePitchEx(), 0x08801700);
        EXPECT_TRUE(back->IsHidden());
        EXPECT_STREQ(back->GetUncommonName().GetString(), "poco rit.");
        EXPECT_EQ(back->GetBeginValue(), 90);
        EXPECT_EQ(back->GetEndValue(), 30);
        EXPECT_EQ(back->GetVerticalEvents(), std::vector<CVerticalEventChunk*>{event});
    }
}

TEST(Accelerando, BothValuesChangeInOneUndoStep)
{
    DynamicSpanScore score(2);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(1), 9000, 3);
    score.ExpectUndoAndRedo([&] { line->ChangeBeginEndValues(&score.op(), 120, 300); });
    EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), 44108u);
    EXPECT_EQ(line->GetBeginValue(), 120);
    EXPECT_EQ(line->GetEndValue(), 300);
    ASSERT_TRUE(score.undo().Undo());
    EXPECT_EQ(line->GetBeginValue(), 100);
    EXPECT_EQ(line->GetEndValue(), 150);
    // Without an operator the change is made at once.
    line->ChangeBeginEndValues(nullptr, 110, 115);
    EXPECT_EQ(line->GetBeginValue(), 110);
    EXPECT_EQ(line->GetEndValue(), 115);
}

TEST(Accelerando, TheValuesAtomFailsWhenItsLineIsGone)
{
    DynamicSpanScore score(1);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(0), 9000, 3);
    COpAccelBeginEndValues atom(line, 100, 200);
    atom.SetDocument(&score.doc);
    score.InOperation([&] { line->Remove(&score.op(), nullptr); });
    atom.InvalidatePointers();
    EXPECT_FALSE(atom.Execute());
    EXPECT_FALSE(COpAccelBeginEndValues::DoIt(nullptr, 1, 2));
}

TEST(Accelerando, APasteCopiesHeightValuesAndTextAndPastPastTheLastMeasurePlacesNothing)
{
    DynamicSpanScore score(3);
    CAccelerandoChunkData* source = score.AddAccelerando(score.measure(0), 1000, score.measure(0), 20000, 4);
    score.InOperation([&] {
        source->SetBasePitchExOp(&score.op(), 0x08801100);
        source->SetUncommonName(&score.op(), CString("slentando"));
        source->ChangeBeginEndValues(&score.op(), 95, 20);
    });
    CPasteAssociationsMap map = PasteMap(score.measure(0), score.measure(1), 20000);
    score.ExpectUndoAndRedo(
        [&] { score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 20000); }); });
    ASSERT_EQ(score.staff()->GetLongChunks().size(), 2u);
    auto* copy = dynamic_cast<CAccelerandoChunkData*>(score.staff()->GetLongChunks()[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSubType(), 4);
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), score.measure(1));
    EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), score.measure(2));
    EXPECT_EQ(copy->GetBasePitchEx(), 0x08801100);
    EXPECT_STREQ(copy->GetUncommonName().GetString(), "slentando");
    EXPECT_EQ(copy->GetBeginValue(), 95);
    EXPECT_EQ(copy->GetEndValue(), 20);

    // Onto the last measure: the end has nowhere to go, nothing is made.
    CPasteAssociationsMap last = PasteMap(score.measure(0), score.measure(2), 20000);
    const std::vector<char> before = SaveBytes(score.score());
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &last, 0, 20000); });
    EXPECT_EQ(score.staff()->GetLongChunks().size(), 2u);
    EXPECT_EQ(SaveBytes(score.score()), before);
}

TEST(Accelerando, TheScoreWideChangeTakesTheLinesOfTheSubType)
{
    struct Row
    {
        LongChunkSubType subType;
        bool accelChanged;
        bool ritChanged;
    };
    for (const Row& row : {Row{3, true, false}, Row{9, false, true}, Row{4, false, false}, Row{1, false, false}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score(2);
        CAccelerandoChunkData* accel = score.AddAccelerando(score.measure(0), 1000, score.measure(0), 9000, 3);
        CAccelerandoChunkData* rit = score.AddAccelerando(score.measure(1), 1000, score.measure(1), 9000, 9);
        score.score().ChangeAllAccelDescelValues(&score.op(), 111, 222, row.subType);
        EXPECT_EQ(accel->GetBeginValue(), row.accelChanged ? 111 : 100);
        EXPECT_EQ(accel->GetEndValue(), row.accelChanged ? 222 : 150);
        EXPECT_EQ(rit->GetBeginValue(), row.ritChanged ? 111 : 100);
        EXPECT_EQ(rit->GetEndValue(), row.ritChanged ? 222 : 50);
    }
}

TEST(Accelerando, ASavedLineReloadsWithItsEventsAndFreshIdentifiers)
{
    DynamicSpanScore score(2);
    score.AddNote(score.AddStem(score.AddEvent(score.measure(1), 4000), 0), 0x8004);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 8000, score.measure(1), 20000, 9);
    score.InOperation([&] { line->SetUncommonName(&score.op(), CString("ritard.")); });
    CQuillatone4Doc doc;
    ExpectStableReload(score.score(), doc);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CAccelerandoChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSubType(), 9);
    EXPECT_STREQ(loaded->GetUncommonName().GetString(), "ritard.");
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    EXPECT_EQ(loaded->GetVerticalEvents().size(), 1u);
}

} // namespace
} // namespace qn::test
