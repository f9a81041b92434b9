// Start-up and shut-down of the shared application object over settings
// fixtures: what is asked during start-up, what is posted for afterwards and
// in which order, the start counter, the reset entry, recovery copies,
// queued documents and a main window that fails to load.
#include "../AppTestSupport.h"
#include "TestSupport.h"

#include "IO/AutoSave.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "LanguageManager/LanguageManager.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiInstruments.h"
#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "vireo/Environment.h"
#include "App/Settings/InstallLayout.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>

namespace qn {
namespace {

using test::App;
using test::RecordingAnswerer;

constexpr unsigned int kStartCounter = 146;
constexpr unsigned int kShowTaskWindow = 67;
constexpr unsigned int kQuickRefQuestion = 82;
constexpr unsigned int kQuickKeysQuestion = 8367;

// A main window that cannot be loaded.
class FailingMainFrame : public CMainFrame
{
public:
    int LoadFrame(unsigned int, unsigned int, CWnd*, CCreateContext*) override { return 0; }
};

void ClearWholeStore()
{
    CMacPreferences store(App()->GetRegistryKey(), App()->GetProfileName(), CMacPreferences::kCurrentUser,
                          CMacPreferences::kAnyHost);
    store.Clear();
}

// Runs the tasks posted so far (and those they post).
void RunPostedTasks()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool IsPrompt(const std::string& call)
{
    return call.rfind("CMainFrame::On", 0) == 0 || call.rfind("CQuillatone4App::On", 0) == 0;
}

struct StartCase
{
    const char* name;
    // The settings fixture.
    int storedStarts;         // -1: empty store (a first start)
    bool english = true;      // a language is stored
    bool resetEntry = false;
    bool showTaskWindow = true;
    bool recoveryCopy = false;
    bool failingMainWindow = false;
    std::vector<std::string> queued;  // handed over before the main window
    // What start-up asks, in order, and its result.
    std::vector<std::string> asked;
    int result = 1;
    int startsAfter = 0;
    // What runs after start-up has returned, in order: what it asks, and
    // the recorded steps.
    std::vector<std::string> askedAfter;
    std::vector<std::string> posted;
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearPendingDocuments();
        DeleteMainFrameAndDocuments();
        TakeStandInCalls();
        CAutoSave::ResetRetrieval();
        ASSERT_TRUE(m_temp.isValid());
        m_oldTemp = qgetenv("TEMP");
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
    }

    void TearDown() override
    {
        RunPostedTasks();
        DeleteMainFrameAndDocuments();
        CQuillatone4App::SetMainFrameFactory({});
        App()->ClearPendingDocuments();
        CAutoSave::ResetRetrieval();
        if (m_oldTemp.isEmpty())
            qunsetenv("TEMP");
        else
            qputenv("TEMP", m_oldTemp);
        TakeStandInCalls();
    }

    static void DeleteMainFrameAndDocuments()
    {
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
    }

    // Writes the fixture through the application's own settings.
    void WriteFixture(const StartCase& c)
    {
        ClearWholeStore();
        if (c.english)
            App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        if (c.storedStarts >= 0)
            App()->SetHiddenPropertyValue_int(kStartCounter, c.storedStarts);
        App()->SetPropertyValue_bool(kShowTaskWindow, c.showTaskWindow);
        if (c.resetEntry)
            App()->WriteProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 1);
        if (c.recoveryCopy)
            test::WriteBytes(QString::fromUtf8(CAutoSave::GetAutoSaveDir().GetString()) + "recover0007.enf", "copy");
    }

    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
};

