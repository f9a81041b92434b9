// Duration chunks: lengths of note values with dots, tuplets, tremolos and
// grace notes, MusicXML durations, the record with its damaged values, the
// fermata value setting, voices and dots.
#include "ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <thread>

namespace qn {
namespace {

using namespace test;

TEST(DurationChunk, LengthsOfValuesWithDots)
{
    struct Case
    {
        int value;
        int dots;
        int length;
    };
    const Case cases[] = {
        {kQuarter, 0, 43008},           {kQuarter, 1, 64512},
        {k128th, 6, 2667},              // 1344 + 672 + 336 + 168 + 84 + 42 + 21
        {kWhole, 6, 172032 * 127 / 64}, {kBreve, 0, 344064}, {kEighth, 0, 21504},
        // Stored values outside the range count as the nearest value.
        {0, 0, 344064},                 {12, 0, 1344},       {kQuarter, 9, 43008 * 127 / 64},
    };
    for (const Case& c : cases) {
        CRestChunk chunk(1, static_cast<ENF_DURATION>(c.value), c.dots);
        EXPECT_EQ(chunk.GetLogTimeDur(true), c.length) << c.value << " " << c.dots;
    }
    // The plain form knows only the valid values.
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(kQuarter, 1), 64512);
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(static_cast<ENF_DURATION>(0), 0), 0);
}

TEST(DurationChunk, TupletsScaleEachTimeAndACountOfZeroIsOneToOne)
{
    CRestChunk quarter(1, kQuarter, 0);
    CTupletChunkData triplet(50, 3, 2);
    quarter.AssociateTuplet(&triplet);
    EXPECT_EQ(quarter.GetLogTimeDur(true), 28672);
    EXPECT_EQ(triplet.GetNumOfStems(), 1);

    CRestChunk sixteenth(2, k16th, 0);
    CTupletChunkData quintuplet(51, 5, 4);
    sixteenth.AssociateTuplet(&quintuplet);
    EXPECT_EQ(sixteenth.GetLogTimeDur(true), 8601);

    CRestChunk broken(3, kQuarter, 0);
    CTupletChunkData zero(52, 0, 2);
    CTupletChunkData none(53, 3, 0);
    broken.AssociateTuplet(&zero);
    broken.AssociateTuplet(&none);
    EXPECT_EQ(broken.GetLogTimeDur(true), 43008);
    EXPECT_EQ(broken.CalculateOptimalDurationDivision(), 1);
    int actual = 0, normal = 0;
    ENF_DURATION type = kQuarter;
    EXPECT_FALSE(broken.GetTimeModification(actual, normal, type));

    // A tuplet that goes leaves its chunks, and a chunk that goes its tuplets.
    {
        CTupletChunkData shortLived(54, 3, 2);
        broken.AssociateTuplet(&shortLived);
        EXPECT_EQ(broken.GetTupletCount(), 3);
    }
    EXPECT_EQ(broken.GetTupletCount(), 2);
    EXPECT_EQ(broken.GetTuplet(5), nullptr);
}

TEST(DurationChunk, MusicXmlDurationOfADottedSixteenthInATriplet)
{
    CRestChunk chunk(1, k16th, 1);
    CTupletChunkData triplet(50, 3, 2);
    chunk.AssociateTuplet(&triplet);
    EXPECT_EQ(chunk.CalculateOptimalDurationDivision(), 24);
    EXPECT_EQ(chunk.CalculateMusicXMLDuration(24), 6);
    int actual = 0, normal = 0;
    ENF_DURATION type = kQuarter;
    ASSERT_TRUE(chunk.GetTimeModification(actual, normal, type));
    EXPECT_EQ(actual, 3);
    EXPECT_EQ(normal, 2);
    // A value outside the range shifts by the nearest value's amount.
    CRestChunk odd(2, static_cast<ENF_DURATION>(40), 0);
    EXPECT_EQ(odd.CalculateOptimalDurationDivision(), 32);
    EXPECT_EQ(odd.CalculateMusicXMLDuration(32), 1);
}

TEST(DurationChunk, GraceNotesAndTheAppoggiaturaShift)
{
    ChunkScore s;
    CVerticalEventChunk* grace = s.AddEvent(s.measure(), 1000);
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    CStemChunk* acciaccatura = s.AddStem(grace, 0, kEighth);
    EXPECT_EQ(acciaccatura->GetLogTimeDur(true), 8601);
    grace->SetGraceTypeDirect(kGraceAppoggiatura);
    EXPECT_EQ(acciaccatura->GetLogTimeDur(true), 21504);

    CVerticalEventChunk* main = s.AddEvent(s.measure(), 3000);
    CStemChunk* stem = s.AddStem(main, 0, kQuarter);
    // Set after the stem is in: filing it re-times the measure, which
    // places the appoggiatura against this event.
    main->SetAppoggiaturaShift(10752);
    stem->SetGraceShare(1000);
    EXPECT_EQ(stem->GetLogTimeDur(true), 43008);
    EXPECT_EQ(stem->GetLogTimeDur(false), 43008 - 10752 - 1000);
    main->ResetGraceDurationData();
    EXPECT_EQ(stem->GetLogTimeDur(false), 43008);
}

