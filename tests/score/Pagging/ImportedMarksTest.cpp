// Small marks of imported music as they are drawn: the time signature's
// sign, the side of dynamics and hairpins, the side of articulations where
// voices share a staff, the rests of voices sharing a staff, and words and
// marks at one place.  Each score is a few bars of MusicXML imported through
// the program's own road and drawn through the real page drawing onto the
// paint device that keeps every drawn box with its chunk.
#include "ImportedLayoutSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/OrlaneCodes.h"
#include "Score/Drawing/OrlaneFontRegistration.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QRectF>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// One part of one staff (or two), treble clefs, 4/4 unless `time` says
// otherwise, with the measures given.
QByteArray Score(const std::string& measures, const std::string& time = "<time><beats>4</beats>"
                                                                         "<beat-type>4</beat-type></time>",
                 int staves = 1)
{
    std::string clefs;
    for (int s = 1; s <= staves; ++s)
        clefs += "<clef number=\"" + std::to_string(s) + "\"><sign>G</sign><line>2</line></clef>";
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>P</part-name>"
        "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
        "<key><fifths>0</fifths></key>" +
        time + (staves > 1 ? "<staves>" + std::to_string(staves) + "</staves>" : std::string()) + clefs +
        "</attributes>" + measures + "</measure></part></score-partwise>";
    return QByteArray::fromStdString(text);
}

std::string Note(const std::string& step, int octave, const std::string& type, int duration, int voice,
                 const std::string& extra = "", bool chord = false)
{
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>" +
           std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) +
           "</duration><voice>" + std::to_string(voice) + "</voice><type>" + type + "</type>" + extra + "</note>";
}

std::string Rest(const std::string& type, int duration, int voice)
{
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) +
           "</voice><type>" + type + "</type></note>";
}

std::string Backup(int duration)
{
    return "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
}

// An imported score with its drawn first line; the boxes point into the
// document's chunks.
struct Imported
{
    CQuillatone4Doc doc;
    DrawnLine line;
};

std::unique_ptr<Imported> Draw(const QByteArray& xml)
{
    auto imported = std::make_unique<Imported>();
    if (!ImportMusicXMLText(imported->doc, xml) || imported->doc.GetScore() == nullptr ||
        imported->doc.GetScore()->GetPartCount() < 1) {
        ADD_FAILURE() << "not imported";
        return imported;
    }
    imported->line = DrawFirstLine(*imported->doc.GetScore()->GetPart(0));
    return imported;
}

// The union of the boxes whose chunk passes `keep`; an empty box for none.
QRectF BoxOf(const DrawnLine& line, const std::function<bool(const InkBox&)>& keep)
{
    QRectF all;
    for (const InkBox& box : line.ink)
        if (box.chunk != nullptr && keep(box))
            all = all.isNull() ? box.box : all.united(box.box);
    return all;
}

bool OfType(const InkBox& box, uint32_t type)
{
    return box.chunk->GetType() == type;
}

// The voice of a drawn duration symbol or note head, -1 for others.
int VoiceOf(const CChunk* chunk)
{
    if (const auto* note = dynamic_cast<const CNoteChunk*>(chunk))
        return note->GetStem() != nullptr ? note->GetStem()->GetVoice() : -1;
    if (const auto* duration = dynamic_cast<const CDurationChunk*>(chunk))
        return duration->GetVoice();
    return -1;
}

// The chunk of a drawn piece of a spanning symbol is its piece; the kind
// is its data's.
bool OfSpanType(const InkBox& box, uint32_t type)
{
    const auto* piece = dynamic_cast<const CLongChunk*>(box.chunk);
    return piece != nullptr && piece->GetData() != nullptr && piece->GetData()->GetType() == type;
}

// --- The time signature's sign -------------------------------------------------------

struct TimeRow
{
    const char* name;
    const char* time;
    std::vector<int> codes;  // the glyphs the signature draws, left to right
};

int Code(std::size_t glyph)
{
    return static_cast<int>(OrlaneGlyphAt(glyph).code);
}

int Digit(int value)
{
    return static_cast<int>(static_cast<unsigned char>(aszOrlane[0])) + value;
}

class TimeSign : public ::testing::TestWithParam<TimeRow>
{
};

TEST_P(TimeSign, IsDrawnAsTheFileShowsIt)
{
    ASSERT_TRUE(RegisterMusicFont());
    const TimeRow& row = GetParam();
    const auto imported = Draw(Score(Note("C", 5, "whole", 4, 1), row.time));
    const DrawnLine& line = imported->line;
    std::vector<int> codes;
    for (const InkBox& box : line.ink)
        if (box.chunk != nullptr && OfType(box, CTimeSignatureChunk::kType) && box.code >= 0)
            codes.push_back(box.code);
    EXPECT_EQ(codes, row.codes);
}

