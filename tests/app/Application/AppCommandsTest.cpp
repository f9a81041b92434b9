// The application's commands: the table, the display formats, web help and
// manuals, the factory-reset request, the messages of the playback engine,
// and the CD writer's callbacks.
#include "../AppTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Settings/InstallLayout.h"
#include "App/Application/QNCDCallbacks.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Core/WinTypes.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn::test {

// Catches what the desktop would open, by scheme; other schemes find no
// program.
class UrlCatcher
{
public:
    explicit UrlCatcher(std::initializer_list<const char*> schemes)
    {
        for (const char* scheme : schemes)
            m_schemes << QString::fromLatin1(scheme);
        SetDesktopOpener([this](const QUrl& url, const std::function<void()>&) {
            if (!m_schemes.contains(url.scheme()))
                return false;
            opened << url;
            return true;
        });
    }
    ~UrlCatcher() { SetDesktopOpener({}); }
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;
    QList<QUrl> opened;

private:
    QStringList m_schemes;
};

namespace {

// Counts the refreshes its document asks for.
class CountingView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, long long, CObject*) override { ++updates; }
    int updates = 0;
};

// A data folder of the test's own, with a Manuals folder in it.
class ManualsFolder
{
public:
    ManualsFolder()
    {
        RedirectInstalledData(m_dir.path());
        QDir(m_dir.path()).mkpath("Manuals");
    }
    ~ManualsFolder() { RedirectInstalledData(QString()); }
    void Add(const QString& name) const
    {
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
    }
    QString Path(const QString& name) const { return m_dir.path() + "/Manuals/" + name; }
    QString Folder() const { return m_dir.path() + "/Manuals/"; }
    QString Data() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Sets the interface language for its lifetime.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(QLocale::Language language)
        : m_saved(App()->GetLanguageManager().GetSelectedLanguage())
    {
        App()->GetLanguageManager().SetSelectedLanguage(language);
    }
    ~ScopedLanguage() { App()->GetLanguageManager().SetSelectedLanguage(m_saved); }

private:
    QLocale::Language m_saved;
};

TEST(AppCommands, TheTableHasTheCommandsInTheirOrderWithTheirUpdateHandlers)
{
    struct Row
    {
        unsigned int id;
        bool update;
    };
    const std::vector<Row> expected = {
        {57600, false}, {57601, false}, {32914, false}, {63528, false}, {63529, true},  {63530, false},
        {32863, true},  {57606, false}, {32867, true},  {32868, true},  {32949, true},  {32950, true},
        {22417, true},  {22416, true},  {22414, true},  {22415, true},  {32923, false}, {33230, true},  {35023, false},
        {57664, false}, {356, false},   {64773, false}, {334, false},   {335, false},   {397, false},
        {396, false},   {331, false},   {336, false},   {64526, false}, {32769, false}, {32884, false},
    };
    const auto& table = CQuillatone4App::CommandTable();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(table[i].id, expected[i].id);
        EXPECT_EQ(table[i].update != nullptr, expected[i].update);
        // Print Setup is the framework application's own handler.
        EXPECT_EQ(table[i].frameworkHandler != nullptr, table[i].id == 57606);
    }
}

TEST(AppCommands, TheRegistryRunsTheApplicationsHandlersWithoutAView)
{
    CQuillatone4App::RegisterActions();
    QNQtActionManager& registry = QNQtActionManager::Get();
    for (const CQuillatone4App::CommandEntry& entry : CQuillatone4App::CommandTable())
        EXPECT_NE(registry.GetAction(entry.id), nullptr) << entry.id;
    // The development notice: the application's own handler runs.
    RecordingAnswerer answers(IDOK);
    ASSERT_TRUE(registry.GetAction(32884)->RunOn(QNQtAction::Application, App()));
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0],
              "box:This build is ONLY for development purposes. PLEASE DO NOT MAKE IT PUBLIC AVAILABLE!");
}

