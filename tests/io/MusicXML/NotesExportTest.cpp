// The `note` elements of the MusicXML export, written from small real
// scores: pitches and chords, grace notes, voices across staves, durations,
// beams and hooks, ties, slurs (a seventh open one dropped), tuplets,
// ornaments, articulations, fermatas, lyrics and the drum staff's display
// steps.  Each test compares the written elements, in order, with the
// expected ones; the writer's line ends and indentation are left out.
#include "../../score/Spanning/ArcTestSupport.h"
#include "MusicXmlExportTestSupport.h"

#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "IO/XML/XMLCreator.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

using Marks = CStemArticulation;

constexpr int kLine1 = kOwnBand | 0x8000;  // bottom line of a five-line staff (E4 under a treble clef)
constexpr int kLine3 = kOwnBand | 0x8004;  // middle line (B4)

class NotesExport : public ::testing::Test
{
protected:
    NotesExport()
    {
        part.m_strId = "P1";
        part.m_staves.push_back(s.staff());
    }

    // A stem of the value with a note at each pitch, in a new event.
    CStemChunk* Chord(int system, int position, std::vector<int> pitches, ENF_DURATION value = kQuarter,
                      int voice = 0, CMeasure* in = nullptr)
    {
        CVerticalEventChunk* event = s.AddEvent(in != nullptr ? in : s.measure(system), position);
        CStemChunk* stem = s.AddStem(event, voice, value);
        for (int pitch : pitches)
            s.AddNote(stem, pitch);
        return stem;
    }
    CStemChunk* Stem(int system, int position, ENF_DURATION value = kQuarter)
    {
        return Chord(system, position, {kLine3}, value);
    }
    void SetMarks(CStemChunk* stem, std::vector<std::pair<Marks::Field, int>> marks)
    {
        CStemArticulation set = stem->GetArticulation();
        for (const auto& [field, value] : marks)
            set.SetByte(field, value);
        stem->SetArticulationDirect(set);
    }
    // Marks on a stem each, with the notations they write inside the
    // element of the group (ornaments, articulations).
    struct MarksCase
    {
        std::vector<std::pair<Marks::Field, int>> marks;
        std::string written;
    };
    void ExpectMarks(const std::vector<MarksCase>& cases, const std::string& group)
    {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            CStemChunk* stem = Stem(0, 4096 + 2000 * static_cast<int>(i));
            SetMarks(stem, cases[i].marks);
            exporter.PutNotations(xml, stem->GetFirstNote(), true);
            EXPECT_EQ(Taken(), "<notations><" + group + ">" + cases[i].written + "</" + group + "></notations>");
        }
    }
    CSlurChunkData* Slur(int position1, int position2)
    {
        return s.Slur(s.measure(0), position1, s.measure(0), position2);
    }
    // The single-staff stem writer with the flag first set.
    std::string Write(CStemChunk* stem, bool first = true)
    {
        exporter.AddStem(xml, stem, -1, 1, first, part);
        return Taken();
    }
    // What was written since the last call.
    std::string Taken()
    {
        const std::string all = CompactXml(xml);
        std::string fresh = all.substr(m_taken);
        m_taken = all.size();
        return fresh;
    }

    ArcScore s{2};
    CENFtoMusicXML exporter{&s.score(), CString("unused.xml")};
    CXMLCreator xml;
    CENFtoMusicXML::CMusicXMLPart part;

private:
    std::size_t m_taken = 0;
};

// ---------------------------------------------------------------------------
// Chords, grace notes, staves and voices

TEST_F(NotesExport, AChordWritesANotePerHeadWithSlurAndLyricOnTheFirstAndMarksOnEvery)
{
    CStemChunk* chord = Chord(0, 4096, {kLine1, kOwnBand | 0x8002, kLine3});
    Stem(0, 20480);
    SetMarks(chord, {{Marks::kStaccato, -1}});
    chord->SetFermataDirect(-1);
    chord->GetVe()->SetLyricLineDirect(CLyricSyllabe("la", ' ', 0), 0);
    ASSERT_NE(Slur(4000, 30000), nullptr);
    s.Settle();

    const std::string marks = "<articulations><staccato placement=\"above\"/></articulations>"
                              "<fermata type=\"upright\"/>";
    EXPECT_EQ(Write(chord),
              "<note><pitch><step>E</step><octave>4</octave></pitch><duration>10</duration><voice>1</voice>"
              "<type>quarter</type><stem>up</stem><notations><slur type=\"start\" number=\"1\"/>" +
                  marks +
                  "</notations><lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric></note>"
                  "<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>10</duration>"
                  "<voice>1</voice><type>quarter</type><stem>up</stem><notations>" +
                  marks +
                  "</notations></note>"
                  "<note><chord/><pitch><step>B</step><octave>4</octave></pitch><duration>10</duration>"
                  "<voice>1</voice><type>quarter</type><stem>up</stem><notations>" +
                  marks + "</notations></note>");
}

TEST_F(NotesExport, TheLyricWaitsForTheFirstChunkOfTheEvent)
{
    CStemChunk* stem = Stem(0, 4096);
    stem->GetVe()->SetLyricLineDirect(CLyricSyllabe("la", ' ', 0), 0);
    s.Settle();
    EXPECT_EQ(Occurrences(Write(stem, false), "<lyric"), 0);
    EXPECT_EQ(Occurrences(Write(stem, true), "<lyric"), 1);
}

TEST_F(NotesExport, TheMeasureLoopWritesGraceNotesBeforeTheirNoteAndChordNotesFromTheLowest)
{
    CStemChunk* grace = Chord(0, 4096, {kLine3, kLine1}, kEighth);
    grace->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
    Chord(0, 8192, {kOwnBand | 0x8006, kOwnBand | 0x8002}, kHalf);
    s.Settle();
    exporter.CreateXmlParts(&s.part());
    exporter.AddParts(xml);
    const std::string text = Taken();
    static const std::regex note("<note>(<grace[^>]*>)?(<chord/>)?<pitch><step>([A-G])</step>"
                                 "<octave>([0-9])</octave></pitch>(<duration>([0-9]+)</duration>)?");
    std::vector<std::string> notes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), note); it != std::sregex_iterator(); ++it)
        notes.push_back((*it)[1].str() + (*it)[2].str() + (*it)[3].str() + (*it)[4].str() + " " + (*it)[6].str());
    EXPECT_EQ(notes, (std::vector<std::string>{"<grace slash=\"yes\"/>E4 ", "<grace slash=\"yes\"/><chord/>B4 ",
                                               "G4 20", "<chord/>D5 20"}))
        << text;
}

TEST_F(NotesExport, ASforzatoMarkWritesItsDynamicsBelowBeforeTheNotes)
{
    for (const auto& [mark, name, kind] :
         std::vector<std::tuple<int, std::string, int>>{{1, "sf", 11}, {2, "sfz", 12}, {-1, "sfz", 12}}) {
        SCOPED_TRACE(mark);
        CStemChunk* stem = Chord(0, 4096 + 100 * mark, {kLine1, kLine3});
        SetMarks(stem, {{Marks::kSforzato, mark}});
        s.Settle();
        const std::string text = Write(stem);
        const int loudness = GetDefaultDynaVal(static_cast<unsigned char>(kind)) * 100 / 90;
        EXPECT_EQ(text.find("<direction placement=\"below\"><direction-type><dynamics><" + name +
                            "/></dynamics></direction-type><sound dynamics=\"" + std::to_string(loudness) +
                            "\"/></direction><note>"),
                  0u)
            << text;
        EXPECT_EQ(Occurrences(text, "<direction "), 1) << text;
        EXPECT_EQ(Occurrences(text, "<note>"), 2) << text;
    }
}

