#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

bool CENFtoMusicXML::Export(CProgressInterface*, int partIndex)
{
    RecordStandInCall("CENFtoMusicXML::Export(" + std::to_string(partIndex) + ")");
    return m_pScore != nullptr && partIndex >= 0 && partIndex < m_pScore->GetPartCount();
}

} // namespace qn
