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
    doc->Clone(source, part);
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, doc, 1);
    return doc;
}

} // namespace qn
