// The offer to download the user manual: its text names the folder where
// the manual goes, OK opens the web address of the downloadable manual.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <functional>

namespace qn {

// The download offer of the user manual (Dialogs/About/DownloadManualDlg.h: a least form, text 2132
// naming the manual folder the caller gives, OK opening the manual's web address 1188 through the
// caller), the undo and redo drop-down (Dialogs/Base/DialogUndoRedo.h: its pop-up list 35018 and count
// 35019, placed under its button; CMenuListBox selects the rows from the top to the one under the
// pointer and counts them; a click undoes or redoes that many steps at once through the main window's
// last active score view, which lays the score out and refreshes the views; losing the activation
// closes it unchanged), the about box (Dialogs/About/AboutDlg.h: banner by language, version, OK;
// closes itself after 15 s when start-up opened it; plays :/About.wav through QSound as it opens,
// which tests take through SetSoundPlayer), the recognition report
// (Dialogs/Recognition/SummaryAfterRecogDlg.h: the counts' lines, the explanation, "Do no show System
// Reports anymore" kept by "Open Quillatone file" only, Super System always disabled), the task window
// (Dialogs/Base/TaskDlg.h: seven tiles of the task-window family that run their commands, hover
// descriptions, the title bar's pictures and close button, CloseTaskDlg) and the window shown while a
// PDF file is turned into a TIFF file (Dialogs/Recognition/PDFtoTIFFDlg.h: qn::CPDFtoTIFFDlg,
// modeless, the two paths in controls 1185 and 1186)
class CDownloadManualDlg : public CDialog
{
    DECLARE_DYNAMIC(CDownloadManualDlg)
public:
    static constexpr unsigned int kTemplate = 362;
    static constexpr int kText = 2132;
    // The web address of the downloadable manual.
    static constexpr unsigned int kAddress = 1188;

    explicit CDownloadManualDlg(CWnd* pParent = nullptr);
    // The text with every "#" replaced by the manual folder.
    int OnInitDialog() override;
    // Opens the manual's web address, then ends with IDOK.
    void OnOK() override;

    // Set by the caller: the manual folder, and who opens a web address (none:
    // nothing is opened).
    CString m_strManualDir;
    std::function<void(unsigned int addressId)> m_openAddress;
};

} // namespace qn
