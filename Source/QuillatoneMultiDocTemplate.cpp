#include "QuillatoneMultiDocTemplate.h"

#include "Quillatone4Doc.h"
#include "Mac/MacMFC/Document/FrameWnd.h"

namespace qn {

IMPLEMENT_DYNAMIC(CQuillatoneMultiDocTemplate, CMultiExtDocTemplate)

CQuillatone4Doc* CQuillatoneMultiDocTemplate::Clone(CQuillatone4Doc* source, CPart* part)
{
    CDocument* created = CreateNewDocument();
    auto* doc = dynamic_cast<CQuillatone4Doc*>(created);
    if (doc == nullptr) {
        delete created;
        ReportCreateFailure();
        return nullptr;
    }
    const int autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = 0;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        ReportCreateFailure();
        delete doc;
        return nullptr;
    }
    SetDefaultTitle(doc);
    // A document without the copy would be a window on nothing.
    if (!doc->Clone(source, part)) {
        // The frame takes the document with its last view.
        const bool goesWithFrame = doc->GetViewCount() != 0 && doc->m_bAutoDelete;
        frame->DestroyWindow();
        if (!goesWithFrame)
            delete doc;
        return nullptr;
    }
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, doc, 1);
    return doc;
}

} // namespace qn
