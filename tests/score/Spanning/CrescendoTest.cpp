// Crescendo text lines: records of new and old files, the loudness of new
// lines, the word or the user's text on the first piece, deletion with
// undo, pastes (also past the staff's last measure) and the score-wide
// change of crescendo lines.

#include "DynamicSpanTestSupport.h"

#include "Score/Operations/SpanningOperations.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/CrescendoChunk.h"
#include "Score/Spanning/SpanningKinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn::test {
namespace {

struct CrescendoRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int voice;
    int subType;
    int basePitch;
    int beginPermill;
    int endPermill;
    const char* text;
};

std::vector<CrescendoRecordCase> CrescendoRecordCases()
{
    return {
        {"current", 586,
         Concat({SpanDataFields(2, 3, 4, true),
                 U8(1),            // voice 1
                 U32(1),           // crescendo
                 I32(0x08801200),  // base pitch
                 U16(650),         // begin per mille
                 U16(1450),        // end per mille
                 Str("poco cresc.")}),
         1, 1, 0x08801200, 650, 1450, "poco cresc."},
        {"velocity bytes before 586", 585,
         Concat({SpanDataFields(2, 3, 4, false),
                 U8(0xFF),         // every voice
                 U32(2),           // decrescendo
                 I32(0x08801000),  // base pitch
                 U8(110),          // begin velocity byte: 110 x 1000 / 85 = 1294
                 U8(60),           // end velocity byte: 705
                 Str("dim.")}),
         -1, 2, 0x08801000, 1294, 705, "dim."},
        {"no text before 577", 576,
         Concat({SpanDataFields(2, 3, 4, false),
                 U8(0),            // voice 0
                 U32(1),           // crescendo
                 I32(0x08800E00),  // base pitch
                 U8(85),           // 1000 per mille
                 U8(42)}),         // 494 per mille
         0, 1, 0x08800E00, 1000, 494, ""},
    };
}

TEST(Crescendo, ReadsRecordsOfNewAndOldFilesAndWritesTheCurrentForm)
{
    for (const CrescendoRecordCase& c : CrescendoRecordCases()) {
        SCOPED_TRACE(c.name);
        CCrescendoChunkData data(7, 0);
        LoadRecord(data, *Reader(Record("cre-", 7, c.payload), c.version));
        EXPECT_EQ(data.GetVoice(), c.voice);
        EXPECT_EQ(data.GetSubType(), c.subType);
        EXPECT_EQ(data.GetBasePitchEx(), c.basePitch);
        EXPECT_EQ(data.GetBeginPermill(), c.beginPermill);
        EXPECT_EQ(data.GetEndPermill(), c.endPermill);
        EXPECT_STREQ(data.GetUncommonName().GetString(), c.text);
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver),
                  Record("cre-", 7,
                         Concat({SpanDataFields(0, 0, 0, data.IsHidden()), U8(static_cast<unsigned>(c.voice) & 0xFF),
                                 U32(static_cast<uint32_t>(c.subType)), I32(c.basePitch),
                                 U16(static_cast<unsigned>(c.beginPermill)),
                                 U16(static_cast<unsigned>(c.endPermill)), Str(c.text)})));
    }
}

TEST(Crescendo, NewLinesTakeTheirLoudnessFromTheSubType)
{
    ScopedGlobalOwner none(nullptr);
    struct Row
    {
        LongChunkSubType subType;
        int begin;
        int end;
        unsigned command;
        unsigned caption;
    };
    for (const Row& row : {Row{1, 700, 1300, 16506, 44063}, Row{2, 1300, 700, 16507, 44065}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score(1);
        CCrescendoChunkData* line = score.AddCrescendo(score.measure(0), 1000, score.measure(0), 9000, row.subType);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetType(), CCrescendoChunkData::kType);
        EXPECT_EQ(line->GetBeginPermill(), row.begin);
        EXPECT_EQ(line->GetEndPermill(), row.end);
        EXPECT_EQ(line->GetBasePitchEx(), 0x08801000);
        EXPECT_EQ(line->GetVoice(), -1);
        EXPECT_TRUE(line->GetUncommonName().IsEmpty());
        EXPECT_EQ(line->GetRemoveCaption(), row.caption);
        ASSERT_EQ(line->GetNumPieces(), 1);
        EXPECT_EQ(line->GetFirstMeasureAssociation()->GetType(), CCrescendoChunkData::kPieceType);
        EXPECT_EQ(line->GetFirstMeasureAssociation()->GetMainCommand(nullptr), row.command);
        EXPECT_EQ(line->GetBeginChunk()->GetType(), CCrescendoChunkData::kBeginType);
        EXPECT_EQ(line->GetEndChunk()->GetType(), CCrescendoChunkData::kEndType);
    }
}

