#include "Dialogs/MidiEvents/MidiSystemDialog.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>

#include <algorithm>
#include <cstdio>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiSystemDialog, CDialog)

namespace {

// The key list's texts, seven flats to seven sharps.
constexpr const char* kKeyTexts[15] = {"7 flats",  "6 flats",  "5 flats",  "4 flats",  "3 flats",
                                       "2 flats",  "1 flat",   "No Key Signature", "1 sharp", "2 sharps",
                                       "3 sharps", "4 sharps", "5 sharps", "6 sharps", "7 sharps"};

// The tempo in force at the system's start: the last tempo event up to it,
// else the model's default tempo event; 0 without either.
int TempoAtStart(const CMidiSystem* system)
{
    const CMidiPart* part = system != nullptr ? system->GetPart() : nullptr;
    const CMidi* midi = part != nullptr ? part->GetMidi() : nullptr;
    if (midi == nullptr)
        return 0;
    // The search looks strictly before the time: one tick past the start.
    const auto* tempo = dynamic_cast<const CMidiTempo*>(midi->GetLastTempoForTime(system->GetStartTime() + 1));
    if (tempo == nullptr)
        tempo = midi->GetDefaultTempoEvent();
    return tempo != nullptr ? static_cast<int>(tempo->GetBPM()) : 0;
}

} // namespace

CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* system, CWnd* parent) : CDialog(kTemplateId, parent)
{
    if (system != nullptr) {
        m_nNumerator = m_nSystemNumerator = system->GetNumerator();
        m_nDenominator = m_nSystemDenominator = system->GetDenominator();
        // The key in force on the first track that has one.
        const CMidiPart* part = system->GetPart();
        const int tracks = part != nullptr ? part->GetNumTracks() : 1;
        for (int track = 0; track < tracks; ++track) {
            if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(system->GetKeySignature(track))) {
                m_nKeyIndex = std::clamp(key->GetKey(), -7, 7) + 7;
                m_nTonality = key->GetTonality() == CMidiMetaKeySignature::kMinor ? 1 : 0;
                break;
            }
        }
    }
    m_nTempo = TempoAtStart(system);
    using Form = Ui::CMidiSystemDialog;
    RegisterDialogForm<Form>(this, [](const Form&, QNQtDialog*) {});
}

void CMidiSystemDialog::InstallHandlers()
{
    CDialog::InstallHandlers();
    const auto* form = DialogForm<Ui::CMidiSystemDialog>(*this);
    if (form == nullptr)
        return;
    SetControlID(form->lineEdit, kTempoEdit, kControlKindEdit);
    SetControlID(form->scrollBar, kTempoScroll, kControlKindScrollBar);
    SetControlID(form->comboBoxTimeSignNum, kNumeratorList, kControlKindCombo);
    SetControlID(form->comboBoxTimeSignDen, kDenominatorList, kControlKindCombo);
    SetControlID(form->comboBoxKeySign, kKeyList, kControlKindCombo);
    SetControlID(form->radioButtonMajor, kMajor, kControlKindGroupRadio);
    SetControlID(form->radioButtonMinor, kMinor, kControlKindRadio);
    CNumericEdit::WatchFocus(
        form->lineEdit, this, [this] { OnSetfocusEditTempo(); }, [this] { OnKillfocusEditTempo(); });
    QObject::connect(form->lineEdit, &QLineEdit::textEdited, form->lineEdit, [this] { OnUpdateEditTempo(); });
}

void CMidiSystemDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTempoEdit, m_editTempo);
    DDX_Control(pDX, kNumeratorList, m_comboNumerator);
    DDX_Control(pDX, kDenominatorList, m_comboDenominator);
    DDX_Control(pDX, kKeyList, m_comboKey);
    DDX_Control(pDX, kTempoScroll, m_scrollTempo);
    DDX_CBIndex(pDX, kKeyList, m_nKeyIndex);
    DDX_CBIndex(pDX, kDenominatorList, m_nDenominator);
    DDX_CBIndex(pDX, kNumeratorList, m_nNumerator);
    DDX_Text(pDX, kTempoEdit, m_nTempo);
    // A tempo of 0 (an emptied edit) has no tempo event to stand for.
    DDV_MinMaxInt(pDX, m_nTempo, 1, kLargestTempo);
    DDX_Radio(pDX, kMajor, m_nTonality);
}

int CMidiSystemDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    char text[16];
    m_comboNumerator.ResetContent();
    m_nNumerator = -1;
    for (int n = 1; n <= kLargestNumerator; ++n) {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(n));
        m_comboNumerator.AddString(text);
        if (n == m_nSystemNumerator)
            m_nNumerator = n - 1;
    }
    m_comboNumerator.SetCurSel(m_nNumerator);
    m_comboDenominator.ResetContent();
    m_nDenominator = -1;
    for (int i = 0; i < kDenominators; ++i) {
        std::snprintf(text, sizeof text, "%u", 1u << i);
        m_comboDenominator.AddString(text);
        if ((1 << i) == m_nSystemDenominator)
            m_nDenominator = i;
    }
    m_comboDenominator.SetCurSel(m_nDenominator);
    QObject::disconnect(&m_scrollTempo, &CScrollBar::scrollActionTriggered, nullptr, nullptr);
    QObject::connect(&m_scrollTempo, &CScrollBar::scrollActionTriggered, &m_scrollTempo,
                     [this](unsigned int code, unsigned int pos, CScrollBar* bar) { OnHScroll(code, pos, bar); });
    m_scrollTempo.SetScrollRange(kLeastScrollTempo, kMostScrollTempo);
    m_scrollTempo.SetScrollPos(m_nTempo);
    m_fieldTempo.Attach(&m_editTempo, &m_scrollTempo);
    m_editTempo.EmptyUndoBuffer();
    SetWidthConstraint(kFixed);
    return 1;
}

int CMidiSystemDialog::GetTimeSignatureNum() const
{
    return m_nNumerator >= 0 ? m_nNumerator + 1 : m_nSystemNumerator;
}

int CMidiSystemDialog::GetTimeSignatureDen() const
{
    return m_nDenominator >= 0 ? 1 << (m_nDenominator & 0x1f) : m_nSystemDenominator;
}

void CMidiSystemDialog::OnSetfocusEditTempo()
{
    m_fieldTempo.OnSetFocus();
}

void CMidiSystemDialog::OnUpdateEditTempo()
{
    m_fieldTempo.OnUpdate();
}

void CMidiSystemDialog::OnKillfocusEditTempo()
{
    long value = m_nTempo;
    if (m_fieldTempo.OnKillFocus(value))
        m_nTempo = static_cast<int>(std::min<long>(value, kLargestTempo));
    // The previous tempo is written back after a refusal.
    UpdateTempo();
}

void CMidiSystemDialog::UpdateTempo()
{
    long value = std::clamp(m_nTempo, 1, kLargestTempo);
    m_fieldTempo.Update(value);
    m_nTempo = static_cast<int>(value);
}

void CMidiSystemDialog::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    if (pScrollBar->GetDlgCtrlID() != kTempoScroll)
        return;
    long value = m_nTempo;
    if (m_fieldTempo.OnScroll(nSBCode, static_cast<int>(nPos), value))
        m_nTempo = static_cast<int>(std::min<long>(value, kLargestTempo));
}

} // namespace qn

void Ui::CMidiSystemDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiSystemDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiSystemDialog"));
    dialog->resize(400, 107);
    dialog->setMinimumWidth(400);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    label = new QLabel(tr("Tempo:"), dialog);
    gridLayout->addWidget(named(label, "label"), 0, 0);
    lineEdit = new QLineEdit(dialog);
    lineEdit->setMaximumWidth(50);
    gridLayout->addWidget(named(lineEdit, "lineEdit"), 0, 1);
    scrollBar = new QScrollBar(Qt::Horizontal, dialog);
    scrollBar->setRange(20, 300);
    gridLayout->addWidget(named(scrollBar, "scrollBar"), 0, 2);
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(named(buttonBox, "buttonBox"), 0, 4, 2, 1);
    label_2 = new QLabel(tr("Time Sign.:"), dialog);
    gridLayout->addWidget(named(label_2, "label_2"), 1, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    comboBoxTimeSignNum = new QComboBox(dialog);
    horizontalLayout->addWidget(named(comboBoxTimeSignNum, "comboBoxTimeSignNum"));
    label_4 = new QLabel(QStringLiteral(":"), dialog);
    horizontalLayout->addWidget(named(label_4, "label_4"));
    comboBoxTimeSignDen = new QComboBox(dialog);
    horizontalLayout->addWidget(named(comboBoxTimeSignDen, "comboBoxTimeSignDen"));
    gridLayout->addLayout(horizontalLayout, 1, 1, 1, 2);
    gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    label_3 = new QLabel(tr("Key Sign.:"), dialog);
    gridLayout->addWidget(named(label_3, "label_3"), 2, 0);
    comboBoxKeySign = new QComboBox(dialog);
    for (const char* text : qn::kKeyTexts)
        comboBoxKeySign->addItem(tr(text));
    gridLayout->addWidget(named(comboBoxKeySign, "comboBoxKeySign"), 2, 1, 1, 2);
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonGroup = new QButtonGroup(dialog);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    radioButtonMajor = new qn::QNQtRadioButtonG(tr("Major"), dialog);
    radioButtonMinor = new QRadioButton(tr("Minor"), dialog);
    buttonGroup->addButton(radioButtonMajor);
    buttonGroup->addButton(radioButtonMinor);
    horizontalLayout_2->addWidget(named(radioButtonMajor, "radioButtonMajor"));
    horizontalLayout_2->addWidget(named(radioButtonMinor, "radioButtonMinor"));
    gridLayout->addLayout(horizontalLayout_2, 2, 3, 1, 2);
    dialog->setWindowTitle(tr("Measure Properties"));
}
