#include "Dialogs/Instruments/DrumStatic.h"

#include "Dialogs/Instruments/DrumSetDlg.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"

#include <QtCore/QEvent>

#include <cstdlib>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CDrumStatic, CStatic)

namespace {

constexpr int kStaffLeft = 162;
constexpr int kStaffMiddle = 200;
constexpr int kStep = 15;
constexpr unsigned int kNotCompletedString = 125;

class PlayerSounder : public IDrumSounder
{
public:
    void PlayNote(int note, CMidiInstrument* instrument) override
    {
        CMidiNotePlayer::PlayNote(note, 0, instrument, true);
    }
    void StopNote() override { CMidiNotePlayer::StopNote(); }
};

PlayerSounder g_playerSounder;
IDrumSounder* g_sounder = &g_playerSounder;

bool Counts(const CPoint& p)
{
    return p.x >= 0 && p.y >= 0;
}

// The geometry's line count: a staff of 2 lines is laid out as one of 3.
int GeometryLines(int lines)
{
    return lines == 2 ? 3 : lines;
}

} // namespace

CMidiInstrument* CDrumStatic::m_pDrumInstrument = nullptr;
int CDrumStatic::m_nInstrumentUsers = 0;

bool CDrumField::GetClosestAnchors(const CDrumField& other, CPoint& mine, CPoint& theirs) const
{
    const CPoint* own[] = {&m_ptAnchor1, &m_ptAnchor2};
    const CPoint* their[] = {&other.m_ptAnchor1, &other.m_ptAnchor2};
    bool found = false;
    int best = 0;
    for (const CPoint* a : own)
        for (const CPoint* b : their) {
            if (!Counts(*a) || !Counts(*b))
                continue;
            const int distance = std::abs(a->x - b->x);
            if (!found || distance < best) {
                found = true;
                best = distance;
                mine = *a;
                theirs = *b;
            }
        }
    return found;
}

void CDrumStatic::SetSounder(IDrumSounder* sounder)
{
    g_sounder = sounder != nullptr ? sounder : &g_playerSounder;
}

CDrumStatic::CDrumStatic()
{
    SetControlKind(kControlKindStatic);
    if (m_nInstrumentUsers++ == 0) {
        m_pDrumInstrument = new CMidiInstrument;
        m_pDrumInstrument->SetPercussion(true);
        m_pDrumInstrument->SetBasicInstrument(0);
        m_pDrumInstrument->SetTransposition(0);
    }
}

CDrumStatic::~CDrumStatic()
{
    if (m_nPlayingNote != 0)
        g_sounder->StopNote();
    if (--m_nInstrumentUsers == 0) {
        delete m_pDrumInstrument;
        m_pDrumInstrument = nullptr;
    }
}

int CDrumStatic::Init(CDrumSet* set, int numLines)
{
    m_nNumLines = numLines;
    m_pDrumSet = set;
    LoadDrumNames();
    m_rcStaff = CRect(162, 12, 297, 388);
    m_crBack = 0xFFFFFF;
    m_crLink = 0x000000;
    m_crText = 0x000000;
    m_crSelect = 0xFF0000;
    ClearSelections();
    m_nPlayingNote = 0;
    Recalculate();
    return 1;
}

void CDrumStatic::LoadDrumNames()
{
    for (int i = 0; i < kDrums; ++i)
        m_astrDrumNames[static_cast<std::size_t>(i)] =
            CMidiInstruments::GetDrumName(kFirstRightNote + i, kDrumGeneralMidi);
}

