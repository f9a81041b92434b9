#include "App/MidiViews/MidiEventList.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "UI/Views/SynchronizeHint.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiEventList, CMidiFormView)

namespace {

constexpr unsigned int kCopyCommand = 57634;
constexpr unsigned int kCutCommand = 57635;
constexpr unsigned int kPasteCommand = 57637;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiEventList", text);
}

} // namespace

// The widgets of the form, owned by the view's viewport.
struct MidiEventListForm
{
    QWidget* form = nullptr;
    std::array<QLabel*, CMidiEventListBox::kMaxColumns> captions{};
    QListWidget* list = nullptr;
};

CMidiEventList::CMidiEventList() : CMidiFormView(kFormId)
{
    m_list.SetView(this);
}

CMidiEventList::~CMidiEventList()
{
    m_list.AbandonEdit();
    m_list.SetView(nullptr);
}

QWidget* CMidiEventList::GetCaptionWidget(int k) const
{
    if (m_pForm == nullptr || k < 0 || k >= CMidiEventListBox::kMaxColumns)
        return nullptr;
    return m_pForm->captions[static_cast<std::size_t>(k)];
}

QWidget* CMidiEventList::GetFormWidget(const char* name) const
{
    return m_pForm != nullptr && m_pForm->form != nullptr
               ? m_pForm->form->findChild<QWidget*>(QString::fromLatin1(name))
               : nullptr;
}

// ---------------------------------------------------------------------------
// The form

