// The score view's commands that open dialogs: image association, header,
// drum track, percussion map, part linking, spacing, staff properties, go
// to, empty pages, unify and format, with the dialogs the editing context
// asks for; and the bracket around layout changes that shows
// the magnifier when the score loses its fit to the scanned pages.
#include "Quillatone4View.h"

#include "Dialogs/DrumTrack/SelectAutoDrumPtrn.h"
#include "Dialogs/ImageAssociation/AssociateDlg.h"
#include "Dialogs/PageLayout/AddEmptyPagesDlg.h"
#include "Dialogs/PageLayout/FirstPageDlg.h"
#include "Dialogs/PageLayout/FormatScoreDlg.h"
#include "Dialogs/PageLayout/UnifyScoreDlg.h"
#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"
#include "Dialogs/SymbolProperties/TextStylesDlg.h"
#include "Score/Editor/ScoreTranspose.h"
#include "Dialogs/Transposition/TransposeDlg.h"
#include "Dialogs/Transposition/TransposeGuch.h"
#include "App/Application/Quillatone4App.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Undo/ScoreOperator.h"
#include "UI/Structure/EMFSystemDlg.h"
#include "UI/Structure/ENFSpacingDlg.h"
#include "UI/Structure/RelinkDlg.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/ImageEditor/Document/PdfToTiff.h"
#include "Score/Operations/ImageAssociationOperation.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Views/EMFSplitter.h"
#include "UI/Dialogs/GotoDlg.h"

#include <algorithm>

namespace qn {

void CQuillatone4View::OnImageAssociate()
{
    CScore* score = GetScore();
    CQuillatone4Doc* document = GetDocument();
    if (score == nullptr || document == nullptr)
        return;
    CAssociateDlg dialog(this);
    score->EnumerateImageFiles(&dialog.m_ImgList);
    dialog.m_nParts = score->GetPartCount();
    dialog.m_convertPdf = [](const QString& pdf, const QString& tiff) { return PDFtoTiff(pdf, tiff); };
    if (dialog.DoModal() != IDOK)
        return;
    // The scans chosen are one step of the history.
    if (RecordImageAssociation(document->GetScoreOperator(), *score, dialog.m_ImgList))
        document->SetModifiedFlag(1);
    if (score->HasAssociatedImages()) {
        if (CEMFSplitter* splitter = GetSplitter()) {
            CRect client(0, 0, 0, 0);
            GetClientRect(&client);
            splitter->Split(client.Height() / 2);
        }
    }
    document->UpdateAllViews(nullptr, kHintZoomedImages, nullptr);
}

void CQuillatone4View::OnAutomaticDrumTrack()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->EditAutomaticDrumTrack();
    // The other views of the document; this one has its own picture.
    if (CQuillatone4Doc* document = GetDocument())
        document->UpdateAllViews(this, kHintRefresh, nullptr);
}

void CQuillatone4View::OnScoreHeader()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->EditScoreHeader();
    RefreshAllViews();
}

void CQuillatone4View::OnTextStyles()
{
    if (ForwardToScorePane(&CQuillatone4View::OnTextStyles))
        return;
    CQuillatone4Doc* doc = GetDocument();
    CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr)
        return;
    CTextStyleDlgInterface dialog(score, &doc->GetScoreOperator());
    if (dialog.ProcessTextStyleDlg(0, false) < 0)
        return;
    for (int i = 0; i < score->GetPartCount(); ++i)
        score->RearrangePages(score->GetPart(i));
    RefreshAllViews();
}

void CQuillatone4View::OnMasterPercussionMap()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->MasterPercussionMap();
}

void CQuillatone4View::OnUpdateMasterPercussionMap(CCmdUI* pCmdUI)
{
    const CPart* part = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPart() : nullptr;
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    pCmdUI->Enable(manager != nullptr && manager->HasAnyPercussionStaff());
}

bool CQuillatone4View::ForwardToScorePane(void (CQuillatone4View::*handler)())
{
    if (!IsImagePane())
        return false;
    CQuillatone4View* other = GetOtherPane();
    if (other != nullptr && other != this)
        (other->*handler)();
    return true;
}