TEST_F(NotesExport, AGlissandoStartsAtItsFirstNoteAndStopsAtItsLast)
{
    CStemChunk* a = Stem(0, 4096);
    CStemChunk* b = Stem(0, 12288);
    s.Settle();
    CGlissChunkData* glissando = a->GetFirstNote()->InsertGlissando(nullptr);
    ASSERT_NE(glissando, nullptr);
    ASSERT_EQ(b->GetFirstNote()->GetGlissando(true), glissando);
    exporter.PutNotations(xml, a->GetFirstNote(), true);
    exporter.PutNotations(xml, b->GetFirstNote(), true);
    EXPECT_EQ(Taken(), "<notations><glissando type=\"start\" number=\"1\"/></notations>"
                       "<notations><glissando type=\"stop\" number=\"1\"/></notations>");
}

struct GraceCase
{
    int grace;
    bool beamed;
    const char* slash;
};

class GraceNotes : public NotesExport, public ::testing::WithParamInterface<GraceCase>
{
};

TEST_P(GraceNotes, WriteGraceBeforeChordAndNoDuration)
{
    const GraceCase c = GetParam();
    CStemChunk* grace = Chord(0, 4096, {kLine1, kLine3}, kEighth);
    grace->GetVe()->SetGraceTypeDirect(c.grace);
    if (c.beamed) {
        CStemChunk* other = Chord(0, 6000, {kLine3}, kEighth);
        other->GetVe()->SetGraceTypeDirect(c.grace);
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
        beam->AssociateDirect(grace);
        beam->AssociateDirect(other);
    }
    s.Settle();
    const std::string text = Write(grace);
    const std::string head = std::string("<note><grace slash=\"") + c.slash + "\"/>";
    EXPECT_EQ(text.find(head + "<pitch><step>E</step>"), 0u) << text;
    EXPECT_NE(text.find(head + "<chord/><pitch><step>B</step>"), std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "<duration>"), 0) << text;
    EXPECT_EQ(Occurrences(text, "<voice>1</voice><type>eighth</type>"), 2) << text;
}

INSTANTIATE_TEST_SUITE_P(Kinds, GraceNotes,
                         ::testing::Values(GraceCase{kGraceAcciaccatura, false, "yes"},
                                           GraceCase{kGraceAcciaccatura, true, "no"},
                                           GraceCase{kGraceAppoggiatura, false, "no"},
                                           GraceCase{kGraceAppoggiatura, true, "no"}));

struct CrossStaffCase
{
    int staffIndex;  // of the note's own staff in a two-staff part
    int band;
    int staff;  // written
    int voice;  // written, for voice 0
};

class CrossStaffNotes : public NotesExport, public ::testing::WithParamInterface<CrossStaffCase>
{
};

TEST_P(CrossStaffNotes, TakeTheStaffTheyAreDrawnOn)
{
    const CrossStaffCase c = GetParam();
    s.AddStaff();
    part.m_staves.push_back(s.manager().GetStaffRef(1));
    CStemChunk* stem = Chord(0, 4096, {c.band | 0x8004}, kQuarter, 0, s.measureOf(c.staffIndex));
    s.Settle();
    exporter.AddStem(xml, stem, c.staffIndex, 2, true, part);
    const std::string text = Taken();
    EXPECT_NE(text.find("<voice>" + std::to_string(c.voice) + "</voice>"), std::string::npos) << text;
    EXPECT_NE(text.find("<staff>" + std::to_string(c.staff) + "</staff>"), std::string::npos) << text;
    // Two staves of one instrument: no note names it.
    EXPECT_EQ(text.find("<instrument "), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Bands, CrossStaffNotes,
                         // A note drawn on the other staff keeps the voice
                         // numbers of its own staff.
                         ::testing::Values(CrossStaffCase{1, 0x200000, 1, 5},  // staff 2 drawn on staff 1
                                           CrossStaffCase{1, kOwnBand, 2, 5},
                                           CrossStaffCase{0, 0x200000, 1, 1},  // no staff above the first
                                           CrossStaffCase{0, 0x10000, 2, 1},   // staff 1 drawn on staff 2
                                           CrossStaffCase{1, 0x10000, 2, 5})); // no staff below the last

TEST_F(NotesExport, ABeamKeepsTheVoiceNumbersOfTheStaffItWasFirstMetOn)
{
    CStemChunk* a = Stem(0, 4096, kEighth);
    CStemChunk* b = Stem(0, 8192, kEighth);
    CStemChunk* other = Stem(0, 16384, kEighth);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
    beam->AssociateDirect(a);
    beam->AssociateDirect(b);
    exporter.PutDurationProperties(xml, a, false, false, kAccidentalNone, 1, false, CString());
    exporter.PutDurationProperties(xml, b, false, false, kAccidentalNone, 2, false, CString());
    exporter.PutDurationProperties(xml, other, false, false, kAccidentalNone, 2, false, CString());
    EXPECT_EQ(Taken(), "<duration>5</duration><voice>1</voice><type>eighth</type>"
                       "<duration>5</duration><voice>1</voice><type>eighth</type>"
                       "<duration>5</duration><voice>5</voice><type>eighth</type>");
}

// ---------------------------------------------------------------------------
// Durations, types, dots and accidentals

TEST_F(NotesExport, ADottedQuarterAtFortyDivisionsLastsSixty)
{
    CStemChunk* stem = Chord(0, 4096, {kLine3}, kQuarter);
    stem->SetNumDotsDirect(1);
    exporter.SetDivisions(40);
    exporter.PutDurationProperties(xml, stem, false, false, kAccidentalNone, 1, false, CString());
    EXPECT_EQ(Taken(), "<duration>60</duration><voice>1</voice><type>quarter</type><dot/>");
}

TEST_F(NotesExport, ATripletEighthAtSixtyDivisionsLastsTwentyWithItsTimeModification)
{
    std::vector<CStemChunk*> stems = {Stem(0, 4096, kEighth), Stem(0, 8192, kEighth), Stem(0, 12288, kEighth)};
    s.op().BeginOperation(44000);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), s.measure(0), 4000, s.measure(0), 12400);
    s.op().FinishOperation();
    s.staff()->CheckLongSymbols();
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(tuplet->GetNumOfStems(), 3);
    s.Settle();
    exporter.SetDivisions(60);
    for (CStemChunk* stem : stems)
        exporter.AddStem(xml, stem, -1, 1, true, part);
    const std::string modification =
        "<duration>20</duration><voice>1</voice><type>eighth</type>"
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const std::string text = Taken();
    EXPECT_EQ(Occurrences(text, modification), 3) << text;
    EXPECT_NE(text.find("<notations><tuplet type=\"start\" number=\"1\"><tuplet-actual><tuplet-number>3"
                        "</tuplet-number><tuplet-type>eighth</tuplet-type></tuplet-actual><tuplet-normal>"
                        "<tuplet-number>2</tuplet-number><tuplet-type>eighth</tuplet-type></tuplet-normal>"
                        "</tuplet></notations>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<notations><tuplet type=\"stop\" number=\"1\"/></notations>"), std::string::npos) << text;
    // The middle note is neither first nor last: its notations stay empty.
    EXPECT_EQ(Occurrences(text, "<notations></notations>"), 1) << text;
    EXPECT_EQ(Occurrences(text, "<notations>"), 3) << text;
}

