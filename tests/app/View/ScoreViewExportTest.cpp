// The score view's exports: proposed names, MusicXML files another program
// reads, audio through the synthesizer's renderer, MP3 encoded from such a
// rendering; temporaries kept private and removed, the chosen file written
// only when complete.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../ScoreViewTestSupport.h"

#include "MIDI/Audio/AudioRendering.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiState.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMdiSubWindow>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

std::vector<char> ScoreBytes(const char* title)
{
    test::ChunkScore s(2);
    s.AddClef(s.measure(0), 0);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8004);
    s.score().SetTitleDirect(CString(title));
    s.score().RearrangePages(&s.part());
    return test::SaveBytes(s.score());
}

// The temporary folders the exports make.
int ExportFolders()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("mid-*"), QStringLiteral("mp3-*")}, QDir::Dirs).size();
}

// The sound font the exports render with, for the life of the object: our
// sine font unless told otherwise.
class ScopedSoundFont
{
public:
    explicit ScopedSoundFont(const char* path = QN_SINE_FONT)
    {
        CQuillatone4View::SetExportSoundFontForTesting(CString(path));
    }
    ~ScopedSoundFont() { CQuillatone4View::SetExportSoundFontForTesting(CString()); }
};

// The header fields of a 16-bit PCM WAVE file or an AIFF file: channels,
// sample rate, bits, big-endian; zeros when it is neither.
struct AudioHeader
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool bigEndian = false;
};

AudioHeader ReadHeader(const QByteArray& b)
{
    AudioHeader h;
    auto u8 = [&b](int at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at])); };
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WAVE") {
        const int fmt = b.indexOf("fmt ");
        if (fmt < 0 || fmt + 24 > b.size())
            return h;
        h.channels = static_cast<int>(u8(fmt + 10) | u8(fmt + 11) << 8);
        h.rate = static_cast<int>(u8(fmt + 12) | u8(fmt + 13) << 8 | u8(fmt + 14) << 16);
        h.bits = static_cast<int>(u8(fmt + 22) | u8(fmt + 23) << 8);
    } else if (b.startsWith("FORM") && b.mid(8, 4) == "AIFF") {
        const int comm = b.indexOf("COMM");
        if (comm < 0 || comm + 26 > b.size())
            return h;
        h.channels = static_cast<int>(u8(comm + 8) << 8 | u8(comm + 9));
        h.bits = static_cast<int>(u8(comm + 14) << 8 | u8(comm + 15));
        const int exponent = static_cast<int>((u8(comm + 16) << 8 | u8(comm + 17)) & 0x7FFF) - 16383;
        double mantissa = 0;
        for (int i = 0; i < 8; ++i)
            mantissa = mantissa * 256 + u8(comm + 18 + i);
        h.rate = static_cast<int>(std::ldexp(mantissa, exponent - 63));
        h.bigEndian = true;
    }
    return h;
}

class ScoreViewExportTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        ScoreWindowFixture::SetUp();
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }

    void TearDown() override
    {
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
        ScoreWindowFixture::TearDown();
    }

    CQuillatone4View* Open(const char* title = "") { return OpenBytes(ScoreBytes(title), "b.enf"); }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(ScoreViewExportTest, ProposedNamesCutOnlyTheExtensionOfTheFileName)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char* path;
        const char* extension;
        const char* proposed;
    } cases[] = {
        {"/a/b.enf", "wav", "/a/b.wav"},
        {"/a/b.enf", "mp3", "/a/b.mp3"},
        {"/a/v1.2/score", "wav", "/a/v1.2/score.wav"},  // a dot in a folder's name stays
        {"/a/v1.2/score.enf", "mp3", "/a/v1.2/score.mp3"},
        {"/a/.score", "wav", "/a/.score.wav"},  // a hidden file's name is no extension
        {"/a/b.c.enf", "wav", "/a/b.c.wav"},
    };
    for (const auto& c : cases) {
        m_doc->SetPathName(c.path, 0);
        EXPECT_STREQ(view->DefaultExportName(c.extension), c.proposed) << c.path;
    }
}

