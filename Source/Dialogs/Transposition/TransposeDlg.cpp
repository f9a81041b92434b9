#include "Dialogs/Transposition/TransposeDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qn {

namespace {

CTransposeDlg*& Current()
{
    static CTransposeDlg* current = nullptr;
    return current;
}

constexpr const char* kMajors[15] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                     "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
constexpr const char* kMinors[15] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A",
                                     "E",  "B",  "F#", "C#", "G#", "D#", "A#"};
constexpr unsigned kMajorSuffix = 24693;
constexpr unsigned kMinorSuffix = 24692;
constexpr unsigned char kFlatKind = 32;
// Scroll codes.
constexpr unsigned kLineUp = 0;
constexpr unsigned kLineDown = 1;
constexpr unsigned kPageUp = 2;
constexpr unsigned kPageDown = 3;
constexpr unsigned kThumbTrack = 5;

// Hidden properties of the first page's choices.
constexpr unsigned kFlagsProperty = 784;
constexpr unsigned kTypeProperty = 785;
constexpr unsigned kDirectionProperty = 786;
constexpr unsigned kHalfStepsProperty = 787;
constexpr unsigned kOctavesProperty = 788;
constexpr unsigned kStrategyProperty = 789;

CSystemManager* ManagerOf(const CScoreContext* context)
{
    CPart* part = context != nullptr ? context->GetCurrentPart() : nullptr;
    return part != nullptr ? part->GetSystemManager() : nullptr;
}

void Enable(QWidget* widget, bool on)
{
    if (widget != nullptr)
        widget->setEnabled(on);
}

int KeyOfSignature(const CKeySignatureChunk* key)
{
    if (key == nullptr)
        return 0;
    const int count = key->GetAccidentalCount();
    return key->GetAccidentalKind() == kFlatKind ? -count : count;
}

int HiddenInt(unsigned id, int fallback)
{
    return CGProperties::GetHiddenInt(id, fallback);
}

void SetHiddenInt(unsigned id, int value)
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

} // namespace

IMPLEMENT_DYNAMIC(CTransposeDlg, CDialog)

CTransposeDlg::CTransposeDlg(CScoreContext* context, CSelection* selection, int useSelection)
    : CDialog(kTemplateId, nullptr), m_pContext(context), m_pSelection(selection), m_thumb(this)
{
    form::Register<Ui::CTransposeDlg>(this);
    const CSystemManager* manager = ManagerOf(m_pContext);
    m_nPartFirstMeasure = manager != nullptr ? manager->GetFirstMeasureNumber() : 1;
    m_nPartLastMeasure = manager != nullptr ? manager->GetLastMeasureNumber() : 1;
    m_bHasSelection = useSelection != 0 && m_pSelection != nullptr && !m_pSelection->GetMeasures().empty();
    if (m_bHasSelection) {
        m_nRangeKind = 1;
        int first = m_nPartLastMeasure;
        int last = m_nPartFirstMeasure;
        for (const CMeasure* measure : m_pSelection->GetMeasures()) {
            const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
            if (system == nullptr)
                continue;
            first = std::min(first, system->GetNumber());
            last = std::max(last, system->GetNumber());
        }
        m_nFirstMeasure = first;
        m_nLastMeasure = last;
    } else {
        m_nRangeKind = 0;
        m_nFirstMeasure = m_nPartFirstMeasure;
        m_nLastMeasure = m_nPartLastMeasure;
    }
    Current() = this;
}

CTransposeDlg::~CTransposeDlg()
{
    if (Current() == this)
        Current() = nullptr;
}

CTransposeDlg* CTransposeDlg::GetCurrent()
{
    return Current();
}

const char* CTransposeDlg::MajorName(int key)
{
    return kMajors[std::clamp(key, -7, 7) + 7];
}

const char* CTransposeDlg::MinorName(int key)
{
    return kMinors[std::clamp(key, -7, 7) + 7];
}

EnumTransposeType CTransposeDlg::GetTransposeType() const
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return static_cast<EnumTransposeType>(m_nTransposeType);
    const int checked = ui->radioButtonChangeClef->checkedIndex();
    return checked == 0 ? kTransposeClef : checked == 2 ? kTransposePitch : kTransposeKey;
}

void CTransposeDlg::SetTransposeType(EnumTransposeType type)
{
    if (Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this)) {
        const bool was = ui->radioButtonChangeClef->blockSignals(true);
        ui->radioButtonChangeClef->setCheckedIndex(static_cast<int>(type));
        ui->radioButtonChangeClef->blockSignals(was);
        return;
    }
    m_nTransposeType = type;
}

