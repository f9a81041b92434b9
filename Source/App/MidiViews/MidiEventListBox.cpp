#include "App/MidiViews/MidiEventListBox.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiEventList.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "Dialogs/ParamControls/MidiParamControls.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiEventListBox, CListBox)

namespace {

constexpr COLORREF kSeparatorColour = 0x102010;
constexpr COLORREF kLineColour = 0x201010;
constexpr COLORREF kRowColour = 0xFFFFDC;
constexpr COLORREF kSelectedRowColour = 0x9B9B78;
// Vertically centred on one line, not clipped, the external leading kept.
constexpr unsigned kExternalLeading = 0x200;
constexpr unsigned kTextFormat = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | kExternalLeading;
constexpr unsigned kRightAligned = kTextFormat | DT_RIGHT;
constexpr int kLyricType = 5;
constexpr int kParamTime = 2;
constexpr int kParamDuration = 3;

QListWidget* ListOf(const CWnd& box)
{
    return qobject_cast<QListWidget*>(box.GetSafeHwnd());
}

// The note a row's event stands for: the note itself, or the note whose
// end (note-off) it is.
CMidiNote* NoteOf(CMidiTrackEvent* event)
{
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return note;
    if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event))
        return dynamic_cast<CMidiNote*>(end->GetOwner());
    return nullptr;
}

} // namespace

void CMidiEventListBox::RowWatch::Watch(CMidiTrackEvent* event)
{
    m_pEvent = event;
    event->SetViewRect(this, this);
}

void CMidiEventListBox::RowWatch::Forget()
{
    if (m_pEvent != nullptr)
        m_pEvent->RemoveViewRect(this, this);
    m_pEvent = nullptr;
}

void CMidiEventListBox::ForgetRows()
{
    for (RowWatch& row : m_rows)
        row.Forget();
    m_rows.clear();
}

void CMidiEventListBox::EditWatch::OnEventGone()
{
    // The event is going: nothing may read it or apply to it.
    m_pBox->m_pEditEvent = nullptr;
    m_pBox->DestroyEditObjects();
}

CMidiEventListBox::CMidiEventListBox()
{
    m_bHasStrings = false;
}

CMidiEventListBox::~CMidiEventListBox()
{
    AbandonEdit();
    ForgetRows();
}

unsigned CMidiEventListBox::KindBit(const CMidiTrackEvent* event)
{
    if (event == nullptr)
        return 0;
    switch (event->GetStatus()) {
    case CMidiTrackEvent::kNoteOn: return 0x1;
    case CMidiTrackEvent::kNoteOff: return 0x2;
    case CMidiTrackEvent::kControlChange: return 0x4;
    case CMidiTrackEvent::kMeta: return 0x8;
    case CMidiTrackEvent::kSysEx:
    case CMidiTrackEvent::kSysCommon: return 0x10;
    case CMidiTrackEvent::kProgramChange: return 0x20;
    case CMidiTrackEvent::kKeyPressure: return 0x40;
    case CMidiTrackEvent::kChannelPressure: return 0x80;
    case CMidiTrackEvent::kPitchBend: return 0x100;
    default: return 0x200;
    }
}

CMidi* CMidiEventListBox::GetMidi() const
{
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    return part != nullptr ? part->GetMidi() : nullptr;
}

bool CMidiEventListBox::CanEdit() const
{
    return m_nTimeType == kMidiDisplayTime && m_pTrack != nullptr && m_pTrack->IsEditable();
}

// ---------------------------------------------------------------------------
// Set-up

void CMidiEventListBox::Init()
{
    m_font.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
    SetFont(&m_font);
    QListWidget* list = ListOf(*this);
    if (list != nullptr) {
        const QFontMetrics metrics(m_font.ToQFont(list));
        m_nRowHeight = metrics.height() + metrics.leading() + 2;
        m_nLeftMargin = m_nRightMargin = std::max(1, metrics.averageCharWidth());
        list->setUniformItemSizes(true);
    }
    m_separatorPen.CreatePen(PS_SOLID, 1, kSeparatorColour);
    m_linePen.CreatePen(PS_SOLID, 1, kLineColour);
    m_rowBrush.CreateSolidBrush(kRowColour);
    m_selectedBrush.CreateSolidBrush(kSelectedRowColour);
    m_bInitialised = true;
    if (list != nullptr && !m_bScrollConnected) {
        m_bScrollConnected = true;
        QObject::connect(list->verticalScrollBar(), &QScrollBar::actionTriggered, list,
                         [this](int action) { OnScrollAction(action); });
    }
}

