// A document template whose filter-extensions field lists several
// extensions ("." included, separated by ";"), any of which it takes.
#pragma once

#include "Mac/MacMFC/Document/DocTemplate.h"

namespace qn {

// The open-document entry (App/Application/Quillatone4AppOpen.cpp) treats the file names
// ".startrecognition" and ".startscanning" (in any folder) as the recognition and scanning commands,
// and otherwise asks the templates in registration order: the first that knows the extension (letter
// case ignored; qn::CMultiExtDocTemplate takes a ";"-separated list) or already holds the file, else
// the score template. A file already open (the same canonical path, letter case kept) is never opened
// twice: a modified one is reloaded only when the user says so (string 26), an unmodified one is named
// in a message and brought to the front.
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
