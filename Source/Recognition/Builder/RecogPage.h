// Where the systems and staves of the page under recognition lie on its
// image: one record per page, made with the page's score structure and
// dropped when the page ends.  Staves are numbered over the whole page, the
// staves of system 0 first.  Image rows become fine staff pitches here
// (0x800400 at a stave's middle, 512 per line space, upwards growing).
#pragma once

#include "Mac/MacMFC/Core/VireoUtil.h"

#include <memory>
#include <vector>

namespace qn {

class CRecogSystem;

class CRecogStaff
{
public:
    static constexpr int kMiddlePitch = 0x800400;

    CRecogStaff(CRecogSystem* system, bool ossia, int lineCount, int lineDistance)
        : m_system(system), m_ossia(ossia), m_lineCount(lineCount), m_lineDistance(lineDistance)
    {
    }

    // The fine pitch of an image row.
    int GetPitchExForY(int y) const;
    // The same for a row counted from the stave's top.
    int GetPitchExForLocalY(int y) const;
    // The stave's place in its system, or -1.
    int NumberInSystem() const;
    bool IsLastInSystem() const;

    QNRECT rect{0, 0, 0, 0};
    int number = -1;
    CRecogSystem* GetSystem() const { return m_system; }
    bool IsOssia() const { return m_ossia; }
    int GetLineCount() const { return m_lineCount; }
    int GetLineDistance() const { return m_lineDistance; }

private:
    CRecogSystem* m_system;
    bool m_ossia;
    int m_lineCount;
    int m_lineDistance;
};

class CRecogSystem
{
public:
    CRecogStaff* AddNewStaff(const QNRECT& rect, int number, bool ossia, int lineCount, int lineDistance);
    // The same with the stave at the index (appended at or past the end).
    CRecogStaff* InsertNewStaff(int index, const QNRECT& rect, int number, bool ossia, int lineCount,
                                int lineDistance);
    int GetStaffCount() const { return static_cast<int>(m_staves.size()); }
    // Null outside the list.
    CRecogStaff* GetStaff(int index) const;
    // The stave whose middle is nearest to y, the first on equal distances;
    // null without staves.
    CRecogStaff* GetClosestStaff(int y) const;
    // The union of the staves' rectangles.
    const QNRECT& GetBounds() const { return m_bounds; }

private:
    void Grow(const QNRECT& rect);

    QNRECT m_bounds{0, 0, 0, 0};
    std::vector<std::unique_ptr<CRecogStaff>> m_staves;
};

class CRecogPage
{
public:
    CRecogSystem* AddNewSystem();
    int GetSystemCount() const { return static_cast<int>(m_systems.size()); }
    // Null outside the list.
    CRecogSystem* GetSystem(int index) const;

    int NumOfStaffs() const;
    // Stave n of the page numbering, or null.
    CRecogStaff* GetStaffNo(int n) const;
    // The system holding stave n, or -1.
    int GetSystemNo(int n) const;
    // The page numbers of the first and last stave of system s (a valid
    // index).
    void GetSystemRange(int s, int& first, int& last) const;
    // The number of the stave whose middle is nearest to y; 0 without
    // systems.
    int GetClosestStaffNo(int y) const;
    // A text belongs to the first non-ossia stave whose bottom lies below
    // it, else to the last stave; 0 without staves.
    int GetStaffForText(int y) const;
    // A lyric line belongs to the nearest non-ossia stave above it; -1 none.
    int GetStaffForLyric(int y) const;
    // A chord symbol belongs to the nearest non-ossia stave below it; -1
    // none.
    int GetStaffForGuitar(int y) const;

private:
    std::vector<std::unique_ptr<CRecogSystem>> m_systems;
};

} // namespace qn
