#include "Dialogs/Structure/ScrStrucDlg.h"

#include "Dialogs/MessageBoxes/ChxMessageBox.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CScrStrucInfoDlg, CDialog)
IMPLEMENT_DYNAMIC(CScrStrucDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CScrStrucDlg>;
using InfoFormImpl = QNQtDialogUIImpl<Ui::CScrStrucInfoDlg>;

constexpr unsigned kMessageNoParent = 1152;
constexpr unsigned kInfoDerived = 1158;
constexpr unsigned kInfoDerivedRemoved = 1159;
constexpr unsigned kInfoNew = 1160;
constexpr unsigned kInfoChildOf = 1161;
constexpr unsigned kInfoNoParent = 1162;
constexpr unsigned kInfoOriginal = 1163;
constexpr unsigned kProductTitle = 57344;
constexpr unsigned kDoNotShowAgain = 124;
constexpr unsigned kBeepInformation = 0x40;
constexpr unsigned kIconExclamation = 48;
constexpr unsigned kIconInformation = 0x40;
constexpr int kLimits[] = {0, 0, 0, CScrStrucTree::kMaxScoreParts, CScrStrucTree::kMaxStaves,
                           CScrStrucTree::kMaxVoices};

const char* const kHeaderNames[] = {"labelEnfDocs", "labelScoreParts", "labelParts", "labelVoices"};

// Mouse and size events of the paint frame go to the dialog in the
// frame's own coordinates.
class ViewEvents : public QObject
{
public:
    ViewEvents(CScrStrucDlg* dialog, QObject* parent) : QObject(parent), m_pDialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto flags = [](const QMouseEvent* e) {
            unsigned f = 0;
            if (e->modifiers() & Qt::ShiftModifier)
                f |= CScrStrucDlg::kShift;
            if (e->modifiers() & Qt::ControlModifier)
                f |= CScrStrucDlg::kControl;
            return f;
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            const CPoint p(e->pos().x(), e->pos().y());
            if (e->button() == Qt::LeftButton)
                m_pDialog->ViewLButtonDown(flags(e), p);
            else if (e->button() == Qt::RightButton)
                m_pDialog->ViewRButtonDown(flags(e), p);
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            m_pDialog->ViewMouseMove(flags(e), CPoint(e->pos().x(), e->pos().y()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                m_pDialog->ViewLButtonUp(flags(e), CPoint(e->pos().x(), e->pos().y()));
            return true;
        }
        case QEvent::Resize: {
            auto* widget = static_cast<QWidget*>(watched);
            m_pDialog->SetViewSize(widget->width(), widget->height());
            m_pDialog->AdjustStrucTreeView();
            m_pDialog->SetScrollMetrics();
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CScrStrucDlg* m_pDialog;
};

CString Loaded(unsigned id)
{
    return CString::LoadString_(id);
}

// The text of a string with its one %s replaced by a name, as it is: a
// name holding % signs is shown, never read as a format.
CString WithName(unsigned id, const CString& name)
{
    std::string text = Loaded(id).GetString();
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name.GetString());
    return CString(text);
}

} // namespace

// --- Item Properties ---------------------------------------------------------

CScrStrucInfoDlg::CScrStrucInfoDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new InfoFormImpl;
        CWnd* owner = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        const Ui::CScrStrucInfoDlg& form = ui->GetForm();
        SetControlID(form.lineEdit, kName, kControlKindEdit);
        SetControlID(form.text, kText, kControlKindStatic);
        return dialog;
    });
}

void CScrStrucInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
    DDX_Text(pDX, kText, m_strInfo);
}

int CScrStrucInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* name = GetDlgItem(kName))
        name->EnableWindow(m_bNameEditable ? 1 : 0);
    return 1;
}

// --- Score Structure -----------------------------------------------------------