void CMidiEventListBox::SetDrawing(bool on)
{
    m_bDrawing = on;
    if (QListWidget* list = ListOf(*this))
        list->setUpdatesEnabled(on);
}

void CMidiEventListBox::MeasureItem(tagMEASUREITEMSTRUCT* item)
{
    if (item == nullptr)
        return;
    item->itemWidth = 100;
    item->itemHeight = static_cast<unsigned>(m_nRowHeight);
}

CMidiTrackEvent* CMidiEventListBox::GetRowEvent(int row) const
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || row < 0 || row >= list->count())
        return nullptr;
    if (row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].m_pEvent;
}

CMidiTrackEvent* CMidiEventListBox::GetCurEvent() const
{
    if (m_pEditEvent != nullptr)
        return m_pEditEvent;
    return GetRowEvent(GetCaretIndex());
}

int CMidiEventListBox::FindEventIndex(const CMidiTrackEvent* event, int start) const
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || event == nullptr)
        return -1;
    const int count = list->count();
    start = std::clamp(start, 0, std::max(0, count - 1));
    for (int step = 0; step < count; ++step) {
        const int down = start + step;
        const int up = start - step - 1;
        if (down < count && GetRowEvent(down) == event)
            return down;
        if (up >= 0 && GetRowEvent(up) == event)
            return up;
        if (down >= count && up < 0)
            break;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Rows

void CMidiEventListBox::ResetList()
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr)
        return;
    const int top = GetTopIndex();
    const bool drawing = m_bDrawing;
    SetDrawing(false);
    bool editedListed = false;
    {
        const QSignalBlocker block(list);
        list->clear();
        ForgetRows();
        for (CMidiMeasure* measure = m_pTrack != nullptr ? m_pTrack->GetFirstMeasure() : nullptr; measure != nullptr;
             measure = measure->GetNextMeasure())
            for (CMidiTrackEvent* event : measure->GetEvents()) {
                if (!event->IsEventVisible(m_nTimeType))
                    continue;
                if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() != nullptr)
                    continue;
                if ((KindBit(event) & m_nFilter) == 0)
                    continue;
                // The row watches its event: one that goes leaves the row
                // empty until the list is rebuilt.
                m_rows.emplace_back();
                m_rows.back().Watch(event);
                editedListed = editedListed || event == m_pEditEvent;
            }
        // The rows (row k stands for m_rows[k]): all but the last at once,
        // then the last with its height, which the list samples for every
        // row.
        if (!m_rows.empty()) {
            QStringList empty;
            empty.reserve(static_cast<int>(m_rows.size()) - 1);
            for (std::size_t k = 1; k < m_rows.size(); ++k)
                empty.append(QString());
            list->addItems(empty);
            auto* last = new QListWidgetItem;
            last->setSizeHint(QSize(100, m_nRowHeight));
            list->addItem(last);
        }
    }
    if (m_pEditEvent != nullptr) {
        const bool sameType = m_nEditTimeType == m_nTimeType;
        if (!editedListed) {
            AbandonEdit();
        } else if (!sameType) {
            CMidiTrackEvent* event = m_pEditEvent;
            // The time type changed: the edit is applied as it was made,
            // then opened again for the new times.
            const MidiTimeType now = m_nTimeType;
            m_nTimeType = m_nEditTimeType;
            EndEditInLine();
            m_nTimeType = now;
            const int row = FindEventIndex(event, 0);
            if (row >= 0)
                StartEditInLine(row);
        }
    }
    InitSel();
    if (top >= 0 && top < list->count())
        SetTopIndex(top);
    SetDrawing(drawing);
}

