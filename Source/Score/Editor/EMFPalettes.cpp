#include "Score/Editor/EMFPalettes.h"

namespace qn {

CEMFPalettes* CEMFPalettes::GetInstance()
{
    static CEMFPalettes palettes;
    return &palettes;
}

} // namespace qn
