#include "UIResources/BitmapTable.h"

#include <initializer_list>

namespace qn {

namespace {

struct ImageEntry
{
    unsigned int id;
    const char* path;
};

// The built-in images; entries are added here as the images arrive.
const std::initializer_list<ImageEntry> kBitmaps = {
    {647965, ":/toolbar/scroll-left.svg"},   // scrolls a command-bar page back
    {647966, ":/toolbar/scroll-right.svg"},  // and forward
    {1171, ":/transport/rewind.svg"},         // playback: to the beginning
    {1172, ":/transport/stop.svg"},           // stop
    {1173, ":/transport/play.svg"},           // play or pause
    {647970, ":/toolbar/lock.svg"},          // the lock buttons of the MIDI console's channel grid
    // The status bar's page-layout buttons, under their commands.
    {906, ":/statusbar/add-pages.svg"},          // add empty pages
    {904, ":/statusbar/layout-horizontal.svg"},  // pages side by side
    {905, ":/statusbar/layout-vertical.svg"},    // pages one below the other
    {903, ":/statusbar/layout-facing.svg"},      // facing pages
    {902, ":/statusbar/layout-long.svg"},        // one long page
    // The symbol palette's buttons, each under its command identifier.
    // Palette icons (written by tools/palette/MakePaletteIcons).
    {16416, ":/palette/icons/16416.svg"},  // Sharp
    {16417, ":/palette/icons/16417.svg"},  // Double Sharp
    {16418, ":/palette/icons/16418.svg"},  // Flat
    {16419, ":/palette/icons/16419.svg"},  // Double Flat
    {16420, ":/palette/icons/16420.svg"},  // Natural
    {16421, ":/palette/icons/16421.svg"},  // Parenthesis
    {16436, ":/palette/icons/16436.svg"},  // Legato
    {16548, ":/palette/icons/16548.svg"},  // Turn
    {16439, ":/palette/icons/16439.svg"},  // Fermata
    {16434, ":/palette/icons/16434.svg"},  // Staccato
    {16435, ":/palette/icons/16435.svg"},  // Tenuto
    {16437, ":/palette/icons/16437.svg"},  // Accent
    {16438, ":/palette/icons/16438.svg"},  // Soft Accent
    {16440, ":/palette/icons/16440.svg"},  // Trill
    {16441, ":/palette/icons/16441.svg"},  // Mordent
    {16442, ":/palette/icons/16442.svg"},  // Inverted Mordent
    {16443, ":/palette/icons/16443.svg"},  // Tremolo
    {16564, ":/palette/icons/16564.svg"},  // Tremolo
    {16444, ":/palette/icons/16444.svg"},  // Tremolo
    {16565, ":/palette/icons/16565.svg"},  // Tremolo
    {16445, ":/palette/icons/16445.svg"},  // Tremolo
    {16566, ":/palette/icons/16566.svg"},  // Tremolo
    {16446, ":/palette/icons/16446.svg"},  // Tremolo
    {16567, ":/palette/icons/16567.svg"},  // Tremolo
    {16556, ":/palette/icons/16556.svg"},  // Arpeggio
    {16557, ":/palette/icons/16557.svg"},  // Glissando
    {16456, ":/palette/icons/16456.svg"},  // Barline
    {16457, ":/palette/icons/16457.svg"},  // Double Barline
    {16459, ":/palette/icons/16459.svg"},  // Left Repeat
    {16460, ":/palette/icons/16460.svg"},  // Right Repeat
    {16461, ":/palette/icons/16461.svg"},  // Double Repeat
    {16458, ":/palette/icons/16458.svg"},  // Ending Barline
    {16468, ":/palette/icons/16468.svg"},  // Start of alternative repetition
    {16469, ":/palette/icons/16469.svg"},  // End of alternative repetition
    {16473, ":/palette/icons/16473.svg"},  // Repeat last measure
    {16465, ":/palette/icons/16465.svg"},  // Da Capo Al Segno
    {16463, ":/palette/icons/16463.svg"},  // Da Capo Al Fine
    {16470, ":/palette/icons/16470.svg"},  // Dal Segno al Fine
    {16462, ":/palette/icons/16462.svg"},  // Da Capo al Coda
    {16464, ":/palette/icons/16464.svg"},  // Dal Segno al Coda
    {16559, ":/palette/icons/16559.svg"},  // Da Capo
    {16560, ":/palette/icons/16560.svg"},  // Dal Segno
    {16467, ":/palette/icons/16467.svg"},  // Segno
    {16466, ":/palette/icons/16466.svg"},  // Fine
    {16471, ":/palette/icons/16471.svg"},  // Coda
    {16472, ":/palette/icons/16472.svg"},  // To Coda
    {16447, ":/palette/icons/16447.svg"},  // Treble Clef
    {16452, ":/palette/icons/16452.svg"},  // Ottava Alta
    {16453, ":/palette/icons/16453.svg"},  // Ottava Bassa
    {16448, ":/palette/icons/16448.svg"},  // Bass Clef
    {16454, ":/palette/icons/16454.svg"},  // Ottava Alta
    {16455, ":/palette/icons/16455.svg"},  // Ottava Bassa
    {16449, ":/palette/icons/16449.svg"},  // Mezzosoprano Clef
    {16450, ":/palette/icons/16450.svg"},  // Alto Clef
    {16451, ":/palette/icons/16451.svg"},  // Tenor Clef
    {16504, ":/palette/icons/16504.svg"},  // Crescendo
    {16505, ":/palette/icons/16505.svg"},  // Decrescendo
    {16506, ":/palette/icons/16506.svg"},  // Crescendo
    {16507, ":/palette/icons/16507.svg"},  // Decrescendo
    {16555, ":/palette/icons/16555.svg"},  // ffff
    {16515, ":/palette/icons/16515.svg"},  // fff
    {16514, ":/palette/icons/16514.svg"},  // Fortissimo
    {16513, ":/palette/icons/16513.svg"},  // Forte
    {16512, ":/palette/icons/16512.svg"},  // Mezzoforte
    {16558, ":/palette/icons/16558.svg"},  // Fortepiano
    {16511, ":/palette/icons/16511.svg"},  // Mezzopiano
    {16510, ":/palette/icons/16510.svg"},  // Piano
    {16509, ":/palette/icons/16509.svg"},  // Pianissimo
    {16508, ":/palette/icons/16508.svg"},  // ppp
    {16554, ":/palette/icons/16554.svg"},  // pppp
    {16516, ":/palette/icons/16516.svg"},  // Sforzato
    {16517, ":/palette/icons/16517.svg"},  // Sforzando
    {16563, ":/palette/icons/16563.svg"},  // Expression
    {16534, ":/palette/icons/16534.svg"},  // Pedal
    {16535, ":/palette/icons/16535.svg"},  // Pedal
    {16532, ":/palette/icons/16532.svg"},  // Pedal
    {16533, ":/palette/icons/16533.svg"},  // Pedal
    {16549, ":/palette/icons/16549.svg"},  // Down Bow
    {16550, ":/palette/icons/16550.svg"},  // Up Bow
    {16482, ":/palette/icons/16482.svg"},  // C Major / A Minor
    {16483, ":/palette/icons/16483.svg"},  // G Major / E Minor
    {16484, ":/palette/icons/16484.svg"},  // D Major / B Minor
    {16485, ":/palette/icons/16485.svg"},  // A Major / F# Minor
    {16486, ":/palette/icons/16486.svg"},  // E Major / C# Minor
    {16487, ":/palette/icons/16487.svg"},  // B Major / G# Minor
    {16488, ":/palette/icons/16488.svg"},  // F# Major / D# Minor
    {16489, ":/palette/icons/16489.svg"},  // C# Major / A# Minor
    {16490, ":/palette/icons/16490.svg"},  // F Major / D Minor
    {16491, ":/palette/icons/16491.svg"},  // Bb Major / G Minor
    {16492, ":/palette/icons/16492.svg"},  // Eb Major / C Minor
    {16493, ":/palette/icons/16493.svg"},  // Ab Major / F Minor
    {16494, ":/palette/icons/16494.svg"},  // Db Major / Bb Minor
    {16495, ":/palette/icons/16495.svg"},  // Gb Major / Eb Minor
    {16496, ":/palette/icons/16496.svg"},  // Cb Major / Ab Minor
    {16400, ":/palette/icons/16400.svg"},  // Note 2/1
    {16401, ":/palette/icons/16401.svg"},  // Note 1/1
    {16402, ":/palette/icons/16402.svg"},  // Note 1/2
    {16403, ":/palette/icons/16403.svg"},  // Note 1/4
    {16404, ":/palette/icons/16404.svg"},  // Note 1/8
    {16405, ":/palette/icons/16405.svg"},  // Note 1/16
    {16406, ":/palette/icons/16406.svg"},  // Note 1/32
    {16407, ":/palette/icons/16407.svg"},  // Note 1/64
    {16408, ":/palette/icons/16408.svg"},  // Note 1/128
    {16409, ":/palette/icons/16409.svg"},  // Cluster
    {16414, ":/palette/icons/16414.svg"},  // Tie
    {16415, ":/palette/icons/16415.svg"},  // Multiple Tie
    {16432, ":/palette/icons/16432.svg"},  // Dot
    {16433, ":/palette/icons/16433.svg"},  // Double Dot
    {16575, ":/palette/icons/16575.svg"},  // Appoggiatura
    {16574, ":/palette/icons/16574.svg"},  // Acciaccatura
    {16410, ":/palette/icons/16410.svg"},  // Right Beam
    {16412, ":/palette/icons/16412.svg"},  // Left Beam
    {16411, ":/palette/icons/16411.svg"},  // Middle Beam
    {16546, ":/palette/icons/16546.svg"},  // Ottava alto
    {16547, ":/palette/icons/16547.svg"},  // Ottava basso
    {16422, ":/palette/icons/16422.svg"},  // Rest 2/1
    {16423, ":/palette/icons/16423.svg"},  // Rest 1/1
    {16424, ":/palette/icons/16424.svg"},  // Rest 1/2
    {16425, ":/palette/icons/16425.svg"},  // Rest 1/4
    {16426, ":/palette/icons/16426.svg"},  // Rest 1/8
    {16427, ":/palette/icons/16427.svg"},  // Rest 1/16
    {16428, ":/palette/icons/16428.svg"},  // Rest 1/32
    {16429, ":/palette/icons/16429.svg"},  // Rest 1/64
    {16430, ":/palette/icons/16430.svg"},  // Rest 1/128
    {16431, ":/palette/icons/16431.svg"},  // Multiple-measure Rest
    {16528, ":/palette/icons/16528.svg"},  // Metronome Mark
    {16518, ":/palette/icons/16518.svg"},  // Lento
    {16519, ":/palette/icons/16519.svg"},  // Largo
    {16520, ":/palette/icons/16520.svg"},  // Adagio
    {16521, ":/palette/icons/16521.svg"},  // Andante
    {16522, ":/palette/icons/16522.svg"},  // Allegro
    {16523, ":/palette/icons/16523.svg"},  // Allegretto
    {16524, ":/palette/icons/16524.svg"},  // Presto
    {16525, ":/palette/icons/16525.svg"},  // Prestissimo
    {16562, ":/palette/icons/16562.svg"},  // a tempo
    {16527, ":/palette/icons/16527.svg"},  // Accelerando
    {16552, ":/palette/icons/16552.svg"},  // decel.
    {16526, ":/palette/icons/16526.svg"},  // Ritenuto
    {16551, ":/palette/icons/16551.svg"},  // Breath
    {32957, ":/palette/icons/32957.svg"},  // Edit the shape or position of notation object
    {16474, ":/palette/icons/16474.svg"},  // Time Signature 4/0
    {16475, ":/palette/icons/16475.svg"},  // Time Signature 2/0
    {16476, ":/palette/icons/16476.svg"},  // Time Signature
    {16477, ":/palette/icons/16477.svg"},  // Time Signature
    {16478, ":/palette/icons/16478.svg"},  // Time Signature
    {16479, ":/palette/icons/16479.svg"},  // Time Signature
    {16480, ":/palette/icons/16480.svg"},  // Time Signature
    {16481, ":/palette/icons/16481.svg"},  // Time Signature
    {16497, ":/palette/icons/16497.svg"},  // Time Signature (other)
    {16498, ":/palette/icons/16498.svg"},  // Duplet
    {16499, ":/palette/icons/16499.svg"},  // Triplet
    {16500, ":/palette/icons/16500.svg"},  // Quadruplet
    {16501, ":/palette/icons/16501.svg"},  // Quintuplet
    {16502, ":/palette/icons/16502.svg"},  // Sextuplet
    {16561, ":/palette/icons/16561.svg"},  // Septuplet
    {16503, ":/palette/icons/16503.svg"},  // Custom Rhythmic Group
    // End of the palette icons.
};
const std::initializer_list<ImageEntry> kCursors = {};

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList()
{
    for (const ImageEntry& entry : kBitmaps)
        SetBitmapPath(entry.id, entry.path);
    for (const ImageEntry& entry : kCursors)
        SetCursorPath(entry.id, entry.path);
}

const char* CBitmapList::PathIn(const PathMap& map, unsigned int id)
{
    const auto found = map.find(id);
    return found != map.end() ? found->second.constData() : "";
}

const char* CBitmapList::GetBitmapPath(unsigned int id) const
{
    return PathIn(m_bitmaps, id);
}

const char* CBitmapList::GetCursorPath(unsigned int id) const
{
    return PathIn(m_cursors, id);
}

void CBitmapList::SetBitmapPath(unsigned int id, const char* path)
{
    m_bitmaps[id] = QByteArray(path != nullptr ? path : "");
}

void CBitmapList::SetCursorPath(unsigned int id, const char* path)
{
    m_cursors[id] = QByteArray(path != nullptr ? path : "");
}

} // namespace qn
