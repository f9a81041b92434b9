// The audio-plug-in device over a fake service and over this platform's:
// opened through the player, its messages reach the chain, its editors
// keep their size by plug-in name, its recorder comes and goes in order;
// the set-up page adds installed instruments through the select dialog and
// resets to the installed defaults.
#include "FakeAudioUnitService.h"

#include "MIDI/AudioUnits/AiffFileWriter.h"
#include "MIDI/AudioUnits/AudioUnit.h"
#include "Dialogs/Sound/AudioUnitSelectDialog.h"
#include "MIDI/AudioUnits/AudioUnitView.h"
#include "MIDI/AudioUnits/AudioUnitsDevice.h"
#include "Dialogs/Sound/AudioUnitsPluginsManagerWidget.h"
#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtSplashDialog.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::FakeAudioUnitService;
using test::ScopedFakeAudioUnitService;
using test::ScopedLogCapture;

constexpr std::uint32_t kApple = 1634758764;
const std::string kSineRecord = "Test: Sine|3|1635085685|1936289381|1413829460";

// An editor widget whose fitting size is 400 x 300 and whose end is told.
class FittingView : public QLabel
{
public:
    explicit FittingView(std::vector<std::string>* calls) : m_calls(calls) {}
    ~FittingView() override
    {
        if (m_calls != nullptr)
            m_calls->push_back("view destroyed");
    }
    QSize sizeHint() const override { return QSize(400, 300); }

private:
    std::vector<std::string>* m_calls;
};

class AudioUnitsDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kLibrary, false, CString(), false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kChain, false, CString(kSineRecord.c_str()), false);
        CAudioUnitsViewSizesManager defaults;
        defaults.SetSize("Garritan: ARIA Player", CSize(870, 585));
        m_owner.CreateItem_string(CAudioUnitsViewSizesManager::kSetting, true, CString(defaults.Compose().c_str()),
                                  false);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        FakeAudioUnitService::Component sine{
            FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, FourCC("sine"), FourCC("TEST")),
            "Test: Sine"};
        sine.viewBundle = "/plugins/Sine.bundle";
        sine.viewClass = "SineView";
        m_fake->components = {
            sine,
            {FakeAudioUnitService::Description(kAudioUnitType_Output, FourCC("def "), kApple), "Apple: DefaultOutput"},
        };
        std::vector<std::string>* calls = &m_fake->calls;
        RegisterAudioUnitViewClass("/plugins/Sine.bundle", "SineView",
                                   [calls](AudioComponentInstance, const QSize&) { return new FittingView(calls); });
        TakeStandInCalls();
    }
    void TearDown() override
    {
        RegisterAudioUnitViewClass("/plugins/Sine.bundle", "SineView", nullptr);
        CGProperties::getInstance() = m_saved;
    }

    std::string Stored(unsigned int id) const
    {
        return std::string(m_owner.GetHiddenPropertyValue_string(id).GetString());
    }
    static CAudioUnitWnd* Editor(CAudioUnitsDevice& device)
    {
        // The editor of index 0, made by OpenEditor; found through its widget.
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QStringLiteral("CAudioUnitWnd") && device.FindEditor(widget) == 0)
                return dynamic_cast<CAudioUnitWnd*>(static_cast<QNQtDialog*>(widget)->GetOwnerDialog());
        return nullptr;
    }

    ScopedFakeAudioUnitService m_fake;
    ScopedLogCapture m_log;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(AudioUnitsDeviceTest, OpenedThroughThePlayerItPlaysThroughTheChain)
{
    CAudioUnitsDevice::RegisterFactory();
    CNativeSoundsDevice* device = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 0u);
    auto* plugins = static_cast<CAudioUnitsDevice*>(device);
    FakeAudioUnitService::Instance* sine = m_fake->Find(plugins->GetHost().GetUnit(0)->GetInstance());
    FakeAudioUnitService::Instance* output = m_fake->Find(plugins->GetHost().GetUnit(1)->GetInstance());
    EXPECT_TRUE(output->started);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(device, 0x644590), 0u);
    ASSERT_EQ(sine->midi.size(), 2u) << "expression, then the note";
    EXPECT_EQ(sine->midi[0], (std::array<std::uint32_t, 3>{0xB0, 0x0B, 100}));
    EXPECT_EQ(sine->midi[1][1], 0x45u);
    std::uint32_t volume = 0;
    EXPECT_NE(CNativeSoundsPlayer::MidiOutGetVolume(device, &volume), 0u) << "no volume";
    EXPECT_NE(CNativeSoundsPlayer::MidiOutSetVolume(device, 0xFFFF), 0u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(device), 0u);
    EXPECT_TRUE(output->started) << "a reset stops and starts again";
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(device), 0u);
    EXPECT_FALSE(output->started);
    EXPECT_EQ(m_fake->DisposedCount(), 2);
    CNativeSoundsPlayer::SetDeviceFactory(4, nullptr);
}

