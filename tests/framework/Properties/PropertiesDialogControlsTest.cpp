// Controls built from the declared descriptions of a property set: their
// rectangles, kinds and texts, showing one page at a time, unbinding, and
// the static control that shows colours and font names.
#include "../DialogTestSupport.h"
#include "../GdiTestSupport.h"
#include "../PropertiesTestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesItemCtrl.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <cstring>

namespace qn {
namespace {

enum : unsigned int
{
    kCtlCheckId = 400,
    kCtlCountId = 410,  // edit with up-down control 411
    kCtlRadioId = 420,  // 420, 421
    kCtlColourId = 430, // push button, swatch 430 + 0x4000
    kLevelId = 440,  // combo box
    kCtlVolumeId = 450, // slider, label 451
    kPathId = 460,   // edit, push button 461
    kCtlRatioId = 470,  // second page
};

constexpr int kX = 10;
constexpr int kY = 10;

// Right- and bottom-exclusive corners as a Qt geometry.
QRect Corners(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QWidget* WidgetOf(CWnd* window)
{
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

// Two pages: the first with one group of every control kind the builder
// makes, the second with one edit.
class GeneratedControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.InitializeProperties(false);
        owner.CreatePage("First");
        owner.CreateGroup("Group", CRect(0, 55, 500, 105));
        owner.CreateItem_bool(kCtlCheckId, false, true);
        owner.ItemCheck("Check", CRect(0, 0, 200, 20), 1);
        owner.CreateItem_int(kCtlCountId, false, 5);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 7, 1, 99, nullptr, 0u);
        owner.CreateItem_int(kCtlRadioId, false, 0);
        owner.ItemRadio(0u, CRect(0, 30, 80, 50), 1, 0);
        owner.ItemRadio(0u, CRect(90, 30, 170, 50), 1, 1);
        owner.CreateItem_dword(kCtlColourId, false, 0x0000FF);
        owner.ItemButton(0u, CRect(0, 0, 60, 20), 1);
        owner.ItemStatic("", CRect(70, 0, 90, 20), 2, 0, 0);
        owner.ItemStatic("", CRect(100, 0, 120, 20), 0, 1, 0x00FF00);
        const std::list<CString> levels{"low", "high"};
        owner.CreateItem_int(kLevelId, false, 0);
        owner.ItemCombo(&levels, CRect(0, 0, 100, 20), 1, false);
        const tagRECT label{110, 0, 140, 20};
        owner.CreateItem_int(kCtlVolumeId, false, 25);
        owner.ItemSlider(CRect(0, 0, 100, 20), 0, 100, 1, 1, &label, "%d");
        const tagRECT browse{110, 0, 170, 20};
        owner.CreateItem_string(kPathId, false, "", false);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 2, 0, 0, &browse, 0u);
        owner.CreatePage("Second");
        owner.CreateGroup("Other", CRect(0, 0, 300, 100));
        owner.CreateItem_double(kCtlRatioId, false, 1.5);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 0, 0, 0, nullptr, 0u);
    }

    CPropertiesManager& Set() { return *owner.GetPropertiesManager(); }
    CPropertyItem* Item(unsigned int id) { return Set().GetItem(id); }
    CPropertiesGroup& Group(unsigned int page) { return *Set().GetPages().at(page)->GetGroups().begin()->second; }

    // Runs the dialog; `action` sees it after the controls were built.
    void RunWithControls(const std::function<void(CDialogPropertiesManager*)>& action)
    {
        test::DialogAnswerer answerer([&](CDialog* d) {
            auto* dialog = static_cast<CDialogPropertiesManager*>(d);
            Set().CreateDialogPages(dialog, kX, kY, nullptr);
            action(dialog);
            d->EndDialog(2);
        });
        Set().DialogDoModal(nullptr, false, 0);
    }

    // Every control built for a page: the items' and the group box.
    std::vector<CWnd*> PageWindows(unsigned int page)
    {
        std::vector<CWnd*> windows;
        CPropertiesGroup& group = Group(page);
        for (const auto& [id, item] : group.GetItems())
            windows.insert(windows.end(), item->GetDialogWindows().begin(), item->GetDialogWindows().end());
        windows.insert(windows.end(), group.GetWindows().begin(), group.GetWindows().end());
        return windows;
    }

    IPropertiesOwner owner;
};

