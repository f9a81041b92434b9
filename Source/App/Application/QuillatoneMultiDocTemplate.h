// The score template: besides opening score files it makes a new score
// document holding a copy of another document's score, or of one part.
#pragma once

#include "MultiExtDocTemplate.h"

namespace qn {

class CPart;
class CQuillatone4Doc;

class CQuillatoneMultiDocTemplate : public CMultiExtDocTemplate
{
    DECLARE_DYNAMIC(CQuillatoneMultiDocTemplate)
public:
    using CMultiExtDocTemplate::CMultiExtDocTemplate;
    // Score files as the base answers; MusicXML files (kMusicXmlExtensions)
    // are native too: their documents import them.
    Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) override;

    // A new, untitled score document with its window, holding a copy of
    // source's score (of one part when part is not null); null, with
    // nothing left open, when it cannot be made (a document or frame that
    // cannot be created is reported; a source without a score is not).
    CQuillatone4Doc* Clone(CQuillatone4Doc* source, CPart* part);
};

} // namespace qn
