// The command button's images, press and hold, its drop-down column and
// arrow; the tool-box slider's mouse handling and its degenerate geometries.
#include "Mac/MacMFC/Controls/QNToolBoxSlider.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/QNQtToolBtnStyle.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QStyleOption>

namespace qn {
namespace {

// Commands of these tests only (the registry is shared by the program's
// suites, and the tool-control tests have 59871 to 59873 of their own).
constexpr unsigned int kFirst = 59861;
constexpr unsigned int kSecond = 59862;
constexpr unsigned int kThird = 59863;
constexpr unsigned int kSlider = 59864;

int g_runs[3] = {0, 0, 0};
int g_widgetSliderRuns = 0;

void RegisterCommands()
{
    static bool registered = false;
    QNQtActionManager& registry = QNQtActionManager::Get();
    if (!registered) {
        registered = true;
        registry.RegisterAction<CWinApp>(kFirst, [](CWinApp*) { ++g_runs[0]; });
        registry.RegisterAction<CWinApp>(kSecond, [](CWinApp*) { ++g_runs[1]; });
        registry.RegisterAction<CWinApp>(kThird, [](CWinApp*) { ++g_runs[2]; });
        registry.RegisterAction<CWinApp>(kSlider, [](CWinApp*) { ++g_widgetSliderRuns; });
    }
    // Every test starts from enabled commands, whatever the program's
    // earlier tests' command updates left.
    for (unsigned int nID : {kFirst, kSecond, kThird}) {
        QAction* action = registry.GetAction(nID);
        action->setToolTip(QStringLiteral("Tip %1").arg(nID));
        action->setEnabled(true);
    }
}

void ResetRuns()
{
    g_runs[0] = g_runs[1] = g_runs[2] = 0;
    g_widgetSliderRuns = 0;
}

// A theme whose image identifiers tell the command, the state and the variant.
class IdTheme : public CLightTheme
{
public:
    int GetButtonIconId(int command, ButtonState state, ButtonType, bool small) const override
    {
        return command * 100 + static_cast<int>(state) * 10 + (small ? 1 : 0);
    }
};

class ThemeScope
{
public:
    ThemeScope() : m_previous(CTheme::Get()) { CTheme::SetCurrent(&m_theme); }
    ~ThemeScope() { CTheme::SetCurrent(m_previous); }

private:
    IdTheme m_theme;
    CTheme* m_previous;
};

TEST(QNToolBtnImages, TheSmallVariantIsAskedForThirtyByThirtyOnly)
{
    RegisterCommands();
    ThemeScope theme;
    struct Case
    {
        CSize size;
        unsigned int normalImage;
    };
    const Case cases[] = {
        {CQNToolBtn::kDefaultSmallSize, kFirst * 100 + 1},
        {CQNToolBtn::kDefaultMediumSize, kFirst * 100},
        {CQNToolBtn::kDefaultVerticalSize, kFirst * 100},
        {CSize(29, 27), kFirst * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << " x " << c.size.cy);
        CQNToolBtn button(c.size, kFirst, nullptr, 0, true);
        const QNQtToolBtnStyle* style = button.GetToolBtnStyle();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(button.style(), style);
        EXPECT_EQ(style->GetIconId(QNQtToolBtnStyle::kIconNormal), c.normalImage);
        // The states 0 to 3 in order: normal, hovered, pressed, disabled.
        EXPECT_EQ(style->GetIconId(QNQtToolBtnStyle::kIconDisabled), c.normalImage + 30);
    }
}

TEST(QNToolBtnImages, TheStyleDrawsTheImageOfTheButtonsState)
{
    QStyleOption option;
    struct Case
    {
        QStyle::State state;
        QNQtToolBtnStyle::IconState shown;
    };
    const Case cases[] = {
        {QStyle::State_Enabled, QNQtToolBtnStyle::kIconNormal},
        {QStyle::State_Enabled | QStyle::State_MouseOver, QNQtToolBtnStyle::kIconHovered},
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, QNQtToolBtnStyle::kIconPressed},
        {QStyle::State_Enabled | QStyle::State_On, QNQtToolBtnStyle::kIconPressed},
        {QStyle::State_On | QStyle::State_MouseOver, QNQtToolBtnStyle::kIconDisabled},
    };
    for (const Case& c : cases) {
        option.state = c.state;
        EXPECT_EQ(QNQtToolBtnStyle::StateOf(option), c.shown);
    }
}

TEST(QNToolBtnAction, TheButtonKeepsNoTextAndOnlyTheTooltipItIsAllowed)
{
    RegisterCommands();
    QAction* action = QNQtActionManager::Get().GetAction(kFirst);
    CQNToolBtn withTip(CQNToolBtn::kDefaultMediumSize, kFirst, nullptr, 0, true);
    CQNToolBtn withoutTip(CQNToolBtn::kDefaultMediumSize, kFirst, nullptr, 0, false);
    EXPECT_EQ(withTip.defaultAction(), action);
    EXPECT_EQ(withTip.toolTip(), QStringLiteral("Tip %1").arg(kFirst));
    EXPECT_TRUE(withoutTip.toolTip().isEmpty());
    EXPECT_TRUE(withTip.text().isEmpty());

    action->setText(QStringLiteral("A text the button never shows"));
    action->setToolTip(QStringLiteral("Changed"));
    EXPECT_TRUE(withTip.text().isEmpty());
    EXPECT_TRUE(withoutTip.text().isEmpty());
    EXPECT_EQ(withTip.toolTip(), QStringLiteral("Changed"));
    EXPECT_TRUE(withoutTip.toolTip().isEmpty());
    action->setToolTip(QStringLiteral("Tip %1").arg(kFirst));
}

TEST(BitmapListImages, OnlyAnEntryWhoseFileIsThereHasAnImage)
{
    constexpr unsigned int kMissing = 59891;
    constexpr unsigned int kEmpty = 59892;
    constexpr unsigned int kAbsent = 59893;
    g_BitmapList.SetBitmapPath(kMissing, ":/icons/not-made-yet.svg");
    g_BitmapList.SetBitmapPath(kEmpty, "");
    struct Case
    {
        unsigned int id;
        bool hasImage;
    };
    const Case cases[] = {{0, false}, {653, true}, {kMissing, false}, {kEmpty, false}, {kAbsent, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(g_BitmapList.HasBitmap(c.id), c.hasImage);
    }
    g_BitmapList.RemoveBitmapPath(kMissing);
    g_BitmapList.RemoveBitmapPath(kEmpty);
}

// A theme whose pictures are the commands' own identifiers, so that a test
// can give a command a picture or one that is not made yet.
class CommandTheme : public CLightTheme
{
public:
    int GetButtonIconId(int command, ButtonState, ButtonType, bool) const override { return command; }
};

// Buttons on a tool page: one of a command whose image the table names but
// that is not made yet, one of a command with a real image.
class QNToolBtnShortName : public ::testing::Test
{
protected:
    QNToolBtnShortName() : m_previous(CTheme::Get()) { CTheme::SetCurrent(&m_theme); }
    ~QNToolBtnShortName() override { CTheme::SetCurrent(m_previous); }
    CommandTheme m_theme;
    CTheme* m_previous;

    static constexpr unsigned int kScan = 32867;      // "Scan" in the string table
    static constexpr unsigned int kExport = 32925;    // a long short name
    static constexpr unsigned int kImaged = 59885;

    void SetUp() override
    {
        static const bool registered = [] {
            QNQtActionManager::Get().RegisterAction<CWinApp>(kScan, [](CWinApp*) {});
            QNQtActionManager::Get().RegisterAction<CWinApp>(kImaged, [](CWinApp*) {});
            return true;
        }();
        (void)registered;
        g_BitmapList.SetBitmapPath(kScan, ":/icons/not-made-yet.svg");
        g_BitmapList.SetBitmapPath(kImaged, ":/icons/miniconsole/play_up.svg");
        QNQtActionManager::Get().GetAction(kScan)->setEnabled(true);
        // The page's own style sheet, as the tab bar sets it.
        page.setStyleSheet(CTheme::Get()->GetBlueTabPageStyleSheet());
        page.resize(200, 60);
    }

    void TearDown() override
    {
        QNQtActionManager::Get().GetAction(kScan)->setEnabled(true);
        g_BitmapList.RemoveBitmapPath(kScan);
        g_BitmapList.RemoveBitmapPath(kImaged);
    }

    // The pixels of the button near the colour.
    static int PixelsNear(const QImage& image, const QColor& colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                        std::abs(pixel.blue() - colour.blue()) < 60)
                    ++count;
            }
        }
        return count;
    }

    QWidget page;
};

