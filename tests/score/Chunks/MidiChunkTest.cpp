// MIDI events kept in measures: their records, creation, undoable changes,
// removal, paste, the program-change sign and the controller interface.
#include "ChunkTestSupport.h"
#include "EnfDamage.h"
#include "../Structure/StructureTestSupport.h"

#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Records/ScoreObjectFactory.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The fields every MIDI event record starts with.
std::vector<char> MidiHead(uint32_t measure, int position, uint32_t subType, uint32_t time, unsigned voiceByte)
{
    return Concat({
        U32(measure),        // measure
        I32(position),       // logical position
        U32(subType),        // subtype
        U32(time),           // time position
        U8(voiceByte),       // voice, one signed byte
    });
}

struct RecordCase
{
    const char* name;
    const char (*code)[5];
    std::function<CMidiChunk*(ChunkScore&, CMeasure*)> create;
    std::vector<char> tail;  // the payload after the common fields
    uint32_t subType;
    int voiceByte;
    uint32_t time;
};

const char kKepr[5] = "kepr";
const char kChpr[5] = "chpr";
const char kCtrl[5] = "ctrl";
const char kBend[5] = "bend";
const char kPchg[5] = "pchg";
const char kMeta[5] = "meta";
const char kSysx[5] = "sysx";

std::vector<RecordCase> RecordCases()
{
    return {
        {"key pressure, no voice", &kKepr,
         [](ChunkScore& s, CMeasure* m) { return CKeyPressureChunk::Create(nullptr, m, s.NewID(), 1000, -1, 90, 61); },
         Concat({I32(90), I32(61)}), 0, 0xFF, 1000},
        {"channel pressure", &kChpr,
         [](ChunkScore& s, CMeasure* m) { return CChanPressureChunk::Create(nullptr, m, s.NewID(), 2000, 1, 77); },
         I32(77), 0, 1, 2000},
        {"controller", &kCtrl,
         [](ChunkScore& s, CMeasure* m) { return CControlEvChunk::Create(nullptr, m, s.NewID(), 0, 3, 64, 127); },
         Concat({I32(64), I32(127)}), 0, 3, 0},
        {"pitch bend", &kBend,
         [](ChunkScore& s, CMeasure* m) { return CPitchBendChunk::Create(nullptr, m, s.NewID(), 43008, 0, -4096); },
         I32(-4096), 0, 0, 43008},
        {"program change", &kPchg,
         [](ChunkScore& s, CMeasure* m) { return CProgramChangeChunk::Create(nullptr, m, s.NewID(), 0, 2, 200); },
         U8(200), 0, 2, 0},
        {"meta without data", &kMeta,
         [](ChunkScore& s, CMeasure* m) { return CMetaEvChunk::Create(nullptr, m, s.NewID(), 1, 500, {}); },
         U16(0), 1, 0xFF, 500},
        {"track name text", &kMeta,
         [](ChunkScore& s, CMeasure* m) {
             return CMetaEvChunk::CreateText(nullptr, m, s.NewID(), 3, 0, CString("Fl\xC3\xB6te"));
         },
         Concat({U16(6), Bytes("Fl\xC3\xB6te")}), 3, 0xFF, 0},
        {"system exclusive", &kSysx,
         [](ChunkScore& s, CMeasure* m) {
             return CSysExEvChunk::Create(nullptr, m, s.NewID(), 240, 7, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
         },
         Concat({U16(5), Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})}), 240, 0xFF, 7},
    };
}

TEST(MidiChunkRecord, EachKindWritesItsFields)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CMidiChunk* chunk = c.create(s, s.measure());
        ASSERT_NE(chunk, nullptr);
        const std::vector<char> expected =
            Record(*c.code, chunk->GetID(),
                   Concat({MidiHead(s.measure()->GetID(), chunk->GetLogicalPos(), c.subType, c.time,
                                    static_cast<unsigned>(c.voiceByte)),
                           c.tail}));
        EXPECT_EQ(ChunkBytes(*chunk), expected);
    }
}

