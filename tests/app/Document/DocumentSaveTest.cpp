// Saving score documents: score files, MIDI files, the articulation
// question, the name proposal, the crash-recovery copy and failed saves.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Pagging/PaggingTestSupport.h"

#include "../io/MusicXML/OtherPrograms.h"
#include "../io/MusicXML/SmfNotes.h"
#include "FileFaults.h"
#include "TestSupport.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// Sets or clears the immutable attribute, which the super-user obeys too;
// false where chattr is missing or the file system has no such attribute.
bool Immutable(const QString& path, bool on)
{
    const std::string command = std::string("chattr ") + (on ? "+i" : "-i") + " '" +
                                QFile::encodeName(path).toStdString() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The settings the save roads read and write, in a scratch owner, and a
// folder for the files.
class DocumentSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(CQuillatone4Doc::kArticulationAnswerSetting, false, 1);
        m_owner.CreateItem_bool(CQuillatone4Doc::kAskArticulationSetting, false, true);
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CQuillatone4Doc::kLastScorePathSetting, false, CString(), false);
        m_owner.CreateItem_string(CQuillatone4Doc::kScoreFolderSetting, false, CString("/scores"), false);
        m_owner.CreateItem_string(CQuillatone4Doc::kMidiFolderSetting, false, CString("/midi"), false);
        TakeStandInCalls();
    }

    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    CString CPath(const QString& name) const { return CString(QFile::encodeName(Path(name)).constData()); }
    std::string Hidden(unsigned id) const { return std::string(m_owner.GetHiddenPropertyValue_string(id)); }
    std::string Dir() const { return QFile::encodeName(m_dir.path()).toStdString(); }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global{&m_owner};
};

// A document with a score that was edited, and a MIDI twin.
struct ScoreDocument
{
    ScoreDocument()
    {
        auto* midi = new CMidi;
        midi->CreateMidi(&s.doc);
        midi->SetNewCorrespondingScore(s.doc.GetScore());
        s.doc.SetMidi(midi);
        s.doc.SetModifiedFlag(1);
    }
    ChunkScore s;
    CQuillatone4Doc& doc = s.doc;
};

// A document of a MIDI file: a twin and no score.
struct MidiDocument
{
    MidiDocument()
    {
        auto* midi = new CMidi;
        midi->CreateMidi(&doc);
        doc.SetMidi(midi);
        doc.SetModifiedFlag(1);
    }
    CQuillatone4Doc doc;
};

TEST_F(DocumentSaveTest, AScoreFileReopenedAndSavedAgainIsByteIdentical)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDOK); });
    ScoreDocument first;
    NameStaves(first.s.score());
    ASSERT_TRUE(first.doc.SaveDocument(CPath("one.enf"), kSaveDocEnf, false));
    const std::vector<char> built = FileBytes(Path("one.enf"));
    EXPECT_EQ(built, SaveBytes(*first.doc.GetScore()));

    // Opened through the document's own road, and saved again.  Loading
    // renumbers the identifiers of a score built in memory once; from then
    // on a file comes back byte for byte.
    CQuillatone4Doc second;
    ASSERT_TRUE(second.OnOpenDocument(CPath("one.enf")));
    ASSERT_TRUE(second.SaveDocument(CPath("two.enf"), kSaveDocEnf, false));
    const std::vector<char> reopened = FileBytes(Path("two.enf"));
    EXPECT_EQ(reopened.size(), built.size());

    CQuillatone4Doc third;
    ASSERT_TRUE(third.OnOpenDocument(CPath("two.enf")));
    ASSERT_TRUE(third.SaveDocument(CPath("three.enf"), kSaveDocEnf, false));
    EXPECT_EQ(FirstDifference(reopened, FileBytes(Path("three.enf"))), "same");
    EXPECT_FALSE(third.IsModified());
    EXPECT_EQ(std::string(third.GetPathName()), Dir() + "/three.enf");
}