TEST_F(NotesExport, ATupletBeginningAtARestAndEndingAtAChordIsWrittenOnceAtEachEnd)
{
    CRestChunk* rest = s.AddRestTo(s.AddEvent(s.measure(0), 4096), 0, kEighth);
    CStemChunk* middle = Stem(0, 8192, kEighth);
    CStemChunk* chord = Chord(0, 12288, {kLine1, kLine3}, kEighth);
    s.op().BeginOperation(44000);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), s.measure(0), 4000, s.measure(0), 12400);
    s.op().FinishOperation();
    s.staff()->CheckLongSymbols();
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(tuplet->GetNumOfStems(), 3);
    s.Settle();
    exporter.SetDivisions(60);
    exporter.AddRest(xml, rest, -1, true);
    const std::string first = Taken();
    exporter.AddStem(xml, middle, -1, 1, true, part);
    Taken();
    exporter.AddStem(xml, chord, -1, 1, true, part);
    const std::string last = Taken();
    EXPECT_EQ(first, "<note><rest/><duration>20</duration><voice>1</voice><type>eighth</type><time-modification>"
                     "<actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations>"
                     "<tuplet type=\"start\" number=\"1\"><tuplet-actual><tuplet-number>3</tuplet-number>"
                     "<tuplet-type>eighth</tuplet-type></tuplet-actual><tuplet-normal><tuplet-number>2</tuplet-number>"
                     "<tuplet-type>eighth</tuplet-type></tuplet-normal></tuplet></notations></note>");
    // Both notes of the chord are in the tuplet; only the first stops it.
    EXPECT_EQ(Occurrences(last, "<time-modification>"), 2) << last;
    EXPECT_EQ(Occurrences(last, "<tuplet type=\"stop\" number=\"1\"/>"), 1) << last;
    EXPECT_LT(last.find("<tuplet type="), last.find("<chord/>")) << last;
}

TEST_F(NotesExport, AValueOutsideTheTableWritesNoTypeAndDotsStayBounded)
{
    CStemChunk* stem = Stem(0, 4096);
    stem->SetDurationDirect(static_cast<ENF_DURATION>(12));
    exporter.PutDurationProperties(xml, stem, false, false, kAccidentalNone, 1, true, CString());
    EXPECT_EQ(Taken(), "<voice>1</voice>");
    stem->SetDurationDirect(static_cast<ENF_DURATION>(0));
    exporter.PutDurationProperties(xml, stem, false, false, kAccidentalNone, 1, true, CString());
    EXPECT_EQ(Taken(), "<voice>1</voice>");
    stem->SetDurationDirect(kHalf);
    stem->SetNumDotsDirect(200);
    exporter.PutDurationProperties(xml, stem, false, false, kAccidentalNone, 1, true, CString());
    EXPECT_EQ(Taken(), "<voice>1</voice><type>half</type><dot/><dot/><dot/><dot/><dot/><dot/>");
}

TEST(NoteTypeWords, FollowTheNoteValues)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, nullptr},       {1, "breve"}, {2, "whole"}, {3, "half"},    {4, "quarter"}, {5, "eighth"},
        {6, "16th"},        {7, "32nd"},  {8, "64th"},  {9, "128th"},   {10, nullptr},  {-3, nullptr},
        {0x7FFFFFFF, nullptr}};
    for (const auto& [value, word] : cases) {
        SCOPED_TRACE(value);
        const char* got = CENFtoMusicXML::NoteTypeWord(value);
        if (word == nullptr)
            EXPECT_EQ(got, nullptr);
        else
            EXPECT_STREQ(got, word);
    }
}

TEST_F(NotesExport, AccidentalsAreNamedByTheirCodeWithTheParenthesesBitApart)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {kAccidentalNatural, "<accidental parentheses=\"no\">natural</accidental>"},
        {kAccidentalFlat, "<accidental parentheses=\"no\">flat</accidental>"},
        {kAccidentalDoubleFlat, "<accidental parentheses=\"no\">flat-flat</accidental>"},
        {kAccidentalSharp, "<accidental parentheses=\"no\">sharp</accidental>"},
        {kAccidentalDoubleSharp, "<accidental parentheses=\"no\">double-sharp</accidental>"},
        {kAccidentalSharp | kAccidentalParenthesis, "<accidental parentheses=\"yes\">sharp</accidental>"},
        {kAccidentalFlat | kAccidentalParenthesis, "<accidental parentheses=\"yes\">flat</accidental>"},
        // No accidental of that code: nothing, as an empty element is none
        // MusicXML knows.
        {0x44, ""},
        {0xFF, ""},
        {0x01, ""},
        {kAccidentalParenthesis, ""}};
    for (const auto& [code, written] : cases) {
        SCOPED_TRACE(code);
        exporter.PutAccidental(xml, static_cast<ENF_ACCIDENTAL>(code));
        EXPECT_EQ(Taken(), written);
    }
    exporter.PutAccidental_Mark(xml, kAccidentalNone, -1);
    exporter.PutAccidental_Mark(xml, kAccidentalSharp, -1);
    exporter.PutAccidental_Mark(xml, kAccidentalFlat, 1);
    exporter.PutAccidental_Mark(xml, kAccidentalNatural, 0);
    exporter.PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(0x44), -1);
    exporter.PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(0x01), 0);
    EXPECT_EQ(Taken(), "<accidental-mark placement=\"above\">sharp</accidental-mark>"
                       "<accidental-mark placement=\"below\">flat</accidental-mark>"
                       "<accidental-mark>natural</accidental-mark>");
}

TEST_F(NotesExport, TheNotesAccidentalFollowsTheTypeAndTheAlterationTheSoundingPitch)
{
    CStemChunk* stem = Chord(0, 4096, {kLine3}, kHalf);
    stem->GetFirstNote()->SetAccidentalDirect(kAccidentalFlat);
    s.Settle();
    EXPECT_EQ(Write(stem), "<note><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch>"
                           "<duration>20</duration><voice>1</voice><type>half</type>"
                           "<accidental parentheses=\"no\">flat</accidental><stem>up</stem></note>");
}