void CMidiEventListBox::InitSel()
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || m_pTrack == nullptr)
        return;
    const bool drawing = m_bDrawing;
    SetDrawing(false);
    const QSignalBlocker block(list);
    // The selected rows as ranges, given to the list at once.
    QItemSelection selection;
    const int count = list->count();
    for (int row = 0; row < count;) {
        CMidiTrackEvent* event = GetRowEvent(row);
        if (event == nullptr || !event->IsSelected()) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && GetRowEvent(last + 1) != nullptr && GetRowEvent(last + 1)->IsSelected())
            ++last;
        selection.select(list->model()->index(row, 0), list->model()->index(last, 0));
        row = last + 1;
    }
    if (QItemSelectionModel* model = list->selectionModel()) {
        const QSignalBlocker blockModel(model);
        model->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    list->viewport()->update();
    SetDrawing(drawing);
}

void CMidiEventListBox::ListToDocSel()
{
    QListWidget* list = ListOf(*this);
    CMidi* midi = GetMidi();
    if (list == nullptr || midi == nullptr)
        return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    midi->UnselectAll(true);
    for (QListWidgetItem* item : selected) {
        CMidiTrackEvent* event = GetRowEvent(list->row(item));
        if (event == nullptr)
            continue;
        event->Select();
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            auto* main = dynamic_cast<CMidiNote*>(note->GetMainEvent());
            for (CMidiNote* n = main != nullptr ? main : note; n != nullptr; n = n->GetNextTiedNote())
                for (CMidiNote* added = n; added != nullptr; added = added->GetNextAddedNote())
                    added->Select();
        }
    }
}

void CMidiEventListBox::RedrawRow(int row)
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || row < 0 || row >= list->count())
        return;
    const QRect rect = list->visualItemRect(list->item(row)).adjusted(0, -1, 0, 1);
    list->viewport()->update(rect);
}

// ---------------------------------------------------------------------------
// Columns and drawing

bool CMidiEventListBox::ColumnSpan(int k, bool last, int right, int& left, int& rightEdge) const
{
    QListWidget* list = ListOf(*this);
    QWidget* caption = m_pView != nullptr ? m_pView->GetCaptionWidget(k) : nullptr;
    if (list == nullptr)
        return false;
    if (caption == nullptr) {
        // Without captions the columns share the width.
        const int width = std::max(1, list->viewport()->width() / kMaxColumns);
        left = k * width;
        rightEdge = last ? right : left + width;
        return true;
    }
    const QWidget* viewport = list->viewport();
    const QWidget* window = viewport->window();
    const int origin = viewport->mapTo(window, QPoint(0, 0)).x();
    left = caption->mapTo(window, QPoint(0, 0)).x() - origin;
    rightEdge = last ? right : left + caption->width();
    return true;
}

