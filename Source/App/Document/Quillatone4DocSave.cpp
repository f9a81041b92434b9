// Saving the score document: score files, Standard MIDI Files, MusicXML and
// the crash-recovery copy.  Every file is written beside its target and
// renamed over it, so a failed save leaves the old file, and the document
// keeps its path and modified flag.  A saved document's crash-recovery copy
// goes: the file holds all its work.
#include "Quillatone4Doc.h"

#include "Dialogs/MessageBoxes/ChxMessageBox.h"
#include "Score/Records/ENFSaver.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "App/Application/Quillatone4App.h"
#include "Score/Structure/Score.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtWidgets/QApplication>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace qn {

namespace {

// The framework's "Failed to save document." row.
constexpr unsigned int kFailedToSaveDocString = 61700;
// The file dialog's filters and the file types they write.
struct SaveFilterRow
{
    QNQtFileDialog::Filter filter;
    SaveDocTypes type;
};
constexpr SaveFilterRow kSaveFilters[] = {
    {QNQtFileDialog::FilterEnf, kSaveDocEnf},
    {QNQtFileDialog::FilterMidiFormat0, kSaveDocMidiFormat0},
    {QNQtFileDialog::FilterMidiFormat1, kSaveDocMidiFormat1},
};

// The time type of the MIDI writer.
constexpr int kMidiForPlayback = 0;
constexpr int kMidiForNotation = 1;

SaveDocTypes SaveTypeOfFilter(QNQtFileDialog::Filter filter)
{
    for (const SaveFilterRow& row : kSaveFilters) {
        if (row.filter == filter)
            return row.type;
    }
    return kSaveDocEnf;
}

// The folder part of a path ("." for a bare name).
std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a write of `path` failed, from the error the write met, as the end of
// a sentence.
QString SaveFailureReason(const std::string& path, int error)
{
    const QString folder = FileNameToQString(FolderOfPath(path).c_str());
    struct stat status;
    const bool exists = ::stat(path.c_str(), &status) == 0;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QObject::tr("the disk is full");
    case EFBIG:
        return QObject::tr("the file would be larger than the disk or the system allows");
    case EROFS:
        return QObject::tr("the disk of the folder %1 is read-only").arg(folder);
    case EACCES:
    case EPERM:
        // A file of its own the user may not write, else its folder.
        if (exists && ::access(path.c_str(), W_OK) != 0)
            return QObject::tr("the file is read-only");
        return QObject::tr("there is no permission to write in the folder %1").arg(folder);
    case ENAMETOOLONG:
        return QObject::tr("the name is too long");
    case ENOENT:
        return QObject::tr("the folder %1 does not exist").arg(folder);
    case ENOTDIR:
        return QObject::tr("%1 is not a folder").arg(folder);
    case EISDIR:
        return QObject::tr("a folder has that name");
    case 0:
        return QObject::tr("the score could not be written");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Says that `path` was not saved and why, and that the file on disk (if
// there is one) is as it was.
void ReportSaveFailure(const char* path, int error)
{
    const std::string file = path != nullptr ? path : "";
    struct stat status;
    const bool exists = !file.empty() && ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const QString name = FileNameToQString(file.c_str()).section('/', -1);
    const QString text = QObject::tr("%1 could not be saved: %2.").arg(name, SaveFailureReason(file, error)) + "\n" +
                         (exists ? QObject::tr("The file on the disk is unchanged.")
                                 : QObject::tr("No file was written."));
    AfxMessageBox(text.toUtf8().constData(), MB_ICONERROR);
}

void AddToRecentFiles(const CString& path)
{
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path);
}

} // namespace

CString CQuillatone4Doc::HiddenString(unsigned int id)
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner != nullptr ? owner->GetHiddenPropertyValue_string(id) : CString();
}

CString CQuillatone4Doc::WithoutExtension(const CString& path)
{
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    return dot > slash ? path.Left(dot) : path;
}

CString CQuillatone4Doc::InFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '/')
        return folder + name;
    return folder + "/" + name;
}

bool CQuillatone4Doc::WriteScoreFile(const char* path) const
{
    if (!HasScore() || path == nullptr || *path == '\0')
        return false;
    CENFSaver saver{CString(path)};
    m_pScore->Save(saver, false);
    return saver.SaveToDisk();
}