// Glyph 41 is the common-time C, 42 the struck C.
INSTANTIATE_TEST_SUITE_P(
    Imported, TimeSign,
    ::testing::Values(
        TimeRow{"common", "<time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type></time>", {Code(41)}},
        TimeRow{"cut", "<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>", {Code(42)}},
        TimeRow{"alla_breve_named_common", "<time symbol=\"common\"><beats>2</beats><beat-type>2</beat-type></time>",
                {Code(42)}},
        TimeRow{"plain", "<time><beats>4</beats><beat-type>4</beat-type></time>", {Digit(4), Digit(4)}},
        TimeRow{"normal", "<time symbol=\"normal\"><beats>4</beats><beat-type>4</beat-type></time>",
                {Digit(4), Digit(4)}},
        TimeRow{"cut_of_another_metre", "<time symbol=\"cut\"><beats>3</beats><beat-type>8</beat-type></time>",
                {Digit(3), Digit(8)}}),
    qn::test::CaseName<TimeRow>);

// --- Clefs with an octave -------------------------------------------------------------

// A clef an octave off shows its 8, and the notes it reads stand where the
// plain clef puts the notes an octave away.
struct OctaveClefRow
{
    const char* name;
    const char* sign;
    int line;
    int change;
    const char* step;
    int octave;  // the written note, drawn where the plain clef draws it an octave away
    int plainOctave;
};

class OctaveClef : public ::testing::TestWithParam<OctaveClefRow>
{
};

