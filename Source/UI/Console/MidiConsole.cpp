#include "UI/Console/MidiConsole.h"

#include "UI/Console/Controls/ConsoleLooks.h"
#include "UI/Console/Controls/LScroll.h"
#include "UI/Console/Controls/MCButton.h"
#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "UI/Console/TrPlayCtrls.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtMidiConsoleChannelsWidget.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <string>

namespace qn {

namespace {

constexpr int kVolumeTimerCommand = 133;
constexpr int kTranspositionTimerCommand = 130;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiConsole", text);
}

// The console's window: Escape and the close button close the console, a
// move stores its place.
class ConsoleWindow : public QDialog
{
public:
    ConsoleWindow(CMidiConsole* console, QWidget* parent) : QDialog(parent, Qt::Tool), m_pConsole(console) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            m_pConsole->OnKeyEscape();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        CMidiConsole* console = m_pConsole;
        PostTask([console] {
            if (CMidiConsole::m_pInstance == console)
                console->Close();
        });
    }
    void moveEvent(QMoveEvent* event) override
    {
        QDialog::moveEvent(event);
        m_pConsole->OnWindowMoved();
    }

private:
    CMidiConsole* m_pConsole;
};

IPropertiesOwner* Properties()
{
    return CGProperties::getInstance();
}

// The devices the master volume works on: the one device of a mask with at
// most one bit, else every device of the list in the mask.
std::vector<int> SelectedDevices(CMidiInstrumentManager* manager)
{
    std::vector<int> devices;
    const unsigned int mask = static_cast<unsigned int>(manager->GetOutputDeviceMask());
    const int count = static_cast<int>(manager->GetDevices().size());
    for (int n = 0; n < count && n < 32; ++n)
        if ((mask & (1u << n)) != 0)
            devices.push_back(n);
    return devices;
}

bool HasVolumeControl(const CMidiOutDev& device)
{
    const tagMIDIOUTCAPSA& caps = device.GetCaps();
    return caps.wTechnology >= 2 && (caps.dwSupport & 3u) != 0;
}

} // namespace

CMidiConsole* CMidiConsole::m_pInstance = nullptr;
int CMidiConsole::m_nSkipPeriods = 0;

CMidiConsole::CMidiConsole(CMidi* midi, CWnd*) : m_pMidi(midi), m_pStrips(std::make_unique<CTrPlDlg>(midi))
{
    // One console at a time: a second one takes the place of the first.
    delete m_pInstance;
    m_pInstance = this;
    if (const auto& make = GetMidiPlaybackViews().makeConsoleProxy)
        m_pProxy = make();
    if (m_pMidi != nullptr)
        m_pMidi->UpdateInstrumentAssignment();
    AttachViewProxy();
    RecordStandInCall("CMidiConsole::CMidiConsole");
}

CMidiConsole::~CMidiConsole()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
    m_pProxy.reset();
    // The strips go before the widgets they are connected to.
    m_pStrips.reset();
    delete m_pWindow;
}

bool CMidiConsole::Create(unsigned int, CWnd* parent)
{
    if (m_pWindow != nullptr)
        return true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    // Over the main window, never over whatever window is active: a dialog
    // that runs, or the console this one replaces, would take it along when
    // it goes.
    QWidget* parentWidget = CDialog::MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
    BuildWindow(parentWidget);
    m_bInitialised = false;
    // A console placed before its window opens there, else at its stored place.
    if (m_rect.IsRectEmpty()) {
        const int left = CGProperties::GetHiddenInt(kLeftSetting, 100);
        const int top = CGProperties::GetHiddenInt(kTopSetting, 100);
        m_rect = CRect(left, top, left + m_pWindow->width(), top + m_pWindow->height());
    }
    m_pWindow->move(m_rect.left, m_rect.top);
    ReInit();
    m_bInitialised = true;
    UpdateGeneralVol();
    return true;
}

