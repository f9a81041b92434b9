#include "Score/Settings/DrumPatternList.h"

#include "Score/Records/ENFNumbers.h"

#include <algorithm>
#include <map>
#include <string>

namespace qn {

namespace {

constexpr unsigned short kLastVersionWithSinglePattern = 295;

uint32_t First(const CDrumData& entry)
{
    return static_cast<uint32_t>(entry.m_nFirstMeasure);
}

uint32_t Last(const CDrumData& entry)
{
    return static_cast<uint32_t>(entry.m_nLastMeasure);
}

bool IsSilent(const CDrumData& entry)
{
    return entry.GetName().IsEmpty();
}

bool IsOpenEnded(const CDrumData& entry)
{
    return Last(entry) == CDrumPatternList::kToTheEnd;
}

// Signed, as a range is empty when its first measure lies above its last.
bool IsEmptyRange(const CDrumData& entry)
{
    return entry.m_nFirstMeasure > entry.m_nLastMeasure;
}

CDrumData MakeEntry(const CString& name, uint32_t first, uint32_t last)
{
    CDrumData entry;
    entry.SetName(name);
    entry.Load(true);  // a missing file leaves the entry without events
    entry.m_nFirstMeasure = static_cast<int32_t>(first);
    entry.m_nLastMeasure = static_cast<int32_t>(last);
    return entry;
}

CDrumData Silence(int64_t first, int64_t last)
{
    CDrumData entry;
    entry.m_nFirstMeasure = static_cast<int32_t>(first);
    entry.m_nLastMeasure = static_cast<int32_t>(last);
    return entry;
}

} // namespace

CDrumPatternList& CDrumPatternList::operator=(const CDrumPatternList& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
        m_nCursor = static_cast<std::size_t>(-1);
        m_nSelected = -1;
    }
    return *this;
}

bool CDrumPatternList::operator==(const CDrumPatternList& other) const
{
    // The placements decide; the silences only fill the rest.
    const auto named = [](const CDrumPatternList& list) {
        std::vector<const CDrumData*> entries;
        for (const CDrumData& entry : list.m_entries)
            if (!IsSilent(entry))
                entries.push_back(&entry);
        return entries;
    };
    const std::vector<const CDrumData*> mine = named(*this);
    const std::vector<const CDrumData*> theirs = named(other);
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const CDrumData* a, const CDrumData* b) {
                          return a->GetName() == b->GetName() && a->m_nFirstMeasure == b->m_nFirstMeasure &&
                                 a->m_nLastMeasure == b->m_nLastMeasure;
                      });
}

// ---------------------------------------------------------------------------
// Building

void CDrumPatternList::SortByFirst()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CDrumData& a, const CDrumData& b) { return First(a) < First(b); });
}

void CDrumPatternList::Place(CDrumData entry, bool removeSilents)
{
    m_entries.push_back(std::move(entry));
    SortByFirst();
    CorrectEnds(removeSilents);
}

void CDrumPatternList::Add(const CString& name, uint32_t first)
{
    Place(MakeEntry(name, first, kToTheEnd), !name.IsEmpty());
}

void CDrumPatternList::Add(const CString& name, uint32_t first, uint32_t last)
{
    if (!m_entries.empty())
        m_entries.back().m_nLastMeasure = static_cast<int32_t>(static_cast<int64_t>(first) - 1);
    Place(MakeEntry(name, first, last), !name.IsEmpty());
}

void CDrumPatternList::Add(const CString& name)
{
    const uint32_t first = m_entries.empty() ? 0 : First(m_entries.back()) + 1;
    Add(name, first);
}

bool CDrumPatternList::CorrectEnds(bool removeSilents)
{
    const auto eraseEmpty = [this] {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), IsEmptyRange), m_entries.end());
    };
    // Each pass that changes a range shortens or empties an entry; the
    // passes end when one changes nothing.
    for (;;) {
        if (removeSilents)
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), IsSilent), m_entries.end());
        if (m_entries.size() < 2) {
            eraseEmpty();
            return AddSilents();
        }
        bool changed = false;
        for (std::size_t i = 0; i + 1 < m_entries.size(); ++i) {
            CDrumData& p = m_entries[i];
            CDrumData& q = m_entries[i + 1];
            if (Last(p) >= First(q)) {
                p.m_nLastMeasure = static_cast<int32_t>(static_cast<int64_t>(First(q)) - 1);
                changed = true;
            }
            if (p.GetName() == q.GetName() &&
                static_cast<int64_t>(p.m_nLastMeasure) + 1 == static_cast<int64_t>(q.m_nFirstMeasure)) {
                q.m_nFirstMeasure = p.m_nFirstMeasure;
                p.m_nLastMeasure = static_cast<int32_t>(static_cast<int64_t>(p.m_nFirstMeasure) - 1);
                changed = true;
            }
        }
        eraseEmpty();
        if (!changed)
            return AddSilents();
        removeSilents = true;
    }
}

