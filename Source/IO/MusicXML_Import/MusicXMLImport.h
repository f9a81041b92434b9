// The MusicXML importer: a partwise MusicXML file into the parts of a
// score.  So far the least of it: it reads the file and accepts a
// "score-partwise" document (building no parts yet); anything else fails.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CProgressInterface;
class CScore;
class CScoreOperator;

class CMusicXMLImport
{
public:
    // A MusicXML file larger than this is not read.
    static constexpr long long kMaxFileSize = 64LL * 1024 * 1024;

    CMusicXMLImport(CScore* score, CProgressInterface* progress) : m_pScore(score), m_pProgress(progress) {}

    // True when the file was imported into the score.
    bool Import(CScoreOperator* op, const CString& path);

private:
    CScore* m_pScore;
    CProgressInterface* m_pProgress;
};

} // namespace qn
