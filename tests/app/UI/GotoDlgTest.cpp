// The go-to dialog run for real through the modal seam: the kind it opens
// on, the range and number it shows, the number held within the kind's
// range on OK and on a change of kind, the request the status bar leaves,
// and the line of its drawn control; the colour chooser's start and the
// MIDI views' scroll hint.
#include "../AppTestSupport.h"

#include "../score/Drawing/ScoreDCTestSupport.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "UI/Dialogs/GotoDlg.h"
#include "UI/Dialogs/QNColorDlg.h"
#include "UI/Views/SynchronizeHint.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <string>

namespace qn {
namespace {

// What the form showed when it opened.
struct Shown
{
    std::string title;
    std::string checked;
    std::string range;
    std::string number;
    bool partVisible = true;
    bool newViewEnabled = false;
    int spinMinimum = 0;
    int spinMaximum = 0;
};

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

std::string Text(CDialog* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetString();
}

// Runs the dialog with pages 1 to 5 and measures 3 to 40 (proposing page 2
// and measure 9); `act` plays the user, then OK or Cancel.
int RunDialog(CGotoDlg& dialog, Shown& shown, const std::function<void(CGotoDlg*)>& act, bool ok)
{
    dialog.m_nMax[kGoToPage] = 5;
    dialog.m_nValue[kGoToPage] = 2;
    dialog.m_nMin[kGoToMeasure] = 3;
    dialog.m_nMax[kGoToMeasure] = 40;
    dialog.m_nValue[kGoToMeasure] = 9;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant(1);
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
            auto* go = static_cast<CGotoDlg*>(running);
            shown.title = running->GetSafeHwnd()->windowTitle().toStdString();
            for (const char* name : {"radioButton1", "radioButton2", "radioButton3"})
                if (Child<QRadioButton>(running, name)->isChecked())
                    shown.checked += name;
            shown.range = Text(running, CGotoDlg::kRangeLabel);
            shown.number = Text(running, CGotoDlg::kNumber);
            shown.partVisible = !Child<QRadioButton>(running, "radioButton1")->isHidden();
            shown.newViewEnabled = Child<QCheckBox>(running, "checkBox1")->isEnabled();
            shown.spinMinimum = Child<QSpinBox>(running, "scrollBar1")->minimum();
            shown.spinMaximum = Child<QSpinBox>(running, "scrollBar1")->maximum();
            if (act)
                act(go);
            Child<QDialogButtonBox>(running, "buttonBox")
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        }));
    });
    return dialog.DoModal();
}

void Click(CGotoDlg* dialog, const char* radio)
{
    Child<QRadioButton>(dialog, radio)->click();
}

class GotoDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { CGotoDlg::m_enGoTo = kGoToMeasure; }
};

TEST_F(GotoDlgTest, AFirstOpeningShowsTheMeasureOfTheCurrentLineWithThePartsRange)
{
    CGotoDlg dialog;
    Shown shown;
    EXPECT_EQ(RunDialog(dialog, shown, {}, true), IDOK);
    EXPECT_EQ(shown.title, "Go To ...");
    EXPECT_EQ(shown.checked, "radioButton3");
    EXPECT_EQ(shown.range, "3 ... 40");
    EXPECT_EQ(shown.number, "9");
    EXPECT_EQ(shown.spinMinimum, 3);
    EXPECT_EQ(shown.spinMaximum, 40);
    EXPECT_FALSE(shown.partVisible) << "the Score Part kind is never offered";
    EXPECT_TRUE(shown.newViewEnabled);
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToMeasure);
    EXPECT_EQ(dialog.m_nValue[kGoToMeasure], 9);
    EXPECT_EQ(dialog.m_nNewView, 0) << "not ticked";
}

TEST_F(GotoDlgTest, ANumberOutsideTheKindsRangeIsHeldWithinIt)
{
    const struct
    {
        const char* typed;
        int kind;
        int chosen;
    } cases[] = {
        {"0", kGoToPage, 1},   {"99", kGoToPage, 5},       {"4", kGoToPage, 4},       {"-7", kGoToPage, 1},
        {"1", kGoToMeasure, 3}, {"41", kGoToMeasure, 40}, {"12", kGoToMeasure, 12}, {"x", kGoToMeasure, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.kind));
        CGotoDlg::m_enGoTo = static_cast<EnumGoTo>(c.kind);
        CGotoDlg dialog;
        Shown shown;
        const int code = RunDialog(
            dialog, shown, [&](CGotoDlg* running) { running->SetDlgItemText(CGotoDlg::kNumber, c.typed); }, true);
        EXPECT_EQ(code, IDOK);
        EXPECT_EQ(CGotoDlg::m_enGoTo, c.kind);
        EXPECT_EQ(dialog.m_nValue[c.kind], c.chosen);
    }
}

