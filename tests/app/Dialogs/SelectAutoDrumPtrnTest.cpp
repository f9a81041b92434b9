// The automatic drum track editor run for real through the modal seam: the
// patterns it lists (whole names, unreadable files left out), placing and
// removing patterns, the part offered, and the user's files cloned (names
// and failures refused) and deleted (after asking).
#include "../AppTestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "Dialogs/DrumTrack/SelectAutoDrumPtrn.h"
#include "Score/Settings/DrumData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

QString UserFolder()
{
    return QString::fromUtf8(CDrumData::GetDir(CDrumData::kUser).GetString());
}

QString BuiltIn(const char* name)
{
    return QStringLiteral(":/drum_patterns/") + QString::fromUtf8(name) + QStringLiteral(".qnd");
}

// The user's folder empty (or, with `blocked`, a plain file in its place).
void ResetUserFolder(bool blocked = false)
{
    QDir(UserFolder()).removeRecursively();
    QFile::remove(UserFolder());
    if (blocked) {
        QFile file(UserFolder());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
        ASSERT_TRUE(QDir().mkpath(UserFolder()));
    }
}

void PutUserFile(const char* name, const QByteArray& bytes)
{
    QFile file(UserFolder() + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".qnd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray BuiltInBytes(const char* name)
{
    QFile file(BuiltIn(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

std::vector<std::string> TableNames(CDialog* dialog)
{
    std::vector<std::string> names;
    auto* table = Child<QTableWidget>(dialog, "tableWidgetDrum");
    for (int row = 0; row < table->rowCount(); ++row)
        names.push_back(table->item(row, 0)->text().toStdString());
    return names;
}

int RowOf(CDialog* dialog, const char* name)
{
    auto* table = Child<QTableWidget>(dialog, "tableWidgetDrum");
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == QString::fromUtf8(name))
            return row;
    return -1;
}

void SelectRow(CDialog* dialog, const char* name)
{
    const int row = RowOf(dialog, name);
    ASSERT_GE(row, 0) << name;
    Child<QTableWidget>(dialog, "tableWidgetDrum")->selectRow(row);
}

std::vector<std::string> Lines(CDialog* dialog)
{
    std::vector<std::string> lines;
    auto* list = Child<QListWidget>(dialog, "listWidgetSelected");
    for (int row = 0; row < list->count(); ++row)
        lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

void Click(CDialog* dialog, const char* name)
{
    Child<QPushButton>(dialog, name)->click();
}

// What the user answers to the questions the dialog asks.
struct Answers
{
    std::vector<QString> names;     // the clone's name, in turn; none: declined
    int yesNo = IDYES;              // to the delete question
    std::vector<std::string> asked;  // every message box's text
};

// Runs the dialog; `act` plays the user and ends with OK or Cancel (or a
// handler that ends it).
int RunEditor(CSelectAutoDrumPtrn& dialog, Answers& answers, const std::function<void(CSelectAutoDrumPtrn*)>& act,
        bool ok = true)
{
    std::size_t nextName = 0;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        switch (request.kind) {
        case ModalRequest::Kind::Dialog:
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                auto* editor = static_cast<CSelectAutoDrumPtrn*>(running);
                act(editor);
                if (running->GetSafeHwnd()->isVisible())
                    Child<QDialogButtonBox>(running, "buttonBox")
                        ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                        ->click();
            }));
        case ModalRequest::Kind::MessageBox:
            answers.asked.push_back(request.text.toStdString());
            return QVariant(answers.yesNo);
        default:
            if (request.text == QStringLiteral("New pattern name:") && nextName < answers.names.size())
                return QVariant(answers.names[nextName++]);
            return QVariant();
        }
    });
    return dialog.DoModal();
}

class SelectAutoDrumPtrnTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetUserFolder(); }
    void TearDown() override { ResetUserFolder(); }
};