bool CQuillatone4Doc::AutoSave(const char* path)
{
    return WriteScoreFile(path);
}

bool CQuillatone4Doc::SavesInPlace() const
{
    const CString path = GetPathName();
    if (path.IsEmpty() || m_bRecognized)
        return false;
    return !HasScore() || QFileInfo(QString::fromUtf8(path)).suffix().compare("enf", Qt::CaseInsensitive) == 0;
}

bool CQuillatone4Doc::SaveInPlaceOrAsk()
{
    if (!SavesInPlace())
        return SaveAsWithPrompt();
    const CString path = GetPathName();
    if (HasScore())
        return SaveDocument(path, kSaveDocEnf, false);
    if (HasMidi())
        return SaveDocument(path, m_pMidi->m_bFormat1 ? kSaveDocMidiFormat1 : kSaveDocMidiFormat0, false);
    return false;
}

void CQuillatone4Doc::OnFileSave()
{
    SaveInPlaceOrAsk();
}

int CQuillatone4Doc::DoFileSave()
{
    if (SavesInPlace())
        return CDocument::DoFileSave();
    return SaveAsWithPrompt() ? 1 : 0;
}

void CQuillatone4Doc::OnFileSaveAs()
{
    SaveAsWithPrompt();
}

bool CQuillatone4Doc::SaveAsWithPrompt()
{
    const CString proposal = CreateSaveAsFilePath(GetPathName(), "enf");
    const bool withScore = HasScore();
    const int filters = (withScore ? QNQtFileDialog::FilterEnf : 0) | QNQtFileDialog::FilterMidiFormat0 |
                        QNQtFileDialog::FilterMidiFormat1;
    const QNQtFileDialog::Filter preselected =
        withScore ? QNQtFileDialog::FilterEnf : QNQtFileDialog::FilterMidiFormat0;
    QNQtFileDialog::Filter chosen = QNQtFileDialog::FilterNone;
    const QString path =
        QNQtFileDialog::SaveAs(filters, preselected, FileNameToQString(proposal), &chosen);
    if (path.isEmpty())
        return false;
    if (!SaveDocument(FileNameFromQString(path).constData(), SaveTypeOfFilter(chosen), false))
        return false;
    m_bRecognized = false;
    return true;
}

CString CQuillatone4Doc::CreateSaveAsFilePath(const char* path, const char* extension) const
{
    CString result = path != nullptr ? CString(path) : CString();
    if (result.IsEmpty() && HasScore()) {
        CString name = m_pScore->GetTitle();
        if (name.IsEmpty())
            name.LoadStringA(kUnnamedScoreString);
        result = InFolder(HiddenString(kScoreFolderSetting), name + "." + (extension != nullptr ? extension : ""));
    }
    return WithoutExtension(result);
}

bool CQuillatone4Doc::SaveDocument(const char* path, SaveDocTypes type, bool forPlayback)
{
    const ReadyScope notReady(*this);
    switch (type) {
    case kSaveDocEnf: {
        errno = 0;
        if (!WriteScoreFile(path)) {
            ReportSaveFailure(path, errno);
            return false;
        }
        if (!TakeSavedPath(path))
            return false;
        SetModifiedFlag(0);
        m_AutoSave.Delete();
        SetHiddenString(kLastScorePathSetting, GetPathName());
        AddToRecentFiles(GetPathName());
        SetHiddenString(kScoreFolderSetting, FileFolder(GetPathName(), 0));
        return true;
    }
    case kSaveDocMidiFormat0:
    case kSaveDocMidiFormat1: {
        if (!HasMidi() || path == nullptr || *path == '\0') {
            ReportSaveLoadException(path, nullptr, 1, kFailedToSaveDocString);
            return false;
        }
        const int timeType = ChooseMidiTimeType(forPlayback);
        // Channels as playback gives them, whether or not the score was
        // played: the file must not depend on it.
        CMidiInstrumentManager::GetInstance()->UpdateAssignmentForPlayback(m_pMidi);
        const bool formatBefore = m_pMidi->m_bFormat1;
        m_pMidi->m_bFormat1 = type == kSaveDocMidiFormat1;
        errno = 0;
        const bool written = CMidiFileWriter(m_pMidi).WriteToMIDIFile(timeType, path);
        const int error = errno;
        m_pMidi->m_bFormat1 = formatBefore;
        if (!written) {
            ReportSaveFailure(path, error);
            return false;
        }
        // Quiet work (the CD writer, audio export) adds no recent file.
        if ((CQuillatone4App::RunningModeWord() & CQuillatone4App::kModeQuiet) == 0)
            AddToRecentFiles(path);
        // A score document written as MIDI keeps its own path and state.
        if (!HasScore()) {
            if (!TakeSavedPath(path))
                return false;
            SetModifiedFlag(0);
            m_AutoSave.Delete();
        }
        SetHiddenString(kMidiFolderSetting, FileFolder(CString(path), 0));
        return true;
    }
    }
    MessageBoxA(QApplication::activeWindow(), "Not Implemented!", "", MB_OK);
    return false;
}

