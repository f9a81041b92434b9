// The articulation marks of one stem, a value of fifteen bytes that the stem
// holds, compares and exchanges whole:
//
//   0 staccato, 1 accent, 2 soft accent, 3 turn, 4 tenuto, 5 mordent,
//     6 inverted mordent: placements (0 absent, negative above the notes,
//     positive below; -1 and +1 are written);
//   7 single-note tremolo: strokes through the stem, 0 to 4;
//   8 bowing, always above: 0 none, -1 down bow, -2 up bow;
//   9 sforzato mark, always above: 0 none, 1 sforzato, 2 sforzando;
//  10 staccato length, 11 tenuto lengthening, 12 accent velocity: a percent
//     in the low 7 bits, bit 7 switches the performance off;
//  13, 14 the accidental codes of the lower and upper auxiliary note of a
//     turn or mordent (0 none).
//
// The fermata is not in the set: stems and rests carry it themselves.
//
// In a record the bytes are written one each in the order 0 to 9, 12, 10,
// 11, 13, 14.  Files older than 513 have no byte 9, files older than 517
// no bytes 13 and 14; those keep their values when read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

// What a palette command inserts on a stem.
enum ArticulationType : int
{
    kArticulationNone = 0,
    kArticulationStaccato = 1,
    kArticulationTenuto = 2,
    kArticulationAccent = 3,
    kArticulationSoftAccent = 4,
    kArticulationTremolo1 = 5,
    kArticulationTremolo2 = 6,
    kArticulationTremolo3 = 7,
    kArticulationTremolo4 = 8,
    kArticulationDownBow = 9,
    kArticulationUpBow = 10,
    kArticulationSforzando = 11,
    kArticulationSforzato = 12,
    kArticulationTurn = 13,
    kArticulationMordent = 14,
    kArticulationInvertedMordent = 15
};

class CStemArticulation
{
public:
    enum Field : int
    {
        kStaccato = 0,
        kAccent = 1,
        kSoftAccent = 2,
        kTurn = 3,
        kTenuto = 4,
        kMordent = 5,
        kInvertedMordent = 6,
        kTremoloStrokes = 7,
        kBowing = 8,
        kSforzato = 9,
        kStaccatoPercent = 10,
        kTenutoPercent = 11,
        kAccentPercent = 12,
        kLowerAccidental = 13,
        kUpperAccidental = 14
    };
    static constexpr int kFields = 15;

    // Every byte 0 but the three percentages, which come from the
    // application's hidden settings 1068, 1064 and 1065 (50, 30 and 15
    // without settings).
    CStemArticulation();

    // The byte as stored (0 to 255) and as a signed placement (-128 to 127).
    int GetByte(Field field) const { return m_bytes[static_cast<std::size_t>(field)]; }
    int GetPlacement(Field field) const { return static_cast<int8_t>(m_bytes[static_cast<std::size_t>(field)]); }
    // Keeps the low 8 bits.
    void SetByte(Field field, int value) { m_bytes[static_cast<std::size_t>(field)] = static_cast<uint8_t>(value); }

    void Save(CENFSaver& saver) const;
    void Load(CENFLoader& loader);

    // A mark above the notes: a negative placement, a bowing or a sforzato.
    bool HasTopArticulation() const;
    // A mark below the notes: a positive placement.
    bool HasBottomArticulation() const;
    // Clears the marks above (tremolo, percentages and accidentals stay).
    void RemoveTopArticulation();
    // Clears the marks below.
    void RemoveBottomArticulation();

    // Puts the mark of the kind on the set, above (-1) or below (+1) where
    // it has a placement; a mark that is there takes the new placement, and
    // a turn or mordent clears the other two ornaments and both ornament
    // accidentals.  False, with nothing changed, for an unknown kind.
    bool Insert(ArticulationType kind, bool above);
    // The palette command of a kind (0 for an unknown one), and the kind of
    // a command (none for a command that inserts no articulation).
    static unsigned int GetCommand(ArticulationType kind);
    static ArticulationType GetArticulationForCommand(unsigned int command);

    bool operator==(const CStemArticulation& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const CStemArticulation& other) const { return !(*this == other); }

private:
    std::array<uint8_t, kFields> m_bytes{};
};

} // namespace qn
