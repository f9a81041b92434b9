#include "Dialogs/DrumTrack/DrumTrackCreateDialog.h"

#include "Score/Settings/DrumData.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiIterators.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qn {

IMPLEMENT_DYNAMIC(CDrumTrackCreateDialog, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CDrumTrackCreateDialog>;

constexpr unsigned kAllString = 61478;         // "All"
constexpr unsigned kNoNameString = 61467;      // "Please enter name for new style."
constexpr unsigned kOverwriteString = 61468;   // "Style exist!\nOverwrite previous style definition?"
constexpr unsigned kNoEventsString = 61469;    // "There aren't drum events in selected region. ..."
constexpr int kStyles = 24;

template <class Widget>
Widget* Child(QWidget* form, const char* name)
{
    return form != nullptr ? form->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

// A taken note: where it plays and what it plays.
struct Hit
{
    long time;
    CMidiNote* note;
    CMidiSystem* system;  // where the note plays (an earlier measure's note
                          // when a measure repeats the one before it)
};

} // namespace

CDrumTrackCreateDialog::CDrumTrackCreateDialog(CMidi* midi, CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_pMidi(midi)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CDrumTrackCreateDialog& form = ui->GetForm();
        SetControlID(form.lineEditName, kNameEdit, kControlKindEdit);
        SetControlID(form.comboBoxStyle, kStyleBox, kControlKindCombo);
        SetControlID(form.comboBoxTrack, kTrackBox, kControlKindCombo);
        SetControlID(form.btnGenerate, IDOK, kControlKindButton);
        const auto recalculate = [this] {
            if (m_bReady)
                RecalculateMaximums();
        };
        QObject::connect(form.spinBoxBegMeasure, QOverload<int>::of(&QSpinBox::valueChanged), dialog, recalculate);
        QObject::connect(form.spinBoxLength, QOverload<int>::of(&QSpinBox::valueChanged), dialog, recalculate);
        QObject::connect(form.comboBoxTrack, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         recalculate);
        return dialog;
    });
}

int CDrumTrackCreateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* form = GetSafeHwnd();
    auto* tracks = Child<QComboBox>(form, "comboBoxTrack");
    auto* styles = Child<QComboBox>(form, "comboBoxStyle");
    if (m_pMidi != nullptr && tracks != nullptr && styles != nullptr) {
        const QSignalBlocker blockTracks(tracks);
        tracks->clear();
        styles->clear();
        for (CMidiTrack* track = m_pMidi->GetNextTrack(nullptr); track != nullptr; track = m_pMidi->GetNextTrack(track))
            tracks->addItem(QString::fromUtf8(track->GetName().GetString()),
                            QVariant::fromValue(reinterpret_cast<quintptr>(track)));
        tracks->addItem(QString::fromUtf8(CString::LoadString_(kAllString).GetString()), QVariant::fromValue(quintptr(0)));
        tracks->setCurrentIndex(tracks->count() - 1);
        for (int style = 0; style < kStyles; ++style)
            styles->addItem(QString::fromLatin1(GetDTStyleName(static_cast<unsigned char>(style))), style);
        styles->setCurrentIndex(std::clamp(m_nStyleIndex, 0, kStyles - 1));
        if (auto* name = Child<QLineEdit>(form, "lineEditName"))
            name->setText(QString::fromUtf8(m_strName.GetString()));
        RecalculateMaximums();
    }
    m_bReady = true;
    return 1;
}

CMidiTrack* CDrumTrackCreateDialog::ChosenTrack() const
{
    const auto* tracks = Child<QComboBox>(GetSafeHwnd(), "comboBoxTrack");
    if (tracks == nullptr || m_nTrackIndex < 0 || m_nTrackIndex >= tracks->count())
        return nullptr;
    return reinterpret_cast<CMidiTrack*>(tracks->itemData(m_nTrackIndex).value<quintptr>());
}

void CDrumTrackCreateDialog::ReadControls()
{
    QWidget* form = GetSafeHwnd();
    if (const auto* name = Child<QLineEdit>(form, "lineEditName"))
        m_strName = CString(name->text());
    if (const auto* styles = Child<QComboBox>(form, "comboBoxStyle"))
        m_nStyleIndex = styles->currentIndex();
    if (const auto* tracks = Child<QComboBox>(form, "comboBoxTrack"))
        m_nTrackIndex = tracks->currentIndex();
    if (const auto* begin = Child<QNQtSpinBox>(form, "spinBoxBegMeasure"))
        m_nBeginMeasure = static_cast<unsigned int>(std::max(0, begin->value()));
    if (const auto* length = Child<QNQtSpinBox>(form, "spinBoxLength"))
        m_nLength = static_cast<unsigned int>(std::max(0, length->value()));
}

