#include "UIResources/BitmapTable.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QImageReader>

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

constexpr CBitmapList::Map kBitmap = CBitmapList::kBitmap;
constexpr CBitmapList::Map kCursor = CBitmapList::kCursor;
constexpr CBitmapList::Picture kPicture = CBitmapList::kPicture;
constexpr CBitmapList::Picture kNoImage = CBitmapList::kNoImage;

// Every row of the image list (tools/bitmaps/make-bitmap-rows writes them).
constexpr CBitmapList::Row kRows[] = {
#include "UIResources/BitmapRows.inc"
};

// Interim: the buttons still ask for their images by command identifier
// (none of these identifiers is a row of the list above), so these rows give
// the palettes their pictures, and the transport, the status bar, the tool
// pages' scroll buttons and the lock buttons the light theme's normal
// pictures of the list's rows.  They go once the theme names every button's
// images by the list's identifiers.
constexpr CBitmapList::Row kInterimRows[] = {
    {kBitmap, 647965, ":/icons/toolbars/tools/NarrowButtonLeft_color.svg", kPicture},   // scrolls a command-bar page back
    {kBitmap, 647966, ":/icons/toolbars/tools/NarrowButtonRight_color.svg", kPicture},  // and forward
    {kBitmap, 1171, ":/icons/miniconsole/rewind_up.svg", kPicture},  // playback: to the beginning
    {kBitmap, 1172, ":/icons/miniconsole/stop_up.svg", kPicture},    // stop
    {kBitmap, 1173, ":/icons/miniconsole/play_up.svg", kPicture},    // play or pause
    {kBitmap, 647970, ":/icons/midiconsole/btnSettings_up.svg", kPicture},  // the lock buttons of the MIDI console's channel grid
    // The status bar's page-layout buttons, under their commands.
    {kBitmap, 906, ":/icons/statusbar/NewPage_up.png", kPicture},       // add empty pages
    {kBitmap, 904, ":/icons/statusbar/Horizontal_up.png", kPicture},    // pages side by side
    {kBitmap, 905, ":/icons/statusbar/Vertical_up.png", kPicture},      // pages one below the other
    {kBitmap, 903, ":/icons/statusbar/FacingDouble_up.png", kPicture},  // facing pages
    {kBitmap, 902, ":/icons/statusbar/Long_up.png", kPicture},          // one long page
    // The symbol palette's buttons, each under its command identifier: the
    // tool's first-series colour picture (tools/palette/MakePaletteIcons).
    {kBitmap, 16416, ":/icons/palettes/Accidentals/nuta20_color.svg", kPicture},  // Sharp
    {kBitmap, 16417, ":/icons/palettes/Accidentals/nuta21_color.svg", kPicture},  // Double Sharp
    {kBitmap, 16418, ":/icons/palettes/Accidentals/nuta22_color.svg", kPicture},  // Flat
    {kBitmap, 16419, ":/icons/palettes/Accidentals/nuta23_color.svg", kPicture},  // Double Flat
    {kBitmap, 16420, ":/icons/palettes/Accidentals/nuta24_color.svg", kPicture},  // Natural
    {kBitmap, 16421, ":/icons/palettes/Notes/nuta25_color.svg", kPicture},  // Parenthesis
    {kBitmap, 16436, ":/icons/palettes/Articulations/n01_color.svg", kPicture},  // Legato
    {kBitmap, 16548, ":/icons/palettes/Articulations/n02_color.svg", kPicture},  // Turn
    {kBitmap, 16439, ":/icons/palettes/Articulations/n03_color.svg", kPicture},  // Fermata
    {kBitmap, 16434, ":/icons/palettes/Articulations/n04_color.svg", kPicture},  // Staccato
    {kBitmap, 16435, ":/icons/palettes/Articulations/n05_color.svg", kPicture},  // Tenuto
    {kBitmap, 16437, ":/icons/palettes/Articulations/n06_color.svg", kPicture},  // Accent
    {kBitmap, 16438, ":/icons/palettes/Articulations/n07_color.svg", kPicture},  // Soft Accent
    {kBitmap, 16440, ":/icons/palettes/Articulations/n08_color.svg", kPicture},  // Trill
    {kBitmap, 16441, ":/icons/palettes/Articulations/n12_color.svg", kPicture},  // Mordent
    {kBitmap, 16442, ":/icons/palettes/Articulations/n13_color.svg", kPicture},  // Inverted Mordent
    {kBitmap, 16443, ":/icons/palettes/Articulations/n14_color.svg", kPicture},  // Tremolo
    {kBitmap, 16564, ":/icons/palettes/Articulations/n22_color.svg", kPicture},  // Tremolo
    {kBitmap, 16444, ":/icons/palettes/Articulations/n16_color.svg", kPicture},  // Tremolo
    {kBitmap, 16565, ":/icons/palettes/Articulations/n23_color.svg", kPicture},  // Tremolo
    {kBitmap, 16445, ":/icons/palettes/Articulations/n17_color.svg", kPicture},  // Tremolo
    {kBitmap, 16566, ":/icons/palettes/Articulations/n24_color.svg", kPicture},  // Tremolo
    {kBitmap, 16446, ":/icons/palettes/Articulations/n18_color.svg", kPicture},  // Tremolo
    {kBitmap, 16567, ":/icons/palettes/Articulations/n25_color.svg", kPicture},  // Tremolo
    {kBitmap, 16556, ":/icons/palettes/Articulations/n19_color.svg", kPicture},  // Arpeggio
    {kBitmap, 16557, ":/icons/palettes/Articulations/n20_color.svg", kPicture},  // Glissando
    {kBitmap, 16456, ":/icons/palettes/BarlinesRepeats/b20_color.svg", kPicture},  // Barline
    {kBitmap, 16457, ":/icons/palettes/BarlinesRepeats/b01_color.svg", kPicture},  // Double Barline
    {kBitmap, 16459, ":/icons/palettes/BarlinesRepeats/b02_color.svg", kPicture},  // Left Repeat
    {kBitmap, 16460, ":/icons/palettes/BarlinesRepeats/b03_color.svg", kPicture},  // Right Repeat
    {kBitmap, 16461, ":/icons/palettes/BarlinesRepeats/b04_color.svg", kPicture},  // Double Repeat
    {kBitmap, 16458, ":/icons/palettes/BarlinesRepeats/b05_color.svg", kPicture},  // Ending Barline
    {kBitmap, 16468, ":/icons/palettes/BarlinesRepeats/b06_color.svg", kPicture},  // Start of alternative repetition
    {kBitmap, 16469, ":/icons/palettes/BarlinesRepeats/b07_color.svg", kPicture},  // End of alternative repetition
    {kBitmap, 16473, ":/icons/palettes/BarlinesRepeats/b08_color.svg", kPicture},  // Repeat last measure
    {kBitmap, 16465, ":/icons/palettes/BarlinesRepeats/b09_color.svg", kPicture},  // Da Capo Al Segno
    {kBitmap, 16463, ":/icons/palettes/BarlinesRepeats/b10_color.svg", kPicture},  // Da Capo Al Fine
    {kBitmap, 16470, ":/icons/palettes/BarlinesRepeats/b11_color.svg", kPicture},  // Dal Segno al Fine
    {kBitmap, 16462, ":/icons/palettes/BarlinesRepeats/b12_color.svg", kPicture},  // Da Capo al Coda
    {kBitmap, 16464, ":/icons/palettes/BarlinesRepeats/b13_color.svg", kPicture},  // Dal Segno al Coda
    {kBitmap, 16559, ":/icons/palettes/BarlinesRepeats/b14_color.svg", kPicture},  // Da Capo
    {kBitmap, 16560, ":/icons/palettes/BarlinesRepeats/b15_color.svg", kPicture},  // Dal Segno
    {kBitmap, 16467, ":/icons/palettes/BarlinesRepeats/b16_color.svg", kPicture},  // Segno
    {kBitmap, 16466, ":/icons/palettes/BarlinesRepeats/b17_color.svg", kPicture},  // Fine
    {kBitmap, 16471, ":/icons/palettes/BarlinesRepeats/b18_color.svg", kPicture},  // Coda
    {kBitmap, 16472, ":/icons/palettes/BarlinesRepeats/b19_color.svg", kPicture},  // To Coda
    {kBitmap, 16447, ":/icons/palettes/Clefs/c01_color.svg", kPicture},  // Treble Clef
    {kBitmap, 16452, ":/icons/palettes/Clefs/c05_color.svg", kPicture},  // Ottava Alta
    {kBitmap, 16453, ":/icons/palettes/Clefs/c06_color.svg", kPicture},  // Ottava Bassa
    {kBitmap, 16448, ":/icons/palettes/Clefs/c02_color.svg", kPicture},  // Bass Clef
    {kBitmap, 16454, ":/icons/palettes/Clefs/c07_color.svg", kPicture},  // Ottava Alta
    {kBitmap, 16455, ":/icons/palettes/Clefs/c08_color.svg", kPicture},  // Ottava Bassa
    {kBitmap, 16449, ":/icons/palettes/Clefs/c12_color.svg", kPicture},  // Mezzosoprano Clef
    {kBitmap, 16450, ":/icons/palettes/Clefs/c03_color.svg", kPicture},  // Alto Clef
    {kBitmap, 16451, ":/icons/palettes/Clefs/c11_color.svg", kPicture},  // Tenor Clef
    {kBitmap, 16504, ":/icons/palettes/Dynamics/d16_color.svg", kPicture},  // Crescendo
    {kBitmap, 16505, ":/icons/palettes/Dynamics/d17_color.svg", kPicture},  // Decrescendo
    {kBitmap, 16506, ":/icons/palettes/Dynamics/d01_color.svg", kPicture},  // Crescendo
    {kBitmap, 16507, ":/icons/palettes/Dynamics/d02_color.svg", kPicture},  // Decrescendo
    {kBitmap, 16555, ":/icons/palettes/Dynamics/d13_color.svg", kPicture},  // ffff
    {kBitmap, 16515, ":/icons/palettes/Dynamics/d12_color.svg", kPicture},  // fff
    {kBitmap, 16514, ":/icons/palettes/Dynamics/d11_color.svg", kPicture},  // Fortissimo
    {kBitmap, 16513, ":/icons/palettes/Dynamics/d10_color.svg", kPicture},  // Forte
    {kBitmap, 16512, ":/icons/palettes/Dynamics/d09_color.svg", kPicture},  // Mezzoforte
    {kBitmap, 16558, ":/icons/palettes/Dynamics/d08_color.svg", kPicture},  // Fortepiano
    {kBitmap, 16511, ":/icons/palettes/Dynamics/d07_color.svg", kPicture},  // Mezzopiano
    {kBitmap, 16510, ":/icons/palettes/Dynamics/d06_color.svg", kPicture},  // Piano
    {kBitmap, 16509, ":/icons/palettes/Dynamics/d05_color.svg", kPicture},  // Pianissimo
    {kBitmap, 16508, ":/icons/palettes/Dynamics/d04_color.svg", kPicture},  // ppp
    {kBitmap, 16554, ":/icons/palettes/Dynamics/d03_color.svg", kPicture},  // pppp
    {kBitmap, 16516, ":/icons/palettes/Dynamics/d14_color.svg", kPicture},  // Sforzato
    {kBitmap, 16517, ":/icons/palettes/Dynamics/d15_color.svg", kPicture},  // Sforzando
    {kBitmap, 16563, ":/icons/palettes/Expressions/n21_color.svg", kPicture},  // Expression
    {kBitmap, 16534, ":/icons/palettes/Expressions/tt28_color.svg", kPicture},  // Pedal
    {kBitmap, 16535, ":/icons/palettes/Expressions/tt37_color.svg", kPicture},  // Pedal
    {kBitmap, 16532, ":/icons/palettes/Expressions/tt35_color.svg", kPicture},  // Pedal
    {kBitmap, 16533, ":/icons/palettes/Expressions/tt33_color.svg", kPicture},  // Pedal
    {kBitmap, 16549, ":/icons/palettes/Expressions/tt29_color.svg", kPicture},  // Down Bow
    {kBitmap, 16550, ":/icons/palettes/Expressions/tt30_color.svg", kPicture},  // Up Bow
    {kBitmap, 16482, ":/icons/palettes/KeySignatures/s10_color.svg", kPicture},  // C Major / A Minor
    {kBitmap, 16483, ":/icons/palettes/KeySignatures/s12_color.svg", kPicture},  // G Major / E Minor
    {kBitmap, 16484, ":/icons/palettes/KeySignatures/s14_color.svg", kPicture},  // D Major / B Minor
    {kBitmap, 16485, ":/icons/palettes/KeySignatures/s16_color.svg", kPicture},  // A Major / F# Minor
    {kBitmap, 16486, ":/icons/palettes/KeySignatures/s18_color.svg", kPicture},  // E Major / C# Minor
    {kBitmap, 16487, ":/icons/palettes/KeySignatures/s20_color.svg", kPicture},  // B Major / G# Minor
    {kBitmap, 16488, ":/icons/palettes/KeySignatures/s22_color.svg", kPicture},  // F# Major / D# Minor
    {kBitmap, 16489, ":/icons/palettes/KeySignatures/s24_color.svg", kPicture},  // C# Major / A# Minor
    {kBitmap, 16490, ":/icons/palettes/KeySignatures/s11_color.svg", kPicture},  // F Major / D Minor
    {kBitmap, 16491, ":/icons/palettes/KeySignatures/s13_color.svg", kPicture},  // Bb Major / G Minor
    {kBitmap, 16492, ":/icons/palettes/KeySignatures/s15_color.svg", kPicture},  // Eb Major / C Minor
    {kBitmap, 16493, ":/icons/palettes/KeySignatures/s17_color.svg", kPicture},  // Ab Major / F Minor
    {kBitmap, 16494, ":/icons/palettes/KeySignatures/s19_color.svg", kPicture},  // Db Major / Bb Minor
    {kBitmap, 16495, ":/icons/palettes/KeySignatures/s21_color.svg", kPicture},  // Gb Major / Eb Minor
    {kBitmap, 16496, ":/icons/palettes/KeySignatures/s23_color.svg", kPicture},  // Cb Major / Ab Minor
    {kBitmap, 16400, ":/icons/palettes/Notes/nuta01_color.svg", kPicture},  // Note 2/1
    {kBitmap, 16401, ":/icons/palettes/Notes/nuta02_color.svg", kPicture},  // Note 1/1
    {kBitmap, 16402, ":/icons/palettes/Notes/nuta03_color.svg", kPicture},  // Note 1/2
    {kBitmap, 16403, ":/icons/palettes/Notes/nuta04_color.svg", kPicture},  // Note 1/4
    {kBitmap, 16404, ":/icons/palettes/Notes/nuta05_color.svg", kPicture},  // Note 1/8
    {kBitmap, 16405, ":/icons/palettes/Notes/nuta06_color.svg", kPicture},  // Note 1/16
    {kBitmap, 16406, ":/icons/palettes/Notes/nuta07_color.svg", kPicture},  // Note 1/32
    {kBitmap, 16407, ":/icons/palettes/Notes/nuta09_color.svg", kPicture},  // Note 1/64
    {kBitmap, 16408, ":/icons/palettes/Notes/nuta10_color.svg", kPicture},  // Note 1/128
    {kBitmap, 16409, ":/icons/palettes/Notes/nuta11_color.svg", kPicture},  // Cluster
    {kBitmap, 16414, ":/icons/palettes/Notes/nuta18_color.svg", kPicture},  // Tie
    {kBitmap, 16415, ":/icons/palettes/Notes/nuta19_color.svg", kPicture},  // Multiple Tie
    {kBitmap, 16432, ":/icons/palettes/Notes/nuta16_color.svg", kPicture},  // Dot
    {kBitmap, 16433, ":/icons/palettes/Notes/nuta17_color.svg", kPicture},  // Double Dot
    {kBitmap, 16575, ":/icons/palettes/Notes/appoggiatura_color.svg", kPicture},  // Appoggiatura
    {kBitmap, 16574, ":/icons/palettes/Notes/acciaccatura_color.svg", kPicture},  // Acciaccatura
    {kBitmap, 16410, ":/icons/palettes/Notes/nuta12_color.svg", kPicture},  // Right Beam
    {kBitmap, 16412, ":/icons/palettes/Notes/nuta13_color.svg", kPicture},  // Left Beam
    {kBitmap, 16411, ":/icons/palettes/Notes/nuta14_color.svg", kPicture},  // Middle Beam
    {kBitmap, 16546, ":/icons/palettes/Ottavas/c09_color.svg", kPicture},  // Ottava alto
    {kBitmap, 16547, ":/icons/palettes/Ottavas/c10_color.svg", kPicture},  // Ottava basso
    {kBitmap, 16422, ":/icons/palettes/Rests/r02_color.svg", kPicture},  // Rest 2/1
    {kBitmap, 16423, ":/icons/palettes/Rests/r03_color.svg", kPicture},  // Rest 1/1
    {kBitmap, 16424, ":/icons/palettes/Rests/r04_color.svg", kPicture},  // Rest 1/2
    {kBitmap, 16425, ":/icons/palettes/Rests/r05_color.svg", kPicture},  // Rest 1/4
    {kBitmap, 16426, ":/icons/palettes/Rests/r06_color.svg", kPicture},  // Rest 1/8
    {kBitmap, 16427, ":/icons/palettes/Rests/r07_color.svg", kPicture},  // Rest 1/16
    {kBitmap, 16428, ":/icons/palettes/Rests/r08_color.svg", kPicture},  // Rest 1/32
    {kBitmap, 16429, ":/icons/palettes/Rests/r09_color.svg", kPicture},  // Rest 1/64
    {kBitmap, 16430, ":/icons/palettes/Rests/r10_color.svg", kPicture},  // Rest 1/128
    {kBitmap, 16431, ":/icons/palettes/Rests/r01_color.svg", kPicture},  // Multiple-measure Rest
    {kBitmap, 16528, ":/icons/palettes/Tempo/t12_color.svg", kPicture},  // Metronome Mark
    {kBitmap, 16518, ":/icons/palettes/Tempo/t01_color.svg", kPicture},  // Lento
    {kBitmap, 16519, ":/icons/palettes/Tempo/t02_color.svg", kPicture},  // Largo
    {kBitmap, 16520, ":/icons/palettes/Tempo/t03_color.svg", kPicture},  // Adagio
    {kBitmap, 16521, ":/icons/palettes/Tempo/t04_color.svg", kPicture},  // Andante
    {kBitmap, 16522, ":/icons/palettes/Tempo/t05_color.svg", kPicture},  // Allegro
    {kBitmap, 16523, ":/icons/palettes/Tempo/t06_color.svg", kPicture},  // Allegretto
    {kBitmap, 16524, ":/icons/palettes/Tempo/t07_color.svg", kPicture},  // Presto
    {kBitmap, 16525, ":/icons/palettes/Tempo/t08_color.svg", kPicture},  // Prestissimo
    {kBitmap, 16562, ":/icons/palettes/Tempo/t13_color.svg", kPicture},  // a tempo
    {kBitmap, 16527, ":/icons/palettes/Tempo/t10_color.svg", kPicture},  // Accelerando
    {kBitmap, 16552, ":/icons/palettes/Tempo/t11_color.svg", kPicture},  // decel.
    {kBitmap, 16526, ":/icons/palettes/Tempo/t09_color.svg", kPicture},  // Ritenuto
    {kBitmap, 16529, ":/icons/palettes/TextTools/tt01_color.svg", kPicture},  // Text
    {kBitmap, 16530, ":/icons/palettes/TextTools/tt02_color.svg", kPicture},  // Lyric
    {kBitmap, 16531, ":/icons/palettes/TextTools/tt31_color.svg", kPicture},  // Guitar chord
    {kBitmap, 16577, ":/icons/palettes/TextTools/Rehearsal_Mark_color.svg", kPicture},  // Rehearsal marks
    {kBitmap, 16551, ":/icons/palettes/TextTools/tt34_color.svg", kPicture},  // Breath
    {kBitmap, 32957, ":/icons/palettes/TextTools/tt32_color.svg", kPicture},  // Nudge mode
    {kBitmap, 16474, ":/icons/palettes/TimeSignatures/s01_color.svg", kPicture},  // Time Signature 4/0
    {kBitmap, 16475, ":/icons/palettes/TimeSignatures/s02_color.svg", kPicture},  // Time Signature 2/0
    {kBitmap, 16476, ":/icons/palettes/TimeSignatures/s03_color.svg", kPicture},  // Time Signature
    {kBitmap, 16477, ":/icons/palettes/TimeSignatures/s04_color.svg", kPicture},  // Time Signature
    {kBitmap, 16478, ":/icons/palettes/TimeSignatures/s05_color.svg", kPicture},  // Time Signature
    {kBitmap, 16479, ":/icons/palettes/TimeSignatures/s06_color.svg", kPicture},  // Time Signature
    {kBitmap, 16480, ":/icons/palettes/TimeSignatures/s07_color.svg", kPicture},  // Time Signature
    {kBitmap, 16481, ":/icons/palettes/TimeSignatures/s08_color.svg", kPicture},  // Time Signature
    {kBitmap, 16497, ":/icons/palettes/TimeSignatures/s09_color.svg", kPicture},  // Time Signature (other)
    {kBitmap, 16498, ":/icons/palettes/Tuplets/rytm01_color.svg", kPicture},  // Duplet
    {kBitmap, 16499, ":/icons/palettes/Tuplets/rytm02_color.svg", kPicture},  // Triplet
    {kBitmap, 16500, ":/icons/palettes/Tuplets/rytm03_color.svg", kPicture},  // Quadruplet
    {kBitmap, 16501, ":/icons/palettes/Tuplets/rytm04_color.svg", kPicture},  // Quintuplet
    {kBitmap, 16502, ":/icons/palettes/Tuplets/rytm05_color.svg", kPicture},  // Sextuplet
    {kBitmap, 16561, ":/icons/palettes/Tuplets/rytm07_color.svg", kPicture},  // Septuplet
    {kBitmap, 16503, ":/icons/palettes/Tuplets/rytm08_color.svg", kPicture},  // Custom Rhythmic Group
    // The palette bars' own buttons.
    {kBitmap, 64349, ":/icons/palettes/openSelector_color.svg", kPicture},  // Symbol Selection
    {kBitmap, 64703, ":/icons/palettes/LastSelected_color.svg", kPicture},  // Show Last Used Symbols
};
// End of the interim rows.

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList()
{
    // Each map's rows come in ascending order: every insertion goes at the end.
    for (const Row& row : kRows)
        (row.map == kBitmap ? m_mapBitmaps : m_mapCursors).emplace_hint(
            (row.map == kBitmap ? m_mapBitmaps : m_mapCursors).end(), row.id, row.path);
    for (const Row& row : kInterimRows)
        m_mapBitmaps.emplace(row.id, row.path);
}

