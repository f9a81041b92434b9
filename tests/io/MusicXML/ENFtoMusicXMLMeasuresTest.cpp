// The MusicXML export's measures: the measure loop, the time cursor and
// the attributes.
#include "MusicXmlExportTestSupport.h"

#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Settings/Voices.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// The cursor moves of a text, in order: "b20" for a backup of 20, "f10"
// for a forward of 10.
std::vector<std::string> Moves(const std::string& text)
{
    static const std::regex move("<(backup|forward)><duration>(-?[0-9]+)</duration></(backup|forward)>");
    std::vector<std::string> moves;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), move); it != std::sregex_iterator(); ++it)
        moves.push_back(((*it)[1] == "backup" ? "b" : "f") + (*it)[2].str());
    return moves;
}

// The text of one measure element of the number.
std::string MeasureText(const std::string& text, int number)
{
    const std::string open = "<measure number=\"" + std::to_string(number) + "\"";
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t end = text.find("</measure>", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 10 - start);
}

class ExportScore : public ChunkScore
{
public:
    explicit ExportScore(int systems = 1) : ChunkScore(systems) {}

    const CENFtoMusicXML::CMusicXMLPart& Part(size_t index = 0)
    {
        exporter.CreateXmlParts(&part());
        return exporter.GetXmlParts()[index];
    }
    CENFtoMusicXML::CMusicXMLPart& MutablePart(size_t index = 0)
    {
        return const_cast<CENFtoMusicXML::CMusicXMLPart&>(Part(index));
    }
    std::string AllParts()
    {
        exporter.CreateXmlParts(&part());
        return Written([&](CXMLCreator& w) { exporter.AddParts(w); });
    }

    CENFtoMusicXML exporter{&score(), CString("unused.xml")};
};

// ---------------------------------------------------------------------------
// Measure duration and cursor moves

TEST(MusicXmlExportMeasures, MeasureDurationFromTheTimeSignature)
{
    struct Case
    {
        int beats, beatType, divisions, duration;
    };
    const Case cases[] = {
        {3, 4, 40, 120},  {2, 0, 40, 160},  // cut time counts as 2/2
        {4, 0, 10, 40},                      // common time
        {6, 8, 10, 30},   {4, 4, 10, 40},   {7, 16, 20, 35},
        {0, 0, 10, 40},   {0, 4, 10, 40},   // no beats: never a division by zero
        {64, 1, 655360, 167772160},
    };
    for (const Case& c : cases) {
        CTimeSignatureChunk time(c.beats, c.beatType);
        time.Set(c.beats, c.beatType, false);
        EXPECT_EQ(CENFtoMusicXML::MeasureDuration(&time, c.divisions), c.duration)
            << c.beats << "/" << c.beatType << " at " << c.divisions;
    }
    EXPECT_EQ(CENFtoMusicXML::MeasureDuration(nullptr, 10), 40);
    EXPECT_EQ(CENFtoMusicXML::MeasureDuration(nullptr, 655360), 2621440);
}

TEST(MusicXmlExportMeasures, DivisionsAreTenTimesWhatTheNotesNeedAndCapped)
{
    ExportScore s;
    EXPECT_EQ(CENFtoMusicXML::DivisionsFor(&s.part()), 10);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 0);
    s.AddStem(event, 0, kEighth, 1);  // a dotted eighth needs 4 per quarter
    EXPECT_EQ(CENFtoMusicXML::DivisionsFor(&s.part()), 40);
    s.AddStem(s.AddEvent(s.measure(0), 8192), 0, k128th, 6);  // 32 << 6 per quarter
    EXPECT_EQ(CENFtoMusicXML::DivisionsFor(&s.part()), 20480);
    CStaff* second = s.AddStaff();
    s.AddStem(s.AddEvent(s.measureOf(1), 0), 0, k64th, 6);  // 16 << 6 per quarter
    EXPECT_EQ(CENFtoMusicXML::DivisionsFor(&s.part()), 20480);
    (void)second;
    EXPECT_EQ(CENFtoMusicXML::DivisionsFor(nullptr), 10);
}