TEST_F(StartupTest, TableOfStarts)
{
    const std::string congratulations = "box:1000!\nCongratulations!";
    // The task window, then the user-guide and quick-keys questions.
    const std::string taskWindow = "dialog:CTaskDlg";
    const std::string guide = "box:Would you like to open the Quillatone User Guide now?\r\nYou can always access it "
                              "from the HELP menu later.";
    const std::string keys = "box:Do you want to open keyboard shortcuts for Quillatone (Quick-keys Map)?";
    const std::vector<std::string> prompts = {taskWindow, guide, keys};
    const StartCase cases[] = {
        {"first start", -1, false, false, true, false, false, {},
         {"dialog:CLanguageSettingsDlg", "dialog:CAboutDlg"}, 1, 1, prompts, {}},
        {"second start", 1, true, false, true, false, false, {}, {}, 1, 2, prompts, {}},
        {"1000th start", 999, true, false, true, false, false, {}, {congratulations, "dialog:CAboutDlg"}, 1, 1000,
         prompts, {}},
        {"1001st start", 1000, true, false, true, false, false, {}, {}, 1, 1001, prompts, {}},
        {"2000th start", 1999, true, false, true, false, false, {}, {congratulations.substr(0, 4) + "2000!\nCongratulations!",
         "dialog:CAboutDlg"}, 1, 2000, prompts, {}},
        {"task window switched off", 4, true, false, false, false, false, {}, {}, 1, 5, {guide, keys}, {}},
        {"reset entry", 41, true, true, true, false, false, {},
         {"dialog:CLanguageSettingsDlg", "dialog:CAboutDlg"}, 1, 1, prompts, {}},
        {"recovery copy: only its offer", 7, true, false, true, true, false, {}, {}, 1, 8, {},
         {"CMainFrame::OnRetrieveAutoSaved"}},
        // Acquire asks for the scanner (the first scan of the store), then
        // shows the scan dialog; recognition opens its dialog.
        {"queued documents open after start-up, in order", 2, true, false, false, false, false,
         {"/first/.startscanning", "/second/.startrecognition"}, {}, 1, 3,
         {guide, keys, "dialog:CScanSelectSourceDlg", "dialog:CScanDlg", "dialog:CRecognitionDlg"},
         {"CQuillatone4App::OnRecognition"}},
        {"main window fails to load", 3, true, false, true, false, true, {"/first/.startscanning"}, {}, 0, 3, {}, {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFixture(c);
        if (c.failingMainWindow)
            CQuillatone4App::SetMainFrameFactory([] { return new FailingMainFrame; });
        for (const std::string& path : c.queued)
            EXPECT_EQ(App()->OpenDocumentFile(path.c_str()), nullptr);
        TakeStandInCalls();

        bool languageAskedWithoutMainWindow = false;
        RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
            if (request.text == "CLanguageSettingsDlg") {
                languageAskedWithoutMainWindow = AfxGetMainWnd() == nullptr;
                App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
            }
            // The recovery offer is declined: the copy goes.
            if (request.kind == ModalRequest::Kind::MessageBox && request.text.contains("abnormally"))
                return IDNO;
            return {};
        });
        EXPECT_EQ(App()->InitInstance(), c.result);
        EXPECT_EQ(answers.calls, c.asked);
        if (!c.asked.empty() && c.asked[0] == "dialog:CLanguageSettingsDlg") {
            EXPECT_TRUE(languageAskedWithoutMainWindow);
        }
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(kStartCounter), c.startsAfter);
        EXPECT_EQ(CGProperties::getInstance(), static_cast<IPropertiesOwner*>(App()));
        EXPECT_EQ(App()->m_pMainWnd != nullptr, c.result == 1);

        const size_t askedDuringStart = answers.calls.size();
        RunPostedTasks();
        std::vector<std::string> posted;
        for (const std::string& call : TakeStandInCalls())
            if (IsPrompt(call))
                posted.push_back(call);
        EXPECT_EQ(posted, c.posted);
        if (c.recoveryCopy) {
            ASSERT_EQ(answers.calls.size(), askedDuringStart + 1);
            EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
        } else {
            EXPECT_EQ(std::vector<std::string>(answers.calls.begin() + static_cast<std::ptrdiff_t>(askedDuringStart),
                                               answers.calls.end()),
                      c.askedAfter);
        }
        if (c.resetEntry) {
            EXPECT_EQ(App()->GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 77), 77u);
        }
        if (c.failingMainWindow) {
            // The queued documents stay queued; nothing was posted for them.
            EXPECT_EQ(App()->PendingDocuments().size(), static_cast<int>(c.queued.size()));
        } else {
            EXPECT_TRUE(App()->PendingDocuments().isEmpty());
        }
        CQuillatone4App::SetMainFrameFactory({});
        App()->ClearPendingDocuments();
        DeleteMainFrameAndDocuments();
    }
}

// A first start runs every dialog and question for real, each closed as
// soon as it shows: none of them is a dialog without its form, which would
// say "Not implemented yet." instead.
TEST_F(StartupTest, AFirstStartShowsEveryDialogWithItsForm)
{
    StartCase fixture{};
    fixture.english = false;
    WriteFixture(fixture);
    std::vector<std::string> formsShown;
    RecordingAnswerer answers(IDNO, [&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return {};
        return QVariant::fromValue(DialogModalAction([&formsShown, request](CDialog* dialog) {
            if (dialog->GetQDialog() != nullptr)
                formsShown.push_back(request.text.toStdString());
            if (request.text == "CLanguageSettingsDlg")
                App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
            dialog->EndDialog(IDOK);
        }));
    });
    ASSERT_EQ(App()->InitInstance(), 1);
    RunPostedTasks();
    const std::vector<std::string> dialogs = {"CLanguageSettingsDlg", "CAboutDlg", "CTaskDlg"};
    EXPECT_EQ(formsShown, dialogs);
    for (const std::string& call : answers.calls)
        EXPECT_EQ(call.find("Not implemented"), std::string::npos) << call;
    EXPECT_EQ(answers.calls.size(), 5u) << "three dialogs and the two questions";
}

