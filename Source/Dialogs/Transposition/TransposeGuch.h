// Transposes the root and bass of a chord symbol as one undoable change: by
// semitones, or diatonically by staff steps; a moved root comes out in the
// sharp spelling of its pitch class, or the flat one going down.
#pragma once

namespace qn {

class CGuitarChordChunk;
class CScoreOperator;

// Transposition (Transposition/): the pitch arithmetic of chord roots
// (Dialogs/Transposition/TransposeGuch.h, over the notes' arithmetic Score/Editor/TransposeNote.h),
// the two-page dialog with its key picture and first- page store
// (Dialogs/Transposition/TransposeDlg.h, Dialogs/Transposition/ThumbKey.h: the "Pitch" button has the
// id 1055 of its own, 1058 being "Entire Score"; values of hidden properties 784 to 789 outside their
// ranges are brought into them when read), and ChoiceOf, what it chose, which
// Score/Editor/ScoreTranspose.h carries out over the range of measures (one undo step "Transpose").
// The score view opens it from Edit > Transpose... and from the arrow tool's click on a clef (on
// "Clef", its staff, up to the next measure with a clef).
class CTransposeGuch
{
public:
    // Letters 1 to 7 (C to B) in bits 0 to 5; 0x40 sharp, 0x80 flat.
    static constexpr unsigned char kSharpRoot = 0x40;
    static constexpr unsigned char kFlatRoot = 0x80;

    CTransposeGuch(int interval, int diatonic, int attachMode)
        : m_nInterval(interval), m_bDiatonic(diatonic), m_nAttachMode(attachMode)
    {
    }

    // Moves the chord's root and bass (each only when set); false without
    // a chord or an operator.
    bool Transpose(CScoreOperator* op, CGuitarChordChunk* chord, int direction) const;
    unsigned char TransposeRoot(unsigned char root, int direction) const;

    static int RootToQN(unsigned char root);
    static int RootToKeyb(unsigned char root);
    static unsigned char KeybToRoot(int keyboard, int direction);

    int m_nInterval;
    int m_bDiatonic;
    int m_nAttachMode;
};

} // namespace qn
