#include "QNMiniConsole.h"

#include "MainFrm.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace Ui {

// The floating window's form: one panel in a small margin.
class CQNMiniConsole
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    qn::CQNMiniConsoleWidget* widget = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CQNMiniConsole"));
        dialog->resize(411, 110);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setContentsMargins(6, 6, 6, 6);
        widget = new qn::CQNMiniConsoleWidget(dialog);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setFocusPolicy(Qt::ClickFocus);
        verticalLayout->addWidget(widget);
        dialog->setWindowTitle(QCoreApplication::translate("CQNMiniConsole", "Mini Console"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using FormUI = QNQtDialogUIImpl<Ui::CQNMiniConsole>;

// Every console alive, so that a MIDI model going away is let go by each.
std::vector<CQNMiniConsole*>& LiveConsoles()
{
    static std::vector<CQNMiniConsole*> consoles;
    return consoles;
}

CQNMiniConsole* MainConsole()
{
    CMainFrame* frame = CMainFrame::Get();
    return frame != nullptr ? frame->GetMiniConsole() : nullptr;
}

std::vector<unsigned char> Bytes(const QByteArray& bytes)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace

CQNMiniConsole::CQNMiniConsole(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new FormUI, parentWidget, this);
        ConnectSliders(static_cast<FormUI*>(dialog->GetUI())->GetForm().widget);
        return dialog;
    });
    static const bool hooked = [] {
        CMidi::SetDestructionHook(&CQNMiniConsole::OnMidiDestroyed);
        return true;
    }();
    (void)hooked;
    LiveConsoles().push_back(this);
}

CQNMiniConsole::~CQNMiniConsole()
{
    std::vector<CQNMiniConsole*>& consoles = LiveConsoles();
    consoles.erase(std::remove(consoles.begin(), consoles.end(), this), consoles.end());
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CQNMiniConsole::OnMidiDestroyed(CMidi* midi)
{
    for (CQNMiniConsole* console : LiveConsoles()) {
        if (console->m_pMidi == midi)
            console->BindMidi(nullptr);
    }
}

int CQNMiniConsole::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* window = GetSafeHwnd())
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    SetSizeConstraint(kFixed, kFixed);
    RegisterForQtEvents({QEvent::Show, QEvent::Hide, QEvent::Close});
    return 1;
}

void CQNMiniConsole::OnShowWindow(int bShow, unsigned int nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    QWidget* window = GetSafeHwnd();
    IPropertiesOwner* settings = CMainFrame::GetSettings();
    if (window == nullptr)
        return;
    if (bShow) {
        if (settings != nullptr) {
            const std::vector<unsigned char>& stored = settings->GetHiddenPropertyValue_binary(kIdGeometry);
            if (!stored.empty())
                window->restoreGeometry(QByteArray(reinterpret_cast<const char*>(stored.data()),
                                                   static_cast<int>(stored.size())));
        }
    } else if (settings != nullptr) {
        settings->SetHiddenPropertyValue_binary(kIdGeometry, Bytes(window->saveGeometry()));
    }
    FollowFloating();
}

void CQNMiniConsole::OnClose()
{
    if (QWidget* window = GetSafeHwnd())
        window->hide();
}

bool CQNMiniConsole::IsFloating() const
{
    const QWidget* window = GetSafeHwnd();
    return window != nullptr && window->isVisible();
}

void CQNMiniConsole::SetFloating(bool floating)
{
    if (QWidget* window = GetSafeHwnd())
        window->setVisible(floating);
    FollowFloating();
}

void CQNMiniConsole::FollowFloating()
{
    const bool floating = IsFloating();
    for (CQNMiniConsoleWidget* widget : GetDockedWidgets())
        widget->OnMiniConsoleFloat(floating);
    // The menu's tick and the tool button follow at once, not at the next
    // input event.
    RefreshCommandStatesSoon();
}

CQNMiniConsoleWidget* CQNMiniConsole::CreateWidget(QWidget* parent)
{
    auto* widget = new CQNMiniConsoleWidget(parent);
    ConnectSliders(widget);
    widget->setEnabled(m_bControlsEnabled);
    if (IsFloating())
        widget->OnMiniConsoleFloat(true);
    m_dockedWidgets.emplace_back(widget);
    return widget;
}

void CQNMiniConsole::ConnectSliders(CQNMiniConsoleWidget* widget)
{
    if (widget == nullptr)
        return;
    connect(widget, &CQNMiniConsoleWidget::tempoChanged, this, &CQNMiniConsole::OnTempoChanged);
    connect(widget, &CQNMiniConsoleWidget::measureTimeChanged, this, &CQNMiniConsole::OnMeasureTimeChanged);
    connect(widget, &CQNMiniConsoleWidget::measureNumberChanged, this, &CQNMiniConsole::OnMeasureNumberChanged);
}

