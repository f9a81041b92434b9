// The symbol palette selector: its pages and their buttons, choosing pages
// by command, the page commands' show and hide, and the geometry kept in a
// hidden property across hiding and restarting.
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>

namespace qn {
namespace {

// A properties owner with the selector's hidden property, installed as the
// global owner for the test's lifetime.
class GeometryOwner
{
public:
    GeometryOwner() : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_binary(CPaletteSelectorDlg::kGeometryProperty, false, {});
        CGProperties::getInstance() = &m_owner;
    }
    ~GeometryOwner() { CGProperties::getInstance() = m_saved; }
    IPropertiesOwner& Owner() { return m_owner; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved;
};

class PaletteSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(selector.Create(static_cast<const char*>(nullptr)), 1); }
    void TearDown() override { selector.DestroyWindow(); }

    Ui::CPaletteSelectorDlg& Form()
    {
        return static_cast<QNQtDialogUIImpl<Ui::CPaletteSelectorDlg>*>(selector.GetQDialog()->GetUI())->GetForm();
    }

    GeometryOwner properties;
    CPaletteSelectorDlg selector;
};

TEST_F(PaletteSelectorTest, FormHoldsFourteenPagesInListOrder)
{
    QWidget* window = selector.GetSafeHwnd();
    EXPECT_EQ(window->windowTitle(), "Symbol Selection");
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    ASSERT_EQ(Form().listWidget->count(), 14);
    EXPECT_EQ(Form().listWidget->item(2)->text(), "Barlines & Repeats");
    EXPECT_EQ(Form().listWidget->item(13)->text(), "Tuplets");
    EXPECT_EQ(Form().buttonBox->standardButtons(), QDialogButtonBox::Close);
    for (int page = 0; page < 14; ++page) {
        SCOPED_TRACE(page);
        ASSERT_NE(selector.GetPageWidget(page), nullptr);
        EXPECT_EQ(selector.GetPageForWidget(selector.GetPageWidget(page)), page);
        EXPECT_EQ(Form().stackedWidget->widget(page), selector.GetPageWidget(page));
    }
    EXPECT_EQ(selector.GetPageWidget(6)->objectName(), "pageKeySignatures");
    EXPECT_EQ(selector.GetPageWidget(-1), nullptr);
    EXPECT_EQ(selector.GetPageWidget(14), nullptr);
    EXPECT_EQ(selector.GetPageForWidget(window), 14);
    EXPECT_EQ(selector.GetPageForWidget(nullptr), 14);
}

// The window is fitted to its contents and fixed at that size: the whole page
// list shows (no name cut, no scroll bars, the last page reachable) and every
// page's buttons fit beside it.
TEST_F(PaletteSelectorTest, WindowFitsThePageListAndEveryPage)
{
    selector.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    QWidget* window = selector.GetSafeHwnd();
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), window->minimumSize());

    QListWidget* list = Form().listWidget;
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect viewport = list->viewport()->rect();
    for (int row = 0; row < list->count(); ++row) {
        SCOPED_TRACE(row);
        const QRect item = list->visualItemRect(list->item(row));
        EXPECT_TRUE(viewport.contains(item.topLeft()) && viewport.bottom() >= item.bottom());
        EXPECT_GE(viewport.width(), list->fontMetrics().horizontalAdvance(list->item(row)->text()));
    }
    const QSize room = Form().stackedWidget->size();
    for (int page = 0; page < 14; ++page) {
        SCOPED_TRACE(page);
        const QSize needed = selector.GetPageWidget(page)->sizeHint();
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    }
}

TEST_F(PaletteSelectorTest, PagesAreFilledWithTheirButtons)
{
    struct Case
    {
        int page;
        int buttons;
        unsigned int first, last;   // the first and the last command of the page
    };
    const Case cases[] = {
        {0, 6, 16416, 16421},  {1, 20, 16436, 16557},  {2, 20, 16456, 16472}, {3, 9, 16447, 16451},
        {4, 17, 16504, 16517}, {5, 7, 16563, 16550},   {6, 15, 16482, 16496}, {7, 25, 16400, 16421},
        {8, 2, 16546, 16547},  {9, 10, 16422, 16431},  {10, 13, 16528, 16526}, {11, 4, 16529, 32957},
        {12, 9, 16474, 16497}, {13, 7, 16498, 16503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        QGridLayout* grid = selector.GetPageWidget(c.page)->GetButtonGrid();
        ASSERT_EQ(grid->count(), c.buttons);
        EXPECT_EQ(qobject_cast<CQNToolBtn*>(grid->itemAt(0)->widget())->GetCommandID(), c.first);
        EXPECT_EQ(qobject_cast<CQNToolBtn*>(grid->itemAt(c.buttons - 1)->widget())->GetCommandID(), c.last);
    }
}

TEST_F(PaletteSelectorTest, TheFirstPageWithTheCommandIsChosen)
{
    selector.SetCurrentPage(5);
    EXPECT_EQ(selector.GetCurrentPage(), 5);
    EXPECT_EQ(Form().stackedWidget->currentIndex(), 5);
    selector.SetCurrentPageForCommand(16416);   // on pages 0 and 7
    EXPECT_EQ(selector.GetCurrentPage(), 0);
    selector.SetCurrentPageForCommand(16410);   // a beam: page 7 only
    EXPECT_EQ(selector.GetCurrentPage(), 7);
    selector.SetCurrentPageForCommand(99);      // on no page
    EXPECT_EQ(selector.GetCurrentPage(), 7);
}

TEST_F(PaletteSelectorTest, PageCommandsShowAndHide)
{
    EXPECT_EQ(CPaletteSelectorDlg::PageForCommand(64759), 0);
    EXPECT_EQ(CPaletteSelectorDlg::PageForCommand(64772), 13);
    EXPECT_EQ(CPaletteSelectorDlg::PageForCommand(64773), 7);
    EXPECT_EQ(CPaletteSelectorDlg::PageForCommand(64758), 7);

    selector.OnPageCommand(64762);   // page 3 while hidden: shows it
    EXPECT_TRUE(selector.IsWindowVisible());
    EXPECT_EQ(selector.GetCurrentPage(), 3);
    selector.OnPageCommand(64762);   // page 3 again: hides
    EXPECT_FALSE(selector.IsWindowVisible());
    selector.OnPageCommand(64764);
    selector.OnPageCommand(64762);   // page 3 while showing page 5: switches
    EXPECT_TRUE(selector.IsWindowVisible());
    EXPECT_EQ(selector.GetCurrentPage(), 3);

    Form().buttonBox->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(selector.IsWindowVisible());
    EXPECT_NE(selector.GetSafeHwnd(), nullptr);   // hidden, not ended
}

TEST_F(PaletteSelectorTest, GeometrySurvivesHidingAndANewSelector)
{
    selector.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    selector.GetSafeHwnd()->move(123, 77);
    const QPoint placed = selector.GetSafeHwnd()->pos();
    selector.ShowWindow(SW_HIDE);
    QApplication::processEvents();
    EXPECT_FALSE(properties.Owner().GetHiddenPropertyValue_binary(CPaletteSelectorDlg::kGeometryProperty).empty());

    selector.GetSafeHwnd()->move(5, 5);
    selector.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    EXPECT_EQ(selector.GetSafeHwnd()->pos(), placed);

    CPaletteSelectorDlg next;
    ASSERT_EQ(next.Create(static_cast<const char*>(nullptr)), 1);
    next.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    EXPECT_EQ(next.GetSafeHwnd()->pos(), placed);
    next.DestroyWindow();
}

} // namespace
} // namespace qn