// A note tied over the bar line sounds as the note it comes from: in E flat
// major a B natural tied into the next measure stays B natural there (and
// prints no accidental), a B flat tied on stays B flat, and a note that
// prints its own accidental after the tie keeps it.
TEST_F(NotesExport, ANoteTiedOverTheBarLineKeepsTheAlterationItSoundsWith)
{
    struct Case
    {
        const char* name;
        unsigned char from;  // the first note's accidental
        unsigned char to;    // the tied note's
        const char* alter;   // what the tied note writes ("" none)
    };
    const Case cases[] = {
        {"a natural against the key", kAccidentalNatural, kAccidentalNone, ""},
        {"the key's flat", kAccidentalNone, kAccidentalNone, "<alter>-1</alter>"},
        {"a sharp against the key", kAccidentalSharp, kAccidentalNone, "<alter>1</alter>"},
        {"a natural restated in parentheses", kAccidentalNatural, kAccidentalNatural | kAccidentalParenthesis, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArcScore score{2};
        score.measure(0)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kFlats, false);
        CENFtoMusicXML writer{&score.score(), CString("unused.xml")};
        CStemChunk* first = score.AddStem(score.AddEvent(score.measure(0), 20480), 0, kHalf);
        score.AddNote(first, kLine3, c.from);
        CStemChunk* second = score.AddStem(score.AddEvent(score.measure(1), 4096), 0, kHalf);
        score.AddNote(second, kLine3, c.to);
        ASSERT_NE(first->GetFirstNote()->TieWith(nullptr, second->GetFirstNote(), false, true), nullptr);
        score.Settle();
        CXMLCreator out;
        writer.AddStem(out, first, -1, 1, true, part);
        const std::size_t split = CompactXml(out).size();
        writer.AddStem(out, second, -1, 1, true, part);
        const std::string tied = CompactXml(out).substr(split);
        EXPECT_NE(tied.find(std::string("<pitch><step>B</step>") + c.alter + "<octave>4</octave></pitch>"),
                  std::string::npos)
            << tied;
        EXPECT_EQ(Occurrences(tied, "<accidental "), c.to == kAccidentalNone ? 0 : 1) << tied;
        // Played, the chain is one note of the first note's pitch.
        EXPECT_EQ(second->GetFirstNote()->GetMidiPitch(false), first->GetFirstNote()->GetMidiPitch(false));
    }
}

TEST(StepLetters, ComeFromANonNegativeModulo)
{
    struct Case
    {
        int diatonic;
        char letter;
        int octave;
    };
    for (const Case& c : {Case{35, 'C', 5}, Case{34, 'B', 4}, Case{41, 'B', 5}, Case{0, 'C', 0}, Case{6, 'B', 0},
                          Case{-1, 'B', -1}, Case{-7, 'C', -1}, Case{-8, 'B', -2}, Case{-2147483647, 'B', -306783379},
                          Case{2147483647, 'D', 306783378}}) {
        SCOPED_TRACE(c.diatonic);
        EXPECT_EQ(CENFtoMusicXML::StepLetter(c.diatonic), c.letter);
        EXPECT_EQ(CENFtoMusicXML::StepOctave(c.diatonic), c.octave);
    }
}

TEST_F(NotesExport, ANoteFarBelowTheClefStillWritesALetter)
{
    CStemChunk* stem = Chord(0, 4096, {kOwnBand | 0x7F00});
    s.Settle();
    const std::string text = Write(stem);
    const std::size_t at = text.find("<step>");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(std::string("CDEFGAB").find(text[at + 6]), std::string::npos) << text;
    EXPECT_EQ(text.substr(at + 7, 7), "</step>") << text;
}

// ---------------------------------------------------------------------------
// Beams

TEST_F(NotesExport, TwoBeamedEighthsBeginAndEnd)
{
    CStemChunk* a = Stem(0, 4096, kEighth);
    CStemChunk* b = Stem(0, 8192, kEighth);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
    beam->AssociateDirect(a);
    beam->AssociateDirect(b);
    exporter.PutBeam(xml, a);
    EXPECT_EQ(Taken(), "<beam number=\"1\">begin</beam>");
    exporter.PutBeam(xml, b);
    EXPECT_EQ(Taken(), "<beam number=\"1\">end</beam>");
}

TEST_F(NotesExport, ASixteenthBetweenEighthsContinuesAndHooksByItsHalfBeamDirection)
{
    for (const auto& [direction, hook] : std::vector<std::pair<int, std::string>>{{0, "backward hook"},
                                                                                  {1, "forward hook"}}) {
        SCOPED_TRACE(direction);
        CStemChunk* a = Stem(direction, 4096, kEighth);
        CStemChunk* b = Stem(direction, 8192, k16th);
        CStemChunk* c = Stem(direction, 12288, kEighth);
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
        for (CStemChunk* stem : {a, b, c})
            beam->AssociateDirect(stem);
        b->SetParamDirect(kStemParamPartialBeam, direction);
        exporter.PutBeam(xml, a);
        exporter.PutBeam(xml, b);
        exporter.PutBeam(xml, c);
        EXPECT_EQ(Taken(), "<beam number=\"1\">begin</beam>"
                           "<beam number=\"1\">continue</beam><beam number=\"2\">" +
                               hook +
                               "</beam>"
                               "<beam number=\"1\">end</beam>");
    }
}

TEST_F(NotesExport, ThirtySecondsShareThreeBeamLevels)
{
    CStemChunk* a = Stem(0, 4096, k32nd);
    CStemChunk* b = Stem(0, 8192, k32nd);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
    beam->AssociateDirect(a);
    beam->AssociateDirect(b);
    exporter.PutBeam(xml, b);
    EXPECT_EQ(Taken(), "<beam number=\"1\">end</beam><beam number=\"2\">end</beam><beam number=\"3\">end</beam>");
    // Unbeamed: nothing.
    exporter.PutBeam(xml, Stem(1, 4096, k32nd));
    EXPECT_EQ(Taken(), "");
}

// ---------------------------------------------------------------------------
// Ties, slurs and tuplets

TEST_F(NotesExport, TiesWriteTieAndTiedWithTheirNumberAndOrientation)
{
    // Two halves fill the first measure; the second is tied into the next.
    CStemChunk* a = Stem(0, 4096, kHalf);
    CStemChunk* b = Stem(0, 20480, kHalf);
    CStemChunk* c = Stem(1, 4096);
    ASSERT_NE(a->GetFirstNote()->TieWith(nullptr, b->GetFirstNote(), false, true), nullptr);
    ASSERT_NE(b->GetFirstNote()->TieWith(nullptr, c->GetFirstNote(), false, false), nullptr);
    s.Settle();
    std::string text = Write(a);
    text += Write(b);
    text += Write(c);
    EXPECT_EQ(Occurrences(text, "<tie type=\"start\"/>"), 2) << text;
    EXPECT_EQ(Occurrences(text, "<tie type=\"stop\"/>"), 2) << text;
    // The second note stops the first tie (number 1, freed) before it
    // starts the second (number 1 again).
    EXPECT_NE(text.find("<duration>20</duration><tie type=\"stop\"/><tie type=\"start\"/><voice>1</voice>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<notations><tied type=\"stop\" number=\"1\" orientation=\"under\"/>"
                        "<tied type=\"start\" number=\"1\" orientation=\"over\"/></notations>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<notations><tied type=\"start\" number=\"1\" orientation=\"under\"/></notations>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<notations><tied type=\"stop\" number=\"1\" orientation=\"over\"/></notations>"),
              std::string::npos)
        << text;
}

