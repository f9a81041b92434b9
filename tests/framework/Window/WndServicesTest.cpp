#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

constexpr int kPatienceMs = 10000;

// Runs the event loop until pred holds or patience runs out.
bool ProcessUntil(const std::function<bool()>& pred)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// Runs the event loop for a while.
void ProcessFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

using test::Tag;

// Counts the ticks and paints it receives.
class RecordingWnd : public CWnd
{
public:
    explicit RecordingWnd(QWidget* widget) : CWnd(widget) {}
    void OnTimer(unsigned int nIDEvent) override { ++ticks[nIDEvent]; }
    void OnPaint() override { ++paints; }

    std::map<unsigned int, int> ticks;
    int paints = 0;
};

// Hands Qt's paint events of the widget to the window, as the widget
// adapters do.
void ForwardPaints(QWidget* widget, CWnd* wnd)
{
    auto* filter = new LambdaEventFilter(widget);
    filter->RegisterLambdaFilterImpl(QEvent::Paint, [wnd](QObject*, QEvent*) {
        wnd->OnPaint();
        return false;
    });
    widget->installEventFilter(filter);
}

// ---------------------------------------------------------------------------
// Timers

TEST(WndServicesTimers, TicksReachOnTimerUntilKilled)
{
    QWidget widget;
    RecordingWnd wnd(&widget);
    EXPECT_EQ(wnd.SetTimer(7, 5), 7u);
    ASSERT_TRUE(ProcessUntil([&] { return wnd.ticks[7] >= 3; }));

    EXPECT_EQ(wnd.KillTimer(7), 1);
    QCoreApplication::processEvents();
    const int afterKill = wnd.ticks[7];
    ProcessFor(60);
    EXPECT_EQ(wnd.ticks[7], afterKill) << "no tick after KillTimer";
    EXPECT_EQ(wnd.KillTimer(7), 0) << "already gone";
    EXPECT_EQ(wnd.KillTimer(99), 0) << "never set";
}

TEST(WndServicesTimers, SettingAnIdentifierAgainKeepsOneTimer)
{
    QWidget widget;
    RecordingWnd wnd(&widget);
    wnd.SetTimer(3, 100000);
    wnd.SetTimer(3, 5);
    ASSERT_TRUE(ProcessUntil([&] { return wnd.ticks[3] >= 2; })) << "the second period runs";
    EXPECT_EQ(wnd.KillTimer(3), 1);
    EXPECT_EQ(wnd.KillTimer(3), 0) << "only one timer was filed";
}

TEST(WndServicesTimers, TimersStopWhenTheWindowGoes)
{
    int ticks = 0;
    class CountingWnd : public CWnd
    {
    public:
        explicit CountingWnd(int* counter) : m_counter(counter) {}
        void OnTimer(unsigned int) override { ++*m_counter; }

    private:
        int* m_counter;
    };
    auto wnd = std::make_unique<CountingWnd>(&ticks);
    wnd->SetTimer(1, 1);
    wnd->SetTimer(2, 1);
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 2; }));
    wnd.reset();
    const int atDestruction = ticks;
    ProcessFor(60);
    EXPECT_EQ(ticks, atDestruction) << "queued and later ticks are dropped";
}

// ---------------------------------------------------------------------------
// Invalidation and drawing contexts

class WndServicesPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_widget.resize(80, 60);
        ForwardPaints(&m_widget, &m_wnd);
        m_widget.show();
        ASSERT_TRUE(ProcessUntil([&] { return m_wnd.paints > 0; }));
        m_wnd.paints = 0;
    }

    QWidget m_widget;
    RecordingWnd m_wnd{&m_widget};
};

TEST_F(WndServicesPaint, InvalidationReachesOnPaintLater)
{
    const std::vector<std::pair<const char*, std::function<void(CWnd&)>>> cases = {
        {"Invalidate", [](CWnd& w) { w.Invalidate(); }},
        {"InvalidateRect null", [](CWnd& w) { w.InvalidateRect(nullptr); }},
        {"InvalidateRect", [](CWnd& w) {
             const CRect rect(2, 2, 10, 10);
             w.InvalidateRect(&rect);
         }},
        {"UpdateWindow", [](CWnd& w) { w.UpdateWindow(); }},
        {"RedrawWindow invalidate", [](CWnd& w) { w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE); }},
    };
    for (const auto& [name, call] : cases) {
        m_wnd.paints = 0;
        call(m_wnd);
        EXPECT_EQ(m_wnd.paints, 0) << name << ": deferred";
        EXPECT_TRUE(ProcessUntil([&] { return m_wnd.paints > 0; })) << name;
    }
}

