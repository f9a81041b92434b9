#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/NoteSnapping.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidi2ScoreDialog", text);
}

struct Grid
{
    const char* text;
    qn::ENF_DURATION value;
    int a;  // the ratio a / b
    int b;
};

// The grid list of both quantization lists, coarsest first after "1/128".
constexpr Grid kGrids[qn::CMidi2ScoreDialog::kGridCount] = {
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/128"), qn::k128th, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/1"), qn::kWhole, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/2"), qn::kHalf, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/4"), qn::kQuarter, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/8"), qn::kEighth, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/8 Triplet"), qn::kEighth, 2, 3},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/16"), qn::k16th, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/16 Triplet"), qn::k16th, 2, 3},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/32"), qn::k32nd, 1, 1},
    {QT_TRANSLATE_NOOP("CMidi2ScoreDialog", "1/32 Triplet"), qn::k32nd, 2, 3},
};

const Grid& GridOf(int index)
{
    return kGrids[index >= 0 && index < qn::CMidi2ScoreDialog::kGridCount ? index : 0];
}

constexpr unsigned kNoteOffString = 24617;
constexpr unsigned kNoteDurationString = 24618;
constexpr int kLongestSystem = 6;
constexpr int kVoiceChoices = 4;
constexpr int kDefaultMeasuresPerSystem = 3;
// Far more than the two alternations any pair of grids needs.
constexpr int kMostGridAlternations = 8;

} // namespace

void Ui::CMidi2ScoreDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidi2ScoreDialog"));
    dialog->resize(551, 361);
    dialog->setWindowTitle(Tr("MIDI To ENF"));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    const auto combo = [&](QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
        auto* box = named(new QComboBox(parent), name);
        for (const char* entry : entries)
            box->addItem(Tr(entry));
        return box;
    };

    static0 = named(new QGroupBox(Tr("Staff Voicing"), dialog), "static0");
    verticalLayout = named(new QVBoxLayout(static0), "verticalLayout");
    static5 = named(new QLabel(Tr("Maximum voices"), static0), "static5");
    comboBox5 = combo(static0, "comboBox5", {"1", "2", "3", "4"});
    checkBox3 = named(new QCheckBox(Tr("By MIDI Channel"), static0), "checkBox3");
    for (QWidget* w : {static_cast<QWidget*>(static5), static_cast<QWidget*>(comboBox5), static_cast<QWidget*>(checkBox3)})
        verticalLayout->addWidget(w);
    gridLayout_2->addWidget(static0, 0, 0, 1, 1);

    static1 = named(new QGroupBox(Tr("Density"), dialog), "static1");
    verticalLayout_2 = named(new QVBoxLayout(static1), "verticalLayout_2");
    static3 = named(new QLabel(Tr("Measures per System"), static1), "static3");
    comboBox3 = combo(static1, "comboBox3", {"Auto", "1", "2", "3", "4", "5", "6"});
    static4 = named(new QLabel(Tr("Systems per Page"), static1), "static4");
    comboBox4 = combo(static1, "comboBox4", {"Auto"});
    for (QWidget* w : {static_cast<QWidget*>(static3), static_cast<QWidget*>(comboBox3), static_cast<QWidget*>(static4),
                       static_cast<QWidget*>(comboBox4)})
        verticalLayout_2->addWidget(w);
    gridLayout_2->addWidget(static1, 1, 0, 2, 1);

    static2 = named(new QGroupBox(Tr("Quantization"), dialog), "static2");
    gridLayout = named(new QGridLayout(static2), "gridLayout");
    buttonGroup = named(new QButtonGroup(dialog), "buttonGroup");
    buttonGroup_2 = named(new QButtonGroup(dialog), "buttonGroup_2");
    const auto radio = [&](const char* name, const char* text, QButtonGroup* group) {
        auto* button = named(new qn::QNQtRadioButtonG(Tr(text), static2), name);
        group->addButton(button);
        return button;
    };
    const auto grids = [&](const char* name) {
        auto* box = named(new QComboBox(static2), name);
        for (const Grid& grid : kGrids)
            box->addItem(Tr(grid.text));
        return box;
    };
    checkBox1 = named(new QCheckBox(Tr("None"), static2), "checkBox1");
    gridLayout->addWidget(checkBox1, 0, 0, 1, 2);
    label2 = named(new QLabel(Tr("NoteOn"), static2), "label2");
    gridLayout->addWidget(label2, 0, 2, 1, 1);
    radioButton4 = radio("radioButton4", "NoteOn / NoteOff", buttonGroup_2);
    gridLayout->addWidget(radioButton4, 1, 0, 2, 2);
    comboBox1 = grids("comboBox1");
    gridLayout->addWidget(comboBox1, 1, 2, 1, 1);
    label1 = named(new QLabel(Tr("NoteDuration"), static2), "label1");
    gridLayout->addWidget(label1, 2, 2, 1, 1);
    radioButton5 = radio("radioButton5", "NoteOn / NoteDuration", buttonGroup_2);
    gridLayout->addWidget(radioButton5, 3, 0, 1, 2);
    comboBox2 = grids("comboBox2");
    gridLayout->addWidget(comboBox2, 3, 2, 1, 1);
    radioButton6 = radio("radioButton6", "Shorten", buttonGroup);
    checkBox2 = named(new QCheckBox(Tr("Interpret Tuplets"), static2), "checkBox2");
    radioButton7 = radio("radioButton7", "Lengthen", buttonGroup);
    checkBox4 = named(new QCheckBox(Tr("Divide by Beats"), static2), "checkBox4");
    radioButton8 = radio("radioButton8", "Justify", buttonGroup);
    checkBox5 = named(new QCheckBox(Tr("Smooth Voices"), static2), "checkBox5");
    int row = 4;
    for (auto pair : {std::make_pair(radioButton6, checkBox2), std::make_pair(radioButton7, checkBox4),
                      std::make_pair(radioButton8, checkBox5)}) {
        gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), row, 0);
        gridLayout->addWidget(pair.first, row, 1, 1, 1);
        gridLayout->addWidget(pair.second, row, 2, 1, 1);
        ++row;
    }
    gridLayout_2->addWidget(static2, 0, 1, 2, 1);
    gridLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
    gridLayout_2->addWidget(buttonBox, 3, 1, 1, 1);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidi2ScoreDialog, CDialog)