// Save As MIDI after a key change through the operator writes what the
// same score opened afresh writes, in both formats; after the change's undo
// the files are those of the score before it.
TEST_F(DocumentSaveTest, MidiFilesAfterAKeyChangeAreThoseOfTheScoreOpenedAfresh)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDOK); });
    m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, false);
    {
        ChunkScore plain(2);
        for (int system = 0; system < 2; ++system)
            plain.AddNote(plain.AddStem(plain.AddEvent(plain.measure(system), 0), 0), kPitchOwnStaff | 32769);
        ASSERT_TRUE(plain.doc.SaveDocument(CPath("plain.enf"), kSaveDocEnf, false));
    }
    // The MIDI files of a document, format 0 then format 1.
    const auto midiFiles = [this](CQuillatone4Doc& doc, const QString& name) {
        std::vector<std::vector<char>> files;
        for (const SaveDocTypes type : {kSaveDocMidiFormat0, kSaveDocMidiFormat1}) {
            EXPECT_TRUE(doc.SaveDocument(CPath(name), type, false));
            files.push_back(FileBytes(Path(name)));
        }
        return files;
    };
    const auto opened = [this](const QString& name, CQuillatone4Doc& doc) {
        EXPECT_TRUE(doc.OnOpenDocument(CPath(name)));
        EXPECT_TRUE(doc.HasMidi());
    };
    CQuillatone4Doc before;
    opened("plain.enf", before);
    const std::vector<std::vector<char>> plainFiles = midiFiles(before, "plain.mid");

    CQuillatone4Doc edited;
    opened("plain.enf", edited);
    CMeasure* second = edited.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasure(0);
    CScoreOperator& op = edited.GetScoreOperator();
    op.BeginOperation(CKeySignatureChunk::kCaptionChangeKeySignature);
    second->SetKeySignature(&op, 2, CKeySignatureChunk::kSharps, false);
    op.FinishOperation();
    const std::vector<std::vector<char>> editedFiles = midiFiles(edited, "edited.mid");
    EXPECT_NE(editedFiles, plainFiles) << "the key is in the files";
    ASSERT_TRUE(edited.SaveDocument(CPath("edited.enf"), kSaveDocEnf, false));

    CQuillatone4Doc fresh;
    opened("edited.enf", fresh);
    const std::vector<std::vector<char>> freshFiles = midiFiles(fresh, "fresh.mid");
    for (std::size_t i = 0; i < freshFiles.size(); ++i)
        EXPECT_EQ(FirstDifference(editedFiles[i], freshFiles[i]), "same") << "format " << i;

    ASSERT_TRUE(edited.GetUndoManager().Undo());
    const std::vector<std::vector<char>> undoneFiles = midiFiles(edited, "undone.mid");
    for (std::size_t i = 0; i < undoneFiles.size(); ++i)
        EXPECT_EQ(FirstDifference(undoneFiles[i], plainFiles[i]), "same") << "format " << i;
}

TEST_F(DocumentSaveTest, AScoreFileBecomesTheDocumentsPathAndSettings)
{
    ScoreDocument d;
    ASSERT_TRUE(d.doc.SaveDocument(CPath("song.enf"), kSaveDocEnf, false));
    EXPECT_EQ(std::string(d.doc.GetPathName()), Dir() + "/song.enf");
    EXPECT_STREQ(d.doc.GetTitle(), "song");
    EXPECT_FALSE(d.doc.IsModified());
    EXPECT_EQ(Hidden(CQuillatone4Doc::kLastScorePathSetting), Dir() + "/song.enf");
    EXPECT_EQ(Hidden(CQuillatone4Doc::kScoreFolderSetting), Dir());
    EXPECT_EQ(Hidden(CQuillatone4Doc::kMidiFolderSetting), "/midi");
    EXPECT_TRUE(d.doc.IsReady()) << "the ready flag comes back after the save";
}

struct MidiSaveCase
{
    const char* name;
    bool withScore;
    SaveDocTypes type;
    char formatByte;      // byte 9 of the header chunk
    bool takesPath;       // the document now carries the file's path
};

class MidiSaveRules : public DocumentSaveTest, public ::testing::WithParamInterface<MidiSaveCase>
{
};

TEST_P(MidiSaveRules, OnlyADocumentWithoutScoreTakesTheMidiFilesPath)
{
    const MidiSaveCase& c = GetParam();
    ScoreDocument withScore;
    MidiDocument midiOnly;
    CQuillatone4Doc& doc = c.withScore ? withScore.doc : midiOnly.doc;
    doc.GetMidi()->m_bFormat1 = c.type == kSaveDocMidiFormat0;  // the opposite of what is written
    const bool formatBefore = doc.GetMidi()->m_bFormat1;
    m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, false);

    ASSERT_TRUE(doc.SaveDocument(CPath("out.mid"), c.type, false));
    const std::vector<char> bytes = FileBytes(Path("out.mid"));
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(std::string(bytes.data(), 4), "MThd");
    EXPECT_EQ(bytes[9], c.formatByte);
    EXPECT_EQ(doc.GetMidi()->m_bFormat1, formatBefore) << "the twin's format comes back";
    EXPECT_EQ(Hidden(CQuillatone4Doc::kMidiFolderSetting), Dir());
    EXPECT_EQ(Hidden(CQuillatone4Doc::kLastScorePathSetting), "");
    if (c.takesPath) {
        EXPECT_EQ(std::string(doc.GetPathName()), Dir() + "/out.mid");
        EXPECT_FALSE(doc.IsModified());
    } else {
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        EXPECT_TRUE(doc.IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidiSaveRules,
    ::testing::Values(MidiSaveCase{"ScoreAsFormat1", true, kSaveDocMidiFormat1, 1, false},
                      MidiSaveCase{"ScoreAsFormat0", true, kSaveDocMidiFormat0, 0, false},
                      MidiSaveCase{"MidiOnlyAsFormat0", false, kSaveDocMidiFormat0, 0, true},
                      MidiSaveCase{"MidiOnlyAsFormat1", false, kSaveDocMidiFormat1, 1, true}),
    qn::test::CaseName<MidiSaveCase>);

// Quiet work (the CD writer, audio export) saves MIDI files without adding
// them to the recent files; otherwise each saved file becomes the newest.
TEST_F(DocumentSaveTest, QuietWorkAddsNoRecentFile)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    ASSERT_NE(app, nullptr);
    if (app->GetRecentFileList() == nullptr)
        app->LoadStdProfileSettings(4);
    CRecentFileList* recent = app->GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, false);

    struct Case
    {
        const char* file;
        bool quiet;
        bool withScore;
        bool listed;
    };
    for (const Case c : {Case{"quiet.mid", true, false, false}, Case{"quietscore.mid", true, true, false},
                         Case{"loud.mid", false, false, true}, Case{"loudscore.mid", false, true, true}}) {
        ScoreDocument withScore;
        MidiDocument midiOnly;
        CQuillatone4Doc& doc = c.withScore ? withScore.doc : midiOnly.doc;
        const CString newestBefore = (*recent)[0];
        if (c.quiet)
            app->SetModeBits(CQuillatone4App::kModeQuiet);
        const bool saved = doc.SaveDocument(CPath(c.file), kSaveDocMidiFormat1, false);
        app->ClearModeBits(CQuillatone4App::kModeQuiet);
        ASSERT_TRUE(saved) << c.file;
        EXPECT_TRUE(QFile::exists(Path(c.file))) << c.file;
        if (c.listed) {
            EXPECT_EQ(std::string((*recent)[0]), Dir() + "/" + c.file);
            recent->Remove(0);
        } else {
            EXPECT_EQ(std::string((*recent)[0]), std::string(newestBefore)) << c.file;
        }
    }
}

