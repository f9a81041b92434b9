#include "UI/Views/EMFSplitter.h"

#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "UI/Views/ScrollZoomView.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace qn {

IMPLEMENT_DYNAMIC(CEMFSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(CEMFSplitter, CSplitterWnd)
    ON_MESSAGE(CEMFSplitter::kSplitPanesMessage, OnSplitENFPanes)
END_MESSAGE_MAP()

namespace {

constexpr unsigned int kHScrollStyle = 0x00100000;
constexpr unsigned int kVScrollStyle = 0x00200000;
constexpr unsigned int kChildStyle = 0x40000000;
constexpr unsigned int kVisibleStyle = 0x10000000;
// Identifiers of the panes' own bars (clear of the pane and shared-bar
// identifiers).
constexpr unsigned int kFirstPaneBarId = 0xEB00;
constexpr float kMaxTopShare = 0.95f;
constexpr int kBarThickness = 15;

// The document of a pane view, or null.
CDocument* DocumentOf(CWnd* pane)
{
    auto* view = dynamic_cast<CView*>(pane);
    return view != nullptr ? view->GetDocument() : nullptr;
}

void ShowBars(CWnd* pane, bool horizontal, bool vertical)
{
    if (auto* view = dynamic_cast<CScrView*>(pane)) {
        view->SetVisibleScrollBar(0, horizontal);
        view->SetVisibleScrollBar(1, vertical);
    }
}

} // namespace

CEMFSplitter::CEMFSplitter() = default;

int CEMFSplitter::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                         unsigned int dwStyle, unsigned int nID)
{
    if (!CSplitterWnd::Create(pParentWnd, nMaxRows, nMaxCols, sizeMin, pContext, dwStyle, nID))
        return 0;
    QNQtSplitter* splitter = GetSplitter();
    if (splitter == nullptr)
        return 1;
    auto* filter = new LambdaEventFilter(splitter);
    filter->RegisterLambdaFilterImpl(QEvent::Resize, [this](QObject*, QEvent*) {
        if (m_pendingArrangement) {
            const std::function<void()> step = m_pendingArrangement;
            step();
        }
        return false;
    });
    splitter->installEventFilter(filter);
    delete m_pArrangeFilter.data();
    m_pArrangeFilter = filter;
    QObject::connect(splitter, &QSplitter::splitterMoved, filter, [this] { m_pendingArrangement = nullptr; });
    return 1;
}

CEMFSplitter::~CEMFSplitter()
{
    delete m_pArrangeFilter.data();
    // The panes go while their bars are still there to answer them.
    MacDestroy();
    m_paneBars.clear();
}

// ---------------------------------------------------------------------------
// Panes

std::vector<CWnd*> CEMFSplitter::Panes() const
{
    std::vector<CWnd*> panes;
    const int count = HasColumns() ? GetColumnCount() : GetRowCount();
    for (int i = 0; i < count; ++i) {
        if (CWnd* pane = HasColumns() ? GetPane(0, i) : GetPane(i, 0))
            panes.push_back(pane);
    }
    return panes;
}

void CEMFSplitter::NumberPanes()
{
    // Rows top down; columns from the right, so that the scan pane (the top
    // view) is pane 0 either way.
    const std::vector<CWnd*> panes = Panes();
    const int count = static_cast<int>(panes.size());
    for (int i = 0; i < count; ++i) {
        if (auto* pane = dynamic_cast<CEMFSplitterPane*>(panes[static_cast<size_t>(i)]))
            pane->SetPane(HasColumns() ? count - 1 - i : i, count);
    }
}

int CEMFSplitter::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (!CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext))
        return 0;
    if (CWnd* pane = GetPane(row, col))
        AddPaneBars(pane);
    NumberPanes();
    return 1;
}

void CEMFSplitter::DeleteView(int row, int col)
{
    CWnd* pane = GetPane(row, col);
    if (pane == nullptr)
        return;
    // The pane that stays shows the score.
    const std::vector<CWnd*> panes = Panes();
    if (panes.size() == 2) {
        CWnd* other = panes[0] == pane ? panes[1] : panes[0];
        if (auto* remaining = dynamic_cast<CEMFSplitterPane*>(other))
            remaining->SetPane(0, 1);
    }
    CSplitterWnd::DeleteView(row, col);
    const auto it = m_paneBars.find(pane);
    if (it != m_paneBars.end()) {
        if (QWidget* box = it->second.box.data()) {
            box->hide();
            box->deleteLater();
        }
        m_paneBars.erase(it);
    }
}

