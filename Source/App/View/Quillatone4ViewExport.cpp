// The score view's save and export commands: Save and Save As close the
// text being edited first; MusicXML goes through the document's writer;
// audio through the audio plug-in device or the sound-font synthesizer; MP3
// by encoding such a rendering.  Every temporary file lives in a private
// temporary folder that goes with the export, and the chosen file is
// written beside its place and takes it only when complete.
#include "Quillatone4View.h"

#include "MIDI/AudioRendering.h"
#include "MIDI/MP3Encoder.h"
#include "MIDI/MidiPlayback.h"
#include "MIDI/NativeSounds/FluidSynthDevice.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/System/AudioTrack.h"
#include "App/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/ScopedQuietMode.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

namespace qn {

namespace {

constexpr unsigned int kUnnamedString = 63527;
constexpr const char* kDefaultSoundFont = "FluidR3_GM.sf2";

// The path without the extension of its file name (a "." in a folder name
// is not an extension).
QString WithoutExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

CString Utf8(const QString& text)
{
    return CString(text.toUtf8().constData());
}

QString FromCString(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString& ExportSoundFontOverride()
{
    static CString path;
    return path;
}

void ExportFailed()
{
    AfxMessageBox(QObject::tr("Exporting to MP3 failed").toUtf8().constData(), MB_OK);
}

} // namespace

void CQuillatone4View::OnFileSave()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    if (CQuillatone4Doc* document = GetDocument())
        document->OnFileSave();
}

void CQuillatone4View::OnFileSaveAs()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    if (CQuillatone4Doc* document = GetDocument())
        document->OnFileSaveAs();
}

void CQuillatone4View::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

void CQuillatone4View::OnUpdateFileSaveAs(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

void CQuillatone4View::OnUpdateFileSaveAsMusicXML(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

void CQuillatone4View::OnUpdateFileSaveAsWav(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

void CQuillatone4View::OnUpdateExportToMP3(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

CString CQuillatone4View::DefaultExportName(const char* extension) const
{
    CQuillatone4Doc* document = GetDocument();
    if (document == nullptr)
        return CString();
    const QString path = FromCString(document->GetPathName());
    if (path.isEmpty())
        return document->CreateSaveAsFilePath("", extension);
    return Utf8(WithoutExtension(path) + QLatin1Char('.') + QString::fromUtf8(extension));
}

void CQuillatone4View::OnFileSaveAsMusicXML()
{
    CQuillatone4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    QString name = FromCString(document->GetPathName());
    if (name.isEmpty()) {
        const CScore* score = GetScore();
        const QString title = score != nullptr ? FromCString(score->GetTitle()) : QString();
        name = title.isEmpty() ? FromCString(CString::LoadString_(kUnnamedString)) : title + QStringLiteral(".musicxml");
    }
    name = WithoutExtension(name);
    // A name without extension gets the filter's first, ".musicxml"; one
    // the dialog did not give a kind to gets it here, so that the files
    // open again as MusicXML.
    QString chosen = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterMusicXml, QNQtFileDialog::FilterMusicXml, name);
    if (chosen.isEmpty())
        return;
    if (WithoutExtension(chosen) == chosen)
        chosen += QStringLiteral(".musicxml");
    document->SaveAsMusicXML(chosen.toUtf8().constData());
}

void CQuillatone4View::OnFileSaveAsWav()
{
    if (GetDocument() == nullptr)
        return;
    // The plug-in device's writer makes AIFF files only; the synthesizer
    // writes either kind, the one whose filter the user chose.
    const bool device = CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) != nullptr;
    const int kinds = device ? QNQtFileDialog::FilterAiff : QNQtFileDialog::FilterWav | QNQtFileDialog::FilterAiff;
    const QNQtFileDialog::Filter proposed = device ? QNQtFileDialog::FilterAiff : QNQtFileDialog::FilterWav;
    QNQtFileDialog::Filter chosenKind = proposed;
    const QString chosen =
        QNQtFileDialog::SaveAs(kinds, proposed, FromCString(DefaultExportName(device ? "aiff" : "wav")), &chosenKind);
    if (chosen.isEmpty())
        return;
    if (device)
        SaveNativeSoundsAsAudioFile(Utf8(chosen));
    else
        ExportToAudio(Utf8(chosen), chosenKind == QNQtFileDialog::FilterAiff ? "aiff" : "wav");
}

bool CQuillatone4View::SaveNativeSoundsAsAudioFile(const CString& path)
{
    CNativeSoundsDevice* device =
        CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice);
    if (device == nullptr || path.IsEmpty())
        return false;
    CFileBeside target(path.GetString());
    if (!target.IsOpen())
        return false;
    device->CreatePlaybackWriter(CString(target.Path().c_str()));
    // The device renders what the document plays.
    CQuillatone4Doc* document = GetDocument();
    if (document != nullptr)
        document->OnPlayOnOff();
    CPlaybackWriter* writer = device->GetPlaybackWriter();
    CProgressInterface progress(
        [writer](CProgressInterface* p) { return writer != nullptr && p != nullptr && writer->ThreadProc(p) && !p->WasCancel(); },
        0);
    if (progress.Run() == 0) {
        if (document != nullptr)
            document->OnStop();
        return false;
    }
    return target.Commit();
}

CString CQuillatone4View::ExportSoundFont()
{
    const CString& chosen = ExportSoundFontOverride();
    return chosen.IsEmpty() ? CFluidSynthDevice::GetDefaultSoundfontPath(CString(kDefaultSoundFont)) : chosen;
}

void CQuillatone4View::SetExportSoundFontForTesting(const CString& path)
{
    ExportSoundFontOverride() = path;
}

bool CQuillatone4View::ExportToAudio(const CString& path, const char* type)
{
    CQuillatone4Doc* document = GetDocument();
    if (path.IsEmpty() || document == nullptr || type == nullptr)
        return false;
    // Owner-only, removed with the export.
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/mid-XXXXXX"));
    if (!temporary.isValid())
        return false;
    const QByteArray midi = temporary.filePath(QStringLiteral("score.mid")).toUtf8();
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app == nullptr)
        return false;
    {
        ScopedQuietMode quiet(app);
        if (!document->SaveDocument(midi.constData(), kSaveDocMidiFormat0, true))
            return false;
    }
    // The renderer writes beside the chosen file and replaces it only with
    // a whole rendering.
    const std::string rendered = path.GetString();
    const CString soundFont = ExportSoundFont();
    const std::string kind = type;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            return ConvertMidiToAudioFast(p, midi.constData(), rendered.c_str(), soundFont.GetString(), kind.c_str());
        },
        0);
    progress.SetMessage(Utf8(QObject::tr("Exporting to Audio")));
    return progress.Run() == 1;
}

