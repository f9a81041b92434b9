// Hairpins: records of new and old files, defaults, hit rectangles, edit
// handles and their drags, drawing, deletion with undo, parameter copies
// and the score-wide change of hairpins.

#include "DynamicSpanTestSupport.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/HarpinChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace qn::test {
namespace {

constexpr int kBase = CHairpinChunkData::kDefaultBasePitch;

struct HairpinRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int voice;
    int subType;
    int basePitch;
    int beginPermill;
    int endPermill;
    int opening;
};

std::vector<HairpinRecordCase> HairpinRecordCases()
{
    return {
        {"current", 586,
         Concat({SpanDataFields(2, 3, 4, true),
                 U8(2),            // voice 2
                 U32(2),           // decrescendo
                 I32(0x08801500),  // base pitch
                 U16(1300),        // begin per mille
                 U16(650),         // end per mille
                 I32(700)}),       // opening
         2, 2, 0x08801500, 1300, 650, 700},
        {"bytes before 586", 585,
         Concat({SpanDataFields(2, 3, 4, false),
                 U8(0xFF),         // every voice
                 U32(1),           // crescendo
                 I32(0x08800F00),  // base pitch
                 U8(60),           // begin velocity byte: 60 x 1000 / 85 = 705
                 U8(110),          // end velocity byte: 1294
                 I32(300)}),       // opening
         -1, 1, 0x08800F00, 705, 1294, 300},
        {"no voice before 524", 523,
         Concat({SpanDataFields(2, 3, 4, false),
                 U32(1),           // crescendo (no voice byte)
                 I32(0x08801300),  // base pitch
                 U8(85),           // 1000 per mille
                 U8(42),           // 494 per mille
                 I32(512)}),       // opening
         -1, 1, 0x08801300, 1000, 494, 512},
    };
}

TEST(Hairpin, ReadsRecordsOfNewAndOldFilesAndWritesTheCurrentForm)
{
    for (const HairpinRecordCase& c : HairpinRecordCases()) {
        SCOPED_TRACE(c.name);
        CHairpinChunkData data(7, 0);
        LoadRecord(data, *Reader(Record("dyn-", 7, c.payload), c.version));
        EXPECT_EQ(data.GetVoice(), c.voice);
        EXPECT_EQ(data.GetSubType(), c.subType);
        EXPECT_EQ(data.GetBasePitchEx(), c.basePitch);
        EXPECT_EQ(data.GetBeginPermill(), c.beginPermill);
        EXPECT_EQ(data.GetEndPermill(), c.endPermill);
        EXPECT_EQ(data.GetOpening(), c.opening);
        EXPECT_EQ(data.GetMainValue(), c.opening);
        // Written in the current form (unlinked: ids 0).
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver),
                  Record("dyn-", 7,
                         Concat({SpanDataFields(0, 0, 0, data.IsHidden()), U8(static_cast<unsigned>(c.voice) & 0xFF),
                                 U32(static_cast<uint32_t>(c.subType)), I32(c.basePitch),
                                 U16(static_cast<unsigned>(c.beginPermill)),
                                 U16(static_cast<unsigned>(c.endPermill)), I32(c.opening)})));
    }
}

TEST(Hairpin, ANewHairpinHasItsHeightOpeningAndTheDefaultLoudness)
{
    ScopedGlobalOwner none(nullptr);
    const CHairpinChunkData crescendo(1, kLongChunkCrescendo);
    EXPECT_EQ(crescendo.GetBasePitchEx(), 0x08801300);
    EXPECT_EQ(crescendo.GetOpening(), 512);
    EXPECT_EQ(crescendo.GetVoice(), -1);
    EXPECT_TRUE(crescendo.HasOpening());
    EXPECT_TRUE(crescendo.HasBasePitch());
    EXPECT_EQ(crescendo.GetBeginPermill(), 700);
    EXPECT_EQ(crescendo.GetEndPermill(), 1300);
    const CHairpinChunkData decrescendo(2, kLongChunkDecrescendo);
    EXPECT_EQ(decrescendo.GetBeginPermill(), 1300);
    EXPECT_EQ(decrescendo.GetEndPermill(), 700);
}

