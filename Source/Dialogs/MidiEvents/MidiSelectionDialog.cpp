#include "Dialogs/MidiEvents/MidiSelectionDialog.h"

#include "Dialogs/MidiEvents/MidiDialogLists.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiSelectionDialog", text);
}

constexpr unsigned int kFirstVoiceColour = 1554;
constexpr unsigned int kVoiceColourDefaults[4] = {0x000000, 0x0000CC, 0x00CC00, 0xCC0000};

} // namespace

void Ui::CMidiSelectionDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiSelectionDialog"));
    dialog->resize(314, 344);
    dialog->setWindowTitle(Tr("Select"));
    gridLayout = new QGridLayout(dialog);
    groupBox = new QGroupBox(Tr("Tracks"), dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* tracks = new QVBoxLayout(groupBox);
    tracks->setObjectName(QStringLiteral("verticalLayout"));
    checkBoxTracksAll = new QCheckBox(Tr("All"), groupBox);
    checkBoxTracksAll->setObjectName(QStringLiteral("checkBoxTracksAll"));
    listWidgetTracks = new QListWidget(groupBox);
    listWidgetTracks->setObjectName(QStringLiteral("listWidgetTracks"));
    listWidgetTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tracks->addWidget(checkBoxTracksAll);
    tracks->addWidget(listWidgetTracks);
    gridLayout->addWidget(groupBox, 0, 0, 10, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    gridLayout->addWidget(buttonBox, 5, 2);
    btnAll = new QPushButton(Tr("All"), dialog);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    gridLayout->addWidget(btnAll, 7, 2);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 2);
    groupBox_3 = new QGroupBox(Tr("Voices"), dialog);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* voices = new QVBoxLayout(groupBox_3);
    checkBoxVoicesAll = new QCheckBox(Tr("All"), groupBox_3);
    checkBoxVoicesAll->setObjectName(QStringLiteral("checkBoxVoicesAll"));
    listWidgetVoices = new QListWidget(groupBox_3);
    listWidgetVoices->setObjectName(QStringLiteral("listWidgetVoices"));
    listWidgetVoices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QSizePolicy keep = listWidgetVoices->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    listWidgetVoices->setSizePolicy(keep);
    voices->addWidget(checkBoxVoicesAll);
    voices->addWidget(listWidgetVoices);
    gridLayout->addWidget(groupBox_3, 9, 1, 1, 2);
    groupBox_2 = new QGroupBox(Tr("Time"), dialog);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox_2->setStyleSheet(QStringLiteral("QScrollBar::handle { border: none; background: none; }"));
    auto* time = new QHBoxLayout(groupBox_2);
    time->setObjectName(QStringLiteral("horizontalLayout_3"));
    checkBoxFullTime = new QCheckBox(Tr("Full"), groupBox_2);
    checkBoxFullTime->setObjectName(QStringLiteral("checkBoxFullTime"));
    time->addWidget(checkBoxFullTime);
    auto* from = new QLabel(Tr("From:"), groupBox_2);
    from->setObjectName(QStringLiteral("label"));
    time->addWidget(from);
    time->addWidget(qn::EditWithArrows(groupBox_2, "widget", lineEditTimeFrom, "lineEditTimeFrom", scrollBarTimeFrom,
                                   "scrollBarTimeFrom"));
    auto* to = new QLabel(Tr("To:"), groupBox_2);
    to->setObjectName(QStringLiteral("label_2"));
    time->addWidget(to);
    time->addWidget(qn::EditWithArrows(groupBox_2, "widget_2", lineEditTimeTo, "lineEditTimeTo", scrollBarTimeTo,
                                   "scrollBarTimeTo"));
    gridLayout->addWidget(groupBox_2, 10, 0, 1, 3);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidiSelectionDialog, CDialog)

