#include "UI/Console/TrPlayCtrls.h"

#include "Dialogs/MidiEvents/MidiDialogLists.h"

#include "UI/Console/Controls/ChanBox.h"
#include "UI/Console/Controls/ConsoleLooks.h"
#include "UI/Console/Controls/MCCheckBox.h"
#include "UI/Console/Controls/MCScrollBar.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/QNQtMidiConsoleChannelsWidget.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QObject>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace qn {

namespace {

constexpr int kVolumeController = 7;
constexpr int kPanController = 10;

QString Text(const CString& text) { return QString::fromUtf8(static_cast<const char*>(text)); }
CString Bytes(const QString& text) { return CString(text.toUtf8().constData()); }

// The entry whose item data equals the value as a signed byte; -1 for none.
int FindTransposition(const QComboBox* box, int value)
{
    for (int i = 0; i < box->count(); ++i)
        if (static_cast<signed char>(box->itemData(i).toInt()) == static_cast<signed char>(value))
            return i;
    return -1;
}


QSlider* NewSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setMinimumWidth(80);
    slider->setMaximumWidth(130);
    slider->setMaximumHeight(16);
    slider->setRange(0, 127);
    return slider;
}

void SetId(QWidget* widget, int kind)
{
    widget->setProperty("WPID", kTrFirstControlId + kind);
}

} // namespace

void RecordInstrumentChanges(CScoreOperator* op, CMidiInstrument* instrument, unsigned int caption,
                             const std::function<void()>& change)
{
    CInstrumentList* list = instrument != nullptr ? instrument->GetOwnerList() : nullptr;
    std::vector<std::pair<CMidiInstrument*, CMidiInstrument>> before;
    // Those no staff keeps (the drum track's percussion, a MIDI file's):
    // their console values, given back by an atom of their own.
    std::vector<std::pair<CMidiInstrument*, CMidiInstrument::Mix>> mixes;
    const auto note = [&](CMidiInstrument* each) {
        if (each->GetCorrespondingScoreStaff() != nullptr)
            before.emplace_back(each, *each);
        else if (list != nullptr)
            mixes.emplace_back(each, each->GetMix());
    };
    if (list != nullptr) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (CMidiInstrument* each = list->GetInstrument(i))
                note(each);
    } else if (instrument != nullptr) {
        note(instrument);
    }
    if (op == nullptr) {
        change();
        return;
    }
    CScopedScoreAction action(op, caption);
    change();
    for (auto& [each, old] : mixes) {
        const CMidiInstrument::Mix now = each->GetMix();
        if (now == old)
            continue;
        each->SetMixDirect(old);
        op->ExecuteAtom(new COpMidiInstrumentMixChg(each->GetMidi(), each->GetID(), old, now));
    }
    for (auto& [each, old] : before) {
        const CMidiInstrument now = *each;
        if (now.GetDevice() == old.GetDevice() && now.GetChannel() == old.GetChannel() &&
            now.GetLock() == old.GetLock() && now.GetStoredTransposition() == old.GetStoredTransposition() &&
            now.GetStoredBasicInstrument() == old.GetStoredBasicInstrument() && now.GetVolume() == old.GetVolume() &&
            now.IsVolumeSet() == old.IsVolumeSet() && now.GetPan() == old.GetPan() &&
            now.IsPanSet() == old.IsPanSet() && now.GetMuteFlag() == old.GetMuteFlag() &&
            now.GetSoloFlag() == old.GetSoloFlag())
            continue;
        int voice = 0;
        CStaff* staff = each->GetCorrespondingScoreStaff(&voice);
        *each = old;
        op->ExecuteAtom(new COpStaffVoiceInstr(staff, voice, now.GetStaffRecord()));
    }
}

void FillTranspositionBox(QComboBox* box)
{
    for (int value = kTrMaxTransposition; value >= -kTrMaxTransposition; --value)
        box->addItem(QString::number(value), value);
}

CString ChannelEntryText(int channel)
{
    if (channel < 0 || channel > 15)
        return CString();
    char text[8];
    std::snprintf(text, sizeof text, "%2d", channel + 1);
    return CString(text);
}


// ---- a strip ----

CTrPlayCtrls* CTrPlayCtrls::m_pListOfInstances = nullptr;
int CTrPlayCtrls::m_nHandlerDepth = 0;