TEST_F(NotesExport, ATieThePerformanceDoesNotJoinIsNotWritten)
{
    struct Case
    {
        const char* name;
        int secondPosition;  // in the first measure; negative: the next measure's start
        int secondPitch;
        bool written;
    };
    const Case cases[] = {
        {"the next note, same pitch", 20480, kLine3, true},
        {"another pitch", 20480, kLine1, false},
        {"a later note: the measure's gap between", -1, kLine3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArcScore score{2};
        CENFtoMusicXML writer{&score.score(), CString("unused.xml")};
        CStemChunk* first = score.AddStem(score.AddEvent(score.measure(0), 4096), 0, kQuarter);
        score.AddNote(first, kLine3);
        // A whole note of another voice fills the first bar: a bar that
        // held the quarter alone would be a pickup of one quarter, which
        // the next bar's first note follows at once.
        score.AddNote(score.AddStem(first->GetVe(), 1, kWhole), kLine1);
        CMeasure* in = c.secondPosition < 0 ? score.measure(1) : score.measure(0);
        CStemChunk* second = score.AddStem(score.AddEvent(in, std::max(c.secondPosition, 4096)), 0, kQuarter);
        score.AddNote(second, c.secondPitch);
        ASSERT_NE(first->GetFirstNote()->TieWith(nullptr, second->GetFirstNote(), false, true), nullptr);
        score.Settle();
        CXMLCreator out;
        writer.AddStem(out, first, -1, 1, true, part);
        writer.AddStem(out, second, -1, 1, true, part);
        const std::string text = CompactXml(out);
        EXPECT_EQ(Occurrences(text, "<tie type="), c.written ? 2 : 0) << text;
        EXPECT_EQ(Occurrences(text, "<tied type="), c.written ? 2 : 0) << text;
    }
}

TEST_F(NotesExport, InAChordEachNoteWritesItsOwnTie)
{
    CStemChunk* a = Chord(0, 4096, {kLine1, kLine3});
    CStemChunk* b = Chord(0, 20480, {kLine1, kLine3});
    ASSERT_NE(a->GetLastNote()->TieWith(nullptr, b->GetLastNote(), false, false), nullptr);
    s.Settle();
    const std::string first = Write(a);
    const std::size_t chord = first.find("<chord/>");
    ASSERT_NE(chord, std::string::npos) << first;
    // The lower note has no tie and no notations; the upper one both.
    EXPECT_EQ(first.substr(0, chord).find("tie"), std::string::npos) << first;
    EXPECT_NE(first.find("<tie type=\"start\"/>", chord), std::string::npos) << first;
    EXPECT_NE(first.find("<tied type=\"start\" number=\"1\" orientation=\"over\"/>", chord), std::string::npos)
        << first;
    const std::string second = Write(b);
    EXPECT_EQ(Occurrences(second, "<tied type=\"stop\" number=\"1\""), 1) << second;
    EXPECT_GT(second.find("<tie type=\"stop\"/>"), second.find("<chord/>")) << second;
}

TEST_F(NotesExport, ASeventhOpenSlurIsDroppedStartAndStop)
{
    CStemChunk* a = Stem(0, 4096);
    CStemChunk* b = Stem(0, 20480);
    std::vector<CSlurChunkData*> slurs;
    for (int i = 0; i < 7; ++i) {
        slurs.push_back(Slur(4000 - i, 20600 + i));
        ASSERT_NE(slurs.back(), nullptr);
    }
    ASSERT_EQ(a->GetSlurCount(), 7);
    s.Settle();
    const std::string first = Write(a);
    const std::string second = Write(b);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(Occurrences(first, "<slur type=\"start\" number=\"" + std::to_string(n) + "\"/>"), 1) << first;
        EXPECT_EQ(Occurrences(second, "<slur type=\"stop\" number=\"" + std::to_string(n) + "\"/>"), 1) << second;
    }
    EXPECT_EQ(Occurrences(first, "<slur "), 6) << first;
    EXPECT_EQ(Occurrences(second, "<slur "), 6) << second;
    // Every number is free again: the next slur starts with 1.
    CStemChunk* c = Stem(1, 4096);
    CStemChunk* d = Stem(1, 20480);
    ASSERT_NE(s.Slur(s.measure(1), 4000, s.measure(1), 20600), nullptr);
    s.Settle();
    EXPECT_NE(Write(c).find("<slur type=\"start\" number=\"1\"/>"), std::string::npos);
    EXPECT_NE(Write(d).find("<slur type=\"stop\" number=\"1\"/>"), std::string::npos);
}

TEST_F(NotesExport, ASlurOverOneEventWritesNothing)
{
    CStemChunk* a = Stem(0, 4096);
    ASSERT_NE(Slur(4000, 4200), nullptr);
    ASSERT_EQ(a->GetSlurCount(), 1);
    s.Settle();
    // The slur alone asks for notations, which stay empty.
    EXPECT_EQ(Write(a), "<note><pitch><step>B</step><octave>4</octave></pitch><duration>10</duration>"
                        "<voice>1</voice><type>quarter</type><stem>up</stem><notations></notations></note>");
}

// ---------------------------------------------------------------------------
// Ornaments, technical marks, articulations, fermatas

TEST_F(NotesExport, TheStemsMordentIsWrittenAsInvertedMordentAndTheOtherWayRound)
{
    ExpectMarks({
        {{{Marks::kMordent, -1}}, "<inverted-mordent placement=\"above\"/>"},
        {{{Marks::kMordent, 1}}, "<inverted-mordent placement=\"below\"/>"},
        {{{Marks::kInvertedMordent, -1}}, "<mordent placement=\"above\"/>"},
        {{{Marks::kInvertedMordent, 1}}, "<mordent placement=\"below\"/>"},
        {{{Marks::kMordent, -1}, {Marks::kUpperAccidental, kAccidentalSharp}, {Marks::kLowerAccidental, kAccidentalFlat}},
         "<inverted-mordent placement=\"above\"/><accidental-mark>sharp</accidental-mark>"},
        {{{Marks::kInvertedMordent, -1}, {Marks::kUpperAccidental, kAccidentalSharp},
          {Marks::kLowerAccidental, kAccidentalFlat}},
         "<mordent placement=\"above\"/><accidental-mark>flat</accidental-mark>"},
        {{{Marks::kTurn, -1}, {Marks::kUpperAccidental, kAccidentalSharp}, {Marks::kLowerAccidental, kAccidentalFlat}},
         "<turn placement=\"above\"/><accidental-mark placement=\"above\">sharp</accidental-mark>"
         "<accidental-mark placement=\"below\">flat</accidental-mark>"},
        {{{Marks::kTurn, 1}}, "<turn placement=\"below\"/>"},
        {{{Marks::kTremoloStrokes, 3}}, "<tremolo>3</tremolo>"},
        {{{Marks::kTremoloStrokes, 8}}, "<tremolo>8</tremolo>"},
        // More strokes than a tremolo can tell are told as its most.
        {{{Marks::kTremoloStrokes, 9}}, "<tremolo>8</tremolo>"},
        {{{Marks::kTremoloStrokes, 255}}, "<tremolo>8</tremolo>"},
        {{{Marks::kTurn, -1}, {Marks::kMordent, 1}, {Marks::kInvertedMordent, -1}, {Marks::kTremoloStrokes, 2}},
         "<turn placement=\"above\"/><inverted-mordent placement=\"below\"/><mordent placement=\"above\"/>"
         "<tremolo>2</tremolo>"},
    }, "ornaments");
}

