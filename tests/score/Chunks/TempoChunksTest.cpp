// Tempo marks, tempo words and rubato marks: their tempos, records of every
// version, rectangles and drawing, the tempo a rubato mark bends, undoable
// changes and deletions, the MIDI twin, and the beginning tempo of systems.
#include "ChunkTestSupport.h"
#include "EnfDamage.h"
#include "../Structure/StructureTestSupport.h"

#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CTempoMarkChunk* AddMark(ChunkScore& s, CMeasure* measure, int position, int unit = kQuarter, int dots = 0,
                         int value = 120)
{
    CTempoMarkChunk* mark =
        InAction(s, [&] { return CTempoMarkChunk::Create(&s.op(), measure, position, s.NewID()); });
    if (mark != nullptr)
        mark->SetData(unit, dots, value, true);
    return mark;
}

CTempoSymbolChunk* AddWord(ChunkScore& s, CMeasure* measure, int position, int kind)
{
    return InAction(s, [&] { return CTempoSymbolChunk::Create(&s.op(), measure, kind, position, s.NewID()); });
}

CTempoRubatoChunk* AddRubato(ChunkScore& s, CMeasure* measure, int position, float perMille = 0)
{
    return InAction(s, [&] { return CTempoRubatoChunk::Create(&s.op(), measure, position, s.NewID(), perMille); });
}

// Reads one record's payload; true when the payload was read to its last
// byte and no further.
bool LoadsWholeRecord(CScoreObject& object, CENFLoader& loader)
{
    const CENFRecordHeader header = loader.BeginRecord();
    object.Load(loader);
    const bool whole = loader.m_cursor == loader.GetReadEnd();
    loader.EndRecord(header);
    return whole;
}

// The free-place chunk's fields: measure, position, base pitch, hidden
// flag (from 582).
std::vector<char> PlaceHead(uint32_t measure, int position, int pitch, bool hidden, bool withHidden = true)
{
    return Concat({U32(measure), I32(position), I32(pitch), withHidden ? U8(hidden ? 1 : 0) : std::vector<char>()});
}

// ---------------------------------------------------------------------------
// Tempo marks

TEST(TempoMark, BeatUnitsAndDotsGiveQuarterTempos)
{
    struct Case
    {
        int unit;
        int dots;
        int value;
        long long base;
        int bpm;
    };
    for (const Case c : {Case{kQuarter, 1, 80, 24576, 120}, Case{kHalf, 0, 60, 32768, 120},
                         Case{0, 0, 120, 16384, 120},  // no unit: a quarter
                         Case{kQuarter, 0, 90, 16384, 90}, Case{kEighth, 0, 240, 8192, 120},
                         Case{kWhole, 0, 30, 65536, 120}, Case{kBreve, 0, 15, 131072, 120},
                         Case{kHalf, 2, 40, 57344, 140}, Case{k128th, 6, 1000, 1016, 62}}) {
        CTempoMarkChunk mark(1);
        mark.SetData(c.unit, c.dots, c.value, true);
        EXPECT_EQ(CTempoMarkChunk::GetAbsBaseTime(c.unit, c.dots), c.base) << c.unit << "/" << c.dots;
        EXPECT_EQ(mark.GetBPM(), c.bpm) << c.unit << "/" << c.dots;
    }
}

TEST(TempoMark, ANewMarkIsAShownQuarterAt120)
{
    CTempoMarkChunk mark(3);
    int unit = 0;
    int dots = -1;
    int value = 0;
    mark.GetData(unit, dots, value);
    EXPECT_EQ(unit, kQuarter);
    EXPECT_EQ(dots, 0);
    EXPECT_EQ(value, 120);
    EXPECT_TRUE(mark.IsShown());
    EXPECT_EQ(mark.GetBasePitchEx(), 0x8800C00);
    EXPECT_EQ(mark.GetType(), CTempoMarkChunk::kType);
    EXPECT_EQ(mark.GetMainCommand(nullptr), 16528u);
}

