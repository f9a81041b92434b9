#include "Dialogs/MidiEvents/MidiTrackDialog.h"

#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiTrackDialog, CDialog)

CMidiTrackDialog::CMidiTrackDialog(CWnd* parent) : CDialog(kTemplateId, parent)
{
    using Form = Ui::CMidiTrackDialog;
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        SetControlID(form.labelName, kNameLabel, kControlKindStatic);
        SetControlID(form.lineEditName, kNameEdit, kControlKindEdit);
        SetControlID(form.labelTranspose, kTransposeLabel, kControlKindStatic);
        SetControlID(form.spinBoxTranspose, kTransposeSpin, kControlKindSpin);
        SetControlID(form.spinBoxTranspose->GetRelatedLineEdit(), kTransposeEdit, kControlKindEdit);
        SetControlID(form.btnPianoRoll, kPianoRollButton, kControlKindButton);
        SetControlID(form.btnNew, kNewTrackButton, kControlKindButton);
        SetControlID(form.btnEventList, kEventListButton, kControlKindButton);
        SetControlID(form.btnDelete, kDeleteButton, kControlKindButton);
        QObject::connect(form.btnDelete, &QPushButton::clicked, dialog, [this] { OnButtonDelete(); });
        QObject::connect(form.btnNew, &QPushButton::clicked, dialog, [this] { OnButtonNew(); });
        QObject::connect(form.btnPianoRoll, &QPushButton::clicked, dialog, [this] { OnButtonPiano(); });
        QObject::connect(form.btnEventList, &QPushButton::clicked, dialog, [this] { OnButtonEvlist(); });
        CNumericEdit::WatchFocus(form.lineEditName, this, [this] { OnSetfocusEditTrackName(); }, {});
        // What is typed goes into the spin box's own editor.
        QLineEdit* typed = form.spinBoxTranspose->findChild<QLineEdit*>();
        if (typed != nullptr && typed != form.spinBoxTranspose->GetRelatedLineEdit())
            QObject::connect(typed, &QLineEdit::textEdited, dialog, [this] { OnUpdateEditTranspose(); });
    });
}

void CMidiTrackDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTransposeSpin, m_spinTranspose);
    DDX_Control(pDX, kTransposeLabel, m_labelTranspose);
    DDX_Control(pDX, kPianoRollButton, m_btnPianoRoll);
    DDX_Control(pDX, kNewTrackButton, m_btnNew);
    DDX_Control(pDX, kEventListButton, m_btnEventList);
    DDX_Control(pDX, kDeleteButton, m_btnDelete);
    DDX_Control(pDX, kTransposeEdit, m_editTranspose);
    DDX_Control(pDX, kNameEdit, m_editName);
    DDX_Text(pDX, kNameEdit, m_strName);
    DDX_Text(pDX, kTransposeEdit, m_nTranspose);
}

bool CMidiTrackDialog::CanTranspose(const CMidiTrack* track)
{
    return track != nullptr && track->IsEditable() && !track->IsTempoTrack();
}

bool CMidiTrackDialog::CanDelete(const CMidiTrack* track)
{
    const CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    return CanTranspose(track) && part != nullptr && part->CanDeleteTrack(track);
}

int CMidiTrackDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinTranspose.SetRange(-kLargestTransposition, kLargestTransposition);
    m_spinTranspose.SetBuddy(&m_editTranspose);
    if (m_pTrack == nullptr)
        return 1;
    CMidi* midi = m_pTrack->GetMidi();
    if (m_pOperator == nullptr && midi != nullptr)
        m_pOperator = GetDocumentScoreOperator(midi->GetDocument());
    const bool transposable = CanTranspose(m_pTrack);
    m_btnPianoRoll.EnableWindow(m_pTrack->IsTempoTrack() ? 0 : 1);
    m_btnDelete.EnableWindow(CanDelete(m_pTrack) ? 1 : 0);
    m_btnNew.EnableWindow(midi != nullptr && midi->m_bFormat1 ? 1 : 0);
    m_editTranspose.EnableWindow(transposable ? 1 : 0);
    m_labelTranspose.EnableWindow(transposable ? 1 : 0);
    m_spinTranspose.EnableWindow(transposable ? 1 : 0);
    // A name the score would not keep is not offered.
    m_editName.EnableWindow(m_pTrack->CanKeepName() ? 1 : 0);
    m_strName = m_pTrack->GetName();
    UpdateData(0);
    SetHeightConstraint(kFixed);
    return 1;
}

void CMidiTrackDialog::OnSetfocusEditTrackName()
{
    CNumericEdit::SelectAll(&m_editName, true);
}

void CMidiTrackDialog::OnSetfocusEditTranspose()
{
    if (auto* spin = qobject_cast<QNQtSpinBox*>(m_spinTranspose.GetSafeHwnd()))
        spin->selectAll();
}

bool CMidiTrackDialog::ReadTransposition(const QString& text, int& value)
{
    const QByteArray bytes = text.toLatin1();
    const char* start = bytes.constData();
    char* end = nullptr;
    const long read = std::strtol(start, &end, 10);
    if (end == start || *end != '\0' || read < -kLargestTransposition || read > kLargestTransposition)
        return false;
    // strtol skips blanks and takes a sign; a lone sign reads no digit.
    if (std::strpbrk(start, "0123456789") == nullptr)
        return false;
    value = static_cast<int>(read);
    return true;
}

