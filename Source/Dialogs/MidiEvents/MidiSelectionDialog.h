// "Select": replaces the selection of a MIDI model with the events of the
// chosen tracks, optionally only of chosen voices (MIDI channels in a model
// without a score) and within a time range.  OK applies the selection; the
// opener then redraws the document's views.
#pragma once

#include "Dialogs/MidiEvents/ColorListBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/String.h"

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace Ui {

struct CMidiSelectionDialog
{
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* checkBoxTracksAll = nullptr;
    QListWidget* listWidgetTracks = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnAll = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QCheckBox* checkBoxVoicesAll = nullptr;
    QListWidget* listWidgetVoices = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QCheckBox* checkBoxFullTime = nullptr;
    QLineEdit* lineEditTimeFrom = nullptr;
    QScrollBar* scrollBarTimeFrom = nullptr;
    QLineEdit* lineEditTimeTo = nullptr;
    QScrollBar* scrollBarTimeTo = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidi;

class CMidiSelectionDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiSelectionDialog)
public:
    static constexpr unsigned int kFormId = 20611;
    enum : int
    {
        kSelectAllButton = 20483,
        kTimeFromEdit = 21006,
        kTimeToEdit = 21007,
        kTimeFromBar = 21008,
        kTimeToBar = 21009,
        kTracksList = 21010,
        kFullTimeCheck = 21011,
        kTracksAllCheck = 21012,
        kVoicesAllCheck = 21013,
        kVoicesList = 21014
    };

    CMidiSelectionDialog(CMidi* midi, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnButtonSelectAll();
    void OnCheckTimeFull();
    void OnCheckTracksAll();
    void OnCheckVoicesAll();
    void OnSelchangeListTracks();
    void OnSelchangeListVoices();
    void OnSetfocusEditTimeFrom();
    void OnUpdateEditTimeFrom();
    void OnKillfocusEditTimeFrom();
    void OnSetfocusEditTimeTo();
    void OnUpdateEditTimeTo();
    void OnKillfocusEditTimeTo();
    // Ticks "Full" exactly over the whole length; selects every track for
    // a range, none for an empty one.
    void UpdateTimes();

    CMidi* m_pMidi;
    // The range in ticks; -1 for no bound.
    long m_nFrom = -1;
    long m_nTo = -1;
    long m_nLowest = 0;
    long m_nHighest = 0;
    // Bit i for voice (or channel) i + 1; -1 for all.
    unsigned int m_nVoiceMask = 0xFFFFFFFFu;
    CString m_strTimeFrom;
    CString m_strTimeTo;
    int m_nTracksAll = 0;
    int m_nFullTime = 0;
    int m_nVoicesAll = 0;

    // The view's grid and snapping, when a MIDI view opens the dialog.
    long m_nSnapGrid = 0;
    std::function<long(long time, long alternative)> m_snap;

private:
    Ui::CMidiSelectionDialog* Form() const;
    void WriteTime(CEdit& edit, long time);
    void OnUpdateEditTime(CEdit& edit, long& time);
    void OnKillfocusEditTime(CEdit& edit, bool from);
    bool AnyTrackSelected() const;
    void SelectAllTracks(bool select);

    CEdit m_editFrom;
    CEdit m_editTo;
    CScrollBar m_scrollFrom;
    CScrollBar m_scrollTo;
    CColorListBox m_voices;  // a swatch and the number of each voice or channel
};

} // namespace qn