TEST(TempoMark, SettingTheTempoKeepsTheUnitAndTruncates)
{
    ChunkScore s;
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 1000, kQuarter, 1, 80);
    ASSERT_NE(mark, nullptr);
    s.ExpectUndoAndRedo([&] { mark->OpSetBPM(&s.op(), 100); });
    int unit = 0;
    int dots = 0;
    int value = 0;
    mark->GetData(unit, dots, value);
    EXPECT_EQ(unit, kQuarter);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(value, 66);  // 100 x 16384 / 24576, truncated
    EXPECT_EQ(mark->GetBPM(), 99);

    // No tempo beyond the record's two bytes, none below nothing.
    mark->OpSetBPM(&s.op(), 10000000000L);
    mark->GetData(unit, dots, value);
    EXPECT_EQ(value, 65535);
    mark->OpSetBPM(&s.op(), -5);
    mark->GetData(unit, dots, value);
    EXPECT_EQ(value, 0);
}

TEST(TempoMark, UnitAndDotsFromAnyByteStayInRange)
{
    struct Case
    {
        int unit;
        int dots;
        int keptUnit;
        int keptDots;
    };
    for (const Case c : {Case{255, 255, 9, 6}, Case{0, 7, 0, 6}, Case{10, 3, 9, 3}, Case{-4, -1, 1, 0}}) {
        CTempoMarkChunk mark(1);
        mark.SetData(c.unit, c.dots, 65535, true);
        int unit = 0;
        int dots = 0;
        int value = 0;
        mark.GetData(unit, dots, value);
        EXPECT_EQ(unit, c.keptUnit) << c.unit;
        EXPECT_EQ(dots, c.keptDots) << c.dots;
        EXPECT_EQ(mark.GetBPM(), CScore2Midi::GetBPMFromScoreTempo(static_cast<ENF_DURATION>(unit == 0 ? kQuarter : unit),
                                                                  dots, 65535));
    }
    // The largest shifts the file can ask for.
    EXPECT_EQ(CTempoMarkChunk::GetAbsBaseTime(255, 255), 1016);
    EXPECT_EQ(CTempoMarkChunk::GetAbsBaseTime(1, 255), 131072 + 65536 + 32768 + 16384 + 8192 + 4096 + 2048);

    // Read from a damaged record: unit 255 with 255 dots.
    CTempoMarkChunk read(40);
    auto loader = Reader(Record("temk", 40, Concat({PlaceHead(7, 0, 0x8800C00, false), U8(255), U8(255), U16(65535),
                                                     U8(0), U8(1)})));
    LoadRecord(read, *loader);
    int unit = 0;
    int dots = 0;
    int value = 0;
    read.GetData(unit, dots, value);
    EXPECT_EQ(unit, 9);
    EXPECT_EQ(dots, 6);
    EXPECT_EQ(read.GetBPM(), 65535LL * 1016 / 16384);
}

TEST(TempoMarkRecord, WritesAndReadsItsFieldsInEveryVersion)
{
    ChunkScore s;
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 4000, kHalf, 1, 72);
    ASSERT_NE(mark, nullptr);
    mark->SetHiddenDirect(true);
    mark->SetBasePitchExDirect(0x8801000);
    EXPECT_EQ(ChunkBytes(*mark),
              Record("temk", mark->GetID(),
                     Concat({PlaceHead(s.measure()->GetID(), 4000, 0x8801000, true),  // measure, place, hidden
                             U8(kHalf), U8(1), U16(72),                               // unit, dots, value
                             U8(1),                                                    // hidden once more
                             U8(1)})));                                                // shown

    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        bool hidden;
        bool shown;
    };
    for (const Case& c : {
             Case{582, Concat({PlaceHead(7, 100, 0x8800A00, true), U8(kEighth), U8(2), U16(96), U8(1), U8(0)}), true,
                  false},
             Case{522, Concat({PlaceHead(7, 100, 0x800A00, false, false), U8(kEighth), U8(2), U16(96), U8(1), U8(0)}),
                  true, false},
             Case{521, Concat({PlaceHead(7, 100, 0x800A00, false, false), U8(kEighth), U8(2), U16(96), U8(0)}), false,
                  true},
         }) {
        CTempoMarkChunk read(21);
        auto loader = Reader(Record("temk", 21, c.payload), c.version);
        EXPECT_TRUE(LoadsWholeRecord(read, *loader)) << c.version;
        int unit = 0;
        int dots = 0;
        int value = 0;
        read.GetData(unit, dots, value);
        EXPECT_EQ(unit, kEighth) << c.version;
        EXPECT_EQ(dots, 2) << c.version;
        EXPECT_EQ(value, 96) << c.version;
        EXPECT_EQ(read.GetBasePitchEx(), 0x8800A00) << c.version;
        EXPECT_EQ(read.IsHidden(), c.hidden) << c.version;
        EXPECT_EQ(read.IsShown(), c.shown) << c.version;
        EXPECT_EQ(read.GetLogicalPos(), 100) << c.version;
    }
}