TEST_F(WndServicesPaint, RedrawWindowFlags)
{
    EXPECT_EQ(m_wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW), 1);
    EXPECT_GE(m_wnd.paints, 1) << "painted at once";

    m_wnd.paints = 0;
    CRgn* anyRegion = reinterpret_cast<CRgn*>(&m_widget);   // never looked at
    EXPECT_EQ(m_wnd.RedrawWindow(nullptr, anyRegion, RDW_INVALIDATE | RDW_UPDATENOW), 1);
    EXPECT_EQ(m_wnd.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW), 1);
    ProcessFor(30);
    EXPECT_EQ(m_wnd.paints, 0) << "a region or no invalidate flag repaints nothing";

    CWnd empty;
    EXPECT_EQ(empty.RedrawWindow(), 0);
}

TEST(WndServicesDC, GetDCIsSharedUntilTheLastRelease)
{
    QWidget widget;
    CWnd wnd(&widget);
    CDC* first = wnd.GetDC();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetPainter(), nullptr);
    EXPECT_EQ(first->GetWindow(), &wnd);
    EXPECT_EQ(wnd.GetDC(), first) << "reused";

    void* painter = first->GetSafeHdc();
    EXPECT_EQ(wnd.ReleaseDC(first), 1);
    EXPECT_EQ(CDC::FromHandle(painter), first) << "alive after the first release";
    EXPECT_EQ(wnd.ReleaseDC(first), 1);
    EXPECT_EQ(CDC::FromHandle(painter), nullptr) << "deleted at the second release";

    CDC* next = wnd.GetDC();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(wnd.ReleaseDC(next), 1);
}

// A window in the middle of a paint, whose paint context is the cached one.
class PaintingWnd : public CWnd
{
public:
    explicit PaintingWnd(QWidget* widget) : CWnd(widget) {}
    void SetPaintContext(CDC* pDC) { m_pDC = pDC; }
};

TEST(WndServicesDC, DuringAPaintGetDCGivesThePaintContext)
{
    QWidget widget;
    PaintingWnd wnd(&widget);
    QImage image(4, 4, QImage::Format_ARGB32);
    QPaintEvent event(QRect(0, 0, 4, 4));
    {
        CDC paintDC(&wnd, new QPainter(&image), &event);
        wnd.SetPaintContext(&paintDC);
        EXPECT_EQ(wnd.GetDC(), &paintDC);
        EXPECT_EQ(wnd.GetDC(), &paintDC);
        EXPECT_EQ(wnd.ReleaseDC(&paintDC), 1);
        EXPECT_EQ(wnd.ReleaseDC(&paintDC), 1);
        EXPECT_EQ(wnd.ReleaseDC(&paintDC), 1);
        EXPECT_EQ(wnd.GetDC(), &paintDC) << "the paint's context is never released here";
        wnd.SetPaintContext(nullptr);
    }
}

TEST(WndServicesDC, ReleasingAContextTheWindowDidNotHandOutLeavesTheCache)
{
    QWidget widget;
    CWnd wnd(&widget);
    CDC* cached = wnd.GetDC();
    CDC foreign;
    EXPECT_EQ(wnd.ReleaseDC(&foreign), 1);
    EXPECT_EQ(wnd.ReleaseDC(nullptr), 1);
    EXPECT_EQ(wnd.GetDC(), cached) << "still cached";
    wnd.ReleaseDC(cached);
    wnd.ReleaseDC(cached);
}

TEST(WndServicesDC, ContextsOfTwoWindowsCanBothDraw)
{
    QWidget firstWidget;
    QWidget secondWidget;
    CWnd first(&firstWidget);
    CWnd second(&secondWidget);
    CDC* firstDC = first.GetDC();
    CDC* secondDC = second.GetDC();
    EXPECT_TRUE(firstDC->GetPainter()->isActive());
    EXPECT_TRUE(secondDC->GetPainter()->isActive());
    first.ReleaseDC(firstDC);
    second.ReleaseDC(secondDC);

    auto* painter = static_cast<QPainter*>(CWnd::MacGetHDC());
    EXPECT_TRUE(painter->isActive()) << "a released pixmap is taken again";
    delete painter;
}

