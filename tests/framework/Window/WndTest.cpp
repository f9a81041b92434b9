// The window object: its tie to the widget, creation and destruction,
// identity and the lookup of controls, styles, and its lifetime next to the
// widget's.
#include "Mac/MacMFC/Threads/WinThread.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {

// Stand-ins for the framework's own Qt classes, recognised by class name.
// Each lives in a namespace of this file only.
namespace {
class QNQtStaticColor : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
};
class QNQtEditComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};
class QNQtRadioButtonG : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
};
} // namespace

namespace {

using test::FlushDeferredDeletes;

std::string KindName(unsigned int kind)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8)
        name += static_cast<char>((kind >> shift) & 0xFF);
    return name;
}

using test::Tag;

// A window class whose widget is a plain QWidget made by CreateMacView.
class PlainWindow : public CWnd
{
public:
    int PreCreateWindow(CREATESTRUCT& cs) override
    {
        preCreateStyle = cs.style;
        return preCreateResult;
    }
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int, const char*, void*) override
    {
        auto* widget = new QWidget(hOwner);
        widget->setGeometry(rect);
        m_pWindowWidget = widget;
        made = widget;
        ownerSeen = hOwner;
        return 1;
    }
    int OnCreate(LPCREATESTRUCT cs) override
    {
        CWnd::OnCreate(cs);
        if (onCreate)
            onCreate(this);
        return onCreateResult;
    }
    void OnSize(unsigned int type, int cx, int cy) override
    {
        sizes.push_back({static_cast<int>(type), cx, cy});
    }
    void PostNcDestroy() override { ++postNcDestroyCalls; }

    int preCreateResult = 1;
    unsigned int preCreateStyle = 0;
    int onCreateResult = 0;
    std::function<void(PlainWindow*)> onCreate;
    int postNcDestroyCalls = 0;
    std::vector<std::vector<int>> sizes;
    QPointer<QWidget> made;
    QWidget* ownerSeen = nullptr;
};

// A control class whose widget is a QLineEdit.
class EditControl : public CWnd
{
public:
    EditControl() { m_nKind = kControlKindEdit; }
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int, const char* lpszWindowName, void*) override
    {
        auto* edit = new QLineEdit(QString::fromUtf8(lpszWindowName != nullptr ? lpszWindowName : ""), hOwner);
        edit->setGeometry(rect);
        m_pControlWidget = edit;
        return 1;
    }
    int OnCreate(LPCREATESTRUCT cs) override
    {
        CWnd::OnCreate(cs);
        return onCreateResult;
    }
    int onCreateResult = 0;
};

// ---------------------------------------------------------------------------
// Control identity

TEST(WndControlID, FourLetterCodesAndEquality)
{
    EXPECT_EQ(FourCharCode("Edit"), 0x45646974u);
    EXPECT_EQ(kControlKindStaticColor, 0x53744372u);

    const ControlID a{7, kControlKindEdit};
    EXPECT_TRUE(a == (ControlID{7, kControlKindEdit}));
    EXPECT_FALSE(a != (ControlID{7, kControlKindEdit}));
    for (const ControlID& other : {ControlID{8, kControlKindEdit}, ControlID{7, kControlKindButton}}) {
        EXPECT_FALSE(a == other);
        EXPECT_TRUE(a != other);
    }
}

TEST(WndControlID, TravelsInTheWidgetPropertyAsTheRegisteredType)
{
    QWidget widget;
    Tag(&widget, -3, kControlKindCombo);
    const QVariant value = widget.property(CWnd::kWindowPropertyIdTag);
    EXPECT_STREQ(value.typeName(), "qn::ControlID");
    EXPECT_EQ(QMetaType::type("qn::ControlID"), value.userType());
    const ControlID read = value.value<ControlID>();
    EXPECT_EQ(read.id, -3);
    EXPECT_EQ(read.kind, kControlKindCombo);
}

// ---------------------------------------------------------------------------
// Tagging controls

struct KindCase
{
    const char* what;
    std::function<QWidget*(QWidget* parent)> make;
    unsigned int kind;
    unsigned int style;   // the style word after tagging; 0: untouched
};

