// The score template: besides opening score files it makes a new score
// document holding a copy of another document's score, or of one part.
#pragma once

#include "MultiExtDocTemplate.h"

namespace qn {

class CPart;
class CQuillatone4Doc;

// The templates, in the order that gives their bits in GetTemplate and IsActive: score (129,
// qn::CQuillatoneMultiDocTemplate, which can also clone a score into a new document), MIDI overview,
// piano roll, event list (all 20753), karaoke (271) and image (130). The mode word (GetModeWord,
// SetModeBits, ClearModeBits) tells the next new or opened document how to come into being; a crash-
// recovery copy opens through File New with bit 0x10000.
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
