#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

namespace qn {
namespace {

// A window with a push button (1), a check box (2), radio buttons 10 to 12
// and a group of three grouped radio buttons (20).
class ButtonForm : public ::testing::Test
{
protected:
    ButtonForm()
    {
        push = new QPushButton("Push", &widget);
        check = new QCheckBox("Check", &widget);
        CWnd::SetControlID(push, 1, 0);
        CWnd::SetControlID(check, 2, 0);
        for (int i = 0; i < 3; ++i) {
            radios[i] = new QRadioButton(&widget);
            CWnd::SetControlID(radios[i], 10 + i, 0);
            grouped[i] = new QNQtRadioButtonG(&widget);
            group.addButton(grouped[i]);
        }
        CWnd::SetControlID(grouped[0], 20, 0);
        wnd.Attach(&widget);
    }
    ~ButtonForm() override { wnd.Detach(); }

    CButton* Item(int id) { return dynamic_cast<CButton*>(wnd.GetDlgItem(id)); }

    QWidget widget;
    QButtonGroup group;
    QPushButton* push = nullptr;
    QCheckBox* check = nullptr;
    QRadioButton* radios[3] = {};
    QNQtRadioButtonG* grouped[3] = {};
    CWnd wnd;
};

TEST_F(ButtonForm, LookupMakesButtonObjectsForEveryButtonKind)
{
    for (int id : {1, 2, 10, 20}) {
        SCOPED_TRACE(id);
        CButton* button = Item(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CButton)));
        EXPECT_EQ(Item(id), button) << "the same object answers again";
    }
}

TEST_F(ButtonForm, SetCheckStatesOfACheckBox)
{
    const struct
    {
        int state;
        int expected;
    } cases[] = {{1, 1}, {0, 0}, {2, 1}, {-1, 0}, {7, 1}};
    CButton* button = Item(2);
    ASSERT_NE(button, nullptr);
    for (const auto& c : cases) {
        button->SetCheck(c.state);
        EXPECT_EQ(button->GetCheck(), c.expected) << "state " << c.state;
        EXPECT_EQ(button->Mac_GetValue(), c.expected);
    }
}

TEST_F(ButtonForm, SetCheckMakesAPushButtonCheckable)
{
    ASSERT_FALSE(push->isCheckable());
    Item(1)->SetCheck(1);
    EXPECT_TRUE(push->isCheckable());
    EXPECT_TRUE(push->isChecked());
}

TEST_F(ButtonForm, ProgramChangesRaiseNoSignalsButUserClicksDo)
{
    QSignalSpy toggled(check, &QCheckBox::toggled);
    QSignalSpy groupToggled(grouped[1], &QRadioButton::toggled);
    Item(2)->SetCheck(1);
    Item(2)->Mac_SetValue(0);
    Item(20)->Mac_SetValue(1);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(groupToggled.count(), 0);
    EXPECT_TRUE(grouped[1]->isChecked());
    EXPECT_FALSE(check->signalsBlocked()) << "signals are unblocked afterwards";

    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(ButtonForm, GroupedRadioValueIsTheCheckedIndex)
{
    CButton* button = Item(20);
    EXPECT_EQ(button->Mac_GetValue(), -1) << "nothing checked";
    grouped[2]->setChecked(true);
    EXPECT_EQ(button->Mac_GetValue(), 2);
}

TEST_F(ButtonForm, CheckedRadioButtonOfARange)
{
    EXPECT_EQ(wnd.GetCheckedRadioButton(10, 12), 0);
    radios[1]->setChecked(true);
    EXPECT_EQ(wnd.GetCheckedRadioButton(10, 12), 11);
    EXPECT_EQ(wnd.GetCheckedRadioButton(12, 11), 0) << "an empty range asks nothing";
    EXPECT_EQ(wnd.GetCheckedRadioButton(30, 40), 0) << "identifiers without a button do not count as checked";
    EXPECT_EQ(wnd.GetCheckedRadioButton(3, 11), 11);
}

TEST_F(ButtonForm, StateAndStyle)
{
    CButton* button = Item(1);
    button->SetState(1);
    EXPECT_TRUE(push->isDown());
    button->SetState(0);
    EXPECT_FALSE(push->isDown());
    EXPECT_EQ(button->GetState(), 0u);

    button->SetButtonStyle(0x50000123);
    EXPECT_EQ(static_cast<unsigned int>(::qn::GetWindowLong(push, GWL_STYLE)), 0x50000123u);
    EXPECT_EQ(button->GetButtonStyle(), 0x23u);
}

TEST_F(ButtonForm, DrawItemIsReflectedOtherOwnerDrawMessagesAreNot)
{
    class Drawn : public CButton
    {
    public:
        void DrawItem(tagDRAWITEMSTRUCT* record) override { drawn = record; }
        tagDRAWITEMSTRUCT* drawn = nullptr;
    };
    Drawn button;
    tagDRAWITEMSTRUCT record;
    LRESULT result = 0;
    EXPECT_EQ(button.OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&record), &result), 1);
    EXPECT_EQ(button.drawn, &record);
    EXPECT_EQ(button.OnChildNotify(WM_MEASUREITEM, 0, 0, &result), 0);
}

