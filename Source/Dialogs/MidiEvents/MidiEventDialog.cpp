#include "Dialogs/MidiEvents/MidiEventDialog.h"

#include "Dialogs/ParamControls/MidiParamControls.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiEventDialog, CDialog)

namespace {

// The measures whose notation shows the event: a note's (or, for a note's
// end, its note's) whole tie chain, else the event's measure.
void AddEventMeasures(CMidiTrackEvent* event, std::vector<CMidiMeasure*>& measures)
{
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event); end != nullptr && note == nullptr)
        note = dynamic_cast<CMidiNote*>(end->GetOwner());
    if (note != nullptr)
        CMidi2Score::AddNotesMeasures(note->GetFirstTiedNote(), measures);
    else if (event->GetMeasure() != nullptr)
        measures.push_back(event->GetMeasure());
}

} // namespace

CMidiEventDialog::CMidiEventDialog(CMidiTrackEvent* event, CWnd* parent, bool showDelete)
    : CDialog(kTemplateId, parent), m_pEvent(event), m_bShowDelete(showDelete)
{
    using Form = Ui::CMidiEventDialog;
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        SetControlID(form.deleteBtn, kDeleteButton, kControlKindButton);
        form.deleteBtn->hide();
        const auto labels = form.Labels();
        const auto frames = form.Frames();
        for (int row = 0; row < kRows; ++row) {
            SetControlID(labels[row], kLabelIds[row], kControlKindStatic);
            SetControlID(frames[row], kFrameIds[row], kControlKindStatic);
            labels[row]->hide();
            frames[row]->hide();
        }
        QObject::connect(form.deleteBtn, &QPushButton::clicked, dialog, [this] { OnDeleteButtonClicked(); });
    });
}

CMidiEventDialog::~CMidiEventDialog()
{
    FreeControls();
}

void CMidiEventDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDeleteButton, m_btnDelete);
    for (int row = 0; row < kRows; ++row) {
        DDX_Control(pDX, kLabelIds[row], m_labels[row]);
        DDX_Control(pDX, kFrameIds[row], m_frames[row]);
    }
}

int CMidiEventDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FreeControls();
    m_controls.assign(kParams, nullptr);
    m_params.resize(kParams);
    if (m_pEvent != nullptr) {
        SetWindowText(m_pEvent->GetParamString(0, m_timeType));
        const int count = std::min(kParams, m_pEvent->GetParamCount());
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CMidiParam> param = m_pEvent->GetParam(i);
            if (param == nullptr)
                continue;
            param->SetTimeType(m_timeType);
            param->UpdateFromEvent();
            m_params[i] = std::move(param);
            if (i == 0)
                continue;  // the name is the title
            CStatic& frame = m_frames[i - 1];
            CRect rect(0, 0, 0, 0);
            frame.GetClientRect(&rect);
            CWnd* control = CreateMidiParamControl(m_params[i].get(), rect, this, static_cast<unsigned>(i + 3));
            if (control == nullptr)
                continue;
            m_controls[i] = control;
            QWidget* frameWidget = frame.GetSafeHwnd();
            if (frameWidget != nullptr && frameWidget->layout() != nullptr && control->GetSafeHwnd() != nullptr)
                frameWidget->layout()->addWidget(control->GetSafeHwnd());
            m_labels[i - 1].SetWindowText(m_pEvent->GetParamName(i));
            m_labels[i - 1].ShowWindow(SW_SHOW);
            frame.ShowWindow(SW_SHOW);
            control->ShowWindow(SW_SHOW);
        }
    }
    m_btnDelete.ShowWindow(m_bShowDelete ? SW_SHOW : SW_HIDE);
    SetHeightConstraint(kFixed);
    return 1;
}

CMidiParam* CMidiEventDialog::GetParam(int index) const
{
    return index >= 0 && index < static_cast<int>(m_params.size()) ? m_params[index].get() : nullptr;
}

CWnd* CMidiEventDialog::GetControl(int index) const
{
    return index >= 0 && index < static_cast<int>(m_controls.size()) ? m_controls[index] : nullptr;
}

bool CMidiEventDialog::ApplyParams(CScoreOperator* op, CMidiTrackEvent* event,
                                   const std::vector<std::unique_ptr<CMidiParam>>& params)
{
    if (op == nullptr || event == nullptr)
        return false;
    CMidiTrack* track = event->GetTrack();
    const bool staffed = track != nullptr && track->GetCorrespondingStaff() != nullptr;
    std::vector<CMidiMeasure*> measures;
    if (staffed)
        AddEventMeasures(event, measures);
    bool changed = false;
    for (size_t i = 1; i < params.size(); ++i)
        if (params[i] != nullptr && params[i]->UpdateInEvent(op))
            changed = true;
    if (!changed)
        return false;
    if (staffed) {
        // Where the event went, as well as where it was.
        AddEventMeasures(event, measures);
        CMidi2Score::ReconvertMeasures(measures, op);
        if (CMidiPart* part = track->GetPart())
            part->RearrangeScorePages();
    } else {
        event->RepairInstrumentsAfterMove(op);
    }
    return true;
}