// The units are made before the device is opened under the timer core's
// lock: the splash runs modally while a creation is pending, the last one
// closes it, and the opening takes up that load instead of making another.
TEST_F(AudioUnitsDeviceTest, PreparedAheadTheDeviceShowsTheSplashUntilItsUnitsAreMade)
{
    m_fake->completion = FakeAudioUnitService::Completion::Deferred;
    CAudioUnitsDevice::RegisterFactory();
    CNativeSoundsPlayer* player = CNativeSoundsPlayer::GetInstance();
    QString shownText;
    std::size_t pendingWhileShown = 0;
    QTimer::singleShot(20, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* splash = dynamic_cast<QNQtSplashDialog*>(widget); splash != nullptr && splash->isVisible())
                shownText = splash->Form().label->text();
        pendingWhileShown = m_fake->DeferredCount();
        m_fake->CompleteDeferred();
    });
    CNativeSoundsPlayer::PrepareDevice(4);
    EXPECT_EQ(shownText, QStringLiteral("Initializing Plug-in"));
    EXPECT_EQ(pendingWhileShown, 2u) << "both creations were pending while it showed";
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<QNQtSplashDialog*>(widget) != nullptr && widget->isVisible()) << "closed";
    ASSERT_TRUE(player->IsPrepared(4));
    CNativeSoundsPlayer::PrepareDevice(4);   // once prepared, nothing more
    EXPECT_EQ(m_fake->InstanceCount(), 2u);

    CNativeSoundsDevice* device = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 0u);
    EXPECT_FALSE(player->IsPrepared(4));
    EXPECT_EQ(m_fake->InstanceCount(), 2u) << "the opening took up the prepared load";
    auto* plugins = static_cast<CAudioUnitsDevice*>(device);
    EXPECT_TRUE(m_fake->Find(plugins->GetHost().GetUnit(1)->GetInstance())->started);
    CNativeSoundsPlayer::PrepareDevice(4);   // open: nothing to prepare
    EXPECT_FALSE(player->IsPrepared(4));
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(device), 0u);
    CNativeSoundsPlayer::SetDeviceFactory(4, nullptr);
}

TEST_F(AudioUnitsDeviceTest, CreationsCompletingAtOnceShowNoSplash)
{
    int dialogs = 0;
    const ScopedModalAnswerer answerer([&dialogs](const ModalRequest& request) {
        dialogs += request.kind == ModalRequest::Kind::Dialog ? 1 : 0;
        return QVariant();
    });
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Prepare());
    EXPECT_EQ(dialogs, 0);
    ASSERT_TRUE(device.Initialize());
    EXPECT_EQ(m_fake->InstanceCount(), 2u) << "one load";

    // Pending creations ask for the splash through the modal seam.
    m_fake->completion = FakeAudioUnitService::Completion::Deferred;
    CAudioUnitsDevice pending;
    ASSERT_TRUE(pending.Prepare());
    EXPECT_EQ(dialogs, 1);
    m_fake->CompleteDeferred();
    EXPECT_TRUE(pending.Initialize());
    EXPECT_EQ(m_fake->InstanceCount(), 4u);
}