void CMidiConsole::BuildWindow(QWidget* parent)
{
    m_pWindow = new ConsoleWindow(this, parent);
    m_pWindow->setObjectName(QStringLiteral("CMidiConsole"));
    m_pWindow->setWindowTitle(Tr("Midi Console"));
    m_pWindow->resize(990, 154);
    m_pWindow->setMinimumWidth(950);
    auto* verticalLayout = new QVBoxLayout(m_pWindow);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    auto* mainLayout = new QGridLayout();
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    verticalLayout->addLayout(mainLayout);

    auto* gridLayout = new QGridLayout();
    gridLayout->setSpacing(9);
    gridLayout->setContentsMargins(9, 9, 9, 9);
    m_pTempoButton = new QToolButton(m_pWindow);
    m_pTempoButton->setObjectName(QStringLiteral("btnTempo"));
    m_pTempoButton->setText(Tr("Set Default Tempo..."));
    m_pTempoButton->setMinimumSize(130, 24);
    gridLayout->addWidget(m_pTempoButton, 0, 0);
    auto* tempoRow = new QHBoxLayout();
    tempoRow->addWidget(new QLabel(Tr("Current Tempo = "), m_pWindow));
    m_pTempoLabel = new QLabel(QStringLiteral("120"), m_pWindow);
    m_pTempoLabel->setObjectName(QStringLiteral("labelTempoValue"));
    tempoRow->addWidget(m_pTempoLabel);
    gridLayout->addLayout(tempoRow, 0, 1);
    auto* restore = new QToolButton(m_pWindow);
    restore->setObjectName(QStringLiteral("btnRestoreDefault"));
    restore->setText(Tr("Restore Defaults"));
    restore->setMinimumSize(130, 24);
    gridLayout->addWidget(restore, 1, 0);
    auto* transpositionRow = new QHBoxLayout();
    transpositionRow->addWidget(new QLabel(Tr("Transpose all:"), m_pWindow));
    m_pTransposition = new QNQtStyledComboBox(m_pWindow);
    m_pTransposition->setObjectName(QStringLiteral("comboBoxTransposition"));
    m_pTransposition->setMinimumWidth(50);
    transpositionRow->addWidget(m_pTransposition);
    transpositionRow->addWidget(new QLabel(Tr("steps"), m_pWindow));
    gridLayout->addLayout(transpositionRow, 1, 1);
    mainLayout->addLayout(gridLayout, 0, 0, 5, 1);

    auto* frame = new QFrame(m_pWindow);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::VLine);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(2);
    frame->setStyleSheet(ConsoleFrameStyleSheet());
    m_pTempoButton->setStyleSheet(ConsoleToolButtonStyleSheet());
    restore->setStyleSheet(ConsoleToolButtonStyleSheet());
    mainLayout->addWidget(frame, 0, 1, 5, 1);

    auto* volume = new QGridLayout();
    volume->addWidget(new QLabel(Tr("Master Volume"), m_pWindow), 0, 0);
    m_pVolumeLabel = new QLabel(QStringLiteral("100%"), m_pWindow);
    m_pVolumeLabel->setObjectName(QStringLiteral("labelVolValue"));
    m_pVolumeLabel->setMinimumWidth(31);
    m_pVolumeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volume->addWidget(m_pVolumeLabel, 0, 1);
    m_pVolumeSlider = new QSlider(Qt::Horizontal, m_pWindow);
    m_pVolumeSlider->setObjectName(QStringLiteral("sliderVol"));
    m_pVolumeSlider->setMinimumSize(150, 20);
    volume->addWidget(m_pVolumeSlider, 1, 0, 1, 2);
    mainLayout->addLayout(volume, 0, 2, 5, 1);

    auto* position = new QGridLayout();
    position->addWidget(new QLabel(Tr("Measure:Beat"), m_pWindow), 0, 0);
    m_pPositionLabel = new QLabel(QStringLiteral("1:1"), m_pWindow);
    m_pPositionLabel->setObjectName(QStringLiteral("labelMeasureBeatValue"));
    m_pPositionLabel->setMinimumWidth(17);
    m_pPositionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    position->addWidget(m_pPositionLabel, 0, 1);
    m_pPositionSlider = new QSlider(Qt::Horizontal, m_pWindow);
    m_pPositionSlider->setObjectName(QStringLiteral("sliderFastFrwd"));
    m_pPositionSlider->setMinimumSize(150, 20);
    position->addWidget(m_pPositionSlider, 1, 0, 1, 2);
    mainLayout->addLayout(position, 0, 3, 5, 1);
    m_pVolumeBar = std::make_unique<CScrollBar>();
    m_pVolumeBar->Attach(m_pVolumeSlider);
    m_pVolume = std::make_unique<CMCScrollBar>();
    m_pVolume->AttachToScroll(m_pVolumeBar.get());
    SetConsoleSliderBitmaps(*m_pVolume);
    m_pPositionBar = std::make_unique<CScrollBar>();
    m_pPositionBar->Attach(m_pPositionSlider);
    m_pPosition = std::make_unique<CLScroll>();
    m_pPosition->AttachToScroll(m_pPositionBar.get());
    SetConsoleSliderBitmaps(*m_pPosition);

    auto* transport = new QHBoxLayout();
    transport->setSpacing(12);
    const struct
    {
        QToolButton** button;
        const char* name;
        const char* tip;
        std::unique_ptr<CMCButton>* control;
        void (*looks)(CMCButton&);
    } buttons[] = {{&m_pRewindButton, "btnRewind", "Rewind", &m_pRewind, SetRewindBitmaps},
                   {&m_pPlayButton, "btnPlay", "Play/Pause", &m_pPlay, SetPlayBitmaps},
                   {&m_pStopButton, "btnStop", "Stop", &m_pStop, SetStopBitmaps}};
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(m_pWindow);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setToolTip(Tr(entry.tip));
        button->setMinimumSize(25, 25);
        transport->addWidget(button);
        *entry.button = button;
        *entry.control = std::make_unique<CMCButton>();
        (*entry.control)->Attach(button);
        (*entry.control)->InstallHandlers();
        entry.looks(**entry.control);
    }
    mainLayout->addLayout(transport, 0, 4, 5, 1);

    m_pChannels = new QNQtMidiConsoleChannelsWidget(m_pWindow);
    m_pChannels->setObjectName(QStringLiteral("channelsWidget"));
    verticalLayout->addWidget(m_pChannels);

    QObject::connect(m_pPlayButton, &QToolButton::clicked, m_pWindow,
                     [this] { RunDocumentCommand(kPlayOnOffCommand); });
    QObject::connect(m_pRewindButton, &QToolButton::clicked, m_pWindow,
                     [this] { RunDocumentCommand(kRewindCommand); });
    QObject::connect(m_pStopButton, &QToolButton::clicked, m_pWindow, [this] { RunDocumentCommand(kStopCommand); });
    QObject::connect(m_pTempoButton, &QToolButton::clicked, m_pWindow,
                     [this] { RunDocumentCommand(kDefaultTempoCommand); });
    QObject::connect(restore, &QToolButton::clicked, m_pWindow, [this] { OnMidplayUpdate(); });
    if (QToolButton* lock = m_pChannels->GetLockBtn()) {
        lock->setCheckable(true);
        QObject::connect(lock, &QToolButton::clicked, m_pWindow, [this] { OnLockButtonClicked(); });
    }
    if (QToolButton* port = m_pChannels->GetPortBtn())
        QObject::connect(port, &QToolButton::clicked, m_pWindow,
                         [] { QNQtActionManager::Get().PostAction(kDevicesCommand); });
    QObject::connect(m_pTransposition, QOverload<int>::of(&QComboBox::currentIndexChanged), m_pWindow, [this](int) {
        CMidiConsole* console = this;
        PostTask([console] {
            if (CMidiConsole::m_pInstance == console)
                console->OnSelchangeMidplayGeneraltransp();
        });
    });
    for (QSlider* slider : {m_pVolumeSlider, m_pPositionSlider}) {
        const int id = slider == m_pVolumeSlider ? kVolumeSliderId : kPositionSliderId;
        QObject::connect(slider, &QSlider::actionTriggered, m_pWindow, [this, slider, id](int action) {
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
            case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
            case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
            case QAbstractSlider::SliderToMinimum: code = kTop; break;
            case QAbstractSlider::SliderToMaximum: code = kBottom; break;
            case QAbstractSlider::SliderMove: code = kThumbTrack; break;
            default: break;
            }
            if (code >= 0)
                OnHScroll(code, slider->sliderPosition(), id);
        });
        QObject::connect(slider, &QSlider::sliderReleased, m_pWindow,
                         [this, slider, id] { OnHScroll(kThumbPosition, slider->sliderPosition(), id); });
    }
}

