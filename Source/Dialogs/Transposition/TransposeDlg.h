// "Transpose": the options of a transposition of the score on two pages.
// "Type": what changes (clef, key or pitch), the target clef or key on a
// key picture with a scroll bar, the direction of moved notes, octaves,
// half steps, enharmonic spelling, stems, rests, chord symbols and the
// spelling strategy.  "Limits": the measures, staves and voices.  Its
// opener reads the choices after OK (ChoiceOf below; Score/Editor/ScoreTranspose.h carries them out).
//
// The form gives the "Pitch" button of the type group an identifier of its
// own (kPitchType): 1058 is the "Entire Score" button of the range group.
#pragma once

#include "Dialogs/Transposition/ThumbKey.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Editor/ScoreTranspose.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QWidget;

namespace qn {

class CMeasure;
class CScoreContext;
class CSelection;
class QNQtPaintFrame;
class QNQtRadioButtonG;
class QNQtSpinBox;

class CTransposeDlg : public CDialog
{
    DECLARE_DYNAMIC(CTransposeDlg)
public:
    static constexpr unsigned int kTemplateId = 156;
    static constexpr int kTabs = 2007;
    static constexpr int kScroll = 1168;
    static constexpr int kPicture = 1088;
    static constexpr int kMajorName = 1089;
    static constexpr int kMinorName = 1090;
    static constexpr int kClefType = 1056;
    static constexpr int kKeyType = 1057;
    static constexpr int kPitchType = 1055;
    static constexpr int kMoveNotes = 1040;
    static constexpr int kClosest = 1061;
    static constexpr int kUp = 1062;
    static constexpr int kDown = 1063;
    static constexpr int kOctavesSpin = 1170;
    static constexpr int kOctaves = 1153;
    static constexpr int kHalfStepsSpin = 1169;
    static constexpr int kHalfSteps = 1152;
    static constexpr int kEnharmonic = 1041;
    static constexpr int kMoveRests = 1045;
    static constexpr int kAdjustStems = 1042;
    static constexpr int kTransposeSymbols = 1043;
    static constexpr int kAskForNewChord = 1044;
    static constexpr int kStrategy = 1136;
    static constexpr int kEntire = 1058;
    static constexpr int kSelected = 1059;
    static constexpr int kMeasures = 1060;
    static constexpr int kFromSpin = 1171;
    static constexpr int kFrom = 1154;
    static constexpr int kThroughSpin = 1172;
    static constexpr int kThrough = 1155;
    static constexpr int kPart = 1138;
    static constexpr int kVoice = 1137;
    static constexpr int kTypePage = 100;
    static constexpr int kLimitsPage = 101;

    CTransposeDlg(CScoreContext* context, CSelection* selection, int useSelection);
    ~CTransposeDlg() override;
    // The dialog being shown, or null.
    static CTransposeDlg* GetCurrent();

    EnumTransposeType GetTransposeType() const;
    void SetTransposeType(EnumTransposeType type);
    EnumTransposeDirection GetTransposeDirection() const;
    void SetTransposeDirection(EnumTransposeDirection direction);
    int GetKey() const;
    void SetKey(int key);
    int GetClef() const;
    void SetClef(int clef);
    void SetScroll(EnumTransposeType type);
    void SetStaveToActive();
    void ResetKeyAndClef(CMeasure* measure);
    void GrayOut();
    void SetKeyName();
    // The names of a key -7 to 7 (clamped).
    static const char* MajorName(int key);
    static const char* MinorName(int key);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Keeps the choices the controls hold in the members, which answer
    // once the window is gone.
    void OnOK() override;
    void OnTcnSelchangeTab();
    void OnChangeRange(int id);
    void OnSelChangeStave();
    void OnVScroll(unsigned int code, unsigned int position, CScrollBar* bar) override;
    void OnTraDir();
    void OnTraSymbol();
    void OnChangeType(int id);
    void OnChangeTraDir(int id);