TEST(AudioUnitsDevicePlatform, ThisPlatformsServiceLeavesDevice4UnopenedAndSlotAPlaysOn)
{
    ScopedLogCapture log;
    // A slot-A device of the test's own that counts what it is sent.
    class Counting : public CNativeSoundsDevice
    {
    public:
        explicit Counting(int* count) : CNativeSoundsDevice(kSoundfontA), m_count(count) {}
        bool Initialize() override { return true; }
        bool Finalize() override { return true; }
        bool Reset() override { return true; }
        std::pair<bool, std::uint32_t> GetVolume() const override { return {true, 0}; }
        bool SetVolume(std::uint32_t) override { return true; }
        bool OnMidiMessage(std::uint32_t) override { return ++*m_count > 0; }

    private:
        int* m_count;
    };
    int received = 0;
    CNativeSoundsPlayer::SetDeviceFactory(0, [&received](CNativeSoundsDevice::Device) {
        return std::make_unique<Counting>(&received);
    });
    CAudioUnitsDevice::RegisterFactory();
    CNativeSoundsDevice* plugins = nullptr;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&plugins, 4, 0, 0, 0), 68u);
    EXPECT_EQ(plugins, nullptr);
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance()->GetDevice(4), nullptr);
    const std::string text = log.Take();
    EXPECT_GE(ScopedLogCapture::Count(text, "[0]Audio Component was not found."), 1);
    EXPECT_EQ(ScopedLogCapture::Count(text, "Audio Units Device initialization failed"), 1);
    CNativeSoundsDevice* slotA = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&slotA, 0, 0, 0, 0), 0u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(slotA, 0xB0), 0u);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(slotA), 0u);
    CNativeSoundsPlayer::SetDeviceFactory(0, nullptr);
    CNativeSoundsPlayer::SetDeviceFactory(4, nullptr);
}

TEST_F(AudioUnitsDeviceTest, AnEditorKeepsTheSizeItWasClosedAtUnderThePluginsName)
{
    {
        CAudioUnitsDevice device;
        ASSERT_TRUE(device.Initialize());
        ASSERT_TRUE(device.OpenEditor(0, nullptr));
        EXPECT_TRUE(device.IsEditorOpen(0));
        CAudioUnitWnd* window = Editor(device);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetSafeHwnd()->windowTitle(), QStringLiteral("Test: Sine"));
        EXPECT_TRUE(window->GetSafeHwnd()->windowFlags().testFlag(Qt::Tool));
        ASSERT_NE(window->GetView(), nullptr);
        EXPECT_EQ(window->GetView()->sizeHint(), QSize(400, 300)) << "the fitting size at first";
        EXPECT_EQ(window->GetView()->GetName(), CString("Test: Sine"));
        window->GetView()->resize(500, 420);
        CAudioUnitsPlaybackSetupDialog setup(&device, nullptr);
        window->GetSafeHwnd()->close();    // the window's close button
        EXPECT_FALSE(device.IsEditorOpen(0)) << "hidden, not destroyed";
        EXPECT_EQ(Stored(CAudioUnitsViewSizesManager::kSetting),
                  "Garritan: ARIA Player|870|585;Test: Sine|500|420");
        ASSERT_TRUE(device.OpenEditor(0, nullptr));
        EXPECT_EQ(Editor(device), window) << "shown again";
        EXPECT_TRUE(device.Finalize());
    }
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    EXPECT_EQ(Editor(device)->GetView()->sizeHint(), QSize(500, 420)) << "the next editor starts at that size";
}

TEST_F(AudioUnitsDeviceTest, APluginWithADeclaredDefaultSizeStartsAtIt)
{
    m_fake->components[0].name = "Garritan: ARIA Player";
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    EXPECT_EQ(Editor(device)->GetView()->sizeHint(), QSize(870, 585));
}

TEST_F(AudioUnitsDeviceTest, NoEditorWithoutAUnitOrAView)
{
    struct Case
    {
        const char* name;
        std::string viewClass;
        bool twoClasses;
        unsigned int index;
    };
    for (const Case& c : {Case{"past the last entry", "SineView", false, 2},
                          Case{"no view record", "", false, 0},
                          Case{"two view classes", "SineView", true, 0},
                          Case{"a class no bundle holds", "Elsewhere", false, 0}}) {
        SCOPED_TRACE(c.name);
        m_fake->components[0].viewClass = c.viewClass;
        m_fake->components[0].twoViewClasses = c.twoClasses;
        CAudioUnitsDevice device;
        ASSERT_TRUE(device.Initialize());
        const bool opened = device.OpenEditor(c.index, nullptr);
        if (std::string(c.name) == "a class no bundle holds") {
            // The window opens with an empty area.
            EXPECT_TRUE(opened);
            EXPECT_EQ(Editor(device)->GetView()->cocoaView(), nullptr);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(device.IsEditorOpen(c.index));
        }
        EXPECT_EQ(device.GetHost().GetUnitCount(), 2u) << "the chain is unchanged";
    }
}