TEST(MidiChunkRecord, EachKindReadsWhatItWrote)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const CMidiChunk* original = c.create(s, s.measure());
        ASSERT_NE(original, nullptr);
        // Through the object factory, as a file load makes it.
        std::unique_ptr<CScoreObject> object = CreateScoreObject(original->GetType(), 44);
        auto* read = dynamic_cast<CMidiChunk*>(object.get());
        ASSERT_NE(read, nullptr);
        const std::vector<char> bytes =
            Record(*c.code, 44, Concat({MidiHead(9, 1234, c.subType, c.time, static_cast<unsigned>(c.voiceByte)), c.tail}));
        auto loader = Reader(bytes);
        LoadRecord(*read, *loader);
        EXPECT_EQ(read->GetData(), original->GetData());
        EXPECT_EQ(read->GetLogicalPos(), 1234);
        EXPECT_EQ(read->GetParentID_Load(), 9u);
        EXPECT_EQ(read->GetChunkSubType(), static_cast<int>(c.subType));
    }
}

TEST(MidiChunkRecord, AVoiceOutsideTheStavesVoicesReadsAsNone)
{
    for (const unsigned voiceByte : {4u, 0x7Fu, 0x80u, 0xFEu}) {
        CPitchBendChunk bend(5);
        auto loader = Reader(Record("bend", 5, Concat({MidiHead(0, 0, 0, 0, voiceByte), I32(1)})));
        LoadRecord(bend, *loader);
        EXPECT_EQ(bend.GetVoice(), -1) << voiceByte;
    }
}

TEST(MidiChunkRecord, ShortRecordsAreDamage)
{
    CSysExEvChunk sysex(5, 0);
    // The count promises more bytes than the record holds.
    auto loader = Reader(Record("sysx", 5, Concat({MidiHead(0, 0, 240, 0, 0xFF), U16(9), Bytes({1, 2})})));
    EXPECT_EQ(DamageMessageOf([&] { LoadRecord(sysex, *loader); }), kStringFileCorrupted);
}

TEST(MidiChunkFile, EveryKindSavesLoadsAndSavesAgainByteForByte)
{
    ChunkScore built(2);
    for (const RecordCase& c : RecordCases())
        ASSERT_NE(c.create(built, built.measure(1)), nullptr) << c.name;
    NameStaves(built.score());
    const std::vector<char> first = SaveBytes(built.score());
    CQuillatone4Doc second;
    ASSERT_TRUE(LoadScore(second, first).loaded);
    const std::vector<char> secondBytes = SaveBytes(*second.GetScore());
    EXPECT_EQ(secondBytes.size(), first.size());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, secondBytes).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), secondBytes);
}

// ---------------------------------------------------------------------------
// Creation and changes

TEST(MidiChunk, AProgramChangeStandsWhereItsTimeFallsAndOthersAtTheStart)
{
    ChunkScore s;
    s.AddEvent(s.measure(), 0);
    s.Settle();
    CMeasure* measure = s.measure();
    const uint32_t half = kWholeNoteTime / 2;
    CProgramChangeChunk* program = CProgramChangeChunk::Create(&s.op(), measure, s.NewID(), half, 0, 5);
    CPitchBendChunk* bend = CPitchBendChunk::Create(&s.op(), measure, s.NewID(), half, 0, 5);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(program->GetLogicalPos(), measure->GetLogPosForTimePos(static_cast<int>(half)));
    EXPECT_EQ(bend->GetLogicalPos(), 0);
    EXPECT_EQ(bend->GetTimePos(), half);
    // Without a measure nothing is made.
    EXPECT_EQ(CMetaEvChunk::Create(&s.op(), nullptr, s.NewID(), 1, 0, {}), nullptr);
}

