// "Choose track to record": the track of a score document's MIDI model that
// a recording goes into, a new track added for it ("Add Track", one undo
// step), and in the two-hand mode a second track for the right hand with
// the key that splits the played notes between them.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace qn {

class CMidi;
class CMidiTrack;
class CQuillatone4Doc;

class CMidiNewTrackDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiNewTrackDialog)
public:
    static constexpr unsigned int kTemplateId = 347;
    static constexpr int kLeftList = 2089;
    static constexpr int kRightList = 20891;
    static constexpr int kTwoHands = 1158;
    static constexpr int kSplit = 2036;
    static constexpr int kNewTrackName = 1185;
    static constexpr int kDefaultSplit = 60;

    CMidiNewTrackDialog(CQuillatone4Doc* doc, CWnd* parent = nullptr);
    ~CMidiNewTrackDialog() override;

    // Before DoModal: offer a second track for the right hand.
    void SetTwoHandMode(bool available) { m_bTwoHandMode = available; }
    bool IsTwoHandMode() const { return m_bTwoHandMode; }
    bool IsTwoHands() const { return m_bTwoHands; }

    // After OK.  With two hands off the right track is the left one.
    CMidiTrack* GetLeftTrack() const { return m_pLeft; }
    CMidiTrack* GetRightTrack() const { return m_pRight; }
    // The split key chosen (60 as the dialog opens), 0 when none.
    int GetSplitPitch() const { return m_nSplit; }

    // The model's first track, tempo tracks skipped when asked.
    static CMidiTrack* GetFirstTrack(CMidi* midi, bool skipTempo);
    // The tracks a recording may go into, in model order: not the
    // automatic drum track, nor a tempo track of a model split into
    // tracks or of a part after the first.
    static std::vector<CMidiTrack*> RecordableTracks(CMidi* midi);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void SetTracks();
    void OnBnClickedNew();
    void OnLbnSelchangeListViewTrack1();
    void OnLbnSelchangeListViewTrack2();
    void OnCbnSelendokComboSplit();
    void OnBnClickedCheckSplit();

    CString m_strNewTrack;

private:
    QListWidget* List(int id) const;
    CMidiTrack* Selected(int id) const;
    void Select(int id, const CMidiTrack* track);
    void EnableRightHand();

    CQuillatone4Doc* m_pDoc;  // not owned
    bool m_bTwoHandMode = false;
    bool m_bTwoHands = false;
    CMidiTrack* m_pLeft = nullptr;
    CMidiTrack* m_pRight = nullptr;
    int m_nSplit = kDefaultSplit;
    CComboBox m_split;
};

} // namespace qn

namespace Ui {

struct CMidiNewTrackDlg
{
    QGridLayout* gridLayout = nullptr;
    QLabel* labelLeftTrack = nullptr;
    QListWidget* listTrack1 = nullptr;
    QLabel* labelRightTrack = nullptr;
    QListWidget* listTrack2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* checkBox = nullptr;
    QLabel* labelSplit = nullptr;
    QComboBox* comboBox = nullptr;
    QLabel* labelNewTrack = nullptr;
    QLineEdit* editNewTrack = nullptr;
    QPushButton* btnAddTrack = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