void CMidiEventList::BuildForm()
{
    auto* area = qobject_cast<QAbstractScrollArea*>(GetSafeHwnd());
    QWidget* host = area != nullptr ? area->viewport() : GetSafeHwnd();
    if (host == nullptr || m_pForm != nullptr)
        return;
    m_pForm = std::make_unique<MidiEventListForm>();
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget(host);
    form->setObjectName(QStringLiteral("CMidiEventList"));
    form->setWindowTitle(Tr("Midi Event List"));
    form->setMinimumSize(615, 169);
    // The form's own background; the captions and boxes stand on it.
    QPalette background = form->palette();
    background.setColor(QPalette::Window, QColor(255, 235, 245));
    form->setPalette(background);
    form->setAutoFillBackground(true);
    hostLayout->addWidget(form);
    m_pForm->form = form;

    auto* vertical = new QVBoxLayout(form);
    vertical->setObjectName(QStringLiteral("verticalLayout_2"));
    vertical->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(9, 9, 9, 9);
    vertical->addLayout(grid);

    auto toolButton = [&](const char* name, const char* text, int column) {
        auto* button = new QToolButton(form);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(Tr(text));
        grid->addWidget(button, 0, column);
        return button;
    };
    auto pushButton = [&](const char* name, const char* text, int column) {
        auto* button = new QPushButton(form);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(Tr(text));
        grid->addWidget(button, 0, column, 1, 2);
        return button;
    };
    auto checkBox = [&](const char* name, const char* text, int row, int column, int span) {
        auto* box = new QCheckBox(form);
        box->setObjectName(QString::fromLatin1(name));
        box->setText(Tr(text));
        grid->addWidget(box, row, column, 1, span);
        return box;
    };
    QToolButton* left = toolButton("btnLeft", "<", 0);
    QToolButton* right = toolButton("btnRight", ">", 1);
    QPushButton* add = pushButton("btnNew", "New", 2);
    QPushButton* remove = pushButton("btnDelete", "Delete", 4);
    QPushButton* apply = pushButton("btnApply", "Apply", 6);
    QPushButton* cancel = pushButton("btnCancel", "Cancel", 8);
    grid->addItem(new QSpacerItem(97, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 10);
    QCheckBox* scroll = checkBox("checkBoxScroll", "Scroll when playing", 0, 11, 1);
    grid->addItem(new QSpacerItem(72, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 12);
    QCheckBox* notesOn = checkBox("checkBoxNotesOn", "Notes On", 1, 0, 3);
    QCheckBox* notesOff = checkBox("checkBoxNotesOff", "Notes Off", 1, 3, 2);
    QCheckBox* control = checkBox("checkBoxControl", "Control", 1, 5, 2);
    QCheckBox* meta = checkBox("checkBoxMeta", "Meta", 1, 7, 2);
    QCheckBox* sysEx = checkBox("checkBoxSysEx", "Sys. Ex.", 1, 9, 2);
    grid->addItem(new QSpacerItem(248, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 11, 1, 2);

    auto* listLayout = new QVBoxLayout;
    listLayout->setObjectName(QStringLiteral("verticalLayout"));
    listLayout->setSpacing(0);
    vertical->addLayout(listLayout, 1);
    auto* header = new QFrame(form);
    header->setObjectName(QStringLiteral("frame"));
    header->setFrameShape(QFrame::NoFrame);
    header->setFrameShadow(QFrame::Raised);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto caption = [&](QWidget* parent, QHBoxLayout* layout, const char* name, const char* text, int margin,
                       int stretch) {
        auto* label = new QLabel(parent);
        label->setObjectName(QString::fromLatin1(name));
        label->setText(Tr(text));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMargin(margin);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHorizontalStretch(stretch);
        label->setSizePolicy(policy);
        label->setMinimumWidth(1);
        layout->addWidget(label, stretch);
        return label;
    };
    auto& captions = m_pForm->captions;
    captions[0] = caption(header, headerLayout, "labelType", "Type", 6, 1);
    captions[1] = caption(header, headerLayout, "labelChannel", "Voice", 6, 1);
    captions[2] = caption(header, headerLayout, "labelTime", "Time", 6, 1);
    captions[3] = caption(header, headerLayout, "labelDuration", "Duration", 6, 1);
    captions[4] = caption(header, headerLayout, "labelPitch", "Pitch", 0, 1);
    auto* extra = new QFrame(header);
    extra->setObjectName(QStringLiteral("frameP"));
    extra->setFrameShape(QFrame::StyledPanel);
    extra->setFrameShadow(QFrame::Raised);
    QSizePolicy extraPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    extraPolicy.setHorizontalStretch(3);
    extra->setSizePolicy(extraPolicy);
    headerLayout->addWidget(extra, 3);
    auto* extraLayout = new QHBoxLayout(extra);
    extraLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    extraLayout->setSpacing(0);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    captions[5] = caption(extra, extraLayout, "labelP1", "Velocity", 6, 1);
    static const char* const kExtraNames[] = {"labelP2", "labelP3", "labelP4", "labelP5"};
    for (int k = 0; k < 4; ++k)
        captions[static_cast<std::size_t>(6 + k)] = caption(extra, extraLayout, kExtraNames[k], "", 6, 1);
    listLayout->addWidget(header);
    auto* listParent = new QWidget(form);
    listParent->setObjectName(QStringLiteral("listParentWidget"));
    listParent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* parentLayout = new QVBoxLayout(listParent);
    parentLayout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(listParent);
    list->setObjectName(QStringLiteral("listWidget"));
    list->setGeometry(0, 0, 891, 191);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    parentLayout->addWidget(list);
    listLayout->addWidget(listParent, 1);
    m_pForm->list = list;

    static const std::pair<const char*, int> kIds[] = {
        {"labelType", 20907},    {"labelChannel", 20908}, {"labelTime", 20909}, {"labelDuration", 20910},
        {"labelPitch", 20911},   {"labelP1", 20912},      {"labelP2", 20927},   {"labelP3", 20929},
        {"labelP4", 20931},      {"labelP5", 20933},      {"btnNew", 20901},    {"btnDelete", 20905},
        {"btnApply", 20900},     {"btnCancel", 20904},    {"checkBoxNotesOn", 20920},
        {"checkBoxNotesOff", 20921}, {"checkBoxControl", 20922}, {"checkBoxMeta", 20923},
        {"checkBoxSysEx", 20924}, {"checkBoxScroll", 1109}};
    for (const auto& [name, id] : kIds)
        if (QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(name)))
            SetControlID(widget, id, 0);
    SetControlID(list, static_cast<int>(kListId), kControlKindListBox);
    m_list.MacAttachControl(list, this, static_cast<int>(kListId));

    QObject::connect(left, &QToolButton::clicked, form, [this] {
        QPointer<QWidget> alive = GetSafeHwnd();
        PostTask([this, alive] {
            if (alive != nullptr)
                OnViewPrevpage();
        });
    });
    QObject::connect(right, &QToolButton::clicked, form, [this] {
        QPointer<QWidget> alive = GetSafeHwnd();
        PostTask([this, alive] {
            if (alive != nullptr)
                OnViewNextpage();
        });
    });
    QObject::connect(add, &QPushButton::clicked, form, [this] { OnNew(); });
    QObject::connect(remove, &QPushButton::clicked, form, [this] { OnDelete(); });
    QObject::connect(apply, &QPushButton::clicked, form, [this] { OnApply(); });
    QObject::connect(cancel, &QPushButton::clicked, form, [this] { OnCancel(); });
    auto filter = [this, form](QCheckBox* box, unsigned bits) {
        QObject::connect(box, &QCheckBox::stateChanged, form, [this, box, bits] { SetFilterBits(bits, box->isChecked()); });
    };
    filter(notesOn, CMidiEventListBox::kNoteOnBit);
    filter(notesOff, CMidiEventListBox::kNoteOffBit);
    filter(control, kControlBits);
    filter(meta, 0x8);
    filter(sysEx, 0x10);
    QObject::connect(scroll, &QCheckBox::stateChanged, form, [this, scroll] { OnScroll(scroll->isChecked()); });
    // The other MIDI views hear of the selection first, then the list takes it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, form, [this] {
        if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
            document->UpdateMidiViews(this, 10, nullptr);
        m_list.OnSelChange();
        // Copy, Cut, Erase and the others follow the rows selected.
        RefreshCommandStatesSoon();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, form, [this] { m_list.OnDblclk(); });
}

void CMidiEventList::OnInitialUpdate()
{
    BuildForm();
    if (CMidi* midi = GetMidi()) {
        OnNoteSnap(midi->GetNoteSnapCommand());
        if (midi->GetCorrespondingScore() == nullptr)
            SetTimeType(kMidiDisplayTime);
    }
    if (m_pForm == nullptr)
        return;
    m_list.SetTimeType(GetTimeType());
    m_list.SetTrack(m_pTrack);
    m_bInitialised = true;
    m_list.Init();
    const unsigned bits = m_list.GetFilter();
    auto setBox = [this](const char* name, bool on) {
        if (auto* box = qobject_cast<QCheckBox*>(GetFormWidget(name))) {
            const QSignalBlocker block(box);
            box->setChecked(on);
        }
    };
    setBox("checkBoxNotesOn", (bits & CMidiEventListBox::kNoteOnBit) != 0);
    setBox("checkBoxNotesOff", (bits & CMidiEventListBox::kNoteOffBit) != 0);
    setBox("checkBoxControl", (bits & kControlBits) != 0);
    setBox("checkBoxMeta", (bits & 0x8) != 0);
    setBox("checkBoxSysEx", (bits & 0x10) != 0);
    setBox("checkBoxScroll", m_bScrollWhenPlaying);
    m_list.ResetList();
    m_list.m_bHasStrings = false;
    m_list.SetupCustomDrawing();
}

// ---------------------------------------------------------------------------
// Track and updates

void CMidiEventList::SetDisplayedTrack(CMidiTrack* track)
{
    m_pTrack = track;
    m_list.EndEditInLine();
    m_list.SetTrack(track);
    UpdateTitle();
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiEventList::UpdateTitle()
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    if (document == nullptr)
        return;
    document->SetViewTitle(this, m_pTrack != nullptr ? m_pTrack->GetName() : CString());
}

void CMidiEventList::SetTimeType(MidiTimeType type)
{
    CMidiFormView::SetTimeType(type);
}

void CMidiEventList::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    switch (lHint) {
    case 0:
        m_list.SetTimeType(GetTimeType());
        m_list.ResetList();
        break;
    case 2:
        if (auto* hint = dynamic_cast<CPlayTimeHint*>(pHint); hint != nullptr && m_bScrollWhenPlaying && m_pTrack != nullptr)
            m_list.ScrollToTime(static_cast<long>(hint->GetScoreTime(m_pTrack->GetPart())));
        break;
    case 4: {
        auto* hint = dynamic_cast<CMidiTrackRemoveHint*>(pHint);
        CMidi* midi = GetMidi();
        if (hint == nullptr || hint->m_pTrack == nullptr || hint->m_pTrack != m_pTrack || midi == nullptr)
            break;
        m_list.AbandonEdit();
        CMidiTrack* next = midi->GetNextTrack(m_pTrack);
        if (next == nullptr)
            next = midi->GetPrevTrack(m_pTrack);
        if (next == nullptr) {
            m_pTrack = nullptr;
            m_list.SetTrack(nullptr);
            m_list.ResetList();
            PostFrameClose(GetParentFrame());
            break;
        }
        m_pTrack = next;
        m_list.SetTrack(next);
        UpdateTitle();
        m_list.SetTimeType(GetTimeType());
        m_list.ResetList();
        break;
    }
    case 5:
    case 6:
        UpdateTitle();
        break;
    case 10:
        m_list.InitSel();
        m_list.SetTimeType(GetTimeType());
        m_list.ResetList();
        break;
    case CSynchronizeHint::kKind:
        if (auto* hint = dynamic_cast<CSynchronizeHint*>(pHint);
            hint != nullptr && hint->GetTime() >= 0 && m_pTrack != nullptr && m_pTrack->GetPart() != nullptr &&
            hint->GetPartId() == SynchronizePartId(m_pTrack->GetPart()))
            m_list.ScrollToTime(static_cast<long>(hint->GetTime()));
        break;
    default:
        break;
    }
}

