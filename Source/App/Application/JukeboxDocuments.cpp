#include "JukeboxDocuments.h"

#include "App/Document/Quillatone4Doc.h"
#include "ScopedQuietMode.h"

#include "MIDI/Playback/Jukebox.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"

#include <memory>
#include <string>

namespace qn {

namespace {

class JukeboxDocument : public IJukeboxDocument
{
public:
    explicit JukeboxDocument(std::unique_ptr<CQuillatone4Doc> document) : m_pDocument(std::move(document)) {}
    ~JukeboxDocument() override
    {
        if (CMidi* midi = m_pDocument->GetMidi())
            midi->StopPlayback();
    }
    void Play() override { m_pDocument->OnPlay(); }
    void PlayOnOff() override { m_pDocument->OnPlayOnOff(); }
    void Stop() override { m_pDocument->OnStop(); }

private:
    std::unique_ptr<CQuillatone4Doc> m_pDocument;
};

std::unique_ptr<IJukeboxDocument> Open(const std::string& path)
{
    ScopedQuietMode quiet(CQuillatone4App::GetInstance());
    CSyncProgressScope sync;
    auto document = std::make_unique<CQuillatone4Doc>();
    document->m_bAutoDelete = 0;
    if (!document->OnOpenDocument(path.c_str()) || document->GetMidi() == nullptr)
        return nullptr;
    return std::make_unique<JukeboxDocument>(std::move(document));
}

} // namespace

void InstallJukeboxOpener()
{
    SetJukeboxOpener(&Open);
}

} // namespace qn