void CMidiConsole::RunDocumentCommand(unsigned int command) const
{
    const MidiPlaybackViews& views = GetMidiPlaybackViews();
    if (m_pMidi != nullptr && views.documentCommand)
        views.documentCommand(m_pMidi, command);
}

void CMidiConsole::AttachViewProxy()
{
    if (const auto& attach = GetMidiPlaybackViews().attachConsoleProxy; m_pProxy != nullptr && attach)
        attach(m_pProxy.get(), m_pMidi);
}

void CMidiConsole::SetMidi(CMidi* midi)
{
    m_pMidi = midi;
    if (m_pMidi != nullptr)
        m_pMidi->UpdateInstrumentAssignment();
    AttachViewProxy();
    RecordStandInCall("CMidiConsole::SetMidi");
    if (m_pWindow != nullptr)
        ReInit();
}

void CMidiConsole::UpdateData(CQuillatone4Doc*, long long code, void*)
{
    if (m_pInstance == nullptr)
        return;
    RecordStandInCall("CMidiConsole::UpdateData(" + std::to_string(code) + ")");
    m_pInstance->OnUpdateData(code);
}

void CMidiConsole::OnPeriod(CMidi* midi)
{
    if (m_pInstance != nullptr && midi != nullptr && m_pInstance->m_pMidi == midi)
        m_pInstance->OnTimerPeriod();
}

