// The "Velocity and Duration" dialog: two percentages, each an edit with a
// scroll bar (1 to 200, widened by a larger typed value), for the velocities
// and the durations of the selected notes; and the scaling itself, by
// measure, track and part, which the MIDI views run after OK inside one
// undoable operation.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qn {

class CMidiMeasure;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;

class CMidiVelocityDurationDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiVelocityDurationDialog)
public:
    static constexpr unsigned int kTemplateId = 20613;
    static constexpr int kVelocityEdit = 21017;
    static constexpr int kVelocityScroll = 21018;
    static constexpr int kDurationEdit = 20903;
    static constexpr int kDurationScroll = 21020;
    static constexpr int kScrollMaximum = 200;
    // The largest percentage taken: its text is written back as a signed number.
    static constexpr unsigned int kLargestPercent = 2147483647u;
    // "Change velocities/durations".
    static constexpr unsigned int kCaption = 44200;

    // Both percentages 100.
    explicit CMidiVelocityDurationDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // A scroll bar moved: the percentage follows, held to the bar's range
    // (0 shown as 1).
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;

    void OnSetfocusEditVelocity();
    void OnSetfocusEditDuration();
    // While typing: digits only, not all zeros; else undone with a beep.
    void OnUpdateEditVelocity();
    void OnUpdateEditDuration();
    // Leaving: the leading number is taken (0 becomes 1) and written back.
    void OnKillfocusEditVelocity();
    void OnKillfocusEditDuration();

    // Scales the selected notes that begin a tie chain, in the measure's
    // order: velocity times the factor, rounded and held to 0..127; the
    // chain's whole performance duration times the factor, rounded, at
    // least one tick and short enough to end within 32-bit times.  Both
    // factors 1 change nothing.  True when done (always, so far).
    static bool ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocityFactor,
                                double durationFactor);
    // Every measure of the track; nothing for factors of 1 or a track that
    // is not editable (the automatic drum track).
    static bool ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor, double durationFactor);
    // Every editable track of the part, the tempo track included.
    static bool ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocityFactor, double durationFactor);
    // The dialog's OK applied as one step (kCaption): the selected notes of
    // the part (the overview) or of the track (the piano roll and the event
    // list) scaled, then the notation written again from them (the track's
    // part's pages laid out again), or the instruments corrected for MIDI
    // data without notation; the step is cancelled when the scaling fails.
    // The selection stays with the notes the step makes, and an undo gives
    // it back to the notes before.  False when the scaling failed.
    static bool ApplyToPart(CScoreOperator* op, CMidiPart* part, double velocityFactor, double durationFactor);
    static bool ApplyToTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor, double durationFactor);
    // The scaled values ChangeVDMeasure writes.
    static int ScaledVelocity(int velocity, double factor);
    static long ScaledDuration(long start, long duration, double factor);

    unsigned int m_nDuration = 100;
    unsigned int m_nVelocity = 100;

    CScrollBar m_scrollVelocity;
    CScrollBar m_scrollDuration;
    CEdit m_editVelocity;
    CEdit m_editDuration;

private:
    // The percentage held to 1..kLargestPercent and shown by its field.
    void Show(const CNumericEdit& field, unsigned int& percent);
    void TakeTyped(const CNumericEdit& field, unsigned int& percent);

    CNumericEdit m_fieldVelocity;
    CNumericEdit m_fieldDuration;
};

} // namespace qn

namespace Ui {

struct CMidiVelocityDurationDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QLabel* static1 = nullptr;
    QLabel* static2 = nullptr;
    QLabel* static4 = nullptr;
    QLabel* static6 = nullptr;
    QLineEdit* editVelocity = nullptr;
    QScrollBar* scrollVelocity = nullptr;
    QLabel* static7 = nullptr;
    QLabel* static8 = nullptr;
    QLabel* static9 = nullptr;
    QLabel* static11 = nullptr;
    QLabel* static13 = nullptr;
    QLineEdit* editDuration = nullptr;
    QScrollBar* scrollDuration = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