CTrPlayCtrls::CTrPlayCtrls(int row, QNQtMidiConsoleChannelsWidget* grid)
    : m_pGrid(grid), m_nRow(row), m_pContext(std::make_unique<QObject>())
{
    m_pNext = m_pListOfInstances;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = this;
    m_pListOfInstances = this;

    // Made where the grid's layout places them: adding a widget made
    // elsewhere to the layout would move it there, polishing it again.
    QWidget* parent = grid;
    if (grid != nullptr && grid->GetScrollAreaWidget() != nullptr)
        parent = grid->GetScrollAreaWidget();
    m_labelTrack = new QLabel(QStringLiteral("1"), parent);
    m_labelTrack->setObjectName(QStringLiteral("labelTrack"));
    m_labelTrack->setStyleSheet(QStringLiteral("background: transparent;"));
    m_btnVoice = new QPushButton(QStringLiteral("..."), parent);
    m_btnVoice->setObjectName(QStringLiteral("btnVoice"));
    m_btnVoice->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Return in a strip's name box applies the name; it must not also press
    // the voice button as the console's default button.
    m_btnVoice->setAutoDefault(false);
    m_btnVoice->setDefault(false);
    m_labelPartName = new QLabel(parent);
    m_labelPartName->setObjectName(QStringLiteral("labelPartName"));
    m_lineEditPartName = new QLineEdit(parent);
    m_lineEditPartName->setObjectName(QStringLiteral("lineEditPartName"));
    m_cbPartName = new QNQtStyledComboBox(parent);
    m_cbPartName->setObjectName(QStringLiteral("cbPartName"));
    m_cbPartName->setEditable(true);
    m_cbPartName->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cbPartName->setInsertPolicy(QComboBox::NoInsert);
    m_cbChan = new QNQtStyledComboBox(parent);
    m_cbChan->setObjectName(QStringLiteral("cbChan"));
    m_cbChan->setMinimumWidth(35);
    m_cbPort = new QNQtStyledComboBox(parent);
    m_cbPort->setObjectName(QStringLiteral("cbPort"));
    m_cbPort->setMinimumWidth(35);
    m_checkBoxLock = new QCheckBox(parent);
    m_checkBoxLock->setObjectName(QStringLiteral("checkBoxLock"));
    m_cbInstrument = new QNQtStyledComboBox(parent);
    m_cbInstrument->setObjectName(QStringLiteral("cbInstrument"));
    m_cbInstrument->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_checkBoxMute = new QCheckBox(parent);
    m_checkBoxMute->setObjectName(QStringLiteral("checkBoxMute"));
    m_checkBoxSolo = new QCheckBox(parent);
    m_checkBoxSolo->setObjectName(QStringLiteral("checkBoxSolo"));
    m_widgetVolume = new QWidget(parent);
    m_widgetVolume->setObjectName(QStringLiteral("widgetVolume"));
    auto* volumeLayout = new QHBoxLayout(m_widgetVolume);
    volumeLayout->setContentsMargins(0, 0, 0, 0);
    m_sliderVolume = NewSlider(m_widgetVolume);
    m_sliderVolume->setObjectName(QStringLiteral("sliderVolume"));
    m_labelVolume = new QLabel(QStringLiteral("100"), m_widgetVolume);
    m_labelVolume->setObjectName(QStringLiteral("labelVolume"));
    m_labelVolume->setMinimumWidth(26);
    volumeLayout->addWidget(m_sliderVolume);
    volumeLayout->addWidget(m_labelVolume);
    m_widgetPan = new QWidget(parent);
    m_widgetPan->setObjectName(QStringLiteral("widgetPanorama"));
    auto* panLayout = new QHBoxLayout(m_widgetPan);
    panLayout->setContentsMargins(0, 0, 0, 0);
    m_sliderPan = NewSlider(m_widgetPan);
    m_sliderPan->setObjectName(QStringLiteral("sliderPan"));
    m_labelPan = new QLabel(QStringLiteral("-63"), m_widgetPan);
    m_labelPan->setObjectName(QStringLiteral("labelPan"));
    m_labelPan->setMinimumWidth(22);
    panLayout->addWidget(m_sliderPan);
    panLayout->addWidget(m_labelPan);
    m_cbTransp = new QNQtStyledComboBox(parent);
    m_cbTransp->setObjectName(QStringLiteral("cbTransp"));
    m_cbTransp->setMinimumWidth(35);

    for (int kind = 0; kind < kTrKindCount; ++kind)
        if (QWidget* widget = GetWidget(kind))
            SetId(widget, kind);
    m_labelPartName->hide();
    BindConsoleControls();
}

void CTrPlayCtrls::BindConsoleControls()
{
    m_pChanBox = std::make_unique<CChanBox>();
    m_pChanBox->Attach(m_btnVoice);
    m_pChanBox->Create(-1, 1, CRect(0, 0, 0, 0), nullptr, 0);
    const struct
    {
        std::unique_ptr<CMCCheckBox>* box;
        QCheckBox* widget;
        bool normalWhenDisabled;
    } boxes[] = {{&m_pLock, m_checkBoxLock, false}, {&m_pMute, m_checkBoxMute, false}, {&m_pSolo, m_checkBoxSolo, true}};
    for (const auto& entry : boxes) {
        *entry.box = std::make_unique<CMCCheckBox>();
        (*entry.box)->Attach(entry.widget);
        (*entry.box)->InstallHandlers();
        SetStripCheckBoxBitmaps(**entry.box, entry.normalWhenDisabled);
    }
    const struct
    {
        std::unique_ptr<CScrollBar>* inner;
        std::unique_ptr<CMCScrollBar>* bar;
        QSlider* widget;
    } sliders[] = {{&m_pVolumeBar, &m_pVolume, m_sliderVolume}, {&m_pPanBar, &m_pPan, m_sliderPan}};
    for (const auto& entry : sliders) {
        *entry.inner = std::make_unique<CScrollBar>();
        (*entry.inner)->Attach(entry.widget);
        *entry.bar = std::make_unique<CMCScrollBar>();
        (*entry.bar)->AttachToScroll(entry.inner->get());
        SetConsoleSliderBitmaps(**entry.bar);
        (*entry.bar)->SetScrollRange(0, 127);
    }
}