TEST(ButtonCreate, StylesChooseTheWidget)
{
    const struct
    {
        unsigned int style;
        const char* className;
        unsigned int kind;
    } cases[] = {
        {BS_PUSHBUTTON, "QPushButton", kControlKindButton},
        {BS_AUTOCHECKBOX, "QCheckBox", kControlKindCheckBox},
        {BS_GROUPBOX, "QGroupBox", kControlKindStatic},
        {BS_AUTORADIOBUTTON, "QRadioButton", kControlKindRadio},
        {BS_GROUPRADIOBUTTON, "qn::QNQtRadioButtonG", kControlKindGroupRadio},
    };
    QWidget parentWidget;
    CWnd parent(&parentWidget);
    int id = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        CButton button;
        ASSERT_EQ(button.Create("Caption", c.style | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, ++id), 1);
        QWidget* widget = button.GetSafeHwnd();
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.className);
        ControlID tag{};
        ASSERT_EQ(::qn::GetControlID(widget, &tag), 0);
        EXPECT_EQ(tag.id, id);
        EXPECT_EQ(tag.kind, c.kind);
        EXPECT_EQ(parent.GetDlgItem(id), &button);
    }
    CButton threeState;
    EXPECT_EQ(threeState.Create("No", BS_3STATE, CRect(0, 0, 10, 10), &parent, 99), 0);
    parent.Detach();
}

TEST(ButtonCreate, CaptionIsReadAsUtf8)
{
    QWidget parentWidget;
    CWnd parent(&parentWidget);
    CButton button;
    ASSERT_EQ(button.Create("Gr\xC3\xBC\xC3\x9F" "e", BS_PUSHBUTTON, CRect(0, 0, 80, 20), &parent, 3), 1);
    EXPECT_EQ(static_cast<QPushButton*>(button.GetSafeHwnd())->text(), QString::fromUtf8("Grüße"));
    parent.Detach();
}

TEST(BitmapButton, AutoLoadFailsWithoutControlOrImages)
{
    QWidget widget;
    auto* play = new QPushButton("Play", &widget);
    CWnd::SetControlID(play, 7, 0);
    CWnd parent(&widget);
    CBitmapButton missing;
    EXPECT_EQ(missing.AutoLoad(8, &parent), 0);
    CBitmapButton button;
    EXPECT_EQ(button.AutoLoad(7, &parent), 0) << "no image named PlayU exists";
    EXPECT_EQ(button.GetSafeHwnd(), play) << "the button is bound all the same";
    parent.Detach();
}

} // namespace
} // namespace qn
