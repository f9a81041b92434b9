#include "App/MidiViews/MidiView.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/Quillatone4App.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "Dialogs/MidiEvents/MidiFileDialog.h"
#include "Dialogs/MidiEvents/MidiSelectionDialog.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/NoteSnapping.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/ViewScrollArea.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"

#include <QtCore/QPointer>

#include <cstdlib>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiScrView, CScrView)
IMPLEMENT_DYNAMIC(CMidiFormView, CFormView)

namespace {

constexpr unsigned kShowActualPlayback = 33216;
constexpr unsigned kSynchronize = 22400;
constexpr unsigned kSelectDialog = 22458;
// The update hint of a changed MIDI selection.
constexpr long long kSelectionHint = 10;
constexpr unsigned kDefaultSnapCommand = 22404;

CMidi* MidiOfDocument(CDocument* document)
{
    auto* doc = dynamic_cast<CQuillatone4Doc*>(document);
    return doc != nullptr ? doc->GetMidi() : nullptr;
}

void UpdateDocumentViews(CMidi* midi)
{
    if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
        document->UpdateAllViews(nullptr, 0, nullptr);
}

// The commands of both view kinds; T is the registering class.
template <class T>
void RegisterCommonActions(QNQtActionManager& registry)
{
    registry.RegisterAction<T>(
        kShowActualPlayback, [](T* view) { view->OnViewPlaybackDetails(); },
        [](T* view, CCmdUI* ui) { view->OnUpdateViewPlaybackDetails(ui); });
    for (unsigned id = CMidi::kNoteSnapFirst; id <= CMidi::kNoteSnapLast; ++id)
        registry.RegisterAction<T>(
            id, [id](T* view) { view->OnNoteSnap(id); }, [](T* view, CCmdUI* ui) { view->OnUpdateNoteSnap(ui); });
    registry.RegisterAction<T>(
        kSynchronize, [](T* view) { view->OnViewSynchronize(); },
        [](T* view, CCmdUI* ui) { view->OnUpdateViewSynchronize(ui); });
    registry.RegisterAction<T>(kSelectDialog, [](T* view) { view->OnEditSelect(); });
}

unsigned CurrentSnapCommand(const CMidi* midi)
{
    return midi != nullptr ? midi->GetNoteSnapCommand() : kDefaultSnapCommand;
}

bool SynchronizeSetting()
{
    IPropertiesOwner* settings = CGProperties::getInstance();
    return settings != nullptr && settings->GetHiddenPropertyValue_bool(CMidiView::kSynchronizeSetting);
}

void FlipSynchronizeSetting()
{
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_bool(CMidiView::kSynchronizeSetting, !SynchronizeSetting());
}

void RunSelectionDialog(CMidi* midi, CWnd* parent)
{
    CMidiSelectionDialog dialog(midi, parent);
    if (const auto* view = dynamic_cast<const CMidiView*>(parent)) {
        dialog.m_nSnapGrid = view->GetSnapGrid();
        dialog.m_snap = [view](long t, long alternative) { return view->SnapNote(t, alternative); };
    }
    if (dialog.DoModal() != IDOK)
        return;
    if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
        document->UpdateAllViews(nullptr, kSelectionHint, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// The interface's shared operations.

bool CMidiView::ShowEvent(const CMidiTrackEvent* event) const
{
    return event != nullptr && event->IsEventVisible(m_nTimeType);
}

long CMidiView::GetSnapGrid() const
{
    const CMidi* midi = GetMidi();
    return midi != nullptr ? std::max(midi->GetNoteSnapDuration(), 1L) : 1;
}

void CMidiView::SetNoteSnap(unsigned int id)
{
    if (CMidi* midi = GetMidi())
        midi->SetNoteSnap(id);
}

long CMidiView::SnapNote(long t, long alternative) const
{
    return SnapNote(GetMidi(), t, alternative);
}

long CMidiView::SnapNote(const CMidi* midi, long t, long alternative)
{
    if (midi == nullptr)
        return t;
    const long grid = std::max(midi->GetNoteSnapDuration(), 1L);
    const long rest = t % grid;  // the sign of t
    long snapped = t - rest;
    if (rest > grid / 2)
        snapped += grid;
    return std::labs(t - alternative) < std::labs(t - snapped) ? alternative : snapped;
}

CQuillatone4Doc* CMidiView::GetMidiDocument() const
{
    const CMidi* midi = GetMidi();
    return midi != nullptr ? midi->GetDocument() : nullptr;
}

void CMidiView::FileSettings(CMidiPart* part, CMidiTrack* track)
{
    CMidi* midi = GetMidi();
    if (part == nullptr || midi == nullptr)
        return;
    CMidiFileDialog dialog(part, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyFileSettings(midi, part, track, dialog.GetSettings());
}

void CMidiView::ApplyFileSettings(CMidi* midi, CMidiPart* part, CMidiTrack* track, const CMidiFileSettings& settings)
{
    CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr;
    if (document == nullptr || part == nullptr)
        return;
    CScoreOperator* op = &document->GetScoreOperator();
    op->BeginOperation(kCaptionFileSettings);
    CMidiSystem* system = part->GetFirstSystem();
    if (system != nullptr && settings.hasSystem) {
        system->OpChangeTimeSignature(op, settings.numerator, settings.denominator);
        CMidiMeasure* measure = track != nullptr ? system->GetMeasureByTrack(track) : nullptr;
        if (measure != nullptr)
            measure->OpChangeKeySignature(op, settings.key, settings.minor);
        else
            system->OpChangeKeySignature(op, settings.key, settings.minor);
        if (settings.tempo >= 1)
            system->OpChangeTempoOnMeasureStart(op, CMidiTempo::BPMToMidiTempo(settings.tempo));
    }
    if (settings.division <= CMidiFileDialog::kMaxTimeBase)
        midi->OpChangeDivision(op, settings.division);
    part->CorrectInstruments(op);
    // The name set is part of the step, so that undo gives the old one back.
    CScore* score = document->GetScore();
    if (score != nullptr && settings.identSystem != score->GetVoices().m_nInstrSet) {
        CVoices voices = score->GetVoices();
        voices.m_nInstrSet = static_cast<int16_t>(settings.identSystem);
        op->ExecuteAtom(new COpScoreVoicesChange(score, voices));
    }
    op->FinishOperation();
    part->RearrangeScorePages();
    UpdateDocumentViews(midi);
}

int CMidiView::EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete)
{
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    const bool showDelete = change != nullptr && allowDelete && !change->IsDefault();
    CMidiEventDialog dialog(event, parent, showDelete);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        if (op != nullptr)
            op->FinishOperation();
        UpdateDocumentViews(midi);
    } else if (result == IDCANCEL) {
        if (op != nullptr)
            op->CancelOperation();
    } else if (result == kDeleteAnswer) {
        DeleteEvent(midi, event, op);
    }
    return result;
}

uint32_t CMidiView::SynchronizePartId(const CMidiPart* part)
{
    return part != nullptr ? static_cast<uint32_t>(part->GetID()) : 0u;
}

void CMidiView::DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op)
{
    if (op != nullptr) {
        op->CancelOperation();
    } else {
        CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr;
        if (document == nullptr)
            return;
        op = &document->GetScoreOperator();
    }
    op->BeginOperation(kCaptionDeleteEvent);
    if (event != nullptr) {
        // On a staff's track the notation is written again without the note.
        std::vector<CMidiMeasure*> measures;
        const CMidiTrack* track = event->GetTrack();
        auto* note = dynamic_cast<CMidiNote*>(event);
        const bool staffed = track != nullptr && track->GetCorrespondingStaff() != nullptr;
        if (staffed && note != nullptr)
            CMidi2Score::AddNotesMeasures(note->GetFirstTiedNote(), measures);
        event->OpRemove(op);
        if (!measures.empty())
            CMidi2Score::ReconvertMeasures(measures, op);
    }
    op->FinishOperation();
    UpdateDocumentViews(midi);
}

// ---------------------------------------------------------------------------
// The scrolling view.

CMidi* CMidiScrView::GetMidi() const
{
    return MidiOfDocument(GetDocument());
}

void CMidiScrView::OnViewPlaybackDetails()
{
    SetTimeType(GetTimeType() == kMidiDisplayTime ? kMidiPlayTime : kMidiDisplayTime);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiScrView::OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI)
{
    const auto* document = dynamic_cast<const CQuillatone4Doc*>(GetDocument());
    pCmdUI->Enable(document != nullptr && document->HasMidi() && document->HasScore() ? 1 : 0);
    pCmdUI->SetCheck(GetTimeType() == kMidiPlayTime ? 1 : 0);
}

void CMidiScrView::OnNoteSnap(unsigned int id)
{
    SetNoteSnap(id);
}

void CMidiScrView::OnUpdateNoteSnap(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(pCmdUI->m_nID == CurrentSnapCommand(GetMidi()) ? 1 : 0);
}

void CMidiScrView::OnViewSynchronize()
{
    FlipSynchronizeSetting();
}

void CMidiScrView::OnUpdateViewSynchronize(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(SynchronizeSetting() ? 1 : 0);
}

void CMidiScrView::OnEditSelect()
{
    RunSelectionDialog(GetMidi(), this);
}

void CMidiView::TellViewActivated(int bActivate)
{
    if (bActivate != 0)
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->ViewActivated(CMainFrame::kViewKindMidi, false);
}

void CMidiScrView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    TellViewActivated(bActivate);
    CScrView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CMidiFormView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    TellViewActivated(bActivate);
    CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

bool CMidiView::IsMidiClipboardEmpty()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    const CMidiClipboard* clipboard = app != nullptr ? app->GetMidiClipboard() : nullptr;
    return clipboard == nullptr || clipboard->IsEmpty();
}