TEST_F(ScoreViewExportTest, MusicXmlProposesThePathTheTitleOrUnnamed)
{
    struct Case
    {
        const char* title;
        bool withPath;
        std::string proposed;
    };
    const Case cases[] = {
        {"", false, "Unnamed"},
        {"Sonata", false, "Sonata"},
        {"Sonata", true, test::Utf8(m_dir.filePath(QStringLiteral("b")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        CQuillatone4View* view = Open(c.title);
        ASSERT_NE(view, nullptr);
        if (!c.withPath)
            m_doc->SetPathName("", 0);
        std::vector<ModalRequest> dialogs;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            dialogs.push_back(request);
            return QVariant(QString());  // cancelled
        });
        view->OnFileSaveAsMusicXML();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].kind, ModalRequest::Kind::FileDialog);
        EXPECT_EQ(test::Utf8(dialogs[0].text), c.proposed);
        EXPECT_EQ(dialogs[0].detail.toString(), QStringLiteral("MusicXML (*.musicxml *.xml)"));
        App()->CloseAllDocuments(1);
    }
}

TEST_F(ScoreViewExportTest, MusicXmlFilesAreReadByMuseScore)
{
    CQuillatone4View* view = Open("Sonata");
    ASSERT_NE(view, nullptr);
    const QString chosen = Path("export");
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        return request.kind == ModalRequest::Kind::FileDialog ? QVariant(chosen) : QVariant(IDOK);
    });
    view->OnFileSaveAsMusicXML();
    const QStringList written = QDir(m_dir.path()).entryList({QStringLiteral("export*.musicxml")}, QDir::Files);
    ASSERT_FALSE(written.isEmpty()) << QDir(m_dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    const QString museScore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 is not installed";
    for (const QString& name : written) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        const QString out = m_dir.filePath(name + QStringLiteral(".mscx"));
        process.start(museScore, {QStringLiteral("-o"), out, m_dir.filePath(name)});
        ASSERT_TRUE(process.waitForFinished(120000)) << name.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        QFile read(out);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(read.readAll().contains("<Chord>")) << "the note was read";
    }
}

TEST_F(ScoreViewExportTest, AudioGoesToTheChosenFileQuietlyAndLeavesNoTemporary)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    if (App()->GetRecentFileList() == nullptr)
        App()->LoadStdProfileSettings(4);
    CRecentFileList* recent = App()->GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    m_doc->SetPathName(test::Utf8(Path("b.enf")).c_str(), 0);
    const int folders = ExportFolders();
    ScopedSoundFont font;
    for (bool quietBefore : {false, true}) {
        SCOPED_TRACE(quietBefore);
        if (quietBefore)
            App()->SetModeBits(CQuillatone4App::kModeQuiet);
        else
            App()->ClearModeBits(CQuillatone4App::kModeQuiet);
        const CString newest = (*recent)[0];
        std::vector<ModalRequest> dialogs;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            dialogs.push_back(request);
            return QVariant(Path("b.wav"));
        });
        view->OnFileSaveAsWav();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(test::Utf8(dialogs[0].text), test::Utf8(Path("b.wav")));
        EXPECT_TRUE(dialogs[0].detail.toString().contains(QStringLiteral("*.wav")));
        EXPECT_TRUE(dialogs[0].detail.toString().contains(QStringLiteral("*.aiff"))) << "the synthesizer writes both";
        QFile written(Path("b.wav"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const AudioHeader header = ReadHeader(written.readAll());
        EXPECT_EQ(header.channels, 2);
        EXPECT_EQ(header.rate, 44100);
        EXPECT_EQ(header.bits, 16);
        EXPECT_FALSE(header.bigEndian);
        EXPECT_EQ(ExportFolders(), folders) << "the temporary MIDI file's folder is gone";
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".qn_")).size(), 0);
        EXPECT_EQ((App()->GetModeWord() & CQuillatone4App::kModeQuiet) != 0, quietBefore);
        EXPECT_STREQ((*recent)[0], newest) << "no recent entry";
        QFile::remove(Path("b.wav"));
    }
    App()->ClearModeBits(CQuillatone4App::kModeQuiet);
}