// A text chunk holds the bytes its MIDI twin writes for the text, and reads
// back the text the twin reads from them: zero bytes, bytes past ASCII and
// the empty text alike.
TEST(MidiChunk, TextBytesAreThoseOfTheTextMetaEvent)
{
    ChunkScore s;
    const std::vector<CString> texts = {CString(), CString("cue"), CString("Fl\xC3\xB6te"), CString("a\0b\xFF", 4)};
    for (const CString& text : texts) {
        CMetaEvChunk* chunk = CMetaEvChunk::CreateText(nullptr, s.measure(), s.NewID(), 1, 0, text);
        ASSERT_NE(chunk, nullptr);
        CMidiMetaText written(0, 1);
        written.SetText(text);
        EXPECT_EQ(chunk->GetBytes(), written.GetMetaData()) << text.GetString();
        CMidiMetaText read(0, 1);
        read.SetMetaData(chunk->GetBytes());
        EXPECT_EQ(chunk->GetTextData(), read.GetText()) << text.GetString();
        EXPECT_EQ(chunk->GetTextData().GetLength(), text.GetLength());
    }
}

TEST(MidiChunk, CreationAndChangesUndoAndRedo)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(CMidiChunk::kCaptionInsert);
        ASSERT_NE(CKeyPressureChunk::Create(&s.op(), measure, s.NewID(), 10, 1, 80, 60), nullptr);
        ASSERT_NE(CMetaEvChunk::CreateText(&s.op(), measure, s.NewID(), 1, 20, CString("cue")), nullptr);
        s.op().FinishOperation();
    });

    CKeyPressureChunk* key = CKeyPressureChunk::Create(nullptr, measure, s.NewID(), 10, 1, 80, 60);
    CMetaEvChunk* text = CMetaEvChunk::CreateText(nullptr, measure, s.NewID(), 1, 20, CString("cue"));
    CControlEvChunk* control = CControlEvChunk::Create(nullptr, measure, s.NewID(), 30, 0, 7, 100);
    const std::vector<std::function<void()>> changes = {
        [&] { key->SetKey(&s.op(), 62); },
        [&] { key->SetPressure(&s.op(), 10); },
        [&] { key->ChangeVoice(&s.op(), 3); },
        [&] { text->SetTextData(&s.op(), CString("coda")); },
        [&] { control->OpSetValue(&s.op(), 0, 64); },
        [&] { control->SetTimePos(&s.op(), kOwnMidiSystem, 99); },
    };
    for (const auto& change : changes) {
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(CMidiChunk::kCaptionInsert);
            change();
            s.op().FinishOperation();
        });
    }
    EXPECT_EQ(text->GetTextData(), CString("coda"));
    EXPECT_EQ(control->GetValue(0), 64);
}

