// Cloning a score document: a new document holding a copy of another's
// score, or of one part of it.
#include "Quillatone4Doc.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Structure/Score.h"

namespace qn {

int CQuillatone4Doc::Clone(CQuillatone4Doc* source, CPart* part)
{
    const ReadyScope notReady(*this);

    if (source == nullptr || source->GetScore() == nullptr)
        return 0;
    CScore* copy = source->GetScore()->Clone(this, part);
    if (copy == nullptr)
        return 0;
    SetScore(copy);
    // The source's settings, through the block a score file keeps them in.
    CENFSaver settings{CString()};
    source->SaveProperties(settings);
    CENFLoader reader(&settings, this);
    LoadProperties(reader);
    LinkMidiToScore();
    return CDocument::OnNewDocument();
}

} // namespace qn
