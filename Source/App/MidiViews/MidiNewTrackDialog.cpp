#include "App/MidiViews/MidiNewTrackDialog.h"

#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiNewTrackDialog, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CMidiNewTrackDlg>;
constexpr unsigned kNewTrackString = 44187;
constexpr int kTrackRole = Qt::UserRole;
constexpr int kHighestKey = 127;

} // namespace

CMidiNewTrackDialog::CMidiNewTrackDialog(CQuillatone4Doc* doc, CWnd* parent)
    : CDialog(kTemplateId, parent), m_strNewTrack(CString::LoadString_(kNewTrackString)), m_pDoc(doc)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* owner = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        const Ui::CMidiNewTrackDlg& form = ui->GetForm();
        SetControlID(form.labelLeftTrack, 2087, kControlKindStatic);
        SetControlID(form.labelRightTrack, 2088, kControlKindStatic);
        SetControlID(form.labelSplit, 2090, kControlKindStatic);
        SetControlID(form.labelNewTrack, 2086, kControlKindStatic);
        SetControlID(form.listTrack1, kLeftList, kControlKindListBox);
        SetControlID(form.listTrack2, kRightList, kControlKindListBox);
        SetControlID(form.checkBox, kTwoHands, kControlKindCheckBox);
        SetControlID(form.comboBox, kSplit, kControlKindCombo);
        SetControlID(form.editNewTrack, kNewTrackName, kControlKindEdit);
        QObject::connect(form.btnAddTrack, &QAbstractButton::clicked, dialog, [this] { OnBnClickedNew(); });
        QObject::connect(form.checkBox, &QCheckBox::stateChanged, dialog, [this](int) { OnBnClickedCheckSplit(); });
        QObject::connect(form.listTrack1, &QListWidget::itemSelectionChanged, dialog,
                         [this] { OnLbnSelchangeListViewTrack1(); });
        QObject::connect(form.listTrack2, &QListWidget::itemSelectionChanged, dialog,
                         [this] { OnLbnSelchangeListViewTrack2(); });
        // The split key follows the box as it changes.
        QObject::connect(form.comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         [this](int) { OnCbnSelendokComboSplit(); });
        return dialog;
    });
}

CMidiNewTrackDialog::~CMidiNewTrackDialog() = default;

CMidiTrack* CMidiNewTrackDialog::GetFirstTrack(CMidi* midi, bool skipTempo)
{
    for (CMidiTrack* track = midi != nullptr ? midi->GetNextTrack(nullptr) : nullptr; track != nullptr;
         track = midi->GetNextTrack(track))
        if (!skipTempo || !track->IsTempoTrack())
            return track;
    return nullptr;
}

std::vector<CMidiTrack*> CMidiNewTrackDialog::RecordableTracks(CMidi* midi)
{
    std::vector<CMidiTrack*> tracks;
    if (midi == nullptr)
        return tracks;
    const CMidiPart* first = midi->GetNextPart(nullptr);
    for (CMidiTrack* track = midi->GetNextTrack(nullptr); track != nullptr; track = midi->GetNextTrack(track)) {
        if (track->GetPart() != nullptr && track == track->GetPart()->GetAutoDrumTrack())
            continue;
        if (track->IsTempoTrack() && (midi->m_bFormat1 || track->GetPart() != first))
            continue;
        tracks.push_back(track);
    }
    return tracks;
}

void CMidiNewTrackDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSplit, m_split);
    DDX_Text(pDX, kNewTrackName, m_strNewTrack);
}

QListWidget* CMidiNewTrackDialog::List(int id) const
{
    QWidget* w = GetSafeHwnd();
    return w != nullptr ? w->findChild<QListWidget*>(id == kLeftList ? "listTrack1" : "listTrack2") : nullptr;
}

CMidiTrack* CMidiNewTrackDialog::Selected(int id) const
{
    QListWidget* list = List(id);
    const QList<QListWidgetItem*> items = list != nullptr ? list->selectedItems() : QList<QListWidgetItem*>();
    return items.isEmpty() ? nullptr : static_cast<CMidiTrack*>(items.first()->data(kTrackRole).value<void*>());
}

void CMidiNewTrackDialog::Select(int id, const CMidiTrack* track)
{
    QListWidget* list = List(id);
    if (list == nullptr)
        return;
    const QSignalBlocker quiet(list);
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(kTrackRole).value<void*>() == track) {
            list->setCurrentRow(row);
            list->item(row)->setSelected(true);
        }
}

void CMidiNewTrackDialog::EnableRightHand()
{
    if (CWnd* split = GetDlgItem(kSplit))
        split->EnableWindow(m_bTwoHands ? 1 : 0);
    if (QListWidget* right = List(kRightList))
        right->setEnabled(m_bTwoHands);
}

int CMidiNewTrackDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* w = GetSafeHwnd();
    const auto hide = [w](const char* name) {
        if (QWidget* child = w != nullptr ? w->findChild<QWidget*>(name) : nullptr)
            child->hide();
    };
    if (m_bTwoHandMode) {
        hide("labelNewTrack");
        CMidiInstruments::CreatePitchCombo(&m_split, false, kDrumNone);
        m_split.SetCurSel(kHighestKey - m_nSplit);
        OnCbnSelendokComboSplit();
    } else {
        for (const char* name : {"labelLeftTrack", "labelRightTrack", "labelSplit", "comboBox", "checkBox", "listTrack2"})
            hide(name);
        // The left list takes the room of both.
        if (auto* grid = w != nullptr ? w->findChild<QGridLayout*>("gridLayout") : nullptr)
            if (QListWidget* left = List(kLeftList)) {
                grid->removeWidget(left);
                grid->addWidget(left, 0, 0, 2, 3);
            }
    }
    SetTracks();
    m_bTwoHands = !m_bTwoHands;
    OnBnClickedCheckSplit();
    return 1;
}