void CDrumTrackCreateDialog::WriteControls()
{
    QWidget* form = GetSafeHwnd();
    if (auto* begin = Child<QNQtSpinBox>(form, "spinBoxBegMeasure")) {
        const QSignalBlocker blocker(begin);
        begin->setValue(static_cast<int>(m_nBeginMeasure));
    }
    if (auto* length = Child<QNQtSpinBox>(form, "spinBoxLength")) {
        const QSignalBlocker blocker(length);
        length->setValue(static_cast<int>(m_nLength));
    }
}

void CDrumTrackCreateDialog::RecalculateMaximums()
{
    ReadControls();
    if (m_pMidi == nullptr)
        return;
    const CMidiTrack* track = ChosenTrack();
    const unsigned int max = static_cast<unsigned int>(std::max(
        1, track != nullptr && track->GetPart() != nullptr ? track->GetPart()->GetNumSystemsWithRests()
                                                           : m_pMidi->GetMaxNumSystems()));
    m_nBeginMeasure = std::clamp(m_nBeginMeasure, 1u, max);
    if (m_nLength == 0)
        m_nLength = 1;
    if (m_nBeginMeasure + m_nLength > max)
        m_nLength = max - m_nBeginMeasure + 1;
    QWidget* form = GetSafeHwnd();
    if (auto* begin = Child<QNQtSpinBox>(form, "spinBoxBegMeasure")) {
        const QSignalBlocker blocker(begin);
        begin->setRange(1, static_cast<int>(max));
    }
    if (auto* length = Child<QNQtSpinBox>(form, "spinBoxLength")) {
        const QSignalBlocker blocker(length);
        length->setRange(1, static_cast<int>(max - m_nBeginMeasure + 1));
    }
    WriteControls();
}

bool CDrumTrackCreateDialog::MakePattern(CDrumData& pattern, unsigned int& failure)
{
    failure = kNoEventsString;
    CMidiTrack* track = ChosenTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : (m_pMidi != nullptr ? m_pMidi->GetPart(0) : nullptr);
    if (part == nullptr || part->GetNumSystems() == 0)
        return false;
    const int begin = static_cast<int>(std::max(1u, m_nBeginMeasure)) - 1;
    CMidiSystem* first = part->GetSystem(std::min(begin, part->GetNumSystems() - 1));
    const int lastIndex =
        static_cast<int>(std::min<long long>(static_cast<long long>(begin) + m_nLength - 1, part->GetNumSystems() - 1));
    const CMidiSystem* last = part->GetSystem(lastIndex);
    const long start = first->GetStartTime();
    const long end = last->GetStartTime() + last->GetMeasureDuration();
    pattern.m_nBeats = static_cast<uint16_t>(std::clamp(first->GetNumerator(), 1, 0xFFFF));
    pattern.m_nStyle = static_cast<uint8_t>(std::clamp(m_nStyleIndex, 0, kStyles - 1));
    const int base = part->GetSystemNumberWithRests(first);

    // The percussion notes that start in the range (not the continuation of
    // a tie), in time order, as the chosen track or the whole model plays
    // them in model order.
    std::unique_ptr<IMidiIterator> walk;
    if (track != nullptr)
        walk = std::make_unique<CMidiTrackIterator>(true, track, nullptr, false);
    else
        walk = std::make_unique<CMidiFlatIterator>(true, m_pMidi, false);
    walk->Reset(kMidiPlayTime, start);
    std::vector<Hit> hits;
    while (walk->MoveNext()) {
        const long time = walk->GetCurrentAbsTime(kMidiPlayTime);
        if (time >= end)
            break;
        auto* note = dynamic_cast<CMidiNote*>(walk->m_Location.GetEvent());
        if (note == nullptr || note->GetPrevTiedNote() != nullptr || note->GetInstrument() == nullptr ||
            !note->GetInstrument()->IsPercussion())
            continue;
        const CMidiMeasure* playing = walk->m_Location.GetPlayingMeasure();
        hits.push_back({time, note, playing != nullptr ? playing->GetSystem() : nullptr});
    }
    for (const Hit& hit : hits) {
        const CMidiSystem* system = hit.system;
        if (hit.note->GetTrack() == nullptr || hit.note->GetTrack()->GetPart() != part)
            system = part->GetSystemForTime(hit.time, false);
        if (system == nullptr)
            continue;
        CDrumEvent event;
        event.measure = static_cast<uint16_t>(std::clamp(part->GetSystemNumberWithRests(system) - base, 0, 0xFFFF));
        event.key = static_cast<uint8_t>(hit.note->GetPitch());
        event.velocity = static_cast<uint8_t>(hit.note->GetVelocity());
        event.CalculateTimeData(static_cast<int>(hit.time - system->GetStartTime()),
                                static_cast<int>(hit.note->GetTotalDuration(kMidiPlayTime)),
                                static_cast<int>(system->GetMeasureBaseDuration()), system->GetNumerator());
        pattern.AddEvent(event);
    }
    pattern.SetMeasuresNumber(static_cast<unsigned short>(std::min(m_nLength, 0xFFFFu)));
    return !pattern.GetEvents().empty();
}