    CScoreContext* m_pContext = nullptr;
    CSelection* m_pSelection = nullptr;
    int m_nRangeKind = 0;
    int m_nFirstMeasure = 0;
    int m_nLastMeasure = 0;
    int m_nPartFirstMeasure = 0;
    int m_nPartLastMeasure = 0;
    int m_nPartIndex = 0;
    int m_nVoiceIndex = 0;
    int m_nHalfSteps = 0;
    int m_bEnharmonic = 0;
    int m_nOctaves = 0;
    int m_bAdjustStems = 1;
    int m_bTransposeSymbols = 1;
    int m_bMoveRests = 0;
    int m_bAskForNewChord = 0;
    int m_nStrategy = 1;
    int m_nStartingClef = 1;
    int m_nStartingKey = 0;
    int m_nTransposeType = kTransposeKey;
    int m_nDirection = kDirectionUp;
    int m_nKey = 0;
    int m_nClef = 1;
    int m_nLastKeyForKey = 0;
    int m_nLastPartForKey = 0;
    int m_nLastClefForClef = 1;
    int m_nLastPartForClef = 1;
    // The type the dialog shows when it opens (an opener on a clef asks for
    // "Clef"); key otherwise.
    int m_nOpeningType = kTransposeKey;

    CSpinButtonCtrl m_spinHalfSteps;
    CSpinButtonCtrl m_spinOctaves;
    CSpinButtonCtrl m_spinFrom;
    CSpinButtonCtrl m_spinThrough;
    CThumbKey m_thumb;

private:
    bool ScrollShowsKeys() const;
    bool m_bHasSelection = false;
};

// The first page's choices, kept between uses in hidden properties 784
// (bits: enharmonic, adjust stems, transpose symbols, ask for a new chord,
// move rests) and 785 to 789 (type, direction, half steps, octaves,
// strategy).  Values a settings file gives outside their ranges are
// brought into them when read.
class CTypePageStore
{
public:
    void Store(CTransposeDlg& dialog);
    void Restore(CTransposeDlg& dialog) const;
    void StoreFromProfile();
    void RestoreToProfile() const;

    int m_nType = kTransposeKey;
    int m_nDirection = kDirectionClosest;
    int m_nHalfSteps = 0;
    int m_bEnharmonic = 0;
    int m_nOctaves = 0;
    int m_bAdjustStems = 0;
    int m_bTransposeSymbols = 1;
    int m_bAskForNewChord = 0;
    int m_bMoveRests = 0;
    int m_nStrategy = 1;
};

// What the dialog chose, after OK.
TransposeChoice ChoiceOf(const CTransposeDlg& dialog);

} // namespace qn

namespace Ui {

struct CTransposeDlg
{
    QTabWidget* tabWidget = nullptr;
    QWidget* pageType = nullptr;
    QWidget* pageLimits = nullptr;
    qn::QNQtRadioButtonG* radioButtonChangeClef = nullptr;
    QRadioButton* radioButtonChangeKey = nullptr;
    QRadioButton* radioButtonChangePitch = nullptr;
    QLabel* labelMajor = nullptr;
    QLabel* labelMinor = nullptr;
    qn::QNQtPaintFrame* framePreview = nullptr;
    QScrollBar* scrollBar = nullptr;
    QCheckBox* checkBoxMoveNotes = nullptr;
    qn::QNQtRadioButtonG* radioButtonMoveClosest = nullptr;
    QRadioButton* radioButtonMoveUp = nullptr;
    QRadioButton* radioButtonMoveDown = nullptr;
    qn::QNQtSpinBox* spinBoxNOctaves = nullptr;
    qn::QNQtSpinBox* spinBoxNSteps = nullptr;
    QCheckBox* checkBoxEnharmonic = nullptr;
    QCheckBox* checkBoxMoveRests = nullptr;
    QCheckBox* checkBoxAdjustStems = nullptr;
    QCheckBox* checkBoxTransposeSymbols = nullptr;
    QCheckBox* checkBoxAskForNewChord = nullptr;
    QComboBox* comboBoxStrategy = nullptr;
    QRadioButton* radioButtonEntire = nullptr;
    QRadioButton* radioButtonSelected = nullptr;
    QRadioButton* radioButtonMeasure = nullptr;
    qn::QNQtSpinBox* spinBoxMeasureFrom = nullptr;
    qn::QNQtSpinBox* spinBoxMeasureThrough = nullptr;
    QComboBox* comboBoxPart = nullptr;
    QComboBox* comboBoxPartVoice = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
