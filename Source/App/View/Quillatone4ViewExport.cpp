// The score view's save and export commands: Save and Save As close the
// text being edited first; MusicXML goes through the document's writer;
// audio and MP3 through the document's audio export (AudioExport.h), which
// the menus reach through the document.
#include "Quillatone4View.h"

#include "App/Document/AudioExport.h"

#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/Audio/MP3Encoder.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/NativeSounds/FluidSynthDevice.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/System/AudioTrack.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/Application/ScopedQuietMode.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

namespace qn {

namespace {

constexpr unsigned int kUnnamedString = 63527;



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

CString CQuillatone4View::DefaultExportName(const char* extension) const
{
    CQuillatone4Doc* document = GetDocument();
    return document != nullptr ? CAudioExport::DefaultName(*document, extension) : CString();
}

void CQuillatone4View::OnFileSaveAsMusicXML()
{
    CQuillatone4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    QString name = ExportFromCString(document->GetPathName());
    if (name.isEmpty()) {
        const CScore* score = GetScore();
        const QString title = score != nullptr ? ExportFromCString(score->GetTitle()) : QString();
        name = title.isEmpty() ? ExportFromCString(CString::LoadString_(kUnnamedString)) : title + QStringLiteral(".musicxml");
    }
    name = ExportPathWithoutExtension(name);
    // A name without extension gets the filter's first, ".musicxml"; one
    // the dialog did not give a kind to gets it here, so that the files
    // open again as MusicXML.
    QString chosen = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterMusicXml, QNQtFileDialog::FilterMusicXml, name);
    if (chosen.isEmpty())
        return;
    if (ExportPathWithoutExtension(chosen) == chosen)
        chosen += QStringLiteral(".musicxml");
    document->SaveAsMusicXML(chosen.toUtf8().constData());
}

void CQuillatone4View::OnFileSaveAsWav()
{
    if (CQuillatone4Doc* document = GetDocument())
        CAudioExport::SaveAsWaveOrAiff(*document, false);
}

bool CQuillatone4View::SaveNativeSoundsAsAudioFile(const CString& path)
{
    CQuillatone4Doc* document = GetDocument();
    return document != nullptr && CAudioExport::RenderThroughDevice(*document, path);
}

CString CQuillatone4View::ExportSoundFont()
{
    return CAudioExport::SoundFont();
}

void CQuillatone4View::SetExportSoundFontForTesting(const CString& path)
{
    CAudioExport::SetSoundFontForTesting(path);
}

bool CQuillatone4View::ExportToAudio(const CString& path, const char* type)
{
    CQuillatone4Doc* document = GetDocument();
    return document != nullptr && CAudioExport::Render(*document, path, type);
}

void CQuillatone4View::OnExportToMP3()
{
    if (CQuillatone4Doc* document = GetDocument())
        CAudioExport::SaveAsMp3(*document);
}

} // namespace qn