bool CDrumPatternList::AddSilents()
{
    std::vector<CDrumData> silences;
    if (m_entries.empty()) {
        silences.push_back(Silence(0, kToTheEnd));
    } else {
        if (First(m_entries.front()) != 0)
            silences.push_back(Silence(0, static_cast<int64_t>(First(m_entries.front())) - 1));
        for (std::size_t i = 0; i + 1 < m_entries.size(); ++i) {
            const int64_t after = static_cast<int64_t>(m_entries[i].m_nLastMeasure) + 1;
            const int64_t next = First(m_entries[i + 1]);
            if (after < next)
                silences.push_back(Silence(after, next - 1));
        }
        if (!IsOpenEnded(m_entries.back()))
            silences.push_back(Silence(static_cast<int64_t>(m_entries.back().m_nLastMeasure) + 1, kToTheEnd));
    }
    if (silences.empty())
        return false;
    for (CDrumData& silence : silences)
        m_entries.push_back(std::move(silence));
    SortByFirst();
    // A new silence beside an old one is one silence.
    for (std::size_t i = 0; i + 1 < m_entries.size();) {
        CDrumData& p = m_entries[i];
        const CDrumData& q = m_entries[i + 1];
        if (IsSilent(p) && IsSilent(q) && static_cast<int64_t>(p.m_nLastMeasure) + 1 == q.m_nFirstMeasure) {
            p.m_nLastMeasure = q.m_nLastMeasure;
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    return true;
}

void CDrumPatternList::RemoveAll()
{
    m_entries.clear();
    CorrectEnds(false);
}

// ---------------------------------------------------------------------------
// Enumeration

void CDrumPatternList::BeginEnumeration()
{
    m_nCursor = 0;
}

void CDrumPatternList::SetEnumerationAtMeasure(uint32_t measure)
{
    m_nCursor = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (First(m_entries[i]) <= measure && measure <= Last(m_entries[i])) {
            m_nCursor = i;
            return;
        }
}

bool CDrumPatternList::GetNext(CDrumData*& entry)
{
    if (m_nCursor >= m_entries.size()) {
        entry = nullptr;
        return false;
    }
    entry = &m_entries[m_nCursor++];
    return true;
}

// ---------------------------------------------------------------------------
// Selection

void CDrumPatternList::SetSelected(int index)
{
    if (index < 0)
        m_nSelected = -1;
    else
        m_nSelected = std::min(index, static_cast<int>(m_entries.size()) - 1);
}

CDrumData* CDrumPatternList::GetSelected()
{
    return m_nSelected >= 0 && m_nSelected < static_cast<int>(m_entries.size()) ? &m_entries[m_nSelected] : nullptr;
}

bool CDrumPatternList::RemoveSelected()
{
    CDrumData* selected = GetSelected();
    if (selected == nullptr)
        return false;
    if (IsSilent(*selected) && IsOpenEnded(*selected) && m_nSelected > 0)
        m_entries[static_cast<std::size_t>(m_nSelected) - 1].m_nLastMeasure = kToTheEnd;
    selected->Remove();
    CorrectEnds(true);
    SetSelected(m_nSelected);
    return true;
}

bool CDrumPatternList::SwapSelectedWith(std::size_t other)
{
    CDrumData& a = m_entries[static_cast<std::size_t>(m_nSelected)];
    CDrumData& b = m_entries[other];
    std::swap(a.m_nFirstMeasure, b.m_nFirstMeasure);
    std::swap(a.m_nLastMeasure, b.m_nLastMeasure);
    SortByFirst();
    CorrectEnds(false);
    SetSelected(static_cast<int>(other));
    return true;
}

bool CDrumPatternList::SwapSelectedWithNext()
{
    if (GetSelected() == nullptr || IsSelectedLast())
        return false;
    return SwapSelectedWith(static_cast<std::size_t>(m_nSelected) + 1);
}

bool CDrumPatternList::SwapSelectedWithPrev()
{
    if (GetSelected() == nullptr || IsSelectedFirst())
        return false;
    return SwapSelectedWith(static_cast<std::size_t>(m_nSelected) - 1);
}

bool CDrumPatternList::IsSelectedFirst() const
{
    return m_nSelected == 0;
}

bool CDrumPatternList::IsSelectedLast() const
{
    return m_nSelected < 0 || m_nSelected + 1 >= static_cast<int>(m_entries.size());
}

CDrumData* CDrumPatternList::GetNextToSelected()
{
    return GetSelected() != nullptr && !IsSelectedLast() ? &m_entries[static_cast<std::size_t>(m_nSelected) + 1]
                                                         : nullptr;
}

CDrumData* CDrumPatternList::GetPrevToSelected()
{
    return GetSelected() != nullptr && m_nSelected > 0 ? &m_entries[static_cast<std::size_t>(m_nSelected) - 1]
                                                       : nullptr;
}

uint32_t CDrumPatternList::GetMinBeginMeasureForSelected() const
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return 0;
    for (int i = m_nSelected - 1; i >= 0; --i)
        if (!IsSilent(m_entries[static_cast<std::size_t>(i)]))
            return First(m_entries[static_cast<std::size_t>(i)]) + 1;
    return 0;
}

uint32_t CDrumPatternList::GetMaxEndMeasureForSelected() const
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return kMaxDialogMeasure;
    const CDrumData& selected = m_entries[static_cast<std::size_t>(m_nSelected)];
    if (IsOpenEnded(selected))
        return kMaxDialogMeasure;
    for (std::size_t i = static_cast<std::size_t>(m_nSelected) + 1; i < m_entries.size(); ++i) {
        if (IsOpenEnded(m_entries[i]))
            return kMaxDialogMeasure;
        if (!IsSilent(m_entries[i]))
            return Last(m_entries[i]) - 1;
    }
    return Last(selected);
}