void CMidiEventList::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (CMidi* midi = GetMidi())
        midi->UnselectAll(true);
    CMidiFormView::OnLButtonDown(nFlags, point);
}

void CMidiEventList::OnEventDoubleClicked(CMidiTrackEvent* event)
{
    EditEvent(event, this, nullptr, false);
}

void CMidiEventList::OnScrollSynchronize(long time)
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    if (document == nullptr || m_pTrack == nullptr || m_pTrack->GetPart() == nullptr ||
        !CGProperties::GetHiddenBool(kSynchronizeSetting, false))
        return;
    CSynchronizeHint hint(SynchronizePartId(m_pTrack->GetPart()), time);
    document->UpdateAllViews(this, CSynchronizeHint::kKind, &hint);
}

// ---------------------------------------------------------------------------
// Buttons and filters

void CMidiEventList::OnNew()
{
    m_list.OnNew();
}

void CMidiEventList::OnDelete()
{
    m_list.BeforeClipboardOperation();
    m_list.SetBusy(true);
    CMidiPerTrackView::OnDelete();
    m_list.SetBusy(false);
}

void CMidiEventList::OnApply()
{
    m_list.OnApply();
}

void CMidiEventList::OnCancel()
{
    m_list.OnCancel();
}

void CMidiEventList::SetFilterBits(unsigned bits, bool on)
{
    m_list.SetFilter(on ? (m_list.GetFilter() | bits) : (m_list.GetFilter() & ~bits));
    m_list.ResetList();
}