// ---------------------------------------------------------------------------
// Tempo words

TEST(TempoWord, KindsGiveWordLengthCommandAndTempo)
{
    ScopedGlobalOwner none(nullptr);
    ChunkScore s;
    s.score().SetDefaultTempoDirect(kQuarter, 0, 96);
    struct Case
    {
        int kind;
        int storedKind;
        int length;
        unsigned command;
        int value;
        int bpm;
    };
    for (const Case c : {Case{0, 1, 5, 16518, 60, 60},       // below the first: Lento
                         Case{12, 9, 6, 16562, 0, 96},       // beyond the last: a tempo, the default tempo
                         Case{5, 5, 6, 16522, 120, 120},     // Allegro: 6, not 7
                         Case{6, 6, 8, 16523, 110, 110},     // Allegretto: 8, not 10
                         Case{8, 8, 10, 16525, 210, 210}}) {
        CTempoSymbolChunk* word = AddWord(s, s.measure(), 100 * c.kind, c.kind);
        ASSERT_NE(word, nullptr) << c.kind;
        EXPECT_EQ(word->GetKind(), c.storedKind) << c.kind;
        EXPECT_EQ(word->GetWidth(), c.length) << c.kind;
        EXPECT_EQ(word->GetMainCommand(nullptr), c.command) << c.kind;
        EXPECT_EQ(word->GetTempoValue(), c.value) << c.kind;
        EXPECT_EQ(word->GetBPM(), c.bpm) << c.kind;
    }
    for (const TempoWordRow& row : kTempoWords)
        EXPECT_EQ(CTempoSymbolChunk(1, row.kind).GetWidth(), row.length) << row.word;

    // A word with a text of its own is as long as the text's bytes.
    CTempoSymbolChunk word(2, 3);
    word.SetUncommonNameDirect(CString("Vivace"));
    EXPECT_EQ(word.GetWidth(), 6);
    EXPECT_TRUE(word.HasUncommonName());
    word.SetUncommonNameDirect(CString("L\xC3\xA9nt"));  // four characters, five bytes
    EXPECT_EQ(word.GetWidth(), 5);
    word.SetUncommonNameDirect(CString());
    EXPECT_EQ(word.GetWidth(), 6);
    // A kind no word has, read from a file, keeps its length and acts as Allegro.
    word.SetKindDirect(40);
    word.CheckLen();
    EXPECT_EQ(word.GetWidth(), 6);
    EXPECT_EQ(word.GetMainCommand(nullptr), 16522u);
}

TEST(TempoWord, ANewWordTakesTheUsersTempoOfItsKind)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(1055, false, 77);  // Adagio
    owner.CreateItem_int(1067, false, 0);   // a tempo
    owner.CreateItem_int(1053, false, 52);  // Lento
    ScopedGlobalOwner global(&owner);
    EXPECT_EQ(CTempoSymbolChunk(1, 3).GetTempoValue(), 77);
    EXPECT_EQ(CTempoSymbolChunk(1, -2).GetTempoValue(), 52);
    EXPECT_EQ(CTempoSymbolChunk(1, 30).GetTempoValue(), 0);
    EXPECT_EQ(CTempoSymbolChunk(1, 7).GetTempoValue(), 180) << "no setting declared: the shipped tempo";
}

// The simple symbol's fields: the free-place ones, then the kind.
std::vector<char> WordHead(uint32_t measure, int position, int pitch, bool hidden, int kind, bool withHidden = true)
{
    return Concat({PlaceHead(measure, position, pitch, hidden, withHidden), U16(static_cast<unsigned>(kind))});
}

