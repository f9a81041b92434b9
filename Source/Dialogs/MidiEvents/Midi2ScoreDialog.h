// "MIDI To ENF": the options of turning a MIDI model into a score (measures
// per system, systems per page, voices, quantization of note starts and
// ends or durations and their grids).  The dialog only collects the values;
// its opener reads them from the members and the grid getters after IDOK.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace qn {
class CMidi;
class QNQtRadioButtonG;
} // namespace qn

namespace Ui {

struct CMidi2ScoreDialog
{
    QGridLayout* gridLayout_2 = nullptr;
    QGroupBox* static0 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* static5 = nullptr;
    QComboBox* comboBox5 = nullptr;
    QCheckBox* checkBox3 = nullptr;
    QGroupBox* static1 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* static3 = nullptr;
    QComboBox* comboBox3 = nullptr;
    QLabel* static4 = nullptr;
    QComboBox* comboBox4 = nullptr;
    QGroupBox* static2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QLabel* label2 = nullptr;
    qn::QNQtRadioButtonG* radioButton4 = nullptr;
    QComboBox* comboBox1 = nullptr;
    QLabel* label1 = nullptr;
    qn::QNQtRadioButtonG* radioButton5 = nullptr;
    QComboBox* comboBox2 = nullptr;
    qn::QNQtRadioButtonG* radioButton6 = nullptr;
    QCheckBox* checkBox2 = nullptr;
    qn::QNQtRadioButtonG* radioButton7 = nullptr;
    QCheckBox* checkBox4 = nullptr;
    qn::QNQtRadioButtonG* radioButton8 = nullptr;
    QCheckBox* checkBox5 = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QButtonGroup* buttonGroup_2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidi2ScoreDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidi2ScoreDialog)
public:
    static constexpr unsigned int kTemplateId = 178;
    enum : int
    {
        kNoQuantizeCheck = 1040,
        kTupletsCheck = 1041,
        kByChannelCheck = 1042,
        kDivideBeatsCheck = 1043,
        kSmoothCheck = 1044,
        kEndModeRadio = 1059,
        kDurationModeRadio = 1060,
        kShortenRadio = 1061,
        kLengthenRadio = 1062,
        kJustifyRadio = 1063,
        kEndLabel = 1088,
        kStartLabel = 1089,
        kNoteOnList = 1136,
        kNoteOffList = 1137,
        kMeasuresList = 1138,
        kSystemsList = 1139,
        kVoicesList = 1140
    };
    // The grid list of both quantization lists.
    static constexpr int kGridCount = 10;
    static constexpr int kNoGrid = 0;       // "1/128": no quantization
    static constexpr int kDefaultGrid = 6;  // "1/16"
    // The text of a grid index ("1/128" outside the list).
    static const char* GridText(int index);
    static bool IsTripletGrid(int index) { return index == 5 || index == 7 || index == 9; }

    CMidi2ScoreDialog(CMidi* midi, CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    virtual void OnNoQuantizeCheck();
    virtual void OnSelChangeNoteOn();
    virtual void OnSelChangeNoteOffDur();
    void OnDestroy() override;
    virtual void OnQuantNoteRangeClick(unsigned int id);
    virtual void OnQuantSubNoteRangeClick(unsigned int id);

    // The grid of a grid index in ticks of the model (0 without a model).
    long GetNoteRes(int index) const;
    static long GridTicks(const CMidi* midi, int index);
    // The grid the model's notes lie on: the coarsest of the list that
    // holds the starts and ends of nearly all of them (a triplet grid
    // together with the plain grid of its note value), kNoGrid for notes
    // that lie only on a grid finer than the list's (as written, not
    // played), kDefaultGrid for notes on no grid (as played) or none.
    static int GridOfNotes(const CMidi* midi);
    // The grid both lists open with: "1/16", or the grid the notes lie on
    // when they lie on triplets or on values finer than sixteenths
    // (kNoGrid for notes finer than every grid of the list).
    static int OpeningGrid(const CMidi* midi);
    long GetResNoteOn() const { return GetNoteRes(m_nNoteOnGrid); }
    long GetResNoteOffDur() const { return GetNoteRes(m_nNoteOffGrid); }

    CMidi* m_pMidi;  // not owned
    int m_bSmoothVoices = 1;
    int m_bVoicesByChannel = 0;
    int m_bInterpretTuplets = 0;
    int m_bDivideByBeats = 1;
    int m_bNoQuantization = 0;
    int m_nNoteOnGrid = -1;
    int m_nNoteOffGrid = -1;
    int m_nMaxVoices = -1;        // index: 0 to 3 for 1 to 4 voices
    int m_nEndMode = -1;          // 0 note ends, 1 durations
    int m_nDurationHandling = 2;  // 0 shorten, 1 lengthen, 2 justify
    int m_nMeasuresPerSystem = -1;  // 0 "Auto", else that number
    int m_nSystemsPerPage = -1;     // 0 "Auto", else that number
    // How many numbers OnInitDialog offers after "Auto" for systems per page.
    int m_nSystemsPerPageCount = 0;
    // The grid both lists open with and take again when "None" is
    // cleared (OpeningGrid of the model, set by OnInitDialog).
    int m_nOpeningGrid = kDefaultGrid;

private:
    QWidget* Control(int id) const;
    QComboBox* List(int id) const;
    void Check(int id, bool checked);
    bool IsChecked(int id) const;
    void Enable(int id, bool enabled);
    // Selects without running the list's handler.
    void SelectQuietly(int id, int index);
    // A grid handler's first steps: the grid from its list ("None" when the
    // note-on grid is "1/128"), the tuplet box from it; the grid.
    int ReadGrid(int list, int& grid);
    // Selects `pick` (unless negative) in the other list and runs its
    // handler, as deep as the alternation may go.
    void FollowGrid(int list, int pick, void (CMidi2ScoreDialog::*other)());

    // The two grid handlers run each other until the pair agrees; the
    // depth bounds the alternation whatever the lists hold.
    int m_nGridDepth = 0;
};

} // namespace qn
