#include "App/MidiViews/MidiKaraokeView.h"

#include "MIDI/Model/MeasureLyrics.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "MIDI/Twin/PlaybackOrderTwins.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "UI/Dialogs/QNColorDlg.h"

#include <QtGui/QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiScrView)

namespace {

constexpr unsigned kColorFirst = 57406;  // background, current lyric, lyric text
constexpr unsigned kColorLast = 57408;
constexpr unsigned kTextSizeLargest = 57394;
constexpr unsigned kTextSizeSmallest = 57398;
constexpr unsigned kFrequencyQuarter = 57399;
constexpr unsigned kFrequencySixteenth = 57401;
constexpr unsigned kShowDashes = 57402;
constexpr unsigned kScrollLyrics = 57403;
constexpr unsigned kScrollBall = 57404;

IPropertiesOwner* Settings()
{
    return CGProperties::getInstance();
}

// A stored frequency index (0, 1, 2) or the frequency itself; never below 1,
// so that the beat can always be divided by it.
int FrequencyFromSetting(int value)
{
    static const int kFrequencies[] = {1, 2, 4};
    if (value >= 0 && value <= 2)
        return kFrequencies[value];
    return std::max(1, value);
}

// A stored size index (0 ... 4) or the height itself; a height of 0 or less
// would make no font, so it is the smallest size.
int FontSizeFromSetting(int value)
{
    if (value >= 0 && value <= 4)
        return 20 + 10 * value;
    return value > 0 ? value : 20;
}

// The values at keys of a sorted map from time to x.
struct AlignmentMap
{
    std::map<long, int> values;

