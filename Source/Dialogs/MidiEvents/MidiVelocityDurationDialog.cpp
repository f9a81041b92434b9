#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"

#include "Mac/MacMFC/Controls/DialogForm.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiSelectionKeeper.h"
#include "Undo/ScoreOperator.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiVelocityDurationDialog, CDialog)

CMidiVelocityDurationDialog::CMidiVelocityDurationDialog(CWnd* parent) : CDialog(kTemplateId, parent)
{
    using Form = Ui::CMidiVelocityDurationDialog;
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog*) {
        SetControlID(form.editVelocity, kVelocityEdit, kControlKindEdit);
        SetControlID(form.scrollVelocity, kVelocityScroll, kControlKindScrollBar);
        SetControlID(form.editDuration, kDurationEdit, kControlKindEdit);
        SetControlID(form.scrollDuration, kDurationScroll, kControlKindScrollBar);
        CNumericEdit::WatchFocus(
            form.editDuration, this, [this] { OnSetfocusEditDuration(); }, [this] { OnKillfocusEditDuration(); });
        CNumericEdit::WatchFocus(
            form.editVelocity, this, [this] { OnSetfocusEditVelocity(); }, [this] { OnKillfocusEditVelocity(); });
        QObject::connect(form.editDuration, &QLineEdit::textChanged, form.editDuration,
                         [this] { OnUpdateEditDuration(); });
        QObject::connect(form.editVelocity, &QLineEdit::textChanged, form.editVelocity,
                         [this] { OnUpdateEditVelocity(); });
    });
}

void CMidiVelocityDurationDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kVelocityScroll, m_scrollVelocity);
    DDX_Control(pDX, kDurationScroll, m_scrollDuration);
    DDX_Control(pDX, kVelocityEdit, m_editVelocity);
    DDX_Control(pDX, kDurationEdit, m_editDuration);
    // A percentage of 0 (an emptied edit) would silence every note or cut
    // it to one tick: it is refused like any number out of range.
    DDX_Text(pDX, kDurationEdit, m_nDuration);
    DDV_MinMaxUInt(pDX, m_nDuration, 1, kLargestPercent);
    DDX_Text(pDX, kVelocityEdit, m_nVelocity);
    DDV_MinMaxUInt(pDX, m_nVelocity, 1, kLargestPercent);
}

int CMidiVelocityDurationDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_fieldVelocity.Attach(&m_editVelocity, &m_scrollVelocity);
    m_fieldDuration.Attach(&m_editDuration, &m_scrollDuration);
    for (CScrollBar* bar : {&m_scrollVelocity, &m_scrollDuration}) {
        QObject::disconnect(bar, &CScrollBar::scrollActionTriggered, nullptr, nullptr);
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, bar,
                         [this](unsigned int code, unsigned int pos, CScrollBar* from) { OnHScroll(code, pos, from); });
    }
    m_scrollVelocity.SetScrollRange(0, kScrollMaximum);
    m_scrollVelocity.SetScrollPos(static_cast<int>(m_nVelocity));
    m_scrollDuration.SetScrollRange(0, kScrollMaximum);
    m_scrollDuration.SetScrollPos(static_cast<int>(m_nDuration));
    m_editVelocity.EmptyUndoBuffer();
    m_editDuration.EmptyUndoBuffer();
    return 1;
}

void CMidiVelocityDurationDialog::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const bool velocity = pScrollBar->GetDlgCtrlID() == kVelocityScroll;
    if (!velocity && pScrollBar->GetDlgCtrlID() != kDurationScroll)
        return;
    unsigned int& percent = velocity ? m_nVelocity : m_nDuration;
    long value = percent;
    if ((velocity ? m_fieldVelocity : m_fieldDuration).OnScroll(nSBCode, static_cast<int>(nPos), value))
        percent = static_cast<unsigned int>(value);
}

void CMidiVelocityDurationDialog::OnSetfocusEditVelocity()
{
    m_fieldVelocity.OnSetFocus();
}