void CMidiEventListBox::DrawItem(tagDRAWITEMSTRUCT* item)
{
    if (!m_bInitialised || m_bBusy || item == nullptr || item->hDC == nullptr)
        return;
    CMidiTrackEvent* event = GetRowEvent(static_cast<int>(item->itemID));
    if (event == nullptr)
        return;
    CDC* dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF fill = selected ? kSelectedRowColour : kRowColour;
    CFont* oldFont = dc->SelectObject(&m_font);
    CPen* oldPen = dc->SelectObject(&m_separatorPen);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const CRect row(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    const int count = std::min(event->GetParamCount(), kMaxColumns);
    const auto* meta = dynamic_cast<const CMidiMetaEvent*>(event);
    const bool lyric = meta != nullptr && meta->GetSubType() == kLyricType;
    for (int k = 0; k < count; ++k) {
        const bool last = k == count - 1;
        int left = 0;
        int right = 0;
        if (!ColumnSpan(k, last, row.right, left, right))
            break;
        CRect& cell = m_cells[static_cast<std::size_t>(k)];
        cell = CRect(left, row.top, right, row.bottom);
        dc->FillSolidRect(cell.left, cell.top, cell.Width() + 1, cell.Height() + 2, fill);
        const CString text = event->GetParamString(k, m_nTimeType);
        CRect place(cell.left + m_nLeftMargin + 1, cell.top, cell.right - m_nRightMargin - 1, cell.bottom);
        unsigned format = kTextFormat;
        const int room = cell.Width() - m_nLeftMargin - m_nRightMargin;
        if (k != 0 && !last && !(lyric && k >= 5) && dc->GetTextExtent(text).cx < room)
            format = kRightAligned;
        dc->DrawText(text.GetString(), -1, &place, format);
        if (k != 0) {
            dc->SelectObject(&m_separatorPen);
            dc->MoveTo(cell.left, cell.top);
            dc->LineTo(cell.left, cell.bottom + 1);
        }
        dc->SelectObject(&m_linePen);
        dc->MoveTo(cell.left, cell.top);
        dc->LineTo(cell.right, cell.top);
        dc->MoveTo(cell.left, cell.bottom + 1);
        dc->LineTo(cell.right, cell.bottom + 1);
    }
    dc->SetBkMode(oldMode);
    if (oldPen != nullptr)
        dc->SelectObject(oldPen);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// Editing in place

void CMidiEventListBox::StartEditInLine(int row)
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || row < 0 || row >= list->count() || !CanEdit())
        return;
    CMidiTrackEvent* event = GetRowEvent(row);
    if (event == nullptr)
        return;
    m_bBusy = true;
    m_pEditEvent = event;
    m_nEditTimeType = m_nTimeType;
    event->SetViewRect(&m_editWatch, &m_editWatch);
    QWidget* host = list->parentWidget();
    const int count = std::min(event->GetParamCount(), kMaxColumns);
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<CMidiParam> param = event->GetParam(k);
        if (param == nullptr)
            continue;
        param->SetTimeType(m_nTimeType);
        param->UpdateFromEvent();
        int left = 0;
        int right = 0;
        const QRect visual = list->visualItemRect(list->item(row));
        ColumnSpan(k, k == count - 1, visual.right() + 1, left, right);
        CWnd* control = CreateMidiParamControl(param.get(), CRect(left, visual.top(), right, visual.bottom() + 1),
                                               this, kFirstControlId + static_cast<unsigned>(k));
        m_params[static_cast<std::size_t>(k)] = param.release();
        m_controls[static_cast<std::size_t>(k)] = control;
        if (QWidget* widget = control != nullptr ? control->GetSafeHwnd() : nullptr) {
            if (host != nullptr)
                widget->setParent(host);
            widget->show();
        }
    }
    m_bBusy = false;
    MacMoveEditInlineControls();
}

void CMidiEventListBox::MacMoveEditInlineControls()
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || m_pEditEvent == nullptr)
        return;
    const int row = FindEventIndex(m_pEditEvent, GetCaretIndex());
    if (row < 0)
        return;
    const QRect visual = list->visualItemRect(list->item(row));
    QWidget* host = list->parentWidget();
    const int count = std::min(m_pEditEvent->GetParamCount(), kMaxColumns);
    for (int k = 0; k < count; ++k) {
        CWnd* control = m_controls[static_cast<std::size_t>(k)];
        QWidget* widget = control != nullptr ? control->GetSafeHwnd() : nullptr;
        if (widget == nullptr)
            continue;
        int left = 0;
        int right = 0;
        ColumnSpan(k, k == count - 1, visual.right() + 1, left, right);
        // The row's place in the host's coordinates.
        const QPoint corner = host != nullptr ? list->viewport()->mapTo(host, QPoint(left, visual.top() - 2))
                                              : QPoint(left, visual.top() - 2);
        widget->setGeometry(corner.x(), corner.y(), right - left, visual.height() + 4);
        widget->raise();
        widget->update();
    }
}

void CMidiEventListBox::DestroyEditObjects()
{
    for (CWnd*& control : m_controls) {
        if (control != nullptr) {
            control->DestroyWindow();
            delete control;
        }
        control = nullptr;
    }
    for (CMidiParam*& param : m_params) {
        delete param;
        param = nullptr;
    }
}