CMidiSelectionDialog::CMidiSelectionDialog(CMidi* midi, CWnd* parent) : CDialog(kFormId, parent), m_pMidi(midi)
{
    RegisterDialogForm<Ui::CMidiSelectionDialog>(this, [this](const Ui::CMidiSelectionDialog& form, QNQtDialog*) {
        SetControlID(form.btnAll, kSelectAllButton, 0);
        SetControlID(form.lineEditTimeFrom, kTimeFromEdit, 0);
        SetControlID(form.lineEditTimeTo, kTimeToEdit, 0);
        SetControlID(form.scrollBarTimeFrom, kTimeFromBar, 0);
        SetControlID(form.scrollBarTimeTo, kTimeToBar, 0);
        SetControlID(form.listWidgetTracks, kTracksList, 0);
        SetControlID(form.checkBoxFullTime, kFullTimeCheck, 0);
        SetControlID(form.checkBoxTracksAll, kTracksAllCheck, 0);
        SetControlID(form.checkBoxVoicesAll, kVoicesAllCheck, 0);
        SetControlID(form.listWidgetVoices, kVoicesList, 0);
        QObject::connect(form.checkBoxFullTime, &QCheckBox::toggled, this, [this] { OnCheckTimeFull(); });
        QObject::connect(form.checkBoxVoicesAll, &QCheckBox::toggled, this, [this] { OnCheckVoicesAll(); });
        QObject::connect(form.checkBoxTracksAll, &QCheckBox::toggled, this, [this] { OnCheckTracksAll(); });
        QObject::connect(form.btnAll, &QPushButton::clicked, this, [this] { OnButtonSelectAll(); });
        QObject::connect(form.listWidgetTracks, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListTracks(); });
        QObject::connect(form.listWidgetVoices, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListVoices(); });
        QObject::connect(form.lineEditTimeTo, &QLineEdit::textChanged, this, [this] { OnUpdateEditTimeTo(); });
        QObject::connect(form.lineEditTimeFrom, &QLineEdit::textChanged, this, [this] { OnUpdateEditTimeFrom(); });
        CNumericEdit::WatchFocus(form.lineEditTimeTo, this, [this] { OnSetfocusEditTimeTo(); },
                                 [this] { OnKillfocusEditTimeTo(); });
        CNumericEdit::WatchFocus(form.lineEditTimeFrom, this, [this] { OnSetfocusEditTimeFrom(); },
                                 [this] { OnKillfocusEditTimeFrom(); });
    });
}

Ui::CMidiSelectionDialog* CMidiSelectionDialog::Form() const
{
    return DialogForm<Ui::CMidiSelectionDialog>(*this);
}

void CMidiSelectionDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTimeFromBar, m_scrollFrom);
    DDX_Control(pDX, kTimeToBar, m_scrollTo);
    DDX_Control(pDX, kTimeFromEdit, m_editFrom);
    DDX_Control(pDX, kTimeToEdit, m_editTo);
    DDX_Control(pDX, kVoicesList, m_voices);
    DDX_Text(pDX, kTimeFromEdit, m_strTimeFrom);
    DDX_Text(pDX, kTimeToEdit, m_strTimeTo);
    DDX_Check(pDX, kTracksAllCheck, m_nTracksAll);
    DDX_Check(pDX, kFullTimeCheck, m_nFullTime);
    DDX_Check(pDX, kVoicesAllCheck, m_nVoicesAll);
}

int CMidiSelectionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CMidiSelectionDialog* form = Form();
    if (m_pMidi == nullptr || form == nullptr)
        return 1;
    m_nLowest = 0;
    m_nHighest = m_pMidi->GetTotalTicks();
    {
        QNQtSignalBlock block{form->listWidgetTracks, form->listWidgetVoices};
        for (CMidiTrack* track = m_pMidi->GetNextTrack(nullptr); track != nullptr; track = m_pMidi->GetNextTrack(track)) {
            auto* item = new QListWidgetItem(QString::fromUtf8(MidiTrackListName(track).GetString()));
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(track)));
            form->listWidgetTracks->addItem(item);
            item->setSelected(track->IsSelected());
        }
        // Each voice (or channel) in its colour: the voice colours are
        // 32-bit settings.
        const bool voices = m_pMidi->GetCorrespondingScore() != nullptr;
        const int rows = voices ? 4 : 16;
        m_voices.SetupCustomDrawing();
        for (int i = 0; i < rows; ++i) {
            const unsigned int colour =
                voices ? CGProperties::GetDword(kFirstVoiceColour + static_cast<unsigned int>(i), kVoiceColourDefaults[i])
                       : CMidiInstrumentManager::GetChannelColor(i);
            CString number;
            number.Format(" %2u", static_cast<unsigned>(i + 1));
            m_voices.AddItem(colour, number);
        }
    }
    for (CScrollBar* bar : {&m_scrollFrom, &m_scrollTo})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](unsigned int code, unsigned int pos, CScrollBar* scrolled) {
                             OnVScroll(code, pos, scrolled);
                         });
    {
        QNQtSignalBlock block{form->checkBoxVoicesAll};
        form->checkBoxVoicesAll->setChecked(true);
    }
    OnCheckVoicesAll();
    return 1;
}