// ---------------------------------------------------------------------------
// Clipboard

int CMidiEventList::SelectedRowCount() const
{
    const auto* list = qobject_cast<const QListWidget*>(m_list.GetSafeHwnd());
    return list != nullptr ? static_cast<int>(list->selectedItems().size()) : 0;
}

CString CMidiEventList::GetSelectedRowsText() const
{
    const auto* list = qobject_cast<const QListWidget*>(m_list.GetSafeHwnd());
    if (list == nullptr || SelectedRowCount() == 0)
        return CString();
    QString text;
    for (int k = 0; k < 6; ++k) {
        const auto* label = qobject_cast<const QLabel*>(GetCaptionWidget(k));
        if (k > 0)
            text += QChar('\t');
        text += label != nullptr ? label->text() : QString();
    }
    text += QChar('\r');
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isSelected())
            continue;
        CMidiTrackEvent* event = m_list.GetRowEvent(row);
        for (int k = 0; k < CMidiEventListBox::kMaxColumns; ++k) {
            if (k > 0)
                text += QChar('\t');
            if (event != nullptr && k < event->GetParamCount())
                text += QString::fromUtf8(event->GetParamString(k, kMidiDisplayTime).GetString());
        }
        text += QChar('\r');
    }
    return CString(text.toUtf8().constData());
}

void CMidiEventList::CopyTrackToClipboard()
{
    CMidiPerTrackView::CopyTrackToClipboard();
    const CString text = GetSelectedRowsText();
    if (text.IsEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(text.GetString()));
}

template <typename Step>
void CMidiEventList::RunListStep(Step step)
{
    m_list.BeforeClipboardOperation();
    const bool drawing = m_list.IsDrawing();
    m_list.SetDrawing(false);
    step();
    m_list.SetDrawing(drawing);
}

// The display time of the list's current event, 0 without one.
static long CurrentEventTime(CMidiEventListBox& list)
{
    CMidiTrackEvent* event = list.GetCurEvent();
    return event != nullptr ? event->GetAbsDisplayTime() : 0;
}