    // The value at the greatest key not above t.
    int Floor(long t) const
    {
        auto it = values.upper_bound(t);
        if (it == values.begin())
            return 0;
        return std::prev(it)->second;
    }
    // The value at the smallest key not below t, else at the greatest key.
    int Ceiling(long t) const
    {
        if (values.empty())
            return 0;
        auto it = values.lower_bound(t);
        if (it == values.end())
            return std::prev(it)->second;
        return it->second;
    }
    void Push(long t, int d)
    {
        for (auto it = values.lower_bound(t); it != values.end(); ++it)
            it->second += d;
    }
    // Keeps every later x at least `x` further on, then places t at x.
    void Place(long t, int x)
    {
        const int d = x - Ceiling(t);
        if (d > 0)
            Push(t, d);
        values[t] = x;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// A line

int CKaraokeLine::FindPosForTime(long time, bool update)
{
    const int n = static_cast<int>(m_entries.size());
    if (n <= 0)
        return 0;
    if (m_nCurrent < 0 || m_nCurrent >= n)
        m_nCurrent = std::clamp(m_nCurrent, 0, n - 1);
    int i = m_nCurrent;
    while (i >= 0 && m_entries[static_cast<std::size_t>(i)].syllable.GetStart() > time)
        --i;
    while (i + 1 < n && m_entries[static_cast<std::size_t>(i + 1)].syllable.GetStart() <= time)
        ++i;
    if (i < 0) {
        const Entry& first = m_entries.front();
        if (update)
            m_nCurrent = -1;
        return first.startX + static_cast<int>(time - first.syllable.GetStart());
    }
    const Entry& last = m_entries.back();
    if (i == n - 1 && last.syllable.GetDuration() > 0 &&
        time >= last.syllable.GetStart() + last.syllable.GetDuration())
        i = n;
    const int k = std::min(i, n - 1);
    const Entry& at = m_entries[static_cast<std::size_t>(k)];
    const long long x0 = at.startX;
    const long long t0 = at.syllable.GetStart();
    long long x1 = 0;
    long long t1 = 0;
    if (i + 1 < n) {
        x1 = m_entries[static_cast<std::size_t>(i + 1)].startX;
        t1 = m_entries[static_cast<std::size_t>(i + 1)].syllable.GetStart();
    } else {
        x1 = last.endX;
        t1 = t0 + last.syllable.GetDuration();
    }
    if (update)
        m_nCurrent = i;
    if (t1 == t0)
        return static_cast<int>(x0);
    return static_cast<int>(x0 + (x1 - x0) * (static_cast<long long>(time) - t0) / (t1 - t0));
}

// ---------------------------------------------------------------------------
// Life and settings

CMidiKaraokeView::CMidiKaraokeView()
{
    m_ball.LoadBitmapA(kBallBitmap);
    ReadSettings();
}

CMidiKaraokeView::~CMidiKaraokeView() = default;

COLORREF CMidiKaraokeView::GetKaraokeViewColor(CTheme::KaraokeViewRole role)
{
    const CTheme* theme = CTheme::Get();
    return CGProperties::GetDword(theme->GetPropertyIdForKaraokeRole(role), theme->GetDefaultKaraokeViewColor(role));
}

void CMidiKaraokeView::SetKaraokeViewColor(CTheme::KaraokeViewRole role, COLORREF colour)
{
    if (IPropertiesOwner* settings = Settings())
        settings->SetPropertyValue_dword(CTheme::Get()->GetPropertyIdForKaraokeRole(role), colour);
}

void CMidiKaraokeView::ReadSettings()
{
    // A setting the application does not keep leaves the view's own choice.
    m_bShowDashes = CGProperties::GetBool(kShowDashesSetting, m_bShowDashes);
    m_bBallMode = CGProperties::GetInt(kBallModeSetting, m_bBallMode ? 1 : 0) != 0;
    const int ownIndex = m_nBallFrequency == 1 ? 0 : m_nBallFrequency == 2 ? 1 : m_nBallFrequency == 4 ? 2 : m_nBallFrequency;
    m_nBallFrequency = FrequencyFromSetting(CGProperties::GetInt(kBallFrequencySetting, ownIndex));
    m_crBackground = GetKaraokeViewColor(CTheme::KaraokeViewRole::Background);
    m_crText = GetKaraokeViewColor(CTheme::KaraokeViewRole::LyricText);
    m_crCurrent = GetKaraokeViewColor(CTheme::KaraokeViewRole::CurrentLyric);
}

void CMidiKaraokeView::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    if (lHint == 0) {
        ReadSettings();
        const int size = FontSizeFromSetting(CGProperties::GetInt(kTextSizeSetting, m_nFontSize));
        if (size != m_nFontSize || m_pFont == nullptr) {
            ChangeFontSize(size);  // rebuilds the lines with the new font
            return;
        }
        RebuildLines();
        Invalidate();
        return;
    }
    if (lHint == 2) {
        auto* hint = dynamic_cast<CPlayTimeHint*>(pHint);
        if (hint == nullptr)
            return;
        const long time = static_cast<long>(hint->GetPlayTime());
        if (time >= 0 && time != m_nCurrentTime) {
            m_nCurrentTime = time;
            Invalidate(0);
        }
    }
}

void CMidiKaraokeView::RebuildLines()
{
    // One measure of the font for the whole rebuild.
    if (m_pFont != nullptr)
        m_pMetrics = std::make_unique<QFontMetrics>(m_pFont->ToQFont(GetSafeHwnd()));
    if (m_bBallMode)
        PrepareAlignedLines();
    else
        PrepareLines();
    m_pMetrics.reset();
    m_widths.clear();
}

void CMidiKaraokeView::ChangeFontSize(int size)
{
    if (size == m_nFontSize && m_pFont != nullptr)
        return;
    m_nFontSize = size;
    auto font = std::make_unique<CFont>();
    font->CreateFont(size, 0, 0, 0, 400, 0, 0, 0, 1, 4, 0, 0, 0, "Times New Roman");
    m_pFont = std::move(font);
    // Built before a font existed the lines would measure nothing.
    RebuildLines();
    Invalidate();
}

CSize CMidiKaraokeView::MeasureText(const CString& text) const
{
    if (m_pFont == nullptr)
        return CSize(0, 0);
    // Measured for the device the view draws on, so that drawn texts meet.
    const QString shown = QString::fromUtf8(text.GetString());
    if (m_pMetrics != nullptr) {
        // Songs repeat their words: each text is measured once a rebuild.
        auto known = m_widths.constFind(shown);
        if (known == m_widths.constEnd())
            known = m_widths.insert(shown, m_pMetrics->horizontalAdvance(shown));
        return CSize(known.value(), m_pMetrics->height());
    }
    const QFontMetrics metrics(m_pFont->ToQFont(GetSafeHwnd()));
    return CSize(metrics.horizontalAdvance(shown), metrics.height());
}

// ---------------------------------------------------------------------------
// Lines

void CMidiKaraokeView::PrepareLines()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    for (int p = 0; p < midi->GetNumParts(); ++p)
        PrepareLines(midi->GetPart(p));
}

void CMidiKaraokeView::PrepareLines(CMidiPart* part)
{
    if (part == nullptr)
        return;
    std::unique_ptr<CPlaybackOrder> order(part->GetPlaybackOrder());
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        if (CMidiTrack* track = part->GetTrack(i))
            PrepareLine(AddLine(track), order.get());
}

CKaraokeLine& CMidiKaraokeView::AddLine(CMidiTrack* track)
{
    if (CKaraokeLine* line = FindLine(track))
        return *line;
    const int a = std::max(0, track->GetAbsTrackNo());
    m_lines.resize(static_cast<std::size_t>(a) + 1);
    m_lines.insert(m_lines.begin() + a, CKaraokeLine(track));
    return m_lines[static_cast<std::size_t>(a)];
}

CKaraokeLine* CMidiKaraokeView::FindLine(CMidiTrack* track)
{
    if (track == nullptr)
        return nullptr;
    for (CKaraokeLine& line : m_lines)
        if (line.m_pTrack == track)
            return &line;
    return nullptr;
}

CString CMidiKaraokeView::GetSyllable(const CMidiSyllabe& syllable) const
{
    CString text = syllable.GetText();
    if (text == "_")
        text = CString();
    if (m_bShowDashes && syllable.GetSeparator() != '_')
        text += syllable.GetSeparator();
    return text;
}

void CMidiKaraokeView::PrepareLine(CKaraokeLine& line, CPlaybackOrder* order)
{
    line.m_entries.clear();
    CMidiTrack* track = line.m_pTrack;
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (part == nullptr) {
        line.m_nWidth = 0;
        line.m_nHeight = 0;
        return;
    }
    const bool ordered = order != nullptr && !order->IsEmpty();
    CMidiSystem* system = ordered ? GetMidiSystem(*order, 0) : part->GetFirstSystem();
    int x = 0;
    int height = 0;
    for (int i = 0; system != nullptr || (ordered && i < order->GetSize()); ++i) {
        if (system != nullptr) {
            const long systemTime = ordered ? order->GetTimeForSystem(i) : system->GetStartTime();
            int verse = ordered ? order->GetAt(i).pass : 0;
            CMidiMeasure* measure = system->GetMeasureByTrack(track);
            while (measure != nullptr && measure->IsRepeatLast())
                measure = measure->GetPrevMeasure();
            if (measure != nullptr) {
                const std::vector<MidiLyricSlice> lyrics = GetMeasureLyrics(measure);
                if (lyrics.empty()) {
                    CKaraokeLine::Entry entry;
                    entry.syllable = CMidiSyllabe(systemTime, measure->GetMeasureDuration(), CString(), ' ', verse);
                    entry.startX = x;
                    entry.endX = x + kPlaceholderWidth;
                    x += kPlaceholderWidth;
                    line.m_entries.push_back(entry);
                }
                for (const MidiLyricSlice& position : lyrics) {
                    verse = std::min(verse, static_cast<int>(position.size()) - 1);
                    if (verse < 0)
                        continue;
                    const CMidiSyllabe& source = position[static_cast<std::size_t>(verse)];
                    CString shown = GetSyllable(source);
                    CString text = source.GetText();
                    if (source.GetSeparator() != '-') {
                        shown += ' ';
                        text = shown;
                    }
                    CKaraokeLine::Entry entry;
                    entry.syllable = CMidiSyllabe(source.GetStart() + systemTime, source.GetDuration(), text,
                                                  source.GetSeparator(), source.GetLine());
                    const CSize size = MeasureText(shown);
                    entry.startX = x;
                    entry.endX = x + size.cx;
                    x += size.cx;
                    height = std::max(height, static_cast<int>(size.cy));
                    line.m_entries.push_back(entry);
                }
            }
        }
        if (ordered) {
            if (i + 1 >= order->GetSize())
                break;
            system = GetMidiSystem(*order, i + 1);
        } else {
            system = system->GetNextSystem();
        }
    }
    line.m_nWidth = x;
    line.m_nHeight = height;
}

void CMidiKaraokeView::PrepareAlignedLines()
{
    PrepareLines();
    AlignmentMap map;
    for (const CKaraokeLine& line : m_lines) {
        if (line.m_entries.size() < 2)
            continue;
        for (std::size_t e = 1; e < line.m_entries.size(); ++e) {
            const CKaraokeLine::Entry& entry = line.m_entries[e];
            const long t = entry.syllable.GetStart();
            const int X = std::max(entry.startX, map.Floor(t));
            map.Place(t, X);
            if (entry.syllable.GetDuration() > 0) {
                const long u = t + entry.syllable.GetDuration();
                map.Place(u, std::max(X + (entry.endX - entry.startX), map.Floor(u)));
            }
        }
    }
    if (map.values.empty())
        return;
    for (CKaraokeLine& line : m_lines) {
        if (line.m_entries.size() < 2)
            continue;
        for (std::size_t e = 1; e < line.m_entries.size(); ++e) {
            CKaraokeLine::Entry& entry = line.m_entries[e];
            const long t = entry.syllable.GetStart();
            const int width = entry.endX - entry.startX;
            const int start = std::max(entry.startX, map.values[t]);
            int end = start + width;
            if (entry.syllable.GetDuration() > 0)
                end = std::max(end, map.Floor(t + entry.syllable.GetDuration()));
            entry.startX = start;
            entry.endX = end;
        }
    }
}

// ---------------------------------------------------------------------------
// Painting

int CMidiKaraokeView::BallBounce(long time, long division, int frequency, int room)
{
    const long step = frequency > 0 ? division / frequency : 0;
    if (step <= 0 || room <= 0)
        return 0;
    const double angle = static_cast<double>(time) * (M_PI / 2) / static_cast<double>(step);
    return static_cast<int>(std::fabs(std::sin(angle)) * room);
}

COLORREF CMidiKaraokeView::FadeColor(COLORREF background, COLORREF text, int centerX, int ballX)
{
    if (centerX <= 0)
        return background;
    if (ballX <= 0)
        return text;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int b = static_cast<int>((background >> shift) & 0xFF);
        const int t = static_cast<int>((text >> shift) & 0xFF);
        const long long value = b + static_cast<long long>(t - b) * centerX / ballX;
        result |= static_cast<COLORREF>(std::clamp<long long>(value, 0, 255)) << shift;
    }
    return result;
}

