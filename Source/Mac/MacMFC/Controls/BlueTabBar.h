// The tabbed command bar: the main window's top tool bar, one tab widget of
// pages of command buttons.  Each page is a horizontal strip inside a scroll
// area that two arrow buttons scroll sideways when the strip is wider than
// the window.  Pages are addressed by single bits; masks name several.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;
class QSpacerItem;

namespace qn {

class CQNToolBtn;

namespace detail {

// One page: the strip of items in a scroll area, with the arrow buttons.
class QNQtBluePageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QNQtBluePageWidget(QWidget* parent = nullptr);
    ~QNQtBluePageWidget() override;

    // The strip's layout, where the items of the page go.
    QHBoxLayout* GetLayout() const;
    QWidget* GetContentsWidget() const;
    QScrollArea* GetScrollArea() const;
    CQNToolBtn* GetLeftButton() const;
    CQNToolBtn* GetRightButton() const;

private:
    struct Form;
    void OnScrollRangeChanged(int minimum, int maximum);

    std::unique_ptr<Form> m_form;
};

// A tab bar whose tabs all take the width of the widest tab laid out so far.
class QNQtBlueTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit QNQtBlueTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

    int GetWidestWidth() const { return m_nWidestWidth; }
    int GetWidestIndex() const { return m_nWidestIndex; }

protected:
    QSize tabSizeHint(int index) const override;

private:
    mutable int m_nWidestWidth = 0;
    mutable int m_nWidestIndex = 0;
};

// A tab widget with the equal-width tab bar.
class QNQtBlueTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit QNQtBlueTabWidget(QWidget* parent = nullptr);

    QNQtBlueTabBar* GetBlueTabBar() const;
};

} // namespace detail

class CBlueTabBar : public QToolBar
{
    Q_OBJECT
public:
    enum Tab : unsigned int {
        kInputOutput = 1,
        kNoteEditor = 2,
        kTools = 4,
        kPlayback = 8,
        kImageEditor = 16,
        kPrintPreview = 32,
        kAllTabs = 255
    };

    explicit CBlueTabBar(QWidget* parent = nullptr);
    ~CBlueTabBar() override;

    // The page of a bit and its strip's layout; null for any other value.
    detail::QNQtBluePageWidget* GetTabWidget(unsigned int tab) const;
    QHBoxLayout* GetTabLayout(unsigned int tab) const;
    detail::QNQtBlueTabWidget* GetTabs() const;
    // The page of the symbol locator, which has no bit and no tab.
    detail::QNQtBluePageWidget* GetSymbolLocatorPage() const;

    // Any value but a page bit makes no page current.
    void SetCurrentTab(unsigned int tab);
    // The bit of the current page; 1 when it is none of the six.
    Tab GetCurrentTab() const;
    // The bit of a page widget; 1 for any other widget.
    Tab GetTabForPageWidget(const QWidget* page) const;

    // A command button of that size appended to the page; null when the bit
    // names no page.
    CQNToolBtn* AddButton(unsigned int tab, unsigned int nID, const CSize& size);
    // The same button, not placed.
    CQNToolBtn* CreateButton(unsigned int nID, const CSize& size);
    // One item of the page: a row of buttons, one per pair, in list order.
    void AddButtonsInLayout(unsigned int tab, const std::vector<std::pair<unsigned int, CSize>>& buttons);
    // Inserts at a position of the page's strip; -1 appends.
    void AddWidget(unsigned int tab, QWidget* widget, int position = -1);
    void RemoveWidget(unsigned int tab, QWidget* widget);
    // The number of items of the page's strip; 0 for no page.
    int GetNumItems(unsigned int tab) const;
    // A thin vertical line between groups of buttons.
    void AddSeparator(unsigned int tab);
    // A stretching space that keeps the items together at the left.
    void AddSpacer(unsigned int tab);

    // The first command button of the page with that command, searching
    // nested rows of buttons too; null when none.
    CQNToolBtn* GetButton(unsigned int tab, unsigned int nID) const;
    // The first widget of the layout, depth first through nested layouts,
    // that passes the test; null when none or for a null layout.
    static QWidget* FindWidget(QLayout* layout, const std::function<bool(QWidget*)>& accept);

    // Hiding removes the page's tab; showing puts it back as the last tab
    // with its recorded text.  Other values than the six bits do nothing.
    void SetTabVisible(unsigned int tab, bool visible);
    void SetTabsVisible(unsigned int mask, bool visible);
    void SetTabEnabled(unsigned int tab, bool enabled);
    void SetTabsEnabled(unsigned int mask, bool enabled);

private:
    struct Form;
    // The index of the page bit in the form's page list; -1 for other values.
    static int PageIndexOf(unsigned int tab);
    template <class Single>
    void ForEachTabIn(unsigned int mask, Single single);

    std::unique_ptr<Form> m_form;
    std::map<unsigned int, QString> m_tabTexts;
};

} // namespace qn
