#include "Recognition/Text/OCRSpecialStrings.h"

namespace qn {

namespace {
using S = COCRSpecialStrings;
} // namespace

// Dynamics varieties count from ppp (0) up to fff (7), then the accents;
// crescendo words 0 crescendo, 1 decrescendo; tempo changes 0 faster,
// 1 slower; tempo words carry their metronome mark (0: back to tempo);
// repeat instructions 1 fine, 2 D.C., 3 D.S., 4 to coda, 5 D.S. al coda,
// 6 D.C. al fine, 7 D.S. al fine, 8 D.C. al coda.
const OCRSpecialString COCRSpecialStrings::data[] = {
    {"ppp", S::kDynamics, 0, true, "ppp", 0, true},
    {"pp", S::kDynamics, 1, true, "pp", 0, false},
    {"p", S::kDynamics, 2, true, "p", 0, false},
    {"mp", S::kDynamics, 3, true, "mp", 0, true},
    {"mf", S::kDynamics, 4, true, "mf", 0, false},
    {"f", S::kDynamics, 5, true, "f", 0, true},
    {"ff", S::kDynamics, 6, true, "ff", 0, true},
    {"fff", S::kDynamics, 7, true, "fff", 0, true},
    {"sf", S::kDynamics, 8, true, "sf", 0, true},
    {"sfz", S::kDynamics, 9, true, "sfz", 0, true},
    {"fz", S::kDynamics, 10, true, "fz", 0, true},
    {"fp", S::kDynamics, 11, true, "fp", 0, true},
    {"rfz", S::kDynamics, 12, true, "rfz", 0, true},
    {"sfp", S::kDynamics, 13, true, "sfp", 0, true},
    {"cresc", S::kCrescendo, 0, false, "cresc.", 0, false},
    {"cresc,", S::kCrescendo, 0, false, "cresc.", 0, false},
    {"cresc.", S::kCrescendo, 0, false, "cresc.", 0, false},
    {"crescendo", S::kCrescendo, 0, false, "crescendo", 0, true},
    {"decresc", S::kCrescendo, 1, false, "decresc.", 0, false},
    {"decresc.", S::kCrescendo, 1, false, "decresc.", 0, true},
    {"decrescendo", S::kCrescendo, 1, false, "decrescendo", 0, true},
    {"dim", S::kCrescendo, 1, false, "dim.", 0, true},
    {"dim.", S::kCrescendo, 1, false, "dim.", 0, true},
    {"diminuendo", S::kCrescendo, 1, false, "diminuendo", 0, true},
    {"accel.", S::kTempoChange, 0, false, "accel.", 0, false},
    {"accel", S::kTempoChange, 0, false, "accel.", 0, true},
    {"accelerando", S::kTempoChange, 0, false, "accelerando", 0, true},
    {"poco rit.", S::kTempoChange, 1, false, "poco rit.", 0, false},
    {"rit.", S::kTempoChange, 1, false, "rit.", 0, true},
    {"rit", S::kTempoChange, 1, false, "rit.", 0, true},
    {"ritard.", S::kTempoChange, 1, false, "ritard.", 0, true},
    {"ritardando", S::kTempoChange, 1, false, "ritardando", 0, true},
    {"rall.", S::kTempoChange, 1, false, "rall.", 0, true},
    {"rallentando", S::kTempoChange, 1, false, "rallentando", 0, true},
    {"Grave", S::kTempo, 40, false, "Grave", 0, true},
    {"Largo", S::kTempo, 50, false, "Largo", 0, true},
    {"Lento", S::kTempo, 52, false, "Lento", 0, false},
    {"Larghetto", S::kTempo, 63, false, "Larghetto", 0, true},
    {"Adagio", S::kTempo, 70, false, "Adagio", 0, true},
    {"Andante", S::kTempo, 92, false, "Andante", 0, true},
    {"Andantino", S::kTempo, 100, false, "Andantino", 0, true},
    {"Moderato", S::kTempo, 114, false, "Moderato", 0, true},
    {"Allegretto", S::kTempo, 116, false, "Allegretto", 0, true},
    {"Allegro", S::kTempo, 132, false, "Allegro", 0, false},
    {"Vivace", S::kTempo, 160, false, "Vivace", 0, true},
    {"Presto", S::kTempo, 180, false, "Presto", 0, true},
    {"Prestissimo", S::kTempo, 200, false, "Prestissimo", 0, true},
    {"a tempo", S::kTempo, 0, false, "a tempo", 0, false},
    {"fine", S::kJump, 1, false, "Fine", 0, false},
    {"D.C.", S::kJump, 2, true, "D.C.", 0, false},
    {"D.S.", S::kJump, 3, true, "D.S.", 0, true},
    {"To Coda", S::kJump, 4, false, "To Coda", 0, false},
    {"D.S. Al Coda", S::kJump, 5, false, "D.S. al Coda", 0, false},
    {"D.C. al Fine", S::kJump, 6, false, "D.C. al Fine", 0, true},
    {"D.S. al Fine", S::kJump, 7, false, "D.S. al Fine", 0, true},
    {"D.C. al Coda", S::kJump, 8, false, "D.C. al Coda", 0, true},
    {"tr", S::kTrill, 0, true, "tr", 0, false},
    {"8va", S::kOctave, S::kOctaveAbove, false, "8va", 0, false},
    {"8vb", S::kOctave, S::kOctaveBelow, false, "8vb", 0, false},
    {"8va bassa", S::kOctave, S::kOctaveBelow, false, "8va bassa", 0, true},
    {"", 0, 0, false, "", 0, false},
};

} // namespace qn
