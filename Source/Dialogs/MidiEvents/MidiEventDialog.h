// The dialog that edits one MIDI event: it asks the event for its
// parameters, lets each make its control inside one labelled frame of the
// form, and on OK applies the changed values as one undoable operation,
// "Change midi event".  A program change may offer Delete (end code 2016),
// which the opener turns into the deletion of the event.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Static.h"

#include <array>
#include <memory>
#include <vector>

class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;

namespace qn {

class CMidiParam;
class CScoreOperator;

class CMidiEventDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiEventDialog)
public:
    static constexpr unsigned int kTemplateId = 20600;
    static constexpr int kDeleteButton = 2016;
    static constexpr unsigned kCaptionChangeEvent = 44149;
    // Index 0 is the event's name (the title); 1 to 9 have a frame each.
    static constexpr int kParams = 10;
    static constexpr int kRows = 9;
    static constexpr std::array<int, kRows> kFrameIds = {20960, 20961, 20963, 20964, 20966,
                                                          20968, 20970, 20972, 20974};
    static constexpr std::array<int, kRows> kLabelIds = {20883, 20962, 20881, 20886, 20965,
                                                          20967, 20969, 20971, 20973};

    CMidiEventDialog(CMidiTrackEvent* event, CWnd* parent, bool showDelete);
    ~CMidiEventDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Applies the changed values; without an event in a model the dialog stays open.
    void OnOK() override;
    void OnCancel() override;
    virtual void OnDeleteButtonClicked();

    CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    bool IsDeleteShown() const { return m_bShowDelete; }
    MidiTimeType GetTimeType() const { return m_timeType; }
    // The parameter and control of an index while the dialog is open.
    CMidiParam* GetParam(int index) const;
    CWnd* GetControl(int index) const;

    // Writes the changed parameters into the event under the operator; an
    // event on a staff's track has the notation of its measures (before and
    // after) written again.  True when something changed.
    static bool ApplyParams(CScoreOperator* op, CMidiTrackEvent* event,
                            const std::vector<std::unique_ptr<CMidiParam>>& params);

private:
    void FreeControls();

    CMidiTrackEvent* m_pEvent;
    // Shown times are the notated ones, as the views that open the dialog show them.
    MidiTimeType m_timeType = kMidiDisplayTime;
    std::vector<CWnd*> m_controls;
    std::vector<std::unique_ptr<CMidiParam>> m_params;
    bool m_bShowDelete;
    CButton m_btnDelete;
    std::array<CStatic, kRows> m_labels;
    std::array<CStatic, kRows> m_frames;
};

} // namespace qn

namespace Ui {

struct CMidiEventDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* labelChannel = nullptr;
    QLabel* labelTime = nullptr;
    QLabel* labelDuration = nullptr;
    QLabel* labelPitch = nullptr;
    QLabel* labelP2 = nullptr;
    QLabel* labelP3 = nullptr;
    QLabel* labelP4 = nullptr;
    QLabel* labelP5 = nullptr;
    QLabel* labelP6 = nullptr;
    QFrame* frameChannel = nullptr;
    QFrame* frameTime = nullptr;
    QFrame* frameDuration = nullptr;
    QFrame* framePitch = nullptr;
    QFrame* frameP2 = nullptr;
    QFrame* frameP3 = nullptr;
    QFrame* frameP4 = nullptr;
    QFrame* frameP5 = nullptr;
    QFrame* frameP6 = nullptr;
    QPushButton* deleteBtn = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The labels and frames by row (index - 1).
    std::array<QLabel*, 9> Labels() const;
    std::array<QFrame*, 9> Frames() const;
    void setupUi(QWidget* dialog);
};

} // namespace Ui