CScrStrucDlg::CScrStrucDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    m_tree.SetShownColumns(4);
    m_view.SetTree(&m_tree);
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* owner = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        const Ui::CScrStrucDlg& form = ui->GetForm();
        const struct
        {
            QPushButton* button;
            int id;
            void (CScrStrucDlg::*handler)();
        } buttons[] = {
            {form.btnAdd, kAdd, &CScrStrucDlg::OnInsert},
            {form.btnRemove, kRemove, &CScrStrucDlg::OnDelete},
            {form.btnDuplicate, kDuplicate, &CScrStrucDlg::OnDuplicate},
            {form.btnReset, kReset, &CScrStrucDlg::OnReset},
            {form.btnArrange, kArrange, &CScrStrucDlg::OnArrange},
            {form.btnMerge, kMerge, &CScrStrucDlg::OnMerge},
            {form.btnJoin, kJoin, &CScrStrucDlg::OnJoin},
        };
        for (const auto& b : buttons) {
            SetControlID(b.button, b.id, kControlKindButton);
            const auto handler = b.handler;
            QObject::connect(b.button, &QAbstractButton::clicked, dialog, [this, handler] { (this->*handler)(); });
        }
        SetControlID(form.checkBoxShowVoices, kShowVoices, kControlKindCheckBox);
        QObject::connect(form.checkBoxShowVoices, &QAbstractButton::clicked, dialog, [this] { OnShowVoices(); });
        SetControlID(form.paintFrame, kView, kControlKindStatic);
        SetControlID(form.scrollBar, kScrollBar, kControlKindScrollBar);
        QScrollBar* bar = form.scrollBar;
        QObject::connect(bar, &QAbstractSlider::actionTriggered, dialog, [this, bar](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: OnVScroll(1, 0); break;
            case QAbstractSlider::SliderSingleStepSub: OnVScroll(0, 0); break;
            case QAbstractSlider::SliderPageStepAdd: OnVScroll(3, 0); break;
            case QAbstractSlider::SliderPageStepSub: OnVScroll(2, 0); break;
            case QAbstractSlider::SliderToMinimum: OnVScroll(6, 0); break;
            case QAbstractSlider::SliderToMaximum: OnVScroll(7, 0); break;
            case QAbstractSlider::SliderMove: OnVScroll(5, bar->sliderPosition()); break;
            default: break;
            }
        });
        form.paintFrame->SetTarget(&m_view);
        form.paintFrame->setMouseTracking(false);
        form.paintFrame->installEventFilter(new ViewEvents(this, dialog));
        form.labelInfo->setText(form.labelInfo->text().arg(QCoreApplication::translate("CScrStrucDlg", "Ctrl")));
        if (QPushButton* ok = form.buttonBox->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("CScrStrucDlg", "Apply to New"));
        return dialog;
    });
}

void CScrStrucDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kView, m_view);
}

int CScrStrucDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* frame = GetSafeHwnd() != nullptr ? GetSafeHwnd()->findChild<QWidget*>("paintFrame") : nullptr)
        SetViewSize(frame->width(), frame->height());
    ImportTree();
    AdjustStrucTreeView();
    SetScrollMetrics();
    CheckDlgButton(kShowVoices, m_tree.GetShownColumns() == 4 ? 1 : 0);
    GrayOut();
    OnArrange();
    return 1;
}

bool CScrStrucDlg::ImportTree()
{
    m_tree = m_srcTree;
    m_tree.UpdateMatrix();
    return true;
}

void CScrStrucDlg::ExportTree()
{
    m_srcTree = m_tree;
    m_srcTree.SetShownColumns(m_tree.GetShownColumns());
    m_srcTree.UpdateMatrix();
}

void CScrStrucDlg::Repaint()
{
    if (QWidget* w = GetSafeHwnd())
        if (QWidget* frame = w->findChild<QWidget*>("paintFrame"))
            frame->update();
}

void CScrStrucDlg::Changed()
{
    m_tree.UpdateMatrix();
    SetScrollMetrics();
    Repaint();
    GrayOut();
}

void CScrStrucDlg::GrayOut()
{
    const int n = m_tree.CountSelection();
    bool voice = false;
    for (const CScrStrucElem& e : m_tree.Column(3).m_elems)
        voice = voice || e.IsSelected();
    CPoint first;
    const int c = m_tree.FindFirstSelection(first) ? first.x : -1;
    const struct
    {
        int id;
        bool on;
    } rules[] = {
        {kAdd, n < 2 && !voice},
        {kRemove, n > 0},
        {kDuplicate, n == 1 && !voice},
        {kMerge, n >= 2 && !voice && (c == 0 || c == 1)},
        {kJoin, n >= 2 && !voice && c == 1},
    };
    for (const auto& r : rules)
        if (CWnd* control = GetDlgItem(r.id))
            control->EnableWindow(r.on ? 1 : 0);
}