void CMidiEventListBox::AbandonEdit()
{
    if (m_pEditEvent != nullptr)
        m_pEditEvent->RemoveViewRect(&m_editWatch, &m_editWatch);
    m_pEditEvent = nullptr;
    DestroyEditObjects();
}

void CMidiEventListBox::EndEditInLine(int)
{
    CMidiTrackEvent* event = m_pEditEvent;
    if (event == nullptr)
        return;
    if (event->GetMidi() == nullptr) {
        AbandonEdit();
        return;
    }
    m_bBusy = true;
    bool changed = false;
    if (m_nTimeType == kMidiDisplayTime) {
        std::vector<CMidiParam*> params(m_params.begin(), m_params.end());
        std::vector<CWnd*> controls(m_controls.begin(), m_controls.end());
        changed = HandleUserOperation(event, params, controls);
    }
    CQuillatone4Doc* document = event->GetMidi() != nullptr ? event->GetMidi()->GetDocument() : nullptr;
    AbandonEdit();
    m_bBusy = false;
    if (changed && document != nullptr)
        document->UpdateAllViews(nullptr, 0, nullptr);
}

bool CMidiEventListBox::HandleUserOperation(CMidiTrackEvent* event, std::vector<CMidiParam*>& params,
                                            std::vector<CWnd*>& controls)
{
    CMidi* midi = event != nullptr ? event->GetMidi() : nullptr;
    CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr;
    if (document == nullptr)
        return false;
    CScoreOperator* op = &document->GetScoreOperator();
    CMidiNote* note = NoteOf(event);
    if (note != nullptr)
        note = note->GetFirstTiedNote();
    const bool scored = midi->GetCorrespondingScore() != nullptr && note != nullptr;
    // One step: the values, and the notation of the measures the note
    // leaves and enters written again.
    CScopedScoreAction action(op, kCaptionMoveNote);
    std::vector<CMidiMeasure*> measures;
    if (scored)
        CMidi2Score::AddNotesMeasures(note, measures);
    const bool isNote = dynamic_cast<CMidiNote*>(event) != nullptr;
    bool changed = false;
    bool counted = false;
    const int count = std::min<int>(event->GetParamCount(), kMaxColumns);
    for (int k = 0; k < count && k < static_cast<int>(params.size()); ++k) {
        CMidiParam* param = params[static_cast<std::size_t>(k)];
        if (param == nullptr)
            continue;
        CWnd* control = k < static_cast<int>(controls.size()) ? controls[static_cast<std::size_t>(k)] : nullptr;
        if (control != nullptr && !param->UpdateFromControl(control))
            continue;  // a value the parameter refuses changes nothing
        const bool report = param->UpdateInEvent(op);
        changed = changed || report;
        // A note's channel, pitch and velocity reach its notation directly.
        if (report && !(isNote && (k == 1 || k == 4 || k == 5)))
            counted = true;
    }
    if (counted) {
        if (scored) {
            CMidi2Score::AddNotesMeasures(note, measures);
            if (!measures.empty()) {
                CMidi2Score::ReconvertMeasures(measures, op);
                midi->RearrangeScorePages();
            }
        } else {
            midi->RearrangeScorePages();
        }
    }
    if (changed)
        midi->UpdateInstrumentAssignment();
    return changed;
}

// ---------------------------------------------------------------------------
// Commands

void CMidiEventListBox::OnApply()
{
    if (m_bBusy)
        return;
    CMidiTrackEvent* event = m_pEditEvent;
    const bool drawing = m_bDrawing;
    SetDrawing(false);
    EndEditInLine();
    SetDrawing(drawing);
    RedrawRow(FindEventIndex(event, GetCaretIndex()));
}

void CMidiEventListBox::OnCancel()
{
    if (m_bBusy)
        return;
    CMidiTrackEvent* event = m_pEditEvent;
    AbandonEdit();
    RedrawRow(FindEventIndex(event, GetCaretIndex()));
}

void CMidiEventListBox::BeforeClipboardOperation()
{
    CMidi* midi = GetMidi();
    if (m_nTimeType != kMidiDisplayTime || m_pTrack == nullptr || !m_pTrack->IsEditable() || midi == nullptr)
        return;
    EndEditInLine();
    ListToDocSel();
    if (CMidiTrackEvent* tempo = midi->GetDefaultTempoEvent(); tempo != nullptr && tempo->IsSelected())
        tempo->Unselect();
}