void CMidiVelocityDurationDialog::OnSetfocusEditDuration()
{
    m_fieldDuration.OnSetFocus();
}

void CMidiVelocityDurationDialog::OnUpdateEditVelocity()
{
    m_fieldVelocity.OnUpdate();
}

void CMidiVelocityDurationDialog::OnUpdateEditDuration()
{
    m_fieldDuration.OnUpdate();
}

void CMidiVelocityDurationDialog::OnKillfocusEditVelocity()
{
    TakeTyped(m_fieldVelocity, m_nVelocity);
}

void CMidiVelocityDurationDialog::OnKillfocusEditDuration()
{
    TakeTyped(m_fieldDuration, m_nDuration);
}

void CMidiVelocityDurationDialog::TakeTyped(const CNumericEdit& field, unsigned int& percent)
{
    long value = percent;
    if (field.OnKillFocus(value))
        Show(field, percent = static_cast<unsigned int>(std::min<long>(value, kLargestPercent)));
}

void CMidiVelocityDurationDialog::Show(const CNumericEdit& field, unsigned int& percent)
{
    long value = std::min<long>(percent, kLargestPercent);
    field.Update(value);
    percent = static_cast<unsigned int>(value);
}

int CMidiVelocityDurationDialog::ScaledVelocity(int velocity, double factor)
{
    const double scaled = std::floor(velocity * factor + 0.5);
    return CMidiNote::ClampVelocity(static_cast<int>(std::clamp(scaled, -1.0, 128.0)));
}

long CMidiVelocityDurationDialog::ScaledDuration(long start, long duration, double factor)
{
    // In 64 bits and held so that the note still ends within 32-bit times.
    const double longest = static_cast<double>(std::numeric_limits<int32_t>::max()) - std::max(0L, start);
    const double scaled = std::floor(static_cast<double>(duration) * factor + 0.5);
    return static_cast<long>(std::clamp(scaled, 1.0, std::max(1.0, longest)));
}

bool CMidiVelocityDurationDialog::ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocityFactor,
                                                  double durationFactor)
{
    if (velocityFactor == 1.0 && durationFactor == 1.0)
        return true;
    if (measure == nullptr)
        return true;
    // A copy first: a new length lays the tie chain out again.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* note = AsMidiNote(event);
        if (note != nullptr && note->IsSelected() && note->GetPrevTiedNote() == nullptr)
            notes.push_back(note);
    }
    if (velocityFactor != 1.0 && !notes.empty()) {
        // A note's velocity reaches its score note, which would set the
        // measure up again once per note: the measure is set up once.
        {
            const CMidiRecalculator::Hold hold;
            for (CMidiNote* note : notes)
                note->OpChangeVelocity(op, ScaledVelocity(note->GetVelocity(), velocityFactor));
        }
        CMidiPart* part = measure->GetTrack() != nullptr ? measure->GetTrack()->GetPart() : nullptr;
        if (CMidiRecalculator* recalculator = part != nullptr ? part->GetRecalculator() : nullptr)
            recalculator->RecalculateDirtyMeasures(true);
    }
    if (durationFactor != 1.0)
        for (CMidiNote* note : notes)
            note->OpChangeDuration(
                op, ScaledDuration(note->GetAbsTime(), note->GetTotalDuration(kMidiPlayTime), durationFactor));
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor,
                                                double durationFactor)
{
    if ((velocityFactor == 1.0 && durationFactor == 1.0) || track == nullptr || !track->IsEditable())
        return true;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr; measure = measure->GetNextMeasure())
        if (!ChangeVDMeasure(op, measure, velocityFactor, durationFactor))
            return false;
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocityFactor,
                                               double durationFactor)
{
    if ((velocityFactor == 1.0 && durationFactor == 1.0) || part == nullptr)
        return true;
    for (int i = 0; i < part->GetNumTracks(); ++i) {
        CMidiTrack* track = part->GetTrack(i);
        if (track == nullptr || !track->IsEditable())
            continue;
        for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
             measure = measure->GetNextMeasure())
            if (!ChangeVDMeasure(op, measure, velocityFactor, durationFactor))
                return false;
    }
    return true;
}