void CMidiEventDialog::OnOK()
{
    CMidi* midi = m_pEvent != nullptr ? m_pEvent->GetMidi() : nullptr;
    CScoreOperator* op = midi != nullptr ? GetDocumentScoreOperator(midi->GetDocument()) : nullptr;
    if (op == nullptr)
        return;
    // A value its parameter refuses stays as the event has it.
    for (int i = 1; i < static_cast<int>(m_controls.size()) && i < static_cast<int>(m_params.size()); ++i)
        if (m_params[i] != nullptr && m_controls[i] != nullptr && !m_params[i]->UpdateFromControl(m_controls[i]))
            m_params[i]->UpdateFromEvent();
    op->BeginOperation(kCaptionChangeEvent);
    const bool changed = ApplyParams(op, m_pEvent, m_params);
    FreeControls();
    op->FinishOperation();
    if (changed)
        if (const auto& update = GetMidiPlaybackViews().updateAllViews)
            update(midi, 0, nullptr);
    CDialog::OnOK();
}

void CMidiEventDialog::OnCancel()
{
    FreeControls();
    CDialog::OnCancel();
}

void CMidiEventDialog::OnDeleteButtonClicked()
{
    FreeControls();
    EndDialog(kDeleteButton);
}

void CMidiEventDialog::FreeControls()
{
    // The controls keep their parameters: they go first.
    for (CWnd*& control : m_controls) {
        if (control == nullptr)
            continue;
        control->DestroyWindow();
        delete control;
        control = nullptr;
    }
    m_controls.clear();
    m_params.clear();
}

} // namespace qn

std::array<QLabel*, 9> Ui::CMidiEventDialog::Labels() const
{
    return {labelChannel, labelTime, labelDuration, labelPitch, labelP2, labelP3, labelP4, labelP5, labelP6};
}

std::array<QFrame*, 9> Ui::CMidiEventDialog::Frames() const
{
    return {frameChannel, frameTime, frameDuration, framePitch, frameP2, frameP3, frameP4, frameP5, frameP6};
}

void Ui::CMidiEventDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiEventDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiEventDialog"));
    dialog->resize(413, 390);
    dialog->setMinimumWidth(250);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [&](const char* name, const char* text) {
        auto* widget = new QLabel(tr(text), dialog);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    const auto frame = [&](const char* name) {
        auto* widget = new QFrame(dialog);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setFrameShape(QFrame::NoFrame);
        auto* box = new QVBoxLayout(widget);
        box->setSpacing(0);
        box->setContentsMargins(0, 0, 0, 0);
        return widget;
    };
    labelChannel = label("labelChannel", "Voice");
    labelTime = label("labelTime", "Time");
    labelDuration = label("labelDuration", "Duration");
    labelPitch = label("labelPitch", "Pitch");
    labelP2 = label("labelP2", "Velocity");
    labelP3 = label("labelP3", "P3");
    labelP4 = label("labelP4", "P4");
    labelP5 = label("labelP5", "P5");
    labelP6 = label("labelP6", "P6");
    frameChannel = frame("frameChannel");
    frameTime = frame("frameTime");
    frameDuration = frame("frameDuration");
    framePitch = frame("framePitch");
    frameP2 = frame("frameP2");
    frameP3 = frame("frameP3");
    frameP4 = frame("frameP4");
    frameP5 = frame("frameP5");
    frameP6 = frame("frameP6");
    gridLayout->addWidget(labelChannel, 0, 0);
    gridLayout->addWidget(labelTime, 0, 1);
    gridLayout->addWidget(frameChannel, 1, 0);
    gridLayout->addWidget(frameTime, 1, 1);
    gridLayout->addWidget(labelDuration, 2, 0);
    gridLayout->addWidget(labelPitch, 2, 1);
    gridLayout->addWidget(frameDuration, 3, 0);
    gridLayout->addWidget(framePitch, 3, 1);
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    gridLayout->addWidget(buttonBox, 0, 2, 3, 1);
    deleteBtn = new QPushButton(tr("Delete"), dialog);
    deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
    gridLayout->addWidget(deleteBtn, 3, 2);
    QWidget* const rows[] = {labelP2, frameP2, labelP3, frameP3, labelP4, frameP4, labelP5, frameP5, labelP6, frameP6};
    int row = 6;
    for (QWidget* widget : rows)
        gridLayout->addWidget(widget, row++, 0, 1, 3);
    dialog->setWindowTitle(tr("Note On"));
}