void CEMFSplitter::AddPaneBars(CWnd* pane)
{
    QNQtSplitter* splitter = GetSplitter();
    QWidget* widget = pane->GetSafeHwnd();
    const int index = splitter != nullptr && widget != nullptr ? splitter->indexOf(widget) : -1;
    if (index < 0)
        return;
    // The pane's widget steps into a box beside its two bars; the box takes
    // its place (and its size) in the splitter.
    auto* box = new QWidget;
    // The pane may shrink to the splitter's least pane size, so that the
    // shares the splitter sets are the sizes the panes get.
    box->setMinimumSize(m_pColInfo.empty() ? 0 : m_pColInfo.front().nMinSize,
                        m_pRowInfo.empty() ? 0 : m_pRowInfo.front().nMinSize);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    splitter->replaceWidget(index, box);
    grid->addWidget(widget, 0, 0);
    widget->show();

    PaneBars& entry = m_paneBars[pane];
    entry.box = box;
    const unsigned int baseId = kFirstPaneBarId + 2 * static_cast<unsigned int>(MacGetChildId(pane) & 0xFF);
    for (int nBar = 0; nBar < 2; ++nBar) {
        auto bar = std::make_unique<CScrollBar>();
        const bool vertical = nBar == 1;
        if (!bar->CreateEx(0, "SCROLLBAR", nullptr, kChildStyle | kVisibleStyle | (vertical ? SBS_VERT : SBS_HORZ),
                           0, 0, kBarThickness, kBarThickness, box, baseId + static_cast<unsigned int>(nBar), nullptr))
            continue;
        QObject::connect(bar.get(), &CScrollBar::scrollActionTriggered, bar.get(),
                         [pane, vertical](unsigned int code, unsigned int pos, CScrollBar* from) {
                             if (vertical)
                                 pane->OnVScroll(code, pos, from);
                             else
                                 pane->OnHScroll(code, pos, from);
                         });
        if (vertical)
            grid->addWidget(bar->GetSafeHwnd(), 0, 1);
        else
            grid->addWidget(bar->GetSafeHwnd(), 1, 0);
        entry.bars[nBar] = std::move(bar);
    }
    box->show();
}

CScrollBar* CEMFSplitter::GetPaneScrollBar(const CWnd* pane, int nBar) const
{
    if (nBar < 0 || nBar > 1)
        return nullptr;
    const auto it = m_paneBars.find(pane);
    return it != m_paneBars.end() ? it->second.bars[nBar].get() : nullptr;
}

void CEMFSplitter::SetScrollStyle(unsigned int dwStyle)
{
    m_bHasHScroll = (dwStyle & kHScrollStyle) != 0 ? 1 : 0;
    m_bHasVScroll = (dwStyle & kVScrollStyle) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The split

int CEMFSplitter::Extent() const
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    return HasColumns() ? client.Width() : client.Height();
}

void CEMFSplitter::SetSplitPos(float ratio)
{
    if (m_nSplitMode == kSplitOverlay) {
        m_fOverlayShare = std::clamp(ratio, 0.0f, 1.0f);
        TellOverlay();
        return;
    }
    if (QNQtSplitter* splitter = GetSplitter())
        splitter->SetSplitRatio(ratio);
}

float CEMFSplitter::GetSplitPos() const
{
    if (m_nSplitMode == kSplitOverlay)
        return m_fOverlayShare;
    QNQtSplitter* splitter = GetSplitter();
    return splitter != nullptr ? splitter->GetSplitRatio() : 0.0f;
}

float CEMFSplitter::RatioFor(int pixels) const
{
    const int extent = Extent();
    float share = extent > 0 ? static_cast<float>(pixels) / static_cast<float>(extent) : 0.0f;
    share = std::min(share, kMaxTopShare);
    // Side by side the scan pane is the second (right) widget.
    return HasColumns() ? 1.0f - share : share;
}

void CEMFSplitter::Arrange(std::function<void()> step)
{
    step();
    QWidget* widget = GetSafeHwnd();
    if (widget != nullptr && !widget->isVisible())
        m_pendingArrangement = std::move(step);
    else
        m_pendingArrangement = nullptr;
}

void CEMFSplitter::CloseTopView()
{
    Arrange([this] { SetSplitPos(HasColumns() ? 1.0f : 0.0f); });
}

void CEMFSplitter::ReopenTopView(int pixels)
{
    Arrange([this, pixels] { SetSplitPos(RatioFor(pixels)); });
}

void CEMFSplitter::ShowNormalizet2Views()
{
    Arrange([this] {
        SetSplitPos(HasColumns() ? 1.0f : 0.0f);
        SetSplitPos(RatioFor(Extent() / 2));
    });
}

void CEMFSplitter::ShowTiffOnly()
{
    // In the overlay nothing of the score needs to stay in view.
    if (m_nSplitMode == kSplitOverlay)
        SetSplitPos(1.0f);
    else
        Arrange([this] { SetSplitPos(RatioFor(Extent() - kScoreStrip)); });
}

