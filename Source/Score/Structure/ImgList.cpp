#include "Score/Structure/ImgList.h"

namespace qn {

void CImgList::AddItem(const char* path, int pageNumber, int pageCount, int partNumber, int pageIndex)
{
    m_rows.push_back(Row{CString(path != nullptr ? path : ""), pageNumber, pageCount, partNumber, pageIndex});
}

} // namespace qn
