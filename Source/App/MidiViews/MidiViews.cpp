#include "MidiViews.h"

#include "App/MainWindow/MainFrm.h"
#include "App/Quillatone4App.h"

#include "MIDI/MidiModel.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Operations/ScoreOperator.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <string>

namespace qn {

namespace {

constexpr unsigned kCaptionInsertMidiEvent = 44181;  // "Insert midi event"

} // namespace

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)
IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)
IMPLEMENT_DYNAMIC(CMidiView, CView)
IMPLEMENT_DYNCREATE(CMidiOverView, CMidiView)
IMPLEMENT_DYNCREATE(CMidiPianoRoll, CMidiView)
IMPLEMENT_DYNCREATE(CMidiEventList, CMidiView)
IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiView)

void CMidiView::OnDraw(CDC*) {}

void CMidiView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate != 0) {
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->ViewActivated(CMainFrame::kViewKindMidi, false);
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Document updates.

void CMidiView::Update(CView*, long long lHint, CObject*)
{
    RecordStandInCall("CMidiView::Update(" + std::to_string(lHint) + ")");
}

long CMidiView::GetSnapGrid() const
{
    const auto* document = dynamic_cast<const CQuillatone4Doc*>(GetDocument());
    const CMidi* midi = document != nullptr ? document->GetMidi() : nullptr;
    return midi != nullptr ? std::max(midi->GetNoteSnapDuration(), 1L) : 1;
}

int CMidiView::EditEvent(CMidi* midi, CMidiTrackEvent* event, CView*, CScoreOperator* op, bool allowDelete)
{
    RecordStandInCall(std::string("CMidiView::EditEvent(") + (allowDelete ? "true" : "false") + ")");
    int result = IDCANCEL;
    if (event != nullptr) {
        ModalRequest request;
        request.kind = ModalRequest::Kind::Dialog;
        request.caption = QStringLiteral("CMidiEventDialog");
        request.text = request.caption;
        request.detail = QVariantMap{{QStringLiteral("allowDelete"), allowDelete}};
        QVariant answer;
        if (AnswerModal(request, &answer))
            result = answer.toInt();
    }
    if (result == IDOK) {
        if (op != nullptr)
            op->FinishOperation();
        if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
            document->UpdateAllViews(nullptr);
    } else if (result == kDeleteAnswer) {
        DeleteEvent(midi, event, op);
    } else if (op != nullptr) {
        op->CancelOperation();
    }
    return result;
}

void CMidiView::DeleteEvent(CMidi*, CMidiTrackEvent*, CScoreOperator* op)
{
    RecordStandInCall("CMidiView::DeleteEvent");
    if (op != nullptr)
        op->FinishOperation();
}

CMidiTrackEvent* CMidiPianoRoll::GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice,
                                                          CScoreOperator*& op, long long time, bool* created)
{
    RecordStandInCall("CMidiPianoRoll::GetProgramChangeForTime(" + std::to_string(voice) + ", " +
                      std::to_string(time) + ")");
    if (midi == nullptr || track == nullptr)
        return nullptr;
    op = nullptr;
    if (created != nullptr)
        *created = false;
    CQuillatone4Doc* document = midi->GetDocument();
    if (document == nullptr)
        return nullptr;
    op = &document->GetScoreOperator();
    op->BeginOperation(kCaptionInsertMidiEvent);
    return nullptr;
}

} // namespace qn