void CEMFSplitter::Split(int position)
{
    if (HasColumns())
        SplitColumn(position);
    else
        SplitRow(position);
}

LRESULT CEMFSplitter::OnSplitENFPanes(WPARAM wParam, LPARAM)
{
    ReopenTopView(static_cast<int>(wParam));
    return 0;
}

// ---------------------------------------------------------------------------
// Rows and columns

void CEMFSplitter::PlaceTurnedPanes(int mode, CWnd* moved, CWnd* first)
{
    const bool columns = mode == kSplitColumns;
    RenumberPane(moved, columns ? IdFromRowCol(0, 1) : IdFromRowCol(1, 0));
    RenumberPane(first, IdFromRowCol(0, 0));
    m_nSplitMode = mode;
    NumberPanes();
    // The moved pane shows both bars, the first one only the bar along the
    // divider.
    ShowBars(moved, true, true);
    ShowBars(first, columns, !columns);
}

void CEMFSplitter::TellOverlay()
{
    const std::vector<CWnd*> panes = Panes();
    const bool on = m_nSplitMode == kSplitOverlay;
    for (CWnd* pane : panes)
        if (auto* view = dynamic_cast<CEMFSplitterPane*>(pane))
            view->SetOverlay(on && pane == panes.back(), m_fOverlayShare);
}

void CEMFSplitter::MakeOverlay()
{
    if (m_nSplitMode == kSplitOverlay)
        return;
    if (m_nSplitMode == kSplitColumns)
        MakeHorizontal();
    const std::vector<CWnd*> panes = Panes();
    if (m_nSplitMode != kSplitRows || panes.size() != 2)
        return;
    // The scan pane (the upper row) steps aside: the score pane takes the
    // whole area and shows the images itself.
    m_pendingArrangement = nullptr;
    const auto scan = m_paneBars.find(panes.front());
    if (scan != m_paneBars.end() && scan->second.box != nullptr)
        scan->second.box->hide();
    m_nSplitMode = kSplitOverlay;
    m_fOverlayShare = 0.5f;
    TellOverlay();
    if (CDocument* doc = DocumentOf(panes.back()))
        doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CEMFSplitter::LeaveOverlay()
{
    if (m_nSplitMode != kSplitOverlay)
        return;
    m_nSplitMode = kSplitRows;
    const std::vector<CWnd*> panes = Panes();
    if (!panes.empty()) {
        const auto scan = m_paneBars.find(panes.front());
        if (scan != m_paneBars.end() && scan->second.box != nullptr)
            scan->second.box->show();
    }
    TellOverlay();
    ShowNormalizet2Views();
}

void CEMFSplitter::MakeVertical()
{
    if (m_nSplitMode == kSplitColumns)
        return;
    LeaveOverlay();
    QNQtSplitter* splitter = GetSplitter();
    const std::vector<CWnd*> panes = Panes();
    if (splitter == nullptr || panes.size() != 2)
        return;
    CWnd* scan = panes[0];
    CWnd* score = panes[1];
    // Turning the divider reverses the widgets: the scan pane goes right.
    splitter->ChangeOrientation(Qt::Vertical);
    m_nRows = 1;
    m_nCols = splitter->count();
    m_nMaxCols = m_nMaxRows;
    m_nMaxRows = 1;
    std::swap(m_pRowInfo, m_pColInfo);
    PlaceTurnedPanes(kSplitColumns, scan, score);
    Arrange([this] { SetSplitPos(0.5f); });
    if (CDocument* doc = DocumentOf(score))
        doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CEMFSplitter::MakeHorizontal()
{
    if (m_nSplitMode == kSplitRows)
        return;
    if (m_nSplitMode == kSplitOverlay) {
        LeaveOverlay();
        if (CDocument* doc = Panes().empty() ? nullptr : DocumentOf(Panes().front()))
            doc->UpdateAllViews(nullptr, 0, nullptr);
        return;
    }
    QNQtSplitter* splitter = GetSplitter();
    const std::vector<CWnd*> panes = Panes();
    if (splitter == nullptr || panes.size() != 2)
        return;
    CWnd* first = panes[0];    // the pane at (0, 0)
    CWnd* second = panes[1];
    splitter->ChangeOrientation(Qt::Horizontal);
    if (m_nSplitMode == kSplitColumns) {
        m_nRows = m_nCols;
        m_nCols = 1;
        m_nMaxRows = m_nMaxCols;
        m_nMaxCols = 1;
        std::swap(m_pRowInfo, m_pColInfo);
    }
    PlaceTurnedPanes(kSplitRows, first, second);
    if (CDocument* doc = DocumentOf(first))
        doc->UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace qn
