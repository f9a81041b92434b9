#include "Dialogs/MidiEvents/MidiPasteDialog.h"

#include "Dialogs/MidiEvents/MidiDialogLists.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiPasteDialog", text);
}

constexpr const char* kArrowsOnly = "QScrollBar::handle { border: none; background: none; }";

} // namespace

void Ui::CMidiPasteDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiPasteDialog"));
    dialog->resize(377, 284);
    dialog->setWindowTitle(Tr("Paste Special"));
    gridLayout = new QGridLayout(dialog);
    auto* modes = new QButtonGroup(dialog);
    modes->setObjectName(QStringLiteral("buttonGroup"));
    radioButtonNew = new qn::QNQtRadioButtonG(Tr("Create New Track and Paste"), dialog);
    radioButtonNew->setObjectName(QStringLiteral("radioButtonNew"));
    radioButtonAdd = new QRadioButton(Tr("Add to existing events"), dialog);
    radioButtonAdd->setObjectName(QStringLiteral("radioButtonAdd"));
    radioButtonReplace = new QRadioButton(Tr("Replace existing events"), dialog);
    radioButtonReplace->setObjectName(QStringLiteral("radioButtonReplace"));
    radioButtonMove = new QRadioButton(Tr("Move to make room"), dialog);
    radioButtonMove->setObjectName(QStringLiteral("radioButtonMove"));
    int row = 0;
    for (QRadioButton* mode : {static_cast<QRadioButton*>(radioButtonNew), radioButtonAdd, radioButtonReplace,
                               radioButtonMove}) {
        modes->addButton(mode);
        gridLayout->addWidget(mode, row++, 0, 1, 2);
    }
    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* tracks = new QGridLayout(groupBox);
    auto* trackModes = new QButtonGroup(dialog);
    trackModes->setObjectName(QStringLiteral("buttonGroup_2"));
    radioButtonStartFrom = new QRadioButton(Tr("Start from track:"), groupBox);
    radioButtonStartFrom->setObjectName(QStringLiteral("radioButtonStartFrom"));
    radioButtonAllToTrack = new QRadioButton(Tr("All to track:"), groupBox);
    radioButtonAllToTrack->setObjectName(QStringLiteral("radioButtonAllToTrack"));
    trackModes->addButton(radioButtonStartFrom);
    trackModes->addButton(radioButtonAllToTrack);
    comboBoxTrack = new QComboBox(groupBox);
    comboBoxTrack->setObjectName(QStringLiteral("comboBoxTrack"));
    tracks->addWidget(radioButtonStartFrom, 0, 0);
    tracks->addWidget(radioButtonAllToTrack, 1, 0);
    tracks->addWidget(comboBoxTrack, 0, 1, 2, 1);
    gridLayout->addWidget(groupBox, row++, 0, 1, 2);
    groupBox_2 = new QGroupBox(Tr("Repetitions:"), dialog);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    (new QVBoxLayout(groupBox_2))
        ->addWidget(qn::EditWithArrows(groupBox_2, "widget", lineEditRepetitions, "lineEditRepetitions",
                                       scrollBarRepetitions, "scrollBarRepetitions"));
    groupBox_3 = new QGroupBox(Tr("Start from time:"), dialog);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    (new QVBoxLayout(groupBox_3))
        ->addWidget(qn::EditWithArrows(groupBox_3, "widget_2", lineEditStartTime, "lineEditStartTime",
                                       scrollBarStartTime, "scrollBarStartTime"));
    for (QGroupBox* box : {groupBox_2, groupBox_3})
        box->setStyleSheet(QString::fromLatin1(kArrowsOnly));
    gridLayout->addWidget(groupBox_2, row, 0);
    gridLayout->addWidget(groupBox_3, row, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    gridLayout->addWidget(buttonBox, 0, 2, row + 1, 1, Qt::AlignTop);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidiPasteDialog, CDialog)