TEST_F(GeneratedControls, GroupBoxAndItemControlsSitAtTheirMovedRectangles)
{
    RunWithControls([this](CDialogPropertiesManager* d) {
        ASSERT_EQ(Group(0).GetWindows().size(), 1u);
        auto* box = qobject_cast<QGroupBox*>(WidgetOf(Group(0).GetWindows().front()));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Group");
        EXPECT_EQ(box->geometry(), Corners(10, 65, 510, 115));
        EXPECT_EQ(Group(0).GetRect(), CRect(0, 55, 500, 105)) << "the declaration stays as it was";
        // Items start 9 right of and 20 below the box's corner: (19, 85).
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kCtlCheckId))->geometry(), Corners(19, 85, 219, 105));
        // An edit with an up-down control: 2 shorter at top and bottom, 20
        // narrower, and the up-down control from 5 to 20 right of it.
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kCtlCountId))->geometry(), Corners(19, 87, 99, 103));
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kCtlCountId + 1))->geometry(), Corners(104, 87, 119, 103));
        // A plain edit is only made 2 shorter at top and bottom.
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kPathId))->geometry(), Corners(19, 87, 119, 103));
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kPathId + 1))->geometry(), Corners(129, 85, 189, 105));
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kCtlVolumeId + 1))->geometry(), Corners(129, 85, 159, 105));
        EXPECT_EQ(WidgetOf(d->GetDlgItem(kCtlRadioId + 1))->geometry(), Corners(109, 115, 189, 135));
    });
}

TEST_F(GeneratedControls, EachDescriptionGivesItsKindOfControl)
{
    RunWithControls([this](CDialogPropertiesManager* d) {
        EXPECT_EQ(qobject_cast<QCheckBox*>(WidgetOf(d->GetDlgItem(kCtlCheckId)))->text(), "Check");
        auto* upDown = dynamic_cast<CSpinButtonCtrl*>(d->GetDlgItem(kCtlCountId + 1));
        ASSERT_NE(upDown, nullptr);
        EXPECT_EQ(upDown->GetBuddy(), d->GetDlgItem(kCtlCountId));
        int lower = 0;
        int upper = 0;
        upDown->GetRange(lower, upper);
        EXPECT_EQ(lower, 1);
        EXPECT_EQ(upper, 99);
        // Only the first radio button starts a group.
        EXPECT_NE(d->GetDlgItem(kCtlRadioId)->GetStyle() & WS_GROUP, 0u);
        EXPECT_EQ(d->GetDlgItem(kCtlRadioId + 1)->GetStyle() & WS_GROUP, 0u);
        EXPECT_NE(qobject_cast<QRadioButton*>(WidgetOf(d->GetDlgItem(kCtlRadioId + 1))), nullptr);
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(d->GetDlgItem(kLevelId)));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), " low");
        EXPECT_EQ(combo->itemText(1), " high");
        auto* slider = qobject_cast<QSlider*>(WidgetOf(d->GetDlgItem(kCtlVolumeId)));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->maximum(), 100);
        EXPECT_NE(qobject_cast<QLabel*>(WidgetOf(d->GetDlgItem(kCtlVolumeId + 1))), nullptr);
        EXPECT_NE(qobject_cast<QPushButton*>(WidgetOf(d->GetDlgItem(kPathId + 1))), nullptr);
        // The colour item: its button, a swatch bound to it, a fixed swatch.
        const auto& colourWindows = Item(kCtlColourId)->GetDialogWindows();
        ASSERT_EQ(colourWindows.size(), 3u);
        auto* bound = dynamic_cast<CPropertiesItemCtrl*>(d->GetDlgItem(kCtlColourId + kAuxControlOffset));
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetItem(), Item(kCtlColourId));
        EXPECT_EQ(bound->GetColor(), -1);
        auto* fixed = dynamic_cast<CPropertiesItemCtrl*>(colourWindows.back());
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->GetItem(), nullptr);
        EXPECT_EQ(fixed->GetColor(), 0x00FF00);
    });
}

TEST_F(GeneratedControls, BuiltHiddenAndShownOnePageAtATime)
{
    RunWithControls([this](CDialogPropertiesManager*) {
        const std::vector<CWnd*> first = PageWindows(0);
        const std::vector<CWnd*> second = PageWindows(1);
        ASSERT_EQ(first.size(), 14u);
        ASSERT_EQ(second.size(), 2u);
        for (CWnd* window : first)
            EXPECT_TRUE(WidgetOf(window)->isHidden());
        Set().ShowDialogPage(1);
        for (CWnd* window : first)
            EXPECT_TRUE(WidgetOf(window)->isHidden());
        for (CWnd* window : second)
            EXPECT_FALSE(WidgetOf(window)->isHidden());
        Set().ShowDialogPage(0);
        for (CWnd* window : first)
            EXPECT_FALSE(WidgetOf(window)->isHidden());
        for (CWnd* window : second)
            EXPECT_TRUE(WidgetOf(window)->isHidden());
    });
}