void CMidiEventListBox::OnSelectAll()
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr || GetMidi() == nullptr)
        return;
    EndEditInLine();
    {
        const QSignalBlocker block(list);
        list->selectAll();
    }
    ListToDocSel();
}

void CMidiEventListBox::OnSelChange()
{
    QListWidget* list = ListOf(*this);
    if (list == nullptr)
        return;
    const int caret = GetCaretIndex();
    QListWidgetItem* caretItem = caret >= 0 && caret < list->count() ? list->item(caret) : nullptr;
    const bool caretSelected = caretItem != nullptr && caretItem->isSelected();
    CMidiTrackEvent* caretEvent = GetRowEvent(caret);
    const int n = static_cast<int>(list->selectedItems().size());
    if (n > 0 && (m_nFilter & (kNoteOnBit | kNoteOffBit)) == (kNoteOnBit | kNoteOffBit)) {
        const bool drawing = m_bDrawing;
        SetDrawing(false);
        const QSignalBlocker block(list);
        std::vector<int> rows;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                rows.push_back(row);
        for (int row : rows) {
            CMidiTrackEvent* event = GetRowEvent(row);
            CMidiTrackEvent* partner = nullptr;
            if (auto* note = dynamic_cast<CMidiNote*>(event))
                partner = note->GetTiedEnd();
            else if (CMidiNote* owner = NoteOf(event))
                partner = owner->GetFirstTiedNote();
            const int other = partner != nullptr ? FindEventIndex(partner, row) : -1;
            if (other < 0)
                continue;
            list->item(other)->setSelected(true);
            if (caretEvent == event || caretEvent == partner) {
                list->item(row)->setSelected(caretSelected);
                list->item(other)->setSelected(caretSelected);
            }
        }
        if (!rows.empty())
            SetCaretIndex(rows.back(), 0);
        SetDrawing(drawing);
    }
    ListToDocSel();
    const int selected = static_cast<int>(list->selectedItems().size());
    if (m_pEditEvent != nullptr) {
        if (selected == 1 && caretSelected && caretEvent == m_pEditEvent) {
            RedrawRow(caret);
            return;
        }
        EndEditInLine();
    }
    if (selected == 1 && caretSelected && caretEvent != nullptr && m_pEditEvent == nullptr)
        StartEditInLine(caret);
}

void CMidiEventListBox::OnDblclk()
{
    if (!CanEdit())
        return;
    EndEditInLine();
    const int caret = GetCaretIndex();
    CMidiTrackEvent* event = GetRowEvent(caret);
    if (m_pView != nullptr && event != nullptr)
        m_pView->OnEventDoubleClicked(event);
    if (GetSel(caret) > 0)
        StartEditInLine(caret);
}

