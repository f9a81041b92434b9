// Chord symbols: names, the diagram's shapes and barrés, records of every
// version, the rectangle by display mode, drawing, deletion through undo
// and paste.
#include "ChunkTestSupport.h"
#include "EnfDamage.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Drawing/GuitarChordChunkDrawer.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::string Name(const CGuitarChordChunk& chord, bool longNames)
{
    CString out("junk");
    const int length = chord.ConstructChordName(out, longNames);
    EXPECT_EQ(length, out.GetLength());
    return out.GetString();
}

TEST(GuitarChord, NamesFromRootQualityExtensionsAndBass)
{
    CGuitarChordChunk chord(1);
    chord.GetChord().SetChordData(0x45, 0x82, "mi", "7", nullptr);
    // Stored in its long form; printed short or long.
    EXPECT_STREQ(chord.GetChord().quality, "min");
    EXPECT_EQ(Name(chord, false), "G#m7/Db");
    EXPECT_EQ(Name(chord, true), "G#min7/Db");

    struct Case
    {
        const char* quality;
        const char* shortForm;
        const char* longForm;
    };
    for (const Case c : {Case{"maj", "M", "maj"}, Case{"ma", "M", "maj"}, Case{"M", "M", "maj"},
                         Case{"m", "m", "min"}, Case{"sus", "sus", "sus"}, Case{"dim", "dim", "dim"}}) {
        EXPECT_EQ(std::string(CGuitarChordChunk::GetNormTonality(CString(c.quality), false).GetString()), c.shortForm);
        EXPECT_EQ(std::string(CGuitarChordChunk::GetNormTonality(CString(c.quality), true).GetString()), c.longForm);
    }
    EXPECT_EQ(std::string(CGuitarChordChunk::GetRootName(8).GetString()), "");
    EXPECT_EQ(std::string(CGuitarChordChunk::GetRootName(1).GetString()), "C");

    // Texts are cut to their fields, and at a whole character.
    CGuitarChunkData data;
    EXPECT_TRUE(data.SetChordData(1, 0, nullptr, "13b9#11", "add9(#11)x"));
    EXPECT_STREQ(data.extension, "13b9#");
    EXPECT_STREQ(data.addition, "add9(#11)");
    EXPECT_FALSE(data.SetChordData(1, 0, nullptr, "13b9#", nullptr));
    EXPECT_TRUE(CGuitarChunkData::SetChordDataString(data.extension, sizeof data.extension, "1234\xC3\xB6", 6));
    EXPECT_STREQ(data.extension, "1234");
}

TEST(GuitarChord, ShapesAndBarres)
{
    CGuitarChunkData data = CGuitarChunkData::NewChord();
    data.MxSetDefault();
    EXPECT_EQ(data.GetStrings(), 6);
    EXPECT_EQ(data.GetFrets(), 5);
    EXPECT_EQ(data.firstFret & 0x0F, 1);

    // The last string cannot begin a barré: it begins on string 4.
    EXPECT_EQ(data.MxSetTieBeg(5, 3), 1);
    EXPECT_EQ(data.shapes[4], 0x0380);
    EXPECT_EQ(data.shapes[5], 0);
    data.MxClearNotEndedTies();
    EXPECT_EQ(data.shapes[4], 0);

    data.MxSetTieBeg(0, 2);
    data.MxSetTieEnd(0, 9);  // limited to the last string
    data.MxClearNotEndedTies();
    EXPECT_EQ(data.shapes[0], 0x5280);

    data.MxSetShape(2, 7, 1);  // the fret limited to frets - 1
    int fret = -1;
    int marks = -1;
    data.MxGetShape(2, fret, marks);
    EXPECT_EQ(fret, 4);
    EXPECT_EQ(marks, 1);
    EXPECT_THROW(data.MxGetShape(6, fret, marks), std::out_of_range);
    data.MxSetFlags(0x3, 0x2);
    EXPECT_EQ(data.firstFret, 0x21);
    data.MxClearString(40);  // beyond the strings: the second-to-last
    data.MxReset();
    EXPECT_EQ(data.GetStrings(), 0);
}