TEST(AppCommands, FormatsAreWrittenAndViewsRefreshedOnlyOnChange)
{
    App()->InitializeHiddenProperties();
    App()->RegisterDocTemplates();
    CDocTemplate* scoreTemplate = App()->GetScoreTemplate();
    auto* document = new CQuillatone4Doc;
    auto* view = new CountingView;
    document->AddView(view);
    scoreTemplate->AddDocument(document);
    App()->SetHiddenPropertyValue_int(CQuillatone4App::kTimeFormatSetting, 0);
    App()->SetHiddenPropertyValue_int(CQuillatone4App::kVelocityFormatSetting, 1);

    struct Step
    {
        void (CQuillatone4App::*command)();
        unsigned int setting;
        int value;
        int updates;
    };
    const Step steps[] = {
        {&CQuillatone4App::OnOptionsTimeFormatSBT, CQuillatone4App::kTimeFormatSetting, 0, 0},
        {&CQuillatone4App::OnOptionsTimeFormatTick, CQuillatone4App::kTimeFormatSetting, 1, 1},
        {&CQuillatone4App::OnOptionsTimeFormatTick, CQuillatone4App::kTimeFormatSetting, 1, 1},
        {&CQuillatone4App::OnOptionsVelocityFormatNumeric, CQuillatone4App::kVelocityFormatSetting, 1, 1},
        {&CQuillatone4App::OnOptionsVelocityFormatPercentage, CQuillatone4App::kVelocityFormatSetting, 0, 2},
        {&CQuillatone4App::OnOptionsTimeFormatSBT, CQuillatone4App::kTimeFormatSetting, 0, 3},
    };
    for (const Step& step : steps) {
        (App()->*step.command)();
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(step.setting), step.value);
        EXPECT_EQ(view->updates, step.updates);
    }
    // The stored value is what the store holds at the next start.
    App()->InitializeHiddenProperties();
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(CQuillatone4App::kVelocityFormatSetting), 0);
    App()->SetHiddenPropertyValue_int(CQuillatone4App::kVelocityFormatSetting, 1);

    // The document lets go of its view and leaves its template.
    delete document;
    delete view;
}

TEST(AppCommands, FormatChecksFollowTheSettings)
{
    App()->InitializeHiddenProperties();
    CQuillatone4App::RegisterActions();
    QNQtActionManager& registry = QNQtActionManager::Get();
    struct Case
    {
        int time, velocity;
        bool sbt, tick, numeric, percent;
    };
    for (const Case& c : {Case{0, 1, true, false, true, false}, Case{1, 0, false, true, false, true}}) {
        App()->SetHiddenPropertyValue_int(CQuillatone4App::kTimeFormatSetting, c.time);
        App()->SetHiddenPropertyValue_int(CQuillatone4App::kVelocityFormatSetting, c.velocity);
        registry.UpdateCommandUI();
        EXPECT_EQ(registry.GetAction(22417)->isChecked(), c.sbt);
        EXPECT_EQ(registry.GetAction(22416)->isChecked(), c.tick);
        EXPECT_EQ(registry.GetAction(22414)->isChecked(), c.numeric);
        EXPECT_EQ(registry.GetAction(22415)->isChecked(), c.percent);
    }
    App()->SetHiddenPropertyValue_int(CQuillatone4App::kTimeFormatSetting, 0);
    App()->SetHiddenPropertyValue_int(CQuillatone4App::kVelocityFormatSetting, 1);
}

TEST(AppCommands, WebHelpOpensOurHttpsPagesOnly)
{
    UrlCatcher catcher{"https", "http", "file"};
    App()->OnDiscoverQuillatone();
    App()->OnHelpQuickReferenceGuideOnline();
    App()->OnHelpOnline();
    App()->OnHelpUpdates();
    ASSERT_EQ(catcher.opened.size(), 4);
    for (const QUrl& url : catcher.opened) {
        EXPECT_EQ(url.scheme(), "https") << url.toString().toStdString();
        EXPECT_EQ(url.host(), "quillatone.example") << url.toString().toStdString();
    }
    EXPECT_EQ(catcher.opened[0], catcher.opened[1]) << "the quick reference page is the home page";
    catcher.opened.clear();
    for (const char* address : {"http://quillatone.example/", "file:///etc/passwd", "https://", "mailto:a@b.c",
                                "javascript:alert(1)", ""})
        EXPECT_FALSE(App()->ShowWWWAddress(CString(address))) << address;
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST(AppCommands, TheDownloadOfferIsTheManualDialog)
{
    TakeStandInCalls();
    {
        RecordingAnswerer answers(IDCANCEL);
        App()->OnHelpUsingQuillatoneOnline();
        EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CDownloadManualDlg"});
    }
    EXPECT_TRUE(TakeStandInCalls().empty()) << "no stand-in";
    // Run for real: the text names the manual folder; OK opens the manual's
    // page, Cancel nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        UrlCatcher catcher({"https"});
        QString text;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDCANCEL);
            return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
                text = dialog->GetSafeHwnd()->findChild<QLabel*>(QStringLiteral("text"))->text();
                dialog->GetSafeHwnd()
                    ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                    ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                    ->click();
            }));
        });
        App()->OnHelpUsingQuillatoneOnline();
        const QString folder = QString::fromUtf8(GetManualDirectory().GetString());
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.endsWith('/'));
        EXPECT_TRUE(text.contains(folder)) << text.toStdString();
        EXPECT_FALSE(text.contains('#'));
        ASSERT_EQ(catcher.opened.size(), ok ? 1 : 0);
        if (ok)
            EXPECT_EQ(catcher.opened[0], QUrl(QString::fromUtf8(CString::LoadString_(1188).GetString())));
    }
}

