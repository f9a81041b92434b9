// Edit > Convert MIDI to ENF...: the options of the conversion, then a new
// score document written from the MIDI document's model.
#include "Quillatone4Doc.h"

#include "App/Document/MidiScoreConversion.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"

#include <QtCore/QObject>

namespace qn {

void CQuillatone4Doc::OnConvertMidiToScore()
{
    if (m_pMidi == nullptr || HasScore())
        return;
    CMidi2ScoreDialog dialog(m_pMidi, AfxGetMainWnd());
    dialog.m_nSystemsPerPageCount = CMidiScoreConversion::kSystemsPerPageChoices;
    if (dialog.DoModal() != IDOK)
        return;
    CMidiScoreConversion conversion(m_pMidi, CMidiScoreConversion::OptionsOf(dialog));
    if (conversion.Run() == nullptr)
        AfxMessageBox(QObject::tr("The MIDI data could not be converted into a score.").toUtf8().constData(),
                      MB_ICONEXCLAMATION);
    else if (!conversion.LeftOutNotes().empty())
        AfxMessageBox(CMidiScoreConversion::LeftOutMessage(conversion.LeftOutNotes()).toUtf8().constData(),
                      MB_ICONEXCLAMATION);
}

void CQuillatone4Doc::OnUpdateConvertMidiToScore(CCmdUI* pCmdUI)
{
    // A document with a score offers no conversion: its tracks are not
    // walked for notes (the command states are asked after every edit).
    bool notes = false;
    for (int p = 0; !notes && !HasScore() && m_pMidi != nullptr && p < m_pMidi->GetNumParts(); ++p)
        notes = !CMidiScoreConversion::TracksWithNotes(m_pMidi, p).empty();
    pCmdUI->Enable(notes && !HasScore() ? 1 : 0);
}

} // namespace qn