TEST(MusicXmlExportMeasures, DivisionsThatWouldOverflowAreCapped)
{
    struct Case
    {
        int firstActual, secondActual;
        int divisions;
    };
    const Case cases[] = {
        {3, 5, 150},
        {65521, 1, 655210},      // just below the cap
        {70001, 1, 655360},      // one tuplet beyond the cap
        {65521, 65519, 655360},  // their product leaves the int range
        {4099, 4111, 655360},
    };
    for (const Case& c : cases) {
        ExportScore s;
        CStemChunk* first = s.AddStem(s.AddEvent(s.measure(0), 0), 0, kQuarter);
        CStemChunk* second = s.AddStem(s.AddEvent(s.measure(0), 8192), 0, kQuarter);
        // Declared after the score, so they leave their stems first.
        CTupletChunkData one(s.NewID(), c.firstActual, 1);
        CTupletChunkData other(s.NewID(), c.secondActual, 1);
        first->AssociateTuplet(&one);
        second->AssociateTuplet(&other);
        EXPECT_EQ(CENFtoMusicXML::DivisionsFor(&s.part()), c.divisions) << c.firstActual << " " << c.secondActual;
        const int duration = CENFtoMusicXML::MeasureDuration(nullptr, CENFtoMusicXML::DivisionsFor(&s.part()));
        EXPECT_GT(duration, 0);
    }
}

TEST(MusicXmlExportMeasures, MoveByWritesBackupOrForward)
{
    ExportScore s;
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.MoveBy(w, 0); }), "");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.MoveBy(w, -20); }),
              "<backup><duration>20</duration></backup>");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.MoveBy(w, 15); }),
              "<forward><duration>15</duration></forward>");
}

// The measures below are second measures: a first one whose content ends
// early is a pickup of its own length.
TEST(MusicXmlExportMeasures, EachVoiceIsWrittenFromTheMeasuresStartAndTheMeasureFilledToItsLength)
{
    struct Case
    {
        int voice;                        // the voice of the following event
        std::vector<std::string> moves;   // of the whole measure
    };
    const Case cases[] = {
        // The half (to 20), back to the start for voice 1's quarter (to
        // 10), on to voice 0's next quarter at 20 (to 30), forward to the
        // measure's 40.
        {0, {"b20", "f10", "f10"}},
        // The half (to 20), back for voice 1's two quarters (to 20),
        // forward to 40.
        {1, {"b20", "f20"}},
    };
    for (const Case& c : cases) {
        ExportScore s(2);
        CVerticalEventChunk* both = s.AddEvent(s.measure(1), 0);
        s.AddNote(s.AddStem(both, 0, kHalf), 0x8000);
        s.AddNote(s.AddStem(both, 1, kQuarter), 0x7FFC);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8192), c.voice, kQuarter), 0x8000);
        EXPECT_EQ(Moves(MeasureText(s.AllParts(), 2)), c.moves) << c.voice;
    }
}

TEST(MusicXmlExportMeasures, AGraceEventTakesNoTimeAndStandsBeforeItsNote)
{
    ExportScore s(2);
    CVerticalEventChunk* grace = s.AddEvent(s.measure(1), 0);
    s.AddNote(s.AddStem(grace, 0, kEighth), 0x8002);
    grace->SetGraceTypeDirect(1);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8192), 0, kQuarter), 0x8000);
    const std::string text = MeasureText(s.AllParts(), 2);
    EXPECT_EQ(Moves(text), (std::vector<std::string>{"f30"}));
    const size_t graceAt = text.find("<grace ");
    ASSERT_NE(graceAt, std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "<duration>"), 2) << text;  // the quarter's and the closing forward's
    EXPECT_LT(graceAt, text.find("<duration>10</duration>"));
}