class WndTagging : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(WndTagging, DerivesTheKindFromTheQtClassAndWritesItsStyle)
{
    const KindCase& c = GetParam();
    QWidget form;
    QWidget* widget = c.make(&form);
    const int former = CWnd::SetControlID(widget, 42, 0);

    ControlID id{0, 0};
    ASSERT_EQ(GetControlID(widget, &id), 0);
    EXPECT_EQ(id.id, 42);
    EXPECT_EQ(KindName(id.kind), KindName(c.kind)) << c.what;
    if (c.style != 0) {
        EXPECT_EQ(former, static_cast<int>(WS_CHILD)) << "the former style of a control without one";
        EXPECT_EQ(GetWindowLong(widget, GWL_STYLE), static_cast<int>(c.style)) << "the whole word is replaced";
    } else {
        EXPECT_EQ(former, 0);
        EXPECT_FALSE(widget->property(CWnd::kControlPropertyWindowStyle).isValid()) << c.what;
    }
}

template <class W>
std::function<QWidget*(QWidget*)> Make()
{
    return [](QWidget* parent) { return new W(parent); };
}

INSTANTIATE_TEST_SUITE_P(
    AllRows, WndTagging,
    ::testing::Values(KindCase{"QLineEdit", Make<QLineEdit>(), kControlKindEdit, 0},
                      KindCase{"QLabel", Make<QLabel>(), kControlKindStatic, 0},
                      KindCase{"colour swatch", Make<QNQtStaticColor>(), kControlKindStaticColor, 0},
                      KindCase{"edit combo box", Make<QNQtEditComboBox>(), kControlKindEditCombo, 0x200},
                      KindCase{"QComboBox", Make<QComboBox>(), kControlKindCombo, 0x200},
                      KindCase{"QCheckBox", Make<QCheckBox>(), kControlKindCheckBox, 0},
                      KindCase{"QPushButton", Make<QPushButton>(), kControlKindButton, 0},
                      KindCase{"QSpinBox", Make<QSpinBox>(), kControlKindSpin, 0},
                      KindCase{"QDoubleSpinBox", Make<QDoubleSpinBox>(), kControlKindDoubleSpin, 0},
                      KindCase{"QProgressBar", Make<QProgressBar>(), kControlKindProgressBar, 0},
                      KindCase{"QToolButton", Make<QToolButton>(), kControlKindButton, 0},
                      KindCase{"QTabWidget", Make<QTabWidget>(), kControlKindTabs, 0},
                      KindCase{"QListWidget", Make<QListWidget>(), kControlKindListBox, 0x40},
                      KindCase{"QTreeWidget", Make<QTreeWidget>(), kControlKindTree, 0},
                      KindCase{"QTableWidget", Make<QTableWidget>(), kControlKindTable, 0},
                      KindCase{"QScrollBar", Make<QScrollBar>(), kControlKindScrollBar, 0},
                      KindCase{"QSlider", Make<QSlider>(), kControlKindSlider, 0},
                      KindCase{"QTextEdit (a QFrame)", Make<QTextEdit>(), kControlKindStatic, 0},
                      KindCase{"group radio button", Make<QNQtRadioButtonG>(), kControlKindGroupRadio, 0},
                      KindCase{"QRadioButton", Make<QRadioButton>(), kControlKindRadio, 0},
                      KindCase{"QGroupBox", Make<QGroupBox>(), kControlKindGroupBox, 0},
                      KindCase{"plain QWidget", Make<QWidget>(), kControlKindWidget, 0}));

TEST(WndTaggingGiven, AGivenKindIsWrittenAsIs)
{
    QLineEdit edit;
    EXPECT_EQ(CWnd::SetControlID(&edit, 5, kControlKindListBox), static_cast<int>(WS_CHILD));
    ControlID id{0, 0};
    ASSERT_EQ(GetControlID(&edit, &id), 0);
    EXPECT_EQ(id.kind, kControlKindListBox);
    EXPECT_EQ(GetWindowLong(&edit, GWL_STYLE), 0x40);
}