struct ArticulationCase
{
    const char* name;
    bool withScore;
    bool forPlayback;
    bool ask;            // setting 1443 before
    int lastAnswer;      // setting 1442 before
    int button;          // the answer given, when asked
    bool tick;           // "Do not display ..." ticked, when asked
    bool expectAsked;
    int expectDefault;   // the default button, when asked
    int expectTimeType;  // 1 notation programs, 0 playback
    int expectAnswer;    // setting 1442 after
    bool expectAsk;      // setting 1443 after
};

class ArticulationQuestion : public DocumentSaveTest, public ::testing::WithParamInterface<ArticulationCase>
{
};

TEST_P(ArticulationQuestion, DecidesHowTheMidiFileIsWritten)
{
    const ArticulationCase& c = GetParam();
    m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, c.ask);
    m_owner.SetPropertyValue_int(CQuillatone4Doc::kArticulationAnswerSetting, c.lastAnswer);
    ScoreDocument withScore;
    MidiDocument midiOnly;
    CQuillatone4Doc& doc = c.withScore ? withScore.doc : midiOnly.doc;
    std::vector<ModalRequest> asked;
    bool readyWhileAsking = true;
    int shownDefault = 0;
    // The real box: its default button is read, the check box set and the
    // button pressed (Cancel: the window closed).
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        readyWhileAsking = doc.IsReady();
        return QVariant::fromValue(DialogModalAction([&](CDialog* box) {
            QWidget* form = box->GetSafeHwnd();
            auto* buttons = form->findChild<QDialogButtonBox*>("buttonBox");
            shownDefault = buttons->button(QDialogButtonBox::Cancel)->isDefault() ? 2 : 1;
            form->findChild<QCheckBox*>("checkBox1")->setChecked(c.tick);
            if (c.button == IDCANCEL)
                form->close();
            else
                buttons->button(c.button == IDYES ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        }));
    });

    ASSERT_TRUE(doc.SaveDocument(CPath("a.mid"), kSaveDocMidiFormat1, c.forPlayback));

    // A Standard MIDI File of format 1 was written.
    QFile written(QString::fromUtf8(CPath("a.mid").GetString()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray head = written.read(10);
    EXPECT_TRUE(head.startsWith("MThd"));
    EXPECT_EQ(head.size() == 10 ? head[9] : -1, 1);
    ASSERT_EQ(asked.size(), c.expectAsked ? 1u : 0u);
    if (c.expectAsked) {
        CString text;
        text.LoadStringA(CQuillatone4Doc::kArticulationQuestionString);
        EXPECT_EQ(asked[0].text, QString::fromUtf8(text));
        EXPECT_EQ(asked[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        const QVariantList detail = asked[0].detail.toList();
        ASSERT_EQ(detail.size(), 4) << "the check text, its state and two labels";
        CString check;
        check.LoadStringA(CQuillatone4Doc::kDontAskAgainString);
        EXPECT_EQ(detail[0].toString(), QString::fromUtf8(check));
        EXPECT_EQ(shownDefault, c.expectDefault);
        EXPECT_FALSE(readyWhileAsking) << "a save clears the ready flag while it runs";
    }
    EXPECT_TRUE(doc.IsReady());
    EXPECT_EQ(m_owner.GetPropertyValue_int(CQuillatone4Doc::kArticulationAnswerSetting), c.expectAnswer);
    EXPECT_EQ(m_owner.GetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting), c.expectAsk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArticulationQuestion,
    ::testing::Values(
        // name, score, playback, ask, last, button, tick -> asked, default, time type, 1442, 1443
        ArticulationCase{"FirstButtonForNotation", true, false, true, 1, IDYES, false, true, 2, 1, 0, true},
        ArticulationCase{"SecondButtonTickedForPlayback", true, false, true, 0, IDNO, true, true, 1, 0, 1, false},
        ArticulationCase{"ClosedBoxMeansPlayback", true, false, true, 0, IDCANCEL, false, true, 1, 0, 1, true},
        ArticulationCase{"NotAskedLastNotation", true, false, false, 0, IDNO, false, false, 0, 1, 0, false},
        ArticulationCase{"NotAskedLastPlayback", true, false, false, 1, IDYES, false, false, 0, 0, 1, false},
        ArticulationCase{"ForPlaybackNeverAsks", true, true, true, 0, IDYES, false, false, 0, 0, 0, true},
        ArticulationCase{"MidiOnlyNeverAsks", false, false, true, 0, IDYES, false, false, 0, 0, 0, true}),
    qn::test::CaseName<ArticulationCase>);

TEST_F(DocumentSaveTest, AFailedScoreSaveKeepsTheOldFileThePathAndTheModifiedFlag)
{
    ScoreDocument d;
    ASSERT_TRUE(d.doc.SaveDocument(CPath("keep.enf"), kSaveDocEnf, false));
    const std::vector<char> good = FileBytes(Path("keep.enf"));
    d.doc.SetModifiedFlag(1);
    m_owner.SetHiddenPropertyValue_string(CQuillatone4Doc::kScoreFolderSetting, "/elsewhere");

    std::vector<std::string> messages;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(IDOK);
    });
    {
        // The new file cannot grow: the write fails for root as well.
        ScopedFileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_FALSE(d.doc.SaveDocument(CPath("keep.enf"), kSaveDocEnf, false));
        EXPECT_EQ(d.doc.OnSaveDocument(CPath("keep.enf")), 0);
    }
    EXPECT_EQ(FileBytes(Path("keep.enf")), good);
    EXPECT_EQ(std::string(d.doc.GetPathName()), Dir() + "/keep.enf");
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_EQ(Hidden(CQuillatone4Doc::kScoreFolderSetting), "/elsewhere");
    // Each failure says so, naming the file, why, and that it is as it was.
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages) {
        EXPECT_NE(message.find("keep.enf could not be saved: the file would be larger"), std::string::npos)
            << message;
        EXPECT_NE(message.find("The file on the disk is unchanged."), std::string::npos) << message;
    }
    EXPECT_TRUE(d.doc.IsReady());
}