void CMidiView::PostFrameClose(CFrameWnd* frame)
{
    if (frame == nullptr)
        return;
    QPointer<QWidget> alive(frame->GetSafeHwnd());
    PostTask([frame, alive] {
        if (!alive.isNull())
            frame->DestroyWindow();
    });
}

bool CMidiView::CanStep(CDocument* document, bool redo)
{
    auto* doc = dynamic_cast<CQuillatone4Doc*>(document);
    if (doc == nullptr || doc->GetScoreOperator().m_nDepth > 0)
        return false;
    return redo ? doc->GetUndoManager().CanRedo() : doc->GetUndoManager().CanUndo();
}

void CMidiView::UndoStep(CDocument* document, bool redo)
{
    auto* doc = dynamic_cast<CQuillatone4Doc*>(document);
    if (doc == nullptr || !CanStep(document, redo))
        return;
    if (redo)
        doc->GetUndoManager().Redo();
    else
        doc->GetUndoManager().Undo();
    if (CScore* score = doc->HasScore() ? doc->GetScore() : nullptr)
        score->RearrangePages(nullptr);
    doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CMidiView::SnapSelectedNotes(CScoreOperator* op, CMidiTrack* track, long grid, bool partInstruments)
{
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (op == nullptr || part == nullptr || !track->HasSelected())
        return;
    op->BeginOperation(kCaptionSnapNotes);
    CNoteSnapping snapping;
    snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
    snapping.SetTolerance(CNoteSnapping::ToleranceForGrid(grid));
    snapping.SetSelectedOnly(true);
    snapping.SetOperator(op);
    snapping.SnapBeginDuration(track, grid, grid);
    if (track->GetCorrespondingStaff() != nullptr) {
        CMidi2Score::ReconvertTrack(track, op);
        part->RearrangeScorePages();
        part->RearrangeScorePages();
    } else if (partInstruments) {
        part->CorrectInstruments(op);
    } else {
        track->CorrectInstruments(op);
    }
    op->FinishOperation();
}

// A form view draws in a scroll area of its own, as the scrolling views do,
// and lays its form over the area's viewport.
int CMidiFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    ViewScrollArea* area = CreateScrollAreaWidget(lpCreateStruct);
    RegisterForQtEvents({2}, area->viewport());
    area->show();
    return CFormView::OnCreate(lpCreateStruct);
}