CMCCheckBox* CTrPlayCtrls::GetCheckBox(int kind) const
{
    switch (kind) {
    case kTrLock:
        return m_pLock.get();
    case kTrMute:
        return m_pMute.get();
    case kTrSolo:
        return m_pSolo.get();
    default:
        return nullptr;
    }
}

CMCScrollBar* CTrPlayCtrls::GetScrollBar(int kind) const
{
    return kind == kTrVolume ? m_pVolume.get() : (kind == kTrPan ? m_pPan.get() : nullptr);
}

CTrPlayCtrls::~CTrPlayCtrls()
{
    // Connections first: nothing reaches the strip from here on.
    m_pContext.reset();
    // The controls before the framework scroll bars they are attached to.
    m_pVolume.reset();
    m_pPan.reset();
    if (m_pPrev != nullptr)
        m_pPrev->m_pNext = m_pNext;
    else if (m_pListOfInstances == this)
        m_pListOfInstances = m_pNext;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = m_pPrev;
}

QWidget* CTrPlayCtrls::GetWidget(int kind) const
{
    QWidget* const widgets[kTrKindCount] = {
        m_labelTrack,   m_btnVoice,       m_labelPartName, m_lineEditPartName, m_cbPartName, m_cbChan,
        m_cbPort,       m_checkBoxLock,   m_cbInstrument,  m_checkBoxMute,     m_checkBoxSolo, m_sliderVolume,
        m_labelVolume,  m_sliderPan,      m_labelPan,      m_cbTransp};
    return kind >= 0 && kind < kTrKindCount ? widgets[kind] : nullptr;
}

CMidi* CTrPlayCtrls::GetMidi() const
{
    return m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
}

CScore* CTrPlayCtrls::GetScore() const
{
    CMidi* midi = GetMidi();
    return midi != nullptr ? midi->GetCorrespondingScore() : nullptr;
}

CScoreOperator* CTrPlayCtrls::GetScoreOperator() const
{
    CMidi* midi = GetMidi();
    return midi != nullptr ? GetDocumentScoreOperator(midi->GetDocument()) : nullptr;
}

bool CTrPlayCtrls::Create(CMidiTrack* track, CMidiInstrument* instrument)
{
    m_pTrack = track;
    m_pInstrument = instrument;
    if (m_pGrid == nullptr || track == nullptr || instrument == nullptr)
        return false;
    const bool hasScore = GetScore() != nullptr;
    m_pGrid->InsertRow(m_nRow);
    const Qt::Alignment centre = Qt::AlignCenter;
    m_pGrid->SetWidget(m_labelTrack, m_nRow, 0, Qt::AlignHCenter);
    m_pGrid->SetWidget(m_btnVoice, m_nRow, 1, centre);
    m_pGrid->SetWidget(hasScore ? static_cast<QWidget*>(m_cbPartName) : m_lineEditPartName, m_nRow, 2, centre);
    m_pGrid->SetWidget(m_cbChan, m_nRow, 3, centre);
    m_pGrid->SetWidget(m_cbPort, m_nRow, 4, centre);
    if (hasScore)
        m_pGrid->SetWidget(m_checkBoxLock, m_nRow, 5, centre);
    m_pGrid->SetWidget(m_cbInstrument, m_nRow, 6, centre);
    m_pGrid->SetWidget(m_checkBoxMute, m_nRow, 7, centre);
    m_pGrid->SetWidget(m_checkBoxSolo, m_nRow, 8, centre);
    m_pGrid->SetWidget(m_widgetVolume, m_nRow, 9);
    m_pGrid->SetWidget(m_widgetPan, m_nRow, 10);
    m_pGrid->SetWidget(m_cbTransp, m_nRow, 11, centre);

    {
        const QSignalBlocker a(m_cbChan), b(m_cbTransp), c(m_cbPartName);
        for (int channel = 0; channel < 16; ++channel)
            m_cbChan->addItem(Text(ChannelEntryText(channel)));
        FillTranspositionBox(m_cbTransp);
        const int found = FindTransposition(m_cbTransp, instrument->GetTransposition());
        m_cbTransp->setCurrentIndex(found >= 0 ? found : kTrMaxTransposition);
    }
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    FillOutputDeviceCombo(manager, static_cast<unsigned int>(manager->GetOutputDeviceMask()), m_cbPort, 1, false,
                          true);
    FillMidiInstCtrl();
    m_lineEditPartName->setReadOnly(!hasScore);
    // A name the score would not keep (the automatic drum track's is the
    // program's own) is not offered.
    m_cbPartName->setEnabled(track->CanKeepName());
    // The automatic drum track's kit is not transposed, and takes no mute
    // or solo mark of its own (it sounds as its channel's staves say).
    m_cbTransp->setEnabled(instrument->IsTransposable());
    EnableMarks(instrument);
    UpdateControls(0, kTrKindCount - 1);
    m_cbPartName->setVisible(hasScore);
    m_checkBoxLock->setVisible(hasScore);
    m_lineEditPartName->setVisible(!hasScore);
    return true;
}

