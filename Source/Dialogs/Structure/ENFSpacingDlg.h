// The line and staff spacing dialog of the current system.
#pragma once

#include "Dialogs/Structure/ScoreContextDlg.h"

namespace qn {

class CENFSpacingDlg : public CScoreContextDlg
{
    DECLARE_DYNAMIC(CENFSpacingDlg)
public:
    using CScoreContextDlg::CScoreContextDlg;
};

} // namespace qn
