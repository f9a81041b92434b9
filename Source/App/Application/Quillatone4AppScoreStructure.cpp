// File > Score Structure...: the structure of every open score in the
// score structure dialog; at "Apply to New" one new score per document of
// the edited structure.  The open scores stay open and unchanged.
#include "Quillatone4App.h"

#include "App/ScoreStructure/MapScrStrucTree.h"
#include "App/ScoreStructure/ScoreStructure4.h"
#include "Dialogs/Structure/ScrStrucDlg.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"

namespace qn {

void CQuillatone4App::OnScoreStructure()
{
    if (CMapScrStrucTree::OpenScoreDocuments().empty())
        return;
    CScrStrucDlg dialog(AfxGetMainWnd());
    // The tree builder keeps the sources' maps until the scores are built.
    CMapScrStrucTree sources(dialog.SourceTree());
    if (dialog.DoModal() != IDOK)
        return;
    CScrStrucDocList planned;
    sources.CreateDocList(dialog.SourceTree(), planned);
    CScoreStructure4 builder;
    builder.CreateAllDocs(planned);
}

void CQuillatone4App::OnUpdateScoreStructure(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CMapScrStrucTree::OpenScoreDocuments().empty() ? 0 : 1);
}

} // namespace qn