TEST(MidiChunk, SettingAValueItAlreadyHasRecordsNothing)
{
    ChunkScore s;
    CKeyPressureChunk* key = CKeyPressureChunk::Create(nullptr, s.measure(), s.NewID(), 0, 0, 80, 60);
    CControlEvChunk* control = CControlEvChunk::Create(nullptr, s.measure(), s.NewID(), 0, 0, 7, 100);
    CProgramChangeChunk* program = CProgramChangeChunk::Create(nullptr, s.measure(), s.NewID(), 0, 0, 9);
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(CMidiChunk::kCaptionInsert);
    key->SetKey(&s.op(), 60);
    key->ChangeVoice(&s.op(), 0);
    control->OpSetValue(&s.op(), 0, 100);
    program->SetInstrumentType(&s.op(), 9);
    s.op().FinishOperation();
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(MidiChunk, RemovingAPitchBendAndUndoingBringsItBackWithItsValue)
{
    ChunkScore s;
    CPitchBendChunk* bend = CPitchBendChunk::Create(nullptr, s.measure(), s.NewID(), 300, 2, 1234);
    const uint32_t id = bend->GetID();
    s.ExpectUndoAndRedo([&] { bend->Remove(&s.op(), nullptr); });
    // After the undo of the removal (and its redo and another undo) the
    // bend is there again with its value.
    s.undo().Undo();
    auto* back = dynamic_cast<CPitchBendChunk*>(s.measure()->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBend(), 1234);
    EXPECT_EQ(back->GetVoice(), 2);
    EXPECT_EQ(back->GetTimePos(), 300u);
}

TEST(MidiChunk, DataKeepWithinWhatTheRecordHolds)
{
    CSysExEvChunk sysex(5, 240);
    CMidiChunkData data = sysex.GetData();
    data.data.assign(70000, 0x42);
    data.nVoice = 9;
    sysex.SetData(data);
    EXPECT_EQ(sysex.GetBytes().size(), CMidiChunk::kMaxDataBytes);
    EXPECT_EQ(sysex.GetVoice(), -1);
    EXPECT_EQ(sysex.GetData().nKind, CSysExEvChunk::kType);
}

// ---------------------------------------------------------------------------
// Paste

TEST(MidiChunkPaste, AnOffsetCarriesTheEventIntoTheNextMeasure)
{
    ChunkScore s(3);
    CControlEvChunk* control = CControlEvChunk::Create(nullptr, s.measure(0), s.NewID(), 0, 1, 11, 90);
    control->SetLogicalPos(30000);
    CPasteAssociationsMap map;
    auto* copy = dynamic_cast<CControlEvChunk*>(control->PasteCopyOfSelf(s.measure(0), &s.op(), &map, nullptr, 5000));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeasure(), s.measure(1));
    EXPECT_EQ(copy->GetTimePos(), static_cast<uint32_t>(s.measure(1)->GetTimePosForLogPosDirect(2232)));
    EXPECT_EQ(copy->GetControllerNumber(0), 11);
    EXPECT_EQ(copy->GetValue(0), 90);
    EXPECT_EQ(copy->GetVoice(), 1);
    EXPECT_EQ(map.Find(control->GetID()), copy);

    // From the last measure nothing is pasted and the map stays as it was.
    CPasteAssociationsMap empty;
    EXPECT_EQ(control->PasteCopyOfSelf(s.measure(2), &s.op(), &empty, nullptr, 5000), nullptr);
    EXPECT_EQ(empty.Find(control->GetID()), nullptr);
}

TEST(MidiChunkPaste, TheStaffsNameIsNeverPasted)
{
    ChunkScore s(2);
    CMetaEvChunk* name = CMetaEvChunk::CreateText(nullptr, s.measure(0), s.NewID(), 3, 0, CString("Violin"));
    CMetaEvChunk* cue = CMetaEvChunk::CreateText(nullptr, s.measure(0), s.NewID(), 7, 0, CString("cue"));
    CPasteAssociationsMap map;
    EXPECT_EQ(name->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 0), nullptr);
    auto* copy = dynamic_cast<CMetaEvChunk*>(cue->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTextData(), CString("cue"));
    EXPECT_EQ(copy->GetChunkSubType(), 7);
    EXPECT_EQ(copy->GetVoice(), -1);
}

// ---------------------------------------------------------------------------
// The program-change sign

class ProgramSignDC : public RecordingDC
{
public:
    void DrawProgramChangeSign(int x, int pitchEx) override { signs.push_back({x, pitchEx}); }
    std::vector<std::pair<int, int>> signs;
};