TEST_F(ScoreViewExportTest, TheChosenKindOfAudioFileIsWritten)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ScopedSoundFont font;
    const struct
    {
        const char* answered;
        QNQtFileDialog::Filter filter;
        const char* written;
        bool bigEndian;
    } cases[] = {
        {"c.wav", QNQtFileDialog::FilterWav, "c.wav", false},
        {"c.aiff", QNQtFileDialog::FilterAiff, "c.aiff", true},
        {"d", QNQtFileDialog::FilterAiff, "d.aiff", true},
    };
    // The command is run as the File menu's choice runs it, in the active
    // window.
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        m_frame->GetMDIArea()->setActiveSubWindow(sub);
    frame->SetActiveView(view);
    ASSERT_EQ(App()->GetActiveView(), view);
    QNQtAction* command = QNQtActionManager::Get().GetAction(34112);
    ASSERT_NE(command, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answered);
        ScopedModalAnswerer answerer([&](const ModalRequest&) {
            return QVariant(QStringList{Path(c.answered), QNQtFileDialog::FilterString(c.filter)});
        });
        command->OnCommand();
        QFile written(Path(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const AudioHeader header = ReadHeader(written.readAll());
        EXPECT_EQ(header.rate, 44100);
        EXPECT_EQ(header.channels, 2);
        EXPECT_EQ(header.bits, 16);
        EXPECT_EQ(header.bigEndian, c.bigEndian);
    }
}

// File > Save as WAV... and Save as AIFF... each propose their own kind and
// write it; the document runs both, as the score and the MIDI windows'
// File menus reach them.
TEST_F(ScoreViewExportTest, TheFileMenusWaveAndAiffItemsProposeAndWriteTheirKind)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ScopedSoundFont font;
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        m_frame->GetMDIArea()->setActiveSubWindow(sub);
    frame->SetActiveView(view);
    const struct
    {
        unsigned int command;
        const char* proposed;
        const char* answered;
        bool bigEndian;
    } cases[] = {
        {34112, "b.wav", "w.wav", false},
        {34113, "b.aiff", "a.aiff", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QNQtAction* command = QNQtActionManager::Get().GetAction(c.command);
        ASSERT_NE(command, nullptr);
        std::vector<ModalRequest> dialogs;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            dialogs.push_back(request);
            return QVariant(Path(c.answered));
        });
        command->OnCommand();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(test::Utf8(dialogs[0].text), test::Utf8(Path(c.proposed)));
        QFile written(Path(c.answered));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadHeader(written.readAll()).bigEndian, c.bigEndian);
    }
}

// A rendering that fails after the user chose the file says so.
TEST_F(ScoreViewExportTest, AFailedAudioExportSaysSo)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ScopedSoundFont font(test::Utf8(Path("missing.sf2")).c_str());
    std::vector<ModalRequest> dialogs;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        dialogs.push_back(request);
        return QVariant(Path("lost.wav"));
    });
    ASSERT_NE(view->GetDocument(), nullptr);
    view->GetDocument()->OnFileSaveAsWave();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, ModalRequest::Kind::MessageBox);
    EXPECT_TRUE(dialogs[1].text.contains(Path("lost.wav"))) << test::Utf8(dialogs[1].text);
    EXPECT_FALSE(QFile::exists(Path("lost.wav")));
}