void CMidiConsole::OnChannelUnlocked()
{
    if (m_pInstance != nullptr && m_pInstance->m_pChannels != nullptr)
        if (QToolButton* lock = m_pInstance->m_pChannels->GetLockBtn())
            lock->setChecked(m_pInstance->m_pMidi != nullptr && m_pInstance->m_pMidi->IsGlobalLock());
}

bool CMidiConsole::CloseForNewDevices(CMidi*& shown)
{
    CMidiConsole* console = m_pInstance;
    if (console == nullptr)
        return false;
    shown = console->GetMidi();
    console->m_bClosedByUser = 0;
    console->Close();
    return true;
}

void CMidiConsole::Close()
{
    RecordStandInCall("CMidiConsole::Close");
    StorePlace();
    delete this;
    const MidiPlaybackViews& views = GetMidiPlaybackViews();
    if (views.updateCommandUI)
        PostTask([] {
            const MidiPlaybackViews& later = GetMidiPlaybackViews();
            if (later.updateCommandUI)
                later.updateCommandUI();
        });
}

void CMidiConsole::ShowWindow(int show)
{
    m_bVisible = show != 0;
    if (m_bVisible && m_pWindow == nullptr)
        Create(kFormId, nullptr);
    if (m_pWindow != nullptr)
        m_pWindow->setVisible(m_bVisible);
}

void CMidiConsole::GetWindowRect(CRect* rect) const
{
    if (rect == nullptr)
        return;
    *rect = m_rect;
}

