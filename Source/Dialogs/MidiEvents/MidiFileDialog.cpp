#include "Dialogs/MidiEvents/MidiFileDialog.h"

#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiFileDialog", text);
}

constexpr int kTempoLow = 20;
constexpr int kTempoHigh = 300;

} // namespace

void Ui::CMidiFileDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiFileDialog"));
    dialog->resize(505, 175);
    dialog->setWindowTitle(Tr("File Settings"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto label = [dialog](const char* name, const char* text) {
        auto* widget = new QLabel(Tr(text), dialog);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    gridLayout->addWidget(label("label", "Tempo:"), 0, 0);
    lineEdit = new QLineEdit(dialog);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMaximumWidth(50);
    gridLayout->addWidget(lineEdit, 0, 1);
    scrollBar = new QScrollBar(Qt::Horizontal, dialog);
    scrollBar->setObjectName(QStringLiteral("scrollBar"));
    scrollBar->setRange(kTempoLow, kTempoHigh);
    gridLayout->addWidget(scrollBar, 0, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    gridLayout->addWidget(buttonBox, 0, 5, 4, 1);
    gridLayout->addWidget(label("label_8", "Time Base:"), 1, 0);
    comboBoxTimeBase = new QComboBox(dialog);
    comboBoxTimeBase->setObjectName(QStringLiteral("comboBoxTimeBase"));
    comboBoxTimeBase->setEditable(true);
    for (const char* base : {"48", "72", "96", "120", "144", "168", "192", "216", "240", "360", "480"})
        comboBoxTimeBase->addItem(QString::fromLatin1(base));
    gridLayout->addWidget(comboBoxTimeBase, 1, 1, 1, 2);
    gridLayout->addWidget(label("label_9", "ticks / quarter note"), 1, 3, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 4, 3, 1);
    gridLayout->addWidget(label("label_2", "Time Sign.:"), 3, 0);
    auto* signature = new QHBoxLayout;
    signature->setObjectName(QStringLiteral("horizontalLayout_2"));
    comboBoxTimeSignNum = new QComboBox(dialog);
    comboBoxTimeSignNum->setObjectName(QStringLiteral("comboBoxTimeSignNum"));
    signature->addWidget(comboBoxTimeSignNum);
    signature->addWidget(label("label_7", ":"));
    comboBoxTimeSignDen = new QComboBox(dialog);
    comboBoxTimeSignDen->setObjectName(QStringLiteral("comboBoxTimeSignDen"));
    signature->addWidget(comboBoxTimeSignDen);
    gridLayout->addLayout(signature, 3, 1, 1, 2);
    gridLayout->addWidget(label("label_3", "Key Sign.:"), 5, 0);
    comboBoxKeySign = new QComboBox(dialog);
    comboBoxKeySign->setObjectName(QStringLiteral("comboBoxKeySign"));
    for (const char* key : qn::kMidiKeySignatureTexts)
        comboBoxKeySign->addItem(Tr(key));
    gridLayout->addWidget(comboBoxKeySign, 5, 1, 1, 2);
    auto* tonality = new QHBoxLayout;
    tonality->setObjectName(QStringLiteral("horizontalLayout"));
    auto* group = new QButtonGroup(dialog);
    group->setObjectName(QStringLiteral("buttonGroup"));
    radioButtonMajor = new qn::QNQtRadioButtonG(Tr("Major"), dialog);
    radioButtonMajor->setObjectName(QStringLiteral("radioButtonMajor"));
    radioButtonMinor = new QRadioButton(Tr("Minor"), dialog);
    radioButtonMinor->setObjectName(QStringLiteral("radioButtonMinor"));
    group->addButton(radioButtonMajor);
    group->addButton(radioButtonMinor);
    tonality->addWidget(radioButtonMajor);
    tonality->addWidget(radioButtonMinor);
    gridLayout->addLayout(tonality, 5, 3, 1, 3);
    gridLayout->addWidget(label("label_4", "Instruments identification system:"), 6, 0, 1, 3);
    comboBoxIdSystem = new QComboBox(dialog);
    comboBoxIdSystem->setObjectName(QStringLiteral("comboBoxIdSystem"));
    gridLayout->addWidget(comboBoxIdSystem, 6, 3, 1, 3);
}

namespace qn {

namespace {

// The key the part starts in: a file may write it in the tempo track or in
// the tracks of the instruments; the first track that has one tells it.
const CMidiMetaKeySignature* StartingKey(const CMidiPart* part, const CMidiSystem* system)
{
    for (int i = 0; i < part->GetNumTracks(); ++i)
        if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(system->GetKeySignature(i)))
            return key;
    return nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CMidiFileDialog, CDialog)

CMidiFileDialog::CMidiFileDialog(CMidiPart* part, CWnd* parent) : CDialog(kFormId, parent)
{
    const CMidi* midi = part != nullptr ? part->GetMidi() : nullptr;
    if (midi != nullptr) {
        const CMidiTempo* tempo = midi->GetStartingTempo();
        m_nTempo = tempo != nullptr ? tempo->GetBPM() : 0;
        m_strTimeBase.Format("%ld", midi->GetDivision());
        if (const CScore* score = midi->GetCorrespondingScore())
            m_nIdentSystem = score->GetVoices().m_nInstrSet;
    }
    if (const CMidiSystem* system = part != nullptr ? part->GetFirstSystem() : nullptr) {
        m_bHasSystem = true;
        m_nSystemNumerator = m_nNumerator = system->GetNumerator();
        m_nSystemDenominator = m_nDenominator = system->GetDenominator();
        const CMidiMetaKeySignature* key = StartingKey(part, system);
        m_nKeySign = key != nullptr ? key->GetKey() + 7 : 7;
        m_nTonality = key != nullptr && key->GetTonality() == CMidiMetaKeySignature::kMinor ? 1 : 0;
    }
    RegisterDialogForm<Ui::CMidiFileDialog>(this, [this](const Ui::CMidiFileDialog& form, QNQtDialog*) {
        SetControlID(form.lineEdit, kTempoEdit, 0);
        SetControlID(form.scrollBar, kTempoBar, 0);
        SetControlID(form.comboBoxTimeSignNum, kNumeratorList, 0);
        SetControlID(form.comboBoxTimeSignDen, kDenominatorList, 0);
        SetControlID(form.comboBoxTimeBase, kTimeBaseList, 0);
        SetControlID(form.comboBoxIdSystem, kIdSystemList, 0);
        SetControlID(form.comboBoxKeySign, kKeyList, 0);
        SetControlID(form.radioButtonMajor, kMajorRadio, 0);
        SetControlID(form.radioButtonMinor, kMinorRadio, 0);
        for (int set = 0; set <= 6; ++set)
            form.comboBoxIdSystem->addItem(
                QString::fromUtf8(CMidiInstruments::GetInstrSetName(static_cast<INSTR_IDENT>(set)).GetString()));
        CNumericEdit::WatchFocus(form.lineEdit, this, [this] { OnSetfocusEditTempo(); },
                                 [this] { OnKillfocusEditTempo(); });
        QObject::connect(form.lineEdit, &QLineEdit::textEdited, this, [this] { OnUpdateEditTempo(); });
    });
}

void CMidiFileDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTempoEdit, m_editTempo);
    DDX_Control(pDX, kNumeratorList, m_comboNumerator);
    DDX_Control(pDX, kDenominatorList, m_comboDenominator);
    DDX_Control(pDX, kTimeBaseList, m_comboTimeBase);
    DDX_Control(pDX, kKeyList, m_comboKey);
    DDX_Control(pDX, kTempoBar, m_scrollTempo);
    DDX_CBIndex(pDX, kKeyList, m_nKeySign);
    DDX_CBIndex(pDX, kIdSystemList, m_nIdentSystem);
    DDX_CBString(pDX, kTimeBaseList, m_strTimeBase);
    // A time base the MIDI file cannot hold (its header keeps 15 bits).
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxLong(pDX, std::atol(m_strTimeBase.GetString()), 1, kMaxTimeBase);
    DDX_CBIndex(pDX, kDenominatorList, m_nDenominator);
    if (pDX->m_bSaveAndValidate && m_bHasSystem)
        DDV_MinMaxInt(pDX, m_nDenominator < 0 ? 0 : 1 << m_nDenominator, 1, 64);
    DDX_CBIndex(pDX, kNumeratorList, m_nNumerator);
    if (pDX->m_bSaveAndValidate && m_bHasSystem)
        DDV_MinMaxInt(pDX, m_nNumerator + 1, 1, 32);
    DDX_Text(pDX, kTempoEdit, m_nTempo);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxLong(pDX, m_nTempo, 1, kMaxTempo);
    DDX_Radio(pDX, kMajorRadio, m_nTonality);
}

int CMidiFileDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillTimeSignatureLists(m_comboNumerator, m_comboDenominator, m_nSystemNumerator, m_nSystemDenominator);
    m_tempo.Attach(&m_editTempo, &m_scrollTempo);
    m_scrollTempo.SetScrollRange(kTempoLow, kTempoHigh);
    m_scrollTempo.SetScrollPos(static_cast<int>(m_nTempo));
    QObject::connect(&m_scrollTempo, &CScrollBar::scrollActionTriggered, this,
                     [this](unsigned int code, unsigned int pos, CScrollBar* bar) { OnHScroll(code, pos, bar); });
    m_editTempo.EmptyUndoBuffer();
    SetHeightConstraint(kFixed);
    return 1;
}

void CMidiFileDialog::OnSetfocusEditTempo()
{
    m_tempo.OnSetFocus();
}

void CMidiFileDialog::OnUpdateEditTempo()
{
    m_tempo.OnUpdate();
}

void CMidiFileDialog::OnKillfocusEditTempo()
{
    m_tempo.OnKillFocus(m_nTempo);
}

void CMidiFileDialog::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    if (pScrollBar->GetDlgCtrlID() != kTempoBar)
        return;
    m_tempo.OnScroll(nSBCode, static_cast<int>(nPos), m_nTempo);
}

CMidiFileSettings CMidiFileDialog::GetSettings() const
{
    CMidiFileSettings settings;
    settings.hasSystem = m_bHasSystem && m_nNumerator >= 0 && m_nDenominator >= 0 && m_nKeySign >= 0;
    settings.numerator = GetTimeSignatureNum();
    settings.denominator = GetTimeSignatureDen();
    settings.key = GetKeySignature();
    settings.minor = m_nTonality == 1;
    settings.tempo = m_nTempo;
    settings.division = GetDivision();
    settings.identSystem = m_nIdentSystem;
    return settings;
}

} // namespace qn