// Where a save cannot write, the message says why and names the file, the
// file on the disk stays byte for byte, the document stays modified with
// its path.  The tests run as root, which ignores permissions: read-only
// files and folders are made immutable (chattr +i), which root obeys too.
TEST_F(DocumentSaveTest, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    ScoreDocument d;
    ASSERT_TRUE(d.doc.SaveDocument(CPath("old.enf"), kSaveDocEnf, false));
    ASSERT_TRUE(QDir().mkdir(Path("locked")));
    ASSERT_TRUE(d.doc.SaveDocument(CPath("locked/old.enf"), kSaveDocEnf, false));
    const std::vector<char> old = FileBytes(Path("old.enf"));
    const bool immutable = Immutable(Path("old.enf"), true);

    struct FailureCase
    {
        const char* name;
        std::string path;
        // Made immutable for the row (empty: nothing).
        QString locked;
        std::string reason;
        bool existed;
    };
    const FailureCase cases[] = {
        {"no folder", Dir() + "/missing/new.enf", QString(), "the folder " + Dir() + "/missing does not exist",
         false},
        {"read-only file", Dir() + "/old.enf", Path("old.enf"), "the file is read-only", true},
        {"read-only folder", Dir() + "/locked/old.enf", Path("locked"),
         "there is no permission to write in the folder " + Dir() + "/locked", true},
        {"name too long", Dir() + "/" + std::string(300, 'n') + ".enf", QString(), "the name is too long", false},
    };
    if (immutable)
        Immutable(Path("old.enf"), false);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.locked.isEmpty() && !immutable) {
            std::cout << "[  SKIPPED ] " << c.name << ": chattr +i is not available here" << std::endl;
            continue;
        }
        const std::vector<char> before = c.existed ? FileBytes(QString::fromStdString(c.path)) : std::vector<char>();
        d.doc.SetModifiedFlag(1);
        const CString pathBefore = d.doc.GetPathName();
        std::vector<std::string> messages;
        {
            ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
                messages.push_back(request.text.toStdString());
                return QVariant(IDOK);
            });
            if (!c.locked.isEmpty())
                ASSERT_TRUE(Immutable(c.locked, true));
            EXPECT_FALSE(d.doc.SaveDocument(c.path.c_str(), kSaveDocEnf, false));
            if (!c.locked.isEmpty())
                Immutable(c.locked, false);
        }
        ASSERT_EQ(messages.size(), 1u);
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        EXPECT_NE(messages[0].find(name + " could not be saved: " + c.reason + "."), std::string::npos)
            << messages[0];
        EXPECT_NE(messages[0].find(c.existed ? "The file on the disk is unchanged." : "No file was written."),
                  std::string::npos)
            << messages[0];
        if (c.existed)
            EXPECT_EQ(FileBytes(QString::fromStdString(c.path)), before);
        else
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c.path)));
        EXPECT_TRUE(d.doc.IsModified());
        EXPECT_EQ(d.doc.GetPathName(), pathBefore);
        EXPECT_TRUE(d.doc.IsReady());
    }
    EXPECT_EQ(FileBytes(Path("old.enf")), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")).size(), 0);
}