EnumTransposeDirection CTransposeDlg::GetTransposeDirection() const
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return static_cast<EnumTransposeDirection>(m_nDirection);
    if (!ui->checkBoxMoveNotes->isChecked())
        return kDirectionNone;
    switch (ui->radioButtonMoveClosest->checkedIndex()) {
    case 1: return kDirectionUp;
    case 2: return kDirectionDown;
    default: return kDirectionClosest;
    }
}

void CTransposeDlg::SetTransposeDirection(EnumTransposeDirection direction)
{
    m_nDirection = direction;
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const bool was = ui->radioButtonMoveClosest->blockSignals(true);
    {
        const QSignalBlocker block(ui->checkBoxMoveNotes);
        ui->checkBoxMoveNotes->setChecked(direction != kDirectionNone);
    }
    if (direction == kDirectionUp)
        ui->radioButtonMoveClosest->setCheckedIndex(1);
    else if (direction == kDirectionDown)
        ui->radioButtonMoveClosest->setCheckedIndex(2);
    else if (direction == kDirectionClosest)
        ui->radioButtonMoveClosest->setCheckedIndex(0);
    ui->radioButtonMoveClosest->blockSignals(was);
}

bool CTransposeDlg::ScrollShowsKeys() const
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    return ui != nullptr && ui->scrollBar->minimum() == -7;
}

int CTransposeDlg::GetKey() const
{
    if (ScrollShowsKeys())
        return -form::Of<Ui::CTransposeDlg>(this)->scrollBar->value();
    return m_nKey;
}

void CTransposeDlg::SetKey(int key)
{
    m_nKey = std::clamp(key, -7, 7);
    if (ScrollShowsKeys()) {
        QScrollBar* bar = form::Of<Ui::CTransposeDlg>(this)->scrollBar;
        const QSignalBlocker block(bar);
        bar->setValue(-m_nKey);
    }
}

int CTransposeDlg::GetClef() const
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui != nullptr && ui->scrollBar->minimum() == 1)
        return ui->scrollBar->value();
    return m_nClef;
}

void CTransposeDlg::SetClef(int clef)
{
    m_nClef = std::clamp(clef, 1, 9);
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui != nullptr && ui->scrollBar->minimum() == 1) {
        const QSignalBlocker block(ui->scrollBar);
        ui->scrollBar->setValue(m_nClef);
    }
}

void CTransposeDlg::SetScroll(EnumTransposeType type)
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const QSignalBlocker block(ui->scrollBar);
    ui->scrollBar->setPageStep(1);
    if (type == kTransposeKey) {
        ui->scrollBar->setRange(-7, 7);
        ui->scrollBar->setValue(-m_nKey);
    } else if (type == kTransposeClef) {
        ui->scrollBar->setRange(1, 9);
        ui->scrollBar->setValue(m_nClef);
    }
}

void CTransposeDlg::SetStaveToActive()
{
    m_nPartIndex = 1;
    const CSystemManager* manager = ManagerOf(m_pContext);
    const CENFStaff* shown = m_pContext != nullptr ? m_pContext->GetCurrentStaff() : nullptr;
    const CStaff* staff = shown != nullptr ? shown->GetStaff() : nullptr;
    if (manager == nullptr || staff == nullptr)
        return;
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
        if (manager->GetStaffRef(i) == staff)
            m_nPartIndex = i + 1;
}

void CTransposeDlg::ResetKeyAndClef(CMeasure* measure)
{
    m_nKey = 0;
    m_nClef = 1;
    const CMeasure* read = nullptr;
    if (m_pSelection != nullptr && !m_pSelection->GetMeasures().empty())
        read = m_pSelection->GetMeasures().front();
    else if (measure != nullptr)
        read = measure;
    else if (const CSystemManager* manager = ManagerOf(m_pContext))
        if (const CSystem* first = manager->GetFirstSystem())
            read = first->GetMeasureRef(0);
    if (read != nullptr) {
        m_nKey = std::clamp(KeyOfSignature(read->GetKeySignature()), -7, 7);
        const CClefChunk* clef = read->GetBeginingClef();
        m_nClef = clef != nullptr ? std::clamp(static_cast<int>(clef->GetClefType()), 1, 9) : 1;
    }
    m_nStartingKey = m_nKey;
    m_nStartingClef = m_nClef;
}