const char* CMidi2ScoreDialog::GridText(int index)
{
    return GridOf(index).text;
}

CMidi2ScoreDialog::CMidi2ScoreDialog(CMidi* midi, CWnd* parent) : CDialog(kTemplateId, parent), m_pMidi(midi)
{
    using Form = Ui::CMidi2ScoreDialog;
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        SetControlID(form.checkBox1, kNoQuantizeCheck, kControlKindCheckBox);
        SetControlID(form.checkBox2, kTupletsCheck, kControlKindCheckBox);
        SetControlID(form.checkBox3, kByChannelCheck, kControlKindCheckBox);
        SetControlID(form.checkBox4, kDivideBeatsCheck, kControlKindCheckBox);
        SetControlID(form.checkBox5, kSmoothCheck, kControlKindCheckBox);
        SetControlID(form.radioButton4, kEndModeRadio, kControlKindGroupRadio);
        SetControlID(form.radioButton5, kDurationModeRadio, kControlKindRadio);
        SetControlID(form.radioButton6, kShortenRadio, kControlKindGroupRadio);
        SetControlID(form.radioButton7, kLengthenRadio, kControlKindRadio);
        SetControlID(form.radioButton8, kJustifyRadio, kControlKindRadio);
        SetControlID(form.label1, kEndLabel, kControlKindStatic);
        SetControlID(form.label2, kStartLabel, kControlKindStatic);
        SetControlID(form.comboBox1, kNoteOnList, kControlKindCombo);
        SetControlID(form.comboBox2, kNoteOffList, kControlKindCombo);
        SetControlID(form.comboBox3, kMeasuresList, kControlKindCombo);
        SetControlID(form.comboBox4, kSystemsList, kControlKindCombo);
        SetControlID(form.comboBox5, kVoicesList, kControlKindCombo);
        QObject::connect(form.checkBox1, &QCheckBox::toggled, dialog, [this] { OnNoQuantizeCheck(); });
        QObject::connect(form.comboBox1, qOverload<int>(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnSelChangeNoteOn(); });
        QObject::connect(form.comboBox2, qOverload<int>(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnSelChangeNoteOffDur(); });
        const std::pair<QAbstractButton*, unsigned> ranges[] = {{form.radioButton4, kEndModeRadio},
                                                                {form.radioButton5, kDurationModeRadio}};
        for (const auto& [button, id] : ranges)
            QObject::connect(button, &QAbstractButton::toggled, dialog, [this, id = id] { OnQuantNoteRangeClick(id); });
        const std::pair<QAbstractButton*, unsigned> handling[] = {
            {form.radioButton6, kShortenRadio}, {form.radioButton7, kLengthenRadio}, {form.radioButton8, kJustifyRadio}};
        for (const auto& [button, id] : handling)
            QObject::connect(button, &QAbstractButton::toggled, dialog,
                             [this, id = id] { OnQuantSubNoteRangeClick(id); });
    });
}

