#include "Mac/MacMFC/Document/PrintInfo.h"

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

namespace qn {

CPrintInfo::CPrintInfo() : m_pPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
}

CPrintInfo::~CPrintInfo() = default;

QPrintDialog* CPrintInfo::GetPrintDialog()
{
    if (!m_pPD)
        m_pPD = std::make_unique<QPrintDialog>(m_pPrinter.get(), nullptr);
    return m_pPD.get();
}

} // namespace qn
