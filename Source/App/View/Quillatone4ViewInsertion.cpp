// The dialogs the editing context's insertion tools open on the score view.
#include "Quillatone4View.h"

#include "Dialogs/SymbolProperties/AltEndRepDlg.h"
#include "Dialogs/SymbolProperties/ExpressionDlg.h"
#include "Dialogs/SymbolProperties/TextStylesDlg.h"
#include "Dialogs/SymbolProperties/TempoDlg.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"

namespace qn {

int CQuillatone4View::EditAlternativeEnding(uint32_t& mask)
{
    CAltEndRepDlg dialog;
    dialog.m_nMask = mask;
    const int result = dialog.DoModal();
    if (result == IDOK)
        mask = dialog.m_nMask;
    return result;
}

int CQuillatone4View::EditTempoMark(int& beatUnit, int& dots, int& beatsPerMinute)
{
    CTempoDlg dialog;
    dialog.m_nUnit = static_cast<ENF_DURATION>(beatUnit);
    dialog.m_nDots = dots;
    dialog.m_nTempo = beatsPerMinute;
    const int result = dialog.DoModal();
    if (result != IDCANCEL) {
        beatUnit = dialog.m_nUnit;
        dots = dialog.m_nDots;
        beatsPerMinute = dialog.m_nTempo;
    }
    return result;
}

int CQuillatone4View::EditExpression(CString& text)
{
    CExpressionDlg dialog;
    dialog.m_strExpression = text;
    const int result = dialog.DoModal();
    if (result == IDOK)
        text = dialog.m_strExpression;
    return result;
}

CMidiTrackEvent* CQuillatone4View::GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, CScoreOperator*& op,
                                                           long long time, bool& created)
{
    return CMidiPianoRoll::GetProgramChangeForTime(midi, track, 0, op, time, &created);
}

int CQuillatone4View::EditTextStyle(int style, bool lyric)
{
    CQuillatone4Doc* doc = GetDocument();
    CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr)
        return -1;
    CTextStyleDlgInterface dialog(score, &doc->GetScoreOperator());
    return dialog.ProcessTextStyleDlg(style, lyric);
}

namespace {

// The track of the staff: the n-th track of the part's MIDI twin that is
// not its tempo track; null past the last.
CMidiTrack* TrackOfStaff(const CMidi* midi, int part, int staff)
{
    const CMidiPart* twin = midi != nullptr ? midi->GetPart(part) : nullptr;
    if (twin == nullptr || staff < 0)
        return nullptr;
    int n = 0;
    for (int i = 0; i < twin->GetTrackCount(); ++i) {
        CMidiTrack* track = twin->GetTrack(i);
        if (track == nullptr || track->IsTempoTrack())
            continue;
        if (n++ == staff)
            return track;
    }
    return nullptr;
}

} // namespace

bool CQuillatone4View::EditProgramChangeAt(CQuillatone4Doc* document, int part, int staff, long long time)
{
    CMidi* midi = GetDocumentMidi(document);
    CMidiTrack* track = TrackOfStaff(midi, part, staff);
    if (track == nullptr)
        return false;
    CScoreOperator* op = nullptr;
    bool created = false;
    CMidiTrackEvent* event = GetProgramChangeForTime(midi, track, op, time, created);
    if (event != nullptr) {
        EditMidiEvent(midi, event, op, !created);
        return true;
    }
    if (op != nullptr)
        op->CancelOperation();
    return false;
}

void CQuillatone4View::EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op, bool allowDelete)
{
    CMidiView::EditEvent(midi, event, this, op, allowDelete);
}

} // namespace qn
