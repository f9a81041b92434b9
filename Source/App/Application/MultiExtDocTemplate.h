// A document template whose filter-extensions field lists several
// extensions ("." included, separated by ";"), any of which it takes.
#pragma once

#include "Mac/MacMFC/Document/DocTemplate.h"

namespace qn {

class CMultiExtDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CMultiExtDocTemplate)
public:
    CMultiExtDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                         CRuntimeClass* pViewClass);

    // yesAlreadyOpen with the document when one of this template's
    // documents has the same file (canonical paths, letter case kept);
    // yesAttemptNative when the path's extension is one of the list
    // (letter case ignored); else yesAttemptForeign.
    Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) override;
};

// True when extension (with its dot) is one of the ";"-separated list,
// letter case ignored.
bool IsExtensionInList(const char* extension, const char* list);

} // namespace qn