CMidiTrackEvent* CMidiEventListBox::InsertEvent(CScoreOperator* op, int status, int subtype, CMidiTrackEvent* caret)
{
    CMidi* midi = GetMidi();
    const long time = caret != nullptr ? caret->GetAbsDisplayTime() : 0;
    CMidiInstrument* instrument = nullptr;
    if (auto* channel = dynamic_cast<CMidiEvent*>(caret))
        instrument = channel->GetInstrument();
    const CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const int device = manager != nullptr ? manager->GetDefaultDevice() : 0;
    if (status == CMidiTrackEvent::kProgramChange && m_pTrack->GetCorrespondingStaff() == nullptr) {
        instrument = CMidiInstrument::OpInsert(op, midi, 0, device, instrument != nullptr ? instrument->GetChannel() : 0,
                                               false, true);
    } else if (status != CMidiTrackEvent::kSysEx && status != CMidiTrackEvent::kSysCommon &&
               status != CMidiTrackEvent::kMeta && instrument == nullptr) {
        instrument = m_pTrack->GetInstrumentForTrack(time);
        if (instrument == nullptr)
            if (CStaff* staff = m_pTrack->GetCorrespondingStaff())
                instrument = StaffInstrument(staff, 0, nullptr);
        if (instrument == nullptr && midi->GetInstrumentList() != nullptr)
            instrument = midi->GetInstrumentForChannel(0);
        if (instrument == nullptr)
            instrument = CMidiInstrument::OpInsert(op, midi, 0, device, 0, false, false, 0);
    }
    CMidiMeasure* measure = m_pTrack->OpCreateMeasureForTime(op, time, false);
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return nullptr;
    const long at = time - measure->GetSystem()->GetStartTime();
    switch (status) {
    case CMidiTrackEvent::kNoteOn:
    case CMidiTrackEvent::kNoteOff:
        return instrument != nullptr
                   ? CMidiNote::OpInsert(op, measure, instrument, at, measure->GetBeatDuration(), 60, 85)
                   : nullptr;
    case CMidiTrackEvent::kKeyPressure:
        return CMidiKeyPressure::OpInsert(op, measure, instrument, static_cast<int>(at), 0, 60);
    case CMidiTrackEvent::kControlChange:
        return CMidiControlEvent::OpInsert(op, measure, instrument, at, subtype, 0);
    case CMidiTrackEvent::kProgramChange: {
        CMidiTrackEvent* made = CMidiProgramChange::OpInsert(
            op, measure, instrument, at, midi->GetCorrespondingScore() == nullptr, 0);
        if (midi->GetCorrespondingScore() == nullptr)
            m_pTrack->CorrectInstruments(op);
        return made;
    }
    case CMidiTrackEvent::kChannelPressure:
        return CMidiChannelPressure::OpInsert(op, measure, instrument, at, 0);
    case CMidiTrackEvent::kPitchBend:
        return CMidiPitchBend::OpInsert(op, measure, instrument, at, 0);
    case CMidiTrackEvent::kMeta:
        break;
    default:
        return nullptr;
    }
    switch (subtype) {
    case 0:
        return CMidiMetaNumber::OpInsert(op, CMidiMetaEvent::kSequenceNumber, measure, at, 0);
    case 1: case 2: case 3: case 6: case 7: case 8: case 9:
        return CMidiMetaText::OpInsert(op, subtype, measure, at, CString());
    case 4:
        return CMidiInstrumentNameText::OpInsert(op, measure, at, instrument);
    case 5:
        return CMidiLyricText::OpInsertToNearestVE(op, measure, at, CString());
    case 32: case 33:
        return CMidiMetaNumber::OpInsert(op, subtype, measure, at, 0);
    case CMidiTrackEvent::kMetaEndOfTrack:
        return nullptr;
    case 81: {
        const CMidiTempo* tempo = midi->GetDefaultTempoEvent();
        return CMidiTempo::OpInsert(op, measure, at, tempo != nullptr ? tempo->GetTempo() : 500000);
    }
    case 84:
        return CMidiMetaSMPTE::OpInsert(op, measure, at, CMidiMetaSMPTEOffset());
    case 88: {
        CMidiSystem* system = measure->GetSystem();
        if (system->GetSignatureEvent() != nullptr)
            return nullptr;
        return CMidiTimeSignature::OpInsert(op, measure, 0, system->GetSignature());
    }
    case 89:
        return CMidiMetaKeySignature::OpInsert(op, measure, at, 0, CMidiMetaKeySignature::kMajor);
    default:
        return CMidiMetaData::OpInsert(op, subtype, measure, at, {});
    }
}