// A string's length field in a score file has 16 bits: a title of 65535
// bytes is saved and comes back whole; one byte more and the save refuses,
// keeping the file it would have replaced.
TEST_F(DocumentSaveTest, AStringTooLongForItsFieldFailsTheSave)
{
    struct TitleCase
    {
        std::size_t bytes;
        bool saved;
    };
    for (const TitleCase c : {TitleCase{65535, true}, TitleCase{65536, false}}) {
        SCOPED_TRACE(c.bytes);
        ScoreDocument d;
        ASSERT_TRUE(d.doc.SaveDocument(CPath("title.enf"), kSaveDocEnf, false));
        const std::vector<char> before = FileBytes(Path("title.enf"));
        const CString title(std::string(c.bytes, 't').c_str());
        d.doc.GetScore()->SetTitleDirect(title);
        std::vector<std::string> messages;
        ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
            messages.push_back(request.text.toStdString());
            return QVariant(IDOK);
        });
        EXPECT_EQ(d.doc.SaveDocument(CPath("title.enf"), kSaveDocEnf, false), c.saved);
        if (!c.saved) {
            EXPECT_EQ(FileBytes(Path("title.enf")), before);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("title.enf could not be saved"), std::string::npos) << messages[0];
            continue;
        }
        EXPECT_TRUE(messages.empty());
        CQuillatone4Doc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(CPath("title.enf")));
        ASSERT_TRUE(reopened.HasScore());
        EXPECT_EQ(reopened.GetScore()->GetTitle(), title);
    }
}

