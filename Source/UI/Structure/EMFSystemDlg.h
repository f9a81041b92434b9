// The System Manager: the staves of the current part, which of them the
// current system shows, their names, abbreviations and instruments, which
// voices keep their notes, and staves inserted and removed.  It edits
// detached copies (CMasterSystemInfo) and writes them back on Apply with the
// reach chosen under "Apply To", each Apply one undoable step; it steps
// through parts, pages and systems while it stays open.
//
// Two selectors decide what may be edited: the controlling system ("Active",
// the current system; "Super", the part's full staff list) and the apply
// level; kAllowTable gives, per controlling system, which controls work.
#pragma once

#include "Dialogs/Structure/MasterSystemInfo.h"
#include "Mac/MacMFC/Controls/CheckScrollListBox.h"
#include "UI/Dialogs/EMFPrevNextDialog.h"

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;

namespace qn {

class CPart;
class CScore;
class CScoreOperator;
class CVoices;

class CEMFSystemDlg : public CEMFPrevNextDialog
{
    DECLARE_DYNAMIC(CEMFSystemDlg)
public:
    static constexpr unsigned int kTemplateId = 141;
    // The result with which "Apply to New" ends the dialog.
    static constexpr int kApplyToNew = 6;

    // Controls.
    static constexpr int kList = 1120;
    static constexpr int kInsertAbove = 1024;
    static constexpr int kInsertBelow = 1025;
    static constexpr int kRemove = 1026;
    static constexpr int kApplyToNewButton = 1027;
    static constexpr int kApplyButton = 1028;
    static constexpr int kFirstVoiceCheck = 1048;
    static constexpr int kApplyVisibility = 1052;
    static constexpr int kApplyPartNames = 1053;
    static constexpr int kApplyVoices = 1054;
    static constexpr int kScopeCombo = 1136;
    static constexpr int kDummyCombo = 1137;
    static constexpr int kApplyScopeCombo = 1138;
    static constexpr int kNameEditor = 1139;
    static constexpr int kVoiceEditor = 1140;
    static constexpr int kDummyEdit = 1152;
    static constexpr int kAbbrEditor = 1153;
    static constexpr int kFirstRowCheck = 1040;
    static constexpr int kInstrumentTemplates = 2012;
    static constexpr int kFormatScore = 2187;
    static constexpr int kAddPart = 2188;

    // Levels of the controlling system and of the apply reach.
    static constexpr int kLevelSystem = 128;
    static constexpr int kLevelSystemPlus = 4;
    static constexpr int kLevelPart = 32;
    static constexpr int kLevelSuper = 8;
    static constexpr int kLevelAll = 16;
    static const int m_anLevels[2];
    static const int m_anApplyLevels[5];
    static const int m_abAllowTable[2][13];
    // Opens the next dialog on the full staff list; cleared by it.
    static bool stc_ForceVisMaster;

    // Row bits.
    static constexpr unsigned char kRowShown = 0x01;
    static constexpr unsigned char kRowOtherPart = 0x10;
    static constexpr unsigned char kRowLocked = 0x20;

    // The longest abbreviation; a longer typed name is cut to one char
    // fewer and ends in ".".
    static constexpr int kAbbrLength = 15;

    explicit CEMFSystemDlg(CWnd* pParent = nullptr);
    ~CEMFSystemDlg() override;

    static int MapContextIndex(int level);
    static int MapContextLevel(int index);
    static int MapApplyContextIndex(int level);
    static int MapApplyContextLevel(int index);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item) override;
    bool PreChangePrevNext() override;
    void PostChangePrevNext() override;
    void OnApply() override;
    CString FormatItemString(int row) override;

    // The row text of entry i: "\t%s\t%s\t%s\t%s\t%s\t%s" (name, abbreviation
    // and the four voices' instruments where the voice is used).
    CString FormatItemString(int i, const CMasterSystemInfo* names, const CMasterSystemInfo* index, int withVoices);

    // Handlers.
    void OnInsertAbove();
    void OnInsertBelow();
    void OnRemove();
    void OnOKNew();
    void OnSelChangeScope();
    void OnSelChangeApplyScope();
    void OnSetFocusScope();
    void OnRangePartCheck(unsigned int id);
    void OnRangeVoiceCheck(unsigned int id);
    void OnRangeApplyCheck(unsigned int id);
    void OnAddPart();
    // Runs the instrument templates dialog on a copy of the score's voices;
    // its OK replaces them in one step.  True when it did.  Needs only
    // m_pScoreContext: the dialog itself need not be shown.
    bool OpenInstrumentTemplates();
    void OnInstrumentTemplates() { OpenInstrumentTemplates(); }
    void OnFormatScore();
    // The tip "Adding Part to Super System" while the dialog shows the
    // super system, once a run and until its box is ticked.
    int OnDialogShown();