void CTransposeDlg::GrayOut()
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const EnumTransposeType type = GetTransposeType();
    const bool measures = m_nRangeKind == 2;
    for (QWidget* widget : {static_cast<QWidget*>(ui->spinBoxMeasureFrom), static_cast<QWidget*>(ui->spinBoxMeasureThrough)})
        Enable(widget, measures);
    const bool voices = m_nPartIndex != 0 && type == kTransposePitch;
    if (!voices) {
        m_nVoiceIndex = 0;
        ui->comboBoxPartVoice->setCurrentIndex(0);
    }
    Enable(ui->comboBoxPartVoice, voices);
    Enable(ui->radioButtonSelected, m_bHasSelection);
    Enable(ui->comboBoxPart, m_nRangeKind != 1);
    for (QWidget* widget : {static_cast<QWidget*>(ui->labelMajor), static_cast<QWidget*>(ui->labelMinor),
                            static_cast<QWidget*>(ui->scrollBar)})
        Enable(widget, type != kTransposePitch);
    Enable(ui->spinBoxNOctaves, type == kTransposeClef);
    Enable(ui->checkBoxMoveNotes, type == kTransposeKey);
    const bool directions = type == kTransposeKey && GetTransposeDirection() != kDirectionNone;
    for (QWidget* widget : {static_cast<QWidget*>(ui->radioButtonMoveClosest), static_cast<QWidget*>(ui->radioButtonMoveUp),
                            static_cast<QWidget*>(ui->radioButtonMoveDown)})
        Enable(widget, directions);
    Enable(ui->spinBoxNSteps, type == kTransposePitch);
    Enable(ui->checkBoxEnharmonic, type == kTransposePitch);
    Enable(ui->checkBoxAskForNewChord, ui->checkBoxTransposeSymbols->isChecked());
}

void CTransposeDlg::SetKeyName()
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const int key = ScrollShowsKeys() ? -ui->scrollBar->value() : m_nKey;
    ui->labelMajor->setText(QString::fromLatin1(MajorName(key)) +
                            QString::fromUtf8(CString::LoadString_(kMajorSuffix).GetString()));
    ui->labelMinor->setText(QString::fromLatin1(MinorName(key)) +
                            QString::fromUtf8(CString::LoadString_(kMinorSuffix).GetString()));
}

void CTransposeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPicture, m_thumb);
    DDX_Control(pDX, kHalfStepsSpin, m_spinHalfSteps);
    DDX_Text(pDX, kHalfSteps, m_nHalfSteps);
    DDX_Check(pDX, kEnharmonic, m_bEnharmonic);
    DDX_Control(pDX, kOctavesSpin, m_spinOctaves);
    DDX_Text(pDX, kOctaves, m_nOctaves);
    DDX_Check(pDX, kAdjustStems, m_bAdjustStems);
    DDX_Check(pDX, kTransposeSymbols, m_bTransposeSymbols);
    DDX_Check(pDX, kAskForNewChord, m_bAskForNewChord);
    DDX_Check(pDX, kMoveRests, m_bMoveRests);
    DDX_CBIndex(pDX, kStrategy, m_nStrategy);
    if (Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this)) {
        QRadioButton* ranges[] = {ui->radioButtonEntire, ui->radioButtonSelected, ui->radioButtonMeasure};
        if (pDX->m_bSaveAndValidate) {
            for (int i = 0; i < 3; ++i)
                if (ranges[i]->isChecked())
                    m_nRangeKind = i;
        } else {
            for (int i = 0; i < 3; ++i)
                ranges[i]->setChecked(m_nRangeKind == i);
        }
    }
    DDX_Text(pDX, kFrom, m_nFirstMeasure);
    DDV_MinMaxInt(pDX, m_nFirstMeasure, m_nPartFirstMeasure, m_nPartLastMeasure);
    DDX_Text(pDX, kThrough, m_nLastMeasure);
    DDV_MinMaxInt(pDX, m_nLastMeasure, m_nFirstMeasure, m_nPartLastMeasure);
    DDX_Control(pDX, kFromSpin, m_spinFrom);
    DDX_Control(pDX, kThroughSpin, m_spinThrough);
    DDX_CBIndex(pDX, kPart, m_nPartIndex);
    DDX_CBIndex(pDX, kVoice, m_nVoiceIndex);
}

void CTransposeDlg::OnOK()
{
    m_nTransposeType = GetTransposeType();
    m_nDirection = GetTransposeDirection();
    m_nKey = GetKey();
    m_nClef = GetClef();
    CDialog::OnOK();
}