TEST_F(QNToolBtnShortName, ACommandWithoutAnImageShowsItsShortNameInThePagesColours)
{
    CQNToolBtn button(CQNToolBtn::kDefaultMediumSize, kScan, &page, 0, true);
    page.show();
    EXPECT_FALSE(button.GetToolBtnStyle()->HasImage(QNQtToolBtnStyle::kIconNormal));
    EXPECT_EQ(button.text(), QStringLiteral("Scan"));
    const CTheme* theme = CTheme::Get();
    const QColor text = theme->GetPaletteColor(CTheme::PaletteRole::Text);
    const QColor disabledText = theme->GetPaletteColor(CTheme::PaletteRole::DisabledText);
    EXPECT_GT(PixelsNear(button.grab().toImage(), text), 10);

    // The action's changes keep the name; a disabled button shows it in the
    // disabled colour.
    QNQtActionManager::Get().GetAction(kScan)->setEnabled(false);
    EXPECT_EQ(button.text(), QStringLiteral("Scan"));
    const QImage disabled = button.grab().toImage();
    EXPECT_GT(PixelsNear(disabled, disabledText), 10);
    EXPECT_EQ(PixelsNear(disabled, text), 0);
}

TEST_F(QNToolBtnShortName, ALongNameIsShrunkToFitTheButton)
{
    // Without an action and without a table entry at all.
    CQNToolBtn button(CQNToolBtn::kDefaultMediumSize, kExport, &page, 0, true);
    page.show();
    EXPECT_EQ(button.text(), QStringLiteral("Export to MusicXML file"));
    // Inside the button's one-pixel frame.
    const QImage framed = button.grab().toImage();
    const QImage image = framed.copy(1, 1, framed.width() - 2, framed.height() - 2);
    const CTheme* theme = CTheme::Get();
    EXPECT_GT(PixelsNear(image, theme->GetPaletteColor(CTheme::PaletteRole::Text)), 0);
    // Written, and nothing on the button's outer margin: the text fits inside.
    const QColor page = theme->GetPaletteColor(CTheme::PaletteRole::Window);
    const int written = image.width() * image.height() - PixelsNear(image, page);
    EXPECT_GT(written, 100);
    const QImage inner = image.copy(1, 1, image.width() - 2, image.height() - 2);
    EXPECT_EQ(inner.width() * inner.height() - PixelsNear(inner, page), written);
}