TEST(Crescendo, TheCreationAtomMakesCrescendoLinesWithTheirSubType)
{
    DynamicSpanScore score(1);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(score.staff(), CCrescendoChunkData::kType, 900, 2));
    auto* line = dynamic_cast<CCrescendoChunkData*>(score.staff()->FindLongChunkByID(900));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSubType(), 2);
    std::unique_ptr<CLongChunkData> made(CreateLongChunkData(CCrescendoChunkData::kType, 5, 0));
    EXPECT_NE(dynamic_cast<CCrescendoChunkData*>(made.get()), nullptr);
}

TEST(Crescendo, TheWordOrTheTextIsDrawnOnTheFirstPieceAndTheDashesToTheEnd)
{
    DynamicSpanScore score(3);
    CCrescendoChunkData* line = score.AddCrescendo(score.measure(0), 8000, score.measure(2), 16000, 1);
    ASSERT_EQ(line->GetNumPieces(), 3);
    CENFStaff staff;
    staff.m_nLineDistance = 16;
    const int base = line->GetBasePitchEx();
    struct Row
    {
        const char* text;
        unsigned flags;
    };
    for (const Row& row : {Row{"", 0x1000}, Row{"cresc. sempre", 0x2000}, Row{"", 0}}) {
        SCOPED_TRACE(row.text);
        line->SetUncommonNameDirect(CString(row.text));
        RecordingDC dc;
        std::vector<std::string> expected;
        for (CLongChunk* piece : line->GetPieces()) {
            CStaffRect rect;
            rect.m_nLeft = 500;
            rect.m_nRight = 900;
            rect.m_pStaff = &staff;
            piece->Draw(&dc, &rect, row.flags, true);
            const int start = 500 - piece->GetPrevLength();
            const int end = 900 + piece->GetNextLength() + (piece->IsLast() ? 0 : 18);
            const std::string dashes = row.flags != 0 ? "1" : "0";
            expected.push_back("colour " + std::to_string(row.flags) + " -1");
            const std::string tail = std::to_string(row.flags) + " " + dashes + " " + std::to_string(start) +
                                     " 500 900 " + std::to_string(end);
            if (*row.text == '\0')
                expected.push_back("cresc 500 " + std::to_string(base) + " 1 " + tail);
            else
                expected.push_back("cresc text 500 " + std::to_string(base) + " " + tail + " " + row.text);
            expected.push_back("restore");
        }
        EXPECT_EQ(dc.calls, expected);
    }
}

TEST(Crescendo, DeletingALineWithItsTextIsUndoneWithAllItsValues)
{
    DynamicSpanScore score;
    CCrescendoChunkData* line = score.AddCrescendo(score.measure(1), 3000, score.measure(2), 30000, 2);
    ASSERT_NE(line, nullptr);
    score.InOperation([&] {
        line->SetBasePitchExOp(&score.op(), 0x08801700);
        line->ChangeVoice(&score.op(), 1);
        line->SetHidden(&score.op(), true);
        line->SetUncommonName(&score.op(), CString("morendo"));
        line->ChangeBeginEndPermill(&score.op(), 1500, 400);
    });
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(line->GetFirstMeasureAssociation()->Remove(&score.op(), nullptr)); });
    ASSERT_NE(score.undo().GetLastOperation(), nullptr);
    EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), 44065u);
    EXPECT_EQ(FirstSpanOfKind<CCrescendoChunkData>(score.staff()), nullptr);
    ASSERT_TRUE(score.undo().Undo());
    auto* back = FirstSpanOfKind<CCrescendoChunkData>(score.staff());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBasePitchEx(), 0x08801700);
    EXPECT_EQ(back->GetVoice(), 1);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_STREQ(back->GetUncommonName().GetString(), "morendo");
    EXPECT_EQ(back->GetBeginPermill(), 1500);
    EXPECT_EQ(back->GetEndPermill(), 400);
    EXPECT_EQ(back->GetSubType(), 2);
}