void CDrumStatic::Recalculate()
{
    m_mapNoteToField.clear();
    m_aDrumFields.clear();
    m_aLineFields.clear();
    m_aLinks.fill(0);
    if (m_pDrumSet != nullptr)
        for (int p = 0; p < kPositions; ++p)
            m_aLinks[static_cast<std::size_t>(p)] =
                static_cast<unsigned char>(m_pDrumSet->GetEntry(CDrumSet::GetKitForLines(m_nNumLines), p));
    const int m = GeometryLines(m_nNumLines);
    for (int k = 0; k < kFirstLeftNote - kFirstRightNote; ++k) {
        CDrumField field;
        field.m_rect = CRect(358, 373 - kStep * k, 458, 386 - kStep * k);
        field.m_nNote = kFirstRightNote + k;
        field.m_nIndex = k;
        field.m_nType = 0;
        field.m_ptAnchor1 = CPoint(358, 379 - kStep * k);
        field.m_ptAnchor2 = CPoint(-1, -1);
        m_mapNoteToField[field.m_nNote] = k;
        m_aDrumFields.push_back(field);
    }
    for (int p = 0; p < kPositions; ++p) {
        const bool onStaff = 13 - m <= p && p <= 11 + m;
        const int x = onStaff ? 168 : 208;
        CDrumField field;
        field.m_rect = CRect(x, 373 - kStep * p, 291, 387 - kStep * p);
        field.m_nNote = m_aLinks[static_cast<std::size_t>(p)];
        field.m_nIndex = p;
        field.m_nType = 1;
        field.m_ptAnchor1 = CPoint(x, 380 - kStep * p);
        field.m_ptAnchor2 = CPoint(291, 380 - kStep * p);
        m_aLineFields.push_back(field);
    }
    for (int k = 0; k <= kLastNote - kFirstLeftNote; ++k) {
        CDrumField field;
        field.m_rect = CRect(2, 351 - kStep * k, 102, 364 - kStep * k);
        field.m_nNote = kFirstLeftNote + k;
        field.m_nIndex = kFirstLeftNote - kFirstRightNote + k;
        field.m_nType = 0;
        field.m_ptAnchor1 = CPoint(102, 357 - kStep * k);
        field.m_ptAnchor2 = CPoint(-1, -1);
        m_mapNoteToField[field.m_nNote] = field.m_nIndex;
        m_aDrumFields.push_back(field);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CDrumStatic::SetNumLines(int lines)
{
    m_nNumLines = lines;
    Recalculate();
    if (GetSafeHwnd() != nullptr)
        Invalidate(1);
}

void CDrumStatic::GetNotes(unsigned char* out) const
{
    std::memcpy(out, m_aLinks.data(), m_aLinks.size());
}

void CDrumStatic::GetLinksFrom(const CDrumSet* set, int table)
{
    if (set == nullptr)
        return;
    for (int p = 0; p < kPositions; ++p)
        SetPosition(p, set->GetEntry(table + 1, p));
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CDrumStatic::SetPosition(int position, int note)
{
    m_aLinks[static_cast<std::size_t>(position)] = static_cast<unsigned char>(note);
    if (position < static_cast<int>(m_aLineFields.size()))
        m_aLineFields[static_cast<std::size_t>(position)].m_nNote = note;
}

bool CDrumStatic::CanFinish()
{
    for (unsigned char note : m_aLinks)
        if (note == 0)
            return ::qn::AfxMessageBox(kNotCompletedString, MB_YESNO | MB_ICONQUESTION) != IDNO;
    return true;
}

bool CDrumStatic::GetDrumFieldFromPoint(CPoint pt, CDrumField& out) const
{
    for (auto it = m_aDrumFields.rbegin(); it != m_aDrumFields.rend(); ++it)
        if (it->m_rect.PtInRect(pt)) {
            out = *it;
            return true;
        }
    for (auto it = m_aLineFields.rbegin(); it != m_aLineFields.rend(); ++it)
        if (it->m_rect.PtInRect(pt)) {
            out = *it;
            return true;
        }
    return false;
}

bool CDrumStatic::IsSelected(const CDrumField& field) const
{
    const auto same = [&](const CDrumField& other) {
        return other.m_nType == field.m_nType && other.m_nIndex == field.m_nIndex;
    };
    return (m_bSelected && same(m_fieldSelected)) || (m_bSelected2 && same(m_fieldSelected2));
}

void CDrumStatic::ClearSelections()
{
    m_bSelected = false;
    m_bSelected2 = false;
}

void CDrumStatic::StartChanging(CPoint pt)
{
    const bool wasSelected = m_bSelected;
    ClearSelections();
    if (wasSelected && GetSafeHwnd() != nullptr)
        Invalidate(0);
    CDrumField field;
    if (GetDrumFieldFromPoint(pt, field)) {
        m_fieldSelected = field;
        m_bSelected = true;
        if (GetSafeHwnd() != nullptr)
            Invalidate(0);
    }
}

void CDrumStatic::ContinueChanging(CPoint pt)
{
    if (!m_bSelected)
        return;
    CDrumField field;
    if (GetDrumFieldFromPoint(pt, field) && field.m_nType != m_fieldSelected.m_nType) {
        if (m_bSelected2 && m_fieldSelected2.m_nType == field.m_nType && m_fieldSelected2.m_nIndex == field.m_nIndex)
            return;
        m_fieldSelected2 = field;
        m_bSelected2 = true;
        if (GetSafeHwnd() != nullptr)
            Invalidate(0);
    } else if (m_bSelected2) {
        m_bSelected2 = false;
        if (GetSafeHwnd() != nullptr)
            Invalidate(0);
    }
}

void CDrumStatic::StopChanging(CPoint)
{
    if (m_bSelected && m_bSelected2) {
        const CDrumField& drum = m_fieldSelected.m_nType == 0 ? m_fieldSelected : m_fieldSelected2;
        const CDrumField& position = m_fieldSelected.m_nType == 0 ? m_fieldSelected2 : m_fieldSelected;
        // A drum stands on one position at most.
        for (int p = 0; p < kPositions; ++p)
            if (m_aLinks[static_cast<std::size_t>(p)] == drum.m_nNote)
                SetPosition(p, 0);
        SetPosition(position.m_nIndex, drum.m_nNote);
        Changed();
    }
    BreakChanging();
}

void CDrumStatic::BreakChanging()
{
    ClearSelections();
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CDrumStatic::StartPlaying(CPoint pt)
{
    CDrumField field;
    if (GetDrumFieldFromPoint(pt, field) && field.m_nNote != 0) {
        if (field.m_nNote != m_nPlayingNote) {
            m_nPlayingNote = field.m_nNote;
            g_sounder->PlayNote(m_nPlayingNote, m_pDrumInstrument);
        }
        return;
    }
    StopPlaying();
}

void CDrumStatic::StopPlaying()
{
    if (m_nPlayingNote == 0)
        return;
    g_sounder->StopNote();
    m_nPlayingNote = 0;
}

void CDrumStatic::Changed()
{
    tagNMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.idFrom = kControlId;
    header.code = 1;
    long long result = 0;
    if (auto* dialog = dynamic_cast<CDrumSetDlg*>(GetParent()))
        dialog->OnDrumStaticChanged(&header, &result);
}

void CDrumStatic::InstallHandlers()
{
    CStatic::InstallHandlers();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                         QEvent::MouseMove, QEvent::FocusOut});
}

void CDrumStatic::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    SetCapture();
    SetFocus();
    CStatic::OnLButtonDown(nFlags, point);
    if ((nFlags & MK_SHIFT) != 0)
        StartPlaying(point);
    StartChanging(point);
}

void CDrumStatic::OnMouseMove(unsigned int nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    ContinueChanging(point);
    if ((nFlags & MK_LBUTTON) != 0 && (nFlags & MK_SHIFT) != 0)
        StartPlaying(point);
}

void CDrumStatic::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    CStatic::OnLButtonUp(nFlags, point);
    StopChanging(point);
    StopPlaying();
    if (GetCapture() == this)
        ReleaseCapture();
}