void CMidi2ScoreDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kSmoothCheck, m_bSmoothVoices);
    DDX_Check(pDX, kByChannelCheck, m_bVoicesByChannel);
    DDX_Check(pDX, kTupletsCheck, m_bInterpretTuplets);
    DDX_Check(pDX, kDivideBeatsCheck, m_bDivideByBeats);
    DDX_Check(pDX, kNoQuantizeCheck, m_bNoQuantization);
    DDX_CBIndex(pDX, kNoteOnList, m_nNoteOnGrid);
    DDX_CBIndex(pDX, kNoteOffList, m_nNoteOffGrid);
    DDX_Radio(pDX, kEndModeRadio, m_nEndMode);
    DDX_Radio(pDX, kShortenRadio, m_nDurationHandling);
    DDX_CBIndex(pDX, kMeasuresList, m_nMeasuresPerSystem);
    DDX_CBIndex(pDX, kSystemsList, m_nSystemsPerPage);
    DDX_CBIndex(pDX, kVoicesList, m_nMaxVoices);
}

QWidget* CMidi2ScoreDialog::Control(int id) const
{
    QWidget* dialog = GetSafeHwnd();
    return dialog != nullptr ? ::qn::GetDlgItem(dialog, id) : nullptr;
}

QComboBox* CMidi2ScoreDialog::List(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

void CMidi2ScoreDialog::Check(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

bool CMidi2ScoreDialog::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button != nullptr && button->isChecked();
}

void CMidi2ScoreDialog::Enable(int id, bool enabled)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enabled);
}

void CMidi2ScoreDialog::SelectQuietly(int id, int index)
{
    if (QComboBox* list = List(id)) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
}

long CMidi2ScoreDialog::GetNoteRes(int index) const
{
    return GridTicks(m_pMidi, index);
}

long CMidi2ScoreDialog::GridTicks(const CMidi* midi, int index)
{
    const Grid& grid = GridOf(index);
    return CNoteSnapping::GetArythmicNoteDuration(midi, grid.a, grid.b, grid.value, 0);
}

