// A view laid out by a dialog template: the template is named by text or
// by resource identifier; the view's form is built from it by the class
// that shows it.
#pragma once

#include "Mac/MacMFC/Document/View.h"

namespace qn {

class CFormView : public CView
{
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(const char* templateName) : m_lpszTemplateName(templateName) {}
    explicit CFormView(unsigned int templateId) : m_nIDTemplate(templateId) {}

    const char* GetTemplateName() const { return m_lpszTemplateName; }
    // 0 for a template named by text.
    unsigned int GetTemplateId() const { return m_nIDTemplate; }

private:
    const char* m_lpszTemplateName = nullptr;
    unsigned int m_nIDTemplate = 0;
};

} // namespace qn