void CMidiNewTrackDialog::SetTracks()
{
    CMidi* midi = m_pDoc != nullptr ? m_pDoc->GetMidi() : nullptr;
    if (m_pLeft == nullptr)
        m_pLeft = GetFirstTrack(midi, midi != nullptr && midi->m_bFormat1);
    if (m_pRight == nullptr)
        m_pRight = m_pLeft;
    const std::vector<CMidiTrack*> tracks = RecordableTracks(midi);
    for (int id : {kLeftList, kRightList}) {
        QListWidget* list = List(id);
        if (list == nullptr)
            continue;
        const QSignalBlocker quiet(list);
        list->clear();
        for (CMidiTrack* track : tracks) {
            auto* item = new QListWidgetItem(QString::fromUtf8(track->GetName().GetString()), list);
            item->setData(kTrackRole, QVariant::fromValue(static_cast<void*>(track)));
        }
    }
    Select(kLeftList, m_pLeft);
    Select(kRightList, m_pRight);
    EnableRightHand();
}

void CMidiNewTrackDialog::OnBnClickedNew()
{
    UpdateData(1);
    CMidi* midi = m_pDoc != nullptr ? m_pDoc->GetMidi() : nullptr;
    CMidiTrack* after = m_pLeft != nullptr ? m_pLeft : (midi != nullptr ? midi->GetPrevTrack(nullptr) : nullptr);
    CMidiPart* part = after != nullptr ? after->GetPart() : nullptr;
    if (part == nullptr)
        return;
    int index = 0;
    while (index < part->GetNumTracks() && part->GetTrack(index) != after)
        ++index;
    CMidiTrack* made = CMidiTrack::OpInsert(&m_pDoc->GetScoreOperator(), part, index + 1, m_strNewTrack);
    if (made == nullptr)
        return;
    m_pLeft = made;
    if (!m_bTwoHands)
        m_pRight = made;
    SetTracks();
    part->RearrangeScorePages();
    m_pDoc->UpdateAllViews(nullptr);
}

void CMidiNewTrackDialog::OnLbnSelchangeListViewTrack1()
{
    m_pLeft = Selected(kLeftList);
    if (!m_bTwoHands) {
        m_pRight = m_pLeft;
        Select(kRightList, m_pRight);
    }
}

void CMidiNewTrackDialog::OnLbnSelchangeListViewTrack2()
{
    m_pRight = Selected(kRightList);
}

void CMidiNewTrackDialog::OnCbnSelendokComboSplit()
{
    const int sel = m_split.GetSafeHwnd() != nullptr ? m_split.GetCurSel() : -1;
    m_nSplit = sel >= 0 ? static_cast<int>(m_split.GetItemData(sel)) : 0;
}

void CMidiNewTrackDialog::OnBnClickedCheckSplit()
{
    m_bTwoHands = !m_bTwoHands;
    EnableRightHand();
    if (!m_bTwoHands) {
        m_pRight = m_pLeft;
        Select(kRightList, m_pRight);
    }
}

} // namespace qn

void Ui::CMidiNewTrackDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiNewTrackDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiNewTrackDlg"));
    dialog->resize(485, 324);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [&](QLabel*& out, const char* name, const char* text, int row, int column) {
        out = new QLabel(tr(text), dialog);
        out->setObjectName(QString::fromLatin1(name));
        gridLayout->addWidget(out, row, column, 1, 1);
    };
    label(labelLeftTrack, "labelLeftTrack", "Left-hand track:", 0, 0);
    label(labelRightTrack, "labelRightTrack", "Right-hand track:", 0, 2);
    listTrack1 = new QListWidget(dialog);
    listTrack1->setObjectName(QStringLiteral("listTrack1"));
    gridLayout->addWidget(listTrack1, 1, 0, 1, 1);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    checkBox = new QCheckBox(tr("Two hands notation"), dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    verticalLayout->addWidget(checkBox);
    labelSplit = new QLabel(tr("Split pitch:"), dialog);
    labelSplit->setObjectName(QStringLiteral("labelSplit"));
    verticalLayout->addWidget(labelSplit);
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    verticalLayout->addWidget(comboBox);
    verticalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout, 1, 1, 1, 1);
    listTrack2 = new QListWidget(dialog);
    listTrack2->setObjectName(QStringLiteral("listTrack2"));
    gridLayout->addWidget(listTrack2, 1, 2, 1, 1);
    label(labelNewTrack, "labelNewTrack", "New track:", 2, 0);
    editNewTrack = new QLineEdit(dialog);
    editNewTrack->setObjectName(QStringLiteral("editNewTrack"));
    gridLayout->addWidget(editNewTrack, 2, 1, 1, 1);
    btnAddTrack = new QPushButton(tr("Add Track"), dialog);
    btnAddTrack->setObjectName(QStringLiteral("btnAddTrack"));
    btnAddTrack->setAutoDefault(false);
    gridLayout->addWidget(btnAddTrack, 2, 2, 1, 1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 3, 0, 1, 3);
    dialog->setWindowTitle(tr("Choose track to record"));
}
