#include "Mac/MacMFC/Controls/BlueTabBar.h"

#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>

#include <array>
#include <cmath>

namespace qn {

namespace {

constexpr unsigned int kLeftArrowIcon = 647965;
constexpr unsigned int kRightArrowIcon = 647966;
constexpr int kPageCount = 6;

struct PageDescription
{
    unsigned int bit;
    const char* objectName;
    const char* text;
};

const std::array<PageDescription, kPageCount + 1> kPages = {{
    {CBlueTabBar::kInputOutput, "tabInputOutput", QT_TRANSLATE_NOOP("CBlueTabBar", "Input/Output")},
    {CBlueTabBar::kNoteEditor, "tabNoteEditor", QT_TRANSLATE_NOOP("CBlueTabBar", "Note Editor")},
    {CBlueTabBar::kTools, "tabTools", QT_TRANSLATE_NOOP("CBlueTabBar", "Tools")},
    {CBlueTabBar::kPlayback, "tabPlayback", QT_TRANSLATE_NOOP("CBlueTabBar", "Playback")},
    {CBlueTabBar::kImageEditor, "tabImageEditor", QT_TRANSLATE_NOOP("CBlueTabBar", "Image Editor")},
    {CBlueTabBar::kPrintPreview, "tabPrintPreview", QT_TRANSLATE_NOOP("CBlueTabBar", "Print Preview")},
    {0, "tabSymbolLocator", QT_TRANSLATE_NOOP("CBlueTabBar", "Symbol Locator")},
}};

// The designer's sheet of the tab widget, replaced by the theme's at once.
const char* const kFormTabWidgetStyleSheet =
    "QTabWidget::pane { background: #0b74c3; }\n"
    "QTabWidget::tab-bar { height: 38px; left: 58px; }\n"
    "QTabBar::tab { background: #0b74c3; color: #00ff40; border-top-left-radius: 5px; "
    "border-top-right-radius: 5px; min-width: 144px; min-height: 38px; }\n"
    "QTabBar::tab:selected { background: #ececec; color: #ff0505; }\n"
    "QTabBar::tab:!selected:hover { background: #1f5074; }\n"
    "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6; }\n";

CQNToolBtn* AsToolButton(QWidget* widget)
{
    return qobject_cast<CQNToolBtn*>(widget);
}

} // namespace

// ---------------------------------------------------------------------------
// One page

namespace detail {

struct QNQtBluePageWidget::Form
{
    QHBoxLayout* outerLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* contents = nullptr;
    QHBoxLayout* contentsLayout = nullptr;
    CQNToolBtn* leftButton = nullptr;
    CQNToolBtn* rightButton = nullptr;

    void Build(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("QNQtBluePageWidget"));
        page->resize(786, 84);
        outerLayout = new QHBoxLayout(page);
        outerLayout->setSpacing(0);
        const QMargins defaults = outerLayout->contentsMargins();
        outerLayout->setContentsMargins(defaults.left(), 9, defaults.right(), 6);
        scrollArea = new QScrollArea(page);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setFrameShape(QFrame::NoFrame);
        scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea->setWidgetResizable(true);
        contents = new QWidget();
        contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        contents->setGeometry(QRect(0, 0, 709, 68));
        contentsLayout = new QHBoxLayout(contents);
        contentsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
        contentsLayout->setSpacing(9);
        contentsLayout->setContentsMargins(0, 0, 0, 0);
        scrollArea->setWidget(contents);
        outerLayout->addWidget(scrollArea);
        leftButton = new CQNToolBtn(page);
        leftButton->setObjectName(QStringLiteral("leftButton"));
        outerLayout->addWidget(leftButton);
        rightButton = new CQNToolBtn(page);
        rightButton->setObjectName(QStringLiteral("rightButton"));
        outerLayout->addWidget(rightButton);
        page->setWindowTitle(QCoreApplication::translate("QNQtBluePageWidget", "Form"));
    }
};

QNQtBluePageWidget::QNQtBluePageWidget(QWidget* parent) : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->Build(this);
    for (CQNToolBtn* button : {m_form->leftButton, m_form->rightButton}) {
        button->setFixedSize(15, 45);
        button->hide();
    }
    m_form->leftButton->ChangeBitmaps(kLeftArrowIcon, false);
    m_form->rightButton->ChangeBitmaps(kRightArrowIcon, false);

    QScrollArea* area = m_form->scrollArea;
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    area->setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &QNQtBluePageWidget::OnScrollRangeChanged);
    connect(m_form->rightButton, &QToolButton::clicked, bar,
            [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    connect(m_form->leftButton, &QToolButton::clicked, bar,
            [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); });
}

QNQtBluePageWidget::~QNQtBluePageWidget() = default;

QHBoxLayout* QNQtBluePageWidget::GetLayout() const
{
    return m_form->contentsLayout;
}

QWidget* QNQtBluePageWidget::GetContentsWidget() const
{
    return m_form->contents;
}

QScrollArea* QNQtBluePageWidget::GetScrollArea() const
{
    return m_form->scrollArea;
}

CQNToolBtn* QNQtBluePageWidget::GetLeftButton() const
{
    return m_form->leftButton;
}