void CMidiConsole::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, unsigned int flags)
{
    RecordStandInCall("CMidiConsole::SetWindowPos(" + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(cx) + "," + std::to_string(cy) + "," + std::to_string(flags) + "," +
                      (after == &CWnd::wndTopMost ? "topmost" : "other") + ")");
    if ((flags & SWP_NOSIZE) == 0) {
        m_rect.right = m_rect.left + cx;
        m_rect.bottom = m_rect.top + cy;
    }
    if ((flags & SWP_NOMOVE) == 0)
        m_rect.OffsetRect(x - m_rect.left, y - m_rect.top);
    if (m_pWindow != nullptr) {
        if ((flags & SWP_NOMOVE) == 0)
            m_pWindow->move(x, y);
        if ((flags & SWP_NOSIZE) == 0)
            m_pWindow->resize(cx, cy);
    }
}

void CMidiConsole::StorePlace() const
{
    IPropertiesOwner* owner = Properties();
    if (m_pWindow == nullptr || owner == nullptr)
        return;
    owner->SetHiddenPropertyValue_int(kLeftSetting, m_pWindow->x());
    owner->SetHiddenPropertyValue_int(kTopSetting, m_pWindow->y());
}

void CMidiConsole::OnWindowMoved()
{
    if (m_bInitialised)
        StorePlace();
    if (m_pWindow != nullptr)
        m_rect.OffsetRect(m_pWindow->x() - m_rect.left, m_pWindow->y() - m_rect.top);
}

void CMidiConsole::OnKeyEscape()
{
    if (m_pMidi != nullptr && GetMidiPlaybackViews().documentCommand)
        RunDocumentCommand(kConsoleCommand);
    else
        Close();
}

// ---- refills ----

void CMidiConsole::ShowPosition(long time)
{
    int measure = 0;
    int beat = 0;
    if (m_pMidi != nullptr)
        m_pMidi->GetMeasureBeatForTime(time, measure, beat);
    if (m_pPositionLabel != nullptr)
        m_pPositionLabel->setText(QStringLiteral("%1:%2").arg(measure + 1).arg(beat + 1));
}

void CMidiConsole::ReInit()
{
    if (m_pWindow == nullptr)
        return;
    const bool initialised = m_bInitialised;
    m_bInitialised = false;
    const bool hasModel = m_pMidi != nullptr;
    UpdatePlayRecState();
    {
        const QSignalBlocker blocker(m_pTransposition);
        m_pTransposition->clear();
        m_nTransposition = hasModel ? static_cast<signed char>(m_pMidi->GetTransposition()) : 0;
        FillTranspositionBox(m_pTransposition);
        const int found = m_pTransposition->findData(m_nTransposition);
        m_pTransposition->setCurrentIndex(found >= 0 ? found : kTrMaxTransposition);
        m_pTransposition->setEnabled(hasModel);
    }
    {
        const QSignalBlocker blocker(m_pPositionSlider);
        m_pPositionSlider->setEnabled(hasModel);
        m_pVolumeSlider->setEnabled(hasModel);
        if (hasModel) {
            const long division = std::max<long>(m_pMidi->GetDivision(), 1);
            m_pPositionSlider->setRange(static_cast<int>(m_pMidi->GetPlayStartTime()),
                                        static_cast<int>(std::max(m_pMidi->GetPlayEndTime(), m_pMidi->GetPlayStartTime())));
            m_pPositionSlider->setSingleStep(static_cast<int>(division));
            m_pPositionSlider->setPageStep(static_cast<int>(8 * division));
            CMidiState* state = m_pMidi->CreateState(false);
            const long time = state != nullptr ? std::max<long>(state->GetCurrentScoreTime(), 0)
                                               : m_pMidi->GetPlayStartTime();
            m_pPositionSlider->setValue(static_cast<int>(time));
            ShowPosition(time);
        } else {
            m_pPositionSlider->setRange(0, 0);
        }
    }
    RefreshTempo();
    {
        const QSignalBlocker blocker(m_pVolumeSlider);
        m_pVolumeSlider->setRange(0, 100);
        m_pVolumeSlider->setPageStep(1);
    }
    UpdateGeneralVol();
    m_pStrips->SetMidi(m_pMidi);
    m_pStrips->OnInitDialog(m_pChannels);
    m_pStrips->Recording(m_bPlaying && m_bRecord ? 1 : 0);
    // Into the desktop's work area, each edge on its own.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect place = m_pWindow->frameGeometry();
        place.setLeft(std::max(place.left(), area.left()));
        place.setTop(std::max(place.top(), area.top()));
        m_pWindow->move(place.topLeft());
    }
    const bool hasScore = hasModel && m_pMidi->GetCorrespondingScore() != nullptr;
    if (QToolButton* lock = m_pChannels->GetLockBtn()) {
        lock->setVisible(hasScore);
        lock->setChecked(hasScore && m_pMidi->IsGlobalLock());
    }
    m_pChannels->SetMinimumColumnWidths(hasScore);
    m_pChannels->UpdateGeometry();
    // Fitted to the strips once their widgets are laid out; the headers as
    // wide as the columns under them.
    CMidiConsole* console = this;
    PostTask([console] {
        if (CMidiConsole::m_pInstance != console || console->m_pWindow == nullptr)
            return;
        console->m_pChannels->AdjustHeaderWidths();
        const int width = console->m_pWindow->width();
        console->m_pWindow->adjustSize();
        console->m_pWindow->resize(std::max(width, console->m_pWindow->width()), console->m_pWindow->height());
    });
    m_bInitialised = initialised;
}

