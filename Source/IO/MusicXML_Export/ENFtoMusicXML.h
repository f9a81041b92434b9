// The MusicXML exporter: one part of a score into a MusicXML file of its
// own.  So far the least of it: it records the export and writes nothing.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CProgressInterface;
class CScore;

class CENFtoMusicXML
{
public:
    CENFtoMusicXML(CScore* score, const char* path) : m_pScore(score), m_strPath(path) {}

    // Writes the part of the index; false on failure (so far: no score or
    // an index outside its parts).
    bool Export(CProgressInterface* progress, int partIndex);

private:
    CScore* m_pScore;
    CString m_strPath;
};

} // namespace qn