int CMidiKaraokeView::PageOffset(int offset, int position, int margin, int right)
{
    const int step = right - margin;
    if (step <= 0)
        return offset;
    if (offset > -margin && position - offset < margin) {
        int next = 0;
        do {
            next = offset - step;
            offset = std::max(next, -margin);
        } while (next > -margin && position - offset < margin);
    }
    while (position - offset > right - margin)
        offset += step;
    return offset;
}

void CMidiKaraokeView::OnDraw(CDC* pDC)
{
    DrawForTime(pDC, m_nCurrentTime);
}

int CMidiKaraokeView::OnEraseBkgnd(CDC* pDC)
{
    if (pDC != nullptr) {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, m_crBackground);
    }
    return 1;
}

void CMidiKaraokeView::DrawBall(CDC* pDC, const CRect& rect, long time)
{
    CMidi* midi = GetMidi();
    if (pDC == nullptr || midi == nullptr)
        return;
    const int bounce = BallBounce(time, midi->GetDivision(), m_nBallFrequency, rect.Height() - kBallSize);
    m_lastBall = CPoint(rect.left, rect.bottom - kBallSize - bounce);
    if (m_ball.IsValid())
        pDC->DrawBitmap(CRect(m_lastBall.x, m_lastBall.y, m_lastBall.x + kBallSize, m_lastBall.y + kBallSize), m_ball,
                        CRect(CPoint(0, 0), m_ball.GetSize()));
}

