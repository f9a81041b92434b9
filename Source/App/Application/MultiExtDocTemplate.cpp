#include "MultiExtDocTemplate.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qn {

IMPLEMENT_DYNAMIC(CMultiExtDocTemplate, CMultiDocTemplate)

CMultiExtDocTemplate::CMultiExtDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass,
                                           CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

bool IsExtensionInList(const char* extension, const char* list)
{
    if (extension == nullptr || *extension == '\0' || list == nullptr)
        return false;
    const QString wanted = QString::fromUtf8(extension);
    const QStringList pieces = QString::fromUtf8(list).split(';');
    for (const QString& piece : pieces) {
        if (!piece.isEmpty() && piece.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CDocTemplate::Confidence CMultiExtDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    if (lpszPathName == nullptr)
        return yesAttemptForeign;
    rpDocMatch = FindDocumentWithPath(lpszPathName);
    if (rpDocMatch != nullptr)
        return yesAlreadyOpen;
    CString extensions;
    if (!GetDocString(extensions, filterExt) || extensions.IsEmpty())
        return yesAttemptForeign;
    return IsExtensionInList(PathFindExtension(lpszPathName), extensions) ? yesAttemptNative : yesAttemptForeign;
}

} // namespace qn
