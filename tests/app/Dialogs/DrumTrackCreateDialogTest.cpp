// The pattern generator run for real through the modal seam: the range held
// within the part, the refusals that keep it open (no name, a declined
// overwrite, no percussion notes) and the pattern it writes from the
// automatic drum track's notes.
#include "../AppTestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "Dialogs/DrumTrack/DrumTrackCreateDialog.h"
#include "Score/Settings/DrumData.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "App/Document/Quillatone4Doc.h"
#include "Undo/ScoreOperator.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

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

// A score of `systems` measures whose document's model plays Click 4_4 on
// its automatic drum track.
struct DrumScore
{
    explicit DrumScore(int systems) : s(systems)
    {
        s.Settle();
        midi = new CMidi;
        midi->CreateMidi(&s.doc);
        midi->SetNewCorrespondingScore(&s.score());
        s.doc.SetMidi(midi);
        CDrumPatternList plan;
        plan.Add("Click 4_4", 0);
        s.score().SetDrumTrack(nullptr, plan, &s.part());
    }
    ChunkScore s;
    CMidi* midi = nullptr;
};

struct Outcome
{
    int result = 0;
    std::vector<std::string> asked;
    int begin = 0;
    int length = 0;
    int beginMax = 0;
    int lengthMax = 0;
};

// Runs the generator: `act` fills the form, then Generate is pressed, and
// Cancel when the dialog is still open.
Outcome RunGenerator(CDrumTrackCreateDialog& dialog, const std::function<void(CDrumTrackCreateDialog*)>& act,
            int yesNo = IDYES)
{
    Outcome outcome;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox) {
            outcome.asked.push_back(request.text.toStdString());
            return QVariant(yesNo);
        }
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
            auto* generator = static_cast<CDrumTrackCreateDialog*>(running);
            act(generator);
            outcome.begin = Child<QSpinBox>(running, "spinBoxBegMeasure")->value();
            outcome.length = Child<QSpinBox>(running, "spinBoxLength")->value();
            outcome.beginMax = Child<QSpinBox>(running, "spinBoxBegMeasure")->maximum();
            outcome.lengthMax = Child<QSpinBox>(running, "spinBoxLength")->maximum();
            Child<QPushButton>(running, "btnGenerate")->click();
            if (running->GetSafeHwnd()->isVisible())
                Child<QDialogButtonBox>(running, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        }));
    });
    outcome.result = dialog.DoModal();
    return outcome;
}

class DrumTrackCreateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(UserFolder()).removeRecursively();
        QDir().mkpath(UserFolder());
    }
    void TearDown() override { QDir(UserFolder()).removeRecursively(); }
};

