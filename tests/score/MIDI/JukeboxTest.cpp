// The jukebox over documents that record what they are asked: the list
// played in order with the pause between files, a file that does not open
// skipped, pausing during a file and between two files, the notifications
// and tasks that find their listener or jukebox gone.
#include "PlaybackRig.h"

#include "MIDI/Playback/Jukebox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

class FakeDocument : public IJukeboxDocument
{
public:
    FakeDocument(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    ~FakeDocument() override { m_log->push_back("close " + m_name); }
    void Play() override { m_log->push_back("play " + m_name); }
    void PlayOnOff() override { m_log->push_back("toggle " + m_name); }
    void Stop() override { m_log->push_back("stop " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class Codes : public CJukeboxListener
{
public:
    void OnJukeboxNextFile() override { codes.push_back(CJukebox::kNextFile); }
    void OnJukeboxLoadingStarted() override { codes.push_back(CJukebox::kLoadingStarted); }
    void OnJukeboxLoadingStopped() override { codes.push_back(CJukebox::kLoadingStopped); }
    std::vector<int> codes;
};

class JukeboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetJukeboxOpener([this](const std::string& path) -> std::unique_ptr<IJukeboxDocument> {
            if (path.find("bad") != std::string::npos)
                return nullptr;
            log.push_back("open " + path);
            return std::make_unique<FakeDocument>(path, &log);
        });
        jukebox = CJukebox::GetInstance(true);
    }
    void TearDown() override
    {
        CJukebox::DeleteInstance();
        SetJukeboxOpener({});
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
    // Playback of the current document starts and, later, ends.
    void PlaysToTheEnd()
    {
        jukebox->OnMidiPlaybackStarted(true);
        jukebox->OnMidiPlaybackStopped();
    }

    PlaybackRig rig;
    std::vector<std::string> log;
    CJukebox* jukebox = nullptr;
};

TEST_F(JukeboxTest, AFileThatDoesNotOpenIsSkippedAndThePauseComesBetweenFiles)
{
    jukebox->Files() = {"one.enf", "bad.mid", "three.mid"};
    jukebox->StartPlaying(nullptr);
    EXPECT_TRUE(TakeLog().empty()) << "the work is posted";
    rig.RunTasks();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open one.enf", "play one.enf"}));
    EXPECT_TRUE(CMidiPlayback::GetInstance()->IsListenerRegistered(jukebox));

    jukebox->OnMidiPlaybackStarted(true);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"open three.mid"}) << "the next file loads while one plays";
    jukebox->OnMidiPlaybackStopped();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"close one.enf"});
    EXPECT_TRUE(jukebox->IsWaitingBetweenFiles());
    EXPECT_EQ(jukebox->GetPauseTimerInterval(), 2000);
    jukebox->OnTimer();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"play three.mid"});
    EXPECT_EQ(jukebox->GetPlayingIndex(), 2);

    PlaysToTheEnd();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"close three.mid"});
    EXPECT_EQ(jukebox->GetPauseTimerInterval(), 2000);
    jukebox->OnTimer();
    EXPECT_FALSE(jukebox->HasCurrentDocument()) << "the list is done";
    EXPECT_FALSE(CMidiPlayback::GetInstance()->IsListenerRegistered(jukebox));
}

TEST_F(JukeboxTest, PausingDuringAFileKeepsItsDocument)
{
    jukebox->Files() = {"one.enf", "two.enf"};
    jukebox->StartPlaying(nullptr);
    rig.RunTasks();
    jukebox->OnMidiPlaybackStarted(true);
    TakeLog();
    EXPECT_TRUE(jukebox->PauseResume()) << "it was running";
    rig.RunTasks();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"toggle one.enf"});
    EXPECT_TRUE(jukebox->IsPaused());
    jukebox->OnMidiPlaybackStopped();  // the pause stops playback
    EXPECT_TRUE(TakeLog().empty()) << "a stop while paused keeps the document";
    EXPECT_FALSE(jukebox->PauseResume());
    rig.RunTasks();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"toggle one.enf"});
    jukebox->OnMidiPlaybackStarted(true);
    jukebox->OnMidiPlaybackStopped();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"close one.enf"});
    jukebox->OnTimer();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"play two.enf"}) << "the list goes on after the file";
}

TEST_F(JukeboxTest, PausingBetweenFilesHoldsTheWaitAndResumingGoesOn)
{
    jukebox->Files() = {"one.enf", "two.enf"};
    jukebox->StartPlaying(nullptr);
    rig.RunTasks();
    PlaysToTheEnd();
    TakeLog();
    ASSERT_TRUE(jukebox->IsWaitingBetweenFiles());
    jukebox->PauseResume();
    rig.RunTasks();
    EXPECT_EQ(jukebox->GetPauseTimerInterval(), 0) << "the wait is held";
    EXPECT_TRUE(TakeLog().empty());
    jukebox->PauseResume();
    rig.RunTasks();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"play two.enf"});
}

TEST_F(JukeboxTest, AnEmptyListStopsAtOnceAndSaysSo)
{
    Codes listener;
    jukebox->StartPlaying(&listener);
    rig.RunTasks();
    EXPECT_FALSE(jukebox->HasCurrentDocument());
    EXPECT_EQ(listener.codes, (std::vector<int>{CJukebox::kLoadingStarted, CJukebox::kLoadingStopped,
                                                CJukebox::kNextFile}));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(JukeboxTest, TasksFindTheirListenerOrJukeboxGone)
{
    jukebox->Files() = {"one.enf"};
    Codes listener;
    jukebox->StartPlaying(&listener);
    rig.RunTasks();
    jukebox->OnMidiPlaybackStarted(true);  // posts the next-file notice
    jukebox->StopPlaying(&listener);
    rig.RunTasks();
    EXPECT_EQ(listener.codes, (std::vector<int>{CJukebox::kLoadingStarted, CJukebox::kLoadingStopped}))
        << "a listener gone before its notice runs is not called";
    EXPECT_FALSE(jukebox->HasCurrentDocument());

    jukebox->StartPlaying(nullptr);
    CJukebox::DeleteInstance();
    TakeLog();
    rig.RunTasks();
    EXPECT_TRUE(TakeLog().empty()) << "the jukebox's own task finds it gone";
    jukebox = CJukebox::GetInstance(true);
}

TEST_F(JukeboxTest, FileNames)
{
    jukebox->Files() = {"/music/a/fugue.mid", "plain.enf", "/trailing/"};
    EXPECT_EQ(jukebox->GetFileName(0), "fugue.mid");
    EXPECT_EQ(jukebox->GetFileName(1), "plain.enf");
    EXPECT_EQ(jukebox->GetFileName(2), "");
    EXPECT_EQ(jukebox->GetFileName(3), "");
}

} // namespace
} // namespace qn::test