void CDrumStatic::OnRButtonDown(unsigned int nFlags, CPoint point)
{
    CStatic::OnRButtonDown(nFlags, point);
    if (m_bSelected) {
        BreakChanging();
        return;
    }
    CDrumField field;
    if (GetDrumFieldFromPoint(point, field) && field.m_nType == 1) {
        SetPosition(field.m_nIndex, 0);
        Changed();
        if (GetSafeHwnd() != nullptr)
            Invalidate(0);
    }
}

void CDrumStatic::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    CStatic::OnLButtonDown(nFlags, point);
}

void CDrumStatic::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
    if (GetCapture() == this)
        ReleaseCapture();
    BreakChanging();
    StopPlaying();
}

void CDrumStatic::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    DrawTemplate(pDC);
    DrawLinks(pDC);
    DrawSelected(pDC);
}

void CDrumStatic::DrawBack(CDC* pDC)
{
    pDC->FillSolidRect(0, 0, kWidth, kHeight, m_crBack);
}

void CDrumStatic::DrawTemplate(CDC* pDC)
{
    DrawBack(pDC);
    DrawDrum(pDC);
    DrawDrumFields(pDC);
}

void CDrumStatic::DrawDrumFields(CDC* pDC)
{
    for (auto it = m_aDrumFields.rbegin(); it != m_aDrumFields.rend(); ++it)
        if (!IsSelected(*it))
            DrawDrumField(pDC, *it);
}