// ---------------------------------------------------------------------------
// The tie to the widget

TEST(WndTie, ObjectAndWidgetFindEachOther)
{
    QWidget widget;
    {
        CWnd wnd(&widget);
        EXPECT_EQ(wnd.GetSafeHwnd(), &widget);
        EXPECT_EQ(CWnd::FromHandle(&widget), &wnd);
        EXPECT_EQ(CWnd::FromHandlePermanent(&widget), &wnd);
    }
    EXPECT_EQ(CWnd::FromHandle(&widget), nullptr) << "the destructor removes the tie";
    EXPECT_FALSE(widget.property(CWnd::kControlPropertyCWndPtr).isValid());
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST(WndTie, WindowOrderObjectsHoldTheirHandleValuesAndNoWidget)
{
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(CWnd::wndTop.GetSafeHwnd()), 0);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(CWnd::wndBottom.GetSafeHwnd()), 1);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(CWnd::wndTopMost.GetSafeHwnd()), -1);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(CWnd::wndNoTopMost.GetSafeHwnd()), -2);
    for (std::intptr_t value : {-2, -1, 0, 1}) {
        CWnd wnd(reinterpret_cast<QWidget*>(value));
        EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<QWidget*>(value)), nullptr);
        EXPECT_FALSE(wnd.DestroyWindow());
    }
}

TEST(WndTie, AnotherObjectsTieSurvivesTheFirstObjectsEnd)
{
    QWidget widget;
    auto first = std::make_unique<CWnd>(&widget);
    CWnd second(&widget);
    first.reset();
    EXPECT_EQ(CWnd::FromHandle(&widget), &second);
}

TEST(WndTie, AttachDetachAndSubclass)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    Tag(edit, 9, kControlKindEdit);
    CWnd formWnd(&form);

    CWnd wnd;
    EXPECT_FALSE(wnd.Attach(nullptr));
    ASSERT_TRUE(wnd.Attach(edit));
    EXPECT_EQ(CWnd::FromHandle(edit), &wnd);
    EXPECT_EQ(wnd.GetParent(), &formWnd) << "a control's parent is its Qt parent's window object";
    EXPECT_EQ(wnd.GetControlWidget(), edit);
    EXPECT_EQ(wnd.GetWindowWidget(), edit);
    wnd.RegisterForQtEvents({QEvent::MouseButtonPress});

    EXPECT_EQ(wnd.Detach(), edit);
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.GetControlWidget(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
    EXPECT_EQ(wnd.GetEventFilter(edit), nullptr) << "the filter goes with the widget";

    CWnd sub;
    ASSERT_TRUE(sub.SubclassDlgItem(9, &formWnd));
    EXPECT_EQ(sub.GetSafeHwnd(), edit);
    EXPECT_EQ(formWnd.GetDlgItem(9), &sub) << "filed under its identifier";
    EXPECT_FALSE(CWnd().SubclassDlgItem(10, &formWnd));
    FlushDeferredDeletes();
}

// ---------------------------------------------------------------------------
// Creation

class WndCreation : public ::testing::Test
{
protected:
    void SetUp() override { m_parent = std::make_unique<CWnd>(&m_form); }
    void TearDown() override
    {
        m_parent.reset();
        FlushDeferredDeletes();
    }

    QWidget m_form;
    std::unique_ptr<CWnd> m_parent;
};

TEST_F(WndCreation, AWindowGetsItsWidgetAndIsShownOnlyWithTheVisibleStyle)
{
    for (const unsigned int visible : {0u, static_cast<unsigned int>(WS_VISIBLE)}) {
        PlainWindow wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", visible, 10, 20, 200, 100, nullptr, 0));
        ASSERT_NE(wnd.made, nullptr);
        EXPECT_EQ(wnd.GetSafeHwnd(), wnd.made.data());
        EXPECT_EQ(wnd.GetWindowWidget(), wnd.made.data());
        EXPECT_EQ(CWnd::FromHandle(wnd.made), &wnd);
        EXPECT_EQ(wnd.IsWindowVisible(), visible != 0 ? 1 : 0);
        EXPECT_EQ(wnd.GetParent(), nullptr);
        ASSERT_EQ(wnd.sizes.size(), 1u);
        EXPECT_EQ(wnd.sizes[0], (std::vector<int>{0, 200, 100})) << "OnSize with the client size";
        QPointer<QWidget> widget = wnd.made;
        EXPECT_TRUE(wnd.DestroyWindow()) << "it owns the widget it made";
        EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
        FlushDeferredDeletes();
        EXPECT_EQ(widget, nullptr);
    }
}