void CQuillatone4View::OnRelink()
{
    if (ForwardToScorePane(&CQuillatone4View::OnRelink) || m_pScoreContext == nullptr)
        return;
    CRelinkDlg dialog(nullptr);
    m_pScoreContext->SetShowsSystemHighlight(true);
    Invalidate(1);
    dialog.m_pScoreContext = m_pScoreContext.get();
    dialog.DoModal();
    m_pScoreContext->SetShowsSystemHighlight(false);
    RefreshAllViews();
}

void CQuillatone4View::OnSystemManager()
{
    ShowSystemManagerDlg(false);
}

void CQuillatone4View::OnInstrumentTemplates()
{
    if (m_pScoreContext == nullptr || GetScore() == nullptr)
        return;
    CEMFSystemDlg opener(nullptr);
    opener.m_pScoreContext = m_pScoreContext.get();
    if (opener.OpenInstrumentTemplates())
        RefreshAllViews();
}

void CQuillatone4View::ShowSystemManagerDlg(bool forceSuper)
{
    CQuillatone4Doc* document = GetDocument();
    if (m_pScoreContext == nullptr || document == nullptr || GetScore() == nullptr)
        return;
    CEMFSystemDlg::stc_ForceVisMaster = forceSuper;
    CEMFSystemDlg dialog(nullptr);
    m_pScoreContext->SetShowsSystemHighlight(true);
    Invalidate(1);
    dialog.m_pScoreContext = m_pScoreContext.get();
    if (dialog.DoModal() == CEMFSystemDlg::kApplyToNew) {
        // The edits go to a copy of the current part in a new document,
        // which cannot undo them; the score here stays as it was.
        auto* scoreTemplate = dynamic_cast<CQuillatoneMultiDocTemplate*>(document->GetDocTemplate());
        CPart* part = m_pScoreContext->GetCurrentPart();
        CQuillatone4Doc* copy = scoreTemplate != nullptr ? scoreTemplate->Clone(document, part) : nullptr;
        CScore* copied = copy != nullptr ? copy->GetScore() : nullptr;
        if (copied != nullptr && copied->GetPartCount() > 0) {
            copied->SetVoices(&GetScore()->GetVoices());
            CScoreOperator op(copy, nullptr, &copy->GetIdGenerator());
            dialog.ApplyToPart(&op, copied->GetPart(0));
            copy->UpdateAllViews(nullptr, 0, nullptr);
        }
    }
    m_pScoreContext->SetShowsSystemHighlight(false);
    GetScore()->RearrangePages(nullptr);
    RefreshAllViews();
}

void CQuillatone4View::OnSpacing()
{
    if (!ForwardToScorePane(&CQuillatone4View::OnSpacing))
        ShowSpacingDlg();
}

void CQuillatone4View::ShowSpacingDlg()
{
    if (m_pScoreContext == nullptr || GetScore() == nullptr)
        return;
    CENFSpacingDlg dialog(nullptr);
    dialog.m_pScoreContext = m_pScoreContext.get();
    m_pScoreContext->SetShowsSystemHighlight(true);
    m_pScoreContext->SetShowsSpacing(true);
    Invalidate(1);
    dialog.DoModal();
    m_pScoreContext->SetShowsSystemHighlight(false);
    m_pScoreContext->SetShowsSpacing(false);
    RefreshAllViews();
}

void CQuillatone4View::OnStaffProperties()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->StaffProperties(m_dragAnchor, false);
}

void CQuillatone4View::OnStaffPropertiesTAB()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->StaffProperties(m_dragAnchor, true);
}

void CQuillatone4View::OnGoto()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->GoTo();
}

int CQuillatone4View::ChooseGoTo(GoToRequest& request)
{
    CGotoDlg dialog(this);
    for (int kind = 0; kind < GoToRequest::kKinds; ++kind) {
        dialog.m_nMin[kind] = request.minimum[kind];
        dialog.m_nMax[kind] = request.maximum[kind];
        dialog.m_nValue[kind] = request.value[kind];
    }
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    for (int kind = 0; kind < GoToRequest::kKinds; ++kind)
        request.value[kind] = dialog.m_nValue[kind];
    request.kind = CGotoDlg::m_enGoTo;
    request.newView = dialog.m_nNewView != 0;
    return IDOK;
}