void CMidiTrackDialog::OnUpdateEditTranspose()
{
    auto* spin = qobject_cast<QNQtSpinBox*>(m_spinTranspose.GetSafeHwnd());
    QLineEdit* typed = spin != nullptr ? spin->findChild<QLineEdit*>() : nullptr;
    if (typed == nullptr || typed == spin->GetRelatedLineEdit())
        return;
    const QString text = typed->text().trimmed();
    // A sign alone is a number being typed.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        return;
    int value = 0;
    if (!ReadTransposition(text, value)) {
        if (typed->isUndoAvailable())
            typed->undo();
        MessageBeep(MB_ICONHAND);
    }
}

void CMidiTrackDialog::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (nSBCode != SB_LINEUP && nSBCode != SB_LINEDOWN) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    UpdateData(1);
    const int step = nSBCode == SB_LINEUP ? 1 : -1;
    m_nTranspose = std::clamp(m_nTranspose + step, -kLargestTransposition, kLargestTransposition);
    m_spinTranspose.SetPos(m_nTranspose);
    UpdateData(0);
}

void CMidiTrackDialog::RefreshViews() const
{
    CMidi* midi = m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
    if (const auto& update = GetMidiPlaybackViews().updateAllViews; midi != nullptr && update)
        update(midi, 0, nullptr);
}

void CMidiTrackDialog::OnOK()
{
    UpdateData(1);
    if (m_pTrack != nullptr && m_pOperator != nullptr) {
        if (std::strcmp(m_strName.GetString(), m_pTrack->GetName().GetString()) != 0) {
            m_pOperator->BeginOperation(kCaptionRename);
            m_pTrack->OpSetName(m_pOperator, m_strName);
            m_pOperator->FinishOperation();
        }
        if (m_nTranspose != 0 && CanTranspose(m_pTrack)) {
            m_pOperator->BeginOperation(kCaptionTranspose);
            m_pTrack->OpTranspose(m_pOperator, m_nTranspose, false);
            // A staff shows the new pitches only once its notation is written again.
            if (m_pTrack->GetCorrespondingStaff() != nullptr)
                CMidi2Score::ReconvertTrack(m_pTrack, m_pOperator);
            m_pOperator->FinishOperation();
            if (CMidiPart* part = m_pTrack->GetPart())
                part->RearrangeScorePages();
        }
    }
    if (m_pTrack != nullptr)
        RefreshViews();
    CDialog::OnOK();
}

void CMidiTrackDialog::OnButtonDelete()
{
    if (m_pTrack != nullptr && m_pOperator != nullptr && CanDelete(m_pTrack)) {
        CMidi* midi = m_pTrack->GetMidi();
        m_pOperator->BeginOperation(kCaptionDeleteTrack);
        // A staff's track goes with its staff.
        if (CStaff* staff = m_pTrack->GetCorrespondingStaff())
            staff->Remove(m_pOperator);
        else
            m_pTrack->OpRemove(m_pOperator);
        m_pOperator->FinishOperation();
        m_pTrack = nullptr;
        if (const auto& update = GetMidiPlaybackViews().updateAllViews; midi != nullptr && update)
            update(midi, 0, nullptr);
    }
    OnOK();
}

void CMidiTrackDialog::OnButtonNew()
{
    UpdateData(1);
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    CMidi* midi = m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
    if (part == nullptr || midi == nullptr || !midi->m_bFormat1 || m_pOperator == nullptr) {
        OnOK();
        return;
    }
    m_pOperator->BeginOperation(kCaptionNewTrack);
    if (CMidiTrack* added = CMidiTrack::OpInsert(m_pOperator, part, part->GetNumTracks(), m_strName))
        m_pTrack = added;
    OnOK();
    m_pOperator->FinishOperation();
}

void CMidiTrackDialog::OpenView(int viewType)
{
    CMidi* midi = m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
    if (const auto& open = GetMidiPlaybackViews().openMidiView; midi != nullptr && open)
        open(midi, viewType, m_pTrack->GetPart(), m_pTrack);
    OnOK();
}

void CMidiTrackDialog::OnButtonPiano()
{
    OpenView(kPianoRollView);
}

void CMidiTrackDialog::OnButtonEvlist()
{
    OpenView(kEventListView);
}

} // namespace qn

void Ui::CMidiTrackDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiTrackDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiTrackDialog"));
    dialog->resize(584, 191);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    labelName = named(new QLabel(tr("Name:"), dialog), "labelName");
    gridLayout->addWidget(labelName, 0, 0);
    lineEditName = named(new QLineEdit(dialog), "lineEditName");
    gridLayout->addWidget(lineEditName, 1, 0);
    labelTranspose = named(new QLabel(tr("Transpose:"), dialog), "labelTranspose");
    gridLayout->addWidget(labelTranspose, 2, 0);
    spinBoxTranspose = named(new qn::QNQtSpinBox(dialog), "spinBoxTranspose");
    spinBoxTranspose->setRange(-64, 64);
    gridLayout->addWidget(spinBoxTranspose, 3, 0);
    btnPianoRoll = named(new QPushButton(tr("Piano Roll"), dialog), "btnPianoRoll");
    gridLayout->addWidget(btnPianoRoll, 4, 1);
    btnNew = named(new QPushButton(tr("New Track"), dialog), "btnNew");
    gridLayout->addWidget(btnNew, 4, 2);
    btnEventList = named(new QPushButton(tr("Event List"), dialog), "btnEventList");
    gridLayout->addWidget(btnEventList, 5, 1);
    btnDelete = named(new QPushButton(tr("Delete Track"), dialog), "btnDelete");
    gridLayout->addWidget(btnDelete, 5, 2);
    buttonBox = named(new QDialogButtonBox(Qt::Vertical, dialog), "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 0, 2, 2, 1);
    dialog->setWindowTitle(tr("Track Properties"));
}
