// How a new score document comes into being: from the New Score dialog, as
// a MIDI document, from the drum template, as a drum-pattern editor, by
// recognition, or by opening a crash-recovery copy as a document of its own.
#include "App/Application/Quillatone4App.h"
#include "App/Document/MidiScoreConversion.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/ScoreStructure/ScoreStructure4.h"
#include "Quillatone4Doc.h"

#include "Dialogs/NewScore/NewEmfDlg.h"
#include "Score/Settings/DrumData.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Structure/Score.h"

#include <memory>

namespace qn {

namespace {

// Application setting: leave the mini console where the user put it.
constexpr unsigned kKeepMiniConsolePlaceSetting = 8366;
// The palette mode word after a new score: the score tool bits cleared
// (0x30BF58 and, from the dialog, the image bit 0x800000), the edit bit set.
constexpr uint32_t kPaletteEditBit = 0x400000;
constexpr uint32_t kPaletteImageBit = 0x800000;
constexpr uint32_t kPaletteDialogClear = CEMFPalettes::kEditModeMask | kPaletteImageBit;
// The signature a drum pattern's measures take: beats over a quarter, 120
// MIDI clocks per click and 8 thirty-seconds per quarter.
constexpr int kDrumDenominator = 4;
constexpr int kDrumClocks = 120;
constexpr int kDrumThirtySeconds = 8;
// The consoles' update code for a MIDI model that was just made.
constexpr long long kNewMidiHint = 13;

} // namespace

int CQuillatone4Doc::OnNewDocument()
{
    const ReadyScope ready(*this);
    if (!CDocument::OnNewDocument())
        return 0;

    int result = 1;
    const unsigned int mode = AppModeWord();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (mode & CQuillatone4App::kModeRecognize) {
        CQuillatone4App::ClearRunningModeBits(CQuillatone4App::kModeRecognize);
        result = Recognize() ? 1 : 0;
        m_bRecognized = true;
        palettes->Flags(kPaletteImageBit, kPaletteEditBit);
        if (!result)
            return 0;
    } else if (mode & CQuillatone4App::kModeRefuseNewScore) {
        // Documents built from the score structure: the builder fills this
        // one; without a builder nothing is made.
        if (!NewDocScrStruc())
            return 0;
    } else if (CMidiScoreConversion::Current() != nullptr) {
        // Edit > Convert MIDI to ENF: the conversion fills this one.
        if (!NewDocFromMidi())
            return 0;
    } else if (mode & CQuillatone4App::kModeRetrieveAutoSaved) {
        // The copy fills this new, untitled document.  When it cannot be
        // opened the auto-save object, which asked for it, moves on to the
        // next copy.
        return OpenRecoveryCopy(CAutoSave::actfilename) ? 1 : 0;
    } else if (mode & CQuillatone4App::kModeMidiDocument) {
        NewMidiDoc();
    } else if (mode & CQuillatone4App::kModeDrumTemplateScore) {
        CQuillatone4App::ClearRunningModeBits(CQuillatone4App::kModeDrumTemplateScore);
        CNewEmfDlg dialog;
        dialog.m_ScoreSetup.m_nTemplate = dialog.m_Templates.FindTemplateById(kDrumTemplateId);
        // A drum score that cannot be built is refused like the dialog's.
        if (!NewScoreFromChoices(dialog))
            return 0;
        palettes->Flags(CEMFPalettes::kEditModeMask, kPaletteImageBit | kPaletteEditBit);
    } else if (mode & CQuillatone4App::kModeDrumTrackPattern) {
        EditDrumTrackPattern();
    } else {
        CNewEmfDlg dialog;
        if (dialog.DoModal() != IDOK)
            return 0;
        if (!NewScoreFromChoices(dialog))
            return 0;
        palettes->Flags(kPaletteDialogClear, kPaletteEditBit);
    }

    LinkMidiToScore();
    if (!CGProperties::GetBool(kKeepMiniConsolePlaceSetting, false))
        PostTask([] {
            if (CMainFrame* main = CMainFrame::Get())
                if (CQNMiniConsole* console = main->GetMiniConsole())
                    console->MoveToDefaultFloatingPosition();
        });
    return result;
}

void CQuillatone4Doc::StartEmptyScore()
{
    auto score = std::make_unique<CScore>();
    score->CreateScoreEmpty(this);
    SetScore(score.release());
    ResetDocumentSettings();
}

int CQuillatone4Doc::NewDocScrStruc()
{
    CScoreStructure4* builder = CScoreStructure4::Current();
    if (builder == nullptr)
        return 0;
    StartEmptyScore();
    if (!builder->CreateDocument(this)) {
        SetScore(nullptr);
        return 0;
    }
    return 1;
}

int CQuillatone4Doc::NewDocFromMidi()
{
    CMidiScoreConversion* conversion = CMidiScoreConversion::Current();
    if (conversion == nullptr)
        return 0;
    StartEmptyScore();
    if (!conversion->BuildStructure(this)) {
        SetScore(nullptr);
        return 0;
    }
    LinkMidiToScore();
    // A document that failed goes away whole with its frame.
    return conversion->WriteNotes(this) ? 1 : 0;
}

int CQuillatone4Doc::NewDocTemplate(const CPageInfo& page, const CScoreSetup& scoreSetup,
                                    const CSystemSetup& systemSetup, const CPageInfoManager& pages,
                                    const CNewScoreTemplates& templates)
{
    auto score = std::make_unique<CScore>();
    CNewScoreTemplates list = templates;
    if (!score->CreateScoreFromTemplate(this, page, scoreSetup, systemSetup, pages, list))
        return 0;
    SetScore(score.release());
    return 1;
}

int CQuillatone4Doc::NewScoreFromChoices(const CNewEmfDlg& choices)
{
    if (!NewDocTemplate(choices.m_PageInfo, choices.m_ScoreSetup, choices.m_SystemSetup, choices.m_PageTemplates,
                        choices.m_Templates))
        return 0;
    ResetDocumentSettings();
    return 1;
}

int CQuillatone4Doc::NewMidiDoc()
{
    if (m_pMidi == nullptr) {
        auto midi = std::make_unique<CMidi>();
        midi->CreateMidi(this);
        CMidiPart* part = midi->InsertNewPart(0);
        part->InsertTrack(1, new CMidiTrack(midi->GenID(), part, false));
        part->AppendNewSystem(true);
        SetMidi(midi.release());
        ClearRecordingState();
    }
    if (CMainFrame* main = CMainFrame::Get())
        if (CQNMiniConsole* console = main->GetMiniConsole())
            console->OnUpdateData(this, kNewMidiHint, nullptr);
    CMidiConsole::UpdateData(this, kNewMidiHint, nullptr);
    CQuillatone4App::ClearRunningModeBits(CQuillatone4App::kModeMidiDocument | kModeMidiDocumentToo);
    return 1;
}

int CQuillatone4Doc::EditDrumTrackPattern()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app != nullptr)
        app->SetModeBits(CQuillatone4App::kModeMidiDocument);
    NewMidiDoc();
    CQuillatone4App::ClearRunningModeBits(CQuillatone4App::kModeMidiDocument |
                                          CQuillatone4App::kModeDrumTrackPattern);

    if (app != nullptr)
        *m_pDrumData = app->GetDrumData();
    CMidiPart* part = m_pMidi->GetPart(0);
    while (part->GetSystemCount() < m_pDrumData->m_nMeasures)
        part->AppendNewSystem(true);
    CMidiTrack* track = part->GetTrack(1);
    for (int i = 0; i < track->GetMeasureCount(); ++i) {
        CMidiMeasure* measure = track->GetMeasure(i);
        measure->GetSystem()->SetSignature(m_pDrumData->m_nBeats, kDrumDenominator, kDrumClocks,
                                           kDrumThirtySeconds);
        measure->UpdateDrumTrack(m_pDrumData.get());
    }
    return 1;
}

