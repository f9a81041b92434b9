// The list of the image-association dialog: one row per scan entry of a
// part.  So far the rows only; the dialog and its list control come later.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CImgList
{
public:
    struct Row
    {
        CString path;
        int pageNumber;   // page inside the file, counted from 1; 0 for no scan
        int pageCount;    // pages the file had when last read
        int partNumber;
        int pageIndex;    // the part's page the entry belongs to
        int state = 0;    // above 0: the user chose this file and page for it
    };

    void AddItem(const char* path, int pageNumber, int pageCount, int partNumber, int pageIndex);
    const std::vector<Row>& GetRows() const { return m_rows; }
    std::vector<Row>& GetRows() { return m_rows; }

private:
    std::vector<Row> m_rows;
};

} // namespace qn