TEST(MusicXmlExportMeasures, AWholeRestAloneInItsVoiceRestsForTheWholeMeasure)
{
    struct Case
    {
        const char* name;
        ENF_DURATION value;
        int dots;
        bool second;                       // a second event beside it
        std::vector<std::string> moves;    // of the whole measure
        int measureRests;                  // rests written as the whole measure's
    };
    const Case cases[] = {
        {"lone whole rest", kWhole, 0, false, {}, 1},
        {"half rest", kHalf, 0, false, {"f20"}, 0},
        // The quarter after the whole rest starts at the bar line: it has no
        // room and is left out; the whole rest is no longer alone.
        {"beside another event", kWhole, 0, true, {}, 0},
        // A dotted whole rest of 60 is cut at the bar line of 40.
        {"dotted", kWhole, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        ExportScore s(2);
        CRestChunk* rest = s.AddRestTo(s.AddEvent(s.measure(1), 0), 0, c.value);
        rest->SetNumDotsDirect(c.dots);
        if (c.second)
            s.AddRestTo(s.AddEvent(s.measure(1), 16384), 0, kQuarter);
        const std::string text = MeasureText(s.AllParts(), 2);
        EXPECT_EQ(Moves(text), c.moves) << c.name;
        EXPECT_EQ(Occurrences(text, "<rest measure=\"yes\"/>"), c.measureRests) << c.name;
        EXPECT_EQ(Occurrences(text, "<duration>60</duration>"), 0) << c.name;
    }
}

TEST(MusicXmlExportMeasures, AnEmptyStaffRestsForEachMeasure)
{
    ExportScore s(2);
    s.AddStaff();
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0, kWhole), 0x8000);
    s.staff(0)->SetBracketingDirect(0x300);
    s.staff(1)->SetBracketingDirect(0x100);
    const std::string text = s.AllParts();
    // The second staff's two measures and the first staff's empty second.
    EXPECT_EQ(Occurrences(text, "<note><rest measure=\"yes\"/><duration>40</duration><voice>5</voice><staff>2</staff>"),
              2)
        << text;
    EXPECT_EQ(Occurrences(text, "<note><rest measure=\"yes\"/><duration>40</duration><voice>1</voice><staff>1</staff>"),
              1)
        << text;
}

// ---------------------------------------------------------------------------
// Measures

TEST(MusicXmlExportMeasures, AMultiMeasureRestBecomesNumberedMeasuresOfWhichOnlyTheFirstCarriesAttributes)
{
    ExportScore s(2);
    s.system(0)->SetMultiRest(3);
    s.system(0)->GetBegBarline()->SetNumber(12);
    s.system(1)->GetBegBarline()->SetNumber(15);
    s.system(0)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineFinal);
    const std::string text = s.AllParts();
    const std::string rightBarline = "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>";
    const std::string first = MeasureText(text, 12);
    ASSERT_FALSE(first.empty()) << text;
    EXPECT_EQ(first.rfind("<measure number=\"12\" width=\"" + std::to_string(s.system(0)->GetCurrentWidth() / 54) +
                              "\">",
                          0),
              0u)
        << first;
    EXPECT_EQ(Occurrences(first, "<measure-style number=\"1\"><multiple-rest>3</multiple-rest></measure-style>"), 2);
    EXPECT_EQ(Occurrences(first, "<divisions>10</divisions>"), 1);
    EXPECT_EQ(Occurrences(first, "<barline"), 0);
    const std::string rest = "<note><rest measure=\"yes\"/><duration>40</duration><voice>1</voice></note>";
    EXPECT_EQ(MeasureText(text, 13), "<measure number=\"13\">" + rest + "</measure>");
    EXPECT_EQ(MeasureText(text, 14), "<measure number=\"14\">" + rest + rightBarline + "</measure>");
    EXPECT_EQ(Occurrences(text, "<barline"), 1);
    EXPECT_EQ(MeasureText(text, 15).rfind("<measure number=\"15\" width=", 0), 0u);
    EXPECT_EQ(Occurrences(text, "<measure "), 4);
    EXPECT_EQ(Occurrences(text, "<divisions>"), 1);
}