TEST_F(ScoreViewExportTest, AFailedRenderingLeavesTheOldFileAndNoPartOfTheNewOne)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    QFile old(Path("kept.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const int folders = ExportFolders();
    ScopedModalAnswerer answerer([&](const ModalRequest&) { return QVariant(Path("kept.wav")); });
    ScopedSoundFont font(test::Utf8(Path("missing.sf2")).c_str());
    EXPECT_FALSE(view->ExportToAudio(CString(test::Utf8(Path("kept.wav")).c_str()), "wav"));
    view->OnFileSaveAsWav();
    QFile kept(Path("kept.wav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")).size(), 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".qn_")).size(), 0);
    EXPECT_EQ(ExportFolders(), folders);
    EXPECT_FALSE(view->ExportToAudio(CString(), "wav")) << "no name, nothing rendered";
}

// What ffprobe reads of an audio file's first stream; empty without it.
QJsonObject Probe(const QString& path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return {};
    QProcess process;
    process.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                            QStringLiteral("json"), QStringLiteral("-show_streams"), path});
    if (!process.waitForFinished(60000))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return all.value(QStringLiteral("streams")).toArray().at(0).toObject();
}

TEST_F(ScoreViewExportTest, MP3IsEncodedAtTheBitRateOfTheSettings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "ffprobe is not installed (scripts/install-deps adds ffmpeg)";
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    m_doc->SetPathName(test::Utf8(Path("b.enf")).c_str(), 0);
    const int bitRateBefore = App()->GetPropertyValue_int(8369);
    const int folders = ExportFolders();
    ScopedSoundFont font;
    const struct
    {
        int setting;
        const char* bitRate;
    } cases[] = {{1, "224000"}, {2, "256000"}, {0, "192000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitRate);
        App()->SetPropertyValue_int(8369, c.setting);
        std::vector<ModalRequest> requests;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            requests.push_back(request);
            return QVariant(Path("b.mp3"));
        });
        view->OnExportToMP3();
        ASSERT_EQ(requests.size(), 1u) << "the save dialog and no message";
        EXPECT_EQ(test::Utf8(requests[0].text), test::Utf8(Path("b.mp3")));
        const QJsonObject stream = Probe(Path("b.mp3"));
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("44100"));
        EXPECT_EQ(stream.value(QStringLiteral("bit_rate")).toString(), QString::fromUtf8(c.bitRate));
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 2);
        EXPECT_EQ(stream.value(QStringLiteral("channel_layout")).toString(), QStringLiteral("stereo"));
        const double seconds = stream.value(QStringLiteral("duration")).toString().toDouble();
        EXPECT_GT(seconds, 0.5) << "the score's bar";
        EXPECT_LT(seconds, 10.0);
        // Another decoder reads every frame without complaint.
        const QString mpg123 = QStandardPaths::findExecutable(QStringLiteral("mpg123"));
        if (!mpg123.isEmpty()) {
            QProcess decode;
            decode.start(mpg123, {QStringLiteral("-t"), Path("b.mp3")});
            ASSERT_TRUE(decode.waitForFinished(60000));
            EXPECT_EQ(decode.exitCode(), 0);
            const QString said = QString::fromUtf8(decode.readAllStandardError());
            EXPECT_FALSE(said.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << said.toStdString();
        }
        EXPECT_EQ(ExportFolders(), folders);
        QFile::remove(Path("b.mp3"));
    }
    App()->SetPropertyValue_int(8369, bitRateBefore);
}

