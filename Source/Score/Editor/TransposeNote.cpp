#include "Score/Editor/TransposeNote.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kClefs = 10;
constexpr int kPositionOffset[kClefs] = {0, 0, 12, 4, 6, 8, -7, 7, 5, 19};
constexpr int kSemitoneOffset[kClefs] = {0, 0, -20, -7, -10, -13, 12, -12, -8, -32};
constexpr int kNaturalSemitone[7] = {0, 2, 4, 5, 7, 9, 11};
// The letters a key sharpens (F C G D A E B) and flattens (B E A D G C F).
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};
constexpr int kTonicSemitone[8] = {0, 7, 2, 9, 4, 11, 6, 1};
// Entry 8 stands for the interval letter table's mark.
constexpr int kTonicLetter[9] = {0, 4, 1, 5, 2, 6, 3, 0, 0};
constexpr int kIntervalLetter[12] = {0, 7, 2, 8, 4, 8, 6, 1, 8, 3, 8, 5};
constexpr int kMiddleC = 126;
constexpr int kFirstRecordedStep = 91;

// The key spelling of each semitone from C, keys -7 to 7: a letter and
// ' ' (the key gives the accidental), 'n' natural, 'b' flat or '#' sharp.
constexpr const char* kSpelling[15] = {
    "CnD DnE EnFnG GnA AnB Bn", "CnD DnE EnF G GnA AnB Bn", "C D DnE EnF G GnA AnB Bn",
    "C D DnE EnF GbG A AnB Bn", "C DbD E EnF GbG A AnB Bn", "C DbD E EnF GbG AbA B Bn",
    "C DbD EbE F GbG AbA B Bn", "C C#D D#E F F#G G#A A#B ", "C C#D D#E FnF G G#A A#B ",
    "CnC D D#E FnF G G#A A#B ", "CnC D D#E FnF GnG A A#B ", "CnC DnD E FnF GnG A A#B ",
    "CnC DnD E FnF GnG AnA B ", "CnC DnD EnFnF GnG AnA B ", "CnC DnD EnFnF GnG AnA Bn",
};

int Mod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

int FloorDiv(int a, int d)
{
    return (a - Mod(a, d)) / d;
}

int ClefOf(int clef)
{
    return clef >= 0 && clef < kClefs ? clef : 0;
}

int KeyOf(int key)
{
    return std::clamp(key, -7, 7);
}

// The semitone of a letter (0 = C) in the major key.
int KeyScale(int key, int letter)
{
    const int k = KeyOf(key);
    int semitone = kNaturalSemitone[letter];
    for (int i = 0; i < std::abs(k); ++i)
        if ((k > 0 ? kSharpOrder[i] : kFlatOrder[i]) == letter)
            semitone += k > 0 ? 1 : -1;
    return semitone;
}

int KeyAlteration(int key, int letter)
{
    return KeyScale(key, letter) - kNaturalSemitone[letter];
}

int TonicSemitone(int key)
{
    const int k = KeyOf(key);
    return k >= 0 ? kTonicSemitone[k] : -kTonicSemitone[-k];
}

int TonicLetter(int key)
{
    const int k = KeyOf(key);
    return k >= 0 ? kTonicLetter[k] : -kTonicLetter[-k];
}

// The written code of an alteration -2 .. 2, in the high byte.
int AlterationCode(int alteration)
{
    return CTransposeNote::AccNumToSym_WH(alteration) << 8;
}

int StepsOfSemitones(int n)
{
    const int entry = n > 11 ? 8 : kIntervalLetter[n];
    if (entry != 8)
        return kTonicLetter[entry];
    const int before = n - 1 > 11 ? 8 : kIntervalLetter[n - 1];
    return 1 + kTonicLetter[before];
}

} // namespace

CTransposeNote::CTransposeNote() = default;

CTransposeNote::CTransposeNote(int clef, int key) : m_nClef(clef), m_nKey(key) {}

void CTransposeNote::ZeroInit()
{
    m_nClef = 0;
    m_nKey = 0;
    m_nSemitones = 0;
    m_bKeyClamped = 0;
}

int CTransposeNote::ClampedKey()
{
    if (m_nKey < -7 || m_nKey > 7) {
        m_nKey = KeyOf(m_nKey);
        m_bKeyClamped = 1;
    }
    return m_nKey;
}

int CTransposeNote::QNToKeyb(int pitch) const
{
    const int s = (pitch & 0xFF) - kPositionOffset[ClefOf(m_nClef)];
    const int letter = Mod(s, 7);
    const int base = 12 * FloorDiv(s - kMiddleC, 7);
    switch ((pitch >> 8) & 0xFF) {
    case kNatural: return base + kNaturalSemitone[letter];
    case kFlat: return base + kNaturalSemitone[letter] - 1;
    case kDoubleFlat: return base + kNaturalSemitone[letter] - 2;
    case kSharp: return base + kNaturalSemitone[letter] + 1;
    case kDoubleSharp: return base + kNaturalSemitone[letter] + 2;
    default: return base + KeyScale(m_nKey, letter);
    }
}

