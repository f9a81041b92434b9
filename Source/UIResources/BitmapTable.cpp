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
    // The symbol palette's buttons, each under its command identifier.
    // Palette icons (drawn by tools/palette/MakePaletteIcons).
    {kBitmap, 16416, ":/icons/interim/palette/16416.svg", kPicture},  // Sharp
    {kBitmap, 16417, ":/icons/interim/palette/16417.svg", kPicture},  // Double Sharp
    {kBitmap, 16418, ":/icons/interim/palette/16418.svg", kPicture},  // Flat
    {kBitmap, 16419, ":/icons/interim/palette/16419.svg", kPicture},  // Double Flat
    {kBitmap, 16420, ":/icons/interim/palette/16420.svg", kPicture},  // Natural
    {kBitmap, 16421, ":/icons/interim/palette/16421.svg", kPicture},  // Parenthesis
    {kBitmap, 16436, ":/icons/interim/palette/16436.svg", kPicture},  // Legato
    {kBitmap, 16548, ":/icons/interim/palette/16548.svg", kPicture},  // Turn
    {kBitmap, 16439, ":/icons/interim/palette/16439.svg", kPicture},  // Fermata
    {kBitmap, 16434, ":/icons/interim/palette/16434.svg", kPicture},  // Staccato
    {kBitmap, 16435, ":/icons/interim/palette/16435.svg", kPicture},  // Tenuto
    {kBitmap, 16437, ":/icons/interim/palette/16437.svg", kPicture},  // Accent
    {kBitmap, 16438, ":/icons/interim/palette/16438.svg", kPicture},  // Soft Accent
    {kBitmap, 16440, ":/icons/interim/palette/16440.svg", kPicture},  // Trill
    {kBitmap, 16441, ":/icons/interim/palette/16441.svg", kPicture},  // Mordent
    {kBitmap, 16442, ":/icons/interim/palette/16442.svg", kPicture},  // Inverted Mordent
    {kBitmap, 16443, ":/icons/interim/palette/16443.svg", kPicture},  // Tremolo
    {kBitmap, 16564, ":/icons/interim/palette/16564.svg", kPicture},  // Tremolo
    {kBitmap, 16444, ":/icons/interim/palette/16444.svg", kPicture},  // Tremolo
    {kBitmap, 16565, ":/icons/interim/palette/16565.svg", kPicture},  // Tremolo
    {kBitmap, 16445, ":/icons/interim/palette/16445.svg", kPicture},  // Tremolo
    {kBitmap, 16566, ":/icons/interim/palette/16566.svg", kPicture},  // Tremolo
    {kBitmap, 16446, ":/icons/interim/palette/16446.svg", kPicture},  // Tremolo
    {kBitmap, 16567, ":/icons/interim/palette/16567.svg", kPicture},  // Tremolo
    {kBitmap, 16556, ":/icons/interim/palette/16556.svg", kPicture},  // Arpeggio
    {kBitmap, 16557, ":/icons/interim/palette/16557.svg", kPicture},  // Glissando
    {kBitmap, 16456, ":/icons/interim/palette/16456.svg", kPicture},  // Barline
    {kBitmap, 16457, ":/icons/interim/palette/16457.svg", kPicture},  // Double Barline
    {kBitmap, 16459, ":/icons/interim/palette/16459.svg", kPicture},  // Left Repeat
    {kBitmap, 16460, ":/icons/interim/palette/16460.svg", kPicture},  // Right Repeat
    {kBitmap, 16461, ":/icons/interim/palette/16461.svg", kPicture},  // Double Repeat
    {kBitmap, 16458, ":/icons/interim/palette/16458.svg", kPicture},  // Ending Barline
    {kBitmap, 16468, ":/icons/interim/palette/16468.svg", kPicture},  // Start of alternative repetition
    {kBitmap, 16469, ":/icons/interim/palette/16469.svg", kPicture},  // End of alternative repetition
    {kBitmap, 16473, ":/icons/interim/palette/16473.svg", kPicture},  // Repeat last measure
    {kBitmap, 16465, ":/icons/interim/palette/16465.svg", kPicture},  // Da Capo Al Segno
    {kBitmap, 16463, ":/icons/interim/palette/16463.svg", kPicture},  // Da Capo Al Fine
    {kBitmap, 16470, ":/icons/interim/palette/16470.svg", kPicture},  // Dal Segno al Fine
    {kBitmap, 16462, ":/icons/interim/palette/16462.svg", kPicture},  // Da Capo al Coda
    {kBitmap, 16464, ":/icons/interim/palette/16464.svg", kPicture},  // Dal Segno al Coda
    {kBitmap, 16559, ":/icons/interim/palette/16559.svg", kPicture},  // Da Capo
    {kBitmap, 16560, ":/icons/interim/palette/16560.svg", kPicture},  // Dal Segno
    {kBitmap, 16467, ":/icons/interim/palette/16467.svg", kPicture},  // Segno
    {kBitmap, 16466, ":/icons/interim/palette/16466.svg", kPicture},  // Fine
    {kBitmap, 16471, ":/icons/interim/palette/16471.svg", kPicture},  // Coda
    {kBitmap, 16472, ":/icons/interim/palette/16472.svg", kPicture},  // To Coda
    {kBitmap, 16447, ":/icons/interim/palette/16447.svg", kPicture},  // Treble Clef
    {kBitmap, 16452, ":/icons/interim/palette/16452.svg", kPicture},  // Ottava Alta
    {kBitmap, 16453, ":/icons/interim/palette/16453.svg", kPicture},  // Ottava Bassa
    {kBitmap, 16448, ":/icons/interim/palette/16448.svg", kPicture},  // Bass Clef
    {kBitmap, 16454, ":/icons/interim/palette/16454.svg", kPicture},  // Ottava Alta
    {kBitmap, 16455, ":/icons/interim/palette/16455.svg", kPicture},  // Ottava Bassa
    {kBitmap, 16449, ":/icons/interim/palette/16449.svg", kPicture},  // Mezzosoprano Clef
    {kBitmap, 16450, ":/icons/interim/palette/16450.svg", kPicture},  // Alto Clef
    {kBitmap, 16451, ":/icons/interim/palette/16451.svg", kPicture},  // Tenor Clef
    {kBitmap, 16504, ":/icons/interim/palette/16504.svg", kPicture},  // Crescendo
    {kBitmap, 16505, ":/icons/interim/palette/16505.svg", kPicture},  // Decrescendo
    {kBitmap, 16506, ":/icons/interim/palette/16506.svg", kPicture},  // Crescendo
    {kBitmap, 16507, ":/icons/interim/palette/16507.svg", kPicture},  // Decrescendo
    {kBitmap, 16555, ":/icons/interim/palette/16555.svg", kPicture},  // ffff
    {kBitmap, 16515, ":/icons/interim/palette/16515.svg", kPicture},  // fff
    {kBitmap, 16514, ":/icons/interim/palette/16514.svg", kPicture},  // Fortissimo
    {kBitmap, 16513, ":/icons/interim/palette/16513.svg", kPicture},  // Forte
    {kBitmap, 16512, ":/icons/interim/palette/16512.svg", kPicture},  // Mezzoforte
    {kBitmap, 16558, ":/icons/interim/palette/16558.svg", kPicture},  // Fortepiano
    {kBitmap, 16511, ":/icons/interim/palette/16511.svg", kPicture},  // Mezzopiano
    {kBitmap, 16510, ":/icons/interim/palette/16510.svg", kPicture},  // Piano
    {kBitmap, 16509, ":/icons/interim/palette/16509.svg", kPicture},  // Pianissimo
    {kBitmap, 16508, ":/icons/interim/palette/16508.svg", kPicture},  // ppp
    {kBitmap, 16554, ":/icons/interim/palette/16554.svg", kPicture},  // pppp
    {kBitmap, 16516, ":/icons/interim/palette/16516.svg", kPicture},  // Sforzato
    {kBitmap, 16517, ":/icons/interim/palette/16517.svg", kPicture},  // Sforzando
    {kBitmap, 16563, ":/icons/interim/palette/16563.svg", kPicture},  // Expression
    {kBitmap, 16534, ":/icons/interim/palette/16534.svg", kPicture},  // Pedal
    {kBitmap, 16535, ":/icons/interim/palette/16535.svg", kPicture},  // Pedal
    {kBitmap, 16532, ":/icons/interim/palette/16532.svg", kPicture},  // Pedal
    {kBitmap, 16533, ":/icons/interim/palette/16533.svg", kPicture},  // Pedal
    {kBitmap, 16549, ":/icons/interim/palette/16549.svg", kPicture},  // Down Bow
    {kBitmap, 16550, ":/icons/interim/palette/16550.svg", kPicture},  // Up Bow
    {kBitmap, 16482, ":/icons/interim/palette/16482.svg", kPicture},  // C Major / A Minor
    {kBitmap, 16483, ":/icons/interim/palette/16483.svg", kPicture},  // G Major / E Minor
    {kBitmap, 16484, ":/icons/interim/palette/16484.svg", kPicture},  // D Major / B Minor
    {kBitmap, 16485, ":/icons/interim/palette/16485.svg", kPicture},  // A Major / F# Minor
    {kBitmap, 16486, ":/icons/interim/palette/16486.svg", kPicture},  // E Major / C# Minor
    {kBitmap, 16487, ":/icons/interim/palette/16487.svg", kPicture},  // B Major / G# Minor
    {kBitmap, 16488, ":/icons/interim/palette/16488.svg", kPicture},  // F# Major / D# Minor
    {kBitmap, 16489, ":/icons/interim/palette/16489.svg", kPicture},  // C# Major / A# Minor
    {kBitmap, 16490, ":/icons/interim/palette/16490.svg", kPicture},  // F Major / D Minor
    {kBitmap, 16491, ":/icons/interim/palette/16491.svg", kPicture},  // Bb Major / G Minor
    {kBitmap, 16492, ":/icons/interim/palette/16492.svg", kPicture},  // Eb Major / C Minor
    {kBitmap, 16493, ":/icons/interim/palette/16493.svg", kPicture},  // Ab Major / F Minor
    {kBitmap, 16494, ":/icons/interim/palette/16494.svg", kPicture},  // Db Major / Bb Minor
    {kBitmap, 16495, ":/icons/interim/palette/16495.svg", kPicture},  // Gb Major / Eb Minor
    {kBitmap, 16496, ":/icons/interim/palette/16496.svg", kPicture},  // Cb Major / Ab Minor
    {kBitmap, 16400, ":/icons/interim/palette/16400.svg", kPicture},  // Note 2/1
    {kBitmap, 16401, ":/icons/interim/palette/16401.svg", kPicture},  // Note 1/1
    {kBitmap, 16402, ":/icons/interim/palette/16402.svg", kPicture},  // Note 1/2
    {kBitmap, 16403, ":/icons/interim/palette/16403.svg", kPicture},  // Note 1/4
    {kBitmap, 16404, ":/icons/interim/palette/16404.svg", kPicture},  // Note 1/8
    {kBitmap, 16405, ":/icons/interim/palette/16405.svg", kPicture},  // Note 1/16
    {kBitmap, 16406, ":/icons/interim/palette/16406.svg", kPicture},  // Note 1/32
    {kBitmap, 16407, ":/icons/interim/palette/16407.svg", kPicture},  // Note 1/64
    {kBitmap, 16408, ":/icons/interim/palette/16408.svg", kPicture},  // Note 1/128
    {kBitmap, 16409, ":/icons/interim/palette/16409.svg", kPicture},  // Cluster
    {kBitmap, 16414, ":/icons/interim/palette/16414.svg", kPicture},  // Tie
    {kBitmap, 16415, ":/icons/interim/palette/16415.svg", kPicture},  // Multiple Tie
    {kBitmap, 16432, ":/icons/interim/palette/16432.svg", kPicture},  // Dot
    {kBitmap, 16433, ":/icons/interim/palette/16433.svg", kPicture},  // Double Dot
    {kBitmap, 16575, ":/icons/interim/palette/16575.svg", kPicture},  // Appoggiatura
    {kBitmap, 16574, ":/icons/interim/palette/16574.svg", kPicture},  // Acciaccatura
    {kBitmap, 16410, ":/icons/interim/palette/16410.svg", kPicture},  // Right Beam
    {kBitmap, 16412, ":/icons/interim/palette/16412.svg", kPicture},  // Left Beam
    {kBitmap, 16411, ":/icons/interim/palette/16411.svg", kPicture},  // Middle Beam
    {kBitmap, 16546, ":/icons/interim/palette/16546.svg", kPicture},  // Ottava alto
    {kBitmap, 16547, ":/icons/interim/palette/16547.svg", kPicture},  // Ottava basso
    {kBitmap, 16422, ":/icons/interim/palette/16422.svg", kPicture},  // Rest 2/1
    {kBitmap, 16423, ":/icons/interim/palette/16423.svg", kPicture},  // Rest 1/1
    {kBitmap, 16424, ":/icons/interim/palette/16424.svg", kPicture},  // Rest 1/2
    {kBitmap, 16425, ":/icons/interim/palette/16425.svg", kPicture},  // Rest 1/4
    {kBitmap, 16426, ":/icons/interim/palette/16426.svg", kPicture},  // Rest 1/8
    {kBitmap, 16427, ":/icons/interim/palette/16427.svg", kPicture},  // Rest 1/16
    {kBitmap, 16428, ":/icons/interim/palette/16428.svg", kPicture},  // Rest 1/32
    {kBitmap, 16429, ":/icons/interim/palette/16429.svg", kPicture},  // Rest 1/64
    {kBitmap, 16430, ":/icons/interim/palette/16430.svg", kPicture},  // Rest 1/128
    {kBitmap, 16431, ":/icons/interim/palette/16431.svg", kPicture},  // Multiple-measure Rest
    {kBitmap, 16528, ":/icons/interim/palette/16528.svg", kPicture},  // Metronome Mark
    {kBitmap, 16518, ":/icons/interim/palette/16518.svg", kPicture},  // Lento
    {kBitmap, 16519, ":/icons/interim/palette/16519.svg", kPicture},  // Largo
    {kBitmap, 16520, ":/icons/interim/palette/16520.svg", kPicture},  // Adagio
    {kBitmap, 16521, ":/icons/interim/palette/16521.svg", kPicture},  // Andante
    {kBitmap, 16522, ":/icons/interim/palette/16522.svg", kPicture},  // Allegro
    {kBitmap, 16523, ":/icons/interim/palette/16523.svg", kPicture},  // Allegretto
    {kBitmap, 16524, ":/icons/interim/palette/16524.svg", kPicture},  // Presto
    {kBitmap, 16525, ":/icons/interim/palette/16525.svg", kPicture},  // Prestissimo
    {kBitmap, 16562, ":/icons/interim/palette/16562.svg", kPicture},  // a tempo
    {kBitmap, 16527, ":/icons/interim/palette/16527.svg", kPicture},  // Accelerando
    {kBitmap, 16552, ":/icons/interim/palette/16552.svg", kPicture},  // decel.
    {kBitmap, 16526, ":/icons/interim/palette/16526.svg", kPicture},  // Ritenuto
    {kBitmap, 16529, ":/icons/interim/palette/16529.svg", kPicture},  // Text
    {kBitmap, 16530, ":/icons/interim/palette/16530.svg", kPicture},  // Lyric
    {kBitmap, 16531, ":/icons/interim/palette/16531.svg", kPicture},  // Guitar chord
    {kBitmap, 16577, ":/icons/interim/palette/16577.svg", kPicture},  // Rehearsal marks
    {kBitmap, 16551, ":/icons/interim/palette/16551.svg", kPicture},  // Breath
    {kBitmap, 32957, ":/icons/interim/palette/32957.svg", kPicture},  // Edit the shape or position of notation object
    {kBitmap, 16474, ":/icons/interim/palette/16474.svg", kPicture},  // Time Signature 4/0
    {kBitmap, 16475, ":/icons/interim/palette/16475.svg", kPicture},  // Time Signature 2/0
    {kBitmap, 16476, ":/icons/interim/palette/16476.svg", kPicture},  // Time Signature
    {kBitmap, 16477, ":/icons/interim/palette/16477.svg", kPicture},  // Time Signature
    {kBitmap, 16478, ":/icons/interim/palette/16478.svg", kPicture},  // Time Signature
    {kBitmap, 16479, ":/icons/interim/palette/16479.svg", kPicture},  // Time Signature
    {kBitmap, 16480, ":/icons/interim/palette/16480.svg", kPicture},  // Time Signature
    {kBitmap, 16481, ":/icons/interim/palette/16481.svg", kPicture},  // Time Signature
    {kBitmap, 16497, ":/icons/interim/palette/16497.svg", kPicture},  // Time Signature (other)
    {kBitmap, 16498, ":/icons/interim/palette/16498.svg", kPicture},  // Duplet
    {kBitmap, 16499, ":/icons/interim/palette/16499.svg", kPicture},  // Triplet
    {kBitmap, 16500, ":/icons/interim/palette/16500.svg", kPicture},  // Quadruplet
    {kBitmap, 16501, ":/icons/interim/palette/16501.svg", kPicture},  // Quintuplet
    {kBitmap, 16502, ":/icons/interim/palette/16502.svg", kPicture},  // Sextuplet
    {kBitmap, 16561, ":/icons/interim/palette/16561.svg", kPicture},  // Septuplet
    {kBitmap, 16503, ":/icons/interim/palette/16503.svg", kPicture},  // Custom Rhythmic Group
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