TEST(Hairpin, ASavedScoreHoldsNoPiecesAndLoadedPiecesGetFreshIdentifiers)
{
    DynamicSpanScore score;
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 8000, score.measure(2), 20000, 1);
    ASSERT_NE(hairpin, nullptr);
    ASSERT_EQ(hairpin->GetNumPieces(), 3);
    NameStaves(score.score());
    const std::vector<char> saved = SaveBytes(score.score());
    const std::vector<char> pieceCode = Code("dyn~");
    EXPECT_EQ(std::search(saved.begin(), saved.end(), pieceCode.begin(), pieceCode.end()), saved.end());

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CHairpinChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetNumPieces(), 3);
    ASSERT_NE(loaded->GetBeginChunk(), nullptr);
    ASSERT_NE(loaded->GetEndChunk(), nullptr);
    std::set<uint32_t> ids{loaded->GetID(), loaded->GetBeginChunk()->GetID(), loaded->GetEndChunk()->GetID()};
    for (const CLongChunk* piece : loaded->GetPieces()) {
        EXPECT_EQ(piece->GetType(), CHairpinChunkData::kPieceType);
        EXPECT_GT(piece->GetID(), loaded->GetEndChunk()->GetID());
        EXPECT_TRUE(ids.insert(piece->GetID()).second);
    }
    // Fresh identifiers in record order: a second load gives the same file.
    const std::vector<char> again = SaveBytes(*doc.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), again);
}

// A one-measure hairpin's piece with its rectangle laid out at x0 1000 on a
// line of line distance 16 (end offset 18).
struct LaidOutHairpin
{
    explicit LaidOutHairpin(LongChunkSubType subType)
    {
        line.m_nLineDistance = 16;
        hairpin = score.AddHairpin(score.measure(0), 4000, score.measure(0), 12000, subType);
        piece = static_cast<CHarpinChunk*>(hairpin->GetFirstMeasureAssociation());
        std::vector<int> list;
        piece->CalculateChunkRectangles(&rects, 1000, 16, list, 0);
        rect = rects.Get(list.at(0));
        rect->m_pStaff = &line;
    }
    std::vector<CEditShapePoint*> Handles()
    {
        std::vector<int> list;
        piece->CreateEditShapePoints(&handles, list, rect);
        std::vector<CEditShapePoint*> result;
        for (int index : list)
            result.push_back(handles.Get(index));
        return result;
    }

    DynamicSpanScore score{1};
    CENFStaff line;
    CStaffRectPool rects;
    CEditShapePointPool handles;
    CHairpinChunkData* hairpin = nullptr;
    CHarpinChunk* piece = nullptr;
    CStaffRect* rect = nullptr;
};

TEST(Hairpin, TheRectangleSpansTheOpeningAndReachesTheEndOffsetPastTheEndMarker)
{
    LaidOutHairpin h(kLongChunkCrescendo);
    ASSERT_NE(h.piece, nullptr);
    EXPECT_EQ(h.rect->m_nTop, kBase + 512);
    EXPECT_EQ(h.rect->m_nBottom, kBase - 512);
    EXPECT_EQ(h.rect->m_nLeft, 1000 + h.piece->GetBeginX());
    EXPECT_EQ(h.rect->m_nRight, 1000 + h.piece->GetEndX() + 18);
    EXPECT_EQ(h.rect->m_nAnchorX, 1000 + h.piece->GetBeginX());
    EXPECT_EQ(h.rect->GetChunk(), h.piece);
}

struct HandleRow
{
    int x;  // 0 left edge, 1 right edge
    int pitch;
    int key;
    int offset;
};

