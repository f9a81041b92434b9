#include "Score/Operations/ScoreDocumentLink.h"

#include <atomic>

namespace qn {

namespace {
std::atomic<const ScoreDocumentLink*> g_link{nullptr};
} // namespace

void SetScoreDocumentLink(const ScoreDocumentLink* link) { g_link.store(link); }

CScore* GetDocumentScore(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->score ? link->score(document) : nullptr;
}

CMidi* GetDocumentMidi(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->midi ? link->midi(document) : nullptr;
}

void SetDocumentModified(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    if (document && link && link->setModified)
        link->setModified(document);
}

void CountDocumentAction(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    if (document && link && link->actionAutoSave)
        link->actionAutoSave(document);
}

CScoreIdGenerator* GetDocumentIdGenerator(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->idGenerator ? link->idGenerator(document) : nullptr;
}

IPropertiesOwner* GetDocumentProperties(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->properties ? link->properties(document) : nullptr;
}

CInstrumentList* GetDocumentInstrumentList(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->instrumentList ? link->instrumentList(document) : nullptr;
}

bool SaveDocumentCopy(CQuillatone4Doc* document, const char* path)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->autoSave && path ? link->autoSave(document, path) : false;
}

bool MeasureDocumentTexts(CQuillatone4Doc* document, CScore* score)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && score && link && link->measureTexts ? link->measureTexts(document, score) : false;
}

void UpdateDocumentMidiViews(CQuillatone4Doc* document, long long hint, CObject* object)
{
    const ScoreDocumentLink* link = g_link.load();
    if (document && link && link->updateMidiViews)
        link->updateMidiViews(document, hint, object);
}

void TellDocumentRecordingStopped(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    if (document && link && link->recordingStopped)
        link->recordingStopped(document);
}

CScoreOperator* GetDocumentScoreOperator(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    return document && link && link->scoreOperator ? link->scoreOperator(document) : nullptr;
}

void TellDocumentSettingsLoaded(CQuillatone4Doc* document)
{
    const ScoreDocumentLink* link = g_link.load();
    if (document && link && link->settingsLoaded)
        link->settingsLoaded(document);
}

} // namespace qn
