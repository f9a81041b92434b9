#include "Score/Structure/Measure.h"

namespace qn {

// The trimming of spanning symbols at the ends of a copied range comes
// with the measure's trimming work; until then the measures keep them.
void CMeasure::LeftTrimLongSymbols(CScoreOperator*, CScoreObjectList*) {}

void CMeasure::RightTrimLongSymbols(CScoreOperator*, CScoreObjectList*) {}

} // namespace qn