std::vector<CQNMiniConsoleWidget*> CQNMiniConsole::GetDockedWidgets() const
{
    std::vector<CQNMiniConsoleWidget*> widgets;
    for (const QPointer<CQNMiniConsoleWidget>& widget : m_dockedWidgets) {
        if (widget != nullptr)
            widgets.push_back(widget.data());
    }
    return widgets;
}

CQNMiniConsoleWidget* CQNMiniConsole::GetFloatingWidget() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? static_cast<FormUI*>(dialog->GetUI())->GetForm().widget : nullptr;
}

std::vector<CQNMiniConsoleWidget*> CQNMiniConsole::AllWidgets() const
{
    std::vector<CQNMiniConsoleWidget*> widgets = GetDockedWidgets();
    if (CQNMiniConsoleWidget* floating = GetFloatingWidget())
        widgets.push_back(floating);
    return widgets;
}

CQuillatone4Doc* CQNMiniConsole::ActiveScoreDocument()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    CView* view = app != nullptr ? app->GetActiveView() : nullptr;
    auto* scoreView = dynamic_cast<CQuillatone4View*>(view);
    return scoreView != nullptr ? scoreView->GetDocument() : nullptr;
}

void CQNMiniConsole::OnBtnPrev()
{
    if (CQuillatone4Doc* document = ActiveScoreDocument())
        document->OnRewind();
}

void CQNMiniConsole::OnBtnStop()
{
    if (CQuillatone4Doc* document = ActiveScoreDocument())
        document->OnStop();
}

void CQNMiniConsole::OnBtnPlay()
{
    if (CQuillatone4Doc* document = ActiveScoreDocument())
        document->OnPlayOnOff();
}

void CQNMiniConsole::OnUpdateCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ActiveScoreDocument() != nullptr && m_bControlsEnabled ? 1 : 0);
}

void CQNMiniConsole::EnableControls(bool enable)
{
    m_bControlsEnabled = enable;
    for (CQNMiniConsoleWidget* widget : AllWidgets())
        widget->setEnabled(enable);
}

void CQNMiniConsole::SetMidi(CMidi* midi)
{
    if (CQNMiniConsole* console = MainConsole())
        console->BindMidi(midi);
}

CMidi* CQNMiniConsole::GetMidi()
{
    CQNMiniConsole* console = MainConsole();
    return console != nullptr ? console->m_pMidi : nullptr;
}

void CQNMiniConsole::BindMidi(CMidi* midi)
{
    m_pMidi = midi;
    if (midi == nullptr)
        return;
    const long start = midi->GetPlayStartTime();
    const long end = midi->GetPlayEndTime();
    int startMeasure = 0;
    int endMeasure = 0;
    int beat = 0;
    int tick = 0;
    midi->GetMeasureBeatForTime(start, startMeasure, beat, &tick);
    midi->GetMeasureBeatForTime(end, endMeasure, beat, &tick);
    for (CQNMiniConsoleWidget* widget : AllWidgets()) {
        widget->SetMeasureTimeRange(static_cast<int>(start), static_cast<int>(end));
        widget->SetMeasureNumberRange(startMeasure + 1, endMeasure + 1);
    }
}

int CQNMiniConsole::UpdateMeasureControls(long time)
{
    int measure = 0;
    int beat = 0;
    int tick = 0;
    if (m_pMidi != nullptr)
        m_pMidi->GetMeasureBeatForTime(time, measure, beat, &tick);
    for (CQNMiniConsoleWidget* widget : AllWidgets())
        widget->OnMeasureUpdate(static_cast<int>(time), measure + 1);
    m_nCurrentMeasure = measure;
    return measure;
}

void CQNMiniConsole::OnPeriod(CMidi* midi)
{
    if (midi == nullptr || midi != m_pMidi)
        return;
    if (CMidiState* state = midi->GetState())
        UpdateMeasureControls(std::max(0L, state->GetCurrentScoreTime()));
}

void CQNMiniConsole::OnUpdateData(CQuillatone4Doc* document, long long hint, CObject*)
{
    if (hint != kHintPlayback || document == nullptr || document->GetMidi() == nullptr)
        return;
    CMidi* midi = document->GetMidi();
    if (midi == m_pMidi) {
        if (CMidiState* state = midi->GetState())
            UpdateMeasureControls(std::max(0L, state->GetCurrentScoreTime()));
    }
    UpdatePlayRecState(document);
}