CQNToolBtn* QNQtBluePageWidget::GetRightButton() const
{
    return m_form->rightButton;
}

void QNQtBluePageWidget::OnScrollRangeChanged(int minimum, int maximum)
{
    if (minimum < maximum) {
        m_form->leftButton->show();
        m_form->rightButton->show();
    } else if (minimum == 0 && maximum == 0) {
        m_form->leftButton->hide();
        m_form->rightButton->hide();
    }
}

// ---------------------------------------------------------------------------
// Tab bar and tab widget

QSize QNQtBlueTabBar::tabSizeHint(int index) const
{
    QSize hint = QTabBar::tabSizeHint(index);
    if (hint.width() > m_nWidestWidth) {
        m_nWidestWidth = hint.width();
        m_nWidestIndex = index;
    }
    hint.setWidth(m_nWidestWidth);
    return hint;
}

QNQtBlueTabWidget::QNQtBlueTabWidget(QWidget* parent) : QTabWidget(parent)
{
    auto* bar = new QNQtBlueTabBar(this);
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    bar->setDrawBase(false);
    setTabBar(bar);
}

QNQtBlueTabBar* QNQtBlueTabWidget::GetBlueTabBar() const
{
    return static_cast<QNQtBlueTabBar*>(tabBar());
}

} // namespace detail

// ---------------------------------------------------------------------------
// The command bar

struct CBlueTabBar::Form
{
    QWidget* inner = nullptr;
    QVBoxLayout* layout = nullptr;
    QSpacerItem* topSpacer = nullptr;
    detail::QNQtBlueTabWidget* tabs = nullptr;
    std::array<detail::QNQtBluePageWidget*, kPageCount + 1> pages{};

    void Build(QWidget* widget)
    {
        inner = widget;
        inner->setObjectName(QStringLiteral("CBlueTabBar"));
        inner->resize(1233, 110);
        inner->setFixedHeight(110);
        inner->setStyleSheet(QStringLiteral("background: #0b74c3"));
        layout = new QVBoxLayout(inner);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        topSpacer = new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layout->addItem(topSpacer);
        tabs = new detail::QNQtBlueTabWidget(inner);
        tabs->setObjectName(QStringLiteral("tabWidget"));
        tabs->setFixedHeight(98);
        tabs->setStyleSheet(QString::fromLatin1(kFormTabWidgetStyleSheet));
        for (std::size_t i = 0; i < kPages.size(); ++i) {
            auto* page = new detail::QNQtBluePageWidget();
            page->setObjectName(QString::fromLatin1(kPages[i].objectName));
            page->setFixedHeight(60);
            pages[i] = page;
            tabs->addTab(page, QCoreApplication::translate("CBlueTabBar", kPages[i].text));
        }
        layout->addWidget(tabs);
        tabs->setCurrentIndex(3);
        inner->setWindowTitle(QCoreApplication::translate("CBlueTabBar", "Form"));
    }
};

CBlueTabBar::CBlueTabBar(QWidget* parent) : QToolBar(parent), m_form(std::make_unique<Form>())
{
    auto* inner = new QWidget(this);
    m_form->Build(inner);
    addWidget(inner);
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    const CTheme* theme = CTheme::Get();
    m_form->tabs->setStyleSheet(theme->GetBlueTabWidgetStyleSheet());
    inner->setStyleSheet(theme->GetBlueTabBarStyleSheet());
    for (int i = 0; i < kPageCount; ++i) {
        m_form->pages[i]->setStyleSheet(theme->GetBlueTabPageStyleSheet());
        m_form->pages[i]->GetContentsWidget()->setStyleSheet(theme->GetBlueTabPageStyleSheet());
    }

    for (int i = 0; i < kPageCount; ++i)
        m_tabTexts[kPages[i].bit] = m_form->tabs->tabText(m_form->tabs->indexOf(m_form->pages[i]));

    QFont font = m_form->tabs->font();
    if (font.pointSize() > 0)
        font.setPointSize(static_cast<int>(std::trunc(font.pointSize() * 1.2)));
    font.setWeight(75);
    m_form->tabs->setFont(font);
    m_form->tabs->removeTab(m_form->tabs->indexOf(m_form->pages[kPageCount]));
}

CBlueTabBar::~CBlueTabBar() = default;

int CBlueTabBar::PageIndexOf(unsigned int tab)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].bit == tab)
            return i;
    }
    return -1;
}

detail::QNQtBluePageWidget* CBlueTabBar::GetTabWidget(unsigned int tab) const
{
    const int index = PageIndexOf(tab);
    return index >= 0 ? m_form->pages[index] : nullptr;
}

QHBoxLayout* CBlueTabBar::GetTabLayout(unsigned int tab) const
{
    detail::QNQtBluePageWidget* page = GetTabWidget(tab);
    return page != nullptr ? page->GetLayout() : nullptr;
}

detail::QNQtBlueTabWidget* CBlueTabBar::GetTabs() const
{
    return m_form->tabs;
}

detail::QNQtBluePageWidget* CBlueTabBar::GetSymbolLocatorPage() const
{
    return m_form->pages[kPageCount];
}

