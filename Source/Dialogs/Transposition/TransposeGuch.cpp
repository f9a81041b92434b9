#include "Dialogs/Transposition/TransposeGuch.h"

#include "Score/Editor/TransposeNote.h"
#include "Score/Chunks/GuitarChordChunk.h"

namespace qn {

namespace {

constexpr int kLetterSemitone[8] = {0, 0, 2, 4, 5, 7, 9, 11};
// Root bytes of the semitones 0 to 11, sharp and flat spellings.
constexpr unsigned char kSharpSpelling[12] = {1, 1 | 0x40, 2, 2 | 0x40, 3, 4, 4 | 0x40, 5, 5 | 0x40, 6, 6 | 0x40, 7};
constexpr unsigned char kFlatSpelling[12] = {1, 2 | 0x80, 2, 3 | 0x80, 3, 4, 5 | 0x80, 5, 6 | 0x80, 6, 7 | 0x80, 7};
constexpr int kMiddleCPosition = 125;

int Letter(unsigned char root)
{
    const int letter = root & 0x3F;
    return letter <= 7 ? letter : 0;
}

} // namespace

int CTransposeGuch::RootToQN(unsigned char root)
{
    const int accidental = root & 0xC0;
    const int code = accidental == kSharpRoot ? CTransposeNote::kSharp : accidental == kFlatRoot ? CTransposeNote::kFlat : 0;
    return (code << 8) | (Letter(root) + kMiddleCPosition);
}

int CTransposeGuch::RootToKeyb(unsigned char root)
{
    const int accidental = root & 0xC0;
    return kLetterSemitone[Letter(root)] + (accidental == kSharpRoot ? 1 : accidental == kFlatRoot ? -1 : 0);
}

unsigned char CTransposeGuch::KeybToRoot(int keyboard, int direction)
{
    const int pitchClass = ((keyboard % 12) + 12) % 12;
    return direction < 0 ? kFlatSpelling[pitchClass] : kSharpSpelling[pitchClass];
}

unsigned char CTransposeGuch::TransposeRoot(unsigned char root, int direction) const
{
    int keyboard = 0;
    if (m_bDiatonic != 0) {
        CTransposeNote note;
        note.m_nSemitones = m_nInterval;
        keyboard = note.QNToKeyb(note.TransposeEnharmonic(RootToQN(root)));
    } else {
        keyboard = RootToKeyb(root) + m_nInterval;
    }
    return KeybToRoot(keyboard, direction);
}

bool CTransposeGuch::Transpose(CScoreOperator* op, CGuitarChordChunk* chord, int direction) const
{
    if (op == nullptr || chord == nullptr)
        return false;
    CGuitarChunkData data = chord->GetChord();
    if (data.root != 0)
        data.root = TransposeRoot(data.root, direction);
    if (data.bass != 0)
        data.bass = TransposeRoot(data.bass, direction);
    chord->ChangeChord(op, data, chord->GetDisplayModeByte());
    chord->GCLAttachSymbol(op, m_nAttachMode);
    return true;
}

} // namespace qn