bool CQuillatone4Doc::OpenRecoveryCopy(const CString& path)
{
    if (path.IsEmpty())
        return false;
    // Read as any score file, but the document takes neither the copy's
    // path nor its name: it is new and unsaved, and nothing of the recovery
    // folder reaches the settings or the recent files.
    if (!OnOpenDocument(path))
        return false;
    SetModifiedFlag(1);
    CQuillatone4App::ClearRunningModeBits(CQuillatone4App::kModeRetrieveAutoSaved);
    return true;
}

bool CQuillatone4Doc::RetrieveRecoveryCopy(CDocTemplate* scoreTemplate)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app == nullptr || scoreTemplate == nullptr)
        return false;
    app->SetModeBits(CQuillatone4App::kModeRetrieveAutoSaved);
    CDocument* opened = scoreTemplate->OpenDocumentFile(nullptr, 1);
    app->ClearModeBits(CQuillatone4App::kModeRetrieveAutoSaved);
    // Once the document is open, the copy stays as its own until the
    // recovered work is saved or the document is closed.
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(opened))
        document->m_AutoSave.AdoptRetrievedCopy(CAutoSave::actfilename);
    return opened != nullptr;
}

void CQuillatone4Doc::ResetDocumentSettings()
{
    RestoreDefaultProperties();
    RestoreRegistryProperties();
    if (m_pScore != nullptr) {
        CETextStyleMgr styles = m_pScore->GetTextStyles();
        styles.SetupDefaults();
        m_pScore->SetTextStylesDirect(styles);
    }
}

void CQuillatone4Doc::LinkMidiToScore()
{
    if (m_pScore == nullptr || m_pMidi != nullptr)
        return;
    auto midi = std::make_unique<CMidi>();
    midi->CreateMidi(this);
    midi->SetNewCorrespondingScore(m_pScore);
    SetMidi(midi.release());
    ClearRecordingState();
    // A score saved with swing or the randomizer on plays with them again.
    UpdateMidiStyles();
}

} // namespace qn