void CBlueTabBar::SetCurrentTab(unsigned int tab)
{
    m_form->tabs->setCurrentWidget(GetTabWidget(tab));
}

CBlueTabBar::Tab CBlueTabBar::GetCurrentTab() const
{
    return GetTabForPageWidget(m_form->tabs->currentWidget());
}

CBlueTabBar::Tab CBlueTabBar::GetTabForPageWidget(const QWidget* page) const
{
    for (int i = 0; i < kPageCount; ++i) {
        if (page != nullptr && m_form->pages[i] == page)
            return static_cast<Tab>(kPages[i].bit);
    }
    return kInputOutput;
}

CQNToolBtn* CBlueTabBar::CreateButton(unsigned int nID, const CSize& size)
{
    return new CQNToolBtn(size, nID, this, static_cast<int>(CTheme::ButtonType::Toolbar), true);
}

CQNToolBtn* CBlueTabBar::AddButton(unsigned int tab, unsigned int nID, const CSize& size)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout == nullptr)
        return nullptr;
    CQNToolBtn* button = CreateButton(nID, size);
    layout->addWidget(button);
    return button;
}

void CBlueTabBar::AddButtonsInLayout(unsigned int tab, const std::vector<std::pair<unsigned int, CSize>>& buttons)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout == nullptr)
        return;
    auto* row = new QHBoxLayout();
    row->setSpacing(3);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [nID, size] : buttons)
        row->addWidget(CreateButton(nID, size));
    layout->addLayout(row);
}

void CBlueTabBar::AddWidget(unsigned int tab, QWidget* widget, int position)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout != nullptr && widget != nullptr)
        layout->insertWidget(position, widget);
}

void CBlueTabBar::RemoveWidget(unsigned int tab, QWidget* widget)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout != nullptr && widget != nullptr)
        layout->removeWidget(widget);
}

int CBlueTabBar::GetNumItems(unsigned int tab) const
{
    QHBoxLayout* layout = GetTabLayout(tab);
    return layout != nullptr ? layout->count() : 0;
}

void CBlueTabBar::AddSeparator(unsigned int tab)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout == nullptr)
        return;
    const CSize medium = CQNToolBtn::kDefaultMediumSize;
    auto* container = new QWidget(this);
    auto* containerLayout = new QHBoxLayout(container);
    containerLayout->setContentsMargins(medium.cx / 4, 0, medium.cx / 4, 0);
    auto* line = new QFrame(container);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(CTheme::Get()->GetBlueTabBarSeparatorStyleSheet(2, medium.cy));
    containerLayout->addWidget(line);
    layout->addWidget(container);
}

void CBlueTabBar::AddSpacer(unsigned int tab)
{
    QHBoxLayout* layout = GetTabLayout(tab);
    if (layout != nullptr)
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

CQNToolBtn* CBlueTabBar::GetButton(unsigned int tab, unsigned int nID) const
{
    QWidget* found = FindWidget(GetTabLayout(tab), [nID](QWidget* widget) {
        const CQNToolBtn* button = AsToolButton(widget);
        return button != nullptr && button->GetCommandID() == nID;
    });
    return AsToolButton(found);
}

QWidget* CBlueTabBar::FindWidget(QLayout* layout, const std::function<bool(QWidget*)>& accept)
{
    if (layout == nullptr)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* nested = item->layout()) {
            if (QWidget* found = FindWidget(nested, accept))
                return found;
            continue;
        }
        QWidget* widget = item->widget();
        if (widget != nullptr && accept(widget))
            return widget;
    }
    return nullptr;
}

void CBlueTabBar::SetTabVisible(unsigned int tab, bool visible)
{
    detail::QNQtBluePageWidget* page = GetTabWidget(tab);
    if (page == nullptr)
        return;
    QTabWidget* tabs = m_form->tabs;
    if (!visible) {
        tabs->removeTab(tabs->indexOf(page));
        page->hide();
        return;
    }
    if (tabs->indexOf(page) < 0)
        tabs->addTab(page, m_tabTexts[tab]);
    page->show();
}

void CBlueTabBar::SetTabEnabled(unsigned int tab, bool enabled)
{
    detail::QNQtBluePageWidget* page = GetTabWidget(tab);
    if (page == nullptr)
        return;
    page->setEnabled(enabled);
    const int index = m_form->tabs->indexOf(page);
    if (index >= 0)
        m_form->tabs->setTabEnabled(index, enabled);
}

template <class Single>
void CBlueTabBar::ForEachTabIn(unsigned int mask, Single single)
{
    for (int i = 0; i < kPageCount; ++i) {
        if ((mask & kPages[i].bit) != 0)
            single(kPages[i].bit);
    }
}

void CBlueTabBar::SetTabsVisible(unsigned int mask, bool visible)
{
    ForEachTabIn(mask, [this, visible](unsigned int tab) { SetTabVisible(tab, visible); });
}

void CBlueTabBar::SetTabsEnabled(unsigned int mask, bool enabled)
{
    ForEachTabIn(mask, [this, enabled](unsigned int tab) { SetTabEnabled(tab, enabled); });
}

} // namespace qn
