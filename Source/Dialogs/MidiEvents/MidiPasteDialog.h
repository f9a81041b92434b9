// "Paste Special": how the MIDI clipboard goes into a part: into a new
// track or into existing events (added, replacing, or moved aside), from a
// chosen track on or all into one track, how many times in a row and from
// which time.  The dialog only collects the choices; its opener pastes.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/String.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace qn {
class QNQtRadioButtonG;
}

namespace Ui {

struct CMidiPasteDialog
{
    QGridLayout* gridLayout = nullptr;
    qn::QNQtRadioButtonG* radioButtonNew = nullptr;
    QRadioButton* radioButtonAdd = nullptr;
    QRadioButton* radioButtonReplace = nullptr;
    QRadioButton* radioButtonMove = nullptr;
    QGroupBox* groupBox = nullptr;
    QRadioButton* radioButtonStartFrom = nullptr;
    QRadioButton* radioButtonAllToTrack = nullptr;
    QComboBox* comboBoxTrack = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLineEdit* lineEditRepetitions = nullptr;
    QScrollBar* scrollBarRepetitions = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLineEdit* lineEditStartTime = nullptr;
    QScrollBar* scrollBarStartTime = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidiPart;
class CMidiTrack;

class CMidiPasteDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiPasteDialog)
public:
    static constexpr unsigned int kFormId = 20610;
    enum : int
    {
        kNewRadio = 21007,
        kAddRadio = 20997,
        kReplaceRadio = 20998,
        kMoveRadio = 20999,
        kStartFromRadio = 20994,
        kAllToTrackRadio = 20995,
        kTrackList = 20996,
        kRepetitionsEdit = 21001,
        kRepetitionsBar = 21002,
        kStartTimeEdit = 20993,
        kStartTimeBar = 21000
    };
    // The repetitions' arrows run from 1 to 100; OK takes up to 1000.
    static constexpr unsigned int kArrowRepetitions = 100;
    static constexpr unsigned int kMaxRepetitions = 1000;

    CMidiPasteDialog(CMidiPart* part, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    virtual void OnSetfocusEditRepet();
    virtual void OnSetfocusEditStarttime();
    virtual void OnUpdateEditRepet();
    virtual void OnUpdateEditStarttime();
    virtual void OnKillfocusEditStarttime();
    virtual void MacRadio(unsigned int id);

    // Set by the caller before the run.
    CMidiPart* m_pPart;
    long m_nInitialTime = 0;
    bool m_bTrackChoice = true;
    CMidiTrack* m_pTrack = nullptr;
    int m_bAllToTrack = 0;
    // The view's grid and snapping, when a MIDI view opens the dialog
    // (null: steps of a quarter note, no snapping).
    long m_nSnapGrid = 0;
    std::function<long(long time, long alternative)> m_snap;

    // Read by the caller after IDOK.
    unsigned int m_nRepetitions = 1;
    int m_nChoice = 1;
    long m_nStart = 0;
    CString m_strStart;

private:
    // Enables OK while a track is chosen.
    void UpdateOkButton();
    long Snap(long time) const;
    void WriteStartTime();

    CEdit m_editRepetitions;
    CEdit m_editStartTime;
    CScrollBar m_scrollRepetitions;
    CScrollBar m_scrollStartTime;
    CNumericEdit m_repetitions;
};

} // namespace qn