TEST(MusicXmlExportMeasures, APartIsOpenedWithItsIdAfterASeparator)
{
    ExportScore s;
    const std::string text = s.AllParts();
    EXPECT_EQ(text.rfind("<!--", 0), 0u);
    EXPECT_NE(text.find("--><part id=\"P1\"><measure number=\"1\""), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 17), "</measure></part>");
}

TEST(MusicXmlExportMeasures, TheInitialAttributesOfAGrandStaff)
{
    ExportScore s;
    s.staff(0)->SetBracketingDirect(0x300);
    s.AddStaff()->SetBracketingDirect(0x500);
    s.measureOf(1)->SetVisibleDirect(true);
    s.AddClef(s.measureOf(0), 0, kClefTreble);
    s.AddClef(s.measureOf(1), 0, kClefBass);
    s.Settle();
    const std::string text =
        Written([&](CXMLCreator& w) { s.exporter.SaveInitialMeasureAttributes(w, s.MutablePart(), 0); });
    const int size = s.measureOf(0)->GetLineDistance() * 10 / 54;
    const int size2 = s.measureOf(1)->GetLineDistance() * 10 / 54;
    EXPECT_EQ(text, "<attributes><divisions>10</divisions>"
                    "<key><fifths>0</fifths></key>"
                    "<time print-object=\"no\"><beats>4</beats><beat-type>4</beat-type></time>"
                    "<staves>2</staves>"
                    "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                    "<clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                    "<staff-details number=\"1\" print-object=\"yes\"><staff-size>" +
                        std::to_string(size) +
                        "</staff-size></staff-details>"
                        "<staff-details number=\"2\" print-object=\"yes\"><staff-size>" +
                        std::to_string(size2) + "</staff-size></staff-details></attributes>");
}

TEST(MusicXmlExportMeasures, ATimeChangeAndARepeatedMeasure)
{
    ExportScore s(2);
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(1), s.NewID());
    ASSERT_NE(time, nullptr);
    time->Set(3, 4, true);
    s.measure(1)->SetRepeatLastMeasureDirect(true);
    auto& part = s.MutablePart();
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeChanges(w, part, 0); }),
              "<attributes></attributes>");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeChanges(w, part, 1); }),
              "<attributes><time><beats>3</beats><beat-type>4</beat-type></time>"
              "<measure-style number=\"1\"><measure-repeat type=\"start\"></measure-repeat></measure-style>"
              "</attributes>");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeEnd(w, part, 0); }), "");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeEnd(w, part, 1); }),
              "<attributes><measure-style number=\"1\"><measure-repeat type=\"stop\"></measure-repeat>"
              "</measure-style></attributes>");
    // The measure in 3/4 is 30 long: an empty one rests for all 30.
    const std::string second = MeasureText(s.AllParts(), 2);
    EXPECT_TRUE(Moves(second).empty()) << second;
    EXPECT_EQ(Occurrences(second, "<note><rest measure=\"yes\"/><duration>30</duration>"), 1) << second;
}

TEST(MusicXmlExportMeasures, AttributeChangesOfKeysAndStaffSizes)
{
    struct Case
    {
        const char* name;
        std::function<void(ExportScore&)> change;  // made in the second system
        const char* written;                       // its attributes
    };
    const Case cases[] = {
        {"nothing", [](ExportScore&) {}, "<attributes></attributes>"},
        {"a new key",
         [](ExportScore& s) { s.measure(1)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kFlats, false); },
         "<attributes><key><cancel>2</cancel><fifths>-3</fifths></key></attributes>"},
        {"a smaller staff",
         [](ExportScore& s) { s.measure(1)->SetCurrentLineDistance(540); },
         "<attributes><staff-details number=\"1\" print-object=\"yes\"><staff-size>100</staff-size>"
         "</staff-details></attributes>"},
        // A hidden measure counts as a change, but only a new line distance
        // writes staff details.
        {"a hidden measure", [](ExportScore& s) { s.measure(1)->SetVisibleDirect(false); },
         "<attributes></attributes>"},
    };
    for (const Case& c : cases) {
        ExportScore s(2);
        s.measure(0)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
        s.Settle();
        c.change(s);
        s.Settle();
        auto& part = s.MutablePart();
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeChanges(w, part, 1); }), c.written)
            << c.name;
        // The first measure's key is the initial attributes' own.
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveMeasureAttributeChanges(w, part, 0); }),
                  "<attributes></attributes>")
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// Keys