TEST(WndServicesDC, AWindowGoingDeletesItsCachedContext)
{
    auto widget = std::make_unique<QWidget>();
    auto wnd = std::make_unique<CWnd>(widget.get());
    void* painter = wnd->GetDC()->GetSafeHdc();
    wnd.reset();
    EXPECT_EQ(CDC::FromHandle(painter), nullptr);
}

// ---------------------------------------------------------------------------
// Capture

TEST(WndServicesCapture, CaptureIsBookkeeping)
{
    CWnd a;
    CWnd b;
    CWnd::ReleaseCapture();
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    EXPECT_EQ(b.SetCapture(), &a) << "the former capture window";
    EXPECT_EQ(CWnd::GetCapture(), &b);
    EXPECT_EQ(CWnd::ReleaseCapture(), 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    {
        CWnd gone;
        gone.SetCapture();
    }
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "a destroyed window holds no capture";
}

// ---------------------------------------------------------------------------
// Text and dialog items

class WndServicesForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_edit = new QLineEdit(&m_form);
        Tag(m_edit, 10, kControlKindEdit);
        m_check = new QCheckBox("Check", &m_form);
        Tag(m_check, 11, kControlKindCheckBox);
        m_combo = new QComboBox(&m_form);
        m_combo->addItems({"one", "two"});
        Tag(m_combo, 12, kControlKindCombo);
        m_comboEdit = new QComboBox(&m_form);
        m_comboEdit->setEditable(true);
        Tag(m_comboEdit, 13, kControlKindEditCombo);
        m_label = new QLabel("label", &m_form);
        Tag(m_label, 14, kControlKindStatic);
        m_group = new QGroupBox("group", &m_form);
        Tag(m_group, 15, kControlKindGroupBox);
        m_button = new QPushButton("push", &m_form);
        Tag(m_button, 16, kControlKindButton);
        for (int id = 20; id <= 22; ++id) {
            m_radios[id] = new QRadioButton(&m_form);
            m_radios[id]->setAutoExclusive(false);
            Tag(m_radios[id], id, kControlKindRadio);
        }
        m_groupRadio = new QRadioButton(&m_form);
        m_groupRadio->setAutoExclusive(false);
        m_groupRadio->setChecked(true);
        Tag(m_groupRadio, 20, kControlKindGroupRadio);
    }

    QWidget m_form;
    CWnd m_wnd{&m_form};
    QLineEdit* m_edit = nullptr;
    QCheckBox* m_check = nullptr;
    QComboBox* m_combo = nullptr;
    QComboBox* m_comboEdit = nullptr;
    QLabel* m_label = nullptr;
    QGroupBox* m_group = nullptr;
    QPushButton* m_button = nullptr;
    std::map<int, QRadioButton*> m_radios;
    QRadioButton* m_groupRadio = nullptr;
};

TEST_F(WndServicesForm, WindowTextRoundTripsUtf8)
{
    const char* text = "Sonate f\xC3\xBCr Fl\xC3\xB6te \xE2\x99\xAA";
    m_wnd.SetWindowText(text);
    EXPECT_EQ(m_form.windowTitle(), QString::fromUtf8(text));
    CString back;
    m_wnd.GetWindowText(back);
    EXPECT_STREQ(back, text);
    EXPECT_EQ(m_wnd.GetWindowTextLength(), static_cast<int>(std::strlen(text)));
}

