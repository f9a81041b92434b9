#include "MIDI/Playback/Jukebox.h"

#include "MIDI/Timer/Timer16.h"
#include "Mac/MacMFC/Core/Logging.h"

#include <QTimer>

#include <algorithm>

#include <memory>
#include <string>

namespace qn {

namespace {

JukeboxOpener& Opener()
{
    static JukeboxOpener opener;
    return opener;
}

CJukebox*& Instance()
{
    static CJukebox* instance = nullptr;
    return instance;
}

// Counts the jukeboxes made, so that a task of a deleted one never runs on
// a new one at the same address.
std::uint64_t& Generation()
{
    static std::uint64_t generation = 0;
    return generation;
}

} // namespace

void SetJukeboxOpener(JukeboxOpener opener)
{
    Opener() = std::move(opener);
}

CJukebox* CJukebox::GetInstance(bool create)
{
    if (Instance() == nullptr && create) {
        Instance() = new CJukebox;
        Instance()->m_nGeneration = ++Generation();
    }
    return Instance();
}

void CJukebox::DeleteInstance()
{
    delete Instance();
}

CJukebox::CJukebox() = default;

CJukebox::~CJukebox()
{
    OnJukeboxStop();
    if (Instance() == this)
        Instance() = nullptr;
}

bool CJukebox::IsPlaying()
{
    const CJukebox* jukebox = Instance();
    const CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    return jukebox != nullptr && jukebox->m_pCurrent != nullptr && playback != nullptr && playback->IsPlaying();
}

std::string CJukebox::GetFileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return std::string();
    const std::string& path = m_files[static_cast<std::size_t>(index)];
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CJukebox::Post(std::function<void(CJukebox*)> task)
{
    const std::uint64_t generation = m_nGeneration;
    PostCoreTask([generation, task = std::move(task)] {
        // The jukebox may have gone since.
        CJukebox* jukebox = Instance();
        if (jukebox != nullptr && jukebox->m_nGeneration == generation)
            task(jukebox);
    });
}

void CJukebox::StartPlaying(CJukeboxListener* listener)
{
    if (listener != nullptr)
        m_listeners.push_back(listener);
    Post([](CJukebox* jukebox) { jukebox->OnJukeboxStart(); });
}

void CJukebox::StopPlaying(CJukeboxListener* listener)
{
    if (listener != nullptr)
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    Post([](CJukebox* jukebox) { jukebox->OnJukeboxStop(); });
}

void CJukebox::RemoveListener(CJukeboxListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CJukebox::PauseResume()
{
    const bool wasRunning = !IsPaused();
    Post([](CJukebox* jukebox) { jukebox->OnJukeboxPause(); });
    return wasRunning;
}

bool CJukebox::IsWaitingBetweenFiles() const
{
    return m_bPauseState && m_pCurrent == nullptr;
}

void CJukebox::NotifyJukeboxListeners(int code, bool post)
{
    if (code < kStarted || code > kLoadingStopped)
        return;
    const auto call = [code](CJukeboxListener* listener) {
        switch (code) {
        case kStarted: listener->OnJukeboxStarted(); break;
        case kStopped: listener->OnJukeboxStopped(); break;
        case kPaused: listener->OnJukeboxPaused(); break;
        case kNextFile: listener->OnJukeboxNextFile(); break;
        case kLoadingStarted: listener->OnJukeboxLoadingStarted(); break;
        default: listener->OnJukeboxLoadingStopped(); break;
        }
    };
    for (CJukeboxListener* listener : m_listeners) {
        if (!post) {
            call(listener);
            continue;
        }
        // A listener that left the list before the task runs is not called.
        Post([listener, call](CJukebox* jukebox) {
            if (std::find(jukebox->m_listeners.begin(), jukebox->m_listeners.end(), listener) !=
                jukebox->m_listeners.end())
                call(listener);
        });
    }
}

std::unique_ptr<IJukeboxDocument> CJukebox::OpenDocument()
{
    m_bLoading = true;
    while (m_nLoadingIndex >= 0 && m_nLoadingIndex < static_cast<int>(m_files.size())) {
        const std::string& path = m_files[static_cast<std::size_t>(m_nLoadingIndex)];
        std::unique_ptr<IJukeboxDocument> document = Opener() ? Opener()(path) : nullptr;
        if (document != nullptr) {
            m_bLoading = false;
            return document;
        }
        QN_LOG(Warning) << "jukebox: " << path << " cannot be opened; skipped";
        ++m_nLoadingIndex;
    }
    m_bLoading = false;
    return nullptr;
}

void CJukebox::OnJukeboxStart()
{
    if (m_pCurrent != nullptr)
        return;
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    if (!playback->IsListenerRegistered(this))
        playback->RegisterPlaybackListener(this);
    KillPauseTimer();
    m_bPauseState = false;
    m_bPaused = false;
    m_bPausedInGap = false;
    m_nPlayingIndex = 0;
    m_nLoadingIndex = 0;
    NotifyJukeboxListeners(kLoadingStarted, true);
    m_pCurrent = OpenDocument();
    m_nPlayingIndex = m_nLoadingIndex;
    NotifyJukeboxListeners(kLoadingStopped, true);
    if (m_pCurrent != nullptr) {
        m_pCurrent->Play();
    } else {
        OnJukeboxStop();
        NotifyJukeboxListeners(kNextFile, true);
    }
}

void CJukebox::OnPlaybackStart(bool success)
{
    if (!success) {
        OnPlaybackStop();
        return;
    }
    NotifyJukeboxListeners(kNextFile, true);
    if (m_pNext != nullptr)
        return;
    ++m_nLoadingIndex;
    m_pNext = OpenDocument();
    NotifyJukeboxListeners(kLoadingStopped, true);
    if (m_pNext != nullptr && m_pCurrent == nullptr)
        PlayNextFile();
}

void CJukebox::OnPlaybackStop()
{
    if (m_bPauseState && m_bPaused)
        return;
    m_pCurrent.reset();
    if (m_bLoading)
        NotifyJukeboxListeners(kLoadingStarted, true);
    PlayNextFile();
}

void CJukebox::PlayNextFile()
{
    if (m_pCurrent != nullptr)
        return;
    if (m_nPauseSeconds > 0) {
        if (!m_bPauseState) {
            m_bPauseState = true;
            m_bPaused = true;
            StartPauseTimer();
            return;
        }
        if (m_bPaused)
            return;
    }
    m_bPauseState = false;
    m_bPaused = false;
    m_pCurrent = std::move(m_pNext);
    m_nPlayingIndex = m_nLoadingIndex;
    if (m_pCurrent != nullptr) {
        m_pCurrent->Play();
    } else {
        OnJukeboxStop();
        NotifyJukeboxListeners(kNextFile, true);
    }
}

void CJukebox::OnTimer()
{
    KillPauseTimer();
    m_bPaused = false;
    PlayNextFile();
}

void CJukebox::OnJukeboxPause()
{
    if (IsWaitingBetweenFiles()) {
        // Between two files: the first press holds the wait, the second
        // goes on with the next file at once.
        if (!m_bPausedInGap) {
            KillPauseTimer();
            m_bPausedInGap = true;
        } else {
            m_bPausedInGap = false;
            m_bPaused = false;
            PlayNextFile();
        }
        return;
    }
    if (m_bPauseState) {
        m_bPauseState = false;
        m_bPaused = false;
        KillPauseTimer();
    } else {
        m_bPauseState = true;
        m_bPaused = true;
    }
    if (m_pCurrent != nullptr)
        m_pCurrent->PlayOnOff();
}

void CJukebox::OnJukeboxStop()
{
    if (m_bPauseState) {
        KillPauseTimer();
        m_bPauseState = false;
        m_bPaused = false;
    }
    m_bPausedInGap = false;
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
        playback->UnregisterPlaybackListener(this);
    m_pNext.reset();
    if (m_pCurrent != nullptr) {
        const CMidiPlayback* playback = CMidiPlayback::m_pInstance;
        if (playback != nullptr && playback->IsPlaying())
            m_pCurrent->Stop();
        m_pCurrent.reset();
    }
}

void CJukebox::StartPauseTimer()
{
    if (m_pTimer == nullptr) {
        m_pTimer = std::make_unique<QTimer>();
        m_pTimer->setSingleShot(true);
        QObject::connect(m_pTimer.get(), &QTimer::timeout, [this] { OnTimer(); });
    }
    m_pTimer->start(m_nPauseSeconds * 1000);
}

void CJukebox::KillPauseTimer()
{
    if (m_pTimer != nullptr)
        m_pTimer->stop();
}

int CJukebox::GetPauseTimerInterval() const
{
    return m_pTimer != nullptr && m_pTimer->isActive() ? m_pTimer->interval() : 0;
}

} // namespace qn