TEST_F(WndCreation, AControlIsTaggedStyledAndFiledWithItsParent)
{
    EditControl edit;
    const CRect rect(5, 6, 105, 26);
    ASSERT_TRUE(edit.Create(nullptr, "text", WS_VISIBLE | WS_TABSTOP, rect, m_parent.get(), 77));
    QWidget* widget = edit.GetSafeHwnd();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget, edit.GetControlWidget());
    EXPECT_EQ(widget->parentWidget(), &m_form) << "made on the owner widget";
    EXPECT_EQ(edit.GetWindowWidget(), &m_form);
    EXPECT_EQ(static_cast<QLineEdit*>(widget)->text(), "text");

    ControlID id{0, 0};
    ASSERT_EQ(GetControlID(widget, &id), 0);
    EXPECT_EQ(id.id, 77);
    EXPECT_EQ(id.kind, kControlKindEdit);
    EXPECT_EQ(edit.GetDlgCtrlID(), 77);
    EXPECT_EQ(edit.GetStyle(), static_cast<unsigned int>(WS_CHILD | WS_VISIBLE | WS_TABSTOP)) << "Create adds WS_CHILD";
    EXPECT_EQ(edit.GetParent(), m_parent.get());
    EXPECT_EQ(static_cast<const CWnd&>(*m_parent).GetDlgItem(77), &edit);
    EXPECT_EQ(edit.GetControlActionCount(), 1);
    EXPECT_EQ(widget->geometry(), QRect(5, 6, 100, 20));
}

TEST_F(WndCreation, AControlInsideAnotherControlIsOwnedByItsMdiSubWindow)
{
    QMdiSubWindow sub;
    auto* inner = new QWidget;
    sub.setWidget(inner);
    auto* host = new QLineEdit(inner);
    Tag(host, 3, kControlKindEdit);

    EditControl edit;
    ASSERT_TRUE(edit.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, host, 4));
    EXPECT_EQ(edit.GetSafeHwnd()->parentWidget(), &sub);
    EXPECT_EQ(edit.GetWindowWidget(), &sub);
    EXPECT_EQ(edit.GetParent(), nullptr) << "the host control has no window object";
}

TEST_F(WndCreation, RefusalsAndFailures)
{
    CWnd plain;
    EXPECT_FALSE(plain.CreateEx(0, nullptr, "", 0, 0, 0, 10, 10, nullptr, 0)) << "a plain window makes no widget";

    PlainWindow refused;
    refused.preCreateResult = 0;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 10, 10, &m_form, 1));
    EXPECT_EQ(refused.postNcDestroyCalls, 1);
    EXPECT_EQ(refused.made, nullptr);
}

TEST_F(WndCreation, AFailedOnCreateLeavesNothingBehind)
{
    PlainWindow wnd;
    wnd.onCreateResult = -1;
    // OnCreate is where windows install their event filters.
    wnd.onCreate = [](PlainWindow* self) { self->RegisterForQtEvents({QEvent::Close}); };
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 10, 10, &m_form, 12));
    QPointer<QWidget> widget = wnd.made;
    ASSERT_NE(widget, nullptr) << "scheduled for deletion, not deleted yet";
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.GetWindowWidget(), nullptr);
    EXPECT_EQ(wnd.GetParent(), nullptr);
    EXPECT_EQ(static_cast<const CWnd&>(*m_parent).GetDlgItem(12), nullptr) << "no stale child-map entry";
    EXPECT_EQ(CWnd::FromHandle(widget), nullptr) << "no tie from the doomed widget";
    EXPECT_EQ(wnd.GetEventFilter(widget), nullptr);
    FlushDeferredDeletes();
    EXPECT_EQ(widget, nullptr);

    EditControl edit;
    edit.onCreateResult = 1;
    EXPECT_FALSE(edit.Create(nullptr, "", 0, CRect(0, 0, 5, 5), m_parent.get(), 13));
    EXPECT_EQ(static_cast<const CWnd&>(*m_parent).GetDlgItem(13), nullptr);
    EXPECT_EQ(edit.GetControlWidget(), nullptr);
}