TEST_F(GeneratedControls, UnbindingTwiceIsHarmlessAndTheDialogTakesItsControlsAlong)
{
    QPointer<QWidget> box;
    QPointer<QWidget> check;
    RunWithControls([&](CDialogPropertiesManager* d) {
        box = WidgetOf(Group(0).GetWindows().front());
        check = WidgetOf(d->GetDlgItem(kCtlCheckId));
        Set().DestroyDialogPages();
        test::FlushDeferredDeletes();
        EXPECT_TRUE(box.isNull()) << "the group deletes its boxes";
        EXPECT_FALSE(check.isNull()) << "item controls stay with the dialog";
        for (const auto& [id, item] : Set().GetItems())
            EXPECT_TRUE(item->GetDialogWindows().empty()) << id;
        EXPECT_TRUE(Group(0).GetWindows().empty());
        Set().DestroyDialogPages();
        EXPECT_TRUE(Group(1).GetWindows().empty());
    });
    test::FlushDeferredDeletes();
    EXPECT_TRUE(check.isNull());
    Set().DestroyDialogPages();
}

TEST_F(GeneratedControls, BuildingWithoutARunningDialogMakesNothing)
{
    CDialogPropertiesManager dialog(false, 0, nullptr);
    Set().CreateDialogPages(&dialog, kX, kY, nullptr);
    EXPECT_TRUE(Group(0).GetWindows().empty());
    EXPECT_TRUE(Item(kCtlCheckId)->GetDialogWindows().empty());
}

// --- The static control of generated pages ------------------------------------

class ItemControlPainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(100, 40);
        ASSERT_TRUE(control.Create("", 0x50010000, CRect(0, 0, 6, 4), &parent, 1));
    }
    void TearDown() override { control.DestroyWindow(); }

    std::vector<std::string> Painted()
    {
        return test::Picture(test::Render(6, 4, [this](CDC& dc) { control.OnDraw(&dc); }));
    }

    QWidget host;
    CWnd parent{&host};
    CPropertiesItemCtrl control;
};

TEST_F(ItemControlPainting, AFixedColourFillsTheWholeControl)
{
    control.SetColor(static_cast<int>(test::kRed));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}));
}

TEST_F(ItemControlPainting, AColourItemShowsItsDialogCopyFramedInBlack)
{
    CPropertyItem_dword item;
    item.SetTempValue(test::kGreen);
    item.SetValue(test::kBlue);
    control.SetItem(&item);
    const std::vector<std::string> picture = Painted();
    EXPECT_EQ(picture[0], "######");
    EXPECT_EQ(picture[1], "#gggg#");
    EXPECT_EQ(picture[3], "######");
}

TEST_F(ItemControlPainting, AFontItemShowsTheFaceNameOfItsDialogCopy)
{
    CPropertyItem_font item;
    item.SetTempValue(test::MakeFont(-12, "Courier"));
    item.SetValue(test::MakeFont(-12, "Times"));
    control.SetItem(&item);
    test::RecordingPaintDevice device;
    {
        CDC dc(nullptr, new QPainter(&device), nullptr);
        control.OnDraw(&dc);
    }
    EXPECT_EQ(device.AllText(), "Courier");
}

TEST_F(ItemControlPainting, AFaceNameFillingTheWholeRecordIsReadNoFurther)
{
    // A record read from a file need not end its face name with a zero.
    tagLOGFONTA font = test::MakeFont(-12, "");
    std::memset(font.lfFaceName, 'A', LF_FACESIZE);
    CPropertyItem_font item;
    item.SetTempValue(font);
    control.SetItem(&item);
    test::RecordingPaintDevice device;
    {
        CDC dc(nullptr, new QPainter(&device), nullptr);
        control.OnDraw(&dc);
    }
    EXPECT_EQ(device.AllText(), QString(LF_FACESIZE, 'A'));
}

TEST_F(ItemControlPainting, PlainTextsAndUnknownItemsPaintNothingOfTheirOwn)
{
    EXPECT_EQ(Painted(), (std::vector<std::string>{"......", "......", "......", "......"}));
    CPropertyItem_int item;
    control.SetItem(&item);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"......", "......", "......", "......"}));
}

TEST_F(ItemControlPainting, TheWidgetsOwnPaintGoesThroughOnDraw)
{
    control.SetColor(static_cast<int>(test::kBlue));
    const QImage image = WidgetOf(&control)->grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 0, 255));
}

} // namespace
} // namespace qn