TEST_F(DrumTrackCreateDialogTest, TheRangeIsHeldWithinThePart)
{
    DrumScore d(10);
    struct Row
    {
        int begin;
        int length;
        int shownBegin;
        int shownLength;
    };
    for (const Row& row : {Row{9, 4, 9, 2}, Row{3, 2, 3, 2}, Row{1, 0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(row.begin) + "+" + std::to_string(row.length));
        CDrumTrackCreateDialog dialog(d.midi, nullptr);
        const Outcome outcome = RunGenerator(dialog, [&](CDrumTrackCreateDialog* g) {
            Child<QSpinBox>(g, "spinBoxBegMeasure")->setValue(row.begin);
            Child<QSpinBox>(g, "spinBoxLength")->setValue(row.length);
        });
        EXPECT_EQ(outcome.begin, row.shownBegin);
        EXPECT_EQ(outcome.length, row.shownLength);
        EXPECT_EQ(outcome.beginMax, 10);
        EXPECT_EQ(outcome.lengthMax, 10 - row.shownBegin + 1);
        EXPECT_EQ(outcome.result, IDCANCEL) << "no name: the dialog stays open";
        ASSERT_EQ(outcome.asked.size(), 1u);
        EXPECT_EQ(outcome.asked[0], "Please enter name for new style.");
    }
}

TEST_F(DrumTrackCreateDialogTest, ItWritesThePercussionNotesOfTheRange)
{
    DrumScore d(4);
    CDrumTrackCreateDialog dialog(d.midi, nullptr);
    dialog.m_nStyleIndex = 3;
    const Outcome outcome = RunGenerator(dialog, [](CDrumTrackCreateDialog* g) {
        Child<QLineEdit>(g, "lineEditName")->setText(QStringLiteral("From Clicks"));
        Child<QSpinBox>(g, "spinBoxBegMeasure")->setValue(2);
        Child<QSpinBox>(g, "spinBoxLength")->setValue(2);
    });
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_TRUE(outcome.asked.empty());
    CDrumData written;
    written.SetName(CString("From Clicks"));
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(written.m_nStyle, 3);
    EXPECT_EQ(written.m_nBeats, 4);
    EXPECT_EQ(written.m_nMeasures, 2);
    ASSERT_EQ(written.GetEvents().size(), 8u);
    EXPECT_EQ(written.GetEvents()[0], (CDrumEvent{0, 0, 0, 77, 1000, 85}));
    EXPECT_EQ(written.GetEvents()[7], (CDrumEvent{1, 3, 0, 77, 1000, 85}));
}

// The chosen track alone is walked: the drum track gives what the whole
// model gives, a track without percussion gives nothing.
TEST_F(DrumTrackCreateDialogTest, AChosenTrackIsWalkedAlone)
{
    DrumScore d(4);
    CMidiTrack* drums = d.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    CMidiTrack* notes = nullptr;
    for (CMidiTrack* t = d.midi->GetNextTrack(nullptr); t != nullptr; t = d.midi->GetNextTrack(t))
        if (t != drums && !t->IsTempoTrack())
            notes = t;
    ASSERT_NE(notes, nullptr);
    struct Row
    {
        const char* name;
        CMidiTrack* track;
        std::size_t events;
    };
    for (const Row& row : {Row{"Drums Alone", drums, 8u}, Row{"Score Alone", notes, 0u}}) {
        SCOPED_TRACE(row.name);
        CDrumTrackCreateDialog dialog(d.midi, nullptr);
        const Outcome outcome = RunGenerator(dialog, [&](CDrumTrackCreateDialog* g) {
            Child<QLineEdit>(g, "lineEditName")->setText(QString::fromLatin1(row.name));
            auto* box = Child<QComboBox>(g, "comboBoxTrack");
            box->setCurrentIndex(box->findData(QVariant::fromValue(reinterpret_cast<quintptr>(row.track))));
            Child<QSpinBox>(g, "spinBoxBegMeasure")->setValue(2);
            Child<QSpinBox>(g, "spinBoxLength")->setValue(2);
        });
        CDrumData written;
        written.SetName(CString(row.name));
        if (row.events == 0) {
            EXPECT_EQ(outcome.result, IDCANCEL);
            ASSERT_EQ(outcome.asked.size(), 1u);
            EXPECT_FALSE(written.CheckIfFileExist());
            continue;
        }
        EXPECT_EQ(outcome.result, IDOK);
        ASSERT_TRUE(written.Load(true));
        ASSERT_EQ(written.GetEvents().size(), row.events);
        EXPECT_EQ(written.GetEvents()[0], (CDrumEvent{0, 0, 0, 77, 1000, 85}));
        EXPECT_EQ(written.GetEvents()[7], (CDrumEvent{1, 3, 0, 77, 1000, 85}));
    }
}

TEST_F(DrumTrackCreateDialogTest, DecliningTheOverwriteKeepsTheOldFile)
{
    DrumScore d(2);
    CDrumData old;
    old.SetName(CString("Mine"));
    old.AddEvent({0, 0, 0, 36, 500, 90});
    ASSERT_TRUE(old.Save());
    const QString path = UserFolder() + QStringLiteral("/Mine.qnd");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    CDrumTrackCreateDialog dialog(d.midi, nullptr);
    const Outcome outcome =
        RunGenerator(dialog, [](CDrumTrackCreateDialog* g) { Child<QLineEdit>(g, "lineEditName")->setText("Mine"); }, IDNO);
    EXPECT_EQ(outcome.result, IDCANCEL);
    ASSERT_EQ(outcome.asked.size(), 1u);
    EXPECT_EQ(outcome.asked[0], "Style exist!\nOverwrite previous style definition?");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(DrumTrackCreateDialogTest, ARangeWithoutPercussionNotesWritesNothing)
{
    ChunkScore s(2);
    s.Settle();
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(&s.score());
    s.doc.SetMidi(midi);
    CDrumTrackCreateDialog dialog(midi, nullptr);
    const Outcome outcome =
        RunGenerator(dialog, [](CDrumTrackCreateDialog* g) { Child<QLineEdit>(g, "lineEditName")->setText("Empty"); });
    EXPECT_EQ(outcome.result, IDCANCEL);
    ASSERT_EQ(outcome.asked.size(), 1u);
    EXPECT_EQ(outcome.asked[0].rfind("There aren't drum events", 0), 0u);
    EXPECT_FALSE(QFile::exists(UserFolder() + QStringLiteral("/Empty.qnd")));
}

// The document's drum-track command: offered only where the percussion
// instruments carry notes; the dialog cancelled after a new name was typed
// leaves the document's drum data as it was.
TEST_F(DrumTrackCreateDialogTest, TheDocumentsCommandKeepsItsDrumDataWhenCancelled)
{
    ChunkScore silent(2);
    silent.Settle();
    auto* twin = new CMidi;
    twin->CreateMidi(&silent.doc);
    twin->SetNewCorrespondingScore(&silent.score());
    silent.doc.SetMidi(twin);
    CTestCmdUI withoutDrums;
    silent.doc.OnUpdateCreateAutoDrumTrack(&withoutDrums);
    EXPECT_FALSE(withoutDrums.m_bEnabled) << "no percussion notes";

    DrumScore d(2);
    CTestCmdUI withDrums;
    d.s.doc.OnUpdateCreateAutoDrumTrack(&withDrums);
    EXPECT_TRUE(withDrums.m_bEnabled);
    d.s.doc.GetDrumData().SetName("Kept");
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
            Child<QLineEdit>(running, "lineEditName")->setText(QStringLiteral("Typed"));
            Child<QDialogButtonBox>(running, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        }));
    });
    d.s.doc.OnCreateAutoDrumTrack();
    EXPECT_EQ(std::string(d.s.doc.GetDrumData().GetName().GetString()), "Kept");
}

} // namespace
} // namespace qn
