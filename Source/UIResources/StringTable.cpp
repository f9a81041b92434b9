#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

struct StringEntry
{
    unsigned int id;
    const char* text;
};

// Sorted by identifier.  The texts are the English sources; translations are
// looked up under the context "StringTable".
const StringEntry kStrings[] = {
    {35, QT_TRANSLATE_NOOP("StringTable", "Incorrect file version")},
    {162, QT_TRANSLATE_NOOP("StringTable", "File corrupted")},
    {1171, QT_TRANSLATE_NOOP("StringTable", "To beginning\nTo beginning")},
    {1172, QT_TRANSLATE_NOOP("StringTable", "Stop\nStop")},
    {1173, QT_TRANSLATE_NOOP("StringTable", "Play/Pause\nPlay/Pause")},
    {1175, QT_TRANSLATE_NOOP("StringTable", "Spring-loaded tempo slider\nTempo")},
    {16400, QT_TRANSLATE_NOOP("StringTable", "Note 2/1")},
    {16401, QT_TRANSLATE_NOOP("StringTable", "Note 1/1")},
    {16402, QT_TRANSLATE_NOOP("StringTable", "Note 1/2")},
    {16403, QT_TRANSLATE_NOOP("StringTable", "Note 1/4")},
    {16404, QT_TRANSLATE_NOOP("StringTable", "Note 1/8")},
    {16405, QT_TRANSLATE_NOOP("StringTable", "Note 1/16")},
    {16406, QT_TRANSLATE_NOOP("StringTable", "Note 1/32")},
    {16407, QT_TRANSLATE_NOOP("StringTable", "Note 1/64")},
    {16408, QT_TRANSLATE_NOOP("StringTable", "Note 1/128")},
    {16409, QT_TRANSLATE_NOOP("StringTable", "Cluster")},
    {16410, QT_TRANSLATE_NOOP("StringTable", "Right Beam")},
    {16411, QT_TRANSLATE_NOOP("StringTable", "Middle Beam")},
    {16412, QT_TRANSLATE_NOOP("StringTable", "Left Beam")},
    {16414, QT_TRANSLATE_NOOP("StringTable", "Tie")},
    {16415, QT_TRANSLATE_NOOP("StringTable", "Multiple Tie")},
    {16416, QT_TRANSLATE_NOOP("StringTable", "Sharp")},
    {16417, QT_TRANSLATE_NOOP("StringTable", "Double Sharp")},
    {16418, QT_TRANSLATE_NOOP("StringTable", "Flat")},
    {16419, QT_TRANSLATE_NOOP("StringTable", "Double Flat")},
    {16420, QT_TRANSLATE_NOOP("StringTable", "Natural")},
    {16421, QT_TRANSLATE_NOOP("StringTable", "Parenthesis")},
    {16422, QT_TRANSLATE_NOOP("StringTable", "Rest 2/1")},
    {16423, QT_TRANSLATE_NOOP("StringTable", "Rest 1/1")},
    {16424, QT_TRANSLATE_NOOP("StringTable", "Rest 1/2")},
    {16425, QT_TRANSLATE_NOOP("StringTable", "Rest 1/4")},
    {16426, QT_TRANSLATE_NOOP("StringTable", "Rest 1/8")},
    {16427, QT_TRANSLATE_NOOP("StringTable", "Rest 1/16")},
    {16428, QT_TRANSLATE_NOOP("StringTable", "Rest 1/32")},
    {16429, QT_TRANSLATE_NOOP("StringTable", "Rest 1/64")},
    {16430, QT_TRANSLATE_NOOP("StringTable", "Rest 1/128")},
    {16431, QT_TRANSLATE_NOOP("StringTable", "Multiple-measure Rest")},
    {16432, QT_TRANSLATE_NOOP("StringTable", "Dot")},
    {16433, QT_TRANSLATE_NOOP("StringTable", "Double Dot")},
    {16434, QT_TRANSLATE_NOOP("StringTable", "Staccato")},
    {16435, QT_TRANSLATE_NOOP("StringTable", "Tenuto")},
    {16436, QT_TRANSLATE_NOOP("StringTable", "Legato")},
    {16437, QT_TRANSLATE_NOOP("StringTable", "Accent")},
    {16438, QT_TRANSLATE_NOOP("StringTable", "Soft Accent")},
    {16439, QT_TRANSLATE_NOOP("StringTable", "Fermata")},
    {16440, QT_TRANSLATE_NOOP("StringTable", "Trill")},
    {16441, QT_TRANSLATE_NOOP("StringTable", "Mordent")},
    {16442, QT_TRANSLATE_NOOP("StringTable", "Inverted Mordent")},
    {16443, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16444, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16445, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16446, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16447, QT_TRANSLATE_NOOP("StringTable", "Treble Clef")},
    {16448, QT_TRANSLATE_NOOP("StringTable", "Bass Clef")},
    {16449, QT_TRANSLATE_NOOP("StringTable", "Mezzosoprano Clef")},
    {16450, QT_TRANSLATE_NOOP("StringTable", "Alto Clef")},
    {16451, QT_TRANSLATE_NOOP("StringTable", "Tenor Clef")},
    {16452, QT_TRANSLATE_NOOP("StringTable", "Ottava Alta")},
    {16453, QT_TRANSLATE_NOOP("StringTable", "Ottava Bassa")},
    {16454, QT_TRANSLATE_NOOP("StringTable", "Ottava Alta")},
    {16455, QT_TRANSLATE_NOOP("StringTable", "Ottava Bassa")},
    {16456, QT_TRANSLATE_NOOP("StringTable", "Barline")},
    {16457, QT_TRANSLATE_NOOP("StringTable", "Double Barline")},
    {16458, QT_TRANSLATE_NOOP("StringTable", "Ending Barline")},
    {16459, QT_TRANSLATE_NOOP("StringTable", "Left Repeat")},
    {16460, QT_TRANSLATE_NOOP("StringTable", "Right Repeat")},
    {16461, QT_TRANSLATE_NOOP("StringTable", "Double Repeat")},
    {16462, QT_TRANSLATE_NOOP("StringTable", "Da Capo al Coda")},
    {16463, QT_TRANSLATE_NOOP("StringTable", "Da Capo Al Fine")},
    {16464, QT_TRANSLATE_NOOP("StringTable", "Dal Segno al Coda")},
    {16465, QT_TRANSLATE_NOOP("StringTable", "Da Capo Al Segno")},
    {16466, QT_TRANSLATE_NOOP("StringTable", "Fine")},
    {16467, QT_TRANSLATE_NOOP("StringTable", "Segno")},
    {16468, QT_TRANSLATE_NOOP("StringTable", "Start of alternative repetition")},
    {16469, QT_TRANSLATE_NOOP("StringTable", "End of alternative repetition")},
    {16470, QT_TRANSLATE_NOOP("StringTable", "Dal Segno al Fine")},
    {16471, QT_TRANSLATE_NOOP("StringTable", "Coda")},
    {16472, QT_TRANSLATE_NOOP("StringTable", "To Coda")},
    {16473, QT_TRANSLATE_NOOP("StringTable", "Repeat last measure")},
    {16474, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16475, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16476, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16477, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16478, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16479, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16480, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16481, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16482, QT_TRANSLATE_NOOP("StringTable", "C Major / A Minor")},
    {16483, QT_TRANSLATE_NOOP("StringTable", "G Major / E Minor")},
    {16484, QT_TRANSLATE_NOOP("StringTable", "D Major / B Minor")},
    {16485, QT_TRANSLATE_NOOP("StringTable", "A Major / F# Minor")},
    {16486, QT_TRANSLATE_NOOP("StringTable", "E Major / C# Minor")},
    {16487, QT_TRANSLATE_NOOP("StringTable", "B Major / G# Minor")},
    {16488, QT_TRANSLATE_NOOP("StringTable", "F# Major / D# Minor")},
    {16489, QT_TRANSLATE_NOOP("StringTable", "C# Major / A# Minor")},
    {16490, QT_TRANSLATE_NOOP("StringTable", "F Major / D Minor")},
    {16491, QT_TRANSLATE_NOOP("StringTable", "Bb Major / G Minor")},
    {16492, QT_TRANSLATE_NOOP("StringTable", "Eb Major / C Minor")},
    {16493, QT_TRANSLATE_NOOP("StringTable", "Ab Major / F Minor")},
    {16494, QT_TRANSLATE_NOOP("StringTable", "Db Major / Bb Minor")},
    {16495, QT_TRANSLATE_NOOP("StringTable", "Gb Major / Eb Minor")},
    {16496, QT_TRANSLATE_NOOP("StringTable", "Cb Major / Ab Minor")},
    {16497, QT_TRANSLATE_NOOP("StringTable", "Time Signature")},
    {16498, QT_TRANSLATE_NOOP("StringTable", "Duplet")},
    {16499, QT_TRANSLATE_NOOP("StringTable", "Triplet")},
    {16500, QT_TRANSLATE_NOOP("StringTable", "Quadruplet")},
    {16501, QT_TRANSLATE_NOOP("StringTable", "Quintuplet")},
    {16502, QT_TRANSLATE_NOOP("StringTable", "Sextuplet")},
    {16503, QT_TRANSLATE_NOOP("StringTable", "Custom Rhythmic Group")},
    {16504, QT_TRANSLATE_NOOP("StringTable", "Crescendo")},
    {16505, QT_TRANSLATE_NOOP("StringTable", "Decrescendo")},
    {16506, QT_TRANSLATE_NOOP("StringTable", "Crescendo")},
    {16507, QT_TRANSLATE_NOOP("StringTable", "Decrescendo")},
    {16508, QT_TRANSLATE_NOOP("StringTable", "ppp")},
    {16509, QT_TRANSLATE_NOOP("StringTable", "Pianissimo")},
    {16510, QT_TRANSLATE_NOOP("StringTable", "Piano")},
    {16511, QT_TRANSLATE_NOOP("StringTable", "Mezzopiano")},
    {16512, QT_TRANSLATE_NOOP("StringTable", "Mezzoforte")},
    {16513, QT_TRANSLATE_NOOP("StringTable", "Forte")},
    {16514, QT_TRANSLATE_NOOP("StringTable", "Fortissimo")},
    {16515, QT_TRANSLATE_NOOP("StringTable", "fff")},
    {16516, QT_TRANSLATE_NOOP("StringTable", "Sforzato")},
    {16517, QT_TRANSLATE_NOOP("StringTable", "Sforzando")},
    {16518, QT_TRANSLATE_NOOP("StringTable", "Lento")},
    {16519, QT_TRANSLATE_NOOP("StringTable", "Largo")},
    {16520, QT_TRANSLATE_NOOP("StringTable", "Adagio")},
    {16521, QT_TRANSLATE_NOOP("StringTable", "Andante")},
    {16522, QT_TRANSLATE_NOOP("StringTable", "Allegro")},
    {16523, QT_TRANSLATE_NOOP("StringTable", "Allegretto")},
    {16524, QT_TRANSLATE_NOOP("StringTable", "Presto")},
    {16525, QT_TRANSLATE_NOOP("StringTable", "Prestissimo")},
    {16526, QT_TRANSLATE_NOOP("StringTable", "Ritenuto")},
    {16527, QT_TRANSLATE_NOOP("StringTable", "Accelerando")},
    {16528, QT_TRANSLATE_NOOP("StringTable", "Metronome Mark")},
    {16532, QT_TRANSLATE_NOOP("StringTable", "Pedal")},
    {16533, QT_TRANSLATE_NOOP("StringTable", "Pedal")},
    {16534, QT_TRANSLATE_NOOP("StringTable", "Pedal")},
    {16535, QT_TRANSLATE_NOOP("StringTable", "Pedal")},
    {16546, QT_TRANSLATE_NOOP("StringTable", "Ottava alto")},
    {16547, QT_TRANSLATE_NOOP("StringTable", "Ottava basso")},
    {16548, QT_TRANSLATE_NOOP("StringTable", "Turn")},
    {16549, QT_TRANSLATE_NOOP("StringTable", "Down Bow")},
    {16550, QT_TRANSLATE_NOOP("StringTable", "Up Bow")},
    {16551, QT_TRANSLATE_NOOP("StringTable", "Breath")},
    {16552, QT_TRANSLATE_NOOP("StringTable", "decel.")},
    {16554, QT_TRANSLATE_NOOP("StringTable", "pppp")},
    {16555, QT_TRANSLATE_NOOP("StringTable", "ffff")},
    {16556, QT_TRANSLATE_NOOP("StringTable", "Arpeggio")},
    {16557, QT_TRANSLATE_NOOP("StringTable", "Glissando")},
    {16558, QT_TRANSLATE_NOOP("StringTable", "Fortepiano")},
    {16559, QT_TRANSLATE_NOOP("StringTable", "Da Capo")},
    {16560, QT_TRANSLATE_NOOP("StringTable", "Dal Segno")},
    {16561, QT_TRANSLATE_NOOP("StringTable", "Septuplet")},
    {16562, QT_TRANSLATE_NOOP("StringTable", "a tempo")},
    {16563, QT_TRANSLATE_NOOP("StringTable", "Expression")},
    {16564, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16565, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16566, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16567, QT_TRANSLATE_NOOP("StringTable", "Tremolo")},
    {16574, QT_TRANSLATE_NOOP("StringTable", "Acciaccatura")},
    {16575, QT_TRANSLATE_NOOP("StringTable", "Appoggiatura")},
    {24700, QT_TRANSLATE_NOOP("StringTable", " A4 (210x297 mm)")},
    {24701, QT_TRANSLATE_NOOP("StringTable", " Letter (8.5x11 in)")},
    {24702, QT_TRANSLATE_NOOP("StringTable", " Legal (8.5x14 in)")},
    {32957, QT_TRANSLATE_NOOP("StringTable", "Edit the shape or position of notation object")},
    {57601, QT_TRANSLATE_NOOP("StringTable", "Open an existing document\nOpen")},
    {61443, QT_TRANSLATE_NOOP("StringTable", "untitled")},
    {61446, QT_TRANSLATE_NOOP("StringTable", "The file is unnamed")},
    {61697, QT_TRANSLATE_NOOP("StringTable", "%1 was not found.")},
    {61699, QT_TRANSLATE_NOOP("StringTable", "Save changes to %1?")},
    {61702, QT_TRANSLATE_NOOP("StringTable", "Failed to start printing.")},
    {61712, QT_TRANSLATE_NOOP("StringTable", "Please enter an integer")},
    {61713, QT_TRANSLATE_NOOP("StringTable", "Please enter an real value")},
    {61714, QT_TRANSLATE_NOOP("StringTable", "Please enter an integer between %d and %d.")},
    {61715, QT_TRANSLATE_NOOP("StringTable", "Please enter an real value beetween %1 and %2")},
    {61716, QT_TRANSLATE_NOOP("StringTable", "Please enter text shorter than %1 characters")},
    {61856, QT_TRANSLATE_NOOP("StringTable", "No error")},
    {61857, QT_TRANSLATE_NOOP("StringTable", "Generic error occured")},
    {61858, QT_TRANSLATE_NOOP("StringTable", "File was not found")},
    {61859, QT_TRANSLATE_NOOP("StringTable", "Bad file path")},
    {61860, QT_TRANSLATE_NOOP("StringTable", "Too many files are opened")},
    {61861, QT_TRANSLATE_NOOP("StringTable", "Access denied")},
    {61862, QT_TRANSLATE_NOOP("StringTable", "The file is invalid")},
    {61863, QT_TRANSLATE_NOOP("StringTable", "Unknown error")},
    {61864, QT_TRANSLATE_NOOP("StringTable", "The directory is full")},
    {61865, QT_TRANSLATE_NOOP("StringTable", "Seek failed")},
    {61866, QT_TRANSLATE_NOOP("StringTable", "A hardware input/output error")},
    {61867, QT_TRANSLATE_NOOP("StringTable", "A sharing violation occured")},
    {61868, QT_TRANSLATE_NOOP("StringTable", "A locking violation occured")},
    {61869, QT_TRANSLATE_NOOP("StringTable", "The disk is full")},
    {61870, QT_TRANSLATE_NOOP("StringTable", "The end of file occured")},
    {64147, QT_TRANSLATE_NOOP("StringTable", "Exclamation")},
    {64201, QT_TRANSLATE_NOOP("StringTable", "Question")},
};