TEST(AppCommands, ManualNamesFollowTheInterfaceLanguage)
{
    {
        ScopedLanguage german(QLocale::German);
        EXPECT_STREQ(App()->UserGuideName(), "Quillatone-Tarvel-Benutzerhandbuch.pdf");
        EXPECT_STREQ(App()->QuickKeysMapName(), "Tastaturbefehle-Quillatone-Tarvel.pdf");
    }
    for (QLocale::Language language : {QLocale::English, QLocale::French}) {
        ScopedLanguage other(language);
        EXPECT_STREQ(App()->UserGuideName(), "Quillatone_Tarvel_User_Guide.pdf");
        EXPECT_STREQ(App()->QuickKeysMapName(), "Quillatone_Quick_Keys_Map.pdf");
    }
}

TEST(AppCommands, AManualOfTheFolderOpensAsAFile)
{
    ManualsFolder folder;
    ScopedLanguage english(QLocale::English);
    folder.Add("Quillatone_Tarvel_User_Guide.pdf");
    folder.Add("Quillatone_Quick_Reference_Guide.pdf");
    folder.Add("Quillatone_Quick_Keys_Map.pdf");
    UrlCatcher catcher{"file"};
    RecordingAnswerer answers(IDOK);
    App()->OnHelpUsingQuillatoneOffline();
    App()->OnHelpQuickReferenceGuideOffline();
    App()->OnQuickKeysMap();
    EXPECT_TRUE(answers.calls.empty());
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0].toLocalFile(), folder.Path("Quillatone_Tarvel_User_Guide.pdf"));
    EXPECT_EQ(catcher.opened[1].toLocalFile(), folder.Path("Quillatone_Quick_Reference_Guide.pdf"));
    EXPECT_EQ(catcher.opened[2].toLocalFile(), folder.Path("Quillatone_Quick_Keys_Map.pdf"));
}

TEST(AppCommands, MissingManualsAreNamedWithAndWithoutTheFolder)
{
    ManualsFolder folder;
    ScopedLanguage english(QLocale::English);
    UrlCatcher catcher{"file"};
    RecordingAnswerer answers(IDOK);
    App()->OnHelpUsingQuillatoneOffline();
    App()->OnHelpQuickReferenceGuideOffline();
    App()->OnQuickKeysMap();
    const std::string dir = folder.Folder().toStdString();
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"box:Manual not found in " + dir + " directory",
                                                       "box:Quick Reference Manual not found",
                                                       "box:Quick-keys Map PDF not found in " + dir + " directory"}));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