int CScrStrucDlg::Insert(const CPoint& cell)
{
    m_tree.UnselectAll(-1);
    const int made = m_tree.InsertCell(cell);
    if (made < 0)
        return made;
    const int c = cell.x;
    if (c > 0) {
        CScrStrucArr& column = m_tree.Column(c);
        int parent = -1;
        for (int i = made - 1; i >= 0 && parent < 0; --i) {
            CPoint p;
            if (m_tree.FindParent(p, CPoint(c, i)))
                parent = column[i].m_nParentID;
        }
        if (parent < 0 && m_tree.Column(c - 1).GetSize() > 0)
            parent = m_tree.Column(c - 1)[0].m_nID;
        column[made].m_nParentID = parent;
    } else {
        const int part = m_tree.InsertCell(CPoint(1, cell.y));
        if (part >= 0)
            m_tree.Column(1)[part].m_nParentID = m_tree.Column(0)[made].m_nID;
    }
    m_tree.Column(c)[made].SetSel(1);
    m_tree.UpdateMatrix();
    if (c == 0)
        OnArrange();
    else
        Changed();
    GrayOut();
    return made;
}

void CScrStrucDlg::OnInsert()
{
    CPoint first;
    if (m_tree.FindFirstSelection(first)) {
        Insert(CPoint(first.x, m_tree.Column(first.x)[first.y].m_nRow));
        return;
    }
    CPoint at(0, 0);
    if (QWidget* w = GetSafeHwnd())
        if (QWidget* add = w->findChild<QWidget*>("btnAdd")) {
            const QPoint p = add->mapToGlobal(QPoint(0, add->height()));
            at = CPoint(p.x(), p.y());
        }
    PopupMenu({{"Document", [this] { OnRangeInsert(kInsertDocument); }},
               {"Score Part", [this] { OnRangeInsert(kInsertDocument + 1); }},
               {"Part", [this] { OnRangeInsert(kInsertDocument + 2); }},
               {"Voice", [this] { OnRangeInsert(kInsertDocument + 3); }}},
              at);
}

void CScrStrucDlg::OnRangeInsert(unsigned id)
{
    if (id < static_cast<unsigned>(kInsertDocument) || id > static_cast<unsigned>(kInsertDocument + 3))
        return;
    Insert(CPoint(static_cast<int>(id) - kInsertDocument, 0));
}

void CScrStrucDlg::OnDelete()
{
    CPoint at;
    bool removed = false;
    if (!m_tree.FindFirstSelection(at))
        return;
    while (m_tree.FindNextSelection(at)) {
        m_tree.RemoveBranch(at);
        removed = true;
    }
    if (removed)
        Changed();
}

void CScrStrucDlg::OnDuplicate()
{
    CPoint at;
    if (!m_tree.FindFirstSelection(at))
        return;
    m_tree.UnselectAll(-1);
    const int copy = m_tree.DuplicateBranch(at, CPoint(at.x, m_tree.Column(at.x)[at.y].m_nRow + 1));
    if (copy >= 0)
        m_tree.Column(at.x)[copy].SetSel(1);
    Changed();
}

void CScrStrucDlg::OnReset()
{
    ImportTree();
    SetScrollMetrics();
    Repaint();
    GrayOut();
    OnArrange();
}

void CScrStrucDlg::OnArrange()
{
    m_tree.Arrange();
    m_tree.UpdateMatrix();
    SetScrollMetrics();
    Repaint();
}