// The printf conversions of a text in order, each as its length modifier and
// conversion letter ("d", "ls", "n"); flags, widths and precisions are left out.
QStringList PrintfConversions(const QString& text)
{
    static const QString kConversions = QStringLiteral("diouxXeEfFgGaAcCsSpn");
    static const QString kLengths = QStringLiteral("hlLqjzt");
    QStringList found;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%'))
            continue;
        int j = i + 1;
        if (j < text.size() && text[j] == QLatin1Char('%')) {
            i = j;
            continue;
        }
        while (j < text.size() && QStringLiteral("-+ #0'").contains(text[j]))
            ++j;
        while (j < text.size() && (text[j].isDigit() || text[j] == QLatin1Char('*') || text[j] == QLatin1Char('.')))
            ++j;
        const int lengthStart = j;
        while (j < text.size() && kLengths.contains(text[j]))
            ++j;
        if (j < text.size() && kConversions.contains(text[j]))
            found << text.mid(lengthStart, j - lengthStart + 1);
        i = j;
    }
    return found;
}

} // namespace

bool HasSameConversions(const QString& source, const QString& translation)
{
    return PrintfConversions(source) == PrintfConversions(translation);
}

QString GetMFCString(unsigned int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, unsigned int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id)
        return QString();
    const QString source = QString::fromUtf8(it->text);
    const QString translated = QCoreApplication::translate("StringTable", it->text);
    // Texts serve as printf formats: a translation whose conversions differ
    // from the original's could read arguments that were never passed.
    return HasSameConversions(source, translated) ? translated : source;
}

} // namespace qn