int CTransposeDlg::OnInitDialog()
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui != nullptr) {
        for (QNQtSpinBox* spin : {ui->spinBoxMeasureFrom, ui->spinBoxMeasureThrough})
            spin->setRange(static_cast<short>(m_nPartFirstMeasure), static_cast<short>(m_nPartLastMeasure));
        ui->spinBoxNSteps->setRange(-12, 12);
        ui->spinBoxNOctaves->setRange(-2, 2);
        if (const CSystemManager* manager = ManagerOf(m_pContext))
            for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
                if (const CStaff* staff = manager->GetStaffRef(i)) {
                    // A staff without a name is named by its place.
                    const QString name = QString::fromUtf8(staff->GetName().GetString()).trimmed();
                    ui->comboBoxPart->addItem(name.isEmpty() ? form::Tr("CTransposeDlg", "Staff %1").arg(i + 1) : name);
                }
        ui->framePreview->SetTarget(&m_thumb);
    }
    CDialog::OnInitDialog();
    if (ui == nullptr)
        return 1;
    SetTransposeDirection(static_cast<EnumTransposeDirection>(m_nDirection));
    SetTransposeType(kTransposeKey);
    m_nTransposeType = kTransposeKey;
    SetScroll(kTransposeKey);
    SetKeyName();
    GrayOut();
    m_nLastKeyForKey = m_nKey;
    m_nLastClefForClef = m_nClef;
    m_nLastPartForKey = 0;
    SetStaveToActive();
    m_nLastPartForClef = m_nPartIndex;
    m_nPartIndex = 0;
    ui->checkBoxTransposeSymbols->hide();
    m_bTransposeSymbols = 0;
    UpdateData(0);
    OnTcnSelchangeTab();
    if (m_nOpeningType == kTransposeClef || m_nOpeningType == kTransposePitch)
        SetTransposeType(static_cast<EnumTransposeType>(m_nOpeningType));
    OnChangeType(kClefType);

    QObject::connect(ui->tabWidget, &QTabWidget::currentChanged, ui->tabWidget, [this](int) { OnTcnSelchangeTab(); });
    const std::pair<QRadioButton*, int> ranges[] = {
        {ui->radioButtonEntire, kEntire}, {ui->radioButtonSelected, kSelected}, {ui->radioButtonMeasure, kMeasures}};
    for (const auto& [button, id] : ranges)
        QObject::connect(button, &QRadioButton::clicked, button, [this, id = id] { OnChangeRange(id); });
    QObject::connect(ui->comboBoxPart, qOverload<int>(&QComboBox::currentIndexChanged), ui->comboBoxPart,
                     [this](int) { OnSelChangeStave(); });
    for (QRadioButton* button : {static_cast<QRadioButton*>(ui->radioButtonChangeClef), ui->radioButtonChangeKey,
                                 ui->radioButtonChangePitch})
        QObject::connect(button, &QRadioButton::clicked, button, [this] { OnChangeType(kClefType); });
    for (QRadioButton* button : {static_cast<QRadioButton*>(ui->radioButtonMoveClosest), ui->radioButtonMoveUp,
                                 ui->radioButtonMoveDown})
        QObject::connect(button, &QRadioButton::clicked, button, [this] { OnChangeTraDir(kClosest); });
    QObject::connect(ui->checkBoxMoveNotes, &QCheckBox::stateChanged, ui->checkBoxMoveNotes, [this](int) { OnTraDir(); });
    QObject::connect(ui->checkBoxTransposeSymbols, &QCheckBox::stateChanged, ui->checkBoxTransposeSymbols,
                     [this](int) { OnTraSymbol(); });
    QObject::connect(ui->scrollBar, &QScrollBar::actionTriggered, ui->scrollBar, [this, ui](int action) {
        unsigned code = 8;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
        case QAbstractSlider::SliderMove: code = kThumbTrack; break;
        default: break;
        }
        OnVScroll(code, static_cast<unsigned>(ui->scrollBar->sliderPosition()), nullptr);
        // The handler has set the position; Qt takes the slider's position
        // as the value after this signal.
        ui->scrollBar->setSliderPosition(ui->scrollBar->value());
    });
    return 1;
}

void CTransposeDlg::OnTcnSelchangeTab()
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const int page = ui->tabWidget->currentIndex();
    ui->pageType->setVisible(page == 0);
    ui->pageLimits->setVisible(page == 1);
}

void CTransposeDlg::OnChangeRange(int id)
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    ui->radioButtonEntire->setChecked(id == kEntire);
    ui->radioButtonSelected->setChecked(id == kSelected);
    ui->radioButtonMeasure->setChecked(id == kMeasures);
    UpdateData(1);
    GrayOut();
}

void CTransposeDlg::OnSelChangeStave()
{
    if (GetCurrent() != nullptr)
        UpdateData(1);
    GrayOut();
}

void CTransposeDlg::OnVScroll(unsigned int code, unsigned int position, CScrollBar*)
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    QScrollBar* bar = ui->scrollBar;
    const int minimum = bar->minimum();
    const int maximum = bar->maximum();
    const int mid = (minimum + maximum) / 2;
    int now = bar->value();
    switch (code) {
    case kLineUp: now -= 1; break;
    case kLineDown: now += 1; break;
    case kPageUp: now = mid < now ? mid : minimum; break;
    case kPageDown: now = now < mid ? mid : maximum; break;
    case kThumbTrack: now = static_cast<int>(position); break;
    default: return;
    }
    {
        const QSignalBlocker block(bar);
        bar->setValue(std::clamp(now, minimum, maximum));
    }
    SetKeyName();
    ui->framePreview->update();
}