void CScrStrucDlg::OnMerge()
{
    CPoint target;
    if (!m_tree.FindFirstSelection(target) || target.x > 1)
        return;
    const int c = target.x;
    m_tree.Column(c)[target.y].SetSel(0);
    const int n = m_tree.Column(c + 1).GetSize();
    // Identifiers stay put while indices move with removals.
    std::vector<int> others;
    for (const CScrStrucElem& e : m_tree.Column(c).m_elems)
        if (e.IsSelected())
            others.push_back(e.m_nID);
    const int targetID = m_tree.Column(c)[target.y].m_nID;
    for (int id : others) {
        const int i = m_tree.Column(c).FindIdx(id);
        if (i < 0)
            continue;
        bool copied = false;
        for (int child : m_tree.Children(CPoint(c, i))) {
            if (child >= n)
                continue;
            const CScrStrucElem& ch = m_tree.Column(c + 1)[child];
            const int copy = m_tree.DuplicateBranch(CPoint(c + 1, child), CPoint(c + 1, ch.m_nRow));
            if (copy >= 0) {
                m_tree.Column(c + 1)[copy].m_nParentID = targetID;
                copied = true;
            }
            m_tree.UpdateMatrix();
        }
        const int now = m_tree.Column(c).FindIdx(id);
        const int parentID = m_tree.Column(c)[now].m_nParentID;
        if (copied) {
            m_tree.RemoveBranch(CPoint(c, now));
            if (c == 1)
                RemoveIfEmptied(parentID);
        } else
            m_tree.Column(c)[now].SetSel(0);
        m_tree.UpdateMatrix();
    }
    OnArrange();
    GrayOut();
}

void CScrStrucDlg::RemoveIfEmptied(int documentID)
{
    // A document whose only score parts went into another one would build
    // an empty score: it goes with them.
    const int d = documentID >= 0 ? m_tree.Column(0).FindIdx(documentID) : -1;
    if (d >= 0 && m_tree.Children(CPoint(0, d)).empty())
        m_tree.RemoveBranch(CPoint(0, d));
}

void CScrStrucDlg::OnJoin()
{
    CPoint target;
    if (!m_tree.FindFirstSelection(target) || target.x != 1)
        return;
    m_tree.Column(1)[target.y].SetSel(0);
    const int targetID = m_tree.Column(1)[target.y].m_nID;
    int total = static_cast<int>(m_tree.Column(1)[target.y].m_lines.size());
    std::vector<int> others;
    for (const CScrStrucElem& e : m_tree.Column(1).m_elems)
        if (e.IsSelected())
            others.push_back(e.m_nID);
    for (int id : others) {
        int s = m_tree.Column(1).FindIdx(id);
        if (s < 0)
            continue;
        total += static_cast<int>(m_tree.Column(1)[s].m_lines.size());
        // Staves are matched by name afresh for every joined score part.
        m_tree.ResetStringCounts();
        std::vector<int> childIDs;
        for (int child : m_tree.Children(CPoint(1, s)))
            childIDs.push_back(m_tree.Column(2)[child].m_nID);
        bool joined = false;
        for (int childID : childIDs) {
            const int child = m_tree.Column(2).FindIdx(childID);
            const int t = m_tree.Column(1).FindIdx(targetID);
            if (child < 0 || t < 0)
                continue;
            CPoint at(2, child);
            const int got = m_tree.JoinBranch(at, CPoint(2, m_tree.Column(2)[child].m_nRow), CPoint(1, t), total,
                                              kJoinByName);
            if (got >= 0) {
                m_tree.Column(2)[got].m_nParentID = targetID;
                joined = true;
            }
            m_tree.UpdateMatrix();
        }
        s = m_tree.Column(1).FindIdx(id);
        const int t = m_tree.Column(1).FindIdx(targetID);
        if (joined && s >= 0 && t >= 0) {
            const CScrStrucElem source = m_tree.Column(1)[s];
            CScrStrucElem& into = m_tree.Column(1)[t];
            into.m_lines.insert(into.m_lines.end(), source.m_lines.begin(), source.m_lines.end());
            into.m_names.insert(into.m_names.end(), source.m_names.begin(), source.m_names.end());
            m_tree.RemoveJoinBranch(CPoint(1, s));
            RemoveIfEmptied(source.m_nParentID);
            m_tree.UpdateMatrix();
        } else if (s >= 0) {
            m_tree.Column(1)[s].SetSel(0);
        }
        const int after = m_tree.Column(1).FindIdx(targetID);
        if (after >= 0)
            m_tree.FillChildBranches(CPoint(1, after), total);
    }
    OnArrange();
    GrayOut();
}

void CScrStrucDlg::OnShowVoices()
{
    m_tree.SetShownColumns(IsDlgButtonChecked(kShowVoices) ? 4 : 3);
    Changed();
}

