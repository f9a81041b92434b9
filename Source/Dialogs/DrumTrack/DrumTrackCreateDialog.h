// The pattern generator: a new drum pattern file made from the percussion
// notes that one track of the MIDI model (or every track) plays over a
// range of measures.  OK (1) once the pattern was written to the user's
// folder; Cancel (2) otherwise.  An empty name, a declined overwrite and a
// range without percussion notes keep the dialog open.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qn {

class CDrumData;
class CMidi;
class CMidiTrack;
class QNQtSpinBox;

// The pattern generator (Dialogs/DrumTrack/DrumTrackCreateDialog.h: qn::CDrumTrackCreateDialog, a
// pattern file written from the percussion notes of a track, or of every track, over a range of
// measures; the document's create-automatic-drum-track command opens it)
//
// The drum pattern generator (qn::CDrumTrackCreateDialog) walks the chosen track
// (qn::CMidiTrackIterator) or the whole model (qn::CMidiFlatIterator) in model order; a note far into
// a multi-measure-rest system keeps its offset from the system's start.
class CDrumTrackCreateDialog : public CDialog
{
    DECLARE_DYNAMIC(CDrumTrackCreateDialog)
public:
    static constexpr unsigned int kTemplateId = 274;
    static constexpr int kBeginEdit = 1167;
    static constexpr int kBeginSpin = 1168;
    static constexpr int kLengthEdit = 1169;
    static constexpr int kLengthSpin = 1170;
    static constexpr int kStyleBox = 1171;
    static constexpr int kNameEdit = 1172;
    static constexpr int kTrackBox = 20996;

    CDrumTrackCreateDialog(CMidi* midi, CWnd* pParent);

    int OnInitDialog() override;
    // Generates and saves the pattern; the dialog stays open on a refusal.
    void OnOK() override;
    // The bounds of the begin and the length in the chosen track's part.
    void RecalculateMaximums();

    // The pattern of the range as the controls give it (false, with the
    // reason's string, when there is nothing to write).
    bool MakePattern(CDrumData& pattern, unsigned int& failure);

    unsigned int m_nBeginMeasure = 1;  // counted from 1
    unsigned int m_nLength = 1;        // measures
    int m_nTrackIndex = -1;
    CString m_strName;
    int m_nStyleIndex = 0;

private:
    void ReadControls();
    void WriteControls();
    // The chosen track; null for "All".
    CMidiTrack* ChosenTrack() const;

    CMidi* m_pMidi;
    bool m_bReady = false;
};

} // namespace qn

namespace Ui {

struct CDrumTrackCreateDialog
{
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEditName = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* comboBoxStyle = nullptr;
    QGroupBox* groupBox = nullptr;
    QFormLayout* groupLayout = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBoxTrack = nullptr;
    QLabel* label_4 = nullptr;
    qn::QNQtSpinBox* spinBoxBegMeasure = nullptr;
    QLabel* label_5 = nullptr;
    qn::QNQtSpinBox* spinBoxLength = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnGenerate = nullptr;
    void setupUi(QWidget* dialog);
};

} // namespace Ui