TEST_F(NotesExport, ArticulationsKeepTheirOrderAndPlacements)
{
    ExpectMarks({
        {{{Marks::kStaccato, -1}}, "<staccato placement=\"above\"/>"},
        {{{Marks::kStaccato, -2}}, "<staccato placement=\"below\"/>"},
        {{{Marks::kStaccato, 1}}, "<staccato placement=\"below\"/>"},
        {{{Marks::kTenuto, -1}}, "<tenuto placement=\"above\"/>"},
        {{{Marks::kTenuto, -2}}, "<tenuto placement=\"below\"/>"},
        {{{Marks::kAccent, -2}}, "<accent placement=\"above\"/>"},
        {{{Marks::kAccent, 1}}, "<accent placement=\"below\"/>"},
        {{{Marks::kSoftAccent, -1}}, "<strong-accent placement=\"above\"/>"},
        {{{Marks::kSoftAccent, 2}}, "<strong-accent placement=\"below\"/>"},
        {{{Marks::kTenuto, 1}, {Marks::kStaccato, -1}, {Marks::kSoftAccent, 1}, {Marks::kAccent, -1}},
         "<accent placement=\"above\"/><strong-accent placement=\"below\"/><staccato placement=\"above\"/>"
         "<tenuto placement=\"below\"/>"},
    }, "articulations");
}

TEST_F(NotesExport, BowingsAreTechnicalMarksAbove)
{
    for (const auto& [bowing, element] :
         std::vector<std::pair<int, std::string>>{{-2, "up-bow"}, {-1, "down-bow"}, {1, "down-bow"}}) {
        SCOPED_TRACE(bowing);
        CStemChunk* stem = Stem(0, 4096 + 100 * bowing);
        SetMarks(stem, {{Marks::kBowing, bowing}});
        exporter.PutNotations(xml, stem->GetFirstNote(), true);
        EXPECT_EQ(Taken(), "<notations><technical><" + element + " placement=\"above\"/></technical></notations>");
    }
}

TEST_F(NotesExport, NotesWithinTheArpeggiosRangeAreArpeggiated)
{
    // The middle note has no band flag: it is on its own staff all the same.
    CStemChunk* chord = Chord(0, 4096, {kLine1, 0x8002, kLine3});
    auto* arpeggio = new CArpeggioChunk(s.NewID(), kArpeggioDown);
    ASSERT_TRUE(arpeggio->InsertSelfToVe(chord->GetVe()));
    arpeggio->SetPitchesDirect(kOwnBand | 0x8002, kLine1);
    std::vector<std::string> written;
    for (CNoteChunk* note = chord->GetFirstNote(); note != nullptr; note = chord->GetNextNote(note)) {
        exporter.PutNotations(xml, note, note == chord->GetFirstNote());
        written.push_back(Taken());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"<notations><arpeggiate direction=\"down\"/></notations>",
                                                 "<notations><arpeggiate direction=\"down\"/></notations>",
                                                 ""}));
    // Without limits the range is the chord's; a plain arpeggio names no
    // direction.
    CStemChunk* other = Chord(1, 12288, {kLine1, kOwnBand | 0x8002, kLine3});
    auto* plain = new CArpeggioChunk(s.NewID(), kArpeggioPlain);
    ASSERT_TRUE(plain->InsertSelfToVe(other->GetVe()));
    for (CNoteChunk* note = other->GetFirstNote(); note != nullptr; note = other->GetNextNote(note))
        exporter.PutNotations(xml, note, false);
    EXPECT_EQ(Taken(), "<notations><arpeggiate/></notations><notations><arpeggiate/></notations>"
                       "<notations><arpeggiate/></notations>");
    // A note drawn on the staff below lies under the own staff's range.
    CStemChunk* low = Chord(1, 4096, {0x10000 | 0x8008, kLine3});
    auto* upper = new CArpeggioChunk(s.NewID(), kArpeggioPlain);
    ASSERT_TRUE(upper->InsertSelfToVe(low->GetVe()));
    upper->SetPitchesDirect(kLine3, kLine1);
    EXPECT_FALSE(low->GetFirstNote()->IsInArpeggio());
    EXPECT_TRUE(low->GetLastNote()->IsInArpeggio());
}

TEST_F(NotesExport, ANoteWithoutAnyNotationWritesNoNotations)
{
    CStemChunk* stem = Stem(0, 4096);
    SetMarks(stem, {{Marks::kSforzato, 0}, {Marks::kUpperAccidental, kAccidentalSharp}});
    exporter.PutNotations(xml, stem->GetFirstNote(), true);
    EXPECT_EQ(Taken(), "");
}

TEST_F(NotesExport, RestsWriteAnEmptyRestAndTheirFermata)
{
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 4096);
    CRestChunk* rest = s.AddRestTo(event, 1, kHalf);
    exporter.AddRest(xml, rest, -1, true);
    EXPECT_EQ(Taken(), "<note><rest/><duration>20</duration><voice>2</voice><type>half</type></note>");
    rest->SetFermataDirect(1);
    exporter.AddRest(xml, rest, 0, true);
    EXPECT_EQ(Taken(), "<note><rest/><duration>20</duration><voice>2</voice><type>half</type><staff>1</staff>"
                       "<notations><fermata type=\"inverted\"/></notations></note>");
    rest->SetFermataDirect(-1);
    exporter.PutNotations(xml, rest, true);
    EXPECT_EQ(Taken(), "<notations><fermata type=\"upright\"/></notations>");
}

TEST_F(NotesExport, ATrillMarksItsFirstStemAndItsWavyLineRunsToTheLast)
{
    std::vector<CStemChunk*> stems = {Stem(0, 4096), Stem(0, 12288), Stem(0, 20480)};
    s.op().BeginOperation(44000);
    CTrillChunkData* trill = CTrillChunkData::Create(&s.op(), s.measure(0), 4000, s.measure(0), 20600);
    s.op().FinishOperation();
    s.staff()->CheckLongSymbols();
    ASSERT_NE(trill, nullptr);
    trill->SetValue(8);
    trill->SetAccidentalDirect(kAccidentalSharp);
    ASSERT_EQ(stems[2]->GetTrillCount(), 1);
    std::vector<std::string> ornaments;
    for (CStemChunk* stem : stems) {
        exporter.PutOrnaments(xml, stem);
        ornaments.push_back(Taken());
    }
    EXPECT_EQ(ornaments, (std::vector<std::string>{
                             "<ornaments><trill-mark/><accidental-mark placement=\"above\">sharp</accidental-mark>"
                             "<wavy-line type=\"start\" number=\"1\"/></ornaments>",
                             "<ornaments><wavy-line type=\"continue\" number=\"1\"/></ornaments>",
                             "<ornaments><wavy-line type=\"stop\" number=\"1\"/></ornaments>"}));
    // A speed below 2 draws no wavy line.
    trill->SetValue(1);
    trill->SetAccidentalDirect(kAccidentalNone);
    for (CStemChunk* stem : stems)
        exporter.PutOrnaments(xml, stem);
    EXPECT_EQ(Taken(), "<ornaments><trill-mark/></ornaments><ornaments></ornaments><ornaments></ornaments>");
}