// A read-only score in a folder the user may write could be renamed over:
// the save refuses, says the file is read-only, and the file stays.  Root
// ignores the file's mode, so the save runs in an unprivileged child.
TEST_F(DocumentSaveTest, AReadOnlyScoreInAWritableFolderIsNotReplaced)
{
    ScoreDocument d;
    const QString folder = Path("shared");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString score = folder + "/locked.enf";
    const CString path(QFile::encodeName(score).constData());
    ASSERT_TRUE(d.doc.SaveDocument(path, kSaveDocEnf, false));
    const std::vector<char> old = FileBytes(score);
    ASSERT_TRUE(QFile::setPermissions(score, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(OpenToEveryone(folder));
    d.doc.SetModifiedFlag(1);

    const UnprivilegedRun run = RunUnprivileged([&d, &path](std::string& report) {
        ScopedModalAnswerer answerer([&report](const ModalRequest& request) {
            report += request.text.toStdString() + "\n";
            return QVariant(IDOK);
        });
        const bool saved = d.doc.SaveDocument(path, kSaveDocEnf, false);
        return saved ? 1 : (d.doc.IsModified() ? 0 : 2);
    });
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.status, 0) << run.report;
    EXPECT_EQ(run.report, "locked.enf could not be saved: the file is read-only.\n"
                          "The file on the disk is unchanged.\n");
    EXPECT_EQ(FileBytes(score), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.enf"});
}

// A save killed during its write leaves its new file beside the score: the
// next save of that score removes it, and keeps every file of another name
// or pattern (another score's, another program's).  One of them is stamped
// a few seconds ahead, as a file clock running ahead of time() stamps a
// file written just now: it goes too.
TEST_F(DocumentSaveTest, TheNextSaveRemovesTheNewFilesAKilledSaveLeft)
{
    ScoreDocument d;
    const QStringList stale = {QStringLiteral(".qn_song.enf.k3x9a0qz.part"), QStringLiteral(".qn_song.enf.00000000.part")};
    const QStringList kept = {
        QStringLiteral(".qn_song.enf.part"),          QStringLiteral(".qn_song.enf.K3X9A0QZ.part"),
        QStringLiteral(".qn_song.enf.k3x9a0q.part"),  QStringLiteral(".qn_song.enf.k3x9a0qz.part~"),
        QStringLiteral(".qn_song.enf.k3x9a0qz.partial"), QStringLiteral(".qn_other.enf.k3x9a0qz.part"),
        QStringLiteral(".qn_song.enf2.k3x9a0qz.part"), QStringLiteral("qn_song.enf.k3x9a0qz.part"),
        QStringLiteral(".song.enf.swp"),
    };
    for (const QString& name : stale + kept) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left over");
    }
    {
        QFile ahead(Path(stale.front()));
        ASSERT_TRUE(ahead.open(QIODevice::ReadWrite));
        ASSERT_TRUE(ahead.setFileTime(QDateTime::currentDateTime().addSecs(3), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(d.doc.SaveDocument(CPath("song.enf"), kSaveDocEnf, false));
    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(Path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(Path(name))) << name.toStdString();
    EXPECT_EQ(FileBytes(Path("song.enf")), SaveBytes(*d.doc.GetScore()));
}

// A path may be as long as the system takes: the save writes the file and
// the document takes the path.  Only a path the system refuses fails, before
// anything is written, and the document stays as it was.
TEST_F(DocumentSaveTest, PathsFarLongerThan260BytesAreSavedAndKept)
{
    ScoreDocument d;
    std::vector<std::string> messages;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(IDOK);
    });
    for (const std::size_t length : {std::size_t(300), kMaxPathBytes - 1}) {
        SCOPED_TRACE(length);
        const std::string path = PathOfLength(Dir(), length);
        d.doc.SetModifiedFlag(1);
        EXPECT_TRUE(d.doc.SaveDocument(path.c_str(), kSaveDocEnf, false));
        EXPECT_EQ(FileBytes(QString::fromStdString(path)), SaveBytes(*d.doc.GetScore()));
        EXPECT_EQ(std::string(d.doc.GetPathName()), path);
        EXPECT_EQ(Hidden(CQuillatone4Doc::kLastScorePathSetting), path);
        EXPECT_FALSE(d.doc.IsModified());
        d.doc.SetModifiedFlag(1);
        EXPECT_EQ(d.doc.OnSaveDocument(path.c_str()), 1);
        EXPECT_FALSE(d.doc.IsModified());
    }
    EXPECT_TRUE(messages.empty()) << messages.front();

    const std::string tooLong = PathOfLength(Dir(), kMaxPathBytes);
    const CString before = d.doc.GetPathName();
    d.doc.SetModifiedFlag(1);
    EXPECT_FALSE(d.doc.SaveDocument(tooLong.c_str(), kSaveDocEnf, false));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(d.doc.GetPathName(), before);
    EXPECT_TRUE(d.doc.IsModified());
}

TEST_F(DocumentSaveTest, ASaveUnderARegularFileUsedAsAFolderFails)
{
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDOK); });

    struct Case
    {
        bool withScore;
        SaveDocTypes type;
    };
    for (const Case c : {Case{true, kSaveDocEnf}, Case{true, kSaveDocMidiFormat1}, Case{false, kSaveDocMidiFormat0}}) {
        ScoreDocument withScore;
        MidiDocument midiOnly;
        CQuillatone4Doc& doc = c.withScore ? withScore.doc : midiOnly.doc;
        m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, false);
        EXPECT_FALSE(doc.SaveDocument(CPath("plain/x.enf"), c.type, false)) << c.type;
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.OnSaveDocument(CPath("plain/x.enf")), 0) << "also for a document without score";
    }
    EXPECT_EQ(Hidden(CQuillatone4Doc::kMidiFolderSetting), "/midi");
    EXPECT_EQ(Hidden(CQuillatone4Doc::kLastScorePathSetting), "");
}

TEST_F(DocumentSaveTest, AnUnknownSaveTypeIsNotImplemented)
{
    std::vector<ModalRequest> asked;
    ScopedModalAnswerer answerer([&asked](const ModalRequest& request) {
        asked.push_back(request);
        return QVariant(IDOK);
    });
    ScoreDocument d;
    EXPECT_FALSE(d.doc.SaveDocument(CPath("x"), static_cast<SaveDocTypes>(3), false));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Not Implemented!");
    EXPECT_EQ(asked[0].caption, "");
    EXPECT_FALSE(QFile::exists(Path("x")));
}

struct ProposalCase
{
    const char* path;
    const char* title;
    const char* folder;
    const char* expected;
};

class SaveNameProposal : public DocumentSaveTest, public ::testing::WithParamInterface<ProposalCase>
{
};

