// Crash-recovery copies: when they are written, their names and folder, and
// which files are offered and deleted at start.
#include "Chunks/ChunkTestSupport.h"
#include "IO/AutoSave.h"
#include "Score/Chunks/TextChunk.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Structure/StructureTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace qn::test {
namespace {

// TEMP points at a fresh folder; the settings of the save rule are given.
class AutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        const char* old = std::getenv("TEMP");
        m_hadTemp = old != nullptr;
        if (m_hadTemp)
            m_oldTemp = old;
        setenv("TEMP", QFile::encodeName(m_temp.path()).constData(), 1);
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(CAutoSave::kSaveRuleSetting, false, 0);
        m_owner.CreateItem_int(CAutoSave::kMinutesSetting, false, 5);
        m_owner.CreateItem_int(CAutoSave::kActionsSetting, false, 30);
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(CAutoSave::kLastFileNumberSetting, false, 0);
        CAutoSave::ResetRetrieval();
    }
    void TearDown() override
    {
        CAutoSave::ResetRetrieval();
        CAutoSave::SetRetrieveOpener(nullptr);
        if (m_hadTemp)
            setenv("TEMP", m_oldTemp.c_str(), 1);
        else
            unsetenv("TEMP");
    }

    void Rule(int rule, int minutes = 5, int actions = 30)
    {
        m_owner.SetPropertyValue_int(CAutoSave::kSaveRuleSetting, rule);
        m_owner.SetPropertyValue_int(CAutoSave::kMinutesSetting, minutes);
        m_owner.SetPropertyValue_int(CAutoSave::kActionsSetting, actions);
    }
    int LastNumber() const { return m_owner.GetHiddenPropertyValue_int(CAutoSave::kLastFileNumberSetting); }
    void SetLastNumber(int value) { m_owner.SetHiddenPropertyValue_int(CAutoSave::kLastFileNumberSetting, value); }

    QString Folder() const { return m_temp.path() + "/Autosave/"; }
    QStringList Entries() const
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    // A copy planted by an earlier run: a real score file.
    void Plant(const QString& name)
    {
        ChunkScore s;
        ASSERT_TRUE(s.doc.AutoSave(QFile::encodeName(Folder() + name).constData()));
    }

    QTemporaryDir m_temp;
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global{&m_owner};
    bool m_hadTemp = false;
    std::string m_oldTemp;
};

// Answers every question and counts them.
struct Answers
{
    explicit Answers(int answer)
        : seam([this, answer](const ModalRequest& request) {
              questions.push_back(request.text.toStdString());
              return QVariant(answer);
          })
    {
    }
    std::vector<std::string> questions;
    ScopedModalAnswerer seam;
};

TEST_F(AutoSaveTest, RuleDecidesWhichCounterWritesTheCopy)
{
    struct Case
    {
        int rule;
        int ticks;
        int actions;
        bool written;
    };
    for (const Case c : {// Every 5 minutes: the fifth tick writes, edits never do.
                         Case{0, 4, 100, false}, Case{0, 5, 0, true}, Case{0, 0, 30, false},
                         // Every 30 edits: the 30th writes, the 29th not; ticks never do.
                         Case{1, 0, 29, false}, Case{1, 0, 30, true}, Case{1, 100, 0, false},
                         // Whichever first: each counter on its own.
                         Case{2, 5, 0, true}, Case{2, 0, 30, true}, Case{2, 4, 29, false},
                         // Never.
                         Case{3, 100, 100, false}}) {
        Rule(c.rule);
        ChunkScore s;
        CAutoSave& save = s.doc.GetAutoSave();
        for (int i = 0; i < c.ticks; ++i)
            s.doc.Timer(CQuillatone4Doc::kAutoSaveTimer);
        for (int i = 0; i < c.actions; ++i)
            save.ActionAutoSave();
        const QString path = QString::fromUtf8(save.CreateFullFileName().GetString());
        EXPECT_EQ(QFileInfo::exists(path), c.written) << c.rule << " " << c.ticks << " " << c.actions;
        if (c.written) {
            // The copy is the score as a save writes it, and loads again.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const std::vector<char> expected = SaveBytes(s.score());
            EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.end()), expected);
        }
    }
}

