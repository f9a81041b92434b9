#include "Score/Editor/Clipboard.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

CClipboard::~CClipboard()
{
    Kill();
}

void CClipboard::Kill()
{
    m_bEmpty = true;
}

void CClipboard::Paste(CMeasure*, unsigned long position, CScoreOperator*, bool replace)
{
    RecordStandInCall("CClipboard::Paste(measure, " + std::to_string(position) + ", " +
                      (replace ? "replace" : "insert") + ")");
}

void CClipboard::Paste(CSystemManager*, unsigned long systemIndex, CScoreOperator*, bool replace)
{
    RecordStandInCall("CClipboard::Paste(systems, " + std::to_string(systemIndex) + ", " +
                      (replace ? "replace" : "insert") + ")");
}

} // namespace qn