TEST(TempoWordRecord, WritesAndReadsItsFieldsInEveryVersion)
{
    ChunkScore s;
    CTempoSymbolChunk* word = AddWord(s, s.measure(), 2500, 4);
    ASSERT_NE(word, nullptr);
    word->SetValue(92);
    word->SetUncommonNameDirect(CString("Andantino"));
    word->SetHiddenDirect(true);
    EXPECT_EQ(ChunkBytes(*word), Record("temp", word->GetID(),
                                        Concat({WordHead(s.measure()->GetID(), 2500, 0x8800C00, true, 4),
                                                U16(92), Str("Andantino"),  // value, name
                                                U8(1)})));                  // hidden once more

    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        bool hidden;
    };
    for (const Case& c : {Case{583, Concat({WordHead(7, 10, 0x8800E00, false, 7), U16(176), Str("Rasch"), U8(0)}),
                               false},
                          Case{582, Concat({WordHead(7, 10, 0x8800E00, true, 7), U16(176), OldStr("Rasch"), U8(1)}),
                               true},
                          Case{581, Concat({WordHead(7, 10, 0x800E00, false, 7, false), U16(176), OldStr("Rasch"),
                                            U8(1)}),
                               true}}) {
        CTempoSymbolChunk read(22, 1);
        auto loader = Reader(Record("temp", 22, c.payload), c.version);
        EXPECT_TRUE(LoadsWholeRecord(read, *loader)) << c.version;
        read.OnFinishLoading();
        EXPECT_EQ(read.GetKind(), 7) << c.version;
        EXPECT_EQ(read.GetTempoValue(), 176) << c.version;
        EXPECT_EQ(read.GetUncommonName(), CString("Rasch")) << c.version;
        EXPECT_EQ(read.GetWidth(), 5) << c.version;
        EXPECT_EQ(read.GetBasePitchEx(), 0x8800E00) << c.version;
        EXPECT_EQ(read.IsHidden(), c.hidden) << c.version;
    }
}

TEST(TempoWord, PastedCopiesKeepKindPlaceNameAndTempo)
{
    ChunkScore s(2);
    CTempoSymbolChunk* word = AddWord(s, s.measure(0), 1000, 2);
    word->SetBasePitchExDirect(0x8801000);
    word->SetUncommonNameDirect(CString("Grave"));
    word->SetValue(44);
    CPasteAssociationsMap map;
    auto* copy = dynamic_cast<CTempoSymbolChunk*>(
        InAction(s, [&] { return word->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 500); }));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 2);
    EXPECT_EQ(copy->GetLogicalPos(), 1500);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x8801000);
    EXPECT_EQ(copy->GetUncommonName(), CString("Grave"));
    EXPECT_EQ(copy->GetTempoValue(), 44);
    EXPECT_EQ(map.Find(word->GetID()), copy);
}

// ---------------------------------------------------------------------------
// Editor answers, rectangles and drawing

TEST(TempoChunks, EditorAnswers)
{
    CTempoMarkChunk mark(1);
    CTempoSymbolChunk word(2, 1);
    CTempoRubatoChunk rubato(3);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned options;
        bool mark;
        bool word;
    };
    for (const Case c : {
             Case{0x40, 0, 0, true, true},         Case{0x40, 16562, 0, true, true},
             Case{0x40, 16518, 0, true, true},     Case{0x40, 16525, 0, true, true},
             Case{0x40, 16526, 0, true, false},    Case{0x40, 16528, 0, true, false},
             Case{0x40, 16529, 0, false, false},   Case{0x40, 16517, 0, false, false},
             Case{0x100, 5, 0, true, true},        Case{0x100000, 5, 0, true, true},
             Case{0x10 | 0x10000, 0, 0, true, true}, Case{0x10, 0, 0, false, false},
             Case{0x10 | 0x10000, 16518, 0, false, false}, Case{0x20, 5, 1, true, true},
             Case{0x20, 5, 0, false, false},
         }) {
        EXPECT_EQ(mark.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.mark) << c.mode << " " << c.command;
        EXPECT_EQ(word.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.word) << c.mode << " " << c.command;
        EXPECT_FALSE(rubato.IsOperationRealizable(nullptr, c.mode, c.command, c.options));
    }
    EXPECT_EQ(rubato.GetMainCommand(nullptr), 0u);
}