void CQNMiniConsole::PostPeriod(CMidi* midi)
{
    // The model is only compared on arrival: one that went meanwhile is no
    // longer the console's.
    PostTask([midi] {
        if (CQNMiniConsole* console = MainConsole())
            console->OnPeriod(midi);
    });
}

void CQNMiniConsole::PostUpdateData(CQuillatone4Doc* document, long long hint)
{
    CMidi* midi = document != nullptr ? document->GetMidi() : nullptr;
    // Only the console's own model matters; a document closed meanwhile has
    // taken its model with it, which the console has let go.
    PostTask([midi, hint] {
        CQNMiniConsole* console = MainConsole();
        if (console == nullptr || midi == nullptr || console->GetBoundMidi() != midi)
            return;
        console->OnUpdateData(midi->GetDocument(), hint, nullptr);
    });
}

void CQNMiniConsole::UpdatePlayRecState(CQuillatone4Doc* document)
{
    if (document == nullptr || document->GetMidi() == nullptr || document->GetMidi() != m_pMidi)
        return;
    QAction* action = QNQtActionManager::Get().GetAction(kIdPlay);
    if (action == nullptr)
        return;
    action->setCheckable(true);
    action->setChecked(m_pMidi->IsPlaying() && !m_pMidi->IsPaused());
}

std::pair<int, int> CQNMiniConsole::TempoScale(int minimum, int maximum, int v)
{
    if (maximum <= minimum)
        return {100, 100};
    v = std::max(minimum, std::min(v, maximum));
    const long long a = minimum;
    const long long b = maximum;
    const long long m = (a + b) / 2;
    // Each half of the range spans one to three times (or a third of) the tempo.
    if (v < m)
        return {100, static_cast<int>((m - v) * 200 / (m - a) + 100)};
    if (v > m)
        return {static_cast<int>((v - m) * 200 / (b - m) + 100), 100};
    return {100, 100};
}

void CQNMiniConsole::OnTempoChanged(int value)
{
    int minimum = 0;
    int maximum = 100;
    if (CQNMiniConsoleWidget* widget = GetFloatingWidget()) {
        minimum = widget->GetTempoMinimum();
        maximum = widget->GetTempoMaximum();
    } else if (!m_dockedWidgets.empty() && m_dockedWidgets.front() != nullptr) {
        minimum = m_dockedWidgets.front()->GetTempoMinimum();
        maximum = m_dockedWidgets.front()->GetTempoMaximum();
    }
    const std::pair<int, int> scale = TempoScale(minimum, maximum, value);
    CMidiTimerDll::MidiMessage(CMidiTimerDll::TempoScaleMessage(scale.first, scale.second),
                               CMidiTimerDll::kAllDevices);
}

void CQNMiniConsole::JumpToCurrentMeasure()
{
    const long start = m_pMidi->GetTimeForMeasureBeat(m_nCurrentMeasure, 0, 0);
    m_pMidi->CreateState(false)->JumpToScoreTime(start);
}

void CQNMiniConsole::OnMeasureTimeChanged(int time)
{
    if (m_pMidi == nullptr || m_pMidi->IsPlaying())
        return;
    UpdateMeasureControls(time);
    JumpToCurrentMeasure();
}

void CQNMiniConsole::OnMeasureNumberChanged(int number)
{
    if (m_pMidi == nullptr)
        return;
    const long time = m_pMidi->GetTimeForMeasureBeat(number - 1, 0, 0);
    if (m_pMidi->IsPlaying())
        return;
    UpdateMeasureControls(time);
    JumpToCurrentMeasure();
}

void CQNMiniConsole::MoveToDefaultFloatingPosition()
{
    CMainFrame* frame = CMainFrame::Get();
    QWidget* window = GetSafeHwnd();
    if (frame == nullptr || window == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    auto* view = dynamic_cast<CQuillatone4View*>(app != nullptr ? app->GetActiveView() : nullptr);
    if (view != nullptr && view->GetPaneCount() == 2 && view->GetPaneIndex() == 0)
        view = view->GetOtherPane();
    const CRect central = frame->GetCentralRect();
    const QPoint centralTopLeft = frame->GetSafeHwnd()->mapToGlobal(QPoint(central.left, central.top));
    QPoint target = centralTopLeft + QPoint(30, 60);
    if (view != nullptr && view->GetSafeHwnd() != nullptr)
        target = QPoint(centralTopLeft.x() + 950, view->GetSafeHwnd()->mapToGlobal(QPoint(0, 0)).y() + 48);
    SetFloating(true);
    window->move(target);
}

} // namespace qn