// ---------------------------------------------------------------------------
// Queries

bool CDrumPatternList::IsUsefull()
{
    for (CDrumData& entry : m_entries) {
        if (entry.IsUsefull())
            return true;
        if (!IsSilent(entry)) {
            entry.Load(true);
            if (entry.IsUsefull())
                return true;
        }
    }
    return false;
}

CDrumData* CDrumPatternList::GetAtMeasure(uint32_t measure)
{
    for (CDrumData& entry : m_entries)
        if (First(entry) <= measure && measure <= Last(entry))
            return &entry;
    return nullptr;
}

unsigned int CDrumPatternList::GetNumOfNonSilentTracks() const
{
    return static_cast<unsigned int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const CDrumData& e) { return !IsSilent(e); }));
}

// ---------------------------------------------------------------------------
// Score file

void CDrumPatternList::Save(CENFSaver& saver) const
{
    // A count the 2 bytes cannot hold writes as many entries as they count.
    const uint16_t count = static_cast<uint16_t>(std::min<unsigned int>(GetNumOfNonSilentTracks(), 0xFFFF));
    PutENFNumber<uint16_t>(saver, count);
    uint16_t written = 0;
    for (const CDrumData& entry : m_entries) {
        if (IsSilent(entry) || written == count)
            continue;
        PutENFNumber<uint32_t>(saver, First(entry));
        PutENFNumber<uint32_t>(saver, Last(entry));
        saver.AddString(std::string(entry.GetName().GetString()), CEncodingConversion::UTF_8);
        ++written;
    }
}

void CDrumPatternList::Load(CENFLoader& loader)
{
    m_entries.clear();
    m_nCursor = static_cast<std::size_t>(-1);
    m_nSelected = -1;
    CorrectEnds(false);
    if (loader.m_version <= kLastVersionWithSinglePattern) {
        const std::string name = loader.GetString(CEncodingConversion::UTF_8);
        if (!name.empty())
            Add(CString(name));
        return;
    }
    // The entries arrive in order; they are placed together (a pattern file read once per name) and the
    // normalisation repairs stored ranges that overlap or are unordered,
    // later entries cutting earlier ones.
    const uint16_t count = GetENFNumber<uint16_t>(loader);
    std::map<std::string, CDrumData> patterns;
    std::vector<CDrumData> entries;
    entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t first = GetENFNumber<uint32_t>(loader);
        const uint32_t last = GetENFNumber<uint32_t>(loader);
        const std::string name = loader.GetString(CEncodingConversion::UTF_8);
        if (first > kToTheEnd)
            continue;  // past every measure: an empty placement
        // The entry before ends where this one starts when it runs into it;
        // a gap between them is a silence.
        if (!entries.empty() && Last(entries.back()) >= first)
            entries.back().m_nLastMeasure = static_cast<int32_t>(static_cast<int64_t>(first) - 1);
        auto found = patterns.find(name);
        if (found == patterns.end())
            found = patterns.emplace(name, MakeEntry(CString(name), 0, kToTheEnd)).first;
        CDrumData entry = found->second;
        entry.m_nFirstMeasure = static_cast<int32_t>(first);
        entry.m_nLastMeasure = static_cast<int32_t>(last);
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return;
    m_entries = std::move(entries);
    SortByFirst();
    CorrectEnds(true);
}

} // namespace qn