void CMidiConsole::UpdateGeneralVol()
{
    int value = 0;
    if (m_pMidi != nullptr)
        for (int n : SelectedDevices(CMidiInstrumentManager::GetInstance()))
            value = std::max({value, m_pMidi->GetLVol(n), m_pMidi->GetRVol(n)});
    m_dMasterVolume = value * 100.0 / 65535.0;
    const int percent = static_cast<int>(m_dMasterVolume + 0.5);
    if (m_pVolumeSlider != nullptr) {
        const QSignalBlocker blocker(m_pVolumeSlider);
        m_pVolumeSlider->setValue(percent);
    }
    if (m_pVolumeLabel != nullptr)
        m_pVolumeLabel->setText(QStringLiteral("%1%").arg(percent));
}

void CMidiConsole::ChangeGeneralVol(int percent)
{
    if (m_pMidi == nullptr)
        return;
    percent = std::clamp(percent, 0, 100);
    const int value = percent * 65535 / 100;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const std::vector<int> devices = SelectedDevices(manager);
    for (int n : devices) {
        m_pMidi->SetLVol(value, n);
        m_pMidi->SetRVol(value, n);
        if (CMidiOutDev* device = manager->GetDeviceRecord(n)) {
            device->m_leftVolume = static_cast<std::uint32_t>(value);
            device->m_rightVolume = static_cast<std::uint32_t>(value);
            if (HasVolumeControl(*device))
                device->SendSoundChange();
        }
    }
    // One command for all the devices: one device, or all of them at once.
    if (devices.size() == 1)
        CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDeviceMessage(kVolumeTimerCommand, devices.front(),
                                                                          static_cast<std::uint32_t>(percent)),
                                   0);
    else if (!devices.empty())
        CMidiTimerDll::MidiMessage(
            CMidiTimerDll::FormatMidiDeviceMessage(kVolumeTimerCommand, -1, static_cast<std::uint32_t>(percent)), 0);
    UpdateGeneralVol();
}