// The desktop's opener as it is on a machine: xdg-open, found on the PATH.
// Without it, or when it starts and then finds no program for the kind (it
// ends with a failure status), a manual found and a web page each say so,
// with the file's path or the address to open by hand; an opener that ends
// well says nothing.
TEST(AppCommands, WithoutAViewerTheManualAndThePageAreNamed)
{
    ManualsFolder folder;
    ScopedLanguage english(QLocale::English);
    folder.Add("Quillatone_Tarvel_User_Guide.pdf");
    folder.Add("Quillatone_Quick_Keys_Map.pdf");
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    const auto opener = [&bin](const char* script) {
        QFile::remove(bin.filePath("xdg-open"));
        if (script == nullptr)
            return;
        QFile file(bin.filePath("xdg-open"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    qputenv("PATH", bin.path().toLocal8Bit());
    const struct
    {
        const char* name;
        std::function<void()> command;
        std::string named;
    } rows[] = {
        {"user guide", [] { App()->OnHelpUsingQuillatoneOffline(); },
         folder.Path("Quillatone_Tarvel_User_Guide.pdf").toStdString()},
        {"quick keys", [] { App()->OnQuickKeysMap(); }, folder.Path("Quillatone_Quick_Keys_Map.pdf").toStdString()},
        {"updates", [] { App()->OnHelpUpdates(); }, "https://quillatone.example"},
    };
    const struct
    {
        const char* opener;
        bool said;
    } desktops[] = {
        {nullptr, true},
        {"#!/bin/sh\nexit 3\n", true},
        {"#!/bin/sh\nexit 0\n", false},
    };
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(desktop.opener != nullptr ? desktop.opener : "no xdg-open");
        opener(desktop.opener);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            RecordingAnswerer answers(IDOK);
            row.command();
            // What was started ends on its own: wait for it as the event loop does.
            QElapsedTimer clock;
            clock.start();
            while (answers.calls.empty() && clock.elapsed() < (desktop.said ? 20000 : 1500))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!desktop.said) {
                EXPECT_TRUE(answers.calls.empty()) << answers.calls[0];
                continue;
            }
            ASSERT_EQ(answers.calls.size(), 1u);
            EXPECT_NE(answers.calls[0].find("could be started"), std::string::npos) << answers.calls[0];
            EXPECT_NE(answers.calls[0].find(row.named), std::string::npos) << answers.calls[0];
        }
    }
    qputenv("PATH", path);
}

TEST(AppCommands, AFolderWithPercentAndHashIsPutInAsText)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/100% #1 %s";
    QDir().mkpath(data);
    RedirectInstalledData(data);
    ScopedLanguage english(QLocale::English);
    RecordingAnswerer answers(IDOK);
    App()->OnQuickKeysMap();
    RedirectInstalledData(QString());
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0], "box:Quick-keys Map PDF not found in " + data.toStdString() + "/Manuals/ directory");
}

TEST(AppCommands, OnlyRegularFilesInsideTheFolderAreOpened)
{
    ManualsFolder folder;
    QDir(folder.Folder()).mkpath("Guide.pdf");
    QFile outside(folder.Data() + "/outside.pdf");
    outside.open(QIODevice::WriteOnly);
    outside.close();
    UrlCatcher catcher{"file"};
    RecordingAnswerer answers(IDOK);
    for (const char* name : {"", "Guide.pdf", "../outside.pdf", "sub/x.pdf", "..", "missing.pdf"})
        EXPECT_FALSE(App()->TryToOpenManual(CString(name))) << name;
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_TRUE(answers.calls.empty()) << "the opener itself shows nothing";
}

TEST(AppCommands, TheMidiSetUpCommandOpensThePlaybackSetup)
{
    auto* frame = new CMainFrame;
    test::InstallMainWindow(frame);
    RecordingAnswerer answers(IDCANCEL);
    App()->OnOpenAudioMidiSetup();
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CMidiDeviceDialog"});
    test::DeleteMainWindow();
}

TEST(AppCommands, ResetCancelWritesNothingAndOkMakesTheNextStartAFirstStart)
{
    App()->InitializeHiddenProperties();
    App()->SetHiddenPropertyValue_int(146, 7);
    {
        RecordingAnswerer answers(IDCANCEL);
        App()->OnResetToFactorySettings();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0], "box:This will reset all your preferences to default settings.\n\nAre you sure "
                                    "you want to proceed?");
        EXPECT_EQ(App()->GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 99), 99u);
    }
    {
        RecordingAnswerer answers(IDOK);
        App()->OnResetToFactorySettings();
        EXPECT_EQ(answers.calls.size(), 2u);
        EXPECT_EQ(answers.calls.back(), "box:You must restart the application for the changes to take effect.");
        EXPECT_EQ(App()->GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 99), 1u);
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(146), 7) << "nothing changes until the next start";
    }
    // The next start in these settings.
    App()->HandleResetToFactorySettings();
    App()->InitializeHiddenProperties();
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(146), 0);
    App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
}

