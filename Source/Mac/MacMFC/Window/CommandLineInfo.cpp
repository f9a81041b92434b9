#include "Mac/MacMFC/Window/CommandLineInfo.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QStringList>

namespace qn {

IMPLEMENT_DYNAMIC(CCommandLineInfo, CObject)

void CCommandLineInfo::ParseParam(const char* pszParam, int bFlag, int bLast)
{
    if (pszParam != nullptr) {
        if (bFlag)
            ParseParamFlag(pszParam);
        else
            ParseParamNotFlag(pszParam);
    }
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    CString* const fields[] = {&m_strFileName, &m_strPrinterName, &m_strDriverName, &m_strPortName};
    const int usable = m_nShellCommand == FilePrintTo ? 4 : 1;
    for (int i = 0; i < usable; ++i) {
        if (fields[i]->IsEmpty()) {
            *fields[i] = pszParam;
            return;
        }
    }
}

void CCommandLineInfo::ParseLast(int bLast)
{
    if (!bLast)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void ParseCommandLineArguments(CCommandLineInfo& rCmdInfo, const QStringList& arguments)
{
    bool switchesEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool last = i + 1 == arguments.size();
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            rCmdInfo.ParseParam(nullptr, 0, last);
            continue;
        }
        const bool isSwitch = !switchesEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        rCmdInfo.ParseParam(FileNameFromQString(argument).constData(), isSwitch, last);
    }
}

} // namespace qn