CString CScrStrucDlg::ItemInfoText(const CPoint& index)
{
    const CScrStrucElem* e = m_tree.Elem(index);
    if (e == nullptr)
        return CString();
    if (e->m_lines.empty())
        return Loaded(kInfoNew);
    CString text;
    const int source = e->m_lines[0];
    if (source < 0) {
        text = Loaded(kInfoNew);
    } else if (source == e->m_nID) {
        text = Loaded(kInfoOriginal);
    } else if (const CScrStrucElem* from = m_tree.GetElemFromID(index.x, source)) {
        text = WithName(kInfoDerived, from->JoinedNames());
    } else {
        text = Loaded(kInfoDerivedRemoved);
    }
    CPoint parent;
    if (e->m_nParentID >= 0 && index.x > 0 && m_tree.FindParent(parent, index)) {
        text += WithName(kInfoChildOf, m_tree.Elem(parent)->JoinedNames());
    } else {
        text += Loaded(kInfoNoParent);
    }
    return text;
}

void CScrStrucDlg::OnItemInfo()
{
    CPoint at;
    if (!m_tree.FindFirstSelection(at))
        return;
    CScrStrucInfoDlg info(nullptr);
    info.m_strName = m_tree.Elem(at)->JoinedNames();
    info.m_bNameEditable = at.x < 3 ? 1 : 0;
    info.m_strInfo = ItemInfoText(at);
    if (info.DoModal() != IDOK)
        return;
    CScrStrucElem* e = m_tree.Elem(at);
    if (e != nullptr && at.x < 3)
        e->m_names.assign(1, info.m_strName);
    Repaint();
}

CString CScrStrucDlg::CheckMessage(int code)
{
    if (code < 1 || code > 6)
        return CString();
    CString text;
    if (code >= 3 && code <= 5)
        text.Format(kMessageNoParent + static_cast<unsigned>(code - 1), kLimits[code]);
    else
        text = Loaded(kMessageNoParent + static_cast<unsigned>(code - 1));
    return text;
}

void CScrStrucDlg::OnOK()
{
    m_tree.ReorderAll();
    CPoint where(-1, -1);
    int code = m_tree.VerifyTree(where);
    if (code == 0)
        code = m_tree.VerifyTreeWithOrgTree(m_srcTree, where);
    if (code == 0) {
        ExportTree();
        CDialog::OnOK();
        return;
    }
    if (const CScrStrucElem* e = m_tree.Elem(where))
        MakeVisible(e->m_nRow);
    Repaint();
    GrayOut();
    AfxMessageBox(CheckMessage(code).GetString(), kIconExclamation);
}

// --- Geometry, scrolling and the mouse -----------------------------------------

void CScrStrucDlg::SetViewSize(int width, int height)
{
    m_nViewWidth = width;
    m_nViewHeight = height;
}

void CScrStrucDlg::AdjustStrucTreeView()
{
    m_view.ViewRect() = CRect(0, 0, m_nViewWidth, m_nViewHeight);
    const int width = (m_nViewWidth + CScrStrucCtrl::kGap) / 4;
    m_view.SetColumnWidth(width);
    if (QWidget* w = GetSafeHwnd())
        for (int c = 0; c < 4; ++c)
            if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(kHeaderNames[c])))
                label->setGeometry(c * width, 0, width - CScrStrucCtrl::kGap, label->height());
}

bool CScrStrucDlg::SetScrollMetrics()
{
    const CScrStrucArr& voices = m_tree.Column(3);
    const int extra = voices.GetSize() > 0 ? voices[voices.GetSize() - 1].Extent() - 1 : 0;
    const int content = (m_tree.GetMatrixHeight() + extra) * CScrStrucCtrl::kRowHeight;
    CRect& view = m_view.ViewRect();
    const int visible = view.bottom - view.top;
    QScrollBar* bar = GetSafeHwnd() != nullptr ? GetSafeHwnd()->findChild<QScrollBar*>("scrollBar") : nullptr;
    if (visible < content) {
        m_nScrollMax = content;
        m_nScrollPage = visible;
        if (bar != nullptr) {
            bar->setRange(0, std::max(0, content - visible + 1));
            bar->setPageStep(visible);
            bar->setSingleStep(CScrStrucCtrl::kRowHeight);
            bar->setValue(view.top);
            bar->setEnabled(true);
        }
        return true;
    }
    if (view.top != 0) {
        view.bottom -= view.top;
        view.top = 0;
    }
    m_nScrollMax = 0;
    m_nScrollPage = visible;
    if (bar != nullptr) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    return false;
}

