// The karaoke view as a user takes it in the real program: a score with
// lyrics opened, View > Karaoke, Options > Text size > Largest chosen with
// real X events, the karaoke window closed by its close button and opened
// again: it shows the largest text, and its menu marks it.
#include "../MidiViewRoad.h"
#include "../ProgramRoad.h"

#include <QtCore/QThread>

namespace qn {
namespace {

// The karaoke view's report ("title | size n | ball b | ..."); empty when
// the active view is none.
QString KaraokeView(const test::StateReport& report)
{
    return test::ReportValues(report, "karaoke view").value(0);
}

class KaraokeRoad : public test::MidiViewRoad
{
protected:
    // Clicks the close button of the document window titled `title`.
    bool CloseDocumentWindow(const test::StateReport& report, const QString& title)
    {
        for (const QString& value : test::ReportValues(report, "document window close")) {
            if (value.section(" | ", 0, 0) != title)
                continue;
            const QStringList place = value.section(" | ", 1, 1).split(' ');
            if (place.size() != 4)
                return false;
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display),
                                  place[0].toInt() + place[2].toInt() / 2, place[1].toInt() + place[3].toInt() / 2,
                                  &x, &y, &child);
            test::ClickAt(m_display, x, y);
            return true;
        }
        return false;
    }
};

TEST_F(KaraokeRoad, TheTextSizeChosenInTheOptionsMenuIsKeptWhenTheViewOpensAgain)
{
    const QString score = Path("Twinkle.enf");
    ASSERT_TRUE(test::WriteLyricsScore(score));
    const QString mainTitle = OpenWithViewItem(score, "Karaoke");
    ASSERT_FALSE(mainTitle.isEmpty());
    test::StateReport report = WaitFor([](const test::StateReport& r) { return !KaraokeView(r).isEmpty(); });
    const QString first = KaraokeView(report);
    ASSERT_TRUE(first.contains(" | size 40 | "))
        << first.toStdString() << " among " << test::ReportValues(report, "document window").join(", ").toStdString()
        << "; active " << test::ReportValue(report, "active").toStdString();
    const QString title = first.section(" | ", 0, 0);

    ASSERT_TRUE(Menu({"&Options", "&Text size", "Lar&gest"}))
        << test::ReportValues(WaitFor([](const test::StateReport&) { return true; }, 0), "menu bar item")
               .join(", ")
               .toStdString();
    report = WaitFor([](const test::StateReport& r) { return KaraokeView(r).contains(" | size 60 | "); }, 5000);
    ASSERT_TRUE(KaraokeView(report).contains(" | size 60 | ")) << KaraokeView(report).toStdString();

    // Closed by its window's close button: only the score stays.
    ASSERT_TRUE(CloseDocumentWindow(report, title))
        << test::ReportValues(report, "document window close").join(", ").toStdString();
    report = WaitFor([&](const test::StateReport& r) {
        return !test::ReportValues(r, "document window").contains(title) && KaraokeView(r).isEmpty();
    });
    ASSERT_FALSE(test::ReportValues(report, "document window").contains(title)) << "the karaoke window stayed";

    // Opened again from the score window's View menu: the largest text.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(ChooseViewItem(report, "Karaoke"));
    report = WaitFor([](const test::StateReport& r) { return !KaraokeView(r).isEmpty(); });
    EXPECT_TRUE(KaraokeView(report).contains(" | size 60 | ")) << KaraokeView(report).toStdString();

    // Its menu marks the size it shows.
    ASSERT_TRUE(Menu({"&Options", "&Text size"}));
    report = WaitForValue("checked menu item", [](const QString& text) { return text == "Lar&gest"; }, 5000);
    EXPECT_EQ(test::ReportValues(report, "checked menu item"), QStringList{"Lar&gest"});
    QThread::msleep(300);
    KeepScreenPicture("karaoke-options-kept.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
}

} // namespace
} // namespace qn