TEST_F(AudioUnitsDeviceTest, AVersion3PluginHandsItsViewOver)
{
    m_fake->components[0].description.componentFlags = 4;    // a version-3 unit
    m_fake->components[0].v3View = [] { return new FittingView(nullptr); };
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    CAudioUnitView* view = Editor(device)->GetView();
    ASSERT_NE(view->cocoaView(), nullptr);
    EXPECT_EQ(view->sizeHint(), QSize(400, 300));
    m_fake->components[0].v3View = nullptr;
    CAudioUnitsDevice other;
    ASSERT_TRUE(other.Initialize());
    ASSERT_TRUE(other.OpenEditor(0, nullptr)) << "an empty editor";
    EXPECT_EQ(Editor(other)->GetView()->cocoaView(), nullptr);
}

TEST_F(AudioUnitsDeviceTest, FinalizeClosesTheEditorsBeforeTheChainStops)
{
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    m_fake->calls.clear();
    EXPECT_TRUE(device.Finalize());
    ASSERT_GE(m_fake->calls.size(), 2u);
    EXPECT_EQ(m_fake->calls[0], "view destroyed");
    EXPECT_EQ(m_fake->calls[1], "Stop Apple: DefaultOutput");
    EXPECT_EQ(device.GetHost().GetUnitCount(), 0u);
}

TEST_F(AudioUnitsDeviceTest, TheRecorderIsUnhookedBeforeItIsDeleted)
{
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    QTemporaryDir dir;
    device.DeletePlaybackWriter();    // none: nothing happens
    m_fake->calls.clear();
    device.CreatePlaybackWriter(CString(dir.filePath("a.aiff").toUtf8().constData()));
    CPlaybackWriter* first = device.GetPlaybackWriter();
    ASSERT_NE(first, nullptr);
    device.CreatePlaybackWriter(CString(dir.filePath("b.aiff").toUtf8().constData()));
    EXPECT_NE(device.GetPlaybackWriter(), nullptr);
    FakeAudioUnitService::Instance* output = m_fake->Find(device.GetHost().GetUnit(1)->GetInstance());
    ASSERT_EQ(output->notifies.size(), 1u) << "the first writer was unhooked";
    EXPECT_EQ(output->notifies[0].second, static_cast<void*>(device.GetPlaybackWriter()));
    device.DeletePlaybackWriter();
    EXPECT_EQ(device.GetPlaybackWriter(), nullptr);
    EXPECT_TRUE(output->notifies.empty());
    EXPECT_EQ(m_fake->calls, (std::vector<std::string>{"AddRenderNotify Apple: DefaultOutput",
                                                       "RemoveRenderNotify Apple: DefaultOutput",
                                                       "AddRenderNotify Apple: DefaultOutput",
                                                       "RemoveRenderNotify Apple: DefaultOutput"}));
}

TEST_F(AudioUnitsDeviceTest, ARecordingTakesWholeBlocksWhileTheAudioThreadRenders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("live.aiff");
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OnMidiMessage(0x7F4590));
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::thread audio([&] {
        while (!stop.load()) {
            m_fake->Render(512);
            ++cycles;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    device.CreatePlaybackWriter(CString(path.toUtf8().constData()));
    const int hooked = cycles.load();
    while (cycles.load() < hooked + 40)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    device.DeletePlaybackWriter();
    const int after = cycles.load();
    while (cycles.load() < after + 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    audio.join();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the recording took the target's place";
    const QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("SSND");
    ASSERT_GE(data, 0);
    const int frames = (bytes.size() - data - 16) / 4;
    EXPECT_GT(frames, 0);
    EXPECT_EQ(frames % 512, 0) << "no block is cut by the unhook";
}

TEST_F(AudioUnitsDeviceTest, ADeviceInitializedAgainKeepsTheUnitsOfOneLoad)
{
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.Finalize());
    ASSERT_TRUE(device.Initialize());
    EXPECT_EQ(device.GetHost().GetUnitCount(), 2u);
    EXPECT_EQ(m_fake->InstanceCount(), 4u);
    EXPECT_EQ(m_fake->DisposedCount(), 2) << "the first load's units are gone";
}

TEST_F(AudioUnitsDeviceTest, AMissingPluginLeavesTheDeviceUnopened)
{
    m_owner.SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, CString("Gone|3|1635085685|7|7"));
    CAudioUnitsDevice::RegisterFactory();
    CNativeSoundsDevice* device = nullptr;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 68u);
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance()->GetDevice(4), nullptr);
    EXPECT_EQ(m_fake->DisposedCount(), 1) << "the output unit made for it is released";
    CNativeSoundsPlayer::SetDeviceFactory(4, nullptr);
}

