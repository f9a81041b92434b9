// The jukebox: a list of score or MIDI files played one after another, each
// opened as a hidden document and played with the document's play command,
// a pause of 2 s after each, the next file opened while the current one
// plays.  The program installs the hook that opens documents (the MIDI
// library knows none); its windows are in JukeboxDialogs.h.  GUI thread only: the
// public operations post their work as tasks, and so do the notifications.
#pragma once

#include "MIDI/Playback/MidiPlayback.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace qn {

// A document the jukebox opened; deleting it closes it.
class IJukeboxDocument
{
public:
    virtual ~IJukeboxDocument() = default;
    virtual void Play() = 0;
    // Pauses while playing, else plays on.
    virtual void PlayOnOff() = 0;
    virtual void Stop() = 0;
};

// Opens the file as a hidden document without questions; null when it
// cannot be opened.
using JukeboxOpener = std::function<std::unique_ptr<IJukeboxDocument>(const std::string& path)>;
void SetJukeboxOpener(JukeboxOpener opener);

// Told of the jukebox's progress; every call is posted.
class CJukeboxListener
{
public:
    virtual ~CJukeboxListener() = default;
    virtual void OnJukeboxStarted() {}
    virtual void OnJukeboxStopped() {}
    virtual void OnJukeboxPaused() {}
    virtual void OnJukeboxNextFile() {}
    virtual void OnJukeboxLoadingStarted() {}
    virtual void OnJukeboxLoadingStopped() {}
};

class CJukebox : public CMidiPlaybackListener
{
public:
    enum Notification : int
    {
        kStarted = 1026,
        kStopped = 1027,
        kPaused = 1028,
        kNextFile = 1029,
        kLoadingStarted = 1030,
        kLoadingStopped = 1031,
    };
    static constexpr int kPauseSeconds = 2;

    // The jukebox, made when create is true and there is none.
    static CJukebox* GetInstance(bool create);
    static void DeleteInstance();
    // A jukebox plays a document and the playback object is playing.
    static bool IsPlaying();

    ~CJukebox() override;
    CJukebox(const CJukebox&) = delete;
    CJukebox& operator=(const CJukebox&) = delete;

    // The list, as the playlist dialog fills it.
    std::vector<std::string>& Files() { return m_files; }
    std::size_t GetFileCount() const { return m_files.size(); }
    // The pause after each file, 0 to 5 seconds (2 at first).
    int GetPauseSeconds() const { return m_nPauseSeconds; }
    void SetPauseSeconds(int seconds) { m_nPauseSeconds = seconds < 0 ? 0 : seconds > 5 ? 5 : seconds; }
    // The path's part after the last "/" (the whole path without one).
    std::string GetFileName(int index) const;
    int GetPlayingIndex() const { return m_nPlayingIndex; }
    bool HasCurrentDocument() const { return m_pCurrent != nullptr; }
    bool IsLoading() const { return m_bLoading; }

    // Each posts its work: start (with the listener added), stop (with the
    // listener removed), pause or resume; PauseResume answers whether the
    // jukebox was not paused when asked.
    void StartPlaying(CJukeboxListener* listener);
    void StopPlaying(CJukeboxListener* listener);
    bool PauseResume();
    // Forgets a listener at once (one that goes away), without stopping.
    void RemoveListener(CJukeboxListener* listener);
    bool IsPaused() const { return m_bPauseState && m_bPaused; }
    // Waiting the pause between two files.
    bool IsWaitingBetweenFiles() const;
    // The running pause timer's milliseconds, 0 when it does not run.
    int GetPauseTimerInterval() const;
    // The calls to the listeners of the code, posted or at once.
    void NotifyJukeboxListeners(int code, bool post);

    // Playback reports (posted by the playback object).
    void OnMidiPlaybackStarted(bool success) override { OnPlaybackStart(success); }
    void OnMidiPlaybackStopped() override { OnPlaybackStop(); }

    void OnJukeboxStart();
    void OnJukeboxStop();
    void OnJukeboxPause();
    void OnPlaybackStart(bool success);
    void OnPlaybackStop();
    // The pause between files is over.
    void OnTimer();

private:
    CJukebox();
    std::unique_ptr<IJukeboxDocument> OpenDocument();
    void PlayNextFile();
    void StartPauseTimer();
    void KillPauseTimer();
    // Runs the task later unless this jukebox has gone by then.
    void Post(std::function<void(CJukebox*)> task);

    std::vector<std::string> m_files;
    int m_nPauseSeconds = kPauseSeconds;
    int m_nPlayingIndex = 0;
    int m_nLoadingIndex = 0;
    std::unique_ptr<IJukeboxDocument> m_pCurrent;
    std::unique_ptr<IJukeboxDocument> m_pNext;
    std::vector<CJukeboxListener*> m_listeners;
    bool m_bLoading = false;
    bool m_bPauseState = false;
    bool m_bPaused = false;
    // Paused by the user while waiting between files.
    bool m_bPausedInGap = false;
    std::unique_ptr<QTimer> m_pTimer;
    std::uint64_t m_nGeneration = 0;
};

} // namespace qn