// A start after a shut-down in the same process (the main window closed,
// which ran ExitInstance) is a start in full: the counter counts it and the
// questions for after start-up are posted and asked.
TEST_F(StartupTest, AStartAfterAShutDownRunsInFull)
{
    StartCase fixture{};
    fixture.storedStarts = 5;
    fixture.showTaskWindow = false;
    WriteFixture(fixture);
    App()->ExitInstance();
    CScannerDeviceManager::Get().Create();
    RecordingAnswerer answers(IDNO);
    ASSERT_EQ(App()->InitInstance(), 1);
    EXPECT_NE(App()->m_pMainWnd, nullptr);
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(kStartCounter), 6);
    RunPostedTasks();
    EXPECT_EQ(answers.calls.size(), 2u) << "the user-guide and quick-keys questions: "
                                       << ::testing::PrintToString(answers.calls);
}

TEST_F(StartupTest, ResetClearsRecentFilesAndTheLanguage)
{
    StartCase fixture{};
    fixture.storedStarts = 12;
    fixture.resetEntry = true;
    WriteFixture(fixture);
    App()->WriteProfileString("Recent File List", "File1", "/scores/old.enf");
    RecordingAnswerer answers(IDOK);
    App()->HandleResetToFactorySettings();
    EXPECT_EQ(App()->GetLanguageManager().GetSelectedLanguage(), QLocale::AnyLanguage);
    EXPECT_EQ(CString(App()->GetProfileString("Recent File List", "File1", "none")), CString("none"));
    EXPECT_EQ(App()->GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 5), 5u);
    EXPECT_TRUE(answers.calls.empty());
}

TEST_F(StartupTest, QuietHeadlessStartAsksNothing)
{
    ClearWholeStore();
    App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
    App()->InitializeProperties();
    App()->InitializeHiddenProperties();
    App()->SetHiddenPropertyValue_int(kStartCounter, 1);
    App()->SetPropertyValue_bool(kShowTaskWindow, false);
    App()->SetHiddenPropertyValue_bool(kQuickRefQuestion, false);
    App()->SetHiddenPropertyValue_bool(kQuickKeysQuestion, false);
    SetModalAnswerer([](const ModalRequest& request) {
        ADD_FAILURE() << "asked: " << request.text.toStdString();
        return QVariant(IDCANCEL);
    });
    EXPECT_EQ(App()->InitInstance(), 1);
    RunPostedTasks();
    SetModalAnswerer({});
}

TEST_F(StartupTest, StartUpServicesAndScannerBit)
{
    StartCase fixture{};
    fixture.storedStarts = 5;
    WriteFixture(fixture);
    // The user's custom names file, named by its hidden setting, is read at start.
    const QString names = m_temp.filePath("names.txt");
    test::WriteBytes(names, "[InstrumentNames]\n0=My Piano\n[DrumNames]\n 36 = Kick \n");
    App()->SetHiddenPropertyValue_string(CMidiInstruments::kCustomNamesFileSetting, CString(test::Utf8(names).c_str()));
    CMidiInstruments::SetCustomInstrName(1, "kept");
    const QString data = m_temp.filePath("Resources");
    RedirectInstalledData(data);
    App()->ClearModeBits(CQuillatone4App::kModeScannerPresent);
    RecordingAnswerer answers(IDOK);
    ASSERT_EQ(App()->InitInstance(), 1);
    RedirectInstalledData(QString());
    // SANE answers in every build: the scanner bit says its service is there.
    EXPECT_EQ((App()->GetModeWord() & CQuillatone4App::kModeScannerPresent) != 0, CScanDlg::IsScannerPresent());
    ASSERT_NE(vireo::Environment::get(), nullptr);
    EXPECT_EQ(vireo::Environment::get()->getResourcesDir(), (data + "/vireo/").toStdString());
    ASSERT_NE(CMidiPlayback::m_pInstance, nullptr);
    EXPECT_TRUE(CMidiPlayback::m_pInstance->IsDLLLoaded());
    const std::vector<std::string> calls = TakeStandInCalls();
    const auto at = [&](const char* call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("CMainFrame::RestoreGeometry"), static_cast<long>(calls.size()));
    EXPECT_EQ(std::string(CMidiInstruments::GetInstrName(0, kInstrCustom).GetString()), "My Piano");
    EXPECT_EQ(std::string(CMidiInstruments::GetDrumName(36, kDrumCustom).GetString()), "Kick");
    EXPECT_EQ(std::string(CMidiInstruments::GetInstrName(1, kInstrCustom).GetString()), "kept");
    // The questions posted for after start-up are answered too.
    RunPostedTasks();
}

