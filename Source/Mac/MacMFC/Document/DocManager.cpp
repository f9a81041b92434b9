#include "Mac/MacMFC/Document/DocManager.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace qn {

IMPLEMENT_DYNAMIC(CDocManager, CObject)

int CDocManager::bStaticInit = 1;
CPtrList* CDocManager::pStaticList = nullptr;
CDocManager* CDocManager::pStaticDocManager = nullptr;

namespace {

// The template's filter name, when it has both a name and extensions.
QString FilterNameOf(CDocTemplate* pTemplate)
{
    CString name;
    CString extensions;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty())
        return QString();
    if (!pTemplate->GetDocString(extensions, CDocTemplate::filterExt) || extensions.IsEmpty())
        return QString();
    return QString(name);
}

QString StartPath(const CString& fileName)
{
    const QString name = FileNameToQString(fileName);
    // A name that is a full path already starts from where it is.
    if (QDir::isAbsolutePath(name))
        return name;
    const QString documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    return documents + QLatin1Char('/') + name;
}

} // namespace

CDocManager::~CDocManager()
{
    while (!m_templateList.IsEmpty()) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.RemoveHead());
        if (pTemplate->IsAutoDelete())
            delete pTemplate;
    }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr) {
        pTemplate->LoadTemplate();
        m_templateList.AddTail(pTemplate);
        return;
    }
    if (pStaticList != nullptr) {
        CPtrList* statics = pStaticList;
        pStaticList = nullptr;
        bStaticInit = 0;
        while (!statics->IsEmpty())
            AddDocTemplate(static_cast<CDocTemplate*>(statics->RemoveHead()));
        delete statics;
    }
    bStaticInit = 0;
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    if (pos == nullptr)
        return nullptr;
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CDocManager::OpenDocumentFile(const char*)
{
    return nullptr;
}

int CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return 0;
    }
    return 1;
}

void CDocManager::CloseAllDocuments(int bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount()
{
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos != nullptr) {
            if (pTemplate->GetNextDoc(docPos) != nullptr)
                ++count;
        }
    }
    return count;
}

int CDocManager::GetDocumentCount()
{
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos != nullptr) {
            pTemplate->GetNextDoc(docPos);
            ++count;
        }
    }
    return count;
}

QString CDocManager::BuildFilterText(CDocTemplate* pTemplate) const
{
    QStringList names;
    if (pTemplate != nullptr) {
        names << FilterNameOf(pTemplate);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos != nullptr)
            names << FilterNameOf(GetNextDocTemplate(pos));
    }
    names.removeAll(QString());
    return names.join(QStringLiteral(";;"));
}

int CDocManager::DoPromptFileName(CString& fileName, unsigned int, unsigned int, int bOpenFileDialog,
                                  CDocTemplate* pTemplate)
{
    const QString filter = BuildFilterText(pTemplate);
    const QString start = StartPath(fileName);

    ModalRequest request;
    request.kind = ModalRequest::Kind::FileDialog;
    request.text = start;
    request.type = bOpenFileDialog ? 0 : 1;
    request.detail = filter;
    QVariant answer;
    QString chosen;
    if (AnswerModal(request, &answer)) {
        chosen = answer.type() == QVariant::String ? answer.toString() : QString();
    } else {
        QString selected;
        QWidget* parent = QApplication::activeWindow();
        chosen = bOpenFileDialog ? QFileDialog::getOpenFileName(parent, QString(), start, filter, &selected)
                                 : QFileDialog::getSaveFileName(parent, QString(), start, filter, &selected);
    }
    fileName = CString(FileNameFromQString(chosen).constData());
    return chosen.isEmpty() ? 0 : 1;
}

void CDocManager::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, 61440, 0x1004, 1, nullptr))
        return;
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(name);
}

} // namespace qn