int CQuillatone4Doc::ChooseMidiTimeType(bool forPlayback)
{
    if (forPlayback || m_pMidi->GetCorrespondingScore() == nullptr)
        return kMidiForPlayback;
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int lastAnswer = CGProperties::GetInt(kArticulationAnswerSetting, 1);
    if (!CGProperties::GetBool(kAskArticulationSetting, true))
        return lastAnswer == 0 ? kMidiForNotation : kMidiForPlayback;

    int dontAskAgain = 0;
    const int answer = ChxMessageBoxExt(kApplicationTitleString, kArticulationQuestionString, kDontAskAgainString,
                                        kRemoveArticulationsString, kLeaveArticulationsString, 0,
                                        MB_YESNO | MB_ICONQUESTION, &dontAskAgain, lastAnswer == 1 ? 2 : 1);
    const bool forNotation = answer == IDYES;
    if (owner != nullptr) {
        owner->SetPropertyValue_int(kArticulationAnswerSetting, forNotation ? 0 : 1);
        if (dontAskAgain != 0)
            owner->SetPropertyValue_bool(kAskArticulationSetting, false);
    }
    return forNotation ? kMidiForNotation : kMidiForPlayback;
}

bool CQuillatone4Doc::TakeSavedPath(const char* path)
{
    try {
        SetPathName(path, 0);
    } catch (CException* e) {
        // Written, but the document cannot carry the name.
        ReportSaveLoadException(path, e, 1, kFailedToSaveDocString);
        e->Delete();
        return false;
    }
    return true;
}

int CQuillatone4Doc::OnSaveDocument(const char* path)
{
    if (HasScore()) {
        errno = 0;
        if (!WriteScoreFile(path)) {
            ReportSaveFailure(path, errno);
            return 0;
        }
        try {
            SetPathName(path, 1);
        } catch (CException* e) {
            ReportSaveLoadException(path, e, 1, kFailedToSaveDocString);
            e->Delete();
            return 0;
        }
        SetModifiedFlag(0);
        m_AutoSave.Delete();
        SetHiddenString(kScoreFolderSetting, FileFolder(GetPathName(), 0));
        return 1;
    }
    if (HasMidi()) {
        if (!SaveDocument(path, m_pMidi->m_bFormat1 ? kSaveDocMidiFormat1 : kSaveDocMidiFormat0, false))
            return 0;
        SetHiddenString(kMidiFolderSetting, FileFolder(CString(path), 0));
        return 1;
    }
    return 0;
}

bool CQuillatone4Doc::SaveAsMusicXMLProc(const char* path, CProgressInterface* progress)
{
    if (!HasScore())
        return false;
    const int parts = m_pScore->GetPartCount();
    if (progress != nullptr)
        progress->BeginSubproces(parts);
    bool allWritten = true;
    for (int index = 0; index < parts; ++index) {
        CENFtoMusicXML exporter(m_pScore, path);
        if (!exporter.Export(progress, index))
            allWritten = false;
        if (progress != nullptr)
            progress->Step(1);
    }
    if (progress != nullptr)
        progress->EndSubproces();
    return allWritten;
}

bool CQuillatone4Doc::SaveAsMusicXML(const char* path)
{
    const CString target = path != nullptr ? CString(path) : CString();
    // The export reads the laid-out positions: they are rebuilt here, on the
    // GUI thread, before the worker starts (a view may be painting them).
    if (HasScore())
        m_pScore->CreateAllChunkRectangles();
    CProgressInterface progress(
        [this, &target](CProgressInterface* worker) { return SaveAsMusicXMLProc(target, worker); }, 0);
    return progress.Run() != 0;
}

} // namespace qn
