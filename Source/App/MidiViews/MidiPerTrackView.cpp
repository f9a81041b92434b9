// The clipboard and scaling operations of a view that shows one track.

#include "App/MidiViews/MidiViewBase.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "Dialogs/MidiEvents/MidiPasteDialog.h"
#include "App/MidiViews/MidiView.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Undo/ScoreOperator.h"

namespace qn {

namespace {

constexpr unsigned kCaptionPaste = 44093;
constexpr unsigned kCaptionCut = 44183;

CMidiClipboard* Clipboard()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    return app != nullptr ? app->GetMidiClipboard() : nullptr;
}

CQuillatone4Doc* DocumentOf(const CMidiTrack* track)
{
    const CMidi* midi = track != nullptr ? track->GetMidi() : nullptr;
    return midi != nullptr ? midi->GetDocument() : nullptr;
}

} // namespace

CScoreOperator* CMidiPerTrackView::TrackOperator() const
{
    CQuillatone4Doc* document = DocumentOf(GetDisplayedTrack());
    return document != nullptr ? &document->GetScoreOperator() : nullptr;
}

void CMidiPerTrackView::CopyTrackToClipboard()
{
    CMidiTrack* track = GetDisplayedTrack();
    CMidiClipboard* clipboard = Clipboard();
    if (track == nullptr || clipboard == nullptr)
        return;
    track->SelectedToCopyAll(true);
    clipboard->CopyTrack(track);
}

void CMidiPerTrackView::FinishClipboardStep(CScoreOperator* op, CMidiClipboard& clipboard)
{
    CMidiTrack* track = GetDisplayedTrack();
    if (track->GetCorrespondingStaff() != nullptr) {
        const std::vector<CMidiMeasure*>& touched = clipboard.GetTouchedMeasures();
        if (!touched.empty()) {
            CMidi2Score::ReconvertMeasures(touched, op);
            track->GetPart()->RearrangeScorePages();
        }
    } else {
        track->CorrectInstruments(op);
    }
    op->FinishOperation();
    if (CQuillatone4Doc* document = DocumentOf(track))
        document->UpdateAllViews(nullptr, 0, nullptr);
}

bool CMidiPerTrackView::PasteClipboardToTrack(long time, int repetitions, int mode, bool newTrack)
{
    CMidiTrack* track = GetDisplayedTrack();
    CMidiClipboard* clipboard = Clipboard();
    CScoreOperator* op = TrackOperator();
    if (track == nullptr || clipboard == nullptr || op == nullptr)
        return false;
    op->BeginOperation(kCaptionPaste);
    if (!clipboard->Paste(op, track->GetPart(), repetitions, time, track->GetIndex(), static_cast<MidiPasteMode>(mode),
                          true, newTrack)) {
        op->CancelOperation();
        return false;
    }
    FinishClipboardStep(op, *clipboard);
    return true;
}

void CMidiPerTrackView::OnPaste(long time)
{
    PasteClipboardToTrack(time, 1, kMidiPasteMix, false);
}

void CMidiPerTrackView::OnPasteSpecial(long time, CWnd* parent)
{
    CMidiTrack* track = GetDisplayedTrack();
    if (track == nullptr)
        return;
    CMidiPasteDialog dialog(track->GetPart(), parent);
    dialog.m_nInitialTime = time;
    dialog.m_pTrack = track;
    dialog.m_bAllToTrack = 1;
    dialog.m_bTrackChoice = false;
    if (const auto* view = dynamic_cast<const CMidiView*>(parent)) {
        dialog.m_nSnapGrid = view->GetSnapGrid();
        dialog.m_snap = [view](long t, long alternative) { return view->SnapNote(t, alternative); };
    }
    if (dialog.DoModal() != IDOK)
        return;
    static constexpr int kModes[4] = {kMidiPasteMix, kMidiPasteMix, kMidiPasteReplace, kMidiPasteInsert};
    const int choice = dialog.m_nChoice >= 0 && dialog.m_nChoice < 4 ? dialog.m_nChoice : 1;
    PasteClipboardToTrack(dialog.m_nStart, static_cast<int>(dialog.m_nRepetitions), kModes[choice], choice == 0);
}

void CMidiPerTrackView::RunSelectionStep(bool (CMidiClipboard::*step)(CScoreOperator*, CMidiTrack*))
{
    CMidiTrack* track = GetDisplayedTrack();
    CMidiClipboard* clipboard = Clipboard();
    CScoreOperator* op = TrackOperator();
    if (track == nullptr || clipboard == nullptr || op == nullptr)
        return;
    op->BeginOperation(kCaptionCut);
    track->SelectedToCopyAll(true);
    if (!(clipboard->*step)(op, track)) {
        op->CancelOperation();
        return;
    }
    FinishClipboardStep(op, *clipboard);
}

void CMidiPerTrackView::OnCut()
{
    RunSelectionStep(&CMidiClipboard::CutTrack);
}

void CMidiPerTrackView::OnDelete()
{
    RunSelectionStep(&CMidiClipboard::DeleteFromTrack);
}

void CMidiPerTrackView::OnVelocityDuration(CWnd* parent)
{
    CMidiVelocityDurationDialog dialog(parent);
    if (dialog.DoModal() != IDOK || (dialog.m_nVelocity == 100 && dialog.m_nDuration == 100))
        return;
    ChangeVD(dialog.m_nVelocity / 100.0, dialog.m_nDuration / 100.0);
}

bool CMidiPerTrackView::ChangeVD(double velocityFactor, double durationFactor)
{
    CMidiTrack* track = GetDisplayedTrack();
    CScoreOperator* op = TrackOperator();
    if (track == nullptr || op == nullptr)
        return false;
    if (!track->IsEditable())
        return true;
    const bool done = CMidiVelocityDurationDialog::ApplyToTrack(op, track, velocityFactor, durationFactor);
    if (CQuillatone4Doc* document = DocumentOf(track))
        document->UpdateAllViews(nullptr, 0, nullptr);
    return done;
}

} // namespace qn
