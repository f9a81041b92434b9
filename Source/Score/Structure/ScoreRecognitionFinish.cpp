#include "Score/Structure/Score.h"

namespace qn {

void CScore::FinishRecognition(CDC*)
{
    // Texts keep the sizes they were made with until the score measures its
    // texts with a drawing context.
    RearrangePages(nullptr);
}

} // namespace qn