TEST_F(ScoreViewExportTest, AFailedMP3ExportSaysSo)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const std::string missingFont = test::Utf8(Path("missing.sf2"));
    struct Case
    {
        const char* name;
        std::string font;
        QString target;
    };
    const Case cases[] = {
        {"rendering failed", missingFont, Path("c.mp3")},
        {"the MP3 file cannot be written", QN_SINE_FONT, Path("no/such/folder/c.mp3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSoundFont font(c.font.c_str());
        std::vector<std::string> boxes;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            if (request.kind == ModalRequest::Kind::FileDialog)
                return QVariant(c.target);
            boxes.push_back(test::Utf8(request.text));
            return QVariant(IDOK);
        });
        view->OnExportToMP3();
        EXPECT_EQ(boxes, std::vector<std::string>{"Exporting to MP3 failed"});
        EXPECT_FALSE(QFile::exists(c.target));
    }
    // A cancelled save dialog ends it without a word.
    std::vector<ModalRequest> requests;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        requests.push_back(request);
        return QVariant(QString());
    });
    view->OnExportToMP3();
    view->OnFileSaveAsWav();
    EXPECT_EQ(requests.size(), 2u);
}

// A plug-in device that writes a fixed AIFF file through its writer.
class FakeDevice : public CNativeSoundsDevice
{
    class Writer : public CPlaybackWriter
    {
    public:
        Writer(std::string path, FakeDevice& device) : m_path(std::move(path)), m_device(device) {}
        bool ThreadProc(ProgressSink) override
        {
            if (m_device.whilePlaying)
                m_device.played = m_device.whilePlaying();
            if (m_device.fails)
                return false;
            QFile file(QString::fromStdString(m_path));
            return file.open(QIODevice::WriteOnly) && file.write("FORMaiff") == 8;
        }

    private:
        std::string m_path;
        FakeDevice& m_device;
    };

public:
    FakeDevice() : CNativeSoundsDevice(kAudioUnits) {}
    bool Initialize() override { return true; }
    bool Finalize() override { return true; }
    bool Reset() override { return true; }
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    bool OnMidiMessage(std::uint32_t) override { return true; }
    void CreatePlaybackWriter(const CString& path) override
    {
        m_writer = std::make_unique<Writer>(path.GetString(), *this);
    }
    CPlaybackWriter* GetPlaybackWriter() override { return m_writer.get(); }

    // Asked while the writer renders; its answer kept.
    std::function<bool()> whilePlaying;
    bool played = false;
    bool fails = false;  // the rendering fails

private:
    std::unique_ptr<Writer> m_writer;
};

TEST_F(ScoreViewExportTest, WithThePluginDeviceAudioIsOfferedAndWrittenAsAiff)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    FakeDevice device;
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, &device);
    m_doc->SetPathName(test::Utf8(Path("b.enf")).c_str(), 0);
    std::vector<ModalRequest> requests;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        requests.push_back(request);
        return QVariant(Path("b.aiff"));
    });
    // The document's playback was started: the player took its state.
    CMidiPlayback::GetInstance()->SetState(nullptr);
    device.whilePlaying = [&] {
        return m_doc->GetMidi() != nullptr && m_doc->GetMidi()->GetState() != nullptr &&
               CMidiPlayback::GetInstance()->GetState() == m_doc->GetMidi()->GetState();
    };
    view->OnFileSaveAsWav();
    EXPECT_TRUE(device.played) << "the document plays while the device renders";
    // A failed rendering stops the playback it started.
    device.fails = true;
    ASSERT_TRUE(m_doc->GetMidi() != nullptr);
    m_doc->GetMidi()->StopPlayback();
    CMidiPlayback::GetInstance()->SetState(nullptr);
    device.played = false;
    EXPECT_FALSE(view->SaveNativeSoundsAsAudioFile(CString(test::Utf8(Path("c.aiff")).c_str())));
    EXPECT_TRUE(device.played);
    EXPECT_FALSE(m_doc->GetMidi()->GetState()->IsStarted()) << "stopped";
    EXPECT_FALSE(QFile::exists(Path("c.aiff")));
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(test::Utf8(requests[0].text), test::Utf8(Path("b.aiff")));
    EXPECT_TRUE(requests[0].detail.toString().contains(QStringLiteral("*.aiff")));
    QFile written(Path("b.aiff"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("FORMaiff"));
}

} // namespace
} // namespace qn