TEST(Hairpin, TheClosedPointHasOneHandleAndTheOpenEndTwo)
{
    const std::vector<std::pair<LongChunkSubType, std::vector<HandleRow>>> cases = {
        {1, {{0, kBase, 5, 0}, {1, kBase + 512, 26, 18}, {1, kBase - 512, 42, 18}}},
        {2, {{0, kBase + 512, 25, 0}, {0, kBase - 512, 41, 0}, {1, kBase, 6, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        LaidOutHairpin h(c.first);
        const std::vector<CEditShapePoint*> handles = h.Handles();
        ASSERT_EQ(handles.size(), c.second.size());
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const HandleRow& row = c.second[i];
            EXPECT_EQ(handles[i]->m_nX, row.x == 0 ? h.rect->m_nLeft : h.rect->m_nRight);
            EXPECT_EQ(handles[i]->m_nPitchEx, row.pitch);
            EXPECT_EQ(handles[i]->GetSubIndex(), row.key);
            EXPECT_EQ(handles[i]->m_nXOffset, row.offset);
            EXPECT_EQ(handles[i]->m_nMoveType, kMoveBoth);
            EXPECT_EQ(handles[i]->m_nFlags, CEditShapePoint::kRelativeX);
            EXPECT_EQ(handles[i]->GetChunk(), h.piece);
        }
    }
}

TEST(Hairpin, DraggingTheOpenEndSetsTheOpeningAtLeast128)
{
    struct Drag
    {
        int y;
        int opening;
    };
    for (const Drag& drag : {Drag{kBase + 100, 128}, Drag{kBase - 300, 300}, Drag{kBase + 900, 900}}) {
        SCOPED_TRACE(drag.y - kBase);
        LaidOutHairpin h(kLongChunkCrescendo);
        CEditShapePoint* upper = h.Handles().at(1);
        ASSERT_EQ(upper->GetSubIndex(), 26);
        h.score.InOperation([&] { h.piece->RealizeMoveTo(upper, upper->m_nX, drag.y, &h.score.op()); });
        EXPECT_EQ(h.hairpin->GetOpening(), drag.opening);
        EXPECT_EQ(h.hairpin->GetBasePitchEx(), kBase);
    }
}

TEST(Hairpin, DraggingTheClosedPointSetsTheHeightAndKeepsTheOpening)
{
    LaidOutHairpin h(kLongChunkCrescendo);
    CEditShapePoint* begin = h.Handles().at(0);
    ASSERT_EQ(begin->GetSubIndex(), 5);
    h.score.InOperation([&] { h.piece->RealizeMoveTo(begin, begin->m_nX, 0x08801800, &h.score.op()); });
    EXPECT_EQ(h.hairpin->GetBasePitchEx(), 0x08801800);
    EXPECT_EQ(h.hairpin->GetOpening(), 512);
}

TEST(Hairpin, EachPieceDrawsTheWholeWedgeClippedToItself)
{
    DynamicSpanScore score(3);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 8000, score.measure(2), 16000, 2);
    ASSERT_EQ(hairpin->GetNumPieces(), 3);
    hairpin->Select();
    CENFStaff line;
    line.m_nLineDistance = 16;
    std::vector<std::string> expected;
    RecordingDC dc;
    for (CLongChunk* piece : hairpin->GetPieces()) {
        CStaffRect rect;
        rect.m_nLeft = 500;
        rect.m_nRight = 900;
        rect.m_pStaff = &line;
        piece->Draw(&dc, &rect, 0x10, true);
        const int end = 900 + piece->GetNextLength() + (piece->IsLast() ? 0 : 18);
        expected.push_back("colour 17 -1");
        expected.push_back("hairpin " + std::to_string(500 - piece->GetPrevLength()) + " 500 900 " +
                           std::to_string(end) + " 0 " + std::to_string(kBase + 512) + " " +
                           std::to_string(kBase - 512));
        expected.push_back("restore");
    }
    EXPECT_EQ(dc.calls, expected);
}

TEST(Hairpin, CommandsAndCaptionsFollowTheSubTypeAndTreatOthersAsDecrescendo)
{
    struct Row
    {
        LongChunkSubType subType;
        unsigned command;
        unsigned caption;
    };
    for (const Row& row : {Row{1, 16504, 44063}, Row{2, 16505, 44065}, Row{3, 16504, 44065}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score(1);
        // Only files bring other sub-types; the creation atom passes any on.
        CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, row.subType);
        ASSERT_NE(hairpin, nullptr);
        EXPECT_EQ(hairpin->GetSubType(), row.subType);
        auto* piece = static_cast<CHarpinChunk*>(hairpin->GetFirstMeasureAssociation());
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetMainCommand(nullptr), row.command);
        EXPECT_EQ(hairpin->GetRemoveCaption(), row.caption);
    }
}