void CMidiFormView::OnDestroy()
{
    if (auto* area = qobject_cast<QNQtScrollArea*>(GetSafeHwnd()))
        area->Cleanup();
    CFormView::OnDestroy();
}

void CMidiScrView::RegisterActions(QNQtActionManager& registry)
{
    RegisterCommonActions<CMidiScrView>(registry);
}

// ---------------------------------------------------------------------------
// The form view.

CMidi* CMidiFormView::GetMidi() const
{
    return MidiOfDocument(GetDocument());
}

void CMidiFormView::OnViewPlaybackDetails()
{
    SetTimeType(GetTimeType() == kMidiDisplayTime ? kMidiPlayTime : kMidiDisplayTime);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiFormView::OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(GetTimeType() == kMidiPlayTime ? 1 : 0);
}

void CMidiFormView::OnNoteSnap(unsigned int id)
{
    SetNoteSnap(id);
}

void CMidiFormView::OnUpdateNoteSnap(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(pCmdUI->m_nID == CurrentSnapCommand(GetMidi()) ? 1 : 0);
}

void CMidiFormView::OnViewSynchronize()
{
    FlipSynchronizeSetting();
}

void CMidiFormView::OnUpdateViewSynchronize(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(SynchronizeSetting() ? 1 : 0);
}

void CMidiFormView::OnEditSelect()
{
    RunSelectionDialog(GetMidi(), this);
}

void CMidiFormView::RegisterActions(QNQtActionManager& registry)
{
    RegisterCommonActions<CMidiFormView>(registry);
}

} // namespace qn