void CTrPlayCtrls::UpdateControls(int from, int to)
{
    if (m_pTrack == nullptr || m_pInstrument == nullptr)
        return;
    const bool hasScore = GetScore() != nullptr;
    CMidiInstrument* instrument = m_pInstrument;
    for (int kind = std::max(from, 0); kind <= std::min(to, kTrKindCount - 1); ++kind) {
        QWidget* widget = GetWidget(kind);
        const QSignalBlocker blocker(widget);
        switch (kind) {
        case kTrTrack: {
            CMidiPart* part = m_pTrack->GetPart();
            CMidi* midi = GetMidi();
            const int index = part != nullptr ? part->FindTrack(m_pTrack) : 0;
            if (midi != nullptr && midi->GetNumParts() >= 3 && part != nullptr)
                m_labelTrack->setText(QStringLiteral("%1:%2").arg(midi->FindPart(part) + 1).arg(index));
            else
                m_labelTrack->setText(QString::number(index));
            break;
        }
        case kTrVoice: {
            // Voices and channels both count from 0 and show from 1.
            m_pChanBox->ChangeColor(instrument->GetColor());
            m_pChanBox->ChangeChannel(instrument->GetVoiceOrChannel());
            break;
        }
        case kTrNameLabel:
            m_labelPartName->setText(Text(m_pTrack->GetName()));
            break;
        case kTrNameEdit:
            if (!hasScore)
                m_lineEditPartName->setText(Text(m_pTrack->GetName()));
            break;
        case kTrNameCombo:
            if (hasScore) {
                FillTrackNameCombo();
                const int found = m_cbPartName->findText(Text(m_pTrack->GetName()), Qt::MatchFixedString);
                m_cbPartName->setCurrentIndex(found);
                m_cbPartName->setEditText(Text(m_pTrack->GetName()));
            }
            break;
        case kTrChannel:
            m_cbChan->setCurrentIndex(instrument->GetChannel() & 0x0F);
            break;
        case kTrPort: {
            CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
            const unsigned int mask = static_cast<unsigned int>(manager->GetOutputDeviceMask());
            int firstEnabled = -1;
            for (int i = 0; i < m_cbPort->count(); ++i) {
                const int device = m_cbPort->itemData(i).toInt();
                const bool enabled = device >= 0 && device < 32 && (mask & (1u << device)) != 0;
                SetEntryEnabled(m_cbPort, i, enabled);
                if (device == instrument->GetDevice()) {
                    m_cbPort->setCurrentIndex(enabled || firstEnabled < 0 ? i : firstEnabled);
                    break;
                }
                if (enabled && firstEnabled < 0)
                    firstEnabled = i;
            }
            break;
        }
        case kTrLock:
            m_checkBoxLock->setChecked(instrument->GetLock());
            break;
        case kTrProgram:
            m_cbInstrument->setCurrentIndex(instrument->GetCurrentInstrument() & 0x7F);
            break;
        case kTrMute:
            m_checkBoxMute->setChecked(instrument->GetMute());
            break;
        case kTrSolo:
            m_checkBoxSolo->setChecked(instrument->GetSolo());
            break;
        case kTrVolume:
            m_pVolume->SetScrollPos(instrument->GetVolume());
            break;
        case kTrVolumeLabel:
            m_labelVolume->setText(QString::number(instrument->GetVolume()));
            break;
        case kTrPan:
            m_pPan->SetScrollPos(instrument->GetPan());
            break;
        case kTrPanLabel:
            m_labelPan->setText(QString::number(instrument->GetPan() - 64));
            break;
        case kTrTransposition: {
            const int found = FindTransposition(m_cbTransp, instrument->GetTransposition());
            if (found >= 0)
                m_cbTransp->setCurrentIndex(found);
            break;
        }
        default:
            break;
        }
    }
}

void CTrPlayCtrls::FillTrackNameCombo()
{
    const QSignalBlocker blocker(m_cbPartName);
    m_cbPartName->clear();
    CScore* score = GetScore();
    if (score == nullptr)
        return;
    for (int p = 0; p < score->GetPartCount(); ++p) {
        CPart* part = score->GetPart(p);
        CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        for (int s = 0; manager != nullptr && s < manager->GetNumOfStaffs(); ++s) {
            CStaff* staff = manager->GetStaffRef(s);
            if (staff == nullptr || staff->GetOwnName().IsEmpty())
                continue;
            const QString name = Text(staff->GetName());
            if (m_cbPartName->findText(name, Qt::MatchFixedString) < 0)
                m_cbPartName->addItem(name);
        }
    }
    const CVoices& voices = score->GetVoices();
    for (int i = 0; i < voices.m_nCount; ++i)
        m_cbPartName->addItem(QString::fromLatin1(voices.m_aVoices[i].szName));
}

