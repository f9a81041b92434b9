// Playback > Record into Track...: which track a recording goes into, or two
// tracks split at a key.
#include "Quillatone4Doc.h"

#include "App/MidiViews/MidiNewTrackDialog.h"
#include "App/MidiViews/MidiView.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"

namespace qn {

void CQuillatone4Doc::OnRecordIntoTrack()
{
    CMidiNewTrackDialog dialog(this, AfxGetMainWnd());
    // Two hands are offered when there are two tracks to record into.
    dialog.SetTwoHandMode(CMidiNewTrackDialog::RecordableTracks(m_pMidi).size() >= 2);
    if (dialog.DoModal() != IDOK || dialog.GetLeftTrack() == nullptr)
        return;
    CMidiTrack* left = dialog.GetLeftTrack();
    CMidiTrack* right = dialog.GetRightTrack();
    // The piano rolls of the chosen tracks are the views recorded into.
    SetRecordView(dynamic_cast<CView*>(NewMidiView(kMidiPianoRollView, left->GetPart(), left)));
    if (dialog.IsTwoHandMode() && dialog.IsTwoHands() && right != nullptr && right != left) {
        CView* rightView = dynamic_cast<CView*>(NewMidiView(kMidiPianoRollView, right->GetPart(), right));
        SetSecondRecordView(rightView, dialog.GetSplitPitch());
    } else {
        SetSecondRecordView(nullptr, 0);
    }
}

void CQuillatone4Doc::OnUpdateRecordIntoTrack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CMidiNewTrackDialog::RecordableTracks(m_pMidi).empty() ? 0 : 1);
}

} // namespace qn
