#include "QuillatoneMultiDocTemplate.h"

#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/FrameWnd.h"

namespace qn {

IMPLEMENT_DYNAMIC(CQuillatoneMultiDocTemplate, CMultiExtDocTemplate)

CDocTemplate::Confidence CQuillatoneMultiDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch)
{
    const Confidence base = CMultiExtDocTemplate::MatchDocType(lpszPathName, rpDocMatch);
    if (base == yesAttemptForeign && lpszPathName != nullptr &&
        IsExtensionInList(PathFindExtension(lpszPathName), CQuillatone4Doc::kMusicXmlExtensions))
        return yesAttemptNative;
    return base;
}

CQuillatone4Doc* CQuillatoneMultiDocTemplate::Clone(CQuillatone4Doc* source, CPart* part)
{
    CFrameWnd* frame = nullptr;
    CDocument* created = CreateDocumentAndFrame(frame);
    auto* doc = dynamic_cast<CQuillatone4Doc*>(created);
    if (doc == nullptr) {
        if (created != nullptr)
            AbandonDocument(created, frame);
        return nullptr;
    }
    SetDefaultTitle(doc);
    // A document without the copy would be a window on nothing.
    if (!doc->Clone(source, part)) {
        AbandonDocument(doc, frame);
        return nullptr;
    }
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, doc, 1);
    return doc;
}

} // namespace qn
