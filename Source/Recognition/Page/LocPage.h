// The recognition page of a context: its recognition staves and symbol
// managers.  So far the least of it: it keeps what it is built with and
// records its calls (StandInCalls.h); it recognizes nothing.
#pragma once

namespace qn {

class CRLE;
class CStaffCuts;
class CRecogRoutines;

class CLocPage
{
public:
    CLocPage(CRLE* rle, CStaffCuts* staffCuts, CRecogRoutines* context);

    // Empties everything recognized on the page.
    void Clear();
    // Empties the list of objects to be erased from the page image.
    void ClearLocRemover();
    // Releases the page's stored copy of the page bitmap.
    void ClearStoredBmp();

    CRLE* GetRLE() const { return m_rle; }
    CStaffCuts* GetStaffCuts() const { return m_staffCuts; }
    CRecogRoutines* GetContext() const { return m_context; }

private:
    CRLE* m_rle;
    CStaffCuts* m_staffCuts;
    CRecogRoutines* m_context;
};

} // namespace qn