bool CMidiVelocityDurationDialog::ApplyToPart(CScoreOperator* op, CMidiPart* part, double velocityFactor,
                                              double durationFactor)
{
    if (op == nullptr || part == nullptr)
        return false;
    const CMidiSelectionKeeper selection(part);
    op->BeginOperation(kCaption);
    if (!ChangeVDPart(op, part, velocityFactor, durationFactor)) {
        op->CancelOperation();
        return false;
    }
    if (part->GetCorrespondingPart() != nullptr)
        CMidi2Score::ReconvertPart(part, op);
    else
        part->CorrectInstruments(op);
    selection.Keep(op);
    op->FinishOperation();
    return true;
}

bool CMidiVelocityDurationDialog::ApplyToTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor,
                                               double durationFactor)
{
    if (op == nullptr || track == nullptr)
        return false;
    if (!track->IsEditable())
        return true;
    const CMidiSelectionKeeper selection(track);
    op->BeginOperation(kCaption);
    if (!ChangeVDTrack(op, track, velocityFactor, durationFactor)) {
        op->CancelOperation();
        return false;
    }
    if (track->GetCorrespondingStaff() != nullptr) {
        CMidi2Score::ReconvertTrack(track, op);
        if (CMidiPart* part = track->GetPart())
            part->RearrangeScorePages();
    } else {
        track->CorrectInstruments(op);
    }
    selection.Keep(op);
    op->FinishOperation();
    return true;
}

} // namespace qn

void Ui::CMidiVelocityDurationDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiVelocityDurationDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiVelocityDurationDialog"));
    dialog->resize(358, 151);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [&](QLabel*& into, const char* name, const QString& text, int row, int column, int span,
                           Qt::Alignment align) {
        into = new QLabel(text, dialog);
        into->setObjectName(QString::fromLatin1(name));
        if (align != Qt::Alignment()) {
            into->setAlignment(align);
            into->setMinimumWidth(26);
        }
        gridLayout->addWidget(into, row, column, 1, span);
    };
    const auto row = [&](QLabel*& title, const char* titleName, const QString& titleText, QLabel*& percent,
                         const char* percentName, QLabel*& one, const char* oneName, QLabel*& hundred,
                         const char* hundredName, QLabel*& twoHundred, const char* twoHundredName, QLineEdit*& edit,
                         const char* editName, QScrollBar*& bar, const char* barName, int top) {
        label(title, titleName, titleText, top, 0, 2, Qt::Alignment());
        label(percent, percentName, QStringLiteral("%"), top, 2, 1, Qt::Alignment());
        label(one, oneName, QStringLiteral("1"), top, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
        label(hundred, hundredName, QStringLiteral("100"), top, 5, 1, Qt::AlignCenter);
        label(twoHundred, twoHundredName, QStringLiteral("200"), top, 7, 1, Qt::AlignRight | Qt::AlignVCenter);
        edit = new QLineEdit(dialog);
        edit->setObjectName(QString::fromLatin1(editName));
        gridLayout->addWidget(edit, top + 1, 0, 1, 2);
        bar = new QScrollBar(Qt::Horizontal, dialog);
        bar->setObjectName(QString::fromLatin1(barName));
        bar->setRange(0, 200);
        gridLayout->addWidget(bar, top + 1, 3, 1, 5);
    };
    row(static0, "static0", tr("Velocity"), static1, "static1", static2, "static2", static4, "static4", static6,
        "static6", editVelocity, "editVelocity", scrollVelocity, "scrollVelocity", 0);
    row(static7, "static7", tr("Duration"), static8, "static8", static9, "static9", static11, "static11", static13,
        "static13", editDuration, "editDuration", scrollDuration, "scrollDuration", 2);
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 0, 8, 5, 1);
    dialog->setWindowTitle(tr("Velocity and Duration"));
}
