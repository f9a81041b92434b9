#include "Quillatone4Doc.h"

#include "MIDI/InstrumentList.h"
#include "MIDI/MidiModel.h"
#include "Recognition/RecogList.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/Score.h"

namespace qn {

namespace {

const ScoreDocumentLink kDocumentLink = {
    [](CQuillatone4Doc* document) { return document->GetScore(); },
    [](CQuillatone4Doc* document) { return document->GetMidi(); },
    [](CQuillatone4Doc* document) { document->SetModifiedFlag(1); },
    [](CQuillatone4Doc* document) { document->GetAutoSave().ActionAutoSave(); },
    [](CQuillatone4Doc* document) { return &document->GetIdGenerator(); },
    [](CQuillatone4Doc* document) -> IPropertiesOwner* { return document; },
    [](CQuillatone4Doc* document) { return &document->GetInstrumentList(); },
    [](CQuillatone4Doc* document, const char* path) { return document->AutoSave(path); },
};

} // namespace

CQuillatone4Doc::CQuillatone4Doc()
    : m_ScoreOperator(this, &m_UndoManager, &m_IdGenerator), m_pInstrumentList(std::make_unique<CInstrumentList>())
{
    SetScoreDocumentLink(&kDocumentLink);
    m_UndoManager.SetDocument(this);
    m_AutoSave.SetDocument(this);
    InitializeProperties();
    InitializeHiddenProperties();
}

CQuillatone4Doc::~CQuillatone4Doc()
{
    delete m_pScore;
    delete m_pMidi;
}

void CQuillatone4Doc::SetScore(CScore* score)
{
    if (score != m_pScore)
        delete m_pScore;
    m_pScore = score;
}

void CQuillatone4Doc::Timer(unsigned id)
{
    if (id == kAutoSaveTimer)
        m_AutoSave.TimerAutoSave();
}

void CQuillatone4Doc::SetMidi(CMidi* midi)
{
    if (midi != m_pMidi)
        delete m_pMidi;
    m_pMidi = midi;
}

IMPLEMENT_DYNCREATE(CQuillatone4Doc, CDocument)

} // namespace qn