// ---------------------------------------------------------------------------
// Destruction

TEST(WndDestruction, DestroyWindowWithoutOwningDetachesAndRemovesChildren)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    Tag(edit, 1, kControlKindEdit);
    CWnd wnd(&form);
    CWnd* child = wnd.GetDlgItem(1);
    ASSERT_NE(child, nullptr);
    wnd.RegisterForQtEvents({QEvent::Close});

    EXPECT_FALSE(wnd.DestroyWindow()) << "it did not make the widget";
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(&form), nullptr);
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr) << "the auto-created child was deleted";
    EXPECT_EQ(wnd.GetEventFilter(&form), nullptr);
    EXPECT_FALSE(wnd.DestroyWindow()) << "nothing left to destroy";
    FlushDeferredDeletes();
}

TEST(WndDestruction, RemovingChildrenDeletesAutoCreatedOnesAndUnlinksTheOthers)
{
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    Tag(first, 1, kControlKindEdit);
    Tag(second, 2, kControlKindEdit);
    CWnd other;
    {
        CWnd wnd(&form);
        ASSERT_NE(wnd.GetDlgItem(1), nullptr);
        ASSERT_TRUE(other.Attach(second));
        ASSERT_EQ(other.GetParent(), &wnd);
        wnd.MacSetChild(2, &other);
    }
    EXPECT_EQ(CWnd::FromHandle(first), nullptr) << "the auto-created child was deleted";
    EXPECT_EQ(other.GetParent(), nullptr);
    EXPECT_EQ(other.GetSafeHwnd(), nullptr) << "a removed child loses its widget";
    EXPECT_EQ(CWnd::FromHandle(second), nullptr);
    FlushDeferredDeletes();
}