int CTransposeNote::KeybToQN(int keyboard)
{
    const int key = ClampedKey();
    const char* cell = kSpelling[key + 7] + 2 * Mod(keyboard, 12);
    const int letter = Mod(cell[0] - 'C', 7);
    int code = 0;
    switch (cell[1]) {
    case 'n': code = kNatural; break;
    case 'b': code = kFlat; break;
    case '#': code = kSharp; break;
    default: break;
    }
    const int position = (7 * FloorDiv(keyboard, 12) + kMiddleC + letter + kPositionOffset[ClefOf(m_nClef)]) & 0xFF;
    return (code << 8) | position;
}

int CTransposeNote::KeybToQN(int keyboard, int position)
{
    const int r = (position + PitchShift()) & 0xFF;
    const int s = r - kPositionOffset[ClefOf(m_nClef)];
    const int letter = Mod(s, 7);
    const int inKey = 12 * FloorDiv(s - kMiddleC, 7) + KeyScale(m_nKey, letter);
    if (inKey == keyboard)
        return r;
    const int needed = KeyAlteration(m_nKey, letter) + (keyboard - inKey);
    if (needed >= -2 && needed <= 2)
        return AlterationCode(needed) | r;
    return KeybToQN(keyboard);
}

int CTransposeNote::TransposeEnharmonic(int pitch) const
{
    const int position = ((pitch & 0xFF) + m_nSemitones) & 0xFF;
    int code = (pitch >> 8) & 0xFF;
    const int given = KeyAlteration(m_nKey, Mod(position - kPositionOffset[ClefOf(m_nClef)], 7));
    if ((code == kFlat && given < 0) || (code == kNatural && given == 0) || (code == kSharp && given > 0))
        code = 0;
    return (code << 8) | position;
}

void CTransposeNote::SetSteps(CTransposeNote* other, int direction, int count)
{
    while (m_nDestinationKey > 7) {
        m_nDestinationKey -= 12;
        if (other != nullptr)
            other->m_nDestinationKey -= 12;
        m_nKey -= 12;
    }
    while (m_nDestinationKey < -7) {
        m_nDestinationKey += 12;
        if (other != nullptr)
            other->m_nDestinationKey += 12;
        m_nKey += 12;
    }
    if (direction != 0 && m_nSourceKey != m_nDestinationKey) {
        int e = Mod(TonicLetter(m_nDestinationKey) - TonicLetter(m_nSourceKey) + 56, 7);
        int s = Mod(TonicSemitone(m_nDestinationKey) - TonicSemitone(m_nSourceKey) + 96, 12);
        if (e == 0 && s >= 10)
            s -= 12;
        else if (e == 6 && s <= 2)
            s += 12;
        switch (direction) {
        case -1:
            s -= 12;
            e -= 7;
            break;
        case 2:
            if (e >= 4) {
                s -= 12;
                e -= 7;
            } else if (s >= 7) {
                s -= 12;
            }
            break;
        case 1:
            if (e == 0) {
                s += 12;
                e = 7;
            }
            break;
        default: break;
        }
        m_nSemitones = s;
        m_nSteps = e;
        return;
    }
    const int otherClef = other != nullptr ? ClefOf(other->m_nClef) : 0;
    const int clef = ClefOf(m_nClef);
    if (m_nMode == kModeClef) {
        m_nSemitones = kSemitoneOffset[clef] - kSemitoneOffset[otherClef] + 12 * count;
        m_nSteps = -kPositionOffset[otherClef] + kPositionOffset[clef] + 7 * count;
    } else if (m_nMode == kModeSemitones) {
        m_nKey = count;
        m_nSemitones = count;
        const int steps = StepsOfSemitones(std::min(std::abs(count), 12));
        m_nSteps = count < 0 ? -steps : steps;
    } else {
        m_nSemitones = direction == 1 ? 12 : direction == -1 ? -12 : 0;
        m_nSteps = direction == 1 ? 7 : direction == -1 ? -7 : 0;
    }
}

int CTransposeNote::PitchShift() const
{
    const int s = m_nSemitones;
    int base = 0;
    if (s >= 7)
        base = (s + 2) / 2;
    else if (s > 0)
        base = (s + 1) / 2;
    else if (s <= -7)
        base = (s - 2) / 2;
    else if (s < 0)
        base = (s - 1) / 2;
    const int to = m_nDestinationKey;
    const int from = m_nSourceKey;
    if ((to == -7 && from == 5) || (to == -5 && from == 7))
        return base + 1;
    if ((to == 5 && from == -7) || (to == 7 && from == -5))
        return base - 1;
    const int d = to - from;
    if (d >= 7 && s != 0)
        return base - 1;
    if (d == 6 && s < 0)
        return base - 1;
    if (d <= -7 && s != 0)
        return base + 1;
    if (d == -6 && s > 0)
        return base + 1;
    return base;
}