TEST_F(NotesExport, ATrillOverOneStemStartsAndStopsItsWavyLineThere)
{
    CStemChunk* stem = Stem(0, 4096);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        CStemChunk* next = Stem(round % 2, 8192 + 1000 * round);
        s.op().BeginOperation(44000);
        CTrillChunkData* trill =
            CTrillChunkData::Create(&s.op(), next->GetParentMeasure(), next->GetLogicalPos() - 10,
                                    next->GetParentMeasure(), next->GetLogicalPos() + 10);
        s.op().FinishOperation();
        s.staff()->CheckLongSymbols();
        ASSERT_NE(trill, nullptr);
        trill->SetValue(4);
        ASSERT_EQ(next->GetTrillCount(), 1);
        exporter.PutTrill(xml, trill, next);
        // The number is free again each time: more than six such trills
        // all keep their lines.
        EXPECT_EQ(Taken(), "<trill-mark/><wavy-line type=\"start\" number=\"1\"/>"
                           "<wavy-line type=\"stop\" number=\"1\"/>");
    }
    EXPECT_EQ(stem->GetTrillCount(), 0);
}

TEST_F(NotesExport, TwoNoteTremoloStartsOnTheFirstStemAndStopsOnTheSecond)
{
    CStemChunk* a = Stem(0, 4096, kHalf);
    CStemChunk* b = Stem(0, 20480, kHalf);
    s.op().BeginOperation(44000);
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&s.op(), a, b);
    s.op().FinishOperation();
    ASSERT_NE(tremolo, nullptr);
    tremolo->SetNumDirect(3);
    exporter.PutNotations(xml, a->GetFirstNote(), true);
    exporter.PutNotations(xml, b->GetFirstNote(), true);
    EXPECT_EQ(Taken(), "<notations><ornaments><tremolo type=\"start\">3</tremolo></ornaments></notations>"
                       "<notations><ornaments><tremolo type=\"stop\">3</tremolo></ornaments></notations>");
    // More strokes than a tremolo can tell are told as its most.
    tremolo->SetNumDirect(200);
    exporter.PutNotations(xml, a->GetFirstNote(), true);
    EXPECT_EQ(Taken(), "<notations><ornaments><tremolo type=\"start\">8</tremolo></ornaments></notations>");
    tremolo->SetNumDirect(3);
    // Each half lasts a quarter, with the time of one pair of notes.
    exporter.PutDurationProperties(xml, a, false, false, kAccidentalNone, 1, false, CString());
    EXPECT_EQ(Taken(), "<duration>10</duration><voice>1</voice><type>half</type><time-modification>"
                       "<actual-notes>2</actual-notes><normal-notes>1</normal-notes></time-modification>");
}

// ---------------------------------------------------------------------------
// Tablature

TEST_F(NotesExport, TablatureNotesWriteTheirSoundFretAndString)
{
    s.staff()->SetTabulatureDirect(true);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    auto* stem = new CTabulatureStemChunk(s.NewID(), kEighth, 0);
    stem->SetVoice(1);
    ASSERT_TRUE(stem->InsertSelfToVE(s.AddEvent(s.measure(0), 4096)));
    for (const auto& [line, fret] : std::vector<std::pair<int, int>>{{0, 3}, {4, 1}}) {
        CTabulatureNoteChunk* note = stem->CreateNote(s.NewID());
        note->SetParamDirect(kNoteParamLine, line);
        note->SetParamDirect(kNoteParamFret, fret);
    }
    s.Settle();
    ASSERT_EQ(stem->GetFirstNote()->GetMidiPitch(false), 55) << "the bottom string sounds E3";
    exporter.AddTabulatureStem(xml, stem, 0, 2, true);
    EXPECT_EQ(Taken(), "<note><pitch><step>G</step><octave>3</octave></pitch><duration>5</duration>"
                       "<voice>2</voice><type>eighth</type><stem>none</stem><staff>1</staff>"
                       "<notations><technical><fret>3</fret><string>6</string></technical></notations></note>"
                       "<note><chord/><pitch><step>C</step><octave>5</octave></pitch>"
                       "<duration>5</duration><voice>2</voice><type>eighth</type><stem>none</stem><staff>1</staff>"
                       "<notations><technical><fret>1</fret><string>2</string></technical></notations></note>");
}