// The set-up page, with three installed instruments and an effect.
class AudioUnitsPluginsPageTest : public AudioUnitsDeviceTest
{
protected:
    void SetUp() override
    {
        AudioUnitsDeviceTest::SetUp();
        m_fake->components = {
            {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, 1, 1), "Test: One"},
            {FakeAudioUnitService::Description(kAudioUnitType_Effect, 9, 9), "Test: Gain"},
            {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, 2, 2), "Test: Two"},
            {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, 3, 3), "Test: Three"},
        };
        m_owner.SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, CString());
    }
};

// Answers the select dialog: picks a name position (or empties the list),
// then OK or Cancel.
class SelectAnswer
{
public:
    SelectAnswer(int position, bool ok)
        : m_answerer([this, position, ok](const ModalRequest& request) -> QVariant {
              if (request.kind != ModalRequest::Kind::Dialog)
                  return IDOK;
              return QVariant::fromValue(DialogModalAction([this, position, ok](CDialog* dialog) {
                  auto* select = dynamic_cast<CAudioUnitSelectDialog*>(dialog);
                  for (int i = 0; i < select->NameBox()->count(); ++i)
                      names.push_back(select->NameBox()->itemText(i).toStdString());
                  types = select->TypeBox()->count();
                  if (position < 0)
                      select->NameBox()->clear();
                  else
                      select->NameBox()->setCurrentIndex(position);
                  dialog->GetSafeHwnd()
                      ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                      ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                      ->click();
              }));
          })
    {
    }
    std::vector<std::string> names;
    int types = 0;

private:
    ScopedModalAnswerer m_answerer;
};

TEST_F(AudioUnitsPluginsPageTest, AddPicksAnInstalledInstrumentInTheServicesOrder)
{
    CAudioUnitsPluginsManagerWidget page(nullptr);
    page.Load();
    struct Case
    {
        const char* name;
        int position;
        bool ok;
        int rows;
    };
    for (const Case& c : {Case{"the second, OK", 1, true, 1}, Case{"cancel", 0, false, 1},
                          Case{"a name present already", 1, true, 1}, Case{"no name chosen", -1, true, 1},
                          Case{"the first, OK", 0, true, 2}}) {
        SCOPED_TRACE(c.name);
        SelectAnswer answer(c.position, c.ok);
        page.Form().btnAdd->click();
        EXPECT_EQ(answer.types, 1) << "instruments only";
        if (c.position >= 0) {
            EXPECT_EQ(answer.names, (std::vector<std::string>{"Test: One", "Test: Two", "Test: Three"}));
        }
        EXPECT_EQ(page.GetLibraryModel()->rowCount(), c.rows);
    }
    EXPECT_EQ(page.GetLibraryModel()->At(0)->name, CString("Test: One"));
    EXPECT_EQ(page.GetLibraryModel()->At(1)->name, CString("Test: Two"));
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kLibrary), "") << "stored only by Save";
    page.Form().listViewLibrary->setCurrentIndex(page.GetLibraryModel()->GetPluginIdx(CString("Test: Two")));
    page.Save();
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kLibrary), "Test: One|2|1635085685|1|1;Test: Two|2|1635085685|2|2");
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kChain), "Test: Two|3|1635085685|2|2");
}

TEST_F(AudioUnitsPluginsPageTest, ResetLoadsTheInstalledDefaultsAndStoresNothing)
{
    m_fake->components.push_back(
        {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, FourCC("dls "), kApple), "Apple: DLS"});
    m_owner.SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kLibrary, CString("Test: One|2|1635085685|1|1"));
    {
        CAudioUnitsPluginsManagerWidget page(nullptr);
        page.Load();
        page.Form().btnReset->click();
        ASSERT_EQ(page.GetLibraryModel()->rowCount(), 1);
        EXPECT_EQ(page.GetLibraryModel()->At(0)->name, CString("Apple: DLS"));
        ASSERT_EQ(page.GetPluginsModel()->rowCount(), 1);
        EXPECT_EQ(page.GetPluginsModel()->At(0)->flags, 3);
        EXPECT_EQ(page.Form().listViewLibrary->currentIndex().data().toString(), QStringLiteral("Apple: DLS"));
    }
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kLibrary), "Test: One|2|1635085685|1|1") << "left without Save";
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kChain), "");
}

} // namespace
} // namespace qn
