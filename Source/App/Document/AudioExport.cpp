#include "App/Document/AudioExport.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "App/Application/ScopedQuietMode.h"
#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/Audio/MP3Encoder.h"
#include "MIDI/NativeSounds/FluidSynthDevice.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/System/AudioTrack.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <string>

namespace qn {

QString ExportPathWithoutExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

CString ExportUtf8(const QString& text)
{
    return CString(text.toUtf8().constData());
}

QString ExportFromCString(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

namespace {

constexpr const char* kDefaultSoundFont = "FluidR3_GM.sf2";


CString& SoundFontOverride()
{
    static CString path;
    return path;
}

void Mp3ExportFailed()
{
    AfxMessageBox(QObject::tr("Exporting to MP3 failed").toUtf8().constData(), MB_OK);
}

void AudioExportFailed(const QString& path)
{
    AfxMessageBox(QObject::tr("The playback could not be saved as %1.").arg(path).toUtf8().constData(), MB_OK);
}

} // namespace

CString CAudioExport::DefaultName(CQuillatone4Doc& document, const char* extension)
{
    const QString path = ExportFromCString(document.GetPathName());
    if (path.isEmpty())
        return document.CreateSaveAsFilePath("", extension);
    return ExportUtf8(ExportPathWithoutExtension(path) + QLatin1Char('.') + QString::fromUtf8(extension));
}

void CAudioExport::SaveAsWaveOrAiff(CQuillatone4Doc& document, bool aiff)
{
    // The plug-in device's writer makes AIFF files only; the synthesizer
    // writes either kind, the one whose filter the user chose.
    const bool device = CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) != nullptr;
    const int kinds = device ? QNQtFileDialog::FilterAiff : QNQtFileDialog::FilterWav | QNQtFileDialog::FilterAiff;
    const QNQtFileDialog::Filter proposed = device || aiff ? QNQtFileDialog::FilterAiff : QNQtFileDialog::FilterWav;
    QNQtFileDialog::Filter chosenKind = proposed;
    const QString chosen = QNQtFileDialog::SaveAs(
        kinds, proposed, ExportFromCString(DefaultName(document, proposed == QNQtFileDialog::FilterAiff ? "aiff" : "wav")),
        &chosenKind);
    if (chosen.isEmpty())
        return;
    const bool written = device ? RenderThroughDevice(document, ExportUtf8(chosen))
                                : Render(document, ExportUtf8(chosen), chosenKind == QNQtFileDialog::FilterAiff ? "aiff" : "wav");
    if (!written)
        AudioExportFailed(chosen);
}

bool CAudioExport::RenderThroughDevice(CQuillatone4Doc& document, const CString& path)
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
    document.OnPlayOnOff();
    CPlaybackWriter* writer = device->GetPlaybackWriter();
    CProgressInterface progress(
        [writer](CProgressInterface* p) { return writer != nullptr && p != nullptr && writer->ThreadProc(p) && !p->WasCancel(); },
        0);
    if (progress.Run() == 0) {
        document.OnStop();
        return false;
    }
    return target.Commit();
}

CString CAudioExport::SoundFont()
{
    const CString& chosen = SoundFontOverride();
    return chosen.IsEmpty() ? CFluidSynthDevice::GetDefaultSoundfontPath(CString(kDefaultSoundFont)) : chosen;
}

void CAudioExport::SetSoundFontForTesting(const CString& path)
{
    SoundFontOverride() = path;
}

bool CAudioExport::Render(CQuillatone4Doc& document, const CString& path, const char* type)
{
    if (path.IsEmpty() || type == nullptr)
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
        if (!document.SaveDocument(midi.constData(), kSaveDocMidiFormat0, true))
            return false;
    }
    // The renderer writes beside the chosen file and replaces it only with
    // a whole rendering.
    const std::string rendered = path.GetString();
    const CString soundFont = SoundFont();
    const std::string kind = type;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            return ConvertMidiToAudioFast(p, midi.constData(), rendered.c_str(), soundFont.GetString(), kind.c_str());
        },
        0);
    progress.SetMessage(ExportUtf8(QObject::tr("Exporting to Audio")));
    return progress.Run() == 1;
}

void CAudioExport::SaveAsMp3(CQuillatone4Doc& document)
{
    const QString chosen = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterMp3, QNQtFileDialog::FilterMp3,
                                                  ExportFromCString(DefaultName(document, "mp3")));
    if (chosen.isEmpty())
        return;
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/mp3-XXXXXX"));
    if (!temporary.isValid()) {
        Mp3ExportFailed();
        return;
    }
    MP3BitOrder order = kMP3LittleEndian;
    long long offset = 0;
    CString intermediate;
    if (CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) != nullptr) {
        intermediate = ExportUtf8(temporary.filePath(QStringLiteral("render.aiff")));
        if (!RenderThroughDevice(document, intermediate)) {
            Mp3ExportFailed();
            return;
        }
        CAudioTrack track;
        track.PutAudioFile(intermediate.GetString());
        offset = static_cast<long long>(track.GetDataStart());
        order = track.GetFileType() == CAudioTrack::kAiff ? kMP3BigEndian : kMP3LittleEndian;
    } else {
        intermediate = ExportUtf8(temporary.filePath(QStringLiteral("render.raw")));
        if (!Render(document, intermediate, "raw")) {
            Mp3ExportFailed();
            return;
        }
    }
    MP3Encoder encoder(order);
    if (!encoder.LoadParametersFromProperties()) {
        Mp3ExportFailed();
        return;
    }
    const CString output = ExportUtf8(chosen);
    CProgressInterface progress(
        [&](CProgressInterface* p) { return encoder.Encode(p, intermediate, output, offset); }, 0);
    progress.SetMessage(ExportUtf8(QObject::tr("Exporting to MP3")));
    if (progress.Run() != 1)
        Mp3ExportFailed();
}

} // namespace qn