CMidiPasteDialog::CMidiPasteDialog(CMidiPart* part, CWnd* parent) : CDialog(kFormId, parent), m_pPart(part)
{
    RegisterDialogForm<Ui::CMidiPasteDialog>(this, [this](const Ui::CMidiPasteDialog& form, QNQtDialog*) {
        SetControlID(form.radioButtonNew, kNewRadio, 0);
        SetControlID(form.radioButtonAdd, kAddRadio, 0);
        SetControlID(form.radioButtonReplace, kReplaceRadio, 0);
        SetControlID(form.radioButtonMove, kMoveRadio, 0);
        SetControlID(form.radioButtonStartFrom, kStartFromRadio, 0);
        SetControlID(form.radioButtonAllToTrack, kAllToTrackRadio, 0);
        SetControlID(form.comboBoxTrack, kTrackList, 0);
        SetControlID(form.lineEditRepetitions, kRepetitionsEdit, 0);
        SetControlID(form.scrollBarRepetitions, kRepetitionsBar, 0);
        SetControlID(form.lineEditStartTime, kStartTimeEdit, 0);
        SetControlID(form.scrollBarStartTime, kStartTimeBar, 0);
        QObject::connect(form.radioButtonStartFrom, &QRadioButton::clicked, this, [this] { MacRadio(kStartFromRadio); });
        QObject::connect(form.radioButtonAllToTrack, &QRadioButton::clicked, this,
                         [this] { MacRadio(kAllToTrackRadio); });
        QObject::connect(form.lineEditStartTime, &QLineEdit::textChanged, this, [this] { OnUpdateEditStarttime(); });
        QObject::connect(form.lineEditRepetitions, &QLineEdit::textChanged, this, [this] { OnUpdateEditRepet(); });
        QObject::connect(form.comboBoxTrack, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this] { UpdateOkButton(); });
        CNumericEdit::WatchFocus(form.lineEditRepetitions, this, [this] { OnSetfocusEditRepet(); }, {});
        CNumericEdit::WatchFocus(form.lineEditStartTime, this, [this] { OnSetfocusEditStarttime(); },
                                 [this] { OnKillfocusEditStarttime(); });
    });
}

void CMidiPasteDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRepetitionsEdit, m_editRepetitions);
    DDX_Control(pDX, kStartTimeEdit, m_editStartTime);
    DDX_Control(pDX, kRepetitionsBar, m_scrollRepetitions);
    DDX_Control(pDX, kStartTimeBar, m_scrollStartTime);
    DDX_Text(pDX, kRepetitionsEdit, m_nRepetitions);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxUInt(pDX, m_nRepetitions, 1, kMaxRepetitions);
    DDX_Text(pDX, kStartTimeEdit, m_strStart);
    DDX_Radio(pDX, kNewRadio, m_nChoice);
    auto* startFrom = qobject_cast<QRadioButton*>(GetDlgItem(kStartFromRadio) != nullptr
                                                      ? GetDlgItem(kStartFromRadio)->GetSafeHwnd()
                                                      : nullptr);
    auto* allTo = qobject_cast<QRadioButton*>(GetDlgItem(kAllToTrackRadio) != nullptr
                                                  ? GetDlgItem(kAllToTrackRadio)->GetSafeHwnd()
                                                  : nullptr);
    if (startFrom == nullptr || allTo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        m_bAllToTrack = startFrom->isChecked() ? 0 : 1;
    } else {
        QNQtSignalBlock block{startFrom, allTo};
        (m_bAllToTrack == 0 ? startFrom : allTo)->setChecked(true);
    }
}

int CMidiPasteDialog::OnInitDialog()
{
    m_nStart = m_nInitialTime;
    if (m_pPart != nullptr)
        m_strStart = m_pPart->GetStringForTime(m_nStart);
    CDialog::OnInitDialog();
    auto* form = DialogForm<Ui::CMidiPasteDialog>(*this);
    if (form == nullptr)
        return 1;
    {
        QNQtSignalBlock block{form->comboBoxTrack};
        form->comboBoxTrack->clear();
        const int count = m_pPart != nullptr ? m_pPart->GetNumTracks(false) : 0;
        for (int i = 0; i < count; ++i) {
            CMidiTrack* track = m_pPart->GetTrack(i);
            if (track == nullptr)
                continue;
            form->comboBoxTrack->addItem(QString::fromUtf8(MidiTrackListName(track).GetString()),
                                         QVariant::fromValue(static_cast<void*>(track)));
            if (track == m_pTrack)
                form->comboBoxTrack->setCurrentIndex(form->comboBoxTrack->count() - 1);
        }
        if (m_pTrack == nullptr || form->comboBoxTrack->currentIndex() < 0)
            form->comboBoxTrack->setCurrentIndex(-1);
    }
    m_repetitions = CNumericEdit(NumericEditLimits{});
    m_repetitions.Attach(&m_editRepetitions);
    m_editRepetitions.EmptyUndoBuffer();
    m_editStartTime.EmptyUndoBuffer();
    form->comboBoxTrack->setEnabled(m_bTrackChoice);
    form->radioButtonStartFrom->setEnabled(m_bTrackChoice);
    for (CScrollBar* bar : {&m_scrollRepetitions, &m_scrollStartTime})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](unsigned int code, unsigned int pos, CScrollBar* scrolled) {
                             OnVScroll(code, pos, scrolled);
                         });
    UpdateOkButton();
    return 1;
}