void CScrStrucDlg::MakeVisible(int row)
{
    if (m_view.MakeRowVisible(row)) {
        SetScrollMetrics();
        Repaint();
    }
}

void CScrStrucDlg::OnVScroll(unsigned code, int position)
{
    const int last = std::max(0, m_nScrollMax - m_nScrollPage + 1);
    const int now = m_view.GetScrollPos();
    int next = now;
    switch (code) {
    case 0: next = now - CScrStrucCtrl::kRowHeight; break;
    case 1: next = now + CScrStrucCtrl::kRowHeight; break;
    case 2:
    case 6: next = 0; break;
    case 3:
    case 7: next = last; break;
    case 4:
    case 5: next = position; break;
    default: return;
    }
    next = std::max(0, std::min(next, last));
    if (next == now)
        return;
    CRect& view = m_view.ViewRect();
    view.top += next - now;
    view.bottom += next - now;
    if (QScrollBar* bar = GetSafeHwnd() != nullptr ? GetSafeHwnd()->findChild<QScrollBar*>("scrollBar") : nullptr) {
        const QSignalBlocker quiet(bar);
        bar->setValue(next);
    }
    Repaint();
}

bool CScrStrucDlg::InView(CPoint point) const
{
    return point.x >= 0 && point.y >= 0 && point.x < m_nViewWidth && point.y < m_nViewHeight;
}

CPoint CScrStrucDlg::ElemAt(CPoint point, CPoint* cellOut) const
{
    CPoint cell(-1, -1);
    CPoint index(-1, -1);
    if (m_view.Locate(cell, point))
        m_tree.MatrixToArray(index, cell, true);
    if (cellOut != nullptr)
        *cellOut = cell;
    return index;
}

void CScrStrucDlg::ViewLButtonDown(unsigned flags, CPoint point)
{
    m_click.Reset();
    m_bMixing = false;
    if (!InView(point))
        return;
    CPoint cell;
    const CPoint index = ElemAt(point, &cell);
    if (index.x < 0) {
        if (!(flags & kControl))
            m_tree.UnselectAll(-1);
        Repaint();
        return;
    }
    CScrStrucElem& e = m_tree.Column(index.x)[index.y];
    m_click.Set(index, cell, e.IsSelected() ? 1 : 0, m_tree.CountSelection());
    if (!e.IsSelected()) {
        const unsigned keys = flags & (kShift | kControl);
        CPoint first;
        if (keys == kShift && m_tree.FindFirstSelection(first) && first.x == index.x) {
            m_tree.UnselectAll(-1);
            m_tree.SelectCells(first, index);
        } else if (keys == kControl) {
            m_tree.UnselectAll(index.x);
            e.SetSel(1);
        } else {
            m_tree.UnselectAll(-1);
            e.SetSel(1);
        }
    }
    if (QWidget* w = GetSafeHwnd())
        if (QWidget* frame = w->findChild<QWidget*>("paintFrame"))
            frame->setCursor(Qt::SizeAllCursor);
    Repaint();
}