void CDrumTrackCreateDialog::OnOK()
{
    ReadControls();
    if (m_strName.IsEmpty()) {
        AfxMessageBox(kNoNameString, MB_OK | MB_ICONERROR);
        return;
    }
    CDrumData pattern;
    pattern.SetName(m_strName);
    if (!pattern.HasFileName()) {
        AfxMessageBox(kNoNameString, MB_OK | MB_ICONERROR);
        return;
    }
    if (pattern.CheckIfFileExist() && AfxMessageBox(kOverwriteString, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    unsigned int failure = 0;
    if (!MakePattern(pattern, failure)) {
        AfxMessageBox(failure, MB_OK | MB_ICONERROR);
        return;
    }
    if (!pattern.Save()) {
        AfxMessageBox(QCoreApplication::translate("CDrumTrackCreateDialog", "The pattern file could not be written.")
                          .toUtf8()
                          .constData(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    CDialog::OnOK();
}

} // namespace qn

void Ui::CDrumTrackCreateDialog::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CDrumTrackCreateDialog", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CDrumTrackCreateDialog"));
    dialog->resize(334, 250);
    verticalLayout = new QVBoxLayout(dialog);
    formLayout = new QFormLayout();
    label = new QLabel(tr("Name:"), dialog);
    label->setObjectName(QStringLiteral("label"));
    lineEditName = new QLineEdit(dialog);
    lineEditName->setObjectName(QStringLiteral("lineEditName"));
    formLayout->addRow(label, lineEditName);
    label_2 = new QLabel(tr("Style:"), dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    comboBoxStyle = new QComboBox(dialog);
    comboBoxStyle->setObjectName(QStringLiteral("comboBoxStyle"));
    formLayout->addRow(label_2, comboBoxStyle);
    verticalLayout->addLayout(formLayout);
    groupBox = new QGroupBox(tr("Definition source:"), dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupLayout = new QFormLayout(groupBox);
    label_3 = new QLabel(tr("Track:"), groupBox);
    label_3->setObjectName(QStringLiteral("label_3"));
    comboBoxTrack = new QComboBox(groupBox);
    comboBoxTrack->setObjectName(QStringLiteral("comboBoxTrack"));
    groupLayout->addRow(label_3, comboBoxTrack);
    label_4 = new QLabel(tr("Begining measure:"), groupBox);
    label_4->setObjectName(QStringLiteral("label_4"));
    spinBoxBegMeasure = qn::QNQtSpinBox::CreateTagged(groupBox, "spinBoxBegMeasure", qn::CDrumTrackCreateDialog::kBeginSpin,
                                                      qn::CDrumTrackCreateDialog::kBeginEdit);
    groupLayout->addRow(label_4, spinBoxBegMeasure);
    label_5 = new QLabel(tr("Length (in measures):"), groupBox);
    label_5->setObjectName(QStringLiteral("label_5"));
    spinBoxLength = qn::QNQtSpinBox::CreateTagged(groupBox, "spinBoxLength", qn::CDrumTrackCreateDialog::kLengthSpin,
                                                  qn::CDrumTrackCreateDialog::kLengthEdit);
    groupLayout->addRow(label_5, spinBoxLength);
    verticalLayout->addWidget(groupBox);
    verticalLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    btnGenerate = new QPushButton(tr("Generate >>>"), buttonBox);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    buttonBox->addButton(btnGenerate, QDialogButtonBox::AcceptRole);
    verticalLayout->addWidget(buttonBox);
    dialog->setWindowTitle(tr("Generate Automatic Drumtrack Pattern"));
}