TEST_F(QNToolBtnShortName, ANarrowTallButtonWritesItsNameUpwards)
{
    // The undo group's list button.
    CQNToolBtn button(CSize(15, 45), 34110, &page, 0, true);
    page.show();
    EXPECT_EQ(button.text(), QStringLiteral("Undo List"));
    const QImage image = button.grab().toImage();
    const QColor background = CTheme::Get()->GetPaletteColor(CTheme::PaletteRole::Window);
    QRect written;
    // Inside the button's one-pixel frame.
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            if (PixelsNear(image.copy(x, y, 1, 1), background) == 0)
                written |= QRect(x, y, 1, 1);
        }
    }
    // One line, up the button: far taller than wide, and inside its margin.
    EXPECT_GT(written.height(), 2 * written.width());
    EXPECT_GT(written.height(), 20);
    EXPECT_TRUE(image.rect().adjusted(2, 2, -2, -2).contains(written));
}

TEST_F(QNToolBtnShortName, AButtonWithAnImageKeepsNoText)
{
    CQNToolBtn button(CQNToolBtn::kDefaultMediumSize, kImaged, &page, 0, true);
    page.show();
    EXPECT_TRUE(button.GetToolBtnStyle()->HasImage(QNQtToolBtnStyle::kIconNormal));
    EXPECT_TRUE(button.text().isEmpty());
    QNQtActionManager::Get().GetAction(kImaged)->setText(QStringLiteral("Never shown"));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.icon().isNull());
}

class QNToolBtnColumn : public ::testing::Test
{
protected:
    // The commands exist before the fixture's button is made, so that the
    // button takes its command's action whichever test runs first.
    static void SetUpTestSuite() { RegisterCommands(); }

    void SetUp() override
    {
        RegisterCommands();
        ResetRuns();
        button.SetMenuButtons({kSecond, kThird});
        button.show();
    }

    bool ColumnShown() const { return button.GetMenu() != nullptr && button.GetMenu()->isVisible(); }

    CQNToolBtn button{CQNToolBtn::kDefaultMediumSize, kFirst, nullptr, 0, true};
};

