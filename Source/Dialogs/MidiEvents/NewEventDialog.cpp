#include "Dialogs/MidiEvents/NewEventDialog.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>

namespace qn {

IMPLEMENT_DYNAMIC(CNewEventDialog, CDialog)

CNewEventDialog::CNewEventDialog(CWnd* parent) : CDialog(kTemplateId, parent)
{
    using Form = Ui::CNewEventDialog;
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        SetControlID(form.labelEventType, kTypeLabel, kControlKindStatic);
        SetControlID(form.comboBoxEventType, kTypeList, kControlKindCombo);
        SetControlID(form.labelEventSubtype, kSubtypeLabel, kControlKindStatic);
        SetControlID(form.comboBoxEventSubtype, kSubtypeList, kControlKindCombo);
        QObject::connect(form.comboBoxEventType, qOverload<int>(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnSelchangeComboType(); });
    });
}

void CNewEventDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSubtypeLabel, m_labelSubtype);
    DDX_Control(pDX, kTypeList, m_comboType);
    DDX_Control(pDX, kSubtypeList, m_comboSubtype);
}

std::vector<int> CNewEventDialog::AllowedStatuses(uint16_t mask)
{
    std::vector<int> statuses;
    for (const Kind& kind : kKinds)
        if ((mask & kind.bits) != 0)
            statuses.push_back(kind.status);
    return statuses;
}

std::vector<int> CNewEventDialog::Subtypes(int status, bool tempoTrackOfScore)
{
    std::vector<int> subtypes;
    if (status == kControlChange) {
        const CString undefined = CString::LoadString_(kUndefinedControllerName);
        for (int controller = 0; controller < 128; ++controller)
            if (CMidiControlEvent::GetControllerName(controller) != undefined)
                subtypes.push_back(controller);
    } else if (status == kMetaEvent) {
        if (tempoTrackOfScore)
            return {kTempo, kTimeSignature};
        const CString undefined = CString::LoadString_(kUndefinedMetaName);
        for (int type = 0; type < 128; ++type)
            if (type != kEndOfTrack && CMidiMetaEvent::GetMetaEventName(type) != undefined)
                subtypes.push_back(type);
    }
    return subtypes;
}

int CNewEventDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboType.ResetContent();
    m_comboSubtype.ResetContent();
    int preselected = 0;
    for (const int status : AllowedStatuses(m_nAllowedTypes)) {
        const int row = m_comboType.AddString(CMidiTrackEvent::GetEventName(status));
        m_comboType.SetItemData(row, static_cast<unsigned long long>(status));
        if (status == m_nEventType && preselected == 0)
            preselected = row;
    }
    m_comboType.SetCurSel(preselected);
    OnSelchangeComboType();
    return 1;
}

void CNewEventDialog::OnSelchangeComboType()
{
    const int row = m_comboType.GetCurSel();
    const int status = row >= 0 ? static_cast<int>(m_comboType.GetItemData(row)) : 0;
    m_comboSubtype.ResetContent();
    const bool withSubtypes = status == kControlChange || status == kMetaEvent;
    if (withSubtypes) {
        for (const int subtype : Subtypes(status, m_bHasScore && m_bTempoTrack)) {
            const CString name = status == kControlChange ? CMidiControlEvent::GetControllerName(subtype)
                                                          : CMidiMetaEvent::GetMetaEventName(subtype);
            m_comboSubtype.SetItemData(m_comboSubtype.AddString(name), static_cast<unsigned long long>(subtype));
        }
        m_comboSubtype.SetCurSel(0);
    }
    m_comboSubtype.EnableWindow(withSubtypes ? 1 : 0);
    m_labelSubtype.EnableWindow(withSubtypes ? 1 : 0);
}

void CNewEventDialog::OnOK()
{
    const int row = m_comboType.GetCurSel();
    m_nEventType = row >= 0 ? static_cast<int>(m_comboType.GetItemData(row)) : 0;
    m_nEventSubtype = 0;
    if (m_nEventType == kControlChange || m_nEventType == kMetaEvent) {
        const int subtype = m_comboSubtype.GetCurSel();
        m_nEventSubtype = subtype >= 0 ? static_cast<int>(m_comboSubtype.GetItemData(subtype)) : 0;
    }
    CDialog::OnOK();
}

void CNewEventDialog::OnCancel()
{
    CDialog::OnCancel();
}

} // namespace qn

void Ui::CNewEventDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CNewEventDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CNewEventDialog"));
    dialog->resize(358, 349);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    labelEventType = new QLabel(tr("Event Type:"), dialog);
    labelEventType->setObjectName(QStringLiteral("labelEventType"));
    gridLayout->addWidget(labelEventType, 0, 0);
    comboBoxEventType = new QComboBox(dialog);
    comboBoxEventType->setObjectName(QStringLiteral("comboBoxEventType"));
    gridLayout->addWidget(comboBoxEventType, 1, 0);
    labelEventSubtype = new QLabel(tr("Event Subtype:"), dialog);
    labelEventSubtype->setObjectName(QStringLiteral("labelEventSubtype"));
    gridLayout->addWidget(labelEventSubtype, 2, 0);
    comboBoxEventSubtype = new QComboBox(dialog);
    comboBoxEventSubtype->setObjectName(QStringLiteral("comboBoxEventSubtype"));
    gridLayout->addWidget(comboBoxEventSubtype, 3, 0);
    gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 0, 1, 5, 1);
    dialog->setWindowTitle(tr("Create New Event"));
}