TEST(MusicXmlExportAttributes, KeyChangesCancelThePreviousKey)
{
    struct Case
    {
        int prevCount;
        unsigned char prevKind;
        int count;
        unsigned char kind;
        const char* written;
    };
    constexpr unsigned char sharps = CKeySignatureChunk::kSharps;
    constexpr unsigned char flats = CKeySignatureChunk::kFlats;
    const Case cases[] = {
        {3, sharps, 1, sharps, "<key><cancel>2</cancel><fifths>1</fifths></key>"},
        {2, flats, 1, sharps, "<key><cancel>-2</cancel><fifths>1</fifths></key>"},
        {2, sharps, 2, sharps, ""},
        {1, sharps, 4, sharps, "<key><fifths>4</fifths></key>"},
        {0, 0, 3, flats, "<key><fifths>-3</fifths></key>"},
        {4, flats, 0, 0, "<key><cancel>-4</cancel><fifths>0</fifths></key>"},
        {5, sharps, 2, flats, "<key><cancel>5</cancel><fifths>-2</fifths></key>"},
    };
    ExportScore s;
    for (const Case& c : cases) {
        CKeySignatureChunk prev(c.prevCount, c.prevKind);
        CKeySignatureChunk key(c.count, c.kind);
        key.SetPrevKeySignature(&prev);
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddKeySignature(w, &key, -1); }), c.written)
            << c.prevCount << "/" << int(c.prevKind) << " -> " << c.count << "/" << int(c.kind);
        key.SetPrevKeySignature(nullptr);
    }
    CKeySignatureChunk first(2, sharps);
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddKeySignature(w, &first, 1); }),
              "<key number=\"2\"><fifths>2</fifths></key>");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddKeySignature(w, nullptr, -1); }),
              "<key><fifths>0</fifths></key>");
}

TEST(MusicXmlExportAttributes, APianoStaffWithAnotherKeyGivesNumberedKeysAlsoInASecondPart)
{
    ExportScore s;
    CStaff* right = s.AddStaff();
    CStaff* left = s.AddStaff();
    right->SetBracketingDirect(0x300);
    left->SetBracketingDirect(0x500);
    s.measureOf(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    s.measureOf(2)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kFlats, false);
    s.Settle();
    s.exporter.CreateXmlParts(&s.part());
    ASSERT_EQ(s.exporter.GetXmlParts().size(), 2u);
    auto& piano = s.MutablePart(1);
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveKeySignatures(w, piano, 0); }),
              "<key number=\"1\"><fifths>2</fifths></key><key number=\"2\"><fifths>-1</fifths></key>");
    // The same key on both staves is written once, unnumbered.
    s.measureOf(2)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    s.Settle();
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.SaveKeySignatures(w, piano, 0); }),
              "<key><fifths>2</fifths></key>");
}

// ---------------------------------------------------------------------------
// Times, clefs, staff details, transposition

TEST(MusicXmlExportAttributes, TimeSymbols)
{
    struct Case
    {
        int beats, beatType, number;
        const char* written;
    };
    const Case cases[] = {
        {2, 0, -1, "<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>"},
        {4, 0, -1, "<time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type></time>"},
        {3, 4, -1, "<time><beats>3</beats><beat-type>4</beat-type></time>"},
        {6, 8, 1, "<time number=\"2\"><beats>6</beats><beat-type>8</beat-type></time>"},
        {2, 0, 0, "<time number=\"1\" symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>"},
    };
    ExportScore s;
    for (const Case& c : cases) {
        CTimeSignatureChunk time(c.beats, c.beatType);
        time.Set(c.beats, c.beatType, false);
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddTimeSignature(w, &time, c.number); }), c.written);
    }
    // What the score does not show is stated for its time alone: no
    // signature at all (the 4/4 it plays in), or a hidden one.
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddTimeSignature(w, nullptr, -1); }),
              "<time print-object=\"no\"><beats>4</beats><beat-type>4</beat-type></time>");
    CTimeSignatureChunk hidden(4, 0);
    hidden.Set(4, 0, false);
    hidden.SetHiddenDirect(true);
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddTimeSignature(w, &hidden, -1); }),
              "<time symbol=\"common\" print-object=\"no\"><beats>4</beats><beat-type>4</beat-type></time>");
}

