// The automatic drum track editor over a score's plan of drum patterns: the
// patterns available (built in and the user's own), their placement over
// ranges of the score's measures (a working copy of the score's plan,
// shown counted from 1), the part that carries the drum track, and the
// user's pattern files cloned and deleted.  OK (1) hands the working plan
// and the part back; 2125 asks for the opened pattern to be edited in a
// document of its own, 2126 for a new pattern document; Cancel (2).
// Clone writes and Delete removes a file at once, whatever the end.
#pragma once

#include "Score/Settings/DrumData.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Settings/DrumPatternList.h"

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace qn {

class CPart;
class CScore;
class QNQtSpinBox;

// The automatic drum track editor (Dialogs/DrumTrack/SelectAutoDrumPtrn.h: qn::CSelectAutoDrumPtrn,
// its form built in code: the patterns available, their placement over the score's measures, the drum
// part, the user's pattern files cloned and deleted)
class CSelectAutoDrumPtrn : public CDialog
{
    DECLARE_DYNAMIC(CSelectAutoDrumPtrn)
public:
    static constexpr unsigned int kTemplateId = 275;
    static constexpr int kModifyDrumTrack = 2125;
    static constexpr int kNewPattern = 2126;
    static constexpr int kPatternTable = 1173;
    static constexpr int kInsert = 2012;
    static constexpr int kInsertSilents = 2015;
    static constexpr int kSwapPrev = 2016;
    static constexpr int kSwapNext = 2017;
    static constexpr int kPlacements = 2019;
    static constexpr int kInsertionEdit = 2022;
    static constexpr int kInsertionSpin = 2026;
    static constexpr int kBeginEdit = 2027;
    static constexpr int kEndEdit = 2028;
    static constexpr int kBeginSpin = 2029;
    static constexpr int kEndSpin = 2030;
    static constexpr int kPartBox = 2076;
    static constexpr int kPartLabel = 2077;
    static constexpr int kRemove = 3;
    static constexpr int kDeleteAll = 1306;

    // One available pattern file, with its header.
    struct DrumName
    {
        CString name;
        int beats = 1;
        int measures = 1;
        int style = 0;
        bool builtIn = false;
        // More beats first; among equal beats, names in descending byte order.
        static bool CompareDrumNames(const DrumName& a, const DrumName& b);
    };

    // The score's plan and drum part (else its first part) to start from.
    CSelectAutoDrumPtrn(CScore* score, CWnd* pParent);

    int OnInitDialog() override;

    // The working plan and the part that is to carry the drum track.
    CDrumPatternList m_patterns;
    CPart* m_pPart = nullptr;
    // The pattern Modify hands out.
    CDrumData m_openedPattern;
    // Where Insert places, counted from 1.
    unsigned int m_nInsertionMeasure = 1;

    // The user's actions (the form's signals reach them).
    void OnBnClickedAdd();
    void OnBnClickedAddsilent();
    void OnRemove();
    void OnNodrumtrack();
    void OnSwapPrev();
    void OnSwapNext();
    void OnEnChangeCurrBegin();
    void OnEnChangeCurrEnd();
    void OnCbnSelchangePartcombo();
    void OnLbnSelchangeSelectedlist();
    void OnPatternSelectionChanged();
    void OnModifyDrumTrack();
    void OnNewPattern();
    void OnClonePattern();
    void OnDeletePattern();

    const std::vector<DrumName>& GetAvailableNames() const { return m_names; }

private:
    // The names of one folder's "*.qnd" files whose headers read.
    void ListFolder(CDrumData::Source source);
    void PutListIntoControl();
    void RebuildSelectionListCtrl(int delta);
    void UpdateControllsFromSel();
    // The table's selected pattern name; empty without a selection.
    CString SelectedPatternName() const;
    int FindName(const CString& name) const;
    void Place(const CString& name);
    // The range's values from the controls, counted from 1.
    void ReadRange();
    QWidget* Form() const;

    CScore* m_pScore;
    std::vector<DrumName> m_names;
    int m_nBegin = 0;
    int m_nEnd = 0;
    bool m_bReady = false;
};

} // namespace qn

namespace Ui {

struct CSelectAutoDrumPtrn
{
    QGridLayout* gridLayout = nullptr;
    QTableWidget* tableWidgetDrum = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnNewPattern = nullptr;
    QPushButton* btnClone = nullptr;
    QLabel* labelPart = nullptr;
    QComboBox* comboBoxPart = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnInsertSilents = nullptr;
    QLabel* label = nullptr;
    qn::QNQtSpinBox* spinBoxMeasureNo = nullptr;
    QPushButton* btnX = nullptr;
    QListWidget* listWidgetSelected = nullptr;
    QPushButton* btnSwapPrev = nullptr;
    QPushButton* btnSwapNext = nullptr;
    QLabel* label_2 = nullptr;
    qn::QNQtSpinBox* spinBoxBegin = nullptr;
    QLabel* label_3 = nullptr;
    qn::QNQtSpinBox* spinBoxEnd = nullptr;
    QLabel* labelBeginNumber = nullptr;
    QLabel* labelEndNumber = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    void setupUi(QWidget* dialog);
};

} // namespace Ui
