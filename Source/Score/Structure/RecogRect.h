// Where on which scanned page an object was recognized.
//
// Inside a record the area is the page as a 16-bit number (-1: none) and,
// only for a page other than -1, the coordinates as 32-bit numbers in the
// order left, right, top, bottom.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <memory>

namespace qn {

class CENFLoader;
class CENFSaver;

struct CRecogRect
{
    CRecogRect() = default;
    CRecogRect(int page, const CRect& rect) : m_rect(rect), m_nPage(page) {}

    // Grows this area to the bounding rectangle of both; an area without a
    // page takes the other one whole, and one with page -1 adds nothing.
    // The pages are not compared.
    void Union(const CRecogRect& other);

    void Save(CENFSaver& saver) const;
    // An area stored without a page reads as the default area.
    void Load(CENFLoader& loader);

    bool operator==(const CRecogRect& other) const { return m_nPage == other.m_nPage && m_rect == other.m_rect; }
    bool operator!=(const CRecogRect& other) const { return !(*this == other); }

    CRect m_rect{0, 0, 0, 0};  // pixels of the page image
    int m_nPage = -1;          // -1: no recognition area
};

// The recognition area of one of a score's many notes or stems: only the
// symbols of a recognized page have one, so it takes a block of its own
// while it is anything but the default area, and one pointer in the others.
class CRareRecogRect
{
public:
    const CRecogRect& Get() const { return m_pArea != nullptr ? *m_pArea : kNone; }
    void Set(const CRecogRect& area)
    {
        if (area == kNone)
            m_pArea.reset();
        else if (m_pArea != nullptr)
            *m_pArea = area;
        else
            m_pArea = std::make_unique<CRecogRect>(area);
    }
    bool IsHeld() const { return m_pArea != nullptr; }

    void Save(CENFSaver& saver) const { Get().Save(saver); }
    void Load(CENFLoader& loader)
    {
        CRecogRect area;
        area.Load(loader);
        Set(area);
    }

private:
    static inline const CRecogRect kNone{};
    std::unique_ptr<CRecogRect> m_pArea;
};

} // namespace qn