const CBitmapList::Row* CBitmapList::Rows(std::size_t* count)
{
    if (count != nullptr)
        *count = std::size(kRows);
    return kRows;
}

const CBitmapList::Row* CBitmapList::InterimRows(std::size_t* count)
{
    if (count != nullptr)
        *count = std::size(kInterimRows);
    return kInterimRows;
}

const char* CBitmapList::PathIn(const PathMap& map, unsigned int id)
{
    // Identifiers are 32-bit signed keys; an unsigned argument keeps its bits.
    const auto found = map.find(static_cast<int>(id));
    return found != map.end() && found->second != nullptr ? found->second : "";
}

const char* CBitmapList::GetBitmapPath(unsigned int id) const
{
    return PathIn(m_mapBitmaps, id);
}

const char* CBitmapList::GetCursorPath(unsigned int id) const
{
    return PathIn(m_mapCursors, id);
}

bool CBitmapList::HasBitmap(unsigned int id) const
{
    if (id == 0)
        return false;
    const char* path = GetBitmapPath(id);
    return *path != '\0' && QFile::exists(QString::fromUtf8(path));
}

const char* CBitmapList::BuiltInPath(Map map, int id)
{
    for (const Row& row : kRows)
        if (row.map == map && row.id == id)
            return row.path;
    if (map == kBitmap)
        for (const Row& row : kInterimRows)
            if (row.id == id)
                return row.path;
    return nullptr;
}