TEST(WndDestruction, OnNcDestroyClearsTheMainAndActiveWindowReferences)
{
    QWidget widget;
    CWnd wnd(&widget);
    test::ScopedMainWnd main(&wnd);
    CWinThread* thread = AfxGetThread();
    thread->m_pMainWnd = &wnd;
    thread->m_pActiveWnd = &wnd;
    wnd.OnNcDestroy();
    EXPECT_EQ(thread->m_pMainWnd, nullptr);
    EXPECT_EQ(thread->m_pActiveWnd, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
}

// ---------------------------------------------------------------------------
// Lifetime next to the widget

TEST(WndLifetime, QtDeletingTheWidgetLeavesTheObjectWithoutOne)
{
    auto* form = new QWidget;
    auto* edit = new QLineEdit(form);
    Tag(edit, 1, kControlKindEdit);
    CWnd formWnd(form);
    formWnd.RegisterForQtEvents({QEvent::Resize});
    formWnd.RegisterForQtEvents({QEvent::Resize}, edit);
    CWnd* child = formWnd.GetDlgItem(1);
    ASSERT_NE(child, nullptr);
    child->RegisterForQtEvents({QEvent::KeyPress});

    delete form;
    EXPECT_EQ(formWnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(formWnd.GetWindowWidget(), nullptr);
    EXPECT_EQ(formWnd.GetEventFilter(form), nullptr) << "filters of deleted widgets are dropped";
    EXPECT_EQ(formWnd.GetEventFilter(edit), nullptr);
    EXPECT_EQ(child->GetSafeHwnd(), nullptr);
    EXPECT_EQ(child->GetControlWidget(), nullptr);
    EXPECT_FALSE(formWnd.DestroyWindow());
    FlushDeferredDeletes();
}

TEST(WndLifetime, DeleteOnCloseIsNoticed)
{
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->show();
    CWnd wnd(widget);
    widget->close();
    FlushDeferredDeletes();
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
}

TEST(WndLifetime, AnObjectGoingFirstLeavesAnInertFilterAndNoTie)
{
    QWidget widget;
    auto wnd = std::make_unique<CWnd>(&widget);
    wnd->RegisterForQtEvents({QEvent::Close});
    QPointer<Qt2MfcEventFilter> filter = wnd->GetEventFilter();
    wnd.reset();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetTarget(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(&widget), nullptr);
    widget.show();
    EXPECT_TRUE(widget.close()) << "events pass through untouched";
    FlushDeferredDeletes();
    EXPECT_EQ(filter, nullptr);
}

TEST(WndLifetime, ParentLinksToADeletedWindowAreCleared)
{
    QWidget parentWidget;
    QWidget childWidget;
    auto parent = std::make_unique<CWnd>(&parentWidget);
    test::ScopedMainWnd main(parent.get());
    CWnd attached;
    attached.Attach(&childWidget);
    ASSERT_EQ(attached.GetParent(), parent.get()) << "a window's parent is the main window";
    parent.reset();
    EXPECT_EQ(attached.GetParent(), nullptr);
    EXPECT_EQ(attached.GetTopLevelParent(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "nor does the module keep a main window that is gone";
}

// ---------------------------------------------------------------------------
// Identity and the lookup of controls

class WndLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_group = new QWidget(&m_form);
        m_edit = new QLineEdit(m_group);
        m_button = new QPushButton(&m_form);
        m_table = new QTableWidget(&m_form);
        m_progress = new QProgressBar(&m_form);
        Tag(m_button, 1, kControlKindButton);
        Tag(m_edit, 1, kControlKindEdit);
        Tag(m_table, 2, kControlKindTable);
        Tag(m_progress, 3, kControlKindProgressBar);
        // Attached, so that the window widget is set as for a dialog.
        m_wnd = std::make_unique<CWnd>();
        m_wnd->Attach(&m_form);
    }
    void TearDown() override
    {
        m_wnd.reset();
        FlushDeferredDeletes();
    }

    QWidget m_form;
    QWidget* m_group = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_button = nullptr;
    QTableWidget* m_table = nullptr;
    QProgressBar* m_progress = nullptr;
    std::unique_ptr<CWnd> m_wnd;
};

TEST_F(WndLookup, MakesOneWindowObjectPerControlAndAnswersFromTheChildMapAfterwards)
{
    const CWnd& constWnd = *m_wnd;
    EXPECT_EQ(constWnd.GetDlgItem(1), nullptr) << "the constant form only reads the child map";

    CWnd* item = m_wnd->GetDlgItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSafeHwnd(), m_edit) << "edit controls are tried before buttons";
    EXPECT_EQ(item->GetControlKind(), kControlKindEdit);
    EXPECT_TRUE(item->IsAutoCreated());
    EXPECT_EQ(item->GetWindowWidget(), &m_form);
    EXPECT_EQ(item->GetParent(), m_wnd.get()) << "its Qt parent has no window object: the looking window";
    EXPECT_EQ(CWnd::FromHandle(m_edit), item);
    EXPECT_EQ(constWnd.GetDlgItem(1), item);
    EXPECT_EQ(m_wnd->GetDlgItem(1), item);
    EXPECT_EQ(m_wnd->MacGetChildId(item), 1);

    QWidget* widget = nullptr;
    EXPECT_EQ(m_wnd->GetDlgItem(1, &widget), m_edit);
    EXPECT_EQ(widget, m_edit);
}

TEST_F(WndLookup, ControlsWithoutAWindowClassYieldNullUnlessBoundBefore)
{
    EXPECT_EQ(m_wnd->GetDlgItem(2), nullptr) << "a table";
    EXPECT_EQ(m_wnd->GetDlgItem(3), nullptr) << "a progress bar";
    EXPECT_EQ(m_wnd->GetDlgItem(99), nullptr) << "no such identifier";

    CWnd bound;
    bound.SubclassDlgItem(1, m_wnd.get());
    EXPECT_EQ(m_wnd->GetDlgItem(1), &bound);
}

TEST_F(WndLookup, AControlAlreadyBoundIsAnsweredWithItsObject)
{
    CWnd existing(m_edit);
    EXPECT_EQ(m_wnd->GetDlgItem(1), &existing);
    EXPECT_EQ(static_cast<const CWnd&>(*m_wnd).GetDlgItem(1), nullptr) << "not filed";
}

TEST_F(WndLookup, AControlReplacedOnTheFormIsFoundAgain)
{
    CWnd* first = m_wnd->GetDlgItem(1);
    ASSERT_NE(first, nullptr);
    delete m_edit;
    auto* replacement = new QLineEdit(m_group);
    Tag(replacement, 1, kControlKindEdit);
    CWnd* second = m_wnd->GetDlgItem(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSafeHwnd(), replacement);
}

TEST_F(WndLookup, ChangingIdentifiers)
{
    CWnd* item = m_wnd->GetDlgItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->SetDlgCtrlID(11), 1);
    EXPECT_EQ(static_cast<const CWnd&>(*m_wnd).GetDlgItem(11), item) << "re-filed under the new identifier";
    EXPECT_EQ(static_cast<const CWnd&>(*m_wnd).GetDlgItem(1), nullptr);
    EXPECT_EQ(GetDlgCtrlID(m_edit), 11);

    EXPECT_EQ(CWnd(m_table).SetDlgCtrlID(5), 0) << "a control without parent object answers 0";
    EXPECT_EQ(GetDlgCtrlID(m_table), 5) << "yet carries the new identifier";

    EXPECT_EQ(m_wnd->GetDlgCtrlID(), 0);
    EXPECT_EQ(m_wnd->SetDlgCtrlID(300), 0);
    EXPECT_EQ(m_wnd->SetDlgCtrlID(301), 300);
    EXPECT_EQ(m_form.property(CWnd::kWindowPropertyIdTag).toInt(), 301) << "a window keeps a plain integer";
    EXPECT_TRUE(IsValidWindowPtr(&m_form));
}