TEST(TempoChunks, RectanglesAndDrawing)
{
    ChunkScore s;
    CStaffRectPool pool;
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 0, kQuarter, 1, 80);
    CTempoSymbolChunk* word = AddWord(s, s.measure(), 0, 5);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 0, -37.9F);
    ASSERT_NE(rubato, nullptr);
    int perMille = 0;
    EXPECT_EQ(rubato->GetData(perMille), -37);  // truncated toward zero

    // A hidden-from-view mark takes no rectangle and draws nothing.
    mark->SetData(kQuarter, 1, 80, false);
    std::vector<int> none;
    mark->CalculateChunkRectangles(&pool, 100, 20, none, 0);
    EXPECT_TRUE(none.empty());
    RecordingDC hidden;
    mark->Draw(&hidden, nullptr, 0, false);
    EXPECT_TRUE(hidden.calls.empty());
    EXPECT_EQ(mark->GetBPM(), 120) << "it still plays";

    mark->SetData(kQuarter, 1, 80, true);
    std::vector<int> list;
    mark->CalculateChunkRectangles(&pool, 100, 20, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = pool.Get(list[0]);
    const int x = 100 + mark->GetCurrentPos();
    EXPECT_EQ(rect->m_nAnchorX, x);
    EXPECT_EQ(rect->m_nLeft, x - 10);
    EXPECT_EQ(rect->m_nRight, x + 160);
    EXPECT_EQ(std::max(rect->m_nTop, rect->m_nBottom), 0x8800C00 + 1536);
    EXPECT_EQ(std::min(rect->m_nTop, rect->m_nBottom), 0x8800C00);
    std::vector<int> rubatoList;
    rubato->CalculateChunkRectangles(&pool, 100, 20, rubatoList, 0);
    ASSERT_EQ(rubatoList.size(), 1u);
    EXPECT_EQ(pool.Get(rubatoList[0])->m_nRight, x + 160);
    std::vector<int> wordList;
    word->CalculateChunkRectangles(&pool, 100, 20, wordList, 0);

    RecordingDC dc;
    mark->Draw(&dc, nullptr, 0, false);
    word->Select();
    word->Draw(&dc, nullptr, 0, false);
    word->Unselect();
    word->SetUncommonNameDirect(CString("Presto!"));
    word->Draw(&dc, nullptr, 0, false);
    rubato->Draw(&dc, pool.Get(rubatoList[0]), 0, false);
    const std::string at = std::to_string(x) + " " + std::to_string(0x8800C00);
    const std::string colour = "colour 0 " + std::to_string(word->GetVoice());
    EXPECT_EQ(dc.calls, (std::vector<std::string>{colour, "tempo mark " + at + " 4 1 80", "restore",
                                                   "colour 1 " + std::to_string(word->GetVoice()),
                                                   "tempo word " + at + " 5", "restore", colour,
                                                   "tempo name " + at + " Presto!", "restore", "colour 0 -1",
                                                   "rubato " + at + " -37", "restore"}));
}

// ---------------------------------------------------------------------------
// Rubato marks

TEST(TempoRubato, LanePositionsAndBack)
{
    struct Case
    {
        int perMille;
        int pitch;
    };
    for (const Case c : {Case{-150, 0x7FF900}, Case{0, 0x800400}, Case{150, 0x800F00}, Case{200, 0x800F00},
                         Case{-100, 0x7FF900 + 938}, Case{-400, 0x7FF900}})
        EXPECT_EQ(CTempoRubatoChunk::GetPitchForPermill(c.perMille), c.pitch) << c.perMille;
    for (const Case c : {Case{-101, 0x7FF900 + 938}, Case{13, 0x800500}, Case{-14, 0x800300}, Case{150, 0x900000},
                         Case{-150, 0}, Case{0, 0x800400}})
        EXPECT_EQ(CTempoRubatoChunk::GetPermillForPitch(c.pitch), c.perMille) << std::hex << c.pitch;
}