void CQuillatone4View::OnExportToMP3()
{
    if (GetDocument() == nullptr)
        return;
    const QString chosen = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterMp3, QNQtFileDialog::FilterMp3,
                                                  FromCString(DefaultExportName("mp3")));
    if (chosen.isEmpty())
        return;
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/mp3-XXXXXX"));
    if (!temporary.isValid()) {
        ExportFailed();
        return;
    }
    MP3BitOrder order = kMP3LittleEndian;
    long long offset = 0;
    CString intermediate;
    if (CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) != nullptr) {
        intermediate = Utf8(temporary.filePath(QStringLiteral("render.aiff")));
        if (!SaveNativeSoundsAsAudioFile(intermediate)) {
            ExportFailed();
            return;
        }
        CAudioTrack track;
        track.PutAudioFile(intermediate.GetString());
        offset = static_cast<long long>(track.GetDataStart());
        order = track.GetFileType() == CAudioTrack::kAiff ? kMP3BigEndian : kMP3LittleEndian;
    } else {
        intermediate = Utf8(temporary.filePath(QStringLiteral("render.raw")));
        if (!ExportToAudio(intermediate, "raw")) {
            ExportFailed();
            return;
        }
    }
    MP3Encoder encoder(order);
    if (!encoder.LoadParametersFromProperties()) {
        ExportFailed();
        return;
    }
    const CString output = Utf8(chosen);
    CProgressInterface progress(
        [&](CProgressInterface* p) { return encoder.Encode(p, intermediate, output, offset); }, 0);
    progress.SetMessage(Utf8(QObject::tr("Exporting to MP3")));
    if (progress.Run() != 1)
        ExportFailed();
}

} // namespace qn