TEST_F(WndLookup, DescendantSearch)
{
    EXPECT_EQ(m_wnd->GetDescendantWindow(1, 0), nullptr) << "the edit control has no window object yet";
    CWnd* item = m_wnd->GetDlgItem(1);
    EXPECT_EQ(m_wnd->GetDescendantWindow(1, 1), item);
    EXPECT_EQ(CWnd::GetDescendantWindow(m_group, 1, 1), item);
    EXPECT_EQ(m_wnd->GetDescendantWindow(42, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Styles

TEST(WndStyles, ControlsStoreTheirStylesWindowsComputeThem)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    Tag(edit, 1, kControlKindEdit);
    CWnd control(edit);
    EXPECT_EQ(control.GetStyle(), static_cast<unsigned int>(WS_CHILD));
    EXPECT_TRUE(control.ModifyStyle(0, WS_TABSTOP));
    EXPECT_EQ(control.GetStyle(), static_cast<unsigned int>(WS_CHILD | WS_TABSTOP));
    EXPECT_FALSE(control.ModifyStyle(0, WS_TABSTOP)) << "no change";
    EXPECT_TRUE(control.ModifyStyle(WS_CHILD, 0, SWP_NOZORDER));
    EXPECT_EQ(control.GetStyle(), static_cast<unsigned int>(WS_TABSTOP));

    EXPECT_EQ(control.GetExStyle(), 0u);
    EXPECT_TRUE(control.ModifyStyleEx(0, 0x200));
    EXPECT_TRUE(control.ModifyStyleEx(0, 0x4));
    EXPECT_EQ(control.GetExStyle(), 0x204u) << "extended styles accumulate";

    CWnd window(&form);
    EXPECT_TRUE(window.ModifyStyle(0, WS_HSCROLL)) << "a change is reported";
    EXPECT_EQ(window.GetStyle() & WS_HSCROLL, 0u) << "yet a window's style is its widget's state";
    EXPECT_EQ(window.GetExStyle(), 0u);
}

} // namespace
} // namespace qn

#include "WndTest.moc"