void CTransposeDlg::OnTraDir()
{
    m_nDirection = GetTransposeDirection();
    GrayOut();
}

void CTransposeDlg::OnChangeTraDir(int)
{
    OnTraDir();
}

void CTransposeDlg::OnTraSymbol()
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui != nullptr)
        Enable(ui->checkBoxAskForNewChord, ui->checkBoxTransposeSymbols->isChecked());
}

void CTransposeDlg::OnChangeType(int)
{
    Ui::CTransposeDlg* ui = form::Of<Ui::CTransposeDlg>(this);
    if (ui == nullptr)
        return;
    const EnumTransposeType type = GetTransposeType();
    const int old = m_nTransposeType;
    UpdateData(1);
    if (old == kTransposeClef) {
        m_nLastClefForClef = GetClef();
        m_nLastPartForClef = m_nPartIndex;
    } else if (old == kTransposeKey) {
        m_nLastKeyForKey = GetKey();
        m_nLastPartForKey = m_nPartIndex;
    }
    m_nPartIndex = type == kTransposePitch ? 0 : type == kTransposeKey ? m_nLastPartForKey : m_nLastPartForClef;
    if (type == kTransposeKey && old != kTransposeKey) {
        m_nClef = m_nStartingClef;
        m_nKey = m_nLastKeyForKey;
        SetScroll(kTransposeKey);
    } else if (type == kTransposeClef && old != kTransposeClef) {
        m_nKey = m_nStartingKey;
        m_nClef = m_nLastClefForClef;
        SetScroll(kTransposeClef);
    }
    m_nTransposeType = type;
    SetKeyName();
    ui->framePreview->update();
    GrayOut();
    UpdateData(0);
    GrayOut();
}

// --- The first page's store ------------------------------------------------------------

void CTypePageStore::Store(CTransposeDlg& dialog)
{
    dialog.UpdateData(1);
    m_nType = dialog.GetTransposeType();
    m_nDirection = dialog.GetTransposeDirection();
    m_nHalfSteps = dialog.m_nHalfSteps;
    m_bEnharmonic = dialog.m_bEnharmonic;
    m_nOctaves = dialog.m_nOctaves;
    m_bAdjustStems = dialog.m_bAdjustStems;
    m_bTransposeSymbols = dialog.m_bTransposeSymbols;
    m_bAskForNewChord = dialog.m_bAskForNewChord;
    m_bMoveRests = dialog.m_bMoveRests;
    m_nStrategy = dialog.m_nStrategy;
}

void CTypePageStore::Restore(CTransposeDlg& dialog) const
{
    dialog.SetTransposeType(static_cast<EnumTransposeType>(m_nType));
    dialog.m_nTransposeType = m_nType;
    dialog.SetTransposeDirection(static_cast<EnumTransposeDirection>(m_nDirection));
    dialog.m_nHalfSteps = m_nHalfSteps;
    dialog.m_bEnharmonic = m_bEnharmonic;
    dialog.m_nOctaves = m_nOctaves;
    dialog.m_bAdjustStems = m_bAdjustStems;
    dialog.m_bTransposeSymbols = m_bTransposeSymbols;
    dialog.m_bAskForNewChord = m_bAskForNewChord;
    dialog.m_bMoveRests = m_bMoveRests;
    dialog.m_nStrategy = m_nStrategy;
    if (dialog.GetSafeHwnd() != nullptr)
        dialog.UpdateData(0);
}

void CTypePageStore::StoreFromProfile()
{
    const int flags = HiddenInt(kFlagsProperty, 0);
    m_bEnharmonic = (flags & 1) != 0 ? 1 : 0;
    m_bAdjustStems = (flags & 2) != 0 ? 1 : 0;
    m_bTransposeSymbols = (flags & 4) != 0 ? 1 : 0;
    m_bAskForNewChord = (flags & 8) != 0 ? 1 : 0;
    m_bMoveRests = (flags & 16) != 0 ? 1 : 0;
    // The settings file is the user's: values outside the controls' ranges
    // come back at the nearest end (a direction outside the four, "up").
    m_nType = std::clamp(HiddenInt(kTypeProperty, kTransposeKey), 0, 2);
    const int direction = HiddenInt(kDirectionProperty, kDirectionClosest);
    m_nDirection = direction >= -1 && direction <= 2 ? direction : kDirectionUp;
    m_nHalfSteps = std::clamp(HiddenInt(kHalfStepsProperty, 0), -12, 12);
    m_nOctaves = std::clamp(HiddenInt(kOctavesProperty, 0), -2, 2);
    m_nStrategy = HiddenInt(kStrategyProperty, 1) > 0 ? 1 : 0;
}