std::vector<char> ChordBytes(const std::vector<char>& quality, const std::vector<char>& extension,
                             const std::vector<char>& addition, unsigned stringsAndFrets, unsigned firstFret,
                             const std::vector<unsigned>& shapes)
{
    std::vector<char> bytes = Concat({U8(0x45), U8(0x82), quality, extension, addition, U8(stringsAndFrets),
                                      U8(firstFret)});
    for (unsigned shape : shapes) {
        const std::vector<char> word = U16(shape);
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    return bytes;
}

std::vector<char> Field(const std::string& text, std::size_t size, bool withEncoding)
{
    std::string whole = text;
    whole.resize(size, '\0');
    return withEncoding ? Str(whole) : OldStr(whole);
}

TEST(GuitarChordRecord, EveryVersionReadsItsFields)
{
    struct Case
    {
        unsigned short version;
        bool encoding;
        bool hidden;
        bool mode;
    };
    for (const Case c : {Case{586, true, true, true}, Case{583, true, true, true}, Case{582, false, true, true},
                         Case{515, false, false, true}, Case{514, false, false, false}}) {
        SCOPED_TRACE(c.version);
        const std::vector<char> payload = Concat({
            U32(7), I32(300), I32(0x8800E00),              // measure, position, base pitch
            c.hidden ? U8(0) : std::vector<char>(),        // hidden flag (582)
            ChordBytes(Field("min", 4, c.encoding), Field("7", 6, c.encoding), Field("b5", 10, c.encoding), 0x35,
                       0x01, {0x0011, 0x0022, 0x0380}),
            c.mode ? U8(3) : std::vector<char>(),          // display mode (515)
        });
        CGuitarChordChunk read(9);
        auto loader = Reader(Record("guch", 9, payload), c.version);
        LoadRecord(read, *loader);
        EXPECT_EQ(Name(read, true), "G#min7b5/Db");
        EXPECT_EQ(read.GetChord().GetStrings(), 3);
        EXPECT_EQ(read.GetChord().shapes[2], 0x0380);
        EXPECT_EQ(read.GetChord().shapes[3], 0);
        EXPECT_EQ(read.GetDisplayModeByte(), c.mode ? 3 : 0);
        EXPECT_EQ(read.GetBasePitchEx(), 0x8800E00);
    }
}

TEST(GuitarChordRecord, WritesWholeFieldsAndTerminatesWhatItReads)
{
    ChunkScore s;
    s.op().BeginOperation(44000);
    CGuitarChordChunk* chord = CGuitarChordChunk::Create(&s.op(), s.measure(), 1000);
    s.op().FinishOperation();
    ASSERT_NE(chord, nullptr);
    chord->GetChord().SetChordData(0x45, 0x82, "m", "7", "b5");
    chord->GetChord().stringsAndFrets = 0x35;
    chord->GetChord().firstFret = 0x01;
    chord->GetChord().shapes[0] = 0x11;
    chord->GetChord().shapes[1] = 0x22;
    chord->GetChord().shapes[2] = 0x380;
    chord->SetDisplayModeByte(2);
    EXPECT_EQ(ChunkBytes(*chord),
              Record("guch", chord->GetID(),
                     Concat({U32(s.measure()->GetID()), I32(1000), I32(0x8800C00), U8(0),
                             ChordBytes(Field("min", 4, true), Field("7", 6, true), Field("b5", 10, true), 0x35,
                                        0x01, {0x11, 0x22, 0x380}),
                             U8(2)})));

    // A field filled to its end without a terminator reads terminated.
    const std::vector<char> payload = Concat({U32(7), I32(0), I32(0x8800C00), U8(0),
                                              ChordBytes(Str("abcd"), Str("123456"), Str("0123456789"), 0, 0, {}),
                                              U8(0)});
    CGuitarChordChunk read(9);
    auto loader = Reader(Record("guch", 9, payload));
    LoadRecord(read, *loader);
    EXPECT_STREQ(read.GetChord().quality, "abc");
    EXPECT_STREQ(read.GetChord().extension, "12345");
    EXPECT_STREQ(read.GetChord().addition, "012345678");

    // Shapes promised beyond the record are damage.
    CGuitarChordChunk cut(10);
    auto cutLoader = Reader(Record("guch", 10, Concat({U32(7), I32(0), I32(0x8800C00), U8(0),
                                                       ChordBytes(Str("m"), Str(""), Str(""), 0x65, 0, {1})})));
    EXPECT_EQ(DamageMessageOf([&] { LoadRecord(cut, *cutLoader); }), kStringFileCorrupted);
}

TEST(GuitarChord, WithNothingShownTheRectangleIsTwoStepsHigh)
{
    CGuitarChordChunk chord(1);
    chord.SetDisplayModeByte(4);  // mode 3, nothing
    CStaffRectPool pool;
    std::vector<int> list;
    chord.CalculateChunkRectangles(&pool, 100, 40, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = pool.Get(list[0]);
    const int half = static_cast<int>(100 * 28.346456692913385 / 200 * 5 * 14.4);
    EXPECT_EQ(rect->m_nRight - rect->m_nLeft, 0);
    EXPECT_EQ(rect->m_nLeft, 100 - half);
    EXPECT_EQ(std::abs(rect->m_nTop - rect->m_nBottom), 2 * 256);
}

class ChordDC : public RecordingDC
{
public:
    void DrawGuitarChord(int x, int pitch, int scale, const CGuitarChordChunkDrawer& drawer, unsigned, int mode) override
    {
        calls.push_back(std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(scale) + " " +
                        drawer.GetName().GetString() + " " + std::to_string(drawer.GetFont().lfHeight) + " " +
                        std::to_string(mode));
    }
    std::vector<std::string> calls;
};

TEST(GuitarChord, DrawsItsNameAndDiagramAtTheAnchor)
{
    CGuitarChordChunk chord(1);
    chord.GetChord().SetChordData(5, 0, "maj", "7", nullptr);
    CStaffRectPool pool;
    std::vector<int> list;
    chord.CalculateChunkRectangles(&pool, 100, 40, list, 0);
    ChordDC dc;
    chord.Draw(&dc, pool.Get(list[0]), 0, false);
    chord.Draw(&dc, nullptr, 0, false);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0], "100 " + std::to_string(0x8800C00) + " 100 GM7 -8 0");
    tagLOGFONTA font{};
    CGuitarChordChunk::FillGuchFont(font, CString("Arial"), true, false, 150, CGuitarChordChunk::kNameOnly);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfHeight, -15);
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST(GuitarChord, DeletionAndChangesUndoAndPasteCopies)
{
    ChunkScore s(2);
    s.op().BeginOperation(44000);
    CGuitarChordChunk* chord = CGuitarChordChunk::Create(&s.op(), s.measure(0), 1000);
    CGuitarChunkData data = chord->GetChord();
    data.SetChordData(0x45, 0x82, "m", "7", nullptr);
    data.MxSetShape(0, 3, 1);
    chord->ChangeChord(&s.op(), data, 2);
    chord->SetBasePitchEx(&s.op(), 0x8801000);
    s.op().FinishOperation();

    s.ExpectUndoAndRedo([&] { chord->Remove(&s.op(), nullptr); });
    s.undo().Undo();
    chord = dynamic_cast<CGuitarChordChunk*>(s.measure(0)->GetChunks().front());
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetChord(), data);

    CPasteAssociationsMap map;
    s.op().BeginOperation(44000);
    auto* copy = dynamic_cast<CGuitarChordChunk*>(chord->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 500));
    s.op().FinishOperation();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChord(), data);
    EXPECT_EQ(copy->GetDisplayModeByte(), 2);
    EXPECT_EQ(copy->GetLogicalPos(), 1500);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x8801000);
    EXPECT_EQ(map.Find(chord->GetID()), copy);
}

TEST(GuitarChord, EditorAnswers)
{
    CGuitarChordChunk chord(1);
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x40, 16531, 0));
    EXPECT_FALSE(chord.IsOperationRealizable(nullptr, 0x40, 16530, 0));
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x10, 16531, 0));
    EXPECT_FALSE(chord.IsOperationRealizable(nullptr, 0x10, 0, 0));
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x10 | 0x10000, 0, 0));
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x100000, 7, 0));
    EXPECT_TRUE(chord.IsOperationRealizable(nullptr, 0x20, 7, 1));
    EXPECT_EQ(chord.GCLAttachSymbol(nullptr, 0), -1);
}

} // namespace
} // namespace qn