QLineEdit* CMidiEventList::FocusedField() const
{
    QWidget* view = GetSafeHwnd();
    QWidget* focus = QApplication::focusWidget();
    if (view == nullptr || focus == nullptr || focus == view || !view->isAncestorOf(focus))
        return nullptr;
    if (auto* field = qobject_cast<QLineEdit*>(focus))
        return field;
    // An editable list's field.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    return nullptr;
}

bool CMidiEventList::RouteToFocusedField(unsigned int id)
{
    if (id != kCopyCommand && id != kCutCommand && id != kPasteCommand)
        return false;
    QLineEdit* field = FocusedField();
    if (field == nullptr)
        return false;
    if (id == kCopyCommand)
        field->copy();
    else if (id == kCutCommand)
        field->cut();
    else
        field->paste();
    return true;
}

int CMidiEventList::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == static_cast<int>(CN_COMMAND) && pHandlerInfo == nullptr && RouteToFocusedField(nID))
        return 1;
    return CMidiFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMidiEventList::OnEditCopy()
{
    if (RouteToFocusedField(kCopyCommand))
        return;
    CopyTrackToClipboard();
}

void CMidiEventList::OnEditPaste()
{
    if (RouteToFocusedField(kPasteCommand))
        return;
    if (GetTimeType() != kMidiDisplayTime)
        return;
    const long time = CurrentEventTime(m_list);
    RunListStep([&] { OnPaste(time); });
}

void CMidiEventList::OnEditPastespecial()
{
    if (GetTimeType() != kMidiDisplayTime)
        return;
    const long time = CurrentEventTime(m_list);
    RunListStep([&] { OnPasteSpecial(time, this); });
}

void CMidiEventList::OnEditCut()
{
    if (RouteToFocusedField(kCutCommand))
        return;
    if (GetTimeType() != kMidiDisplayTime)
        return;
    RunListStep([&] { OnCut(); });
}

void CMidiEventList::OnEditDelete()
{
    if (GetTimeType() != kMidiDisplayTime)
        return;
    RunListStep([&] {
        m_list.BeforeClipboardOperation();
        m_list.SetBusy(true);
        OnDelete();
        m_list.SetBusy(false);
    });
}

void CMidiEventList::OnEditVelocityDuration()
{
    if (GetTimeType() != kMidiDisplayTime)
        return;
    RunListStep([&] { OnVelocityDuration(this); });
}

void CMidiEventList::OnEditSelectAll()
{
    m_list.OnSelectAll();
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
        document->UpdateAllViews(this, 10, nullptr);
}

void CMidiEventList::OnFileSettings()
{
    if (m_pTrack != nullptr)
        FileSettings(m_pTrack->GetPart(), m_pTrack);
}

void CMidiEventList::OnDeleteTrack()
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    if (document == nullptr || part == nullptr || !part->CanDeleteTrack(m_pTrack))
        return;
    CMidiTrack* track = m_pTrack;
    m_list.AbandonEdit();
    m_pTrack = nullptr;
    m_list.SetTrack(nullptr);
    m_list.ResetList();
    track->OpRemove(&document->GetScoreOperator());
    document->UpdateAllViews(nullptr, 0, nullptr);
    PostFrameClose(GetParentFrame());
}

void CMidiEventList::OnNoteSnap(unsigned int id)
{
    CMidiFormView::OnNoteSnap(id);
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    if (m_pTrack == nullptr || document == nullptr || GetTimeType() != kMidiDisplayTime || !m_pTrack->HasSelected())
        return;
    m_list.BeforeClipboardOperation();
    const bool drawing = m_list.IsDrawing();
    m_list.SetDrawing(false);
    SnapSelectedNotes(&document->GetScoreOperator(), m_pTrack, GetSnapGrid(), false);
    document->UpdateAllViews(nullptr, 0, nullptr);
    m_list.SetDrawing(drawing);
}

void CMidiEventList::OnViewNextpage()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pTrack == nullptr)
        return;
    CMidiTrack* next = midi->GetNextTrack(m_pTrack);
    if (next == nullptr)
        next = midi->GetNextTrack(nullptr);
    if (next != nullptr)
        SetDisplayedTrack(next);
}

void CMidiEventList::OnViewPrevpage()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pTrack == nullptr)
        return;
    CMidiTrack* previous = midi->GetPrevTrack(m_pTrack);
    if (previous == nullptr)
        previous = midi->GetPrevTrack(nullptr);
    if (previous != nullptr)
        SetDisplayedTrack(previous);
}