void CTypePageStore::RestoreToProfile() const
{
    int flags = 0;
    SetHiddenInt(kFlagsProperty, flags);
    for (const auto& [on, bit] : {std::pair{m_bEnharmonic, 1}, std::pair{m_bAdjustStems, 2},
                                  std::pair{m_bTransposeSymbols, 4}, std::pair{m_bAskForNewChord, 8},
                                  std::pair{m_bMoveRests, 16}}) {
        if (on != 0)
            flags |= bit;
        SetHiddenInt(kFlagsProperty, flags);
    }
    SetHiddenInt(kTypeProperty, m_nType);
    SetHiddenInt(kDirectionProperty, m_nDirection);
    SetHiddenInt(kHalfStepsProperty, m_nHalfSteps);
    SetHiddenInt(kOctavesProperty, m_nOctaves);
    SetHiddenInt(kStrategyProperty, m_nStrategy);
}

} // namespace qn

void Ui::CTransposeDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CTransposeDlg", text); };
    using Dlg = qn::CTransposeDlg;
    qn::form::Start(dialog, "CTransposeDlg", tr("Transpose"));
    dialog->resize(502, 448);
    auto* column = new QVBoxLayout(dialog);
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    qn::CWnd::SetControlID(tabWidget, Dlg::kTabs, 0);
    pageType = new QWidget(tabWidget);
    pageType->setObjectName(QStringLiteral("pageType"));
    qn::CWnd::SetControlID(pageType, Dlg::kTypePage, 0);
    pageLimits = new QWidget(tabWidget);
    pageLimits->setObjectName(QStringLiteral("pageLimits"));
    qn::CWnd::SetControlID(pageLimits, Dlg::kLimitsPage, 0);
    tabWidget->addTab(pageType, tr("Type"));
    tabWidget->addTab(pageLimits, tr("Limits"));
    column->addWidget(tabWidget);
    buttonBox = qn::form::OkCancel(dialog);
    column->addWidget(buttonBox);

    // The first page.
    auto* typeGrid = new QGridLayout(pageType);
    auto* clefKey = new QGroupBox(tr("Clef / Key"), pageType);
    clefKey->setObjectName(QStringLiteral("groupBox_3"));
    auto* clefKeyGrid = new QGridLayout(clefKey);
    labelMajor = qn::form::Label(clefKey, "labelMajor", tr("D Major"), Dlg::kMajorName);
    labelMinor = qn::form::Label(clefKey, "labelMinor", tr("D Minor"), Dlg::kMinorName);
    labelMinor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    framePreview = new qn::QNQtPaintFrame(clefKey);
    framePreview->setObjectName(QStringLiteral("framePreview"));
    framePreview->setMinimumSize(190, 120);
    qn::CWnd::SetControlID(framePreview, Dlg::kPicture, qn::kControlKindStatic);
    scrollBar = new QScrollBar(Qt::Vertical, clefKey);
    scrollBar->setObjectName(QStringLiteral("scrollBar"));
    qn::CWnd::SetControlID(scrollBar, Dlg::kScroll, 0);
    checkBoxMoveNotes = qn::form::Check(clefKey, "checkBoxMoveNotes", tr("Move notes"), Dlg::kMoveNotes);
    radioButtonMoveClosest = new qn::QNQtRadioButtonG(tr("Closest"), clefKey);
    radioButtonMoveClosest->setObjectName(QStringLiteral("radioButtonMoveClosest"));
    radioButtonMoveUp = new QRadioButton(tr("Up"), clefKey);
    radioButtonMoveUp->setObjectName(QStringLiteral("radioButtonMoveUp"));
    radioButtonMoveDown = new QRadioButton(tr("Down"), clefKey);
    radioButtonMoveDown->setObjectName(QStringLiteral("radioButtonMoveDown"));
    auto* moveGroup = new QButtonGroup(clefKey);
    moveGroup->setObjectName(QStringLiteral("buttonGroupMoveNotes"));
    for (QRadioButton* button : {static_cast<QRadioButton*>(radioButtonMoveClosest), radioButtonMoveUp, radioButtonMoveDown})
        moveGroup->addButton(button);
    qn::CWnd::SetControlID(radioButtonMoveClosest, Dlg::kClosest, qn::kControlKindGroupRadio);
    qn::CWnd::SetControlID(radioButtonMoveUp, Dlg::kUp, 0);
    qn::CWnd::SetControlID(radioButtonMoveDown, Dlg::kDown, 0);
    radioButtonMoveClosest->setChecked(true);
    auto* octavesLabel = qn::form::Label(clefKey, "label_9", tr("No. of Octaves\n(from -2 to 2)"));
    spinBoxNOctaves = qn::QNQtSpinBox::CreateTagged(clefKey, "spinBoxNOctaves", Dlg::kOctavesSpin, Dlg::kOctaves);
    clefKeyGrid->addWidget(labelMajor, 0, 0);
    clefKeyGrid->addWidget(labelMinor, 0, 1, 1, 2);
    clefKeyGrid->addWidget(framePreview, 1, 0, 1, 2);
    clefKeyGrid->addWidget(scrollBar, 1, 2);
    clefKeyGrid->addWidget(checkBoxMoveNotes, 2, 0, 1, 3);
    auto* moveRow = new QHBoxLayout;
    moveRow->addWidget(radioButtonMoveClosest);
    moveRow->addWidget(radioButtonMoveUp);
    moveRow->addWidget(radioButtonMoveDown);
    clefKeyGrid->addLayout(moveRow, 3, 0, 1, 3);
    clefKeyGrid->addWidget(octavesLabel, 4, 0);
    clefKeyGrid->addWidget(spinBoxNOctaves, 4, 1, 1, 2);
    typeGrid->addWidget(clefKey, 0, 0, 8, 1);

    auto* change = new QGroupBox(tr("Change"), pageType);
    change->setObjectName(QStringLiteral("groupBox_5"));
    auto* changeRow = new QHBoxLayout(change);
    radioButtonChangeClef = new qn::QNQtRadioButtonG(tr("Clef"), change);
    radioButtonChangeClef->setObjectName(QStringLiteral("radioButtonChangeClef"));
    radioButtonChangeKey = new QRadioButton(tr("Key"), change);
    radioButtonChangeKey->setObjectName(QStringLiteral("radioButtonChangeKey"));
    radioButtonChangePitch = new QRadioButton(tr("Pitch"), change);
    radioButtonChangePitch->setObjectName(QStringLiteral("radioButtonChangePitch"));
    auto* changeGroup = new QButtonGroup(change);
    changeGroup->setObjectName(QStringLiteral("buttonGroupChange"));
    for (QRadioButton* button : {static_cast<QRadioButton*>(radioButtonChangeClef), radioButtonChangeKey,
                                 radioButtonChangePitch}) {
        changeGroup->addButton(button);
        changeRow->addWidget(button);
    }
    qn::CWnd::SetControlID(radioButtonChangeClef, Dlg::kClefType, qn::kControlKindGroupRadio);
    qn::CWnd::SetControlID(radioButtonChangeKey, Dlg::kKeyType, 0);
    qn::CWnd::SetControlID(radioButtonChangePitch, Dlg::kPitchType, 0);
    radioButtonChangeClef->setChecked(true);
    typeGrid->addWidget(change, 0, 1);

    auto* pitch = new QGroupBox(tr("Pitch"), pageType);
    pitch->setObjectName(QStringLiteral("groupBox_4"));
    auto* pitchColumn = new QVBoxLayout(pitch);
    pitchColumn->addWidget(qn::form::Label(pitch, "label_6", tr("No. of 1/2 Steps\n(from -12 to 12)")));
    spinBoxNSteps = qn::QNQtSpinBox::CreateTagged(pitch, "spinBoxNSteps", Dlg::kHalfStepsSpin, Dlg::kHalfSteps);
    pitchColumn->addWidget(spinBoxNSteps);
    checkBoxEnharmonic = qn::form::Check(pitch, "checkBoxEnharmonic", tr("Enharmonicaly"), Dlg::kEnharmonic);
    pitchColumn->addWidget(checkBoxEnharmonic);
    typeGrid->addWidget(pitch, 1, 1);
    checkBoxMoveRests = qn::form::Check(pageType, "checkBoxMoveRests", tr("Move rests"), Dlg::kMoveRests);
    checkBoxAdjustStems = qn::form::Check(pageType, "checkBoxAdjustStems", tr("Adjust Stems"), Dlg::kAdjustStems);
    checkBoxTransposeSymbols =
        qn::form::Check(pageType, "checkBoxTransposeSymbols", tr("Transpose Symbols"), Dlg::kTransposeSymbols);
    checkBoxAskForNewChord =
        qn::form::Check(pageType, "checkBoxAskForNewChord", tr("Ask for New Chord Symbol"), Dlg::kAskForNewChord);
    typeGrid->addWidget(checkBoxMoveRests, 2, 1);
    typeGrid->addWidget(checkBoxAdjustStems, 3, 1);
    typeGrid->addWidget(checkBoxTransposeSymbols, 4, 1);
    typeGrid->addWidget(checkBoxAskForNewChord, 5, 1);
    typeGrid->addWidget(qn::form::Label(pageType, "label_5", tr("Strategy")), 6, 1);
    comboBoxStrategy = qn::form::Combo(pageType, "comboBoxStrategy", {tr("Keep Line-Space"), tr("Link Accidentals")},
                                       Dlg::kStrategy);
    typeGrid->addWidget(comboBoxStrategy, 7, 1);

    // The second page.
    auto* limitsRow = new QHBoxLayout(pageLimits);
    auto* range = new QGroupBox(tr("Range"), pageLimits);
    range->setObjectName(QStringLiteral("groupBox"));
    auto* rangeGrid = new QGridLayout(range);
    radioButtonEntire = new QRadioButton(tr("Entire Score"), range);
    radioButtonEntire->setObjectName(QStringLiteral("radioButtonEntire"));
    radioButtonSelected = new QRadioButton(tr("Selected Area"), range);
    radioButtonSelected->setObjectName(QStringLiteral("radioButtonSelected"));
    radioButtonMeasure = new QRadioButton(tr("Measure"), range);
    radioButtonMeasure->setObjectName(QStringLiteral("radioButtonMeasure"));
    auto* rangeGroup = new QButtonGroup(range);
    rangeGroup->setObjectName(QStringLiteral("buttonGroupRange"));
    const std::pair<QRadioButton*, int> rangeButtons[] = {
        {radioButtonEntire, Dlg::kEntire}, {radioButtonSelected, Dlg::kSelected}, {radioButtonMeasure, Dlg::kMeasures}};
    for (const auto& [button, id] : rangeButtons) {
        rangeGroup->addButton(button);
        qn::CWnd::SetControlID(button, id, qn::kControlKindRadio);
    }
    radioButtonEntire->setChecked(true);
    spinBoxMeasureFrom = qn::QNQtSpinBox::CreateTagged(range, "spinBoxMeasureFrom", Dlg::kFromSpin, Dlg::kFrom);
    spinBoxMeasureThrough =
        qn::QNQtSpinBox::CreateTagged(range, "spinBoxMeasureThrough", Dlg::kThroughSpin, Dlg::kThrough);
    rangeGrid->addWidget(radioButtonEntire, 0, 0, 1, 2);
    rangeGrid->addWidget(radioButtonSelected, 1, 0, 1, 2);
    rangeGrid->addWidget(radioButtonMeasure, 2, 0, 1, 2);
    rangeGrid->addWidget(qn::form::Label(range, "label", tr("from")), 3, 0);
    rangeGrid->addWidget(spinBoxMeasureFrom, 3, 1);
    rangeGrid->addWidget(qn::form::Label(range, "label_2", tr("through")), 4, 0);
    rangeGrid->addWidget(spinBoxMeasureThrough, 4, 1);
    limitsRow->addWidget(range);
    auto* partVoice = new QGroupBox(tr("Part / Voice"), pageLimits);
    partVoice->setObjectName(QStringLiteral("groupBox_2"));
    auto* partColumn = new QVBoxLayout(partVoice);
    comboBoxPart = qn::form::Combo(partVoice, "comboBoxPart", {tr("All Parts")}, Dlg::kPart);
    comboBoxPartVoice = qn::form::Combo(partVoice, "comboBoxPartVoice",
                                        {tr("All Voices"), tr("Voice 1"), tr("Voice 2"), tr("Voice 3"), tr("Voice 4")},
                                        Dlg::kVoice);
    partColumn->addWidget(comboBoxPart);
    partColumn->addWidget(comboBoxPartVoice);
    limitsRow->addWidget(partVoice);
}

namespace qn {

TransposeChoice ChoiceOf(const CTransposeDlg& dialog)
{
    TransposeChoice choice;
    choice.type = dialog.GetTransposeType();
    choice.direction = dialog.GetTransposeDirection();
    choice.halfSteps = dialog.m_nHalfSteps;
    choice.octaves = dialog.m_nOctaves;
    choice.startingKey = dialog.m_nStartingKey;
    choice.key = dialog.GetKey();
    choice.clef = dialog.GetClef();
    if (dialog.m_nRangeKind == 0) {
        choice.firstMeasure = dialog.m_nPartFirstMeasure;
        choice.lastMeasure = dialog.m_nPartLastMeasure;
    } else {
        choice.firstMeasure = dialog.m_nFirstMeasure;
        choice.lastMeasure = dialog.m_nLastMeasure;
    }
    choice.adjustStems = dialog.m_bAdjustStems != 0;
    choice.staff = dialog.m_nPartIndex - 1;
    choice.voice = dialog.m_nVoiceIndex - 1;
    return choice;
}

} // namespace qn
