// The colour chooser of the karaoke view, the track play controls and the
// instrument templates: the framework's colour dialog on a 0x00BBGGRR
// colour.
#pragma once

#include "Mac/MacMFC/Controls/ColorDialog.h"

namespace qn {

class CQNColorDlg : public CColorDialog
{
public:
    // Starts on the colour's low 24 bits; the flags are not used.
    explicit CQNColorDlg(COLORREF initial = 0, unsigned int flags = 0, CWnd* pParent = nullptr);
};

} // namespace qn