void CMidiEventList::OnEditUndo()
{
    m_list.AbandonEdit();
    UndoStep(GetDocument(), false);
}

void CMidiEventList::OnEditRedo()
{
    m_list.AbandonEdit();
    UndoStep(GetDocument(), true);
}

void CMidiEventList::OnUpdateHasSel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedRowCount() > 0 ? 1 : 0);
}

void CMidiEventList::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && SelectedRowCount() > 0 ? 1 : 0);
}

void CMidiEventList::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && !IsMidiClipboardEmpty() ? 1 : 0);
}

void CMidiEventList::OnUpdateDeleteTrack(CCmdUI* pCmdUI)
{
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    pCmdUI->Enable(part != nullptr && part->CanDeleteTrack(m_pTrack) ? 1 : 0);
}

void CMidiEventList::OnUpdateNextpage(CCmdUI* pCmdUI)
{
    const CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pTrack != nullptr && midi != nullptr && midi->GetNextTrack(m_pTrack) != nullptr ? 1 : 0);
}

void CMidiEventList::OnUpdatePrevpage(CCmdUI* pCmdUI)
{
    const CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pTrack != nullptr && midi != nullptr && midi->GetPrevTrack(m_pTrack) != nullptr ? 1 : 0);
}

void CMidiEventList::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStep(GetDocument(), false) ? 1 : 0);
}

void CMidiEventList::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStep(GetDocument(), true) ? 1 : 0);
}

void CMidiEventList::RegisterActions(QNQtActionManager& registry)
{
    using V = CMidiEventList;
    registry.RegisterAction<V>(22418, [](V* v) { v->OnFileSettings(); });
    // With a focused field Copy, Cut and Paste are its own.
    registry.RegisterAction<V>(kCopyCommand, [](V* v) { v->OnEditCopy(); }, [](V* v, CCmdUI* ui) {
        v->FocusedField() != nullptr ? ui->Enable(1) : v->OnUpdateHasSel(ui);
    });
    registry.RegisterAction<V>(kPasteCommand, [](V* v) { v->OnEditPaste(); }, [](V* v, CCmdUI* ui) {
        v->FocusedField() != nullptr ? ui->Enable(1) : v->OnUpdateHasClipboardAndTimeType(ui);
    });
    registry.RegisterAction<V>(22457, [](V* v) { v->OnEditPastespecial(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateHasClipboardAndTimeType(ui); });
    registry.RegisterAction<V>(57642, [](V* v) { v->OnEditSelectAll(); });
    registry.RegisterAction<V>(22460, [](V* v) { v->OnDeleteTrack(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateDeleteTrack(ui); });
    registry.RegisterAction<V>(kCutCommand, [](V* v) { v->OnEditCut(); }, [](V* v, CCmdUI* ui) {
        v->FocusedField() != nullptr ? ui->Enable(1) : v->OnUpdateHasSelAndTimeType(ui);
    });
    registry.RegisterAction<V>(57632, [](V* v) { v->OnEditDelete(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    registry.RegisterAction<V>(22465, [](V* v) { v->OnEditVelocityDuration(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    for (unsigned id = CMidi::kNoteSnapFirst; id <= CMidi::kNoteSnapLast; ++id)
        registry.RegisterAction<V>(
            id, [id](V* v) { v->OnNoteSnap(id); }, [](V* v, CCmdUI* ui) { v->OnUpdateNoteSnap(ui); });
    registry.RegisterAction<V>(kNextPage, [](V* v) { v->OnViewNextpage(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateNextpage(ui); });
    registry.RegisterAction<V>(kPrevPage, [](V* v) { v->OnViewPrevpage(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdatePrevpage(ui); });
    registry.RegisterAction<V>(57643, [](V* v) { v->OnEditUndo(); }, [](V* v, CCmdUI* ui) { v->OnUpdateEditUndo(ui); });
    registry.RegisterAction<V>(34110, [](V* v) {
        if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            main->OnToolbarDropDown(57643, v);
    });
    registry.RegisterAction<V>(57644, [](V* v) { v->OnEditRedo(); }, [](V* v, CCmdUI* ui) { v->OnUpdateEditRedo(ui); });
    registry.RegisterAction<V>(34111, [](V* v) {
        if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            main->OnToolbarDropDown(57644, v);
    });
}

} // namespace qn