TEST_P(OctaveClef, ShowsItsEightAndReadsTheOctave)
{
    ASSERT_TRUE(RegisterMusicFont());
    const OctaveClefRow& row = GetParam();
    const auto score = [&](int change, int octave) {
        const std::string clef = std::string("<clef><sign>") + row.sign + "</sign><line>" + std::to_string(row.line) +
                                 "</line>" +
                                 (change != 0 ? "<clef-octave-change>" + std::to_string(change) + "</clef-octave-change>"
                                              : std::string()) +
                                 "</clef>";
        std::string xml = Score(Note(row.step, octave, "whole", 4, 1)).toStdString();
        const std::size_t at = xml.find("<clef number=\"1\">");
        const std::size_t end = xml.find("</clef>", at) + 7;
        xml.replace(at, end - at, clef);
        return QByteArray::fromStdString(xml);
    };
    const auto glyphs = [](const DrawnLine& line) {
        int count = 0;
        for (const InkBox& box : line.ink)
            if (box.chunk != nullptr && OfType(box, CClefChunk::kType) && box.code >= 0)
                ++count;
        return count;
    };
    const auto head = [](const DrawnLine& line) {
        return BoxOf(line, [](const InkBox& box) { return box.kind == InkKind::Head; });
    };
    const auto octaveClef = Draw(score(row.change, row.octave));
    const auto plainClef = Draw(score(0, row.plainOctave));
    EXPECT_EQ(glyphs(octaveClef->line), glyphs(plainClef->line) + 1);
    ASSERT_FALSE(head(octaveClef->line).isNull());
    EXPECT_NEAR(head(octaveClef->line).center().y(), head(plainClef->line).center().y(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Imported, OctaveClef,
                         ::testing::Values(OctaveClefRow{"treble_8_below", "G", 2, -1, "G", 3, 4},
                                           OctaveClefRow{"treble_8_above", "G", 2, 1, "G", 5, 4},
                                           OctaveClefRow{"bass_8_below", "F", 4, -1, "F", 2, 3}),
                         qn::test::CaseName<OctaveClefRow>);

// --- Dynamics and hairpins -------------------------------------------------------------

struct SideRow
{
    const char* name;
    std::string measure;
    bool below;
};

class DynamicsSide : public ::testing::TestWithParam<SideRow>
{
};

TEST_P(DynamicsSide, IsBelowTheStaffUnlessTheFilePutsItAbove)
{
    ASSERT_TRUE(RegisterMusicFont());
    const SideRow& row = GetParam();
    const auto imported = Draw(Score(row.measure));
    const DrawnLine& line = imported->line;
    ASSERT_EQ(line.staffLines.size(), 1u);
    const auto [top, bottom] = line.staffLines.front();
    const QRectF mark = BoxOf(line, [](const InkBox& box) {
        return OfType(box, CDynaSymbolChunk::kType) || OfSpanType(box, CHairpinChunkData::kType);
    });
    ASSERT_FALSE(mark.isNull());
    if (row.below)
        EXPECT_GT(mark.top(), bottom) << "mark " << mark.top() << " to " << mark.bottom();
    else
        EXPECT_LT(mark.bottom(), top) << "mark " << mark.top() << " to " << mark.bottom();
}

const std::string kDynamicP = "<dynamics><p/></dynamics>";
std::string Direction(const std::string& placement, const std::string& type)
{
    return "<direction" + (placement.empty() ? std::string() : " placement=\"" + placement + "\"") +
           "><direction-type>" + type + "</direction-type></direction>";
}

INSTANTIATE_TEST_SUITE_P(
    Imported, DynamicsSide,
    ::testing::Values(
        SideRow{"unplaced", Direction("", kDynamicP) + Note("C", 5, "whole", 4, 1), true},
        SideRow{"below", Direction("below", kDynamicP) + Note("C", 5, "whole", 4, 1), true},
        SideRow{"above", Direction("above", kDynamicP) + Note("C", 5, "whole", 4, 1), false},
        SideRow{"own_placement_wins", Direction("below", "<dynamics placement=\"above\"><p/></dynamics>") +
                                          Note("C", 5, "whole", 4, 1),
                false},
        SideRow{"in_the_notations", Note("C", 5, "whole", 4, 1, "<notations>" + kDynamicP + "</notations>"), true},
        SideRow{"hairpin", Direction("", "<wedge type=\"crescendo\"/>") + Note("C", 5, "half", 2, 1) +
                               Direction("", "<wedge type=\"stop\"/>") + Note("C", 5, "half", 2, 1),
                true},
        SideRow{"hairpin_above", Direction("above", "<wedge type=\"crescendo\"/>") + Note("C", 5, "half", 2, 1) +
                                     Direction("above", "<wedge type=\"stop\"/>") + Note("C", 5, "half", 2, 1),
                false}),
    qn::test::CaseName<SideRow>);

// A dynamic below the staff stands under the notes it applies to when they
// reach below its usual place.
struct LowNoteRow
{
    const char* name;
    const char* step;
    int octave;
    const char* stem;
};

class DynamicsUnderLowNotes : public ::testing::TestWithParam<LowNoteRow>
{
};

TEST_P(DynamicsUnderLowNotes, StandUnderTheHeadsAndStems)
{
    ASSERT_TRUE(RegisterMusicFont());
    const LowNoteRow& row = GetParam();
    const auto imported = Draw(Score(Direction("", kDynamicP) +
                                     Note(row.step, row.octave, "quarter", 1, 1,
                                          std::string("<stem>") + row.stem + "</stem>")));
    const DrawnLine& line = imported->line;
    const QRectF mark = BoxOf(line, [](const InkBox& box) { return OfType(box, CDynaSymbolChunk::kType); });
    const QRectF note = BoxOf(line, [](const InkBox& box) {
        return OfType(box, CStemChunk::kType) || dynamic_cast<const CNoteChunk*>(box.chunk) != nullptr;
    });
    ASSERT_FALSE(mark.isNull());
    ASSERT_FALSE(note.isNull());
    EXPECT_GT(mark.top(), note.bottom()) << "mark from " << mark.top() << ", note down to " << note.bottom();
}

INSTANTIATE_TEST_SUITE_P(Imported, DynamicsUnderLowNotes,
                         ::testing::Values(LowNoteRow{"a3_stem_up", "A", 3, "up"},
                                           LowNoteRow{"f3_stem_up", "F", 3, "up"},
                                           LowNoteRow{"d4_stem_down", "D", 4, "down"}),
                         qn::test::CaseName<LowNoteRow>);

// --- Articulations and fermatas, alone and where two voices share the staff -----------

struct MarkRow
{
    const char* name;
    bool twoVoices;
    const char* stem;
    bool above;  // the mark above its head
    const char* notations = "<articulations><staccato/></articulations>";
};

class MarkSide : public ::testing::TestWithParam<MarkRow>
{
};

TEST_P(MarkSide, IsAtTheHeadAloneAndAtTheStemWhereVoicesShare)
{
    ASSERT_TRUE(RegisterMusicFont());
    const MarkRow& row = GetParam();
    const std::string marked = Note("B", 4, "quarter", 1, 1,
                                    std::string("<stem>") + row.stem + "</stem><notations>" + row.notations +
                                        "</notations>");
    std::string measure = marked;
    if (row.twoVoices)
        measure += Backup(1) + Note("D", 4, "quarter", 1, 2, "<stem>down</stem>");
    const auto imported = Draw(Score(measure));
    const DrawnLine& line = imported->line;
    // The marked note is voice 1's: its head and its stem's other glyph.
    const CChunk* stem = nullptr;
    QRectF head;
    for (const InkBox& box : line.ink) {
        const auto* note = dynamic_cast<const CNoteChunk*>(box.chunk);
        if (box.kind == InkKind::Head && note != nullptr && note->GetStem() != nullptr &&
            note->GetStem()->GetVoice() == 0) {
            stem = note->GetStem();
            head = box.box;
        }
    }
    ASSERT_NE(stem, nullptr);
    const QRectF dot = BoxOf(line, [stem](const InkBox& box) {
        return box.chunk == stem && box.code >= 0 && box.kind != InkKind::Head;
    });
    ASSERT_FALSE(dot.isNull());
    if (row.above)
        EXPECT_LT(dot.bottom(), head.top());
    else
        EXPECT_GT(dot.top(), head.bottom());
}

INSTANTIATE_TEST_SUITE_P(Imported, MarkSide,
                         ::testing::Values(MarkRow{"alone_stem_up", false, "up", false},
                                           MarkRow{"alone_stem_down", false, "down", true},
                                           MarkRow{"shared_stem_up", true, "up", true},
                                           MarkRow{"fermata", false, "down", true, "<fermata type=\"upright\"/>"},
                                           MarkRow{"fermata_inverted", false, "up", false,
                                                   "<fermata type=\"inverted\"/>"}),
                         qn::test::CaseName<MarkRow>);

// --- Rests of voices that share a staff --------------------------------------------------

struct RestRow
{
    const char* name;
    std::string measure;
};

class VoiceRests : public ::testing::TestWithParam<RestRow>
{
};

TEST_P(VoiceRests, StandOverOrUnderTheOtherVoiceClearOfIt)
{
    ASSERT_TRUE(RegisterMusicFont());
    const auto imported = Draw(Score(GetParam().measure));
    const DrawnLine& line = imported->line;
    std::vector<InkBox> rests;
    std::vector<InkBox> others;  // heads and rests
    for (const InkBox& box : line.ink) {
        if (box.chunk == nullptr || box.code < 0)
            continue;
        if (OfType(box, CRestChunk::kType))
            rests.push_back(box);
        if (OfType(box, CRestChunk::kType) || box.kind == InkKind::Head)
            others.push_back(box);
    }
    ASSERT_FALSE(rests.empty());
    for (const InkBox& rest : rests) {
        const int voice = VoiceOf(rest.chunk);
        // The rest stands in the column of the other voice's symbols of its
        // time, above them for the upper voice, below for the lower one.
        int column = 0;
        for (const InkBox& other : others) {
            if (VoiceOf(other.chunk) == voice || other.box.right() <= rest.box.left() ||
                rest.box.right() <= other.box.left())
                continue;
            ++column;
            if (voice == 0)
                EXPECT_LE(rest.box.bottom(), other.box.top() + 0.5)
                    << "rest " << rest.box.top() << "-" << rest.box.bottom() << " over " << other.box.top() << "-"
                    << other.box.bottom();
            else
                EXPECT_GE(rest.box.top(), other.box.bottom() - 0.5)
                    << "rest " << rest.box.top() << "-" << rest.box.bottom() << " under " << other.box.top()
                    << "-" << other.box.bottom();
        }
        EXPECT_GT(column, 0) << "the rest of voice " << voice << " at " << rest.box.left() << "-" << rest.box.right()
                             << " stands beside the other voice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Imported, VoiceRests,
    ::testing::Values(
        // The upper voice rests over a chord of the lower one on the middle lines.
        RestRow{"upper_rest", Rest("half", 2, 1) + Note("C", 5, "half", 2, 1, "<stem>up</stem>") + Backup(4) +
                                  Note("G", 4, "half", 2, 2, "<stem>down</stem>") +
                                  Note("B", 4, "half", 2, 2, "<stem>down</stem>", true) +
                                  Note("E", 4, "half", 2, 2, "<stem>down</stem>")},
        // The lower voice rests under a chord of the upper one.
        RestRow{"lower_rest", Note("C", 5, "half", 2, 1, "<stem>up</stem>") +
                                  Note("E", 5, "half", 2, 1, "<stem>up</stem>", true) +
                                  Note("C", 5, "half", 2, 1, "<stem>up</stem>") + Backup(4) + Rest("half", 2, 2) +
                                  Note("E", 4, "half", 2, 2, "<stem>down</stem>")},
        // Both voices rest at once.
        RestRow{"both_rest", Rest("quarter", 1, 1) + Note("C", 5, "half", 2, 1) + Note("C", 5, "quarter", 1, 1) +
                                 Backup(4) + Rest("quarter", 1, 2) + Note("E", 4, "half", 2, 2) +
                                 Note("E", 4, "quarter", 1, 2)}),
    qn::test::CaseName<RestRow>);

// A rest the file places stands where it says, counted from where the same
// rest stands unplaced (the middle line; a whole rest hangs from the line
// above it).
struct WrittenRestRow
{
    const char* name;
    const char* type;
    int duration;
    const char* step;
    int octave;
    int steps;  // up from the unplaced rest
};

class RestAsWritten : public ::testing::TestWithParam<WrittenRestRow>
{
};

TEST_P(RestAsWritten, StandsWhereTheFilePutsIt)
{
    ASSERT_TRUE(RegisterMusicFont());
    const WrittenRestRow& row = GetParam();
    const auto restBox = [](const DrawnLine& line) {
        return BoxOf(line, [](const InkBox& box) { return OfType(box, CRestChunk::kType) && box.code >= 0; });
    };
    const auto plain = Draw(Score(Rest(row.type, row.duration, 1)));
    const std::string placed = std::string("<note><rest><display-step>") + row.step + "</display-step><display-octave>" +
                               std::to_string(row.octave) + "</display-octave></rest><duration>" +
                               std::to_string(row.duration) + "</duration><voice>1</voice><type>" + row.type +
                               "</type></note>";
    const auto written = Draw(Score(placed));
    ASSERT_EQ(plain->line.staffLines.size(), 1u);
    const double step = (plain->line.staffLines[0].second - plain->line.staffLines[0].first) / 8.0;
    const QRectF from = restBox(plain->line);
    const QRectF to = restBox(written->line);
    ASSERT_FALSE(from.isNull());
    ASSERT_FALSE(to.isNull());
    EXPECT_NEAR((from.center().y() - to.center().y()) / step, row.steps, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Imported, RestAsWritten,
                         ::testing::Values(WrittenRestRow{"quarter_on_d5", "quarter", 1, "D", 5, 2},
                                           WrittenRestRow{"quarter_on_g4", "quarter", 1, "G", 4, -2},
                                           WrittenRestRow{"quarter_on_b4", "quarter", 1, "B", 4, 0},
                                           WrittenRestRow{"whole_from_d5", "whole", 4, "D", 5, 0},
                                           WrittenRestRow{"whole_from_f5", "whole", 4, "F", 5, 2}),
                         qn::test::CaseName<WrittenRestRow>);

// --- Words and marks at one place ---------------------------------------------------------

struct TextRow
{
    const char* name;
    std::string measure;
};

class TextsAtOnePlace : public ::testing::TestWithParam<TextRow>
{
};

TEST_P(TextsAtOnePlace, AreNotDrawnOverEachOther)
{
    ASSERT_TRUE(RegisterMusicFont());
    const auto imported = Draw(Score(GetParam().measure));
    const DrawnLine& line = imported->line;
    std::vector<std::pair<const CChunk*, QRectF>> texts;
    for (const InkBox& box : line.ink) {
        if (box.chunk == nullptr || !(OfType(box, CDynaSymbolChunk::kType) || OfType(box, CTempoSymbolChunk::kType) ||
                                      OfType(box, CTempoMarkChunk::kType)))
            continue;
        auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == box.chunk; });
        if (found == texts.end())
            texts.emplace_back(box.chunk, box.box);
        else
            found->second = found->second.united(box.box);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FALSE(InkOverlaps(texts[0].second, texts[1].second))
        << texts[0].second.top() << "-" << texts[0].second.bottom() << " and " << texts[1].second.top() << "-"
        << texts[1].second.bottom();
}

INSTANTIATE_TEST_SUITE_P(
    Imported, TextsAtOnePlace,
    ::testing::Values(
        TextRow{"tempo_word_and_metronome",
                Direction("above", "<words>Adagio</words>") +
                    Direction("above", "<metronome><beat-unit>quarter</beat-unit><per-minute>100</per-minute>"
                                       "</metronome>") +
                    Note("C", 5, "whole", 4, 1)},
        TextRow{"tempo_word_and_dynamic_above", Direction("above", "<words>Largo</words>") +
                                                    Direction("above", "<dynamics><fp/></dynamics>") +
                                                    Note("F", 4, "whole", 4, 1)},
        TextRow{"two_dynamics_below", Direction("below", "<dynamics><f/></dynamics>") +
                                          Direction("below", "<dynamics><p/></dynamics>") +
                                          Note("F", 4, "whole", 4, 1)}),
    qn::test::CaseName<TextRow>);

} // namespace
} // namespace qn
