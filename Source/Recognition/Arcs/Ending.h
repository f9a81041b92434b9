// One first, second ... ending (volta bracket) found on a recognition page:
// a line over a stave with a hook down at its beginning, usually one at its
// end, and its numbers under the line beside the first hook.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <list>

namespace qn {

class CLocPage;
class CLocScoreCreator;

class CEnding
{
public:
    CEnding() = default;
    CEnding(const CEnding&) = default;
    CEnding& operator=(const CEnding&) = default;
    virtual ~CEnding() = default;

    void SetStave(int n) { m_stave = n; }
    int GetStave() const { return m_stave; }
    void SetBeg(bool b) { m_beginning = b; }
    bool GetBeg() const { return m_beginning; }
    void SetEnd(bool e) { m_end = e; }
    bool GetEnd() const { return m_end; }
    void SetRect(const CRect& r) { m_rect = r; }
    const CRect& GetRect() const { return m_rect; }
    // Bit n - 1 for each number n read (1 to 8); 0 when none was read.
    void SetNumbers(unsigned char numbers) { m_numbers = numbers; }
    unsigned char GetNumbers() const { return m_numbers; }
    // r lies inside the bracket, edges included.
    bool IsEnding(const CRect& r) const
    {
        return r.left >= m_rect.left && r.right <= m_rect.right && r.top >= m_rect.top && r.bottom <= m_rect.bottom;
    }
    // Written into the builder's slot unless the page holds a guitar frame
    // there.
    void InsertToEMF(CLocScoreCreator& creator, int slot, CLocPage* page) const;

private:
    int m_stave = 0;
    CRect m_rect{0, 0, 0, 0};
    std::list<int> m_list;
    unsigned char m_numbers = 0;
    bool m_beginning = false;
    bool m_end = false;
};

} // namespace qn