TEST_P(SaveNameProposal, CutsTheExtensionOfTheFileNameOnly)
{
    const ProposalCase& c = GetParam();
    m_owner.SetHiddenPropertyValue_string(CQuillatone4Doc::kScoreFolderSetting, c.folder);
    ScoreDocument d;
    d.doc.GetScore()->SetTitleDirect(c.title);
    CString unnamed;
    unnamed.LoadStringA(CQuillatone4Doc::kUnnamedScoreString);
    std::string expected = c.expected;
    const auto marker = expected.find('*');
    if (marker != std::string::npos)
        expected.replace(marker, 1, std::string(unnamed));
    EXPECT_EQ(std::string(d.doc.CreateSaveAsFilePath(c.path, "enf")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveNameProposal,
    ::testing::Values(ProposalCase{"/a/song.enf", "", "/s", "/a/song"},
                      ProposalCase{"/a/v1.2/score", "", "/s", "/a/v1.2/score"},
                      ProposalCase{"/a/v1.2/score.mid", "", "/s", "/a/v1.2/score"},
                      ProposalCase{"/a/archive.tar.gz", "", "/s", "/a/archive.tar"},
                      ProposalCase{"", "Sonata", "/s", "/s/Sonata"},
                      ProposalCase{"", "Sonata", "/s/", "/s/Sonata"},
                      ProposalCase{"", "Sonata", "", "Sonata"},
                      ProposalCase{"", "Op. 2", "/s", "/s/Op. 2"},
                      ProposalCase{"", "", "/s", "/s/*"}));

TEST_F(DocumentSaveTest, ANeverSavedScoreAsksForANameAndARecognizedOneAsksOnce)
{
    std::vector<ModalRequest> asked;
    QString answer = Path("chosen.enf");
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return QVariant(QStringList{answer, QNQtFileDialog::FilterString(QNQtFileDialog::FilterEnf)});
    });
    ScoreDocument d;
    d.doc.GetScore()->SetTitleDirect("Air");
    d.doc.m_bRecognized = true;
    d.doc.OnFileSave();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ModalRequest::Kind::FileDialog);
    EXPECT_EQ(asked[0].text, "/scores/Air");
    EXPECT_EQ(asked[0].detail.toString(), QNQtFileDialog::FilterString(QNQtFileDialog::FilterEnf |
                                                                       QNQtFileDialog::FilterMidiFormat0 |
                                                                       QNQtFileDialog::FilterMidiFormat1));
    EXPECT_FALSE(d.doc.m_bRecognized);
    EXPECT_EQ(std::string(d.doc.GetPathName()), Dir() + "/chosen.enf");

    // Now a plain save writes to the chosen path without asking.
    d.doc.SetModifiedFlag(1);
    d.doc.OnFileSave();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(d.doc.IsModified());
}

TEST_F(DocumentSaveTest, ACancelledSaveAsWritesNothing)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(); });
    ScoreDocument d;
    d.doc.m_bRecognized = true;
    d.doc.OnFileSaveAs();
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_TRUE(d.doc.m_bRecognized);
    EXPECT_TRUE(d.doc.GetPathName().IsEmpty());
}

TEST_F(DocumentSaveTest, SaveAsMapsTheChosenFilterToTheFileType)
{
    struct Case
    {
        QNQtFileDialog::Filter filter;
        char formatByte;   // -1: a score file
    };
    m_owner.SetPropertyValue_bool(CQuillatone4Doc::kAskArticulationSetting, false);
    for (const Case c : {Case{QNQtFileDialog::FilterEnf, -1}, Case{QNQtFileDialog::FilterMidiFormat0, 0},
                         Case{QNQtFileDialog::FilterMidiFormat1, 1}, Case{QNQtFileDialog::FilterAllFiles, -1}}) {
        const QString target = Path(QString("f%1").arg(int(c.filter)));
        ScopedModalAnswerer answerer([&](const ModalRequest&) {
            return QVariant(QStringList{target, QNQtFileDialog::FilterString(c.filter)});
        });
        ScoreDocument d;
        d.doc.OnFileSaveAs();
        // The name gets the chosen kind's extension.
        const std::vector<char> bytes =
            FileBytes(QNQtFileDialog::WithFilterExtension(target, QNQtFileDialog::FilterString(c.filter)));
        ASSERT_GE(bytes.size(), 10u) << c.filter;
        if (c.formatByte < 0)
            EXPECT_EQ(bytes, SaveBytes(*d.doc.GetScore())) << c.filter;
        else
            EXPECT_EQ(bytes[9], c.formatByte) << c.filter;
    }
}

TEST_F(DocumentSaveTest, AMidiDocumentsSaveAsOffersOnlyMidiFormats)
{
    std::vector<ModalRequest> asked;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return QVariant();
    });
    MidiDocument d;
    d.doc.OnFileSave();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].detail.toString(),
              QNQtFileDialog::FilterString(QNQtFileDialog::FilterMidiFormat0 | QNQtFileDialog::FilterMidiFormat1));
}

TEST_F(DocumentSaveTest, ACrashRecoveryCopyLeavesTheDocumentAlone)
{
    ScoreDocument d;
    d.doc.SetPathName(CPath("own.enf"), 0);
    d.doc.SetModifiedFlag(1);
    ASSERT_TRUE(d.doc.AutoSave(CPath("recover0001.enf")));
    EXPECT_EQ(FileBytes(Path("recover0001.enf")), SaveBytes(*d.doc.GetScore()));
    EXPECT_EQ(std::string(d.doc.GetPathName()), Dir() + "/own.enf");
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_EQ(Hidden(CQuillatone4Doc::kScoreFolderSetting), "/scores");

    MidiDocument midiOnly;
    EXPECT_FALSE(midiOnly.doc.AutoSave(CPath("recover0002.enf")));
    EXPECT_FALSE(QFile::exists(Path("recover0002.enf")));
}

