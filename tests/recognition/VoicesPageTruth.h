// The notes of pages/notes/voices.ly (a piano page of six systems that
// repeat four measures: two voices on the upper stave, flipped beams and a
// beam reaching into the upper stave on the lower one), measure column by
// measure column, for the tests that read them back from a recognized score.
#pragma once

#include "Score/Chunks/NoteValues.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// What a note of the source is part of; a note may be several.
enum VoicesKind : unsigned {
    kTwoVoices = 1,   // the upper stave's two voices
    kBeamed = 2,      // under a beam
    kFlipped = 4,     // of a beam with stems on both sides
    kCrossStaff = 8,  // of the beam reaching into the upper stave
    kWholeNote = 16,
};

struct VoicesNote
{
    int step;       // diatonic: c' = 7, one a line or a space
    int value;      // written value (NoteValues.h)
    int dots;
    unsigned kind;  // VoicesKind bits
    int stem = 0;   // the source's stem: 1 up, -1 down, 0 left to the engraver
};

constexpr int kVoicesSystems = 6;
constexpr int kVoicesColumns = 4 * kVoicesSystems;

// The source's notes of each measure column (both staves), in reading order.
inline std::vector<std::vector<VoicesNote>> VoicesPageColumns()
{
    // One voice of one measure: LilyPond names with their values and dots,
    // what they belong to, which of them lie under a beam ('1') and, where
    // the source sets it, each one's stem ('u' up, 'd' down).
    struct Part
    {
        const char* notes;
        unsigned kind;
        const char* beamed;
        const char* stems = nullptr;
    };
    static const Part kPattern[4][3] = {
        {{"e''4 c''4 g'4 f''8 e''8", kTwoVoices, "00011"},
         {"c''4 b'4 g'4 a'4", kTwoVoices, "0000"},
         {"c4 e4 g4 c'4", 0, "0000"}},
        {{"g''16 f''16 e''16 d''16 c''8 e''8 d''2", kTwoVoices, "1111110"},
         {"e'2 f'4 g'4", kTwoVoices, "000"},
         {"c,8 c'8 e,8 e'8 f4 g4", kFlipped, "111100", "udud00"}},
        {{"c''32 d''32 e''32 f''32 g''32 a''32 b''32 c'''32 c'''4 b''8. a''16 g''4", kTwoVoices, "111111110110"},
         {"a'2 e'4 d'4", kTwoVoices, "000"},
         {"c8 e8 g8 c'8 d4 e4", kCrossStaff, "111100"}},
        {{"e''1", kTwoVoices | kWholeNote, "0"}, {"g'2 e'2", kTwoVoices, "00"}, {"c2 g,2", 0, "00"}}};
    static const std::string letters = "cdefgab";
    std::vector<std::vector<VoicesNote>> columns;
    for (int system = 0; system < kVoicesSystems; ++system)
        for (const auto& measure : kPattern) {
            std::vector<VoicesNote> column;
            for (const Part& part : measure) {
                std::istringstream words(part.notes);
                std::string name;
                for (int k = 0; words >> name; ++k) {
                    VoicesNote note{static_cast<int>(letters.find(name[0])), kWhole, 0, part.kind};
                    size_t i = 1;
                    for (; i < name.size() && (name[i] == '\'' || name[i] == ','); ++i)
                        note.step += name[i] == '\'' ? 7 : -7;
                    for (int d = 1; d < std::atoi(name.c_str() + i); d *= 2)
                        ++note.value;
                    note.dots = static_cast<int>(name.size() - name.find_last_not_of('.') - 1);
                    if (part.stems != nullptr)
                        note.stem = part.stems[k] == 'u' ? 1 : part.stems[k] == 'd' ? -1 : 0;
                    if (part.beamed[k] == '1')
                        note.kind |= kBeamed;
                    else
                        note.kind &= ~(kFlipped | kCrossStaff);
                    column.push_back(note);
                }
            }
            columns.push_back(column);
        }
    return columns;
}

// The MIDI key of a diatonic step of the source (C major, no accidentals).
inline int VoicesMidiKey(int step)
{
    static const int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return 48 + 12 * octave + kSemitones[step - 7 * octave];
}

} // namespace qn::test