TEST_F(NotesExport, ATablatureNoteSoundingPastTheHighestOctaveIsWrittenInIt)
{
    s.staff()->SetTabulatureDirect(true);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    auto* stem = new CTabulatureStemChunk(s.NewID(), kEighth, 0);
    stem->SetVoice(1);
    ASSERT_TRUE(stem->InsertSelfToVE(s.AddEvent(s.measure(0), 4096)));
    // The top string at the highest fret: far above the octaves MusicXML
    // names.
    CTabulatureNoteChunk* note = stem->CreateNote(s.NewID());
    note->SetParamDirect(kNoteParamLine, 5);
    note->SetParamDirect(kNoteParamFret, CTabulatureNoteChunk::kMaxFret);
    s.Settle();
    ASSERT_GT(note->GetMidiPitch(false), 131);
    exporter.AddTabulatureStem(xml, stem, 0, 1, true);
    const std::string text = Taken();
    EXPECT_NE(text.find("<octave>9</octave>"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Lyrics

TEST_F(NotesExport, SyllablesOfAWordAreBeginMiddleEndAndAnExtenderFollowsTheLast)
{
    std::vector<CStemChunk*> stems;
    const std::vector<std::pair<const char*, char>> syllables = {{"Hal", '-'}, {"le", '-'}, {"lu", '-'},
                                                                 {"jah", ' '}};
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        stems.push_back(Stem(0, 4096 + 6000 * static_cast<int>(i)));
        stems.back()->GetVe()->SetLyricLineDirect(CLyricSyllabe(syllables[i].first, syllables[i].second, 0), 0);
    }
    // The extender stands in the next measure: the next event is looked
    // for along the staff.
    stems.push_back(Stem(1, 4096));
    stems.back()->GetVe()->SetLyricLineDirect(CLyricSyllabe("_", ' ', 0), 0);
    stems.push_back(Stem(1, 12288));
    stems.back()->GetVe()->SetLyricLineDirect(CLyricSyllabe("Ah", ' ', 0), 0);
    s.Settle();
    std::vector<std::string> lyrics;
    for (CStemChunk* stem : stems) {
        exporter.PutLyric(xml, stem->GetVe());
        lyrics.push_back(Taken());
    }
    EXPECT_EQ(lyrics, (std::vector<std::string>{
                          "<lyric number=\"1\"><syllabic>begin</syllabic><text>Hal</text></lyric>",
                          "<lyric number=\"1\"><syllabic>middle</syllabic><text>le</text></lyric>",
                          "<lyric number=\"1\"><syllabic>middle</syllabic><text>lu</text></lyric>",
                          "<lyric number=\"1\"><syllabic>end</syllabic><text>jah</text><extend/></lyric>",
                          "",
                          "<lyric number=\"1\"><syllabic>single</syllabic><text>Ah</text></lyric>"}));
}

TEST_F(NotesExport, EachLyricLineKeepsItsOwnWordState)
{
    CStemChunk* a = Stem(0, 4096);
    CStemChunk* b = Stem(0, 12288);
    a->GetVe()->SetLyricLineDirect(CLyricSyllabe("sun", '-', 0), 0);
    a->GetVe()->SetLyricLineDirect(CLyricSyllabe("moon", ' ', 2), 2);
    b->GetVe()->SetLyricLineDirect(CLyricSyllabe("ny", ' ', 0), 0);
    b->GetVe()->SetLyricLineDirect(CLyricSyllabe("light", ' ', 2), 2);
    s.Settle();
    exporter.PutLyric(xml, a->GetVe());
    exporter.PutLyric(xml, b->GetVe());
    EXPECT_EQ(Taken(), "<lyric number=\"1\"><syllabic>begin</syllabic><text>sun</text></lyric>"
                       "<lyric number=\"3\"><syllabic>single</syllabic><text>moon</text></lyric>"
                       "<lyric number=\"1\"><syllabic>end</syllabic><text>ny</text></lyric>"
                       "<lyric number=\"3\"><syllabic>single</syllabic><text>light</text></lyric>");
}

// ---------------------------------------------------------------------------
// Drum staves

TEST_F(NotesExport, DrumNotesShowTheirDisplayStepByTheVisibleLines)
{
    struct Case
    {
        int lines;
        const char* step;
        int octave;
    };
    for (const Case& c : {Case{5, "E", 4}, Case{4, "D", 4}, Case{2, "F", 3}, Case{1, "A", 3}, Case{3, "A", 3}}) {
        SCOPED_TRACE(c.lines);
        ChunkScore drums;
        CMeasure* measure = drums.measure(0);
        drums.AddClef(measure, 0, kClefPercussion);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, c.lines);
        CStemChunk* stem = drums.AddStem(drums.AddEvent(measure, 4096), 0);
        drums.AddNote(stem, kLine1);
        drums.Settle();
        ASSERT_TRUE(measure->IsPercussionMeasure());
        CENFtoMusicXML drumExporter(&drums.score(), CString("unused.xml"));
        CXMLCreator out;
        CENFtoMusicXML::CMusicXMLPart drumPart;
        drumPart.m_strId = "P2";
        drumPart.m_staves.push_back(drums.staff());
        drumExporter.AddStem(out, stem, -1, 1, true, drumPart);
        const std::string text = CompactXml(out);
        EXPECT_NE(text.find(std::string("<unpitched><display-step>") + c.step + "</display-step><display-octave>" +
                            std::to_string(c.octave) + "</display-octave></unpitched>"),
                  std::string::npos)
            << text;
        const std::string instrument =
            "<instrument id=\"P2-M" + std::to_string(stem->GetFirstNote()->GetMidiPitch(false)) + "\"/>";
        EXPECT_NE(text.find(instrument), std::string::npos) << text;
    }
}

TEST_F(NotesExport, NotesUnderADrumOrTablatureClefSetInAPitchedStaffShowTheirPlace)
{
    // Such a clef gives no letters: the notes under it are written as on a
    // drum staff, not with a letter of no pitch (an octave in the
    // thousands).
    struct Case
    {
        ClefType clef;
        const char* written;
    };
    const Case cases[] = {
        {kClefPercussion, "<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>"},
        {kClefTablature, "<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>"},
        {kClefTreble, "<pitch><step>E</step><octave>4</octave></pitch>"},
        {kClefBass, "<pitch><step>G</step><octave>2</octave></pitch>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        ChunkScore score(2);
        score.AddClef(score.measure(0), 0, kClefTreble);
        score.AddClef(score.measure(1), 0, c.clef);
        CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(1), 4096), 0);
        score.AddNote(stem, kLine1);
        score.Settle();
        ASSERT_FALSE(score.measure(1)->IsPercussionMeasure());
        CENFtoMusicXML pitched(&score.score(), CString("unused.xml"));
        pitched.CreateXmlParts(&score.part());
        CXMLCreator out;
        pitched.AddStem(out, stem, -1, 1, true, pitched.GetXmlParts().front());
        const std::string text = CompactXml(out);
        EXPECT_EQ(text.rfind(std::string("<note>") + c.written + "<duration>", 0), 0u) << text;
        // A pitched part declares no drum instruments for it to name.
        EXPECT_EQ(text.find("-M"), std::string::npos) << text;
    }
}

TEST_F(NotesExport, NotesPlacedBeyondTheOctavesMusicXmlNamesStayWithinThem)
{
    // A note at a place no staff reaches (a damaged or misplaced one) is
    // written in the nearest octave MusicXML names, 0 to 9.
    struct Case
    {
        ClefType clef;
        int pitch;
        const char* octave;
    };
    const Case cases[] = {
        {kClefTablature, kOwnBand | 0x0010, "<display-octave>0</display-octave>"},
        {kClefPercussion, kOwnBand | 0xFF00, "<display-octave>9</display-octave>"},
        {kClefTreble, kOwnBand | 0x0010, "<octave>0</octave>"},
        {kClefTreble, kOwnBand | 0xFF00, "<octave>9</octave>"},
        {kClefTreble, kOwnBand | (0x8000 + 42), "<octave>9</octave>"},  // octave 10, one past the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        ChunkScore score;
        score.AddClef(score.measure(0), 0, c.clef);
        CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(0), 4096), 0);
        score.AddNote(stem, c.pitch);
        score.Settle();
        CENFtoMusicXML exporter(&score.score(), CString("unused.xml"));
        exporter.CreateXmlParts(&score.part());
        CXMLCreator out;
        exporter.AddStem(out, stem, -1, 1, true, exporter.GetXmlParts().front());
        const std::string text = CompactXml(out);
        EXPECT_NE(text.find(c.octave), std::string::npos) << text;
    }
}

// A percussion clef in a later measure of a pitched staff: its notes are
// written by their place, as on a drum staff, without a drum instrument;
// the notes before it keep their pitches.
TEST_F(NotesExport, NotesUnderAPercussionClefOfAPitchedStaffShowTheirDisplayStep)
{
    ChunkScore mixed(2);
    mixed.AddClef(mixed.measure(0), 0, kClefTreble);
    mixed.AddClef(mixed.measure(1), 0, kClefPercussion);
    CStemChunk* pitched = mixed.AddStem(mixed.AddEvent(mixed.measure(0), 4096), 0);
    mixed.AddNote(pitched, kLine1);
    CStemChunk* drum = mixed.AddStem(mixed.AddEvent(mixed.measure(1), 4096), 0);
    mixed.AddNote(drum, kLine1);
    mixed.Settle();
    ASSERT_FALSE(mixed.measure(1)->IsPercussionMeasure());
    CENFtoMusicXML mixedExporter(&mixed.score(), CString("unused.xml"));
    CENFtoMusicXML::CMusicXMLPart mixedPart;
    mixedPart.m_strId = "P1";
    mixedPart.m_staves.push_back(mixed.staff());
    CXMLCreator out;
    mixedExporter.AddStem(out, pitched, -1, 1, true, mixedPart);
    EXPECT_NE(CompactXml(out).find("<pitch><step>E</step><octave>4</octave></pitch>"), std::string::npos)
        << CompactXml(out);
    CXMLCreator drumOut;
    mixedExporter.AddStem(drumOut, drum, -1, 1, true, mixedPart);
    const std::string text = CompactXml(drumOut);
    EXPECT_NE(text.find("<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("<pitch>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<instrument"), std::string::npos) << text;
}

} // namespace
} // namespace qn::test