void CScrStrucDlg::ViewMouseMove(unsigned, CPoint point)
{
    if (!m_click.Pressed() || !InView(point))
        return;
    CPoint cell;
    if (!m_view.Locate(cell, point) || (cell.x == m_click.m_cell.x && cell.y == m_click.m_cell.y))
        return;
    const CPoint pressed = m_click.m_index;
    if (!m_tree.IsValid(pressed))
        return;
    const int pressedRow = m_tree.Column(pressed.x)[pressed.y].m_nRow;
    if (cell.x == pressed.x) {
        if (cell.y != pressedRow && m_tree.MoveSelection(pressed.x, cell.y - pressedRow)) {
            m_click.m_nFlags |= CClickState::kDragged;
            m_view.MakeRowVisible(m_tree.Column(pressed.x)[pressed.y].m_nRow);
            m_click.m_cell = cell;
            m_tree.UpdateMatrix();
            SetScrollMetrics();
            Repaint();
            return;
        }
    } else if (cell.x == pressed.x - 1) {
        CPoint parent;
        if (m_tree.MatrixToArray(parent, cell, true)) {
            const CScrStrucTree kept = m_tree;
            const int parentID = m_tree.Column(parent.x)[parent.y].m_nID;
            for (CScrStrucElem& e : m_tree.Column(pressed.x).m_elems)
                if (e.IsSelected())
                    e.m_nParentID = parentID;
            CPoint where;
            if (m_tree.VerifyTreeWithOrgTree(m_srcTree, where) == 6) {
                MessageBeep(kBeepInformation);
                m_tree = kept;
                m_click.Reset();
                m_bMixing = true;
                Repaint();
                return;
            }
            m_click.m_nFlags |= CClickState::kDragged;
            Repaint();
        }
    }
    m_click.m_cell = cell;
    if (m_view.MakeRowVisible(cell.y)) {
        m_tree.UpdateMatrix();
        SetScrollMetrics();
        Repaint();
    }
}

void CScrStrucDlg::ViewLButtonUp(unsigned flags, CPoint point)
{
    if (QWidget* w = GetSafeHwnd())
        if (QWidget* frame = w->findChild<QWidget*>("paintFrame"))
            frame->unsetCursor();
    CPoint cell;
    if (m_click.Pressed() && InView(point) && m_view.Locate(cell, point) &&
        !(m_click.m_nFlags & CClickState::kDragged) && m_tree.IsValid(m_click.m_index)) {
        CScrStrucElem& e = m_tree.Column(m_click.m_index.x)[m_click.m_index.y];
        const bool was = (m_click.m_nFlags & CClickState::kWasSelected) != 0;
        const unsigned keys = flags & (kShift | kControl);
        if (keys == kControl) {
            e.SetSel(was ? 0 : 1);
        } else if (keys != kShift) {
            m_tree.UnselectAll(-1);
            if (m_click.m_nCount < 2)
                e.SetSel(was ? 0 : 1);
            else
                e.SetSel(1);
        }
        Repaint();
    }
    if (m_bMixing && CGProperties::GetBool(kWarnMixingSetting, true)) {
        int check = 0;
        ChxMessageBox(kProductTitle, kMixingWarning, kDoNotShowAgain, kIconInformation, &check, this);
        if (check)
            if (IPropertiesOwner* owner = CGProperties::getInstance())
                owner->SetPropertyValue_bool(kWarnMixingSetting, false);
    }
    m_bMixing = false;
    GrayOut();
    m_click.Reset();
}

void CScrStrucDlg::ViewRButtonDown(unsigned, CPoint point)
{
    if (!InView(point))
        return;
    const CPoint index = ElemAt(point, nullptr);
    if (index.x < 0) {
        Repaint();
        GrayOut();
        return;
    }
    m_tree.UnselectAll(index.x);
    m_tree.Column(index.x)[index.y].SetSel(1);
    Repaint();
    CPoint screen = point;
    if (QWidget* w = GetSafeHwnd())
        if (QWidget* frame = w->findChild<QWidget*>("paintFrame")) {
            const QPoint p = frame->mapToGlobal(QPoint(point.x, point.y));
            screen = CPoint(p.x(), p.y());
        }
    PopupMenu({{"Insert", [this] { OnInsert(); }},
               {"Remove", [this] { OnDelete(); }},
               {"Duplicate", [this] { OnDuplicate(); }},
               {"Properties", [this] { OnItemInfo(); }}},
              screen);
    GrayOut();
}

void CScrStrucDlg::PopupMenu(const std::vector<std::pair<const char*, std::function<void()>>>& entries,
                             CPoint screen)
{
    CMenu menu(nullptr);
    std::function<void()> chosen;
    for (const auto& entry : entries) {
        QAction* action = menu.addAction(QCoreApplication::translate("CScrStrucDlg", entry.first));
        const std::function<void()> run = entry.second;
        QObject::connect(action, &QAction::triggered, [&chosen, run] { chosen = run; });
    }
    menu.TrackPopupMenu(0, screen.x, screen.y, this);
    // The command runs after the menu is gone.
    if (chosen)
        chosen();
}

} // namespace qn

