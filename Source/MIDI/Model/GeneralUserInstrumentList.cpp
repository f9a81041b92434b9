#include "MIDI/Model/GeneralUserInstrumentList.h"

#include <QtCore/QObject>

namespace qn {

namespace {

// By program number; the names are the font's own, spelling included.
constexpr const char* kNames[128] = {
    // 0 to 7
    QT_TRANSLATE_NOOP("QObject", "Stereo Grand"), QT_TRANSLATE_NOOP("QObject", "Bright Grand"),
    QT_TRANSLATE_NOOP("QObject", "Electric Grand"), QT_TRANSLATE_NOOP("QObject", "Honky-Tonk"),
    QT_TRANSLATE_NOOP("QObject", "Tine Electric Piano"), QT_TRANSLATE_NOOP("QObject", "FM Electric  Piano"),
    QT_TRANSLATE_NOOP("QObject", "Harpsichord"), QT_TRANSLATE_NOOP("QObject", "Clavinet"),
    // 8 to 15
    QT_TRANSLATE_NOOP("QObject", "Celeste"), QT_TRANSLATE_NOOP("QObject", "Glockenspiel"),
    QT_TRANSLATE_NOOP("QObject", "Music Box"), QT_TRANSLATE_NOOP("QObject", "Vibraphone"),
    QT_TRANSLATE_NOOP("QObject", "Marimba"), QT_TRANSLATE_NOOP("QObject", "Xylophone"),
    QT_TRANSLATE_NOOP("QObject", "Tubular Bells"), QT_TRANSLATE_NOOP("QObject", "Dulcimer"),
    // 16 to 23
    QT_TRANSLATE_NOOP("QObject", "Tonewheel Organ"), QT_TRANSLATE_NOOP("QObject", "Percussive Organ"),
    QT_TRANSLATE_NOOP("QObject", "Rock Organ"), QT_TRANSLATE_NOOP("QObject", "Pipe Organ"),
    QT_TRANSLATE_NOOP("QObject", "Reed Organ"), QT_TRANSLATE_NOOP("QObject", "Accordian"),
    QT_TRANSLATE_NOOP("QObject", "Harmonica"), QT_TRANSLATE_NOOP("QObject", "Bandoneon"),
    // 24 to 31
    QT_TRANSLATE_NOOP("QObject", "Nylon Guitar"), QT_TRANSLATE_NOOP("QObject", "Steel Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Jazz Guitar"), QT_TRANSLATE_NOOP("QObject", "Clean Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Muted Guitar"), QT_TRANSLATE_NOOP("QObject", "Overdrive Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Distortion Guitar"), QT_TRANSLATE_NOOP("QObject", "Guitar Harmonics"),
    // 32 to 39
    QT_TRANSLATE_NOOP("QObject", "Acoustic Bass"), QT_TRANSLATE_NOOP("QObject", "Finger Bass"),
    QT_TRANSLATE_NOOP("QObject", "Pick Bass"), QT_TRANSLATE_NOOP("QObject", "Fretless Bass"),
    QT_TRANSLATE_NOOP("QObject", "Slap Bass 1"), QT_TRANSLATE_NOOP("QObject", "Slap Bass 2"),
    QT_TRANSLATE_NOOP("QObject", "Synth Bass 1"), QT_TRANSLATE_NOOP("QObject", "Synth Bass 2"),
    // 40 to 47
    QT_TRANSLATE_NOOP("QObject", "Violin"), QT_TRANSLATE_NOOP("QObject", "Viola"),
    QT_TRANSLATE_NOOP("QObject", "Cello"), QT_TRANSLATE_NOOP("QObject", "Double Bass"),
    QT_TRANSLATE_NOOP("QObject", "St. Trem. Strings"), QT_TRANSLATE_NOOP("QObject", "Pizzicato Strings"),
    QT_TRANSLATE_NOOP("QObject", "Orchestral Harp"), QT_TRANSLATE_NOOP("QObject", "Timpani"),
    // 48 to 55
    QT_TRANSLATE_NOOP("QObject", "St. Strings Fast"), QT_TRANSLATE_NOOP("QObject", "St. Strings Slow"),
    QT_TRANSLATE_NOOP("QObject", "Synth Strings 1"), QT_TRANSLATE_NOOP("QObject", "Synth Strings 2"),
    QT_TRANSLATE_NOOP("QObject", "Concert Choir"), QT_TRANSLATE_NOOP("QObject", "Voice Oohs"),
    QT_TRANSLATE_NOOP("QObject", "Synth Voice"), QT_TRANSLATE_NOOP("QObject", "Orchestra Hit"),
    // 56 to 63
    QT_TRANSLATE_NOOP("QObject", "Trumpet"), QT_TRANSLATE_NOOP("QObject", "Trombone"),
    QT_TRANSLATE_NOOP("QObject", "Tuba"), QT_TRANSLATE_NOOP("QObject", "Muted Trumpet"),
    QT_TRANSLATE_NOOP("QObject", "French Horns"), QT_TRANSLATE_NOOP("QObject", "Brass Section"),
    QT_TRANSLATE_NOOP("QObject", "Synth Brass 1"), QT_TRANSLATE_NOOP("QObject", "Synth Brass 2"),
    // 64 to 71
    QT_TRANSLATE_NOOP("QObject", "Soprano Sax"), QT_TRANSLATE_NOOP("QObject", "Alto Sax"),
    QT_TRANSLATE_NOOP("QObject", "Tenor Sax"), QT_TRANSLATE_NOOP("QObject", "Baritone Sax"),
    QT_TRANSLATE_NOOP("QObject", "Oboe"), QT_TRANSLATE_NOOP("QObject", "English Horn"),
    QT_TRANSLATE_NOOP("QObject", "Bassoon"), QT_TRANSLATE_NOOP("QObject", "Clarinet"),
    // 72 to 79
    QT_TRANSLATE_NOOP("QObject", "Piccolo"), QT_TRANSLATE_NOOP("QObject", "Flute"),
    QT_TRANSLATE_NOOP("QObject", "Recorder"), QT_TRANSLATE_NOOP("QObject", "Pan Flute"),
    QT_TRANSLATE_NOOP("QObject", "Bottle Blow"), QT_TRANSLATE_NOOP("QObject", "Shakuhachi"),
    QT_TRANSLATE_NOOP("QObject", "Irish Tin Whistle"), QT_TRANSLATE_NOOP("QObject", "Ocarina"),
    // 80 to 87
    QT_TRANSLATE_NOOP("QObject", "Square Lead"), QT_TRANSLATE_NOOP("QObject", "Saw Lead"),
    QT_TRANSLATE_NOOP("QObject", "Synth Calliope"), QT_TRANSLATE_NOOP("QObject", "Chiffer Lead"),
    QT_TRANSLATE_NOOP("QObject", "Charang"), QT_TRANSLATE_NOOP("QObject", "Solo Vox"),
    QT_TRANSLATE_NOOP("QObject", "5th Saw Wave"), QT_TRANSLATE_NOOP("QObject", "Bass & Lead"),
    // 88 to 95
    QT_TRANSLATE_NOOP("QObject", "Fantasia"), QT_TRANSLATE_NOOP("QObject", "Warm Pad"),
    QT_TRANSLATE_NOOP("QObject", "Polysynth"), QT_TRANSLATE_NOOP("QObject", "Space Voice"),
    QT_TRANSLATE_NOOP("QObject", "Bowed Glass"), QT_TRANSLATE_NOOP("QObject", "Metal Pad"),
    QT_TRANSLATE_NOOP("QObject", "Halo Pad"), QT_TRANSLATE_NOOP("QObject", "Sweep Pad"),
    // 96 to 103
    QT_TRANSLATE_NOOP("QObject", "Ice Rain"), QT_TRANSLATE_NOOP("QObject", "Soundtrack"),
    QT_TRANSLATE_NOOP("QObject", "Crystal"), QT_TRANSLATE_NOOP("QObject", "Atmosphere"),
    QT_TRANSLATE_NOOP("QObject", "Brightness"), QT_TRANSLATE_NOOP("QObject", "Goblin"),
    QT_TRANSLATE_NOOP("QObject", "Echo Drops"), QT_TRANSLATE_NOOP("QObject", "Star Theme"),
    // 104 to 111
    QT_TRANSLATE_NOOP("QObject", "Sitar"), QT_TRANSLATE_NOOP("QObject", "Banjo"),
    QT_TRANSLATE_NOOP("QObject", "Shamisen"), QT_TRANSLATE_NOOP("QObject", "Koto"),
    QT_TRANSLATE_NOOP("QObject", "Kalimba"), QT_TRANSLATE_NOOP("QObject", "Bagpipes"),
    QT_TRANSLATE_NOOP("QObject", "Fiddle"), QT_TRANSLATE_NOOP("QObject", "Shenai"),
    // 112 to 119
    QT_TRANSLATE_NOOP("QObject", "Tinker Bell"), QT_TRANSLATE_NOOP("QObject", "Agogo"),
    QT_TRANSLATE_NOOP("QObject", "Steel Drums"), QT_TRANSLATE_NOOP("QObject", "Wood Block"),
    QT_TRANSLATE_NOOP("QObject", "Taiko Drum"), QT_TRANSLATE_NOOP("QObject", "Melodic Tom"),
    QT_TRANSLATE_NOOP("QObject", "Synth Drum"), QT_TRANSLATE_NOOP("QObject", "Reverse Cymbal"),
    // 120 to 127
    QT_TRANSLATE_NOOP("QObject", "Fret Noise"), QT_TRANSLATE_NOOP("QObject", "Breath Noise"),
    QT_TRANSLATE_NOOP("QObject", "Seashore"), QT_TRANSLATE_NOOP("QObject", "Birds"),
    QT_TRANSLATE_NOOP("QObject", "Telephone 1"), QT_TRANSLATE_NOOP("QObject", "Helicopter"),
    QT_TRANSLATE_NOOP("QObject", "Applause"), QT_TRANSLATE_NOOP("QObject", "Gun Shot"),
};

} // namespace

const std::vector<QString>& GetGeneralUserInstrumentList()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> list;
        list.reserve(std::size(kNames));
        for (const char* name : kNames)
            list.push_back(QObject::tr(name));
        return list;
    }();
    return names;
}

} // namespace qn