void CMidiKaraokeView::DrawForTime(CDC* pDC, long time)
{
    if (pDC == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crBackground);
    CFont* oldFont = m_pFont != nullptr ? pDC->SelectObject(m_pFont.get()) : nullptr;
    const COLORREF oldBack = pDC->SetBkColor(m_crBackground);
    const COLORREF oldText = pDC->SetTextColor(m_crText);
    CMidi* midi = GetMidi();
    if (midi != nullptr) {
        const int m = client.Width() / 10;
        const int top3 = client.Height() / 3;
        int b = m;
        if (m_bBallMode) {
            long sum = -1;
            int count = 0;
            for (CKaraokeLine& line : m_lines)
                if (line.m_pTrack != nullptr && line.m_nHeight > 0) {
                    sum += line.FindPosForTime(time, true);
                    ++count;
                }
            const int p = count > 0 ? static_cast<int>(sum / count) : -1;
            m_nScrollOffset = PageOffset(m_nScrollOffset, p, m, client.right);
            b = p - m_nScrollOffset;
        }
        DrawBall(pDC, CRect(b, 0, b + kBallSize, top3), time);
        int y = top3;
        for (CKaraokeLine& line : m_lines) {
            if (line.m_pTrack == nullptr || line.m_nHeight <= 0)
                continue;
            const int offset = m_bBallMode ? m_nScrollOffset : line.FindPosForTime(time, true) - b;
            const int n = static_cast<int>(line.m_entries.size());
            const int c = line.m_nCurrent;
            auto draw = [&](int index, COLORREF colour) {
                const CKaraokeLine::Entry& entry = line.m_entries[static_cast<std::size_t>(index)];
                CRect rect(entry.startX - offset, y, entry.endX - offset, y + line.m_nHeight);
                const CString text = GetSyllable(entry.syllable);
                if (!text.IsEmpty()) {
                    pDC->SetTextColor(colour);
                    pDC->DrawText(text, -1, &rect, 0);
                }
                return rect;
            };
            if (c >= 0 && c < n)
                draw(c, m_crCurrent);
            for (int i = std::min(c, n) - 1; i >= 0; --i) {
                const CKaraokeLine::Entry& entry = line.m_entries[static_cast<std::size_t>(i)];
                if (entry.endX - offset < client.left)
                    break;
                const int centre = (entry.startX + entry.endX) / 2 - offset;
                draw(i, FadeColor(m_crBackground, m_crText, centre, b));
            }
            for (int i = std::max(c + 1, 0); i < n; ++i) {
                if (line.m_entries[static_cast<std::size_t>(i)].startX - offset > client.right)
                    break;
                draw(i, m_crText);
            }
            y += line.m_nHeight;
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// Options

void CMidiKaraokeView::OnOptionsColor(unsigned id)
{
    if (id < kColorFirst || id > kColorLast)
        return;
    const auto role = static_cast<CTheme::KaraokeViewRole>(id - kColorFirst);
    CQNColorDlg dialog(GetKaraokeViewColor(role), 0, this);
    if (dialog.DoModal() != 1)
        return;
    SetKaraokeViewColor(role, dialog.GetColor());
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnOptionsTextsize(unsigned id)
{
    if (id < kTextSizeLargest || id > kTextSizeSmallest)
        return;
    if (IPropertiesOwner* settings = Settings())
        settings->SetPropertyValue_int(kTextSizeSetting, static_cast<int>(kTextSizeSmallest - id));
    ChangeFontSize(60 - 10 * static_cast<int>(id - kTextSizeLargest));
}

void CMidiKaraokeView::OnUpdateOptionsTextsize(CCmdUI* pCmdUI, unsigned id)
{
    pCmdUI->SetRadio(m_nFontSize == 60 - 10 * static_cast<int>(id - kTextSizeLargest) ? 1 : 0);
}

void CMidiKaraokeView::OnOptionsBallfrequency(unsigned id)
{
    if (id < kFrequencyQuarter || id > kFrequencySixteenth)
        return;
    const int index = static_cast<int>(id - kFrequencyQuarter);
    m_nBallFrequency = FrequencyFromSetting(index);
    if (IPropertiesOwner* settings = Settings())
        settings->SetPropertyValue_int(kBallFrequencySetting, index);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateOptionsBallfrequency(CCmdUI* pCmdUI, unsigned id)
{
    pCmdUI->SetRadio(m_nBallFrequency == FrequencyFromSetting(static_cast<int>(id - kFrequencyQuarter)) ? 1 : 0);
}

void CMidiKaraokeView::OnOptionsScrollMode(unsigned id)
{
    if (id != kScrollLyrics && id != kScrollBall)
        return;
    m_bBallMode = id == kScrollBall;
    if (IPropertiesOwner* settings = Settings())
        settings->SetPropertyValue_int(kBallModeSetting, m_bBallMode ? 1 : 0);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateOptionsScrollMode(CCmdUI* pCmdUI, unsigned id)
{
    pCmdUI->SetRadio(m_bBallMode == (id == kScrollBall) ? 1 : 0);
}

void CMidiKaraokeView::OnShowDashesAndUnderlines()
{
    m_bShowDashes = !m_bShowDashes;
    if (IPropertiesOwner* settings = Settings())
        settings->SetPropertyValue_bool(kShowDashesSetting, m_bShowDashes);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateShowDashesAndUnderlines(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowDashes ? 1 : 0);
}

void CMidiKaraokeView::RegisterActions(QNQtActionManager& registry)
{
    using V = CMidiKaraokeView;
    for (unsigned id = kColorFirst; id <= kColorLast; ++id)
        registry.RegisterAction<V>(id, [id](V* v) { v->OnOptionsColor(id); });
    for (unsigned id = kTextSizeLargest; id <= kTextSizeSmallest; ++id)
        registry.RegisterAction<V>(
            id, [id](V* v) { v->OnOptionsTextsize(id); }, [id](V* v, CCmdUI* ui) { v->OnUpdateOptionsTextsize(ui, id); });
    for (unsigned id = kFrequencyQuarter; id <= kFrequencySixteenth; ++id)
        registry.RegisterAction<V>(
            id, [id](V* v) { v->OnOptionsBallfrequency(id); },
            [id](V* v, CCmdUI* ui) { v->OnUpdateOptionsBallfrequency(ui, id); });
    for (unsigned id : {kScrollLyrics, kScrollBall})
        registry.RegisterAction<V>(
            id, [id](V* v) { v->OnOptionsScrollMode(id); },
            [id](V* v, CCmdUI* ui) { v->OnUpdateOptionsScrollMode(ui, id); });
    registry.RegisterAction<V>(kShowDashes, [](V* v) { v->OnShowDashesAndUnderlines(); },
                               [](V* v, CCmdUI* ui) { v->OnUpdateShowDashesAndUnderlines(ui); });
}

} // namespace qn
