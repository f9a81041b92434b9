// The record of a shell command: what to do with which file.  The
// application fills it from its command line and carries it out with
// ProcessShellCommand.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

class QStringList;

namespace qn {

class CCommandLineInfo : public CObject
{
    DECLARE_DYNAMIC(CCommandLineInfo)
public:
    enum
    {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppRegister = 5,
        AppUnregister = 6,
        FileNothing = 7
    };

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // One argument: a switch goes to ParseParamFlag, anything else to
    // ParseParamNotFlag; then ParseLast.
    virtual void ParseParam(const char* pszParam, int bFlag, int bLast);

    // Switches are not interpreted: nothing from outside turns a file into a
    // print job, a registration or the like.
    void ParseParamFlag(const char*) {}
    // Stores the text in the first empty one of the file name and, for
    // FilePrintTo, the printer, driver and port names.
    void ParseParamNotFlag(const char* pszParam);
    // After the last argument: a named file turns FileNew into FileOpen.
    void ParseLast(int bLast);

    int m_bShowSplash = 1;
    int m_bRunEmbedded = 0;
    int m_bRunAutomated = 0;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

// Feeds the arguments after the program name to the record.  An argument
// that begins with '-' is a switch, except "-" itself and everything after
// "--".
void ParseCommandLineArguments(CCommandLineInfo& rCmdInfo, const QStringList& arguments);

} // namespace qn