TEST(MusicXmlExportAttributes, ClefTable)
{
    struct Case
    {
        ClefType type;
        const char* inside;
    };
    const Case cases[] = {
        {kClefTreble, "<sign>G</sign><line>2</line>"},
        {kClefBass, "<sign>F</sign><line>4</line>"},
        {kClefMezzoSoprano, "<sign>C</sign><line>2</line>"},
        {kClefAlto, "<sign>C</sign><line>3</line>"},
        {kClefTenor, "<sign>C</sign><line>4</line>"},
        {kClefTrebleOttavaAlta, "<sign>G</sign><line>2</line><clef-octave-change>1</clef-octave-change>"},
        {kClefTrebleOttavaBassa, "<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>"},
        {kClefBassOttavaAlta, "<sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change>"},
        {kClefBassOttavaBassa, "<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>"},
        {kClefPercussion, "<sign>percussion</sign>"},
        {kClefTablature, "<sign>TAB</sign><line>5</line>"},
        {kClefSoprano, "<sign>C</sign><line>1</line>"},
        {kClefBaritoneF, "<sign>F</sign><line>3</line>"},
        {kClefBaritoneC, "<sign>C</sign><line>5</line>"},
    };
    for (const Case& c : cases) {
        ExportScore s;
        CClefChunk* clef = s.AddClef(s.measure(0), 0, c.type);
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddClef(w, clef, -1); }),
                  std::string("<clef>") + c.inside + "</clef>")
            << c.type;
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddClef(w, clef, 1); }),
                  std::string("<clef number=\"2\">") + c.inside + "</clef>")
            << c.type;
    }
    ExportScore s;
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddClef(w, nullptr, -1); }),
              "<clef><sign>none</sign></clef>");
}

TEST(MusicXmlExportAttributes, AClefChangeInTheMeasureLoop)
{
    ExportScore s(2);
    s.AddClef(s.measure(0), 8192, kClefBass);
    s.AddClef(s.measure(1), 0, kClefAlto);
    s.Settle();
    const std::string text = s.AllParts();
    EXPECT_NE(MeasureText(text, 1).find("<attributes><clef><sign>F</sign><line>4</line></clef></attributes>"),
              std::string::npos)
        << text;
    EXPECT_NE(MeasureText(text, 2).find("<attributes><clef><sign>C</sign><line>3</line></clef></attributes>"),
              std::string::npos)
        << text;
}

TEST(MusicXmlExportAttributes, AClefChangeIsNumberedOnlyInAPartOfSeveralStaves)
{
    ExportScore s;
    CClefChunk* clef = s.AddClef(s.measure(0), 8192, kClefBass);
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddClefChange(w, clef, 0, 1); }),
              "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>");
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddClefChange(w, clef, 1, 2); }),
              "<attributes><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>");
}

TEST(MusicXmlExportAttributes, APercussionStaffShowsItsLineCount)
{
    ExportScore s;
    s.AddClef(s.measure(0), 0, kClefPercussion);
    s.Settle();
    CMeasure* measure = s.measure(0);
    ASSERT_TRUE(measure->IsPercussionMeasure());
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddStaffDetails(w, measure, 0); }),
              "<staff-details number=\"1\" print-object=\"yes\"><staff-lines>" +
                  std::to_string(measure->GetRealNumStaffLines()) + "</staff-lines><staff-size>" +
                  std::to_string(measure->GetLineDistance() * 10 / 54) + "</staff-size></staff-details>");
}