TEST_F(AutoSaveTest, EditsOfTheUndoEngineAreCounted)
{
    Rule(1, 5, 2);
    ChunkScore s;
    const QString path = QString::fromUtf8(s.doc.GetAutoSave().CreateFullFileName().GetString());
    s.op().BeginOperation(44000);
    CTextChunk::Create(&s.op(), s.measure(), 16384);
    s.op().FinishOperation();
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AutoSaveTest, IntervalsBelowOneCountAsOne)
{
    Rule(2, 0, -3);
    ChunkScore s;
    const QString path = QString::fromUtf8(s.doc.GetAutoSave().CreateFullFileName().GetString());
    s.doc.GetAutoSave().ActionAutoSave();
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile::remove(path);
    s.doc.Timer(CQuillatone4Doc::kAutoSaveTimer);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AutoSaveTest, FileNumbersRunOnAndWrap)
{
    struct Case
    {
        int stored;
        const char* name;
    };
    for (const Case c : {Case{0, "recover0001.enf"}, Case{6, "recover0007.enf"}, Case{9999, "recover0000.enf"},
                         // Out of range: brought into it.
                         Case{12345, "recover2346.enf"}, Case{-1, "recover0000.enf"}}) {
        SetLastNumber(c.stored);
        CQuillatone4Doc doc;
        EXPECT_EQ(std::string(doc.GetAutoSave().GetFileName().GetString()), c.name) << c.stored;
        EXPECT_EQ(LastNumber(), doc.GetAutoSave().GetFileNumber());
    }
    // A number whose copy is still in the folder is skipped.
    SetLastNumber(6);
    Plant("recover0007.enf");
    CQuillatone4Doc doc;
    EXPECT_EQ(std::string(doc.GetAutoSave().GetFileName().GetString()), "recover0008.enf");
    EXPECT_EQ(LastNumber(), 8);
}

TEST_F(AutoSaveTest, FolderIsTheUsersOwnAndClosingRemovesTheCopy)
{
    const CString folder = CAutoSave::GetAutoSaveDir();
    EXPECT_EQ(QString::fromUtf8(folder.GetString()), Folder());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(Folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QString path;
    {
        ChunkScore s;
        s.doc.GetAutoSave().AutoSave();
        path = QString::fromUtf8(s.doc.GetAutoSave().CreateFullFileName().GetString());
        EXPECT_TRUE(QFileInfo::exists(path));
        // A live copy is not offered, not even by this instance.
        EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
}

TEST_F(AutoSaveTest, FolderThatIsALinkIsNotUsed)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_temp.path() + "/Autosave"));
    const QString folder = QString::fromUtf8(CAutoSave::GetAutoSaveDir().GetString());
    EXPECT_NE(folder, Folder());
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.startsWith(elsewhere.path()));
}

TEST_F(AutoSaveTest, EveryCopyIsOfferedWithAQuestionOfItsOwn)
{
    CAutoSave::GetAutoSaveDir();
    Plant("recover0003.enf");
    Plant("recover0004.enf");
    std::vector<std::string> opened;
    CAutoSave::SetRetrieveOpener([&](const CString& path) {
        opened.push_back(QFileInfo(QString::fromUtf8(path.GetString())).fileName().toStdString());
        return true;
    });
    Answers yes(IDYES);
    ASSERT_TRUE(CAutoSave::IsAnythingToRetrieve());
    CAutoSave::Retrieve();
    EXPECT_EQ(yes.questions.size(), 1u);
    // The next offer comes when the recovered document's view first shows.
    CAutoSave::Retrieve();
    CAutoSave::Retrieve();
    EXPECT_EQ(opened, (std::vector<std::string>{"recover0003.enf", "recover0004.enf"}));
    ASSERT_EQ(yes.questions.size(), 2u);
    for (const std::string& question : yes.questions)
        EXPECT_NE(question.find("ended abnormally"), std::string::npos);
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
}

TEST_F(AutoSaveTest, NoRemovesThatCopyAndTheNextIsStillOffered)
{
    CAutoSave::GetAutoSaveDir();
    Plant("recover0003.enf");
    Plant("recover0004.enf");
    std::vector<std::string> opened;
    CAutoSave::SetRetrieveOpener([&](const CString& path) {
        opened.push_back(QFileInfo(QString::fromUtf8(path.GetString())).fileName().toStdString());
        return true;
    });
    int asked = 0;
    const ScopedModalAnswerer seam([&](const ModalRequest&) { return QVariant(++asked == 1 ? IDNO : IDYES); });
    CAutoSave::Retrieve();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Entries(), QStringList{"recover0004.enf"});
    // The offer that the answer posted.
    CAutoSave::Retrieve();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened, std::vector<std::string>{"recover0004.enf"});
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
}