TEST(TempoRubato, TempoFromPerMilleAndBack)
{
    struct Case
    {
        int base;
        long bpm;
        int perMille;
        int result;
    };
    for (const Case c : {Case{120, 132, 95, 131}, Case{120, 108, -104, 109}, Case{120, 500, 150, 138},
                         Case{120, 10, -150, 103}, Case{100, 150, 150, 115}}) {
        ChunkScore s;
        s.score().SetDefaultTempoDirect(kQuarter, 0, c.base);
        CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 1000);
        ASSERT_NE(rubato, nullptr);
        EXPECT_EQ(rubato->GetBaseBPM(), c.base);
        s.ExpectUndoAndRedo([&] { rubato->OpSetBPM(&s.op(), c.bpm); });
        int perMille = 0;
        EXPECT_EQ(rubato->GetData(perMille), c.perMille) << c.bpm;
        EXPECT_EQ(rubato->GetBPM(), c.result) << c.bpm;
    }

    ChunkScore s;
    s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 0, 50);
    EXPECT_EQ(rubato->GetBPM(), 105);
    // The tempo it already gives changes nothing.
    const std::vector<char> before = SaveBytes(s.score());
    rubato->OpSetBPM(&s.op(), 105);
    EXPECT_EQ(SaveBytes(s.score()), before);
    int perMille = 0;
    EXPECT_EQ(rubato->GetData(perMille), 50);
}

TEST(TempoRubato, ABaseOfNothingIsNeverDividedBy)
{
    for (const bool fromMark : {false, true}) {
        ChunkScore s;
        if (fromMark)
            AddMark(s, s.measure(), 0, kQuarter, 0, 0);  // a mark of value 0
        else
            s.score().SetDefaultTempoDirect(kQuarter, 0, 0);  // a zero default tempo
        CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 1000, 40);
        ASSERT_NE(rubato, nullptr);
        EXPECT_EQ(rubato->GetBaseBPM(), 0);
        EXPECT_EQ(rubato->GetBPM(), 0);
        const std::vector<char> before = SaveBytes(s.score());
        s.op().BeginOperation(44000);
        rubato->OpSetBPM(&s.op(), 132);
        s.op().FinishOperation();
        int perMille = 0;
        EXPECT_EQ(rubato->GetData(perMille), 40) << fromMark;
        EXPECT_EQ(SaveBytes(s.score()), before) << fromMark;
    }
}

TEST(TempoRubato, OnlyStrictlyEarlierMarksAndWordsGiveTheBase)
{
    ChunkScore s(3);
    s.AddStaff();
    s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measureOf(0, 1), 8000);
    ASSERT_NE(rubato, nullptr);
    EXPECT_EQ(rubato->GetBaseBPM(), 100) << "no mark or word: the default tempo";

    // At the same place in the other staff, and later: not a base.
    AddMark(s, s.measureOf(1, 1), 8000, kQuarter, 0, 70);
    AddWord(s, s.measureOf(0, 1), 9000, 7);
    AddMark(s, s.measureOf(1, 2), 0, kQuarter, 0, 50);
    EXPECT_EQ(rubato->GetBaseBPM(), 100);

    // Another rubato mark before it is not a base either.
    AddRubato(s, s.measureOf(0, 1), 100, 150);
    EXPECT_EQ(rubato->GetBaseBPM(), 100);

    // A word in an earlier system serves, a later mark in the other staff
    // wins over it, and one place earlier in the same system wins again.
    AddWord(s, s.measureOf(0, 0), 30000, 3);
    EXPECT_EQ(rubato->GetBaseBPM(), 80);
    AddMark(s, s.measureOf(1, 0), 31000, kHalf, 0, 45);
    EXPECT_EQ(rubato->GetBaseBPM(), 90);
    AddMark(s, s.measureOf(1, 1), 7999, kQuarter, 0, 66);
    EXPECT_EQ(rubato->GetBaseBPM(), 66);
}

TEST(TempoRubatoRecord, WritesAndReadsItsPerMille)
{
    ChunkScore s;
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 3000, -120);
    ASSERT_NE(rubato, nullptr);
    EXPECT_EQ(ChunkBytes(*rubato), Record("temr", rubato->GetID(),
                                          Concat({PlaceHead(s.measure()->GetID(), 3000, 0x8800C00, false),
                                                  I32(-120)})));  // per mille, signed

    for (const unsigned short version : {586, 581}) {
        CTempoRubatoChunk read(23);
        auto loader = Reader(Record("temr", 23, Concat({PlaceHead(7, 12, 0x8800C00, version >= 582, version >= 582),
                                                        I32(-77)})),
                             version);
        EXPECT_TRUE(LoadsWholeRecord(read, *loader)) << version;
        int perMille = 0;
        EXPECT_EQ(read.GetData(perMille), -77) << version;
        EXPECT_EQ(read.IsHidden(), version >= 582) << version;
        EXPECT_EQ(read.GetLogicalPos(), 12) << version;
    }
}

