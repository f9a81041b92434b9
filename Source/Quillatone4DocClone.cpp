// Cloning a score document: a new document holding a copy of another's
// score, or of one part of it.
#include "Quillatone4Doc.h"

#include "MIDI/MidiModel.h"
#include "Score/Structure/Score.h"

namespace qn {

int CQuillatone4Doc::Clone(CQuillatone4Doc* source, CPart* part)
{
    const bool readyBefore = m_bReady;
    m_bReady = false;
    struct RestoreReady
    {
        bool& flag;
        bool value;
        ~RestoreReady() { flag = value; }
    } restore{m_bReady, readyBefore};

    if (source == nullptr || source->GetScore() == nullptr)
        return 0;
    CScore* copy = source->GetScore()->Clone(this, part);
    if (copy == nullptr)
        return 0;
    SetScore(copy);
    // SETTINGS: the source's document settings through an in-memory score
    // file block.
    SetMidi(new CMidi);
    return CDocument::OnNewDocument();
}

} // namespace qn