void CTrPlayCtrls::FillMidiInstCtrl()
{
    const QSignalBlocker blocker(m_cbInstrument);
    const int selected = m_cbInstrument->currentIndex();
    m_cbInstrument->clear();
    const bool percussion = m_pInstrument != nullptr && m_pInstrument->GetPercussion();
    // One insertion of the 128 names, not 128 of one.
    QStringList names;
    names.reserve(128);
    for (int key = 0; key < 128; ++key)
        names.append(Text(percussion ? CMidiInstruments::GetDrumName(key, kDrumGeneralMidi)
                                     : CMidiInstruments::GetInstrName(key, kInstrGeneralMidi)));
    m_cbInstrument->addItems(names);
    if (selected >= 0)
        m_cbInstrument->setCurrentIndex(selected);
}

void CTrPlayCtrls::EnableMarks(const CMidiInstrument* instrument)
{
    const bool own = !instrument->IsListDrumKit();
    m_checkBoxMute->setEnabled(own);
    m_checkBoxSolo->setEnabled(own);
}

void CTrPlayCtrls::Recording(int on)
{
    m_cbTransp->setEnabled(on == 0 && (m_pInstrument == nullptr || m_pInstrument->IsTransposable()));
}

void CTrPlayCtrls::UpdateAllInstances(const CMidiInstrument* instrument, int from, int to)
{
    for (CTrPlayCtrls* strip = m_pListOfInstances; strip != nullptr; strip = strip->m_pNext)
        if (instrument == nullptr ||
            (strip->m_pInstrument != nullptr && strip->m_pInstrument->IsSameDevChan(instrument)))
            strip->UpdateControls(from, to);
}

void CTrPlayCtrls::Refresh(bool sameDevChan, int from, int to) const
{
    UpdateAllInstances(sameDevChan ? m_pInstrument : nullptr, from, to);
}

void CTrPlayCtrls::UpdateAllViews() const
{
    const MidiPlaybackViews& views = GetMidiPlaybackViews();
    if (CMidi* midi = GetMidi(); midi != nullptr && midi->GetDocument() != nullptr && views.updateAllViews)
        views.updateAllViews(midi, 0, nullptr);
}

// ---- changes ----

template <class Sender, class Signal, class Handler>
void CTrPlayCtrls::ConnectChange(Sender* sender, Signal signal, Handler handler)
{
    QObject::connect(sender, signal, m_pContext.get(), [handler](auto... values) {
        struct Depth
        {
            Depth() { ++m_nHandlerDepth; }
            ~Depth() { --m_nHandlerDepth; }
        } depth;
        handler(values...);
    });
}

void CTrPlayCtrls::MakeQtConnections()
{
    ConnectChange(m_btnVoice, &QPushButton::clicked, [this](bool) { OnCtrlMessage(kTrVoice, 0, 0); });
    // A typed name is applied once, on Return or when the edit loses focus.
    ConnectChange(m_lineEditPartName, &QLineEdit::editingFinished, [this] { OnCtrlMessage(kTrNameEdit, 512, 0); });
    if (QLineEdit* edit = m_cbPartName->lineEdit())
        ConnectChange(edit, &QLineEdit::editingFinished, [this] { OnTrackNameComboMessage(9); });
    ConnectChange(m_cbPartName, QOverload<int>::of(&QComboBox::activated),
                  [this](int) { OnTrackNameComboMessage(9); });
    ConnectChange(m_cbChan, QOverload<int>::of(&QComboBox::currentIndexChanged),
                  [this](int) { OnCtrlMessage(kTrChannel, 9, 0); });
    ConnectChange(m_cbPort, QOverload<int>::of(&QComboBox::currentIndexChanged),
                  [this](int) { OnCtrlMessage(kTrPort, 9, 0); });
    ConnectChange(m_checkBoxLock, &QCheckBox::clicked, [this](bool) { OnCtrlMessage(kTrLock, 0, 0); });
    ConnectChange(m_cbInstrument, QOverload<int>::of(&QComboBox::currentIndexChanged),
                  [this](int) { OnInstrumentComboMessage(); });
    ConnectChange(m_checkBoxMute, &QCheckBox::clicked, [this](bool) { OnCtrlMessage(kTrMute, 0, 0); });
    ConnectChange(m_checkBoxSolo, &QCheckBox::clicked, [this](bool) { OnCtrlMessage(kTrSolo, 0, 0); });
    for (QSlider* slider : {m_sliderVolume, m_sliderPan}) {
        const int kind = slider == m_sliderVolume ? kTrVolume : kTrPan;
        ConnectChange(slider, &QSlider::valueChanged,
                      [this, kind](int value) { OnCtrlMessage(kind, 4, static_cast<unsigned int>(value)); });
        // A drag is one step: the operation stays open from press to release.
        ConnectChange(slider, &QSlider::sliderPressed, [this] {
            CMidi* midi = GetMidi();
            CScoreOperator* op = GetScoreOperator();
            if (op != nullptr && midi != nullptr && !midi->IsPlaying() && !m_bSliderStepOpen) {
                op->BeginOperation(kChangeControllerCaption);
                m_bSliderStepOpen = true;
            }
        });
        ConnectChange(slider, &QSlider::sliderReleased, [this] {
            if (m_bSliderStepOpen) {
                m_bSliderStepOpen = false;
                if (CScoreOperator* op = GetScoreOperator())
                    op->FinishOperation();
            }
        });
    }
    ConnectChange(m_cbTransp, QOverload<int>::of(&QComboBox::currentIndexChanged),
                  [this](int) { OnCtrlMessage(kTrTransposition, 1, 0); });
}

