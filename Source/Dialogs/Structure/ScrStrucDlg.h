// The "Score Structure" dialog: the structure of the open scores as a tree
// of documents, score parts, parts and voices, reshaped by the user (add,
// remove, duplicate, merge, join, drag to reorder or reconnect, rename) and
// handed back at "Apply to New" when it is sound.  Building documents from
// it is the caller's.  "Item Properties" tells where an element comes from.
#pragma once

#include "Dialogs/Structure/ScrStrucCtrl.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/StructureTree/ScrStrucTree.h"

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace qn {

class QNQtPaintFrame;

// Bracketing Options writes its record back as one step), and the "Score Structure" dialog
// (Dialogs/Structure/ScrStrucDlg.h: qn::CScrStrucDlg over a working copy of the structure tree, Add,
// Remove, Duplicate, Reset, Arrange, Merge, Join (staves matched by name afresh for every joined score
// part, a document emptied by Merge or Join removed), the checks of "Apply to New" with the element at
// fault shown, qn::CScrStrucInfoDlg "Item Properties") with its view
// (Dialogs/Structure/ScrStrucCtrl.h: qn::CScrStrucCtrl columns of boxes and parent lines,
// qn::CBrushStack, the click state qn::CClickState; selection with Shift and Control, drag to reorder
// or reconnect, a reconnect that mixes voices of two staves refused with a warning once). The System
// Manager and the Re-link parts dialog step through the score, so they live with the step-through base
// in Source/UI/Structure/.
class CScrStrucInfoDlg : public CDialog
{
    DECLARE_DYNAMIC(CScrStrucInfoDlg)
public:
    static constexpr unsigned int kTemplateId = 133;
    static constexpr int kName = 1152;
    static constexpr int kText = 1153;

    explicit CScrStrucInfoDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    int m_bNameEditable = 1;
    CString m_strInfo;
    CString m_strName;
};

class CScrStrucDlg : public CDialog
{
    DECLARE_DYNAMIC(CScrStrucDlg)
public:
    static constexpr unsigned int kTemplateId = 132;
    static constexpr int kAdd = 1024;
    static constexpr int kRemove = 1025;
    static constexpr int kDuplicate = 1026;
    static constexpr int kReset = 1027;
    static constexpr int kArrange = 1028;
    static constexpr int kMerge = 1029;
    static constexpr int kJoin = 1030;
    static constexpr int kShowVoices = 1040;
    static constexpr int kView = 1119;
    static constexpr int kScrollBar = 1168;
    static constexpr int kInsertDocument = 256;  // 256 to 259: by column
    static constexpr int kItemInfo = 260;
    // Key flags of the mouse handlers.
    static constexpr unsigned kShift = 0x4;
    static constexpr unsigned kControl = 0x8;
    // The warning on a refused reconnect, and its setting.
    static constexpr unsigned kMixingWarning = 1164;
    static constexpr unsigned kWarnMixingSetting = 81;

    explicit CScrStrucDlg(CWnd* parent = nullptr);

    // The structure handed in: filled by the caller, written at a
    // successful Apply to New.
    CScrStrucTree& SourceTree() { return m_srcTree; }
    CScrStrucTree& WorkTree() { return m_tree; }
    CScrStrucCtrl& View() { return m_view; }
    CClickState& ClickState() { return m_click; }
    bool IsMixing() const { return m_bMixing; }

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Sorts, checks and, when sound, hands the tree back and ends with
    // IDOK; otherwise shows what is wrong with the element selected.
    void OnOK() override;

    bool ImportTree();
    void ExportTree();
    int Insert(const CPoint& cell);
    void GrayOut();
    void OnInsert();
    void OnRangeInsert(unsigned id);
    void OnDelete();
    void OnDuplicate();
    void OnReset();
    void OnArrange();
    // Merge and Join take score parts of other documents along; a document
    // left without score parts by them is removed.
    void OnMerge();
    void OnJoin();
    void OnShowVoices();
    void OnItemInfo();
    // The information text of "Item Properties" for an element.
    CString ItemInfoText(const CPoint& index);
    // The message of a failed check (codes 1 to 6).
    static CString CheckMessage(int code);

    // Geometry and scrolling.  Without a window the view's size is the
    // one set with SetViewSize.
    void SetViewSize(int width, int height);
    void AdjustStrucTreeView();
    bool SetScrollMetrics();
    void MakeVisible(int row);
    // codes 0 line up, 1 line down, 2 page up, 3 page down, 4/5 thumb,
    // 6 top, 7 bottom.
    void OnVScroll(unsigned code, int position);
    int GetScrollMax() const { return m_nScrollMax; }
    int GetScrollPage() const { return m_nScrollPage; }
    void SetScrollRange(int maximum, int page)
    {
        m_nScrollMax = maximum;
        m_nScrollPage = page;
    }

    // The mouse over the view, points in view coordinates.
    void ViewLButtonDown(unsigned flags, CPoint point);
    void ViewMouseMove(unsigned flags, CPoint point);
    void ViewLButtonUp(unsigned flags, CPoint point);
    void ViewRButtonDown(unsigned flags, CPoint point);

private:
    void Changed();
    void Repaint();
    // Removes the document when it has no score part left.
    void RemoveIfEmptied(int documentID);
    bool InView(CPoint point) const;
    CPoint ElemAt(CPoint point, CPoint* cellOut) const;
    void PopupMenu(const std::vector<std::pair<const char*, std::function<void()>>>& entries, CPoint screen);

    CScrStrucCtrl m_view;
    CScrStrucTree m_srcTree;
    CScrStrucTree m_tree;
    CClickState m_click;
    bool m_bMixing = false;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    int m_nScrollMax = 0;
    int m_nScrollPage = 0;
};

} // namespace qn

namespace Ui {

struct CScrStrucDlg
{
    QGridLayout* gridLayout_2 = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* gridLayout = nullptr;
    QWidget* widget = nullptr;
    QLabel* labelEnfDocs = nullptr;
    QLabel* labelScoreParts = nullptr;
    QLabel* labelParts = nullptr;
    QLabel* labelVoices = nullptr;
    qn::QNQtPaintFrame* paintFrame = nullptr;
    QScrollBar* scrollBar = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnDuplicate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnArrange = nullptr;
    QPushButton* btnMerge = nullptr;
    QPushButton* btnJoin = nullptr;
    QCheckBox* checkBoxShowVoices = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* labelInfo = nullptr;

    void setupUi(QWidget* dialog);
};

struct CScrStrucInfoDlg
{
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* text = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
