// The Page Margins dialog: one page layout of the user's library, its
// paper, orientation, size, margins and name, with a preview whose margin
// lines the mouse drags.  Lengths are held in 1/360 mm and shown in inches
// or centimetres (setting 48) with one decimal; a spin box holds tenths of
// the shown unit.
#pragma once

#include "Dialogs/PageSetup/PagePreviewWnd.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"

#include <array>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qn {

class QNQtPaintFrame;

class CPageTemplateSettings : public CDialog
{
    DECLARE_DYNAMIC(CPageTemplateSettings)
public:
    static constexpr unsigned int kTemplateId = 131;

    // Edits and their spin boxes (the edit's identifier plus 16).
    static constexpr int kWidthEdit = 1152;
    static constexpr int kHeightEdit = 1153;
    static constexpr int kLeftEdit = 1154;
    static constexpr int kRightEdit = 1155;
    static constexpr int kTopEdit = 1156;
    static constexpr int kBottomEdit = 1157;
    static constexpr int kSpinOffset = 16;
    static constexpr int kTypeCombo = 1137;
    static constexpr int kOrientationCombo = 1138;
    static constexpr int kNameEdit = 1185;
    static constexpr int kPreview = 1091;

    // The flags word: the dialog itself writes an edit, selects an entry.
    static constexpr int kWritingEdit = 2;
    static constexpr int kSelectingCombo = 4;

    // Drag modes: the margin lines under the mouse.
    static constexpr int kDragLeft = 0x20;
    static constexpr int kDragRight = 0x02;
    static constexpr int kDragTop = 0x10;
    static constexpr int kDragBottom = 0x01;

    // Standard cursors.
    static constexpr int kArrowCursor = 32512;
    static constexpr int kDiagonalCursor = 32642;       // top left to bottom right
    static constexpr int kOtherDiagonalCursor = 32643;  // bottom left to top right
    static constexpr int kHorizontalCursor = 32644;
    static constexpr int kVerticalCursor = 32645;

    explicit CPageTemplateSettings(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Refuses margins that leave no room inside the page; takes the name.
    void OnOK() override;
    void InstallHandlers() override;

    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;

    void OnSelChangeType();
    void OnSelChangeOrientation();
    // Spin `id` moved: its edit shows the position, the record takes it.
    void OnRangeDeltaPos(int id);
    // Edit `id` typed: the record takes it as typed, its spin the nearest
    // position.
    void OnRangeChangeEdit(int id);

    // The standard size of the paper in the record's orientation (any
    // paper past Legal keeps its size); the controls are not touched.
    void SetAutoHeightWidth();
    // Width and height ordered by the orientation; with `update` shown.
    void VerifyOrientation(bool update);
    // The paper whose portrait size the record has: 0 to 2, else 3.
    int VerifyTypeOfPage() const;
    // The margin lines at a page point, as drag mode bits.
    int SetDragMode(int x, int y) const;
    // The cursor of a drag mode.
    static int CursorOfDragMode(int mode);
    // A dialog point in the preview's coordinates; whether it lies inside.
    bool DlgToCtrl(CPoint& point) const;
    // The record's name becomes the name field's text.
    void ApplyToManager();
    void FillControls();
    void SetPreview(int shadow);

    // Page units per shown unit (setting 48: inches or centimetres).
    static double UnitFactor();
    // The shown value and the spin position of a length.
    void SetEdit(int id, int value);
    int GetEdit(int id) const;
    void SetSpin(int id, int value);
    void SetEditAndSpin(int id, int value);

    CPageInfoManager m_PageInfoManager;
    CPageInfo m_PageInfo;
    CPagePreviewWnd m_preview;
    CString m_strName;
    int m_nFlags = 0;
    int m_nDragMode = 0;

private:
    int& FieldOf(int editId);
    void GrayOut();
    void SetCombo(int id, int index);
    QLineEdit* Edit(int id) const;
    QSpinBox* Spin(int id) const;
    double m_factor = 9144.0;
};

} // namespace qn

namespace Ui {

struct CPageTemplateSettings
{
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBoxMargins = nullptr;
    QGridLayout* marginsLayout = nullptr;
    qn::QNQtPaintFrame* framePagePreview = nullptr;
    QGroupBox* groupBoxPageLayout = nullptr;
    QGridLayout* pageLayout = nullptr;
    QLineEdit* lineEditName = nullptr;
    QComboBox* comboBoxType = nullptr;
    QComboBox* comboBoxOrientation = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // Width, height, left, right, top, bottom.
    std::array<QLineEdit*, 6> edits{};
    std::array<QSpinBox*, 6> spins{};
    std::array<QLabel*, 6> units{};

    void setupUi(QWidget* dialog);
};

} // namespace Ui
