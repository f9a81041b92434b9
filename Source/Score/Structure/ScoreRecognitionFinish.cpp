#include "Score/Structure/Score.h"

namespace qn {

void CScore::FinishRecognition(CDC* dc)
{
    RecalculateTextsSizes(dc);
    for (int pass = 0; pass < 2; ++pass)
        RearrangePages(nullptr);
}

} // namespace qn