CScoreContext* CQuillatone4View::OpenNewView()
{
    CQuillatone4Doc* document = GetDocument();
    CDocTemplate* docTemplate = document != nullptr ? document->GetDocTemplate() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame());
    if (docTemplate == nullptr)
        return nullptr;
    CFrameWnd* created = docTemplate->CreateNewFrame(document, frame);
    if (created == nullptr)
        return nullptr;
    docTemplate->InitialUpdateFrame(created, document, 1);
    // The new window's score pane goes (not the scanned page's).
    POSITION pos = document->GetFirstViewPosition();
    while (pos != nullptr) {
        auto* view = dynamic_cast<CQuillatone4View*>(document->GetNextView(pos));
        if (view != nullptr && view->GetParentFrame() == created && !view->IsImagePane())
            return view->GetScoreContext();
    }
    return nullptr;
}

void CQuillatone4View::OnAddEmptyPages()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->AddEmptyPages();
    RefreshAllViews();
}

void CQuillatone4View::OnUnifyScore()
{
    if (m_pScoreContext == nullptr)
        return;
    // The dialog cancelled over a laid-out score changed nothing: the
    // views are not laid out and painted again (after a recognition the
    // dialog comes over the score just shown).
    if (m_pScoreContext->UnifyScore())
        RefreshAllViews();
}

void CQuillatone4View::OnTranspose()
{
    if (m_pScoreContext == nullptr)
        return;
    BeginScoreModify();
    m_pScoreContext->Transpose();
    RefreshAllViews();
    FinishScoreModify(true);
}

namespace {

// The last measure number the clef of `measure` governs on its staff
// whole: the one before the next measure that holds a clef of its own.
int LastMeasureOfClef(CMeasure* measure, int partLast)
{
    for (CMeasure* next = measure->GetNextMeasure(); next != nullptr; next = next->GetNextMeasure())
        if (!ChunksOfClass<CClefChunk>(*next).empty() && next->GetSystem() != nullptr)
            return next->GetSystem()->GetNumber() - 1;
    return partLast;
}

} // namespace

bool CQuillatone4View::EditTransposition(CMeasure* measure, int clefType)
{
    CQuillatone4Doc* document = GetDocument();
    CPart* part = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPart() : nullptr;
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (document == nullptr || manager == nullptr)
        return false;
    CSelection* selection = m_pScoreContext->GetSelection();
    const bool useSelection = measure == nullptr && selection != nullptr && !selection->GetMeasures().empty();
    CTransposeDlg dialog(m_pScoreContext.get(), selection, useSelection ? 1 : 0);
    dialog.ResetKeyAndClef(measure);
    // The first page opens as the user left it last time (a click on a
    // clef opens it on the clef).
    CTypePageStore typePage;
    typePage.StoreFromProfile();
    typePage.Restore(dialog);
    dialog.m_nOpeningType = typePage.m_nType;
    if (measure != nullptr && measure->GetSystem() != nullptr) {
        dialog.m_nRangeKind = 2;
        dialog.m_nFirstMeasure = measure->GetSystem()->GetNumber();
        dialog.m_nLastMeasure = std::max(dialog.m_nFirstMeasure, LastMeasureOfClef(measure, dialog.m_nPartLastMeasure));
        dialog.m_nOpeningType = kTransposeClef;
        dialog.SetClef(clefType);
    }
    if (dialog.DoModal() != IDOK)
        return false;
    typePage.Store(dialog);
    typePage.RestoreToProfile();
    const auto chordSymbols = [](CScoreOperator* op, CGuitarChordChunk* chord, int semitones, int direction) {
        return CTransposeGuch(semitones, 0, 0).Transpose(op, chord, direction);
    };
    if (TransposeMeasures(&document->GetScoreOperator(), *manager, ChoiceOf(dialog), chordSymbols)) {
        document->SetModifiedFlag(1);
        return true;
    }
    AfxMessageBox(QObject::tr("The measures chosen hold nothing to transpose.").toUtf8().constData(), MB_OK);
    return false;
}

