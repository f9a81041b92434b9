// The "Track Properties" dialog: renames a MIDI track, transposes it by
// whole semitones (-64 to 64), and offers a piano roll or an event list of
// it, a new track appended to its part, or its deletion.  It applies its
// changes itself, each as one undo step, and refreshes the document's views.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn {

class CMidiTrack;
class CScoreOperator;
class QNQtSpinBox;

class CMidiTrackDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiTrackDialog)
public:
    static constexpr unsigned int kTemplateId = 20594;
    static constexpr int kNameLabel = 20929;
    static constexpr int kNameEdit = 20928;
    static constexpr int kTransposeLabel = 20934;
    static constexpr int kTransposeSpin = 20942;
    static constexpr int kTransposeEdit = 20935;
    static constexpr int kPianoRollButton = 20486;
    static constexpr int kNewTrackButton = 20484;
    static constexpr int kEventListButton = 20487;
    static constexpr int kDeleteButton = 20485;
    static constexpr int kLargestTransposition = 64;
    static constexpr unsigned kCaptionRename = 44133;     // "Change staff name"
    static constexpr unsigned kCaptionTranspose = 44184;  // "Transpose"
    static constexpr unsigned kCaptionDeleteTrack = 44171;
    static constexpr unsigned kCaptionNewTrack = 44170;
    static constexpr int kPianoRollView = 0;
    static constexpr int kEventListView = 1;

    explicit CMidiTrackDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Renames (when the name changed) and transposes (when not 0), two undo
    // steps, then refreshes the views and ends the dialog.
    void OnOK() override;
    void OnButtonDelete();
    // Appends a track named as the name field, then OK for it (its
    // transposition applied): one step with the insertion.
    void OnButtonNew();
    void OnButtonPiano();
    void OnButtonEvlist();
    void OnSetfocusEditTrackName();
    void OnSetfocusEditTranspose();
    // A typed transposition that is not a whole number within -64..64 is
    // undone with the beep.
    void OnUpdateEditTranspose();
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;

    // Whether the track can be transposed and deleted (an editable track
    // other than the tempo track; deletion also as its part allows).
    static bool CanTranspose(const CMidiTrack* track);
    static bool CanDelete(const CMidiTrack* track);
    // A typed transposition, read as strtol reads it: false when no digit
    // is read, something follows the number or it lies outside -64..64.
    static bool ReadTransposition(const QString& text, int& value);

    CString m_strName;
    int m_nTranspose = 0;
    // Set by the opener; null after a deletion.
    CMidiTrack* m_pTrack = nullptr;
    CScoreOperator* m_pOperator = nullptr;

    CSpinButtonCtrl m_spinTranspose;
    CStatic m_labelTranspose;
    CButton m_btnPianoRoll;
    CButton m_btnNew;
    CButton m_btnEventList;
    CButton m_btnDelete;
    CEdit m_editTranspose;
    CEdit m_editName;

private:
    void RefreshViews() const;
    void OpenView(int viewType);
};

} // namespace qn

namespace Ui {

struct CMidiTrackDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* labelName = nullptr;
    QLineEdit* lineEditName = nullptr;
    QLabel* labelTranspose = nullptr;
    qn::QNQtSpinBox* spinBoxTranspose = nullptr;
    QPushButton* btnPianoRoll = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEventList = nullptr;
    QPushButton* btnDelete = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