bool CMidiSelectionDialog::AnyTrackSelected() const
{
    Ui::CMidiSelectionDialog* form = Form();
    return form != nullptr && !form->listWidgetTracks->selectedItems().isEmpty();
}

void CMidiSelectionDialog::SelectAllTracks(bool select)
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    QNQtSignalBlock block{form->listWidgetTracks};
    for (int i = 0; i < form->listWidgetTracks->count(); ++i)
        form->listWidgetTracks->item(i)->setSelected(select);
}

void CMidiSelectionDialog::UpdateTimes()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    {
        QNQtSignalBlock block{form->checkBoxFullTime};
        form->checkBoxFullTime->setChecked(m_nFrom == m_nLowest && m_nTo == m_nHighest);
    }
    if (m_nFrom < m_nTo && !AnyTrackSelected())
        SelectAllTracks(true);
    else if (m_nFrom >= m_nTo && AnyTrackSelected())
        SelectAllTracks(false);
    QNQtSignalBlock block{form->checkBoxTracksAll};
    form->checkBoxTracksAll->setChecked(form->listWidgetTracks->count() > 0 &&
                                        form->listWidgetTracks->selectedItems().size() ==
                                            form->listWidgetTracks->count());
}

void CMidiSelectionDialog::WriteTime(CEdit& edit, long time)
{
    edit.SetWindowText(m_pMidi != nullptr ? m_pMidi->GetStringForTime(time).GetString() : "");
    edit.EmptyUndoBuffer();
    UpdateTimes();
}

void CMidiSelectionDialog::OnCheckTimeFull()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    m_nFrom = m_nLowest;
    m_nTo = form->checkBoxFullTime->isChecked() ? m_nHighest : m_nLowest;
    WriteTime(m_editFrom, m_nFrom);
    WriteTime(m_editTo, m_nTo);
}

void CMidiSelectionDialog::OnCheckTracksAll()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    SelectAllTracks(form->checkBoxTracksAll->isChecked());
    OnSelchangeListTracks();
}

void CMidiSelectionDialog::OnSelchangeListTracks()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    if (AnyTrackSelected() && m_nFrom >= m_nTo) {
        m_nFrom = m_nLowest;
        m_nTo = m_nHighest;
        WriteTime(m_editFrom, m_nFrom);
        WriteTime(m_editTo, m_nTo);
    } else if (!AnyTrackSelected() && m_nFrom < m_nTo) {
        m_nTo = m_nFrom;
        WriteTime(m_editFrom, m_nFrom);
        WriteTime(m_editTo, m_nTo);
    }
    QNQtSignalBlock block{form->checkBoxTracksAll};
    form->checkBoxTracksAll->setChecked(form->listWidgetTracks->count() > 0 &&
                                        form->listWidgetTracks->selectedItems().size() ==
                                            form->listWidgetTracks->count());
}

void CMidiSelectionDialog::OnCheckVoicesAll()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    QNQtSignalBlock block{form->listWidgetVoices};
    if (form->checkBoxVoicesAll->isChecked()) {
        form->listWidgetVoices->clearSelection();
        form->listWidgetVoices->hide();
    } else {
        form->listWidgetVoices->clearSelection();
        if (form->listWidgetVoices->count() > 0)
            form->listWidgetVoices->item(0)->setSelected(true);
        form->listWidgetVoices->show();
    }
}

void CMidiSelectionDialog::OnSelchangeListVoices()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr || !form->listWidgetVoices->selectedItems().isEmpty())
        return;
    {
        QNQtSignalBlock block{form->checkBoxVoicesAll};
        form->checkBoxVoicesAll->setChecked(true);
    }
    OnCheckVoicesAll();
}

void CMidiSelectionDialog::OnButtonSelectAll()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr)
        return;
    {
        QNQtSignalBlock block{form->checkBoxFullTime, form->checkBoxTracksAll};
        form->checkBoxFullTime->setChecked(true);
        form->checkBoxTracksAll->setChecked(true);
    }
    OnOK();
}

void CMidiSelectionDialog::OnSetfocusEditTimeFrom()
{
    CNumericEdit::SelectAll(&m_editFrom, false);
}