TEST(Crescendo, APasteCopiesHeightVoiceTextAndLoudness)
{
    DynamicSpanScore score(3);
    CCrescendoChunkData* source = score.AddCrescendo(score.measure(0), 1000, score.measure(0), 20000, 1);
    score.InOperation([&] {
        source->SetBasePitchExOp(&score.op(), 0x08801100);
        source->ChangeVoice(&score.op(), 2);
        source->SetUncommonName(&score.op(), CString("cresc. molto"));
        source->ChangeBeginEndPermill(&score.op(), 600, 1800);
    });
    CPasteAssociationsMap map = PasteMap(score.measure(0), score.measure(1), 20000);
    score.ExpectUndoAndRedo(
        [&] { score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 20000); }); });
    ASSERT_EQ(score.staff()->GetLongChunks().size(), 2u);
    auto* copy = dynamic_cast<CCrescendoChunkData*>(score.staff()->GetLongChunks()[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), score.measure(1));
    EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), score.measure(2));
    EXPECT_EQ(copy->GetSubType(), 1);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x08801100);
    EXPECT_EQ(copy->GetVoice(), 2);
    EXPECT_STREQ(copy->GetUncommonName().GetString(), "cresc. molto");
    EXPECT_EQ(copy->GetBeginPermill(), 600);
    EXPECT_EQ(copy->GetEndPermill(), 1800);
}

TEST(Crescendo, APastePastTheStaffsLastMeasurePlacesNothing)
{
    DynamicSpanScore score(2);
    CCrescendoChunkData* source = score.AddCrescendo(score.measure(0), 1000, score.measure(0), 20000, 2);
    CPasteAssociationsMap map = PasteMap(score.measure(0), score.measure(1), 20000);
    const std::vector<char> before = SaveBytes(score.score());
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 20000); });
    EXPECT_EQ(score.staff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(score.measure(1)->GetFirstChunk(CCrescendoChunkData::kBeginType), nullptr);
    EXPECT_EQ(SaveBytes(score.score()), before);
}

TEST(Crescendo, TheScoreWideChangeTakesOnlyCrescendoLinesOfTheSubType)
{
    struct Row
    {
        LongChunkSubType subType;
        bool growingChanged;
        bool shrinkingChanged;
    };
    for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{3, false, false}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score(2);
        CCrescendoChunkData* grow = score.AddCrescendo(score.measure(0), 1000, score.measure(0), 9000, 1);
        CCrescendoChunkData* shrink = score.AddCrescendo(score.measure(1), 1000, score.measure(1), 9000, 2);
        // A hairpin of the same sub-type is not a crescendo line.
        CHairpinChunkData* hairpin = score.AddHairpin(score.measure(1), 10000, score.measure(1), 19000, 1);
        const int growBegin = grow->GetBeginPermill();
        const int shrinkBegin = shrink->GetBeginPermill();
        const unsigned actions = score.undo().GetUndoStackLength();
        score.score().ChangeAllCrescendos(&score.op(), 333, 444, row.subType);
        EXPECT_EQ(grow->GetBeginPermill(), row.growingChanged ? 333 : growBegin);
        EXPECT_EQ(shrink->GetBeginPermill(), row.shrinkingChanged ? 333 : shrinkBegin);
        EXPECT_EQ(hairpin->GetBeginPermill(), 700);
        if (row.growingChanged || row.shrinkingChanged) {
            EXPECT_EQ(score.undo().GetUndoStackLength(), actions + 1);
            EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), 44104u);
            ASSERT_TRUE(score.undo().Undo());
            EXPECT_EQ(grow->GetBeginPermill(), growBegin);
            EXPECT_EQ(shrink->GetBeginPermill(), shrinkBegin);
        }
    }
}

TEST(Crescendo, ASavedLineReloadsWithItsTextAndStemsAndFreshIdentifiers)
{
    DynamicSpanScore score(2);
    CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(1), 4000), 0);
    CCrescendoChunkData* line = score.AddCrescendo(score.measure(0), 8000, score.measure(1), 20000, 1);
    score.InOperation([&] { line->SetUncommonName(&score.op(), CString("cresc. \xC3\xA0 poco")); });
    EXPECT_EQ(line->GetStems(), std::vector<CStemChunk*>{stem});
    CQuillatone4Doc doc;
    ExpectStableReload(score.score(), doc);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CCrescendoChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetUncommonName().GetString(), "cresc. \xC3\xA0 poco");
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    EXPECT_EQ(loaded->GetStems().size(), 1u);
}

} // namespace
} // namespace qn::test