TEST(DurationChunk, RecordFieldsAndDamagedValuesKeptForSaving)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
    auto* rest = new CRestChunk(s.NewID(), k16th, 2);
    int voice = 2;
    ASSERT_TRUE(event->InsertStem(rest, voice));
    rest->SetPermanentVoice(1);
    rest->SetFermataDirect(-1);
    rest->SetFermataValueDirect(70);
    rest->SetHiddenDirect(true);
    rest->SetRecogRect(CRecogRect(2, CRect(10, 20, 30, 40)));
    const std::vector<char> payload = Concat({
        U32(event->GetID()),                     // vertical event
        U8(2), U8(1),                            // voice, permanent voice
        U16(k16th), U8(2),                       // note value, dots
        U8(3),                                   // draw priority (voice + 1)
        U8(0xFF), U8(70),                        // fermata above, fermata value
        U8(1),                                   // hidden
        U16(2), I32(10), I32(30), I32(20), I32(40),  // recognition area: page, left, right, top, bottom
        I32(0x88004),                            // the rest's base pitch
    });
    EXPECT_EQ(ChunkBytes(*rest), Record("rest", rest->GetID(), payload));

    // A value of 12 and 9 dots from a file stay as they are for saving.
    const std::vector<char> odd = Concat({U32(5), U8(0xFF), U8(0xFF), U16(12), U8(9), U8(0), U8(1), U8(0xCE), U8(0),
                                          U16(0xFFFF), I32(0x88003)});
    CRestChunk loaded(9, kQuarter, 0);
    auto loader = Reader(Record("rest", 9, odd));
    LoadRecord(loaded, *loader);
    EXPECT_EQ(loaded.GetDuration(), 12);
    EXPECT_EQ(loaded.GetNumDots(), 9);
    EXPECT_EQ(loaded.GetVoice(), -1);
    EXPECT_EQ(loaded.GetFermata(), 1);
    EXPECT_EQ(loaded.GetFermataValue(), -50);
    EXPECT_EQ(loaded.GetVEID_Load(), 5u);
    EXPECT_EQ(loaded.GetLogTimeDur(true), 1344 + 672 + 336 + 168 + 84 + 42 + 21);
    // Saved again (in no event yet): the same value and dots.
    EXPECT_EQ(ChunkBytes(loaded), Record("rest", 9, Concat({U32(0), std::vector<char>(odd.begin() + 4, odd.end())})));
}

TEST(DurationChunk, FermataValueComesFromTheSettingOrItsDefault)
{
    {
        ScopedGlobalOwner none(nullptr);
        EXPECT_EQ(CRestChunk(1, kQuarter, 0).GetFermataValue(), 50);
    }
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(1066, false, true);  // of the wrong type: the default
    {
        ScopedGlobalOwner wrong(&owner);
        EXPECT_EQ(CRestChunk(1, kQuarter, 0).GetFermataValue(), 50);
    }
    IPropertiesOwner set;
    set.InitializeHiddenProperties(false);
    set.CreateItem_int(1066, false, 80);
    ScopedGlobalOwner global(&set);
    EXPECT_EQ(CRestChunk(1, kQuarter, 0).GetFermataValue(), 80);
    // Recognition workers make chunks on their own threads.
    std::vector<int> values(4, 0);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < values.size(); ++i)
        workers.emplace_back([&values, i] {
            for (int n = 0; n < 200; ++n)
                values[i] = CStemChunk(static_cast<uint32_t>(n), kQuarter, 0).GetFermataValue();
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(values, std::vector<int>(4, 80));
}

TEST(DurationChunk, VoicesDotsAndTheDrawPriority)
{
    CRestChunk chunk(1, kQuarter, 0);
    EXPECT_EQ(chunk.GetVoice(), -1);
    EXPECT_EQ(chunk.GetPermanentVoice(), -1);
    EXPECT_EQ(chunk.GetDrawPriority(), 0);
    chunk.SetVoice(2);
    EXPECT_EQ(chunk.GetDrawPriority(), 3);
    chunk.SetVoice(0);
    EXPECT_EQ(chunk.GetDrawPriority(), 3);

    CRestChunk dotted(2, kQuarter, 6);
    dotted.ChangeDots(nullptr, 1, true);
    EXPECT_EQ(dotted.GetNumDots(), 6);
    dotted.ChangeDots(nullptr, -3, false);
    EXPECT_EQ(dotted.GetNumDots(), 0);
    dotted.ChangeDots(nullptr, 2, true);
    EXPECT_EQ(dotted.GetNumDots(), 2);

    EXPECT_EQ(dotted.GetParam(kStemParamDuration), kQuarter);
    dotted.SetFermataValueDirect(-20);
    EXPECT_EQ(dotted.GetParam(kStemParamFermataValue), -20);
    EXPECT_EQ(dotted.GetParam(static_cast<StemParamType>(42)), 0);
}

} // namespace
} // namespace qn