TEST(Hairpin, DeletingADecrescendoIsUndoneWithAllItsValues)
{
    DynamicSpanScore score;
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(1), 3000, score.measure(2), 30000, 2);
    ASSERT_NE(hairpin, nullptr);
    score.InOperation([&] {
        hairpin->SetBasePitchExOp(&score.op(), 0x08801700);
        hairpin->SetMainValue(&score.op(), 333);
        hairpin->ChangeVoice(&score.op(), 1);
        hairpin->SetHidden(&score.op(), true);
        hairpin->ChangeBeginEndPermill(&score.op(), 1500, 400);
    });
    const unsigned actions = score.undo().GetUndoStackLength();
    score.ExpectUndoAndRedo([&] {
        auto* piece = hairpin->GetFirstMeasureAssociation();
        EXPECT_TRUE(piece->Remove(&score.op(), nullptr));
    });
    EXPECT_EQ(FirstSpanOfKind<CHairpinChunkData>(score.staff()), nullptr);
    EXPECT_EQ(score.undo().GetUndoStackLength(), actions + 1);
    ASSERT_TRUE(score.undo().Undo());
    auto* back = FirstSpanOfKind<CHairpinChunkData>(score.staff());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBasePitchEx(), 0x08801700);
    EXPECT_EQ(back->GetOpening(), 333);
    EXPECT_EQ(back->GetVoice(), 1);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetBeginPermill(), 1500);
    EXPECT_EQ(back->GetEndPermill(), 400);
    EXPECT_EQ(back->GetSubType(), 2);
}

TEST(Hairpin, CopyingParametersKeepsTheTargetsSubType)
{
    DynamicSpanScore score;
    CHairpinChunkData* source = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, 1);
    CHairpinChunkData* target = score.AddHairpin(score.measure(1), 1000, score.measure(1), 9000, 2);
    score.InOperation([&] {
        source->SetBasePitchExOp(&score.op(), 0x08800200);
        source->SetMainValue(&score.op(), 640);
        source->ChangeVoice(&score.op(), 3);
        source->ChangeBeginEndPermill(&score.op(), 900, 1800);
    });
    score.ExpectUndoAndRedo([&] { score.InOperation([&] { target->CopyParametersFrom(&score.op(), source); }); });
    EXPECT_EQ(target->GetBasePitchEx(), 0x08800200);
    EXPECT_EQ(target->GetOpening(), 640);
    EXPECT_EQ(target->GetVoice(), 3);
    EXPECT_EQ(target->GetBeginPermill(), 900);
    EXPECT_EQ(target->GetEndPermill(), 1800);
    EXPECT_EQ(target->GetSubType(), 2);
}

TEST(Hairpin, APasteThatCarriesAnEndIntoTheNextMeasurePlacesItThere)
{
    DynamicSpanScore score(3);
    CHairpinChunkData* source = score.AddHairpin(score.measure(0), 1000, score.measure(0), 20000, 2);
    score.InOperation([&] {
        source->SetMainValue(&score.op(), 444);
        source->SetBasePitchExOp(&score.op(), 0x08801100);
    });
    CPasteAssociationsMap map = PasteMap(score.measure(0), score.measure(1), 20000);
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 20000); });
    ASSERT_EQ(score.staff()->GetLongChunks().size(), 2u);
    auto* copy = dynamic_cast<CHairpinChunkData*>(score.staff()->GetLongChunks()[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), score.measure(1));
    EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 21000);
    EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), score.measure(2));
    EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 7232);  // 40000 - 32768
    EXPECT_EQ(copy->GetSubType(), 2);
    EXPECT_EQ(copy->GetOpening(), 444);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x08801100);
    EXPECT_EQ(copy->GetNumPieces(), 2);
}

TEST(Hairpin, APasteWhoseEndFindsNoMeasureCreatesNothing)
{
    DynamicSpanScore score(2);
    CHairpinChunkData* source = score.AddHairpin(score.measure(0), 1000, score.measure(0), 20000, 1);
    // The target is the staff's last measure: the end (at 40000) has nowhere
    // to go, and no hairpin without markers is left behind.
    CPasteAssociationsMap map = PasteMap(score.measure(0), score.measure(1), 20000);
    const std::vector<char> before = SaveBytes(score.score());
    score.InOperation([&] { source->PasteCopyOfSelf(score.staff(), &score.op(), &map, 0, 20000); });
    EXPECT_EQ(score.staff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(score.measure(1)->GetFirstChunk(CHairpinChunkData::kBeginType), nullptr);
    EXPECT_EQ(SaveBytes(score.score()), before);
}

} // namespace
} // namespace qn::test
