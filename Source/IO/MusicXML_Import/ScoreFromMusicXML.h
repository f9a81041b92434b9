// Opening a score from a partwise MusicXML file, as the document's open
// road and the programs that read MusicXML do.
#pragma once

#include "Score/Structure/Score.h"

namespace qn {

class CQuillatone4Doc;
class CString;

// Builds the score from a partwise MusicXML file on the progress worker
// (changes are not recorded), then paginates every part twice; false when
// the import failed, with the reason in `failure` when given.
bool CreateScoreFromMusicXML(CScore* score, CQuillatone4Doc* document, const CString& path,
                             CScore::SImportFailure* failure = nullptr);

} // namespace qn