void CTrPlayCtrls::ChangeVoiceColour(CStaff* staff, CScore* score, CScoreOperator* op)
{
    const unsigned int current = m_pInstrument->GetColor() & 0x00FFFFFFu;
    CColorDialog dialog(current);
    if (dialog.DoModal() != IDOK)
        return;
    const unsigned int chosen = dialog.GetColor() & 0x00FFFFFFu;
    const int entry = staff->GetTemplateIndex();
    CVoices voices = score->GetVoices();
    if (chosen == current || entry < 0 || entry >= voices.m_nCount)
        return;
    // The colour belongs to the score's voice table: an undoable change of
    // the table, without an operator a plain one.
    voices.m_aVoices[static_cast<size_t>(entry)].crColor = chosen;
    score->SetVoices(op, voices);
    UpdateAllViews();
    UpdateAllInstances(nullptr, kTrVoice, kTrVoice);
}

void CTrPlayCtrls::RecordVolume(CMidiInstrument* instrument)
{
    if (CScoreOperator* op = GetScoreOperator(); op != nullptr && instrument != nullptr)
        instrument->OpSetControlAtTime(op, 0, kVolumeController, (instrument->GetVolume() & 0x7F) << 7);
}

void CTrPlayCtrls::ChangeDevChan(int device, int channel)
{
    CMidiInstrument* instrument = m_pInstrument;
    const bool wasPercussion = instrument->GetPercussion();
    RecordInstrumentChanges(GetScoreOperator(), instrument, kChangeInstrumentCaption, [&] {
        CMidiInstrumentManager::GetInstance()->ChangeInstrumentDevChan(instrument, device, channel);
    });
    UpdateAllViews();
    for (CTrPlayCtrls* strip = m_pListOfInstances; strip != nullptr; strip = strip->m_pNext)
        if (strip->m_pTrack == m_pTrack && strip->m_pInstrument != nullptr &&
            strip->m_pInstrument->IsSameDevChan(instrument))
            strip->UpdateControls(kTrNameLabel, kTrTransposition);
    if (instrument->GetPercussion() != wasPercussion) {
        FillMidiInstCtrl();
        m_cbTransp->setEnabled(instrument->IsTransposable());
        EnableMarks(instrument);
    }
    if (instrument->GetSolo())
        Refresh(false, kTrMute, kTrSolo);
}