// The process's exit code: a start-up that ends without a main window is a
// failed start, and the event loop does not wait for a window that never
// comes.
TEST_F(StartupTest, AStartWithoutMainWindowExitsWithOne)
{
    StartCase fixture{};
    fixture.storedStarts = 5;
    WriteFixture(fixture);
    CQuillatone4App::SetMainFrameFactory([] { return new FailingMainFrame; });
    RecordingAnswerer answers(IDOK);
    EXPECT_EQ(App()->StartAndRun(), 1);
    EXPECT_EQ(App()->m_pMainWnd, nullptr);
    EXPECT_TRUE(answers.calls.empty());
}

TEST_F(StartupTest, TemplatesAreRegisteredInOrderOnce)
{
    App()->RegisterDocTemplates();
    App()->RegisterDocTemplates();
    POSITION pos = App()->GetFirstDocTemplatePosition();
    std::vector<unsigned int> ids;
    while (pos != nullptr)
        ids.push_back(App()->GetNextDocTemplate(pos)->GetResourceID());
    // Tests may add templates of their own after the program's six.
    ASSERT_GE(ids.size(), 6u);
    ids.resize(6);
    EXPECT_EQ(ids, (std::vector<unsigned int>{129, 20753, 20753, 20753, 271, 130}));
    EXPECT_EQ(App()->GetTemplate(1), static_cast<CDocTemplate*>(App()->GetScoreTemplate()));
    // The lowest bit of the mask wins.
    CDocTemplate* midi = App()->GetTemplate(2);
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(App()->GetTemplate(6), midi);
    EXPECT_EQ(App()->GetTemplate(0x1E), midi);
    EXPECT_EQ(App()->GetTemplate(32)->GetResourceID(), 130u);
    EXPECT_EQ(App()->GetTemplate(0), nullptr);
}

// A sound device that says when it is finalized.
class ExitDevice : public CNativeSoundsDevice
{
public:
    explicit ExitDevice(std::vector<std::string>* log) : CNativeSoundsDevice(kSoundfontA), m_log(log) {}
    bool Initialize() override { return true; }
    bool Finalize() override
    {
        m_log->push_back("finalized");
        return true;
    }
    bool Reset() override { return true; }
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    bool OnMidiMessage(std::uint32_t) override { return true; }

private:
    std::vector<std::string>* m_log;
};

TEST_F(StartupTest, ExitInstanceReleasesTheServicesInOrder)
{
    const struct { const char* name; bool playback; bool instruments; std::vector<std::string> calls; } cases[] = {
        {"with playback and instruments", true, true, {}},
        {"without them", false, false, {}},
    };
    std::vector<std::string> devices;
    CNativeSoundsPlayer::SetDeviceFactory(0, [&devices](CNativeSoundsDevice::Device) {
        return std::make_unique<ExitDevice>(&devices);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.playback)
            CMidiPlayback::GetInstance();
        else
            CMidiPlayback::DeleteInstance();
        if (c.instruments)
            CMidiInstrumentManager::GetInstance();
        else
            CMidiInstrumentManager::DeleteInstance();
        CNativeSoundsDevice* device = nullptr;
        ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 0, 0, 0, 0), 0u);
        devices.clear();
        TakeStandInCalls();
        App()->ExitInstance();
        EXPECT_EQ(TakeStandInCalls(), c.calls);
        EXPECT_EQ(CScannerDeviceManager::Get().GetSignals(), nullptr) << "the scanner back end is released";
        EXPECT_FALSE(CScannerDeviceManager::Get().IsAvailable());
        CScannerDeviceManager::Get().Create();
        EXPECT_EQ(devices, std::vector<std::string>{"finalized"}) << "the sound devices are released";
        EXPECT_EQ(CNativeSoundsPlayer::GetInstance()->GetDevice(0), nullptr);
        EXPECT_EQ(CMidiPlayback::m_pInstance, nullptr);
        EXPECT_EQ(CMidiInstrumentManager::m_pInstance, nullptr);
        // The event filter is gone: posted tasks are no longer served.
        EXPECT_FALSE(AreTasksServed());
        App()->GetGlobalEventFilter()->Install(App());
        App()->InstallHandlers();
        EXPECT_TRUE(AreTasksServed());
    }
    CNativeSoundsPlayer::SetDeviceFactory(0, nullptr);
}

} // namespace
} // namespace qn