TEST(AppCommands, PlaybackMessagesGoToThePlaybackObjectExceptThe1290)
{
    std::vector<unsigned int> handled;
    CMidiPlayback::SetMessageHandler([&handled](tagMSG* msg) {
        handled.push_back(msg->message);
        return 1;
    });
    for (unsigned int message = 1285; message <= 1292; ++message) {
        SCOPED_TRACE(message);
        tagMSG msg;
        msg.message = message;
        const bool playback = message != 1285 && message != 1290 && message != 1292;
        EXPECT_EQ(App()->QNPreTranslateMessage(&msg), playback ? 1 : 0);
        EXPECT_EQ(App()->PreTranslateMessage(&msg) == 1, playback);
        EXPECT_EQ(App()->IsIdleMessage(&msg), playback ? 0 : App()->CWinThread::IsIdleMessage(&msg));
    }
    tagMSG timer;
    timer.message = 275;
    EXPECT_EQ(App()->IsIdleMessage(&timer), 0);
    CMidiPlayback::SetMessageHandler(nullptr);
    EXPECT_EQ(std::count(handled.begin(), handled.end(), 1290u), 0);
    EXPECT_EQ(std::count(handled.begin(), handled.end(), 1291u), 2);
}

TEST(AppCommands, AThrowingPlayerIsReportedWithTheCriticalNotice)
{
    CMidiPlayback::SetMessageHandler([](tagMSG*) -> int { throw std::runtime_error("player failed"); });
    RecordingAnswerer answers(IDOK);
    tagMSG msg;
    msg.message = 1287;
    EXPECT_EQ(App()->PreTranslateMessage(&msg), 1);
    CMidiPlayback::SetMessageHandler({});
    CString notice;
    notice.LoadStringA(1176);
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0], "box:" + std::string(notice));
}

// The CD writer's callbacks over a score file on disk.
class CDCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WriteQuietStartSettings();
        InstallMainWindow(m_frame);
        ChunkScore score;
        const std::vector<char> bytes = SaveBytes(score.score());
        QFile file(m_dir.path() + "/song.enf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        m_score = QFile::encodeName(file.fileName()).toStdString();
        m_midi = QFile::encodeName(m_dir.path() + "/song.mid").toStdString();
        m_audio = QFile::encodeName(m_dir.path() + "/song.wav").toStdString();
    }

    void TearDown() override
    {
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
    }

    int ScoreDocuments() const { return DocumentCount(App()->GetScoreTemplate()); }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = new CMainFrame;
    std::string m_score, m_midi, m_audio;
};

TEST_F(CDCallbacksTest, AClosedScoreIsOpenedSavedAsMidiAndClosedInQuietMode)
{
    RecordingAnswerer answers(IDOK);
    EXPECT_EQ(QNCD_Callback(m_score.c_str(), m_midi.c_str()), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_midi)));
    EXPECT_EQ(ScoreDocuments(), 0);
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeQuiet, 0u);
}

TEST_F(CDCallbacksTest, AnOpenScoreIsSavedAndStaysOpen)
{
    CDocument* open = App()->OpenDocumentFile(m_score.c_str());
    ASSERT_NE(open, nullptr);
    ASSERT_STREQ(open->GetPathName(), m_score.c_str());
    RecordingAnswerer answers(IDOK);
    EXPECT_EQ(QNCD_Callback(m_score.c_str(), m_midi.c_str()), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_midi)));
    EXPECT_EQ(ScoreDocuments(), 1);
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeQuiet, 0u);
}

TEST_F(CDCallbacksTest, NothingIsSavedForAMissingScoreOrAnUnwritableMidiFile)
{
    RecordingAnswerer answers(IDOK);
    const std::string missing = m_score + ".none";
    EXPECT_EQ(QNCD_Callback(missing.c_str(), m_midi.c_str()), 0);
    EXPECT_EQ(QNCD_Callback2(missing.c_str(), m_audio.c_str()), 0);
    const std::string unwritable = m_dir.path().toStdString() + "/no/such/folder/song.mid";
    EXPECT_EQ(QNCD_Callback(m_score.c_str(), unwritable.c_str()), 0);
    EXPECT_EQ(ScoreDocuments(), 0);
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeQuiet, 0u);
}

TEST_F(CDCallbacksTest, AudioNeedsAScoreViewAndAFileThatReadsBack)
{
    // An open document of the path without any view.
    auto* document = new CQuillatone4Doc;
    document->SetScore(new CScore);
    document->SetPathName(m_score.c_str(), 0);
    App()->GetScoreTemplate()->AddDocument(document);
    RecordingAnswerer answers(IDOK);
    EXPECT_EQ(QNCD_Callback2(m_score.c_str(), m_audio.c_str()), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_audio)));
    delete document;
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeQuiet, 0u);
}

} // namespace
} // namespace qn::test

