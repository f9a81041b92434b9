// The part-linking dialog: which parts of a score form its super system.
#pragma once

#include "Dialogs/Structure/ScoreContextDlg.h"

namespace qn {

class CRelinkDlg : public CScoreContextDlg
{
    DECLARE_DYNAMIC(CRelinkDlg)
public:
    using CScoreContextDlg::CScoreContextDlg;
};

} // namespace qn