TEST_F(SelectAutoDrumPtrnTest, ItListsEveryPatternOnceAndOffersTheOnlyPart)
{
    ChunkScore s(4);
    PutUserFile("Swingin'", BuiltInBytes("Swing"));
    PutUserFile("Broken", QByteArray("not a pattern file"));
    PutUserFile("Swing", BuiltInBytes("Swing"));  // a user file of a built-in name
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    std::vector<std::string> names;
    bool partShown = true;
    bool modifyOnBuiltIn = true;
    bool modifyOnOwn = false;
    std::string title;
    EXPECT_EQ(RunEditor(dialog, answers,
                  [&](CSelectAutoDrumPtrn* d) {
                      title = d->GetSafeHwnd()->windowTitle().toStdString();
                      names = TableNames(d);
                      partShown = !Child<QComboBox>(d, "comboBoxPart")->isHidden();
                      SelectRow(d, "Swing");
                      modifyOnBuiltIn = Child<QPushButton>(d, "btnModify")->isEnabled();
                      SelectRow(d, "Swingin'");
                      modifyOnOwn = Child<QPushButton>(d, "btnModify")->isEnabled() &&
                                    Child<QPushButton>(d, "btnDelete")->isEnabled();
                  }),
              IDOK);
    EXPECT_EQ(title, "Automatic Drum Track");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Swing"), 1) << "listed once, after \"Swingin'\"";
    EXPECT_EQ(std::count(names.begin(), names.end(), "Swingin'"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Broken"), 0) << "a file that does not read is not listed";
    const int builtIn = QDir(QStringLiteral(":/drum_patterns")).entryList({QStringLiteral("*.qnd")}).size();
    EXPECT_EQ(static_cast<int>(names.size()), builtIn + 1);
    EXPECT_FALSE(partShown) << "a single part is not offered";
    EXPECT_FALSE(modifyOnBuiltIn);
    EXPECT_TRUE(modifyOnOwn);
    EXPECT_EQ(dialog.m_pPart, &s.part());
}

TEST_F(SelectAutoDrumPtrnTest, PlacingRemovingAndSwappingPatterns)
{
    ChunkScore s(4);
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    std::vector<std::vector<std::string>> seen;
    EXPECT_EQ(RunEditor(dialog, answers,
                  [&](CSelectAutoDrumPtrn* d) {
                      seen.push_back(Lines(d));  // the empty plan
                      SelectRow(d, "Click 4_4");
                      Child<QSpinBox>(d, "spinBoxMeasureNo")->setValue(5);
                      Click(d, "btnInsert");
                      seen.push_back(Lines(d));
                      SelectRow(d, "Click 3_4");
                      Child<QSpinBox>(d, "spinBoxMeasureNo")->setValue(9);
                      Click(d, "btnInsert");
                      seen.push_back(Lines(d));
                      Child<QListWidget>(d, "listWidgetSelected")->setCurrentRow(1);
                      Click(d, "btnSwapNext");
                      seen.push_back(Lines(d));
                      Click(d, "btnX");
                      seen.push_back(Lines(d));
                  }),
              IDOK);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"  1 - ...\t"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"  1 - 4  \t", "  5 - ...\tClick 4_4"}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"  1 - 4  \t", "  5 - 8  \tClick 4_4", "  9 - ...\tClick 3_4"}));
    EXPECT_EQ(seen[3], (std::vector<std::string>{"  1 - 4  \t", "  5 - 8  \tClick 3_4", "  9 - ...\tClick 4_4"}));
    EXPECT_EQ(seen[4], (std::vector<std::string>{"  1 - 4  \t", "  5 - 8  \tClick 3_4", "  9 - ...\t"}))
        << "the removed pattern leaves a silence";
    EXPECT_EQ(dialog.m_patterns.GetNumOfNonSilentTracks(), 1u);

    // Cancel keeps nothing of the work for the caller (the opener reads
    // the plan on OK only); Delete all leaves the single silence.
    CSelectAutoDrumPtrn again(&s.score(), nullptr);
    again.m_patterns = dialog.m_patterns;
    EXPECT_EQ(RunEditor(again, answers, [&](CSelectAutoDrumPtrn* d) { Click(d, "btnDeleteAll"); }), IDOK);
    EXPECT_EQ(again.m_patterns.GetNumOfNonSilentTracks(), 0u);
    EXPECT_EQ(again.m_patterns.GetEntries().size(), 1u);
}

TEST_F(SelectAutoDrumPtrnTest, CloneCopiesAPatternUnderANewName)
{
    ChunkScore s(1);
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    answers.names = {QStringLiteral("../Escape"), QStringLiteral("a/b"), QStringLiteral(""), QStringLiteral("My Swing")};
    std::vector<std::string> before;
    std::vector<std::string> after;
    RunEditor(dialog, answers, [&](CSelectAutoDrumPtrn* d) {
        SelectRow(d, "Swing");
        before = TableNames(d);
        for (int i = 0; i < 4; ++i)
            Click(d, "btnClone");
        after = TableNames(d);
    });
    ASSERT_EQ(answers.asked.size(), 3u) << "each refused name is reported";
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "My Swing"), 1);
    QFile copy(UserFolder() + QStringLiteral("/My Swing.qnd"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), BuiltInBytes("Swing"));
    EXPECT_FALSE(QFile::exists(UserFolder() + QStringLiteral("/../Escape.qnd")));
    EXPECT_FALSE(QDir(UserFolder()).exists(QStringLiteral("a")));
}

TEST_F(SelectAutoDrumPtrnTest, AFailedCloneIsReportedAndNotListed)
{
    ResetUserFolder(true);  // the user's folder cannot be made
    ChunkScore s(1);
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    answers.names = {QStringLiteral("Copy")};
    std::vector<std::string> names;
    RunEditor(dialog, answers, [&](CSelectAutoDrumPtrn* d) {
        SelectRow(d, "Swing");
        Click(d, "btnClone");
        names = TableNames(d);
    });
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Copy"), 0);
}

TEST_F(SelectAutoDrumPtrnTest, DeleteAsksFirst)
{
    PutUserFile("Mine", BuiltInBytes("Swing"));
    const QString path = UserFolder() + QStringLiteral("/Mine.qnd");
    ChunkScore s(1);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
        Answers answers;
        answers.yesNo = answer;
        std::vector<std::string> names;
        RunEditor(dialog, answers, [&](CSelectAutoDrumPtrn* d) {
            SelectRow(d, "Mine");
            Click(d, "btnDelete");
            names = TableNames(d);
        });
        EXPECT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(QFile::exists(path), answer == IDNO);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), answer == IDNO ? 1 : 0);
    }
    // A built-in pattern is never deleted.
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    RunEditor(dialog, answers, [&](CSelectAutoDrumPtrn* d) {
        SelectRow(d, "Swing");
        Click(d, "btnDelete");
    });
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(SelectAutoDrumPtrnTest, ModifyHandsOutTheUsersPattern)
{
    PutUserFile("Mine", BuiltInBytes("Swing"));
    ChunkScore s(1);
    CSelectAutoDrumPtrn dialog(&s.score(), nullptr);
    Answers answers;
    EXPECT_EQ(RunEditor(dialog, answers,
                  [&](CSelectAutoDrumPtrn* d) {
                      SelectRow(d, "Mine");
                      Click(d, "btnModify");
                  }),
              CSelectAutoDrumPtrn::kModifyDrumTrack);
    EXPECT_EQ(std::string(dialog.m_openedPattern.GetName()), "Mine");
    EXPECT_FALSE(dialog.m_openedPattern.GetEvents().empty());
}

} // namespace
} // namespace qn