void CTransposeNote::SetMeasureAcc_WH(int key)
{
    m_aAccidentals.fill(0);
    for (int i = 0; i < kSteps; ++i)
        m_aAccidentals[static_cast<std::size_t>(i)] = static_cast<signed char>(KeyAlteration(key, i % 7));
}

int CTransposeNote::PitchToAbsPitch_WH(int pitch) const
{
    // The step offset is the negative of the position offset.
    return (pitch & 0xFF) - kPositionOffset[ClefOf(m_nClef)] - kFirstRecordedStep;
}

int CTransposeNote::RecordIndex(int position) const
{
    return std::clamp(PitchToAbsPitch_WH(position), 0, kSteps - 1);
}

int CTransposeNote::NaturalPitch(int position) const
{
    const int i = RecordIndex(position);
    return 12 * (i / 7) + kNaturalSemitone[i % 7] + kSemitoneOffset[ClefOf(m_nClef)];
}

int CTransposeNote::PitchToMidi_WH(int pitch) const
{
    return NaturalPitch(pitch) + m_aAccidentals[static_cast<std::size_t>(RecordIndex(pitch))];
}

int CTransposeNote::Transpose_WH(int pitch, CTransposeNote* source, int simplify)
{
    CTransposeNote& from = source != nullptr ? *source : *this;
    int t = ((pitch & 0xFF) + m_nSteps) & 0xFF;
    const int written = (pitch >> 8) & 0xFF;
    if (written >= 0x04)
        from.m_aAccidentals[static_cast<std::size_t>(from.RecordIndex(pitch))] =
            static_cast<signed char>(written == kNatural ? 0 : AccSymToNum_WH(written));
    const int target = from.PitchToMidi_WH(pitch & 0xFF) + m_nSemitones;
    int result = t;
    int o = 0;
    int i = RecordIndex(t);
    bool found = false;
    for (int moves = 0; moves <= 12; ++moves) {
        i = RecordIndex(t);
        if (PitchToMidi_WH(t) == target)
            return t;
        o = target - NaturalPitch(t);
        if (std::abs(o) <= 2) {
            result = AlterationCode(o) | t;
            found = true;
            break;
        }
        if (moves == 12)
            break;
        t = (t + (o >= 3 ? 1 : -1)) & 0xFF;
    }
    if (!found) {
        const int recorded = m_aAccidentals[static_cast<std::size_t>(i)];
        result = (recorded >= -2 && recorded <= 2 && recorded != 0 ? AlterationCode(recorded) : 0) | t;
    }
    const int letter = i % 7;
    const bool sharps = m_nDestinationKey > 0 || m_nKey > 0;
    const bool flats = m_nDestinationKey < 0 || m_nKey < 0;
    const bool awkwardFlat = o == -1 && (sharps || letter == 0 || letter == 3);
    const bool awkwardSharp = o == 1 && (flats || letter == 2 || letter == 6);
    if (simplify != 1 || !found || o == 0 || !(o == -2 || o == 2 || awkwardFlat || awkwardSharp)) {
        m_aAccidentals[static_cast<std::size_t>(i)] = static_cast<signed char>(std::clamp(o, -128, 127));
        return result;
    }
    const int moved = (t + (o < 0 ? -1 : 1)) & 0xFF;
    const int j = RecordIndex(moved);
    if (PitchToMidi_WH(moved) == target)
        return moved;
    const int n = target - NaturalPitch(moved);
    const bool oddFirst = (o == 1 && (letter == 2 || letter == 6)) || (o == -1 && (letter == 0 || letter == 3));
    int code = -1;
    if (n == 0)
        code = kNatural;
    else if (n == -1 && !sharps)
        code = kFlat;
    else if (n == 1 && !flats)
        code = kSharp;
    else if (oddFirst)
        code = n == -2 ? kDoubleFlat : n == -1 ? kFlat : n == 1 ? kSharp : kDoubleSharp;
    if (code < 0) {
        // No better spelling: the first one stands with its own record.
        m_aAccidentals[static_cast<std::size_t>(i)] = static_cast<signed char>(o);
        return result;
    }
    m_aAccidentals[static_cast<std::size_t>(j)] = static_cast<signed char>(std::clamp(n, -128, 127));
    return (code << 8) | moved;
}

int CTransposeNote::NormalizeKey(int key)
{
    if (key + 7 >= 15)
        return (key + 7) % 12 - 7;
    return key;
}

int CTransposeNote::ClefPitchDiff(int clef1, int clef2)
{
    return kPositionOffset[ClefOf(clef1)] - kPositionOffset[ClefOf(clef2)];
}

int CTransposeNote::AccSymToNum_WH(int code)
{
    switch (code) {
    case kFlat: return -1;
    case kDoubleFlat: return -2;
    case kSharp: return 1;
    case kDoubleSharp: return 2;
    default: return 0;
    }
}

int CTransposeNote::AccNumToSym_WH(int alteration)
{
    switch (alteration) {
    case -2: return kDoubleFlat;
    case -1: return kFlat;
    case 0: return kNatural;
    case 1: return kSharp;
    default: return kDoubleSharp;
    }
}

} // namespace qn