TEST_F(QNToolBtnColumn, TheColumnHoldsButtonsOfTheOwnersSize)
{
    detail::QNQtToolBtnMenu* menu = button.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), &button);
    EXPECT_TRUE(menu->windowFlags() & Qt::Popup);
    EXPECT_EQ(menu->GetLayout()->contentsMargins(), QMargins(3, 3, 3, 3));
    EXPECT_EQ(menu->GetLayout()->spacing(), 1);
    const std::vector<CQNToolBtn*> buttons = menu->GetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetCommandID(), kSecond);
    EXPECT_EQ(buttons[1]->GetCommandID(), kThird);
    EXPECT_EQ(buttons[1]->size(), button.size());
    EXPECT_TRUE(buttons[1]->HasTooltip());
}

TEST_F(QNToolBtnColumn, HoldingForASecondOpensTheColumnAndAnEarlyReleaseClicks)
{
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(button.GetTimerElapse(CQNToolBtn::kHoldTimer), 1000u);
    EXPECT_TRUE(button.isDown());   // the button's own press went on
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(button.GetTimerElapse(CQNToolBtn::kHoldTimer), 0u);
    EXPECT_FALSE(ColumnShown());
    EXPECT_EQ(g_runs[0], 1);

    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    const QPoint corner = button.mapToGlobal(QPoint(0, 0));
    button.OnTimer(CQNToolBtn::kHoldTimer);   // the second has passed
    EXPECT_TRUE(ColumnShown());
    EXPECT_EQ(button.GetTimerElapse(CQNToolBtn::kHoldTimer), 0u);
    // Beside the button, its first button level with the owner.
    detail::QNQtToolBtnMenu* menu = button.GetMenu();
    EXPECT_EQ(button.GetPopupPosition(), QPoint(corner.x() + button.width(), corner.y() - 3));
    EXPECT_EQ(menu->GetButtons()[0]->pos(), QPoint(3, 3));
    button.GetMenu()->close();
}

TEST_F(QNToolBtnColumn, TheRightButtonOpensTheColumnAtOnce)
{
    QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(ColumnShown());
    EXPECT_EQ(g_runs[0], 0);
    button.GetMenu()->close();
}

TEST_F(QNToolBtnColumn, PickingACommandRunsItAndReTargetsTheOwner)
{
    button.ShowPopupMenu();
    ASSERT_TRUE(ColumnShown());
    button.GetMenu()->GetButtons()[1]->click();
    EXPECT_EQ(g_runs[2], 1);
    EXPECT_EQ(g_runs[0], 0);
    EXPECT_FALSE(ColumnShown());
    EXPECT_EQ(button.GetCommandID(), kThird);
    EXPECT_EQ(button.defaultAction(), QNQtActionManager::Get().GetAction(kThird));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Tip %1").arg(kThird));
    EXPECT_EQ(button.GetToolBtnStyle()->GetIconId(QNQtToolBtnStyle::kIconNormal),
              CTheme::Get()->GetButtonIconId(static_cast<int>(kThird), CTheme::ButtonState::Normal, CTheme::ButtonType::Toolbar, false));
    button.click();   // the owner now runs the picked command
    EXPECT_EQ(g_runs[2], 2);
    EXPECT_EQ(g_runs[0], 0);
}

TEST_F(QNToolBtnColumn, TheArrowFollowsTheStateAndADisabledButtonOpensNothing)
{
    struct Case
    {
        bool enabled, down, checked;
        const char* arrow;
    };
    const Case cases[] = {
        {true, false, false, CQNToolBtn::kArrowUp},
        {true, true, false, CQNToolBtn::kArrowDown},
        {true, false, true, CQNToolBtn::kArrowDown},
        {false, false, false, CQNToolBtn::kArrowGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        button.setEnabled(c.enabled);
        button.setCheckable(c.checked);
        button.setChecked(c.checked);
        button.setDown(c.down);
        EXPECT_STREQ(button.GetArrowResource(), c.arrow);
    }
    button.setDown(false);

    // Disabled: drawn with the grey arrow in the bottom-right corner.
    const QImage image = button.grab().toImage();
    const QColor corner = image.pixelColor(button.width() - 4, button.height() - 4);
    EXPECT_EQ(corner, QColor(0xa0, 0xa0, 0xa0));
    EXPECT_NE(image.pixelColor(button.width() - 1, button.height() - 1), QColor(0xa0, 0xa0, 0xa0));

    button.OnTimer(CQNToolBtn::kHoldTimer);
    EXPECT_FALSE(ColumnShown());
    QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(ColumnShown());
    button.ShowPopupMenu();
    EXPECT_FALSE(ColumnShown());

    CQNToolBtn plain(CQNToolBtn::kDefaultMediumSize, kFirst, nullptr, 0, true);
    EXPECT_EQ(plain.GetArrowResource(), nullptr);
}

// The slider: 29-pixel knob on a 129-pixel widget, so the knob's centre
// travels 100 pixels from x = 14.
class QNToolBoxSliderMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCommands();
        ResetRuns();
        slider.Create(kSlider, CSize(29, 20), CSize(129, 24));
    }

    void Press(int x) { slider.OnLButtonDown(MK_LBUTTON, CPoint(x, 10)); }
    void Drag(int x) { slider.OnMouseMove(MK_LBUTTON, CPoint(x, 10)); }
    void Release(int x) { slider.OnLButtonUp(0, CPoint(x, 10)); }

    CQNToolBoxSlider slider;
    QSignalSpy changes{&slider, &CQNToolBoxSlider::ValueChanged};
};