void CDrumStatic::DrawDrumField(CDC* pDC, const CDrumField& field)
{
    const bool selected = IsSelected(field);
    if (field.m_nType == 0) {
        CFont font;
        font.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
        CFont* oldFont = pDC->SelectObject(&font);
        pDC->SetBkColor(m_crBack);
        pDC->SetTextColor(selected ? m_crSelect : m_crText);
        const int index = field.m_nNote - kFirstRightNote;
        CRect rect = field.m_rect;
        const bool towardLeft = field.m_ptAnchor1.x < rect.CenterPoint().x;
        if (index >= 0 && index < kDrums)
            pDC->DrawText(m_astrDrumNames[static_cast<std::size_t>(index)], &rect,
                          (towardLeft ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        pDC->SelectObject(oldFont);
        return;
    }
    if (!selected)
        return;
    CBrush frame;
    frame.CreateSolidBrush(m_crSelect);
    pDC->FrameRect(&field.m_rect, &frame);
}

void CDrumStatic::DrawDrum(CDC* pDC)
{
    const int L = kStaffLeft;
    const int f = kStaffMiddle;
    const int m = GeometryLines(m_nNumLines);
    const int h = m % 2 == 1 ? 0 : kStep;
    const int s = 30 * (m / 2) - h;
    CPen black;
    black.CreatePen(PS_SOLID, 1, 0x000000);
    CPen grey;
    grey.CreatePen(PS_SOLID, 1, 0xAAAAAA);
    CBrush white;
    white.CreateSolidBrush(0xFFFFFF);
    CBrush light;
    light.CreateSolidBrush(0xDDDDDD);
    CBrush solid;
    solid.CreateSolidBrush(0x000000);
    CPen* oldPen = pDC->SelectObject(&black);
    CBrush* oldBrush = pDC->SelectObject(&white);
    pDC->Rectangle(L + 31, f - 47, L + 43, f + 47);
    pDC->SelectObject(&grey);
    pDC->SelectObject(&light);
    pDC->Rectangle(L + 6, f - s, L + 19, f + s);
    pDC->Rectangle(L + 117, f - h - 180, L + 130, f + h + 180);
    pDC->Rectangle(L + 46, f - h - 180, L + 59, f - s);
    pDC->Rectangle(L + 46, f + h + 180, L + 59, f + s);
    pDC->SelectObject(&black);
    pDC->SelectObject(&solid);
    const int first = m_nNumLines == 2 ? 1 : 0;
    for (int i = first; i <= (m + 1) / 2 - 1; ++i) {
        const int a = h + 30 * i;
        pDC->Rectangle(L + 6, f - a - 3, L + 130, f - a + 3);
        pDC->Rectangle(L + 6, f + a - 3, L + 130, f + a + 3);
    }
    for (int i = (m + 1) / 2; i <= 6; ++i) {
        const int a = h + 30 * i;
        pDC->Rectangle(L + 46, f - a - 3, L + 130, f - a + 3);
        pDC->Rectangle(L + 46, f + a - 3, L + 130, f + a + 3);
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CDrumStatic::DrawLinks(CDC* pDC)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_crLink);
    CPen* oldPen = pDC->SelectObject(&pen);
    for (int p = kPositions - 1; p >= 0; --p) {
        const CDrumField& position = m_aLineFields[static_cast<std::size_t>(p)];
        const auto found = m_mapNoteToField.find(position.m_nNote);
        if (position.m_nNote == 0 || found == m_mapNoteToField.end())
            continue;
        const CDrumField& drum = m_aDrumFields[static_cast<std::size_t>(found->second)];
        CPoint from;
        CPoint to;
        if (!drum.GetClosestAnchors(position, from, to) || (IsSelected(position) && IsSelected(drum)))
            continue;
        pDC->MoveTo(from.x, from.y);
        pDC->LineTo(to.x, to.y);
    }
    pDC->SelectObject(oldPen);
}

void CDrumStatic::DrawSelected(CDC* pDC)
{
    if (!m_bSelected)
        return;
    DrawDrumField(pDC, m_fieldSelected);
    if (!m_bSelected2)
        return;
    DrawDrumField(pDC, m_fieldSelected2);
    CPoint from;
    CPoint to;
    if (m_fieldSelected.GetClosestAnchors(m_fieldSelected2, from, to)) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, m_crSelect);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(from.x, from.y);
        pDC->LineTo(to.x, to.y);
        pDC->SelectObject(oldPen);
    }
}

} // namespace qn