// --- Forms ---------------------------------------------------------------------

void Ui::CScrStrucDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CScrStrucDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CScrStrucDlg"));
    dialog->resize(947, 598);
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    gridLayout = new QGridLayout(frame);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    widget = new QWidget(frame);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumHeight(20);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const struct
    {
        QLabel** label;
        const char* name;
        const char* text;
        int x;
        int width;
    } headers[] = {
        {&labelEnfDocs, "labelEnfDocs", "ENF Documents", 112, 119},
        {&labelScoreParts, "labelScoreParts", "Score Parts", 343, 87},
        {&labelParts, "labelParts", "Parts", 542, 46},
        {&labelVoices, "labelVoices", "Voices", 700, 54},
    };
    for (const auto& h : headers) {
        *h.label = new QLabel(tr(h.text), widget);
        (*h.label)->setObjectName(QString::fromLatin1(h.name));
        (*h.label)->setFrameShape(QFrame::Panel);
        (*h.label)->setFrameShadow(QFrame::Sunken);
        (*h.label)->setGeometry(h.x, 0, h.width, 19);
    }
    gridLayout->addWidget(widget, 0, 0, 3, 2);
    paintFrame = new qn::QNQtPaintFrame(frame);
    paintFrame->setObjectName(QStringLiteral("paintFrame"));
    paintFrame->setFrameShape(QFrame::StyledPanel);
    paintFrame->setFrameShadow(QFrame::Raised);
    paintFrame->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255)"));
    paintFrame->setMinimumSize(870, 450);
    paintFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout->addWidget(paintFrame, 3, 0, 1, 2);
    scrollBar = new QScrollBar(Qt::Vertical, frame);
    scrollBar->setObjectName(QStringLiteral("scrollBar"));
    gridLayout->addWidget(scrollBar, 3, 2, 1, 1);
    gridLayout_2->addWidget(frame, 0, 0, 1, 10);
    const struct
    {
        QPushButton** button;
        const char* name;
        const char* text;
    } buttons[] = {
        {&btnAdd, "btnAdd", "Add"},         {&btnRemove, "btnRemove", "Remove"},
        {&btnDuplicate, "btnDuplicate", "Duplicate"}, {&btnReset, "btnReset", "Reset"},
        {&btnArrange, "btnArrange", "Arrange"}, {&btnMerge, "btnMerge", "Merge"},
        {&btnJoin, "btnJoin", "Join"},
    };
    int column = 0;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(tr(b.text), dialog);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setAutoDefault(false);
        gridLayout_2->addWidget(*b.button, 1, column++, 1, 1);
    }
    checkBoxShowVoices = new QCheckBox(tr("Show Voices"), dialog);
    checkBoxShowVoices->setObjectName(QStringLiteral("checkBoxShowVoices"));
    gridLayout_2->addWidget(checkBoxShowVoices, 1, 7, 1, 1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QSizePolicy boxPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    boxPolicy.setHorizontalStretch(1);
    buttonBox->setSizePolicy(boxPolicy);
    gridLayout_2->addWidget(buttonBox, 1, 8, 1, 2);
    labelInfo = new QLabel(tr("Drag & drop to reorder o reconnect. | %1 + Click or Shift + Click for "
                              "multiselection. | Right click for other functions menu."),
                           dialog);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    labelInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridLayout_2->addWidget(labelInfo, 2, 0, 1, 9);
    dialog->setWindowTitle(tr("Score Structure"));
}

void Ui::CScrStrucInfoDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CScrStrucInfoDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CScrStrucInfoDlg"));
    dialog->resize(366, 134);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(tr("Name:"), dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0, 1, 1);
    lineEdit = new QLineEdit(dialog);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    gridLayout->addWidget(lineEdit, 0, 1, 1, 1);
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    gridLayout->addWidget(buttonBox, 0, 2, 2, 1);
    text = new QLabel(dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setFrameShape(QFrame::Box);
    text->setFrameShadow(QFrame::Plain);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gridLayout->addWidget(text, 1, 0, 1, 2);
    dialog->setWindowTitle(tr("Item Properties"));
}