TEST_F(QNToolBoxSliderMouse, ChangeValueClampsReportsAndRunsOnce)
{
    EXPECT_EQ(slider.GetKnobSize(), CSize(29, 20));
    slider.ChangeValue(150, false);
    EXPECT_EQ(slider.GetValue(), 100);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 50);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 100);
    EXPECT_EQ(g_widgetSliderRuns, 1);
    slider.ChangeValue(100, false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(g_widgetSliderRuns, 1);
}

TEST_F(QNToolBoxSliderMouse, ThePressKeepsTheKnobAndADragMovesIt)
{
    Press(120);
    EXPECT_TRUE(slider.IsChecked());
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_EQ(changes.count(), 0);
    struct Case
    {
        int x;
        int value;
    };
    const Case cases[] = {{14, 0}, {114, 100}, {64, 50}, {39, 25}, {400, 100}, {-60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Drag(c.x);
        EXPECT_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(slider.ValueToPixel(c.value), 14 + c.value);
    }
    // A move without the button only hovers.
    slider.OnMouseMove(0, CPoint(114, 10));
    EXPECT_EQ(slider.GetValue(), 0);
    EXPECT_TRUE(slider.IsHovered());
    slider.OnMouseLeave();
    EXPECT_FALSE(slider.IsHovered());
}

TEST_F(QNToolBoxSliderMouse, TheReleaseRunsTheCommandEvenWithoutAChange)
{
    Press(64);
    g_widgetSliderRuns = 0;
    Release(64);
    EXPECT_FALSE(slider.IsChecked());
    EXPECT_EQ(g_widgetSliderRuns, 1);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(QNToolBoxSliderMouse, EventsReachTheHandlersThroughTheWindow)
{
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(64, 10));
    EXPECT_TRUE(slider.IsChecked());
    QMouseEvent move(QEvent::MouseMove, QPointF(89, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    EXPECT_EQ(slider.GetValue(), 75);
    g_widgetSliderRuns = 0;
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(89, 10));
    EXPECT_FALSE(slider.IsChecked());
    EXPECT_EQ(g_widgetSliderRuns, 1);
}

TEST(QNToolBoxSliderGeometry, AnEmptyRangeOrANarrowTrackNeverDividesByZero)
{
    struct Case
    {
        int minimum, maximum;
        int width;
    };
    const Case cases[] = {
        {5, 5, 129},    // an empty play range
        {0, 100, 29},   // no wider than the knob
        {0, 100, 20},   // narrower than the knob
        {7, 7, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " .. " << c.maximum << ", width " << c.width);
        CQNToolBoxSlider slider;
        slider.Create(0, CSize(29, 20), CSize(c.width, 24));
        slider.SetRange(c.minimum, c.maximum);
        slider.ChangeValue(c.maximum, true);
        EXPECT_EQ(slider.PixelToValue(60), c.minimum);
        EXPECT_EQ(slider.ValueToPixel(c.maximum), 14);
        EXPECT_EQ(slider.KnobRect().left(), 0);
        slider.OnLButtonDown(MK_LBUTTON, CPoint(3, 3));
        slider.OnMouseMove(MK_LBUTTON, CPoint(60, 3));
        slider.OnLButtonUp(0, CPoint(60, 3));
        EXPECT_EQ(slider.GetValue(), c.minimum);
        EXPECT_FALSE(slider.grab().isNull());   // draws
    }
}

} // namespace
} // namespace qn