void CQuillatone4View::OnFormatScore()
{
    if (m_pScoreContext == nullptr)
        return;
    BeginScoreModify();
    m_pScoreContext->FormatScore(false);
    RefreshAllViews();
    FinishScoreModify(true);
}

void CQuillatone4View::OnPageSetup()
{
    if (m_pScoreContext == nullptr)
        return;
    BeginScoreModify();
    m_pScoreContext->PageSettings(false);
    RefreshAllViews();
    FinishScoreModify(true);
}

void CQuillatone4View::FitToPage()
{
    if (m_pScoreContext == nullptr)
        return;
    BeginScoreModify();
    m_pScoreContext->PageSettings(true);
    m_pScoreContext->FormatScore(true);
    RefreshAllViews();
    FinishScoreModify(true);
}

int CQuillatone4View::EditScoreHeader(ScoreHeaderValues& values)
{
    CFirstPageDlg dialog(this);
    dialog.m_values = values;
    const int result = dialog.DoModal();
    if (result == IDOK)
        values = dialog.m_values;
    return result;
}

int CQuillatone4View::EditAddEmptyPages(AddEmptyPagesValues& values)
{
    CAddEmptyPagesDlg dialog(this);
    dialog.m_nNumOfSystems = values.lines;
    dialog.m_nNumOfMeasures = values.systemsPerLine;
    const int result = dialog.DoModal();
    values.lines = dialog.m_nNumOfSystems;
    values.systemsPerLine = dialog.m_nNumOfMeasures;
    return result;
}

int CQuillatone4View::EditFormatScore(FormatScoreValues& values, bool automatic)
{
    CFormatScoreDlg dialog(this);
    dialog.m_values = values;
    if (automatic) {
        if (!dialog.CreateHidden())
            return IDCANCEL;
        dialog.AutoOptimalScale();
        values = dialog.m_values;
        return IDOK;
    }
    const int result = dialog.DoModal();
    values = dialog.m_values;
    return result;
}

int CQuillatone4View::EditPageSettings(PageSettingsValues& values, bool automatic)
{
    CDialogDocumentPageSetup dialog(this);
    dialog.m_PageInfoManager = values.templates;
    dialog.m_nParts = values.parts;
    int result = IDCANCEL;
    if (automatic) {
        // Made, initialised and centred without being shown.
        if (!dialog.CreateHidden())
            return IDCANCEL;
        result = dialog.AutoCenterOnPage();
    } else {
        result = dialog.DoModal();
    }
    values.templates = dialog.m_PageInfoManager;
    values.allParts = dialog.m_bAllParts != 0;
    return result;
}

int CQuillatone4View::EditUnifyScore(UnifyScoreValues& values)
{
    CUnifyScoreDlg dialog(this);
    dialog.m_bDoNotLaunch = values.doNotLaunch ? 1 : 0;
    dialog.m_options.keyBasis = values.options.keyBasis;
    const int result = dialog.DoModal();
    values.doNotLaunch = dialog.m_bDoNotLaunch != 0;
    values.options = dialog.m_options;
    return result;
}

int CQuillatone4View::EditAutomaticDrumTrack(CScore* score, CDrumPatternList& patterns, CPart*& part)
{
    CSelectAutoDrumPtrn dialog(score, this);
    dialog.m_patterns = patterns;
    // Without a drum part the dialog offers the score's first part.
    if (part != nullptr)
        dialog.m_pPart = part;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        patterns = dialog.m_patterns;
        part = dialog.m_pPart;
    } else if (result == CSelectAutoDrumPtrn::kModifyDrumTrack || result == CSelectAutoDrumPtrn::kNewPattern) {
        // The pattern is edited in a document of its own, once the score's
        // command has returned.
        const CDrumData pattern = dialog.m_openedPattern;
        PostTask([result, pattern] {
            CQuillatone4App* app = CQuillatone4App::GetInstance();
            if (app == nullptr)
                return;
            if (result == CSelectAutoDrumPtrn::kModifyDrumTrack)
                app->OpenDrumPatternDocument(pattern);
            else
                app->NewDrumPatternScore();
        });
    }
    return result;
}

} // namespace qn