TEST(TempoChunksRecord, ARecordCutShortIsDamage)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CScoreObject>()> make;
        std::vector<char> record;
    };
    const std::vector<Case> cases = {
        {"mark without its shown flag", [] { return std::make_unique<CTempoMarkChunk>(30); },
         Record("temk", 30, Concat({PlaceHead(7, 0, 0x8800C00, false), U8(4), U8(0), U16(120), U8(0)}))},
        {"word without its last flag", [] { return std::make_unique<CTempoSymbolChunk>(31, 1); },
         Record("temp", 31, Concat({PlaceHead(7, 0, 0x8800C00, false), U16(1), U16(60), Str("")}))},
        {"rubato with half its per mille", [] { return std::make_unique<CTempoRubatoChunk>(32); },
         Record("temr", 32, Concat({PlaceHead(7, 0, 0x8800C00, false), U16(5)}))},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CScoreObject> object = c.make();
        auto loader = Reader(c.record);
        EXPECT_EQ(DamageOf([&] { LoadRecord(*object, *loader); }), CENFException::truncated) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Undo, files, the MIDI twin and the beginning tempo of systems

TEST(TempoChunks, DeletionsUndoWithEveryProperty)
{
    ChunkScore s;
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 1000, kHalf, 2, 52);
    mark->SetData(kHalf, 2, 52, false);
    mark->SetHiddenDirect(true);
    mark->SetBasePitchExDirect(0x8801400);
    CTempoSymbolChunk* word = AddWord(s, s.measure(), 2000, 4);
    word->SetUncommonNameDirect(CString("Andante con moto"));
    word->SetValue(84);
    word->SetHiddenDirect(true);
    word->SetBasePitchExDirect(0x8800800);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 3000, 33);
    rubato->SetBasePitchExDirect(0x8801000);
    s.ExpectUndoAndRedo([&] { mark->Remove(&s.op(), nullptr); });
    s.ExpectUndoAndRedo([&] { word->Remove(&s.op(), nullptr); });
    s.ExpectUndoAndRedo([&] { rubato->Remove(&s.op(), nullptr); });
}

TEST(TempoChunks, TempoChangesUndoAndRedo)
{
    ChunkScore s;
    s.score().SetDefaultTempoDirect(kQuarter, 0, 120);
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 1000, kQuarter, 1, 80);
    CTempoSymbolChunk* word = AddWord(s, s.measure(), 2000, 2);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 3000);
    s.ExpectUndoAndRedo([&] { mark->ChangeData(&s.op(), kEighth, 0, 200); });
    s.ExpectUndoAndRedo([&] { mark->OpSetBPM(&s.op(), 90); });
    s.ExpectUndoAndRedo([&] { word->ChangeValue(&s.op(), 75); });
    s.ExpectUndoAndRedo([&] { word->OpSetBPM(&s.op(), 64); });
    s.ExpectUndoAndRedo([&] { rubato->ChangeData(&s.op(), -20); });
    s.ExpectUndoAndRedo([&] { rubato->OpSetBPM(&s.op(), 50); });
    int perMille = 0;
    EXPECT_EQ(rubato->GetData(perMille), -150);
    EXPECT_EQ(word->GetTempoValue(), 64);
}

TEST(TempoChunks, ScoresWithTempoChangesSaveLoadAndSaveAgain)
{
    ChunkScore built(2);
    AddMark(built, built.measure(0), 100, kHalf, 1, 50)->SetHiddenDirect(true);
    AddWord(built, built.measure(0), 200, 9)->SetUncommonNameDirect(CString("Tempo I"));
    AddRubato(built, built.measure(1), 300, -45);
    CQuillatone4Doc second;
    ExpectStableReload(built.score(), second);
    CMeasure* first = second.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    int tempoChunks = 0;
    for (CMeasureChunk* chunk : first->GetChunks())
        tempoChunks += AsTempoChange(chunk) != nullptr ? 1 : 0;
    EXPECT_EQ(tempoChunks, 2);
}

