// The window's lookup by identifier makes the control object of each kind.
#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Controls/TabCtrl.h"
#include "Mac/MacMFC/Controls/TreeCtrl.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/WndCensus.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace qn {
namespace {

TEST(ControlLookup, EachKindGetsItsControlClass)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        unsigned int kind;
        std::function<bool(CWnd*)> isExpected;   // null: no object is made
    };
    const Case cases[] = {
        {"edit", [](QWidget* p) { return new QLineEdit(p); }, kControlKindEdit,
         [](CWnd* w) { return dynamic_cast<CEdit*>(w) != nullptr; }},
        {"combo", [](QWidget* p) { return new QComboBox(p); }, kControlKindCombo,
         [](CWnd* w) { return dynamic_cast<CComboBox*>(w) != nullptr; }},
        {"list", [](QWidget* p) { return new QListWidget(p); }, kControlKindListBox,
         [](CWnd* w) { return dynamic_cast<CListBox*>(w) != nullptr; }},
        {"scroll", [](QWidget* p) { return new QScrollBar(p); }, kControlKindScrollBar,
         [](CWnd* w) { return dynamic_cast<CScrollBar*>(w) != nullptr; }},
        {"slider", [](QWidget* p) { return new QSlider(p); }, kControlKindSlider,
         [](CWnd* w) { return dynamic_cast<CSliderCtrl*>(w) != nullptr; }},
        {"spin", [](QWidget* p) { return new QSpinBox(p); }, kControlKindSpin,
         [](CWnd* w) { return dynamic_cast<CSpinButtonCtrl*>(w) != nullptr; }},
        {"label", [](QWidget* p) { return new QLabel(p); }, kControlKindStatic,
         [](CWnd* w) { return dynamic_cast<CStatic*>(w) != nullptr; }},
        {"group", [](QWidget* p) { return new QGroupBox(p); }, kControlKindGroupBox,
         [](CWnd* w) { return dynamic_cast<CStatic*>(w) != nullptr; }},
        {"swatch", [](QWidget* p) { return new QNQtStaticColor(p); }, kControlKindStaticColor,
         [](CWnd* w) { return dynamic_cast<CStaticColor*>(w) != nullptr; }},
        {"tree", [](QWidget* p) { return new QTreeWidget(p); }, kControlKindTree,
         [](CWnd* w) { return dynamic_cast<CTreeCtrl*>(w) != nullptr; }},
        {"tabs", [](QWidget* p) { return new QTabWidget(p); }, kControlKindTabs,
         [](CWnd* w) { return dynamic_cast<CTabCtrl*>(w) != nullptr; }},
        {"table", [](QWidget* p) { return new QTableWidget(p); }, kControlKindTable, nullptr},
        {"progress", [](QWidget* p) { return new QProgressBar(p); }, kControlKindProgressBar, nullptr},
    };
    int id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        CWnd parent(&host);
        QWidget* widget = c.make(&host);
        CWnd::SetControlID(widget, ++id, c.kind);
        CWnd* object = parent.GetDlgItem(id);
        if (!c.isExpected) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(c.isExpected(object));
        EXPECT_EQ(object->GetSafeHwnd(), widget);
        EXPECT_EQ(object->GetControlKind(), c.kind);
        EXPECT_EQ(parent.GetDlgItem(id), object);   // filed once
    }
}

// A control object the lookup made belongs to the window: when a member
// control takes its identifier over, the window still deletes it with its
// children, and the pointer handed out stays good until then.
TEST(ControlLookup, AMadeObjectTakenOverByAMemberGoesWithItsWindow)
{
    struct Case
    {
        const char* name;
        std::function<void(CWnd& parent, CStatic& member, int id)> takeOver;
    };
    const Case cases[] = {
        {"subclassed", [](CWnd& parent, CStatic& member, int id) {
             EXPECT_TRUE(member.SubclassDlgItem(static_cast<unsigned int>(id), &parent));
         }},
        {"data exchange", [](CWnd& parent, CStatic& member, int id) {
             CDataExchange exchange(&parent, 0);
             DDX_Control(&exchange, id, member);
         }},
    };
    constexpr int kId = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = LiveWindowCount();
        {
            QWidget host;
            auto* label = new QLabel(&host);
            CWnd::SetControlID(label, kId, kControlKindStatic);
            CWnd parent(&host);
            CWnd* made = parent.GetDlgItem(kId);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(LiveWindowCount(), before + 2);
            {
                CStatic member;
                c.takeOver(parent, member, kId);
                EXPECT_EQ(parent.GetDlgItem(kId), &member);
                EXPECT_EQ(CWnd::FromHandle(label), &member);
                EXPECT_EQ(made->GetSafeHwnd(), label) << "still the object it was";
            }
            EXPECT_EQ(LiveWindowCount(), before + 2) << "the made object lives as long as its window";
        }
        EXPECT_EQ(LiveWindowCount(), before) << "no control object outlives its window";
    }
}

} // namespace
} // namespace qn