TEST(ProgramChange, TheSignStandsBelowTheStaffLowerForTheLowerVoices)
{
    ChunkScore s;
    CStaffRectPool pool;
    for (const int voice : {0, 2}) {
        CProgramChangeChunk* program = CProgramChangeChunk::Create(nullptr, s.measure(), s.NewID(), 0, voice, 1);
        std::vector<int> list;
        program->CalculateChunkRectangles(&pool, 100, 40, list, 0);
        ASSERT_EQ(list.size(), 1u);
        CStaffRect* rect = pool.Get(list[0]);
        const int centre = 100 + CMeasureChunk::PositionToX(s.measure(), program->GetLogicalPos());
        EXPECT_EQ(rect->m_nAnchorX, centre);
        ProgramSignDC dc;
        program->Draw(&dc, rect, 0, false);
        ASSERT_EQ(dc.signs.size(), 1u);
        EXPECT_EQ(dc.signs[0], std::make_pair(centre, voice == 2 ? 0x87FFC00 : 0x8800C00));
        // Printing leaves it out.
        ProgramSignDC printing;
        printing.SetPrintMode(true);
        program->Draw(&printing, rect, 0, false);
        EXPECT_TRUE(printing.signs.empty());
        // Only the program change has a place on the page.
        CPitchBendChunk* bend = CPitchBendChunk::Create(nullptr, s.measure(), s.NewID(), 0, voice, 1);
        std::vector<int> none;
        bend->CalculateChunkRectangles(&pool, 100, 40, none, 0);
        EXPECT_TRUE(none.empty());
    }
}

TEST(ProgramChange, TheDeletionToolAndSelectionReachIt)
{
    CProgramChangeChunk program(5);
    struct Case
    {
        unsigned mode;
        unsigned command;
        bool reached;
    };
    for (const Case c : {Case{0x40, 0, true}, Case{0x40, 16576, true}, Case{0x40, 16577, false},
                         Case{0x10, 0, false}, Case{0x100, 123, true}, Case{0x100000, 0, true}}) {
        EXPECT_EQ(program.IsOperationRealizable(nullptr, c.mode, c.command, 0), c.reached)
            << c.mode << " " << c.command;
    }
}

// ---------------------------------------------------------------------------
// Controller twins

TEST(ControlChange, TwinsAreListedOnceAndUnlinkedWhenRemovedOrGone)
{
    CMidiControlEvent first(1);
    auto second = std::make_unique<CMidiControlEvent>(2);
    {
        CControlEvChunk control(5);
        EXPECT_EQ(control.AddCorrespondingMidiControl(&first, 0), nullptr);
        EXPECT_NE(control.AddCorrespondingMidiControl(&first, 0), nullptr);
        EXPECT_EQ(ControlTwinsOf(&control).size(), 1u);
        EXPECT_EQ(first.GetCorrespondingScoreControl(), &control);
        EXPECT_EQ(ControlTwinOf(&control), &first);

        SetControlTwin(&control, second.get());
        EXPECT_EQ(first.GetCorrespondingScoreControl(), nullptr);
        EXPECT_EQ(first.GetScoreControlIndex(), -1);
        EXPECT_EQ(ControlTwinOf(&control), second.get());
        EXPECT_EQ(second->GetScoreControlIndex(), 0);

        // A twin destroyed first leaves the list.
        second.reset();
        EXPECT_EQ(ControlTwinOf(&control), nullptr);
        control.AddCorrespondingMidiControl(&first, 0);
    }
    // The destroyed controller let its twin go.
    EXPECT_EQ(first.GetCorrespondingScoreControl(), nullptr);
}

// A controller with several twins (a pedal step's press and release): all
// of them are let go when it is destroyed, none keeps pointing at it (the
// MIDI model, destroyed after the score, would reach the freed controller
// through the one left).
TEST(ControlChange, EveryTwinIsLetGoWhenTheControllerIsGone)
{
    for (int count : {2, 3, 5}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<CMidiControlEvent>> twins;
        {
            CControlEvChunk control(7);
            for (int i = 0; i < count; ++i) {
                twins.push_back(std::make_unique<CMidiControlEvent>(static_cast<uint32_t>(10 + i)));
                EXPECT_EQ(control.AddCorrespondingMidiControl(twins.back().get(), i), nullptr);
            }
            EXPECT_EQ(ControlTwinsOf(&control).size(), static_cast<std::size_t>(count));
        }
        for (const auto& twin : twins) {
            EXPECT_EQ(twin->GetCorrespondingScoreControl(), nullptr);
            EXPECT_EQ(twin->GetScoreControlIndex(), -1);
        }
    }
}

} // namespace
} // namespace qn
