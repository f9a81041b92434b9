// The real program on a private X server, driven with X events: Edit >
// Instrument Templates..., the first voice's name cell clicked and a new name
// typed, Enter commits the cell, Enter again closes the dialog; saved and
// read again, the score's first voice carries the new name.
#include "../score/Chunks/ChunkTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"

// Last: the X headers define names the score's headers use.
#include "../ProgramRoad.h"

#include <QtCore/QFile>

#include <cstring>

namespace qn {
namespace {

bool WriteScore(const QString& path)
{
    test::ChunkScore s(2);
    CVoices voices;
    voices.RemoveAllVoices();
    voices.LoadTemplate();
    s.score().SetVoices(&voices);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8004);
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

using InstrumentTemplatesRoad = test::ProgramRoad;

TEST_F(InstrumentTemplatesRoad, AVoiceRenamedInItsCellIsKeptInTheSavedScore)
{
    const QString score = Path("Voices.enf");
    ASSERT_TRUE(WriteScore(score));
    test::StateReport report = StartWithScore(score);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Menu({"&Edit", "Instrument Te&mplates..."}));
    report = WaitFor([](const test::StateReport& r) {
        return HasDialog(r, "Instrument Templates") && !DialogWidgetPlace(r, "listWidget").isEmpty();
    });
    ASSERT_TRUE(HasDialog(report, "Instrument Templates"));
    // The first row's name cell, near the list's left edge.
    ASSERT_TRUE(ClickDialogWidget(report, "listWidget", 0.05, 10));
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "hiddenEdt2").isEmpty(); }, 5000);
    ASSERT_FALSE(DialogWidgetPlace(report, "hiddenEdt2").isEmpty()) << "no name editor";
    QThread::msleep(300);
    test::PressKeys(m_display, "Ctrl+A");
    test::TypeText(m_display, "Harpsichord");
    QThread::msleep(300);
    test::PressKeys(m_display, "Return");
    report = WaitFor([](const test::StateReport& r) { return DialogWidgetPlace(r, "hiddenEdt2").isEmpty(); }, 5000);
    ASSERT_TRUE(HasDialog(report, "Instrument Templates")) << "the first Enter only commits the cell";
    QThread::msleep(300);
    KeepScreenPicture("instrument-templates.png");
    test::PressKeys(m_display, "Return");
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Instrument Templates"); }, 10000);
    ASSERT_FALSE(HasDialog(report, "Instrument Templates"));

    const QByteArray saved = SaveWithCtrlS(score);
    ASSERT_FALSE(saved.isEmpty()) << "Ctrl+S wrote nothing";
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(saved.begin(), saved.end())).loaded);
    EXPECT_STREQ(doc.GetScore()->GetVoices().m_aVoices[0].szName, "Harpsichord");
}

} // namespace
} // namespace qn