int CMidi2ScoreDialog::GridOfNotes(const CMidi* midi)
{
    if (midi == nullptr || midi->GetDivision() <= 0)
        return kDefaultGrid;
    // Where the notes start and end, each tie chain once.
    std::vector<long> times;
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        const CMidiPart* part = midi->GetPart(p);
        for (int t = 0; part != nullptr && t < part->GetNumTracks(); ++t)
            if (const CMidiTrack* track = part->GetTrack(t))
                for (const CMidiMeasure* measure : track->GetMeasures())
                    for (const CMidiTrackEvent* event : measure->GetEvents())
                        if (const auto* note = dynamic_cast<const CMidiNote*>(event);
                            note != nullptr && note->GetPrevTiedNote() == nullptr) {
                            times.push_back(note->GetAbsTime());
                            times.push_back(note->GetAbsTime() + note->GetTotalDuration(kMidiPlayTime));
                        }
    }
    if (times.empty())
        return kDefaultGrid;
    // A time lies on a grid of the list within a 96th of a quarter (a tick
    // at least), which a file's rounding of its ticks may leave.
    const long rounding = std::max(1L, midi->GetDivision() / 96);
    const auto share = [&](int index, long tolerance) {
        const long step = GridTicks(midi, index);
        if (step < 2)
            return 1.0;
        const auto onSteps = [&](long time, long steps) {
            const long off = ((time % steps) + steps) % steps;
            return off <= tolerance || steps - off <= tolerance;
        };
        const bool triplet = IsTripletGrid(index) && step % 2 == 0;
        std::size_t on = 0;
        for (const long time : times)
            if (onSteps(time, step) || (triplet && onSteps(time, step * 3 / 2)))
                ++on;
        return static_cast<double>(on) / static_cast<double>(times.size());
    };
    // Notes that are written hold nearly all their times on a grid; a few
    // (grace notes, ornaments played out) may lie off every grid.
    constexpr double kWritten = 0.9;
    // The coarsest grid that misses at most this share more than the
    // finest of the list.
    constexpr double kSpare = 0.005;
    const double finest = share(kGridCount - 1, rounding);
    if (finest < kWritten) {
        // Notes finer than the list lie exactly on the 128ths, when the
        // file's ticks hold them with room to tell them from played ones.
        constexpr long kTellingSteps = 8;
        return GridTicks(midi, kNoGrid) >= kTellingSteps && share(kNoGrid, 0) >= kWritten ? kNoGrid : kDefaultGrid;
    }
    for (int index = 1; index < kGridCount; ++index)
        if (share(index, rounding) >= finest - kSpare)
            return index;
    return kGridCount - 1;
}

int CMidi2ScoreDialog::OpeningGrid(const CMidi* midi)
{
    // "1/16" holds the notes of every plain grid coarser than it; the notes
    // of a written file that lie on triplets or finer values keep the grid
    // they lie on, which "1/16" would move them off.
    const int found = GridOfNotes(midi);
    return found == kNoGrid || IsTripletGrid(found) || found > kDefaultGrid ? found : kDefaultGrid;
}

int CMidi2ScoreDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nOpeningGrid = OpeningGrid(m_pMidi);
    m_nNoteOnGrid = m_nNoteOffGrid = m_nOpeningGrid;
    SelectQuietly(kNoteOnList, m_nNoteOnGrid);
    SelectQuietly(kNoteOffList, m_nNoteOffGrid);
    m_bInterpretTuplets = 0;
    Check(kTupletsCheck, false);
    Enable(kTupletsCheck, false);
    m_nEndMode = 0;
    Check(kEndModeRadio, true);
    OnQuantNoteRangeClick(kEndModeRadio);
    m_nDurationHandling = 2;
    Check(kJustifyRadio, true);
    Check(kSmoothCheck, m_bSmoothVoices != 0);
    Check(kDivideBeatsCheck, m_bDivideByBeats != 0);
    // Voices by channel mean something only when the channels share a track.
    const bool format1 = m_pMidi != nullptr && m_pMidi->m_bFormat1;
    m_bVoicesByChannel = format1 ? 0 : 1;
    Check(kByChannelCheck, !format1);
    if (format1)
        Enable(kByChannelCheck, false);
    m_nMaxVoices = 0;
    SelectQuietly(kVoicesList, m_nMaxVoices);
    // Notes finer than every grid of the list stay as they are.
    if (m_nOpeningGrid == kNoGrid)
        Check(kNoQuantizeCheck, true);
    OnNoQuantizeCheck();
    m_nMeasuresPerSystem = kDefaultMeasuresPerSystem;
    m_nSystemsPerPage = 0;
    SelectQuietly(kMeasuresList, m_nMeasuresPerSystem);
    if (QComboBox* systems = List(kSystemsList)) {
        const QSignalBlocker quiet(systems);
        for (int n = 1; n <= m_nSystemsPerPageCount; ++n)
            systems->addItem(QString::number(n));
        systems->setCurrentIndex(m_nSystemsPerPage);
    }
    Check(kTupletsCheck, IsTripletGrid(m_nNoteOnGrid));
    Enable(kTupletsCheck, false);
    if (QWidget* tuplets = Control(kTupletsCheck))
        tuplets->hide();
    SetHeightConstraint(kFixed);
    return 1;
}

