// Opening a file into a new score document: a Standard MIDI File becomes a
// MIDI-only document, a score file a score with its MIDI twin, a MusicXML
// file an imported score with its twin.  Only regular files are read.
#include "App/Application/Quillatone4App.h"
#include "Quillatone4Doc.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/MultiExtDocTemplate.h"
#include "App/View/Quillatone4View.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "IO/XML/QNXmlStream.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/ImageAssociateNotFoundDlg.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacOthers/System/FreeMemory.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>

#include <cerrno>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace qn {

namespace {

constexpr unsigned kMidiOpenErrorString = 313;  // "Error while opening MIDI file"
constexpr unsigned kMidiFileString = 314;       // "MIDI file"
constexpr unsigned kAtPositionString = 315;     // " at position %X"
constexpr unsigned kFileCorruptedString = 162;  // "File corrupted"
constexpr unsigned kFailedToOpenDocString = 61697;
// The main window's command that opens the image association dialog.
constexpr unsigned kAssociateImagesCommand = 32814;
constexpr unsigned kIconStop = 16;
constexpr unsigned kIconExclamation = 48;

// The file's extension in lower case: the text after the last "." of its
// name, empty when the name has none.
std::string LowerExtension(const char* path)
{
    const QString name = QFileInfo(FileNameToQString(path)).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? std::string() : name.mid(dot + 1).toLower().toStdString();
}

// Why a path is not read: none for a regular file (after links); a folder,
// a device or a pipe is never read, not even opened (opening a pipe would
// wait for a writer), and is said like a file that cannot be read.
int NotRegularFileCause(const char* path)
{
    struct stat info {};
    if (::stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? CFileException::fileNotFound : CFileException::accessDenied;
    return S_ISREG(info.st_mode) ? CFileException::none : CFileException::accessDenied;
}

CString StringRow(unsigned id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

// Says that a file was not opened and why, naming the file.
void ReportNotOpened(const char* path, const QString& why)
{
    const QString name = QFileInfo(QString::fromUtf8(path)).fileName();
    const QString text = QObject::tr("%1 could not be opened.").arg(name) + "\n" + why;
    AfxMessageBox(text.toUtf8().constData(), MB_ICONERROR);
}

// Why the XML reader refuses a file the MusicXML import did not take (too
// large, not well-formed, beyond the reader's limits); empty when the reader
// takes it and the file is only no score the import reads.  Asked after the
// import failed: a refused file is refused again quickly.
QString XmlRefusal(const char* path)
{
    struct stat info {};
    if (::stat(path, &info) == 0 && info.st_size > CMusicXMLImport::kMaxFileSize)
        return QObject::tr("the file is too large");
    // Read through, building nothing.
    CQNXmlStream reader;
    if ((reader.Open(CString(path)) && reader.Skip() == CQNXmlStream::Step::Done) ||
        reader.GetErrorString().IsEmpty())
        return QString();
    return QObject::tr("%1 (line %2, column %3)")
        .arg(QString::fromUtf8(reader.GetErrorString().GetString()))
        .arg(reader.GetErrorLine())
        .arg(reader.GetErrorColumn());
}

// Why a file of an extension no reader takes is not opened.
QString UnreadKindReason(const std::string& extension)
{
    if (extension == "mxl")
        return QObject::tr("Compressed MusicXML files (.mxl) are not read: open the .xml file they hold.");
    return QObject::tr(
        "Quillatone opens score files (.enf), MusicXML files (.musicxml, .xml) and MIDI files (.mid, .midi, .rmi).");
}

} // namespace

int CQuillatone4Doc::OnOpenDocument(const char* lpszPathName)
{
    const ReadyScope ready(*this);
    // A message box of the open may see the window closed and the document
    // with it: then nothing here touches it again.
    const std::weak_ptr<const void> life = GetLifeToken();
    if (lpszPathName == nullptr)
        return 0;
    // Said the way the framework says a file it cannot open.
    if (const int cause = NotRegularFileCause(lpszPathName); cause != CFileException::none) {
        CFileException refused(cause, -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &refused, 0, kFailedToOpenDocString);
        return 0;
    }
    if (!CDocument::OnOpenDocument(lpszPathName))
        return 0;

    POSITION pos = GetFirstViewPosition();
    if (auto* view = pos != nullptr ? dynamic_cast<CQuillatone4View*>(GetNextView(pos)) : nullptr)
        if (CMainFrame* main = CMainFrame::Get())
            main->SetLastActiveScoreView(view);
    if (AppModeWord() & CQuillatone4App::kModeRetrieveAutoSaved)
        m_bRecoveryCopy = 1;

    const std::string extension = LowerExtension(lpszPathName);
    int opened = 0;
    if (extension == "mid" || extension == "midi" || extension == "rmi")
        opened = OpenMidiFile(lpszPathName);
    else if (extension == "enf")
        opened = OpenScoreFile(lpszPathName);
    else if (!extension.empty() && IsExtensionInList(("." + extension).c_str(), kMusicXmlExtensions))
        opened = OpenMusicXMLFile(lpszPathName);
    else
        ReportNotOpened(lpszPathName, UnreadKindReason(extension));
    // What the reading let go of, on its worker's arena, goes back now,
    // before the first pages are laid out.
    ReturnFreeMemoryToSystem();
    if (!opened || life.expired())
        return 0;
    ClearRecordingState();
    return 1;
}

int CQuillatone4Doc::OpenMidiFile(const char* path)
{
    CMidiFileReader reader(path);
    auto midi = std::make_unique<CMidi>();
    midi->CreateMidi(this);
    if (reader.ReadFromDisk(midi.get())) {
        // A track dropped for its times is told; the rest of the file opens.
        if (!reader.GetWarningText().IsEmpty()) {
            const std::weak_ptr<const void> life = GetLifeToken();
            MessageBoxA(nullptr, reader.GetWarningText().GetString(), StringRow(kMidiFileString).GetString(),
                        kIconExclamation);
            if (life.expired())
                return 0;
        }
        SetMidi(midi.release());
        if (GetViewCount() > 0) {
            CQNMiniConsole::SetMidi(GetMidi());
            OnMidiConsole();
        }
        return 1;
    }
    CString text = reader.GetErrorText().IsEmpty() ? StringRow(kMidiOpenErrorString) : reader.GetErrorText();
    CString position;
    position.Format(kAtPositionString, static_cast<unsigned>(reader.GetPosition()));
    text += position;
    MessageBoxA(nullptr, text.GetString(), StringRow(kMidiFileString).GetString(), kIconStop);
    return 0;
}

int CQuillatone4Doc::OpenScoreFile(const char* path)
{
    // Refused before a byte is read: the whole file would go into memory.
    struct stat info {};
    if (::stat(path, &info) == 0 && info.st_size > kMaxScoreFileSize) {
        AfxMessageBox(QObject::tr("The file is too large to be a score file.").toUtf8().constData(), MB_ICONERROR);
        return 0;
    }
    auto score = std::make_unique<CScore>();
    {
        CENFLoader loader(CString(path), this);
        if (!loader.LoadFromDisk()) {
            ReportNotOpened(path, QString::fromUtf8(StringRow(kFileCorruptedString).GetString()));
            return 0;
        }
        if (!score->CreateScore(this, loader)) {
            // A file that is no score file at all gets the damaged-file
            // message too; the version and damage messages are the loader's
            // own.
            if (loader.m_magic != kENFMagic && loader.m_magic != kENFMagicOld)
                ReportNotOpened(path, QString::fromUtf8(StringRow(kFileCorruptedString).GetString()));
            return 0;
        }
    }
    SetScore(score.release());
    // The load's own memory, the file's bytes with it, goes back before the
    // MIDI twin is made.
    ReturnFreeMemoryToSystem();
    // A crash-recovery copy is no file of the user's: its path is not kept.
    if (!m_bRecoveryCopy)
        SetHiddenString(kLastScorePathSetting, CString(path));

    if ((AppModeWord() & CQuillatone4App::kModeQuiet) == 0) {
        const std::weak_ptr<const void> life = GetLifeToken();
        AskForMissingImages();
        if (life.expired())
            return 0;
    }

    // The twin is converted from the score's time positions as they stand:
    // the conversion sets up every measure it marks, and the runs after it
    // only settle the marks those set-ups left.
    m_pScore->SetupTimePositions();
    LinkMidiToScore();
    m_pMidi->RecalculateAllParts(false);
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->ViewActivated(CMainFrame::kViewKindScore, false);
    if (!m_bRecoveryCopy)
        SetHiddenString(kScoreFolderSetting, FileFolder(CString(path), 0));
    return 1;
}

int CQuillatone4Doc::OpenMusicXMLFile(const char* path)
{
    auto score = std::make_unique<CScore>();
    // A failed import leaves the document as it was: the instruments its
    // staves made go after the score that used them.
    const int instruments = m_pInstrumentList->GetCount();
    CScore::SImportFailure failure;
    if (!CreateScoreFromMusicXML(score.get(), this, CString(path), &failure)) {
        score.reset();
        m_pInstrumentList->DeleteInstrumentsAfter(instruments);
        // A cancelled import is no fault of the file: nothing to report.
        if (!failure.m_bCancelled) {
            const QString refusal = XmlRefusal(path);
            ReportNotOpened(path, !failure.m_strMessage.IsEmpty()
                                      ? QString::fromUtf8(failure.m_strMessage.GetString())
                                      : refusal.isEmpty()
                                      ? QObject::tr("The file is empty or damaged, or it holds no MusicXML score "
                                                    "(score-partwise).")
                                      : QObject::tr("The file cannot be read: %1.").arg(refusal));
        }
        return 0;
    }
    SetScore(score.release());
    LinkMidiToScore();
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->ViewActivated(CMainFrame::kViewKindScore, false);
    // The score opens; the user learns what of the file it holds otherwise.
    if (!failure.m_strNotices.IsEmpty()) {
        const std::weak_ptr<const void> life = GetLifeToken();
        const QString text = QObject::tr("The file was opened with these changes:\n%1")
                                 .arg(QString::fromUtf8(failure.m_strNotices.GetString()));
        MessageBoxA(nullptr, text.toUtf8().constData(), QObject::tr("MusicXML import").toUtf8().constData(),
                    kIconExclamation);
        if (life.expired())
            return 0;
    }
    return 1;
}

void CQuillatone4Doc::AskForMissingImages()
{
    if (m_pScore->ValidateImages())
        return;
    CImageAssociateNotFoundDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.GetSelectedOption() == CImageAssociateNotFoundDlg::kAssociateImages) {
        // Runs once the score's view is up and active.
        QNQtActionManager::Get().PostAction(kAssociateImagesCommand);
        return;
    }
    if (dialog.GetSelectedOption() != CImageAssociateNotFoundDlg::kSearchImages)
        return;

    CScore* score = m_pScore;
    CProgressInterface progress(
        [score](CProgressInterface* p) {
            p->BeginSubproces(score->GetPartCount());
            bool found = true;
            for (int i = 0; i < score->GetPartCount(); ++i) {
                if (!score->GetPart(i)->GetImages().SearchAssociation(p))
                    found = false;
                if (p->WasCancel())
                    return false;
                p->Step(1);
            }
            return found;
        },
        0);
    progress.SetMessage(CString(QObject::tr("Searching associated image files").toUtf8().constData()));
    if (progress.Run() == 0)
        MessageBoxA(nullptr,
                    QObject::tr("Searching failed.\nThe TIF image associated with this file was not found in home "
                                "directory.\nYou may reconnect TIF/ENF files here: VIEW > Associate Image Files.")
                        .toUtf8()
                        .constData(),
                    nullptr, kIconExclamation);
}

void CQuillatone4Doc::SetHiddenString(unsigned int id, const CString& value)
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(id, value);
}

} // namespace qn
