// The Spacing dialog: the vertical spacing of the laid-out system the
// editing context is in.  For each staff of the system the distance above
// and below it and the distance between its staff lines, for the system
// its spacing to the next system and the offset of its top.  Every change
// is shown in the score at once: the dialog keeps one "Change spacing"
// action open and, on each change, cancels it and applies the system's
// values again, so that the action holds exactly the final values.  Moving
// to another system and Copy commit the action as one undo step; OK commits
// it, Cancel drops what the action holds.
#pragma once

#include "Mac/MacMFC/Controls/ScrollListBox.h"
#include "UI/Dialogs/EMFPrevNextDialog.h"

class QListWidget;

namespace qn {

class CENFSystem;
class CScoreOperator;

class CENFSpacingDlg : public CEMFPrevNextDialog
{
    DECLARE_DYNAMIC(CENFSpacingDlg)
public:
    static constexpr unsigned int kTemplateId = 312;
    static constexpr int kList = 1120;
    // In-place editors of the columns 3 to 5: container, edit and spin.
    static constexpr int kTopContainer = 1113;
    static constexpr int kTopEdit = 1152;
    static constexpr int kBottomEdit = 1153;
    static constexpr int kLineEdit = 1154;
    static constexpr int kSpacingEdit = 1155;
    static constexpr int kTopOffsetEdit = 1156;
    static constexpr int kTopSpin = 2061;
    static constexpr int kBottomSpin = 2062;
    static constexpr int kLineSpin = 2063;
    static constexpr int kSpacingSpin = 2064;
    static constexpr int kTopOffsetSpin = 2065;
    static constexpr int kCopyCombo = 1138;
    static constexpr int kCopyButton = 1028;
    static constexpr unsigned int kCaption = 44114;  // "Change spacing"
    static constexpr unsigned int kUnitsSetting = 48;
    static constexpr int kTabs = 6;
    // Copy targets.
    static constexpr int kNextSystems = 0;
    static constexpr int kAllSystems = 1;

    explicit CENFSpacingDlg(CWnd* pParent = nullptr);
    ~CENFSpacingDlg() override;

    // Runs the dialog; an action it still holds when the run ends without
    // OK or Cancel (the window closed otherwise) is dropped.
    int DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    bool PreChangePrevNext() override;
    bool PreChangePrevNextWithAsk() override { return PreChangePrevNext(); }
    void PostChangePrevNext() override;

    // Takes the editing context's operator and opens the first action (the
    // dialog's start; without a window its members are the values).
    void StartOnContext();
    // The open action becomes one undo step (OK).
    void CommitChanges();
    // Row `row` of the current system becomes the edited row, its values
    // the dialog's.
    bool TakeRow(int row);

    void OnChangeDist();
    void OnChangeSysSpacing();
    void OnCopyTo();
    void OnRangeDeltaPos(unsigned int id);

    // The list rows of the current system.
    void DisplaySystem();
    void SetupSpins();
    // Starts editing the distance cell under the mouse; false when the
    // cursor is on no distance column of an enabled selected row.
    bool TryToBeginListEdit();
    bool IsListEditMode() const;
    void FinishEditMode();
    // Applies the dialog's values to the current system (with `following`
    // also to every system after it in the part) as the open action.
    void Apply(bool following);
    // Apply, then the system spacing to every system of the part and each
    // staff's distances to all its measures (the top offset stays).
    void ApplyToPart();
    // The tab stops follow the header labels.
    void AdjustTabStops();

    // Page units (1/360 mm) in the display unit of the setting, and back.
    static double ToDisplay(int pageUnits);
    static int FromDisplay(double value);
    static bool MillimetreUnits();

    CScrollListBox m_list;
    double m_dTopOffset = 0.0;
    double m_dTopDistance = 10.0;
    double m_dBottomDistance = 10.0;
    double m_dLineDistance = 10.0;
    double m_dSystemSpacing = 0.0;
    int m_nEditedRow = -1;
    int m_nCopyTarget = kAllSystems;
    CScoreOperator* m_pOperator = nullptr;
    bool m_bInitialised = false;
    int m_anTabStops[kTabs] = {15, 66, 94, 143, 200, 255};

private:
    // A value as shown and the page units it was shown for: a value the user
    // left as shown keeps its page units exactly.
    struct ShownValue
    {
        double display = 0.0;
        int pageUnits = 0;
        int Resolve(double now) const { return now == display ? pageUnits : FromDisplay(now); }
    };

    QListWidget* ListWidget() const;
    void BeginAction();
    void EndAction(bool keep);
    // Reads the five value edits without reporting: false when one of them
    // holds no number.
    bool ReadValues();
    // Writes the members into the controls without running the change
    // handlers.
    void WriteControls();
    void Repaginate();

    ShownValue m_shownTop;
    ShownValue m_shownBottom;
    ShownValue m_shownLine;
    ShownValue m_shownSpacing;
    ShownValue m_shownTopOffset;
    bool m_bActionOpen = false;
    int m_nQuiet = 0;
};

} // namespace qn