// A MusicXML file of three parts, one note each.
QByteArray ThreePartMusicXml()
{
    QByteArray xml("<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list>");
    for (int p = 1; p <= 3; ++p)
        xml += QStringLiteral("<score-part id=\"P%1\"><part-name>Part %1</part-name></score-part>").arg(p).toUtf8();
    xml += "</part-list>";
    const char* steps[] = {"C", "E", "G"};
    for (int p = 1; p <= 3; ++p)
        xml += QStringLiteral("<part id=\"P%1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                              "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign>"
                              "<line>2</line></clef></attributes><note><pitch><step>%2</step><octave>4</octave>"
                              "</pitch><duration>4</duration><type>whole</type></note></measure></part>")
                   .arg(p)
                   .arg(QLatin1String(steps[p - 1]))
                   .toUtf8();
    xml += "</score-partwise>\n";
    return xml;
}

// The channels of a MIDI file's notes, the file read back.
std::set<int> NoteChannels(const std::vector<char>& bytes)
{
    const SmfNotes file = ReadSmfNotes(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(file.error, "");
    std::set<int> channels;
    for (const SmfNote& note : file.notes)
        channels.insert(note.channel);
    return channels;
}

// An imported score exported as MIDI has its instruments on their channels
// whether or not it was played first: the file is the same after playback.
TEST_F(DocumentSaveTest, AMidiExportGivesEachPartItsChannelWithoutPlayingFirst)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDOK); });
    CSyncProgressScope sync;
    WriteBytes(Path("trio.musicxml"), ThreePartMusicXml());
    CQuillatone4Doc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CPath("trio.musicxml")));
    ASSERT_TRUE(doc.HasScore());

    ASSERT_TRUE(doc.SaveDocument(CPath("first.mid"), kSaveDocMidiFormat1, false));
    const std::vector<char> first = FileBytes(Path("first.mid"));
    const SmfNotes notes = ReadSmfNotes(std::string(first.begin(), first.end()));
    EXPECT_EQ(notes.format, 1);
    EXPECT_EQ(notes.notes.size(), 3u);
    EXPECT_EQ(NoteChannels(first), (std::set<int>{0, 1, 2}));

    // Saved again without playing, and after playback started and stopped.
    ASSERT_TRUE(doc.SaveDocument(CPath("second.mid"), kSaveDocMidiFormat1, false));
    EXPECT_EQ(FirstDifference(first, FileBytes(Path("second.mid"))), "same");
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    manager->RealizeMidiInstruments(doc.GetMidi());
    manager->UnrealizeMidiInstruments(doc.GetMidi());
    ASSERT_TRUE(doc.SaveDocument(CPath("played.mid"), kSaveDocMidiFormat1, false));
    EXPECT_EQ(FirstDifference(first, FileBytes(Path("played.mid"))), "same");

    QTemporaryDir folder;
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        return;
    const ProgramRun run = RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), Path("first.mid")}, folder.path(), 120);
    EXPECT_TRUE(run.ok) << run.failure << run.output;
}

TEST_F(DocumentSaveTest, MusicXmlExportsEveryPartAndReportsTheWhole)
{
    ScoreDocument d;
    d.doc.GetScore()->InsertPart(nullptr, 1);
    CSyncProgressScope sync;
    EXPECT_TRUE(d.doc.SaveAsMusicXML(CPath("out.xml")));
    // One file per score part, named after the chosen one.
    for (const char* name : {"out_part1.xml", "out_part2.xml"}) {
        const std::vector<char> bytes = FileBytes(Path(name));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).rfind("<?xml", 0), 0u) << name;
    }
    EXPECT_FALSE(QFile::exists(Path("out.xml")));
    // A folder that is a regular file: no part can be written.
    EXPECT_FALSE(d.doc.SaveAsMusicXML(CPath("out_part1.xml/inner.xml")));
    MidiDocument midiOnly;
    EXPECT_FALSE(midiOnly.doc.SaveAsMusicXML(CPath("none.xml")));
}

TEST_F(DocumentSaveTest, MusicXmlExportRebuildsTheHitRectanglesBeforeItsWorker)
{
    // The export reads laid-out positions; the document rebuilds the hit
    // rectangles on its own thread first (the export itself leaves them
    // alone: a view may be painting them meanwhile).
    ScoreDocument d;
    d.s.AddNote(d.s.AddStem(d.s.AddEvent(d.s.measure(0), 0), 0), 0x8000);
    d.s.Settle();
    d.s.LayOutAtFavouriteWidth();
    RemoveAllHitRectangles(d.s.part());
    const int removed = HitRectangleCount(*d.doc.GetScore());
    CSyncProgressScope sync;
    ASSERT_TRUE(d.doc.SaveAsMusicXML(CPath("hits.xml")));
    EXPECT_GT(HitRectangleCount(*d.doc.GetScore()), removed);
}

} // namespace
} // namespace qn::test
