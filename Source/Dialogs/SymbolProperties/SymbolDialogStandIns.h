// The symbol dialog the insertion tools and the property commands open that
// is not built yet: the metronome mark's tempo.  So far the least of it: no
// form; it records its run and is answered through the modal seam
// (ModalRequest::Kind::Dialog, caption and text the class name, detail a
// QVariantMap of the values it opens with, named as its members).  The
// answer is the end code, or a QVariantMap with "result" (the end code) and
// the values it ends with; without an answer nothing is shown and the end is
// IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Chunks/NoteValues.h"

#include <QtCore/QVariantMap>

namespace qn {

// A metronome mark: the beat unit (a note value; "unit"), its dots
// ("dots") and the beats per minute ("tempo").
class CTempoDlg : public CDialog
{
    DECLARE_DYNAMIC(CTempoDlg)
public:
    explicit CTempoDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    ENF_DURATION m_nUnit = kQuarter;
    int m_nDots = 0;
    int m_nTempo = 120;
};

// Runs a stand-in dialog through the modal seam: records
// "<name>::<member>(<values>)", asks with the values and gives the end code
// and, from a map answer, the values it ends with.
int RunStandInDialog(const char* name, QVariantMap& values, const char* member = "DoModal");

} // namespace qn