void CBitmapList::SetPath(PathMap& map, unsigned int id, const char* path)
{
    m_ownPaths.emplace_back(path != nullptr ? path : "");
    map[static_cast<int>(id)] = m_ownPaths.back().constData();
}

void CBitmapList::RemovePath(PathMap& map, Map which, unsigned int id)
{
    const int key = static_cast<int>(id);
    if (const char* builtIn = BuiltInPath(which, key))
        map[key] = builtIn;
    else
        map.erase(key);
}

void CBitmapList::SetBitmapPath(unsigned int id, const char* path)
{
    SetPath(m_mapBitmaps, id, path);
}

void CBitmapList::SetCursorPath(unsigned int id, const char* path)
{
    SetPath(m_mapCursors, id, path);
}

void CBitmapList::RemoveBitmapPath(unsigned int id)
{
    RemovePath(m_mapBitmaps, kBitmap, id);
}

void CBitmapList::RemoveCursorPath(unsigned int id)
{
    RemovePath(m_mapCursors, kCursor, id);
}

bool CheckBitmapFormats(const QList<QByteArray>& formats)
{
    if (formats.contains(QByteArrayLiteral("svg")))
        return true;
    qCritical("Qt reads no SVG pictures (the svg image format plug-in, libqt5svg5, is missing): "
              "every icon of the program will be blank");
    return false;
}

bool CheckBitmapFormats()
{
    return CheckBitmapFormats(QImageReader::supportedImageFormats());
}

} // namespace qn