void CTrPlayCtrls::OnCtrlMessage(int kind, int code, unsigned int position)
{
    CMidiInstrument* instrument = m_pInstrument;
    if (instrument == nullptr || m_pTrack == nullptr)
        return;
    CMidi* midi = GetMidi();
    CScoreOperator* op = GetScoreOperator();
    const bool playing = midi != nullptr && midi->IsPlaying();
    switch (kind) {
    case kTrVoice: {
        // The voice colour is the staff's template colour: only in the part
        // colour mode.
        constexpr unsigned int kColourModeSetting = 160;
        constexpr unsigned int kPartColourMode = 2;
        constexpr unsigned int kOnlyInPartColourMessage = 126;
        const bool partColours = (CGProperties::GetHiddenDword(kColourModeSetting, 0) & 3u) == kPartColourMode;
        CStaff* staff = instrument->GetCorrespondingScoreStaff();
        CScore* score = GetScore();
        if (!partColours || staff == nullptr || score == nullptr) {
            AfxMessageBox(kOnlyInPartColourMessage, MB_ICONSTOP, 0xFFFFFFFFu);
            return;
        }
        ChangeVoiceColour(staff, score, op);
        return;
    }
    case kTrNameEdit: {
        if (code != 512)
            return;
        const QString name = m_lineEditPartName->text();
        if (name == m_labelPartName->text() || op == nullptr)
            return;
        op->BeginOperation(kChangeStaffNameCaption);
        m_pTrack->OpSetName(op, Bytes(name));
        op->FinishOperation();
        Refresh(false, kTrNameLabel, kTrNameCombo);
        UpdateAllViews();
        return;
    }
    case kTrChannel: {
        const int channel = m_cbChan->currentIndex();
        if (channel >= 0 && channel != instrument->GetChannel())
            ChangeDevChan(instrument->GetDevice(), channel);
        return;
    }
    case kTrPort: {
        const int device = m_cbPort->currentData().toInt() & 0xFF;
        if (m_cbPort->currentIndex() >= 0 && device != instrument->GetDevice())
            ChangeDevChan(device, instrument->GetChannel());
        return;
    }
    case kTrLock: {
        const bool locked = m_checkBoxLock->isChecked();
        RecordInstrumentChanges(op, instrument, kChangeInstrumentCaption, [&] { instrument->SetLock(locked); });
        if (!locked && midi != nullptr) {
            midi->SetGlobalLock(false);
            const MidiPlaybackViews& views = GetMidiPlaybackViews();
            if (views.consolesUpdate)
                views.consolesUpdate(midi, 0);
        }
        return;
    }
    case kTrMute: {
        if (op == nullptr)
            return;
        CScopedScoreAction action(op, kChangeControllerCaption);
        RecordVolume(instrument);
        const bool muted = m_checkBoxMute->isChecked();
        RecordInstrumentChanges(op, instrument, kChangeControllerCaption, [&] {
            instrument->SetMute(muted);
            CInstrumentList* list = instrument->GetOwnerList();
            CMidiInstrument* previous = list != nullptr ? list->GetSoloInstrument() : nullptr;
            if (list != nullptr)
                list->SetSoloInstrument(nullptr);
            if (previous == nullptr)
                return;
            // A cleared solo becomes explicit mutes of the other device channels.
            for (int i = 0; i < list->GetCount(); ++i)
                if (CMidiInstrument* other = list->GetInstrument(i); other != nullptr && other->GetEventCount() != 0)
                    other->SetMute(!other->IsSameDevChan(previous));
            instrument->SetMute(muted);
        });
        if (CInstrumentList* list = instrument->GetOwnerList()) {
            if (playing) {
                for (int i = 0; i < list->GetCount(); ++i)
                    if (CMidiInstrument* other = list->GetInstrument(i);
                        other != nullptr && other->GetEventCount() != 0 && other->GetMute()) {
                        other->AllNotesOff();
                        other->SetTimerFlags();
                    }
                if (!instrument->GetMute())
                    instrument->InitInstrumentState();
            }
        }
        Refresh(false, kTrMute, kTrSolo);
        return;
    }
    case kTrSolo: {
        const bool soloed = m_checkBoxSolo->isChecked();
        if (op == nullptr)
            return;
        CScopedScoreAction action(op, kChangeControllerCaption);
        RecordInstrumentChanges(op, instrument, kChangeControllerCaption, [&] { instrument->SetSolo(soloed); });
        for (CTrPlayCtrls* strip = m_pListOfInstances; strip != nullptr; strip = strip->m_pNext)
            if (strip->m_pInstrument != nullptr && strip->m_pInstrument->IsSameDevChan(instrument))
                RecordVolume(strip->m_pInstrument);
        if (playing) {
            if (CInstrumentList* list = instrument->GetOwnerList())
                for (int i = 0; i < list->GetCount(); ++i) {
                    CMidiInstrument* other = list->GetInstrument(i);
                    if (other == nullptr || other->GetEventCount() == 0)
                        continue;
                    if (other->GetMute()) {
                        other->AllNotesOff();
                        other->SetTimerFlags();
                    } else if (!soloed) {
                        other->InitInstrumentState();
                    }
                }
            if (!instrument->GetMute())
                instrument->InitInstrumentState();
        }
        Refresh(false, kTrMute, kTrSolo);
        return;
    }
    case kTrVolume:
    case kTrPan: {
        if (code != 4)
            return;
        const bool volume = kind == kTrVolume;
        const int value = static_cast<int>(position) & 0x7F;
        {
            const QSignalBlocker blocker(volume ? m_sliderVolume : m_sliderPan);
            (volume ? m_sliderVolume : m_sliderPan)->setValue(value);
        }
        (volume ? m_labelVolume : m_labelPan)->setText(QString::number(volume ? value : value - 64));
        if (!playing && op == nullptr)
            return;
        // Stopped, the value and its controller at time 0 are one step.
        CScopedScoreAction action(playing ? nullptr : op, kChangeControllerCaption);
        if (!playing)
            instrument->OpSetControlAtTime(op, 0, volume ? kVolumeController : kPanController, value << 7);
        RecordInstrumentChanges(playing ? nullptr : op, instrument, kChangeControllerCaption, [&] {
            if (volume)
                instrument->SetVolume(value);
            else
                instrument->SetPan(value);
        });
        instrument->InitInstrumentState();
        Refresh(true, volume ? kTrVolume : kTrPan, volume ? kTrVolumeLabel : kTrPanLabel);
        if (!playing)
            UpdateAllViews();
        return;
    }
    case kTrTransposition: {
        if (code != 1 || m_cbTransp->currentIndex() < 0)
            return;
        const int value = static_cast<signed char>(m_cbTransp->currentData().toInt());
        RecordInstrumentChanges(playing ? nullptr : op, instrument, kChangeInstrumentCaption,
                                [&] { instrument->SetTransposition(value); });
        if (playing) {
            instrument->AllNotesOff();
            instrument->InitInstrumentState();
        }
        Refresh(true, kTrTransposition, kTrTransposition);
        return;
    }
    default:
        return;
    }
}

