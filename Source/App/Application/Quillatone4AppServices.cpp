// Small services of the application: time positions of every open score,
// the MIDI device set changed under the open documents,
// the crash-recovery offer, and where other music programs are installed.
#include "Quillatone4App.h"

#include "App/Document/Quillatone4Doc.h"
#include "IO/AutoSave.h"
#include "UI/Console/MidiConsole.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Score/Structure/Score.h"

namespace qn {

void CQuillatone4App::ForEachDocument(const std::function<void(CDocument*)>& fn) const
{
    POSITION templatePos = GetFirstDocTemplatePosition();
    while (templatePos != nullptr) {
        CDocTemplate* docTemplate = GetNextDocTemplate(templatePos);
        POSITION docPos = docTemplate->GetFirstDocPosition();
        while (docPos != nullptr)
            fn(docTemplate->GetNextDoc(docPos));
    }
}

void CQuillatone4App::SetupTimePositionsInAllDocs()
{
    ForEachDocument([](CDocument* document) {
        auto* scoreDocument = dynamic_cast<CQuillatone4Doc*>(document);
        if (scoreDocument != nullptr && scoreDocument->GetScore() != nullptr)
            scoreDocument->GetScore()->SetupTimePositions();
    });
}

void CQuillatone4App::OnDevSetChanged()
{
    ForEachDocument([](CDocument* document) {
        if (auto* scoreDocument = dynamic_cast<CQuillatone4Doc*>(document))
            scoreDocument->OnMidiDevicesChanged();
    });
    CMidiConsole::UpdateData(nullptr, 0, nullptr);
}

void CQuillatone4App::RetrieveAutoSaved()
{
    CAutoSave::Retrieve();
}

// No other music program of this platform is looked for: the registry
// holds nothing here and the programs' install places are Windows paths.
CString CQuillatone4App::LocalizeSibelius() const
{
    return CString();
}

CString CQuillatone4App::LocalizeDorico() const
{
    return CString();
}

CString CQuillatone4App::LocalizeQuillatone() const
{
    return CString();
}

CString CQuillatone4App::LocalizeGarritanSounds() const
{
    return CString();
}

CString CQuillatone4App::LocalizeFinale()
{
    return CString();
}

} // namespace qn