    // 1 when it applied (or the user chose "OK-New"), else 0; from OK
    // `result` receives the code the dialog is to end with.
    int Apply(int asOK, int* result);
    // The edits applied to another part (the copy "Apply to New" made).
    void ApplyToPart(CScoreOperator* op, CPart* part);
    void ChangeMasterSystem(CPart* part, CScoreOperator* op);
    void DeleteVoiceLines(CScoreOperator* op, int level);
    void ChangeSystemAtSystemScope(CScoreOperator* op, bool following);
    void ChangeSystemAtPartScope(CScoreOperator* op);
    void ChangeSystemAtAllScope(CPart* part, CScoreOperator* op);

    // Modes and enable rules.
    void ChangeScope();
    void EnableEditControls();
    void EnableApplyControls();
    void EnableApplyButtons();
    void EnableMSButtons();
    void DisplayVoiceChecks();
    void SetPartCheck(int unused = 0);

    // Cell editing.
    void TryToBeginListEdit(int column);
    bool IsListEditMode() const;
    void CommitListEdit();
    void CancelListEdit();
    void ApplyPartName();
    static void FillPartCombo(QComboBox* combo, const CScore* score, int row, const CMasterSystemInfo* info);
    static bool IsPartNew(const CMasterSystemInfo* info, int first, int last, int i);
    static bool SetClosestComboItem(int row, const CString& name, CMasterSystemInfo* info, const CVoices* voices);

    // Reads the current part and system with the two selectors at these
    // entries, as opening does, for a caller that applies without showing
    // the dialog.
    void ReadCurrentPosition(int scopeIndex, int applyScopeIndex);

    // The list's cell column under x (list coordinates).
    int ColumnAt(int x) const;

    // State read by the enable rules, the apply step and tests.
    CMasterSystemInfo m_infoMaster;
    CMasterSystemInfo m_infoSystem;
    CMasterSystemInfo m_infoSystemMaster;
    CMasterSystemInfo* m_pDisplayInfo = &m_infoSystemMaster;
    int m_nStaves = 0;
    std::vector<int> m_anSuperVisible;
    std::vector<int> m_anSystemVisible;
    std::vector<int>* m_pVisible = &m_anSystemVisible;
    std::vector<int> m_anOrigIndex;
    std::vector<std::array<int, 4>> m_anKeepVoice;
    std::vector<std::array<int, 4>> m_anPartVoiceUsage;
    std::vector<std::array<int, 4>> m_anSystemVoiceUsage;
    std::vector<unsigned char> m_abyRowFlags;
    int m_nFirstRow = -1;
    int m_nRows = 0;
    bool m_bVisMaster = false;
    CScoreOperator* m_pInsertionOp = nullptr;  // the operator with the insertion's action open
    // Above 0 while the dialog writes the list's rows itself: their check
    // changes are not the user's.  The list's model keeps its signals, so
    // that its view always shows the rows there are.
    int m_nListFilling = 0;
    bool m_bTipShown = false;                   // the Super System tip of this run
    bool m_bVisibilityReduced = false;
    int m_bApplyVisibility = 0;
    int m_bApplyPartNames = 0;
    int m_bApplyVoices = 0;
    int m_nScope = -1;
    int m_nApplyScope = -1;
    int m_anVoiceChecks[4] = {0, 0, 0, 0};
    // Copies of allow columns 0, 2 to 7 of the row in force, adjusted.
    int m_anAllow[8] = {};
    CString m_astrInstrNames[128];
    int m_anTabStops[7] = {12, 66, 91, 149, 208, 266, 325};
    // The open editor (0 none) and its cell: column, and the row within
    // the part while it is open.
    int m_nEditID = 0;
    CPoint m_ptEditCell{0, 0};
    CString m_strAbbr;
    CString m_strPartName;
    CCheckScrollListBox m_list;

private:
    CScore* Score() const;
    CPart* CurrentPart() const;
    CENFSystem* CurrentLine() const;
    CScoreOperator* Operator() const;
    QListWidget* ListWidget() const;
    QComboBox* Combo(int id) const;
    void InitData(bool readPart);
    void InitPartChecks();
    void DisplayAllParts();
    void InsertStave(int k);
    // A staff inserted opens one action that the next Apply (or OK) joins
    // and closes: the insertion and what the user then applies undo as one
    // step.  Cancel before that takes the insertion back.
    void CloseInsertion(bool keep);
    void ReadApplyChecks();
    void AdjustTabStops();
    bool IsCurrentPartRow(int row) const { return m_nFirstRow >= 0 && row >= m_nFirstRow && row < m_nFirstRow + m_nStaves; }
    int LocalOf(int row) const { return row - m_nFirstRow; }
    void RewriteRow(int local);
    int SelectedRow() const;
    void SelectRow(int row);
    void SetEnabled(int id, bool on);
    int Visible(int local) const;
    // Part-sized tables of at least the 100 rows the staff tables passed
    // to the score take.
    void SizeTables();
};

} // namespace qn