void CMidiConsole::OnHScroll(int code, int position, int sliderId)
{
    if (m_pMidi == nullptr)
        return;
    if (sliderId == kVolumeSliderId) {
        const int base = static_cast<int>(m_dMasterVolume + 0.5);
        int value = 0;
        switch (code) {
        case kLineUp: value = base - 1; break;
        case kLineDown: value = base + 1; break;
        case kPageUp: value = base - 10; break;
        case kPageDown: value = base + 10; break;
        case kThumbPosition:
        case kThumbTrack: value = position; break;
        case kTop: value = m_pVolumeSlider != nullptr ? m_pVolumeSlider->minimum() : 0; break;
        case kBottom: value = m_pVolumeSlider != nullptr ? m_pVolumeSlider->maximum() : 100; break;
        default: return;
        }
        ChangeGeneralVol(std::clamp(value, 0, 100));
        return;
    }
    if (sliderId != kPositionSliderId || m_pPositionSlider == nullptr)
        return;
    const long division = std::max<long>(m_pMidi->GetDivision(), 1);
    position -= static_cast<int>(position % division);
    int value = 0;
    switch (code) {
    case kThumbTrack:
        m_bDragging = true;
        ShowPosition(position);
        return;
    case kThumbPosition: value = position; break;
    case kTop: value = m_pPositionSlider->minimum(); break;
    case kBottom: value = m_pPositionSlider->maximum(); break;
    default: return;
    }
    value = std::clamp(value, m_pPositionSlider->minimum(), m_pPositionSlider->maximum());
    {
        const QSignalBlocker blocker(m_pPositionSlider);
        m_pPositionSlider->setValue(value);
    }
    ShowPosition(value);
    if (CMidiState* state = m_pMidi->CreateState(false))
        state->JumpToScoreTime(value);
    RefreshTempo();
    if (code == kThumbPosition)
        m_bDragging = false;
}

void CMidiConsole::OnTimerPeriod()
{
    if (m_pWindow == nullptr)
        return;
    if (m_bDragging) {
        m_nSkipPeriods = 2;
        return;
    }
    if (m_nSkipPeriods > 0) {
        --m_nSkipPeriods;
        return;
    }
    if (m_pMidi == nullptr)
        return;
    if (CMidiState* state = m_pMidi->GetState()) {
        const long time = std::max<long>(state->GetCurrentScoreTime(), 0);
        const QSignalBlocker blocker(m_pPositionSlider);
        m_pPositionSlider->setValue(static_cast<int>(time));
        ShowPosition(time);
        // Stopped, the position moves by jumps from other windows too.
        if (!state->IsStarted())
            RefreshTempo();
    }
}

void CMidiConsole::UpdatePlayRecState()
{
    const bool hasModel = m_pMidi != nullptr;
    m_bPlaying = hasModel && m_pMidi->IsPlaying();
    m_bPaused = hasModel && m_pMidi->IsPaused();
    m_bRecord = hasModel && m_pMidi->IsRecording();
    m_nStopSet = m_bPlaying || m_bPaused ? 1 : 0;
    m_nPlaySet = m_bPlaying ? 2 : (m_bPaused ? 1 : 0);
    if (m_pPlay != nullptr)
        m_pPlay->UseBitmap(m_nPlaySet);
    if (m_pStop != nullptr)
        m_pStop->UseBitmap(m_nStopSet);
    if (m_pStrips != nullptr)
        m_pStrips->Recording(m_bPlaying && m_bRecord ? 1 : 0);
}

void CMidiConsole::RefreshTempo()
{
    if (m_pMidi == nullptr)
        return;
    // The tempo playing (or the one the user forced); stopped, the score's
    // tempo the music plays at from where playback would start.
    CMidiState* state = m_pMidi->GetState();
    long tempo = 0;
    if (state != nullptr && (state->IsStarted() || state->IsTempoForced()))
        tempo = state->GetCurrentTempo();
    if (tempo <= 0)
        tempo = m_pMidi->GetTempoHeardFrom(state != nullptr ? state->GetCurrentScoreTime() : m_pMidi->GetPlayStartTime());
    m_dTempo = static_cast<double>(CMidiTempo::MidiTempoToBPM(tempo));
    UpdateTempo();
}

void CMidiConsole::UpdateTempo()
{
    if (m_pTempoLabel != nullptr)
        m_pTempoLabel->setText(QString::asprintf("%3d", static_cast<int>(m_dTempo + 0.5)));
}