void CMidi2ScoreDialog::OnNoQuantizeCheck()
{
    m_bNoQuantization = IsChecked(kNoQuantizeCheck) ? 1 : 0;
    const bool quantize = m_bNoQuantization == 0;
    for (int id : {static_cast<int>(kEndModeRadio), static_cast<int>(kShortenRadio), static_cast<int>(kNoteOnList),
                   static_cast<int>(kNoteOffList), static_cast<int>(kEndLabel), static_cast<int>(kStartLabel)})
        Enable(id, quantize);
    Check(kTupletsCheck, m_bInterpretTuplets != 0);
    m_nNoteOnGrid = m_nNoteOffGrid = !quantize ? kNoGrid : m_nOpeningGrid != kNoGrid ? m_nOpeningGrid : kDefaultGrid;
    SelectQuietly(kNoteOnList, m_nNoteOnGrid);
    SelectQuietly(kNoteOffList, m_nNoteOffGrid);
    // A triplet grid keeps the triplets, as when it is chosen.
    if (quantize && IsTripletGrid(m_nNoteOnGrid))
        Check(kTupletsCheck, true);
    if (quantize)
        OnQuantNoteRangeClick(kEndModeRadio + static_cast<unsigned>(std::max(m_nEndMode, 0)));
}

void CMidi2ScoreDialog::OnQuantNoteRangeClick(unsigned int)
{
    m_nEndMode = IsChecked(kDurationModeRadio) ? 1 : 0;
    Enable(kShortenRadio, m_nEndMode == 1);
    if (auto* label = qobject_cast<QLabel*>(Control(kEndLabel)))
        label->setText(QString::fromUtf8(
            CString::LoadString_(m_nEndMode == 1 ? kNoteDurationString : kNoteOffString).GetString()));
}

void CMidi2ScoreDialog::OnQuantSubNoteRangeClick(unsigned int)
{
    m_nDurationHandling = IsChecked(kShortenRadio) ? 0 : IsChecked(kLengthenRadio) ? 1 : 2;
}

int CMidi2ScoreDialog::ReadGrid(int list, int& grid)
{
    if (QComboBox* box = List(list))
        grid = box->currentIndex();
    if (m_nNoteOnGrid == kNoGrid) {
        Check(kNoQuantizeCheck, true);
        OnNoQuantizeCheck();
    }
    Check(kTupletsCheck, IsTripletGrid(grid));
    Enable(kTupletsCheck, false);
    return grid;
}

void CMidi2ScoreDialog::FollowGrid(int list, int pick, void (CMidi2ScoreDialog::*other)())
{
    if (pick < 0 || m_nGridDepth >= kMostGridAlternations)
        return;
    SelectQuietly(list, pick);
    ++m_nGridDepth;
    (this->*other)();
    --m_nGridDepth;
}

void CMidi2ScoreDialog::OnSelChangeNoteOn()
{
    const int on = ReadGrid(kNoteOnList, m_nNoteOnGrid);
    const int off = m_nNoteOffGrid;
    int pick = -1;
    if (IsTripletGrid(on) && !IsTripletGrid(off))
        pick = on <= off ? on : off + 1;
    else if (!IsTripletGrid(on) && IsTripletGrid(off))
        pick = on <= off - 1 ? on : off - 1;
    else if (on < off)
        pick = on;
    FollowGrid(kNoteOffList, pick, &CMidi2ScoreDialog::OnSelChangeNoteOffDur);
}

void CMidi2ScoreDialog::OnSelChangeNoteOffDur()
{
    const int off = ReadGrid(kNoteOffList, m_nNoteOffGrid);
    const int on = m_nNoteOnGrid;
    int pick = -1;
    if (IsTripletGrid(on) && !IsTripletGrid(off))
        pick = std::max(on - 1, off);
    else if (!IsTripletGrid(on) && IsTripletGrid(off))
        pick = std::max(on + 1, off);
    else if (off > on)
        pick = off;
    FollowGrid(kNoteOnList, pick, &CMidi2ScoreDialog::OnSelChangeNoteOn);
}

void CMidi2ScoreDialog::OnDestroy()
{
    CDialog::OnDestroy();
    RestoreWaitCursor();
}

} // namespace qn