void CTrPlayCtrls::OnInstrumentComboMessage()
{
    ChangeInstrument(m_cbInstrument->currentIndex(), nullptr);
    Refresh(true, kTrChannel, kTrLock);
    UpdateAllViews();
}

void CTrPlayCtrls::ChangeInstrument(int program, CScoreOperator* op)
{
    CMidi* midi = GetMidi();
    if (m_pTrack == nullptr || midi == nullptr || m_pInstrument == nullptr || program < 0)
        return;
    if (op == nullptr)
        op = GetScoreOperator();
    if (op == nullptr)
        return;
    m_pInstrument->OpChangeInstrument(op, program);
    if (!midi->IsPlaying()) {
        m_pInstrument->ResetCurrentInstrument(m_pTrack, 0);
    } else {
        m_pInstrument->SetCurrentInstrument(program);
        m_pInstrument->AllNotesOff();
        m_pInstrument->InitInstrumentState();
    }
}

void CTrPlayCtrls::OnTrackNameComboMessage(int code)
{
    if (code != 4 && code != 9)
        return;
    const QString name = m_cbPartName->currentText();
    if (name.isEmpty() || name == m_labelPartName->text())
        return;
    RenamePart(Bytes(name));
    Refresh(false, kTrNameLabel, kTrLock);
    UpdateAllViews();
}

void CTrPlayCtrls::RenamePart(CString name)
{
    CScore* score = GetScore();
    CScoreOperator* op = GetScoreOperator();
    CStaff* staff = m_pTrack != nullptr ? m_pTrack->GetCorrespondingStaff() : nullptr;
    if (score == nullptr || op == nullptr || staff == nullptr)
        return;
    const CVoices& voices = score->GetVoices();
    int templ = -1;
    for (int i = 0; i < voices.m_nCount && templ < 0; ++i)
        if (QString::fromLatin1(voices.m_aVoices[i].szName).compare(Text(name), Qt::CaseInsensitive) == 0)
            templ = i;
    CScopedScoreAction action(op, kChangeStaffNameCaption);
    if (templ >= 0) {
        name = CString(voices.m_aVoices[templ].szName);
        staff->SetTemplateIndex(op, templ);
        for (int v = 0; v < 4; ++v)
            staff->SetInstrumentNumber(op, v, voices.m_aVoices[templ].nProgram);
    } else if (CStaff* other = FindStaffForName(name); other != nullptr && other != staff) {
        for (int v = 0; v < 4; ++v)
            staff->SetInstrumentNumber(op, v, other->GetInstrumentNumber(v));
    }
    m_pTrack->OpSetName(op, name);
}

CStaff* CTrPlayCtrls::FindStaffForName(const CString& name) const
{
    CScore* score = GetScore();
    if (score == nullptr)
        return nullptr;
    for (int p = 0; p < score->GetPartCount(); ++p) {
        CPart* part = score->GetPart(p);
        CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        for (int s = 0; manager != nullptr && s < manager->GetNumOfStaffs(); ++s) {
            CStaff* staff = manager->GetStaffRef(s);
            if (staff != nullptr && !staff->GetOwnName().IsEmpty() &&
                Text(staff->GetName()).compare(Text(name), Qt::CaseInsensitive) == 0)
                return staff;
        }
    }
    return nullptr;
}

// ---- the host ----

int CTrPlDlg::OnInitDialog(QNQtMidiConsoleChannelsWidget* grid)
{
    OnDestroy();
    if (grid == nullptr)
        return 1;
    grid->Clear();
    if (m_pMidi == nullptr)
        return 1;
    int row = 0;
    for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* part = m_pMidi->GetPart(p);
        for (int t = 0; part != nullptr && t < part->GetNumTracks(false); ++t) {
            CMidiTrack* track = part->GetTrack(t);
            if (track == nullptr)
                continue;
            std::vector<CMidiInstrument*> instruments = track->GetUsedInstruments();
            std::sort(instruments.begin(), instruments.end(), MidiInstrumentComparer);
            for (CMidiInstrument* instrument : instruments) {
                auto strip = std::make_unique<CTrPlayCtrls>(row, grid);
                if (!strip->Create(track, instrument))
                    continue;
                strip->MakeQtConnections();
                strip->Recording(m_bRecording);
                m_strips.push_back(std::move(strip));
                ++row;
            }
        }
    }
    return 1;
}

void CTrPlDlg::OnDestroy()
{
    m_strips.clear();
}

void CTrPlDlg::Recording(int on)
{
    if (on == m_bRecording)
        return;
    m_bRecording = on;
    for (const auto& strip : m_strips)
        strip->Recording(on);
}

} // namespace qn