void CMidiConsole::OnSelchangeMidplayGeneraltransp()
{
    if (m_pMidi == nullptr || m_pTransposition == nullptr || m_pTransposition->currentIndex() < 0)
        return;
    const int value = static_cast<signed char>(m_pTransposition->currentData().toInt());
    m_pMidi->SetTransposition(value);
    m_nTransposition = m_pMidi->GetTransposition();
    CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDevChanMessage(kTranspositionTimerCommand, 0xFFFFFFFFu,
                                                                       static_cast<std::uint32_t>(value)),
                               0);
}

void CMidiConsole::OnLockButtonClicked()
{
    if (m_pMidi != nullptr && m_pChannels != nullptr && m_pChannels->GetLockBtn() != nullptr)
        m_pMidi->SetGlobalLock(m_pChannels->GetLockBtn()->isChecked());
    CTrPlayCtrls::UpdateAllInstances(nullptr, kTrLock, kTrLock);
}

void CMidiConsole::OnMidplayUpdate()
{
    StorePlace();
    if (m_pMidi == nullptr)
        return;
    CMidiState* state = m_pMidi->CreateState(false);
    const bool playing = m_pMidi->IsPlaying();
    m_pMidi->PausePlayback();
    CMidiInstrumentManager::GetInstance()->AssignInstrumentsForMidi(m_pMidi);
    if (state != nullptr)
        state->ResetMidiState();
    RefreshTempo();
    if (playing)
        m_pMidi->StartPlayback();
    if (m_pChannels != nullptr && m_pChannels->GetLockBtn() != nullptr)
        m_pChannels->GetLockBtn()->setChecked(m_pMidi->IsGlobalLock());
    CTrPlayCtrls::UpdateAllInstances(nullptr, 0, kTrKindCount - 1);
}

void CMidiConsole::OnUpdateData(long long code)
{
    switch (code) {
    case 0:
        if (m_pChannels != nullptr && m_pChannels->GetLockBtn() != nullptr)
            m_pChannels->GetLockBtn()->setChecked(m_pMidi != nullptr && m_pMidi->IsGlobalLock());
        CTrPlayCtrls::UpdateAllInstances(nullptr, 0, kTrKindCount - 1);
        break;
    case 5:
    case 6:
    case 8:
    case 9:
    case 19:
        RebuildWhenNoStripHandles();
        break;
    case 13:
        UpdatePlayRecState();
        OnTimerPeriod();
        RefreshTempo();
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrVolume, kTrTransposition);
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrChannel, kTrProgram);
        break;
    case 14:
        RefreshTempo();
        break;
    case 15:
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrVolume, kTrVolumeLabel);
        break;
    case 16:
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrPan, kTrPanLabel);
        break;
    case 17:
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrTransposition, kTrTransposition);
        break;
    case 18:
        CTrPlayCtrls::UpdateAllInstances(nullptr, kTrChannel, kTrProgram);
        break;
    default:
        break;
    }
}

// A strip whose handler changed the model (its notes' instruments, say) is
// not deleted under that handler: the rebuild follows once it has returned,
// a modal dialog of the handler closed included.
void CMidiConsole::RebuildWhenNoStripHandles()
{
    if (!CTrPlayCtrls::IsHandlingChange() || m_pWindow == nullptr) {
        m_bRebuildPosted = false;
        ReInit();
        return;
    }
    if (m_bRebuildPosted)
        return;
    m_bRebuildPosted = true;
    QTimer::singleShot(0, m_pWindow, [this] { PostedRebuild(); });
}

void CMidiConsole::PostedRebuild()
{
    if (!m_bRebuildPosted)
        return;
    if (CTrPlayCtrls::IsHandlingChange()) {
        QTimer::singleShot(20, m_pWindow, [this] { PostedRebuild(); });
        return;
    }
    m_bRebuildPosted = false;
    ReInit();
}

} // namespace qn