void CMidiSelectionDialog::OnSetfocusEditTimeTo()
{
    CNumericEdit::SelectAll(&m_editTo, false);
}

void CMidiSelectionDialog::OnUpdateEditTime(CEdit& edit, long& time)
{
    if (m_pMidi != nullptr)
        OnTimeEditChanged(edit, [this](const CString& text) { return m_pMidi->GetTimeForString(text); }, time);
}

void CMidiSelectionDialog::OnUpdateEditTimeFrom()
{
    OnUpdateEditTime(m_editFrom, m_nFrom);
}

void CMidiSelectionDialog::OnUpdateEditTimeTo()
{
    OnUpdateEditTime(m_editTo, m_nTo);
}

void CMidiSelectionDialog::OnKillfocusEditTime(CEdit& edit, bool from)
{
    if (m_pMidi == nullptr || edit.GetSafeHwnd() == nullptr)
        return;
    CString text;
    edit.GetWindowText(text);
    long time = m_pMidi->GetTimeForString(text);
    if (time < 0)
        return;
    if (m_snap)
        time = m_snap(time, 0);
    time = std::clamp(time, m_nLowest, std::max(m_nLowest, m_nHighest));
    (from ? m_nFrom : m_nTo) = time;
    WriteTime(edit, time);
    if (m_nTo < m_nFrom) {
        if (from) {
            m_nTo = m_nFrom;
            WriteTime(m_editTo, m_nTo);
        } else {
            m_nFrom = m_nTo;
            WriteTime(m_editFrom, m_nFrom);
        }
    }
}

void CMidiSelectionDialog::OnKillfocusEditTimeFrom()
{
    OnKillfocusEditTime(m_editFrom, true);
}

void CMidiSelectionDialog::OnKillfocusEditTimeTo()
{
    OnKillfocusEditTime(m_editTo, false);
}

void CMidiSelectionDialog::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    const bool from = pScrollBar == &m_scrollFrom;
    if (!from && pScrollBar != &m_scrollTo) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const long step = m_nSnapGrid > 0 ? m_nSnapGrid : m_pMidi != nullptr ? m_pMidi->GetDivision() : 120;
    long& moved = from ? m_nFrom : m_nTo;
    const long old = moved;
    long time = std::max(0L, old);
    if (nSBCode == SB_LINEUP)
        time += step;
    else if (nSBCode == SB_LINEDOWN)
        time = std::max(0L, time - step);
    else
        time = old;
    if (m_snap)
        time = m_snap(time, old);
    moved = std::clamp(time, m_nLowest, std::max(m_nLowest, m_nHighest));
    bool otherMoved = false;
    if (m_nTo < m_nFrom) {
        (from ? m_nTo : m_nFrom) = moved;
        otherMoved = true;
    }
    WriteTime(from ? m_editFrom : m_editTo, moved);
    if (otherMoved)
        WriteTime(from ? m_editTo : m_editFrom, moved);
}

void CMidiSelectionDialog::OnOK()
{
    Ui::CMidiSelectionDialog* form = Form();
    if (form == nullptr || m_pMidi == nullptr) {
        CDialog::OnOK();
        return;
    }
    const bool allTracks = form->checkBoxTracksAll->isChecked();
    const bool fullTime = form->checkBoxFullTime->isChecked();
    m_pMidi->UnselectAll(true);
    if (fullTime) {
        m_nFrom = m_nLowest;
        m_nTo = m_nHighest;
    }
    m_nVoiceMask = 0xFFFFFFFFu;
    if (!form->checkBoxVoicesAll->isChecked() && !form->listWidgetVoices->selectedItems().isEmpty()) {
        m_nVoiceMask = 0;
        for (int i = 0; i < form->listWidgetVoices->count(); ++i)
            if (form->listWidgetVoices->item(i)->isSelected())
                m_nVoiceMask |= 1u << (i % 32);
    }
    for (int i = 0; i < form->listWidgetTracks->count(); ++i) {
        QListWidgetItem* item = form->listWidgetTracks->item(i);
        if (!allTracks && !item->isSelected())
            continue;
        auto* track = static_cast<CMidiTrack*>(item->data(Qt::UserRole).value<void*>());
        if (track == nullptr)
            continue;
        // The whole length takes every event of the track, whatever its voice.
        if (fullTime)
            track->SelectAll(true);
        else
            track->SelectRange(m_nFrom, m_nTo, m_nVoiceMask);
    }
    CDialog::OnOK();
}

} // namespace qn