void CMidiEventListBox::OnNew()
{
    CMidi* midi = GetMidi();
    if (!CanEdit() || midi == nullptr)
        return;
    const bool scored = midi->GetCorrespondingScore() != nullptr;
    CNewEventDialog dialog(m_pView != nullptr ? static_cast<CWnd*>(m_pView) : GetParent());
    dialog.m_nEventType = CMidiTrackEvent::kNoteOn;
    unsigned kinds = m_nFilter;
    if (scored)
        kinds &= 0x1ED;
    const bool tempoOnly = m_pTrack->IsTempoTrack() && (scored || midi->m_bFormat1);
    if (tempoOnly)
        kinds &= 0x8;
    dialog.m_nAllowedTypes = static_cast<unsigned short>(kinds);
    dialog.m_bTempoTrack = tempoOnly;
    dialog.m_bHasScore = scored;
    if (dialog.DoModal() != IDOK || dialog.m_nEventType == 0)
        return;
    EndEditInLine();
    CQuillatone4Doc* document = midi->GetDocument();
    if (document == nullptr)
        return;
    CScoreOperator* op = &document->GetScoreOperator();
    op->BeginOperation(kCaptionInsertEvent);
    CMidiTrackEvent* made = InsertEvent(op, dialog.m_nEventType, dialog.m_nEventSubtype, GetRowEvent(GetCaretIndex()));
    if (made != nullptr && scored && m_pTrack->GetCorrespondingStaff() != nullptr) {
        std::vector<CMidiMeasure*> measures;
        if (auto* note = dynamic_cast<CMidiNote*>(made))
            CMidi2Score::AddNotesMeasures(note, measures);
        else if (made->GetMeasure() != nullptr)
            measures.push_back(made->GetMeasure());
        CMidi2Score::ReconvertMeasures(measures, op);
        midi->RearrangeScorePages();
        midi->RearrangeScorePages();
    }
    midi->UpdateInstrumentAssignment();
    op->FinishOperation();
    document->UpdateAllViews(nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Scrolling

int CMidiEventListBox::RowForTime(long time) const
{
    QListWidget* list = ListOf(*this);
    const int count = list != nullptr ? list->count() : 0;
    if (time >= -1)
        for (int row = 0; row < count; ++row) {
            CMidiTrackEvent* event = GetRowEvent(row);
            if (event == nullptr)
                continue;
            const long at = m_nTimeType == kMidiDisplayTime ? event->GetAbsDisplayTime() : event->GetAbsTime();
            if (at >= time)
                return row;
        }
    return count - 1;
}

void CMidiEventListBox::ScrollToTime(long time)
{
    if (m_bScrollGuard || ListOf(*this) == nullptr)
        return;
    m_bScrollGuard = true;
    const int top = RowForTime(time);
    if (top >= 0)
        SetTopIndex(top);
    m_bScrollGuard = false;
}

void CMidiEventListBox::OnScrollAction(int action)
{
    OnVScroll(static_cast<unsigned>(action), 0, nullptr);
}

void CMidiEventListBox::OnVScroll(unsigned int, unsigned int, CScrollBar*)
{
    // The controls follow once the list has moved, unless the list and
    // its widget are gone by then.
    QPointer<QWidget> widget = GetSafeHwnd();
    std::weak_ptr<int> alive = m_pLifetime;
    PostTask([this, widget, alive] {
        if (widget != nullptr && !alive.expired())
            MacMoveEditInlineControls();
    });
    if (m_bScrollGuard)
        return;
    m_bScrollGuard = true;
    RedrawRow(m_pEditEvent != nullptr ? FindEventIndex(m_pEditEvent, GetCaretIndex()) : GetTopIndex());
    if (CGProperties::GetHiddenBool(CMidiView::kSynchronizeSetting, false) && m_pView != nullptr)
        if (CMidiTrackEvent* top = GetRowEvent(GetTopIndex()))
            m_pView->OnScrollSynchronize(m_nTimeType == kMidiDisplayTime ? top->GetAbsDisplayTime() : top->GetAbsTime());
    m_bScrollGuard = false;
}

int CMidiEventListBox::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if (m_pEditEvent != nullptr)
        RedrawRow(FindEventIndex(m_pEditEvent, GetCaretIndex()));
    return CListBox::OnMouseWheel(nFlags, zDelta, pt);
}

void CMidiEventListBox::OnPlaybackHighlight(CMidiTrackEvent* event)
{
    if (event == nullptr || !IsEventOfKind(event, m_nFilter) || !event->IsEventVisible(m_nTimeType))
        return;
    const int row = FindEventIndex(event, GetTopIndex());
    if (row >= 0)
        SetTopIndex(row);
}

} // namespace qn