TEST(TempoChunks, TheTwinPlaysEachNewTempo)
{
    ChunkScore s;
    s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 16384, kQuarter, 0, 100);
    CTempoSymbolChunk* word = AddWord(s, s.measure(), 20000, 9);
    CTempoRubatoChunk* rubato = AddRubato(s, s.measure(), 24000);
    std::vector<std::unique_ptr<CMidiTempo>> twins;
    for (ITempoChange* change : std::vector<ITempoChange*>{mark, word, rubato}) {
        twins.push_back(std::make_unique<CMidiTempo>(0xFFFFFFFF));
        SetCorrespondingMidiTempo(change, twins.back().get());
        EXPECT_EQ(GetCorrespondingMidiTempo(change), twins.back().get());
    }
    mark->SetData(kHalf, 0, 40, true);
    EXPECT_EQ(twins[0]->GetBPM(), 80);
    EXPECT_EQ(twins[0]->GetTimePos(), static_cast<unsigned>(mark->GetMidiTimePos()));
    word->SetValue(0);
    EXPECT_EQ(twins[1]->GetBPM(), 100) << "a tempo: the default tempo";
    rubato->SetData(100);  // bends the word's 100, the latest before it
    EXPECT_EQ(twins[2]->GetBPM(), 110);

    // A twin without a tempo change is left alone.
    CMidiTempo lone(1);
    CScore2Midi::ConvertTempo(&lone);
    CScore2Midi::ConvertTempo(nullptr);
    EXPECT_EQ(lone.GetBPM(), 120);
    for (auto& twin : twins)
        twin->DetachCorrespondingScoreObject();
}

TEST(TempoChunks, AMidiEditMovesTheChangeWithinItsMeasure)
{
    ChunkScore s;
    CTempoMarkChunk* mark = AddMark(s, s.measure(), 0);
    const int length = s.measure()->GetTimeLength();
    ASSERT_GT(length, 0);
    const unsigned half = static_cast<unsigned>(length / 2);
    // The MIDI editor's action.
    s.ExpectUndoAndRedo([&] { InAction(s, [&] { return mark->OpSetMidiTimePos(&s.op(), kOwnMidiSystem, half), mark; }); });
    EXPECT_EQ(mark->GetLogicalPos(), s.measure()->GetXPosForTimePos(half));
    EXPECT_NE(mark->GetLogicalPos(), 0);

    // Without a measure nothing happens.
    CTempoRubatoChunk loose(9);
    loose.OpSetMidiTimePos(&s.op(), kOwnMidiSystem, half);
    EXPECT_EQ(loose.GetLogicalPos(), 0);
    EXPECT_EQ(loose.GetBaseBPM(), CTempoRubatoChunk::kFallbackBPM);
}

TEST(TempoChunks, SystemsBeginAtTheLatestTempoOfTheSystemBefore)
{
    ChunkScore s(4);
    s.AddStaff();
    s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    // System 0: two marks at one time in two staves (the first met wins),
    // an earlier word.
    AddWord(s, s.measureOf(0, 0), 1000, 7);
    AddMark(s, s.measureOf(0, 0), 20000, kQuarter, 0, 72);
    AddMark(s, s.measureOf(1, 0), 20000, kQuarter, 0, 144);
    // System 1: nothing.  System 2: an "a tempo" (the default tempo).
    AddWord(s, s.measureOf(1, 2), 500, 9);
    s.manager().GetSystemRef(0)->SetBeginningTempo(111);
    s.manager().UpdateBeginningTempo();
    EXPECT_EQ(s.manager().GetSystemRef(0)->GetBeginningTempo(), 111) << "the first is left as it is";
    EXPECT_EQ(s.manager().GetSystemRef(1)->GetBeginningTempo(), 72);
    EXPECT_EQ(s.manager().GetSystemRef(2)->GetBeginningTempo(), 72);
    EXPECT_EQ(s.manager().GetSystemRef(3)->GetBeginningTempo(), 100);
}

} // namespace
} // namespace qn