TEST(MusicXmlExportAttributes, StaffDetailsOfATablatureAndAHiddenMeasure)
{
    struct Case
    {
        int lines;
        const char* tunings;
    };
    const Case cases[] = {
        {4, "E2A2D3G3"},
        {6, "E3A3D4G4B4E5"},
        {7, "E2A2D3G3B3E4E4"},
    };
    for (const Case& c : cases) {
        ExportScore s;
        s.AddClef(s.measure(0), 0, kClefTablature);
        s.Settle();
        CMeasure* measure = s.measure(0);
        measure->AutoSetupNumLines(c.lines);
        ASSERT_TRUE(measure->IsTabulatureMeasure());
        const std::string text = Written([&](CXMLCreator& w) { s.exporter.AddStaffDetails(w, measure, 0); });
        EXPECT_EQ(text.find("<staff-details number=\"1\" print-object=\"yes\"><staff-lines>" +
                            std::to_string(c.lines) + "</staff-lines><staff-tuning line=\"1\">"),
                  0u)
            << text;
        std::string tunings;
        static const std::regex tuning("<tuning-step>([A-G])</tuning-step><tuning-octave>([0-9])</tuning-octave>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), tuning); it != std::sregex_iterator(); ++it)
            tunings += (*it)[1].str() + (*it)[2].str();
        EXPECT_EQ(tunings, c.tunings) << c.lines;
    }
    ExportScore hidden;
    hidden.measure(0)->SetVisibleDirect(false);
    EXPECT_EQ(Written([&](CXMLCreator& w) { hidden.exporter.AddStaffDetails(w, hidden.measure(0), 2); }),
              "<staff-details number=\"3\" print-object=\"no\"></staff-details>");
}

TEST(MusicXmlExportAttributes, TranspositionTable)
{
    struct Case
    {
        int semitones;
        const char* written;
    };
    const Case cases[] = {
        {-14, "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic><octave-change>-1</octave-change></transpose>"},
        {-3, "<transpose><diatonic>-2</diatonic><chromatic>-3</chromatic><octave-change>0</octave-change></transpose>"},
        {-12, "<transpose><diatonic>0</diatonic><chromatic>0</chromatic><octave-change>-1</octave-change></transpose>"},
        {7, "<transpose><diatonic>4</diatonic><chromatic>7</chromatic><octave-change>0</octave-change></transpose>"},
        {-11, "<transpose><diatonic>-6</diatonic><chromatic>-11</chromatic><octave-change>0</octave-change></transpose>"},
        {23, "<transpose><diatonic>6</diatonic><chromatic>11</chromatic><octave-change>1</octave-change></transpose>"},
        {0, ""},
    };
    for (const Case& c : cases) {
        ExportScore s;
        StaffInstrument(s.staff(0), 0)->SetTransposition(c.semitones);
        EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddTranspose(w, *s.staff(0)); }), c.written)
            << c.semitones;
    }
}

TEST(MusicXmlExportAttributes, ATranspositionLeftToTheTemplateIsTheTemplates)
{
    ExportScore s;
    CStaff* staff = s.staff(0);
    ASSERT_EQ(StaffInstrument(staff, 0)->GetStoredTransposition(), CMidiInstrument::kNoTransposition);
    const tagVoice* entry = staff->GetTemplateVoice();
    const int semitones = entry != nullptr ? entry->nTranspose : 0;
    const std::string text = Written([&](CXMLCreator& w) { s.exporter.AddTranspose(w, *staff); });
    if (semitones == 0)
        EXPECT_EQ(text, "");
    else
        EXPECT_NE(text.find("<chromatic>" + std::to_string(semitones % 12) + "</chromatic>"), std::string::npos);
    EXPECT_EQ(text.find("<octave-change>8</octave-change>"), std::string::npos);
}

TEST(MusicXmlExportAttributes, EmptyRestFillsAWholeMeasure)
{
    ExportScore s;
    EXPECT_EQ(Written([&](CXMLCreator& w) { s.exporter.AddEmptyRest(w); }),
              "<note><rest/><duration>40</duration><voice>1</voice></note>");
}

} // namespace
} // namespace qn::test
