// The drawing context of one printed or previewed page: a printing context
// over a painter it borrows and hands back when it goes.
#pragma once

#include "Mac/MacMFC/GDI/DC.h"

namespace qn {

class CPrintPageDC : public CDC
{
public:
    explicit CPrintPageDC(void* painter) : CDC(nullptr, painter, nullptr) { SetPrinting(1); }
    ~CPrintPageDC() override { Detach(); }
};

} // namespace qn
