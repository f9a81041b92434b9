// The symbol property dialogs as a user reaches them in the real program:
// Escape for the properties mode, a click on a note opens its "Properties"
// (the picture kept), a click on the time signature opens its dialog where
// "C|" typed and OK make cut time; the score saved under a new name opens
// again with cut time.
#include "../score/Pagging/TwoStaffScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "../ProgramRoad.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/Part.h"
#include "../X11Windows.h"

#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

namespace qn {
namespace {

class SymbolDialogsRoad : public test::ProgramRoad
{
protected:
    // A symbol the report shows: its kind and place on the screen.
    struct Shown
    {
        QString kind;
        QString measure;
        QRect place;
    };
    static std::vector<Shown> Symbols(const test::StateReport& report)
    {
        std::vector<Shown> symbols;
        for (const QString& value : test::ReportValues(report, "symbol")) {
            const QStringList parts = value.split(" | ");
            const QStringList what = parts.value(0).split(' ');
            const QStringList place = parts.value(1).split(' ');
            if (what.size() != 3 || place.size() != 4)
                continue;
            symbols.push_back(
                {what[0], what[2], QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt())});
        }
        return symbols;
    }
    static QRect PlaceOf(const test::StateReport& report, const QString& kind)
    {
        for (const Shown& symbol : Symbols(report))
            if (symbol.kind == kind)
                return symbol.place;
        return {};
    }
    void ClickOn(const QRect& place)
    {
        XTestFakeMotionEvent(m_display, -1, place.center().x(), place.center().y(), CurrentTime);
        XFlush(m_display);
        QThread::msleep(150);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    static bool FileWritten(const QString& path)
    {
        for (int wait = 0; wait < 150 && !QFileInfo::exists(path); ++wait)
            QThread::msleep(100);
        return QFileInfo::exists(path);
    }
    static bool Shows(const test::StateReport& report, const QString& title)
    {
        return test::ReportValues(report, "dialog").contains(title);
    }
};

TEST_F(SymbolDialogsRoad, ATimeSignatureTypedAsCutTimeIsSavedAndOpensAgainAsCutTime)
{
    const QString score = Path("Study.enf");
    {
        test::TwoStaffScore s;
        const std::vector<char> bytes = test::SaveBytes(s.score());
        QFile file(score);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !test::ReportValues(r, "symbol").isEmpty() && !test::ReportValues(r, "palette button").isEmpty();
    });
    const QString mainTitle = test::ReportValue(report, "window");
    ASSERT_FALSE(PlaceOf(report, "tmsg").isNull()) << test::ReportValues(report, "symbol").join("\n").toStdString();

    // Escape: the properties mode.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    QThread::msleep(300);

    // A note: its "Properties" dialog, kept as a picture, then Cancel.
    QRect note;
    for (const Shown& symbol : Symbols(report))
        if (symbol.kind == "note" && symbol.measure == "0.1" && note.isNull())
            note = symbol.place;
    ASSERT_FALSE(note.isNull());
    // On a busy machine the first click may come before the view took the
    // mode: a click that opened nothing is given again.
    for (int attempt = 0; attempt < 3 && !Shows(report, "Properties"); ++attempt) {
        ClickOn(note);
        report = WaitFor([](const test::StateReport& r) { return Shows(r, "Properties"); }, 8000);
    }
    ASSERT_TRUE(Shows(report, "Properties")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    QThread::msleep(500);
    KeepScreenPicture("note-and-rest-properties.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([](const test::StateReport& r) { return !Shows(r, "Properties"); });
    ASSERT_FALSE(Shows(report, "Properties")) << "Escape did not close the note's dialog";
    EXPECT_EQ(test::ReportValue(report, "history").section(" | ", 0, 0), "0 0") << "Cancel recorded a step";

    // The time signature: "C|" typed over the text, OK.
    report = WaitForKeyboardIn(mainTitle);
    const QString title = QStringLiteral("Time Signature properties");
    for (int attempt = 0; attempt < 3 && !Shows(report, title); ++attempt) {
        ClickOn(PlaceOf(report, "tmsg"));
        report = WaitFor([&](const test::StateReport& r) { return Shows(r, title); }, 8000);
    }
    ASSERT_TRUE(Shows(report, title)) << test::ReportValues(report, "dialog").join(", ").toStdString();
    report = WaitForKeyboardIn(title);
    ASSERT_TRUE(ClickDialogWidget(report, "combo1", 0.3));
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    ASSERT_TRUE(test::TypeText(m_display, QStringLiteral("C|")));
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const test::StateReport& r) { return !Shows(r, title); });
    ASSERT_FALSE(Shows(report, title)) << "OK did not close the dialog";
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "history") == "1 0 | Properties"; });
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Properties");

    // Save as a new file; the file holds cut time, and so does the program
    // started again on it.
    const QString saved = Path("CutTime.enf");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(Menu({"&File", "Save &As..."}));
    report = WaitFor([](const test::StateReport& r) { return Shows(r, "Save as"); });
    ASSERT_TRUE(Shows(report, "Save as")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_TRUE(TypeSaveAsFileName(saved));
    ASSERT_TRUE(FileWritten(saved));
    QThread::msleep(500);
    ASSERT_TRUE(Start({saved}));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "symbol").isEmpty(); });
    ASSERT_FALSE(PlaceOf(report, "tmsg").isNull());
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("cut-time-reopened.png");

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(bytes.begin(), bytes.end())).loaded);
    CSystem* first = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetTimeSignature(), nullptr);
    EXPECT_EQ(first->GetTimeSignature()->GetNumerator(), 2);
    EXPECT_EQ(first->GetTimeSignature()->GetDenominator(), 0);
}

} // namespace
} // namespace qn
