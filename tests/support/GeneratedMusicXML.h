// Generated partwise MusicXML pieces for the import's benchmarks and tests:
// a piano score of any length (grand staff, beamed eighth chords, slurs,
// ties, dynamics and hairpins) and one measure of many notes.
#pragma once

#include <string>

namespace qn::test {

namespace detail {

// "<pitch>" of the diatonic step index (0 = C0, 7 = C1, ...).
inline std::string PitchOf(int diatonic)
{
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    return "<pitch><step>" + std::string(kSteps[diatonic % 7]) + "</step><octave>" + std::to_string(diatonic / 7) +
           "</octave></pitch>";
}

} // namespace detail

// A piano piece of `measures` 4/4 measures (divisions 2) in one part of two
// staves.  The upper staff holds eight beamed eighth chords of two notes
// per measure, in two beams of four, under a slur per beam; the last chord
// of each measure is tied to the first of the next.  The lower staff holds
// two half-note chords.  Every fourth measure starts with a dynamic, and a
// crescendo hairpin runs over every fourth measure from the third.
inline std::string PianoPiece(int measures)
{
    static const char* const kDynamics[] = {"p", "mf", "f", "pp"};
    std::string xml;
    xml.reserve(static_cast<std::size_t>(measures) * 6000 + 1000);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
           "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
           "<part id=\"P1\">";
    for (int m = 0; m < measures; ++m) {
        xml += "<measure number=\"" + std::to_string(m + 1) + "\">";
        if (m == 0)
            xml += "<attributes><divisions>2</divisions><key><fifths>2</fifths></key><time><beats>4</beats>"
                   "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                   "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        if (m % 4 == 0)
            xml += "<direction placement=\"below\"><direction-type><dynamics><" + std::string(kDynamics[(m / 4) % 4]) +
                   "/></dynamics></direction-type><staff>1</staff></direction>";
        if (m % 4 == 2)
            xml += "<direction><direction-type><wedge type=\"crescendo\"/></direction-type><staff>1</staff>"
                   "</direction>";
        for (int e = 0; e < 8; ++e) {
            // The tied chord: the last of a measure and the first of the
            // next hold the same pitches.
            const int base = e == 0 ? 30 + 7 : 30 + (m * 3 + e * 2) % 9;
            for (int n = 0; n < 2; ++n) {
                xml += "<note>";
                if (n == 1)
                    xml += "<chord/>";
                xml += detail::PitchOf(n == 0 ? (e == 7 ? 37 : base) : (e == 7 ? 39 : base + 2));
                xml += "<duration>1</duration>";
                if (n == 0 && e == 0 && m > 0)
                    xml += "<tie type=\"stop\"/>";
                if (n == 0 && e == 7 && m + 1 < measures)
                    xml += "<tie type=\"start\"/>";
                xml += "<voice>1</voice><type>eighth</type><staff>1</staff>";
                if (n == 0) {
                    const char* beam = e % 4 == 0 ? "begin" : e % 4 == 3 ? "end" : "continue";
                    xml += std::string("<beam number=\"1\">") + beam + "</beam>";
                    if (e % 4 == 0 || e % 4 == 3)
                        xml += std::string("<notations><slur number=\"1\" type=\"") + (e % 4 == 0 ? "start" : "stop") +
                               "\"/></notations>";
                }
                xml += "</note>";
            }
        }
        if (m % 4 == 2)
            xml += "<direction><direction-type><wedge type=\"stop\"/></direction-type><staff>1</staff></direction>";
        xml += "<backup><duration>8</duration></backup>";
        for (int h = 0; h < 2; ++h)
            for (int n = 0; n < 2; ++n) {
                xml += "<note>";
                if (n == 1)
                    xml += "<chord/>";
                xml += detail::PitchOf(17 + (m + h * 3) % 7 + n * 4);
                xml += "<duration>4</duration><voice>5</voice><type>half</type><staff>2</staff></note>";
            }
        xml += "</measure>";
    }
    xml += "</part></score-partwise>\n";
    return xml;
}

// One measure of `notes` sixteenth notes in one voice.  With `fits` the
// time signature makes the measure long enough for all of them; without
// it the measure is 4/4 and the notes past its end pile up at its end.
inline std::string LongMeasure(int notes, bool fits)
{
    std::string xml;
    xml.reserve(static_cast<std::size_t>(notes) * 130 + 1000);
    const int beats = fits ? (notes + 3) / 4 : 4;
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
           "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
           "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>4</divisions><time><beats>" +
           std::to_string(beats) +
           "</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    for (int i = 0; i < notes; ++i)
        xml += "<note>" + detail::PitchOf(28 + (i * 5) % 14) + "<duration>1</duration><voice>1</voice>"
               "<type>16th</type></note>";
    xml += "</measure></part></score-partwise>\n";
    return xml;
}

} // namespace qn::test