TEST_F(GotoDlgTest, SwitchingKindsKeepsTheNumberTypedForTheKindLeft)
{
    CGotoDlg::m_enGoTo = kGoToPage;
    CGotoDlg dialog;
    Shown shown;
    std::string measureShown;
    std::string pageShownAgain;
    std::string rangeShown;
    RunDialog(
        dialog, shown,
        [&](CGotoDlg* running) {
            running->SetDlgItemText(CGotoDlg::kNumber, "7");
            Click(running, "radioButton3");
            measureShown = Text(running, CGotoDlg::kNumber);
            rangeShown = Text(running, CGotoDlg::kRangeLabel);
            Click(running, "radioButton2");
            pageShownAgain = Text(running, CGotoDlg::kNumber);
            Click(running, "radioButton3");
        },
        true);
    EXPECT_EQ(shown.checked, "radioButton2");
    EXPECT_EQ(shown.range, "1 ... 5");
    EXPECT_EQ(measureShown, "9");
    EXPECT_EQ(rangeShown, "3 ... 40");
    EXPECT_EQ(pageShownAgain, "5") << "7 held to the last page";
    EXPECT_EQ(dialog.m_nValue[kGoToPage], 5);
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToMeasure);
    EXPECT_EQ(dialog.m_nValue[kGoToMeasure], 9);
}

TEST_F(GotoDlgTest, CancelKeepsTheValuesButNotAKindAlreadyClicked)
{
    CGotoDlg dialog;
    Shown shown;
    const int code = RunDialog(
        dialog, shown,
        [&](CGotoDlg* running) {
            running->SetDlgItemText(CGotoDlg::kNumber, "20");
            Click(running, "radioButton2");
            running->SetDlgItemText(CGotoDlg::kNumber, "4");
        },
        false);
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToPage);
    EXPECT_EQ(dialog.m_nValue[kGoToPage], 2);
}

TEST_F(GotoDlgTest, AStoredPartKindOpensAsPageAndTheNewViewBoxFollowsItsMember)
{
    CGotoDlg::m_enGoTo = kGoToScorePart;
    CGotoDlg dialog;
    dialog.m_nNewView = 0;
    Shown shown;
    RunDialog(dialog, shown, {}, true);
    EXPECT_EQ(shown.checked, "radioButton2");
    EXPECT_EQ(shown.number, "2");
    EXPECT_FALSE(shown.newViewEnabled);
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToPage);

    CGotoDlg ticked;
    Shown again;
    RunDialog(ticked, again, [](CGotoDlg* running) { Child<QCheckBox>(running, "checkBox1")->setChecked(true); }, true);
    EXPECT_EQ(ticked.m_nNewView, 1);
}

int g_request = 0;

TEST_F(GotoDlgTest, APendingRequestChoosesTheKindAndIsTakenOnce)
{
    const CGotoDlg::PendingRequestHook former = CGotoDlg::SetPendingRequestHook([] {
        const int request = g_request;
        g_request = 0;
        return request;
    });
    g_request = 2;   // the page kind
    CGotoDlg dialog;
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToPage);
    EXPECT_EQ(g_request, 0);
    CGotoDlg::m_enGoTo = kGoToMeasure;
    CGotoDlg next;
    EXPECT_EQ(CGotoDlg::m_enGoTo, kGoToMeasure) << "no request left";
    CGotoDlg::SetPendingRequestHook(former);
}

TEST_F(GotoDlgTest, NumbersBeyondSixteenBitsKeepTheirRange)
{
    CGotoDlg dialog;
    dialog.m_nMin[kGoToMeasure] = 1;
    Shown shown;
    ScopedModalAnswerer answerer([&](const ModalRequest&) -> QVariant {
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
            shown.spinMaximum = Child<QSpinBox>(running, "scrollBar1")->maximum();
            shown.number = Text(running, CGotoDlg::kNumber);
            running->SetDlgItemText(CGotoDlg::kNumber, "65000");
            Child<QDialogButtonBox>(running, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        }));
    });
    dialog.m_nMax[kGoToMeasure] = 70000;
    dialog.m_nValue[kGoToMeasure] = 40000;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown.spinMaximum, 70000);
    EXPECT_EQ(shown.number, "40000");
    EXPECT_EQ(dialog.m_nValue[kGoToMeasure], 65000);
}

TEST(GoToCtrl, TheLinePointsUpStraightOrDownByKind)
{
    QWidget host;
    host.resize(100, 40);
    CGoToCtrl control;
    ASSERT_TRUE(control.Attach(&host));
    const struct
    {
        int kind;
        int endY;
    } cases[] = {{kGoToScorePart, 0}, {kGoToPage, 20}, {kGoToMeasure, 40}};
    for (const auto& c : cases) {
        control.SetKind(c.kind);
        test::RecordingCDC dc;
        control.OnDraw(&dc);
        EXPECT_EQ(dc.calls, (std::vector<std::string>{"move 100 20", "line 0 " + std::to_string(c.endY)})) << c.kind;
    }
    control.Detach();
}

TEST(QNColorDlg, StartsOnTheLow24BitsOfTheColour)
{
    CQNColorDlg dialog(0xFF336699u, 0x1234u, nullptr);
    EXPECT_EQ(dialog.GetColor(), 0x00336699u);
    ScopedModalAnswerer answerer([](const ModalRequest& request) {
        EXPECT_EQ(request.detail.value<QColor>(), QColor(0x99, 0x66, 0x33));
        return QVariant(QColor(1, 2, 3));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), 0x00030201u);
}

TEST(SynchronizeHint, CarriesItsKindPartAndTime)
{
    const CSynchronizeHint hint(77u, -1);
    EXPECT_EQ(hint.GetKind(), 11);
    EXPECT_EQ(hint.GetPartId(), 77u);
    EXPECT_LT(hint.GetTime(), 0) << "no time to scroll to";
    EXPECT_EQ(CSynchronizeHint(5u, 1LL << 40).GetTime(), 1LL << 40);
}

} // namespace
} // namespace qn