TEST_F(WndServicesForm, ControlTextByKind)
{
    struct Case
    {
        int id;
        bool settable;
        bool readable;
    };
    const std::vector<Case> cases = {
        {10, true, true},    // edit
        {11, true, false},   // check box: label set, never read
        {12, false, true},   // combo box without edit field
        {13, true, true},    // editable combo box
        {14, true, true},    // label
        {15, true, true},    // group box
        {16, true, true},    // push button
        {20, false, false},  // radio button
    };
    for (const Case& c : cases) {
        CWnd* item = m_wnd.GetDlgItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        CString before("unchanged");
        item->GetWindowText(before);
        const std::string former(static_cast<const char*>(before));
        EXPECT_EQ(former == "unchanged", !c.readable) << c.id;

        item->SetWindowText("\xC3\xA9t\xC3\xA9");
        CString after("unchanged");
        item->GetWindowText(after);
        if (!c.readable)
            EXPECT_STREQ(after, "unchanged") << c.id;
        else if (c.settable)
            EXPECT_STREQ(after, "\xC3\xA9t\xC3\xA9") << c.id;
        else
            EXPECT_STREQ(after, former.c_str()) << c.id;
    }
    EXPECT_EQ(m_check->text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
}

TEST_F(WndServicesForm, SettingTextRaisesNoSignals)
{
    QSignalSpy comboSpy(m_comboEdit, &QComboBox::editTextChanged);
    QSignalSpy editSpy(m_edit, &QLineEdit::textChanged);
    m_wnd.GetDlgItem(13)->SetWindowText("typed");
    m_wnd.GetDlgItem(10)->SetWindowText("typed");
    EXPECT_EQ(m_comboEdit->currentText(), "typed");
    EXPECT_EQ(comboSpy.count(), 0);
    EXPECT_EQ(editSpy.count(), 0);
}

TEST_F(WndServicesForm, TextIntoABufferNeverOverrunsIt)
{
    m_edit->setText("abcdef");
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(m_wnd.GetDlgItem(10)->GetWindowText(buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'z');
    EXPECT_EQ(m_wnd.GetDlgItemText(10, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(m_wnd.GetDlgItemText(10, buffer, 0), 0);

    // A character is never cut in two.
    m_edit->setText(QString::fromUtf8("a\xC3\xA9"));
    char small[3] = "zz";
    EXPECT_EQ(m_wnd.GetDlgItemText(10, small, 3), 1);
    EXPECT_STREQ(small, "a");
}

TEST_F(WndServicesForm, DialogItemTextAndNumbers)
{
    m_wnd.SetDlgItemText(10, "two\r\nwords");
    EXPECT_EQ(m_edit->text(), "two\rwords");

    CString text("stale");
    EXPECT_EQ(m_wnd.GetDlgItemText(10, text), 9);
    EXPECT_EQ(m_wnd.GetDlgItemText(999, text), 0);
    EXPECT_TRUE(text.IsEmpty()) << "no such item";

    const std::vector<std::pair<const char*, unsigned int>> numbers = {
        {"42", 42u}, {"  17 bars", 17u}, {"-3", static_cast<unsigned int>(-3)}, {"abc", 0u}, {"", 0u}};
    for (const auto& [input, expected] : numbers) {
        m_edit->setText(input);
        int translated = 123;
        EXPECT_EQ(m_wnd.GetDlgItemInt(10, &translated), expected) << input;
        EXPECT_EQ(translated, 123) << "not written";
    }
    m_wnd.SetDlgItemInt(10, static_cast<unsigned int>(-12));
    EXPECT_EQ(m_edit->text(), "-12");
}

TEST_F(WndServicesForm, ButtonsByIdentifier)
{
    QSignalSpy spy(m_check, &QCheckBox::toggled);
    m_wnd.CheckDlgButton(11, 1);
    EXPECT_EQ(m_wnd.IsDlgButtonChecked(11), 1u);
    m_wnd.CheckDlgButton(11, 2);
    EXPECT_EQ(m_wnd.IsDlgButtonChecked(11), 1u) << "state 2 changes nothing";
    m_wnd.CheckDlgButton(11, 0);
    EXPECT_EQ(m_wnd.IsDlgButtonChecked(11), 0u);
    EXPECT_EQ(spy.count(), 0) << "signals blocked";
    EXPECT_EQ(m_wnd.IsDlgButtonChecked(999), 2u);
    m_wnd.CheckDlgButton(999, 1);   // nothing to check
}

TEST_F(WndServicesForm, RadioButtonRange)
{
    m_radios[20]->setChecked(true);
    m_radios[22]->setChecked(true);
    m_wnd.CheckRadioButton(20, 22, 21);
    EXPECT_FALSE(m_radios[20]->isChecked());
    EXPECT_TRUE(m_radios[21]->isChecked());
    EXPECT_FALSE(m_radios[22]->isChecked());
    EXPECT_TRUE(m_groupRadio->isChecked()) << "group radio buttons are not touched";

    m_wnd.CheckRadioButton(22, 20, 20);
    EXPECT_TRUE(m_radios[21]->isChecked()) << "an empty range changes nothing";
}

// ---------------------------------------------------------------------------
// Data exchange

class ExchangingWnd : public CWnd
{
public:
    void DoDataExchange(CDataExchange* pDX) override
    {
        directions.push_back(pDX->m_bSaveAndValidate);
        windows.push_back(pDX->m_pDlgWnd);
        if (toThrow)
            toThrow();
    }

    std::vector<int> directions;
    std::vector<CWnd*> windows;
    std::function<void()> toThrow;
};

class ReportingException : public CException
{
public:
    explicit ReportingException(std::vector<unsigned int>* reports) : m_reports(reports) {}
    int ReportError(unsigned int nType, unsigned int nMessageID) override
    {
        m_reports->push_back(nType);
        m_reports->push_back(nMessageID);
        return 0;
    }

private:
    std::vector<unsigned int>* m_reports;
};

TEST(WndServicesDataExchange, UpdateDataRunsTheExchangeAndTurnsFailuresIntoFalse)
{
    ExchangingWnd wnd;
    EXPECT_EQ(wnd.UpdateData(1), 1);
    EXPECT_EQ(wnd.UpdateData(0), 1);
    EXPECT_EQ(wnd.directions, (std::vector<int>{1, 0}));
    EXPECT_EQ(wnd.windows, (std::vector<CWnd*>{&wnd, &wnd}));

    std::vector<unsigned int> reports;
    wnd.toThrow = [] { throw new CUserException; };
    EXPECT_EQ(wnd.UpdateData(1), 0);

    wnd.toThrow = [&] { throw static_cast<CException*>(new ReportingException(&reports)); };
    EXPECT_EQ(wnd.UpdateData(1), 0);
    EXPECT_EQ(reports, (std::vector<unsigned int>{0x30, 61704}));

    wnd.toThrow = [] { throw 5; };
    EXPECT_THROW(wnd.UpdateData(1), int) << "other exceptions pass through";
}

// ---------------------------------------------------------------------------
// Updating dialog controls

std::vector<std::pair<std::string, unsigned int>> g_updates;
std::vector<CWnd*> g_updatedOthers;

class UpdatingParent : public CWnd
{
public:
    explicit UpdatingParent(QWidget* widget) : CWnd(widget) {}
    void OnUpdate31(CCmdUI* ui) { g_updates.emplace_back("parent", ui->m_nID); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdatingParent, CWnd)
    ON_UPDATE_COMMAND_UI(31, OnUpdate31)
END_MESSAGE_MAP()

class UpdateTarget : public CCmdTarget
{
public:
    void OnUpdateItem(CCmdUI* ui)
    {
        g_updates.emplace_back("target", ui->m_nID);
        g_updatedOthers.push_back(ui->m_pOther);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdateTarget, CCmdTarget)
    ON_UPDATE_COMMAND_UI(30, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(31, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(32, OnUpdateItem)
END_MESSAGE_MAP()

TEST(WndServicesUpdateDialogControls, EachChildReachesTheWindowOrTheTarget)
{
    g_updates.clear();
    g_updatedOthers.clear();
    QWidget form;
    for (int id : {32, 30, 31})
        Tag(new QLineEdit(&form), id, kControlKindEdit);
    UpdatingParent parent(&form);
    CWnd* first = parent.GetDlgItem(30);
    CWnd* third = parent.GetDlgItem(32);
    ASSERT_NE(parent.GetDlgItem(31), nullptr);
    UpdateTarget target;
    parent.UpdateDialogControls(&target, 0);
    const std::vector<std::pair<std::string, unsigned int>> expected = {
        {"target", 30}, {"parent", 31}, {"target", 32}};
    EXPECT_EQ(g_updates, expected) << "ascending identifiers; the window's handler first";
    EXPECT_EQ(g_updatedOthers, (std::vector<CWnd*>{first, third}));
}

// ---------------------------------------------------------------------------
// Message box, scroll bars and default handlers

TEST(WndServicesMessageBox, CaptionDefaultsToTheApplicationTitle)
{
    std::vector<ModalRequest> asked;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return QVariant(6);
    });
    QWidget widget;
    CWnd wnd(&widget);
    EXPECT_EQ(wnd.MessageBoxA("Save?", nullptr, 4), 6);
    EXPECT_EQ(wnd.MessageBoxA("Save?", "Own caption", 4), 6);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Quillatone Tarvel Edition");
    EXPECT_EQ(asked[0].text, "Save?");
    EXPECT_EQ(asked[1].caption, "Own caption");
}

TEST(WndServicesScrollBars, AWindowWithoutScrollBarControlsAnswersFixedValues)
{
    QWidget widget;
    CWnd wnd(&widget);
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 5), 1);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
    int nMin = 7;
    int nMax = 7;
    wnd.GetScrollRange(SB_HORZ, &nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 0);
    EXPECT_EQ(wnd.GetScrollLimit(SB_HORZ), 0);
    SCROLLINFO info;
    EXPECT_EQ(wnd.SetScrollInfo(SB_VERT, &info), 0);
    EXPECT_EQ(wnd.GetScrollInfo(SB_VERT, &info), 0);
    wnd.EnableScrollBarCtrl(SB_BOTH, 0);
    EXPECT_TRUE(widget.isEnabled()) << "the window itself is left alone";
}

TEST(WndServicesHandlers, DefaultHandlersLetQtGoOn)
{
    QWidget widget;
    CWnd wnd(&widget);
    wnd.RegisterForQtEvents({QEvent::MouseButtonPress});
    Qt2MfcEventFilter* filter = wnd.GetEventFilter();
    ASSERT_NE(filter, nullptr);

    struct Case
    {
        const char* name;
        std::function<long long(CWnd&)> call;
        bool marksNotHandled;
    };
    const std::vector<Case> cases = {
        {"OnTimer", [](CWnd& w) { w.OnTimer(1); return 0LL; }, true},
        {"OnEraseBkgnd", [](CWnd& w) { return static_cast<long long>(w.OnEraseBkgnd(nullptr)); }, true},
        {"OnLButtonDown", [](CWnd& w) { w.OnLButtonDown(0, CPoint(1, 1)); return 0LL; }, true},
        {"OnMouseWheel", [](CWnd& w) { return static_cast<long long>(w.OnMouseWheel(0, 120, CPoint(0, 0))); }, true},
        {"OnKeyDown", [](CWnd& w) { w.OnKeyDown(65, 1, 0); return 0LL; }, true},
        {"OnHScroll without bar", [](CWnd& w) { w.OnHScroll(0, 0, nullptr); return 0LL; }, true},
        {"OnCharToItem without list",
         [](CWnd& w) { return static_cast<long long>(w.OnCharToItem(65, nullptr, 0)); }, true},
        {"OnGetDlgCode", [](CWnd& w) { return static_cast<long long>(w.OnGetDlgCode()); }, true},
        {"OnPaint", [](CWnd& w) { w.OnPaint(); return 0LL; }, false},
        {"OnDrawItem", [](CWnd& w) { w.OnDrawItem(1, nullptr); return 0LL; }, false},
        {"OnActivateTopLevel", [](CWnd& w) { return static_cast<long long>(w.OnActivateTopLevel(1, 2)); }, false},
        {"OnDisplayChange", [](CWnd& w) { return static_cast<long long>(w.OnDisplayChange(1, 2)); }, false},
        {"OnNcHitTest of a window", [](CWnd& w) { return static_cast<long long>(w.OnNcHitTest(CPoint(1, 1))); },
         false},
    };
    for (const Case& c : cases) {
        filter->SetHandled(true);
        EXPECT_EQ(c.call(wnd), 0) << c.name;
        EXPECT_EQ(!filter->IsHandled(), c.marksNotHandled) << c.name;
    }
}

TEST(WndServicesHandlers, FixedAnswers)
{
    CWnd wnd;
    EXPECT_EQ(wnd.GetMenu(), nullptr);
    EXPECT_EQ(wnd.OnToolHitTest(CPoint(0, 0), nullptr), -1);
    EXPECT_EQ(wnd.CheckAutoCenter(), 1);
    EXPECT_EQ(wnd.ExecuteDlgInit("name"), 1);
    EXPECT_EQ(wnd.ExecuteDlgInit(static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(0, 0));
    EXPECT_EQ(wnd.RunModalLoop(), 0);
    EXPECT_EQ(wnd.BeginPaint(nullptr), nullptr);
    EXPECT_EQ(wnd.GetWindowDC(), nullptr);
    EXPECT_EQ(wnd.LockWindowUpdate(), 0);
}

} // namespace
} // namespace qn