void CMidiPasteDialog::UpdateOkButton()
{
    auto* form = DialogForm<Ui::CMidiPasteDialog>(*this);
    if (form == nullptr)
        return;
    if (QPushButton* ok = form->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(form->comboBoxTrack->currentIndex() >= 0);
}

long CMidiPasteDialog::Snap(long time) const
{
    return m_snap ? m_snap(time, m_nInitialTime) : time;
}

void CMidiPasteDialog::WriteStartTime()
{
    if (m_pPart != nullptr)
        m_strStart = m_pPart->GetStringForTime(m_nStart);
    m_editStartTime.SetWindowText(m_strStart.GetString());
    m_editStartTime.EmptyUndoBuffer();
}

void CMidiPasteDialog::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == &m_scrollRepetitions) {
        CString text;
        m_editRepetitions.GetWindowText(text);
        long number = 0;
        if (!CNumericEdit::LeadingInteger(QString::fromUtf8(text.GetString()), number))
            number = 0;
        if (nSBCode == SB_LINEUP)
            number = std::min<long>(number + 1, kArrowRepetitions);
        else if (nSBCode == SB_LINEDOWN)
            number = std::max<long>(number - 1, 1);
        CString shown;
        shown.Format("%lu", static_cast<unsigned long>(number));
        m_editRepetitions.SetWindowText(shown.GetString());
        m_editRepetitions.EmptyUndoBuffer();
        return;
    }
    if (pScrollBar == &m_scrollStartTime) {
        const CMidi* midi = m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
        const long step = m_nSnapGrid > 0 ? m_nSnapGrid : midi != nullptr ? midi->GetDivision() : 120;
        long time = m_nStart;
        if (nSBCode == SB_LINEDOWN)
            time = std::max(0L, time - step);
        else if (nSBCode == SB_LINEUP)
            time += step;
        m_nStart = std::max(0L, Snap(time));
        WriteStartTime();
        return;
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CMidiPasteDialog::OnSetfocusEditRepet()
{
    m_repetitions.OnSetFocus();
}

void CMidiPasteDialog::OnSetfocusEditStarttime()
{
    CNumericEdit::SelectAll(&m_editStartTime, false);
}

void CMidiPasteDialog::OnUpdateEditRepet()
{
    if (m_editRepetitions.GetSafeHwnd() == nullptr)
        return;
    CString text;
    m_editRepetitions.GetWindowText(text);
    // An emptied field is refused as well: the count cannot be none.
    if (text.IsEmpty())
        m_repetitions.Refuse();
    else
        m_repetitions.OnUpdate();
    m_editRepetitions.EmptyUndoBuffer();
}

void CMidiPasteDialog::OnUpdateEditStarttime()
{
    if (m_pPart != nullptr)
        OnTimeEditChanged(
            m_editStartTime, [this](const CString& text) { return m_pPart->GetTimeForString(text); }, m_nStart);
}

void CMidiPasteDialog::OnKillfocusEditStarttime()
{
    if (m_pPart == nullptr)
        return;
    CString text;
    m_editStartTime.GetWindowText(text);
    const long time = m_pPart->GetTimeForString(text);
    if (time < 0)
        return;
    m_nStart = std::max(0L, Snap(time));
    WriteStartTime();
}

void CMidiPasteDialog::MacRadio(unsigned int id)
{
    auto* form = DialogForm<Ui::CMidiPasteDialog>(*this);
    if (form == nullptr || (id != kStartFromRadio && id != kAllToTrackRadio))
        return;
    form->radioButtonStartFrom->setChecked(id == kStartFromRadio);
    form->radioButtonAllToTrack->setChecked(id == kAllToTrackRadio);
}

void CMidiPasteDialog::OnOK()
{
    auto* form = DialogForm<Ui::CMidiPasteDialog>(*this);
    if (form == nullptr)
        return;
    const int row = form->comboBoxTrack->currentIndex();
    // OK stays disabled without a track; a press that still comes ends nothing.
    if (row < 0)
        return;
    m_pTrack = static_cast<CMidiTrack*>(form->comboBoxTrack->itemData(row).value<void*>());
    CDialog::OnOK();
}

} // namespace qn