TEST_F(AutoSaveTest, ATempThatIsNotUtf8IsUsedByItsBytes)
{
    // Latin-1 bytes, as a TEMP set in another locale gives them.
    BytesDir base;
    const std::string temp = base.FilePath("Temp-caf\xe9");
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    setenv("TEMP", temp.c_str(), 1);
    const std::string folder = temp + "/Autosave/";
    EXPECT_EQ(std::string(CAutoSave::GetAutoSaveDir().GetString()), folder);
    // No other folder was made for it.
    EXPECT_EQ(base.Entries(), std::set<std::string>{"Temp-caf\xe9"});

    {
        ChunkScore s;
        ASSERT_TRUE(s.doc.AutoSave((folder + "recover0042.enf").c_str()));
    }
    std::vector<std::string> opened;
    CAutoSave::SetRetrieveOpener([&](const CString& path) {
        opened.emplace_back(path.GetString());
        return true;
    });
    Answers yes(IDYES);
    ASSERT_TRUE(CAutoSave::IsAnythingToRetrieve());
    CAutoSave::Retrieve();
    EXPECT_EQ(opened, std::vector<std::string>{folder + "recover0042.enf"});
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
    struct stat info {};
    EXPECT_NE(::lstat((folder + "recover0042.enf").c_str(), &info), 0) << "the retrieved copy is deleted";
}

TEST_F(AutoSaveTest, CopyThatCannotBeOpenedStays)
{
    CAutoSave::GetAutoSaveDir();
    Plant("recover0003.enf");
    CAutoSave::SetRetrieveOpener([](const CString&) { return false; });
    Answers yes(IDYES);
    CAutoSave::Retrieve();
    EXPECT_EQ(Entries(), QStringList{"recover0003.enf"});
    // Not offered again in this run (no endless offers), but at the next start.
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
    CAutoSave::ResetRetrieval();
    EXPECT_TRUE(CAutoSave::IsAnythingToRetrieve());
}

TEST_F(AutoSaveTest, EntriesThatAreNotOursAreNeverOfferedOrDeleted)
{
    CAutoSave::GetAutoSaveDir();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/precious.enf";
    WriteBytes(target, "keep");
    ASSERT_TRUE(QFile::link(target, Folder() + "recover0001.enf"));
    ASSERT_TRUE(QDir().mkdir(Folder() + "recover0002.enf"));
    WriteBytes(Folder() + "notes.txt", "mine");
    WriteBytes(Folder() + "recover12.enf", "short");
    // A copy held by another running instance.
    Plant("recover0005.enf");
    QLockFile held(Folder() + "recover0005.enf.lock");
    ASSERT_TRUE(held.tryLock(0));

    const QStringList before = Entries();
    int asked = 0;
    const ScopedModalAnswerer seam([&](const ModalRequest&) {
        ++asked;
        return QVariant(IDNO);
    });
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
    CAutoSave::Retrieve();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(QFileInfo::exists(target));
    CAutoSave::Delete(CString((Folder() + "recover0001.enf").toUtf8().constData()));
    CAutoSave::Delete(CString((Folder() + "notes.txt").toUtf8().constData()));
    EXPECT_EQ(Entries(), before);

    // A document whose copy name is taken by a planted link never writes through it.
    SetLastNumber(0);
    ChunkScore s;
    EXPECT_EQ(std::string(s.doc.GetAutoSave().GetFileName().GetString()), "recover0003.enf");
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy that appears under a document's number after the document took it
// (another instance, or a copy put there by hand) is not the document's: its
// first copy goes under another number, and closing it leaves that copy.
TEST_F(AutoSaveTest, ACopyThatAppearsUnderADocumentsNumberIsNeitherWrittenOverNorDeleted)
{
    CAutoSave::GetAutoSaveDir();
    SetLastNumber(6);
    QString own;
    {
        ChunkScore s;
        ASSERT_EQ(s.doc.GetAutoSave().GetFileNumber(), 7);
        Plant("recover0007.enf");
        const QByteArray planted = FileBytes(Folder() + "recover0007.enf");
        s.score().SetTitleDirect(CString("Another score"));
        // Closed without ever writing a copy: nothing of the folder is its own.
        {
            ChunkScore idle;
            idle.doc.GetAutoSave().Delete();
        }
        EXPECT_TRUE(QFileInfo::exists(Folder() + "recover0007.enf"));

        s.doc.GetAutoSave().AutoSave();
        own = QString::fromUtf8(s.doc.GetAutoSave().CreateFullFileName().GetString());
        EXPECT_NE(QFileInfo(own).fileName(), "recover0007.enf");
        EXPECT_TRUE(QFileInfo::exists(own));
        EXPECT_EQ(FileBytes(Folder() + "recover0007.enf"), planted);
        EXPECT_EQ(LastNumber(), s.doc.GetAutoSave().GetFileNumber());
    }
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_EQ(Entries(), QStringList{"recover0007.enf"});
}

} // namespace
} // namespace qn::test
