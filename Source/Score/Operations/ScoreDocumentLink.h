// What the score model needs of the document that owns it: its score, its
// MIDI twin, its modified flag, its auto-save counter and copy, its
// identifier generator and its properties.  The model sits
// below the document, so the score document installs these when it is
// built; without a document every answer is null and nothing happens.
#pragma once

namespace qn {

class CInstrumentList;
class CObject;
class CMidi;
class CQuillatone4Doc;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class IPropertiesOwner;

struct ScoreDocumentLink
{
    CScore* (*score)(CQuillatone4Doc*) = nullptr;
    CMidi* (*midi)(CQuillatone4Doc*) = nullptr;
    void (*setModified)(CQuillatone4Doc*) = nullptr;
    void (*actionAutoSave)(CQuillatone4Doc*) = nullptr;
    CScoreIdGenerator* (*idGenerator)(CQuillatone4Doc*) = nullptr;
    IPropertiesOwner* (*properties)(CQuillatone4Doc*) = nullptr;
    CInstrumentList* (*instrumentList)(CQuillatone4Doc*) = nullptr;
    bool (*autoSave)(CQuillatone4Doc*, const char*) = nullptr;
    bool (*measureTexts)(CQuillatone4Doc*, CScore*) = nullptr;
    void (*updateMidiViews)(CQuillatone4Doc*, long long, CObject*) = nullptr;
    void (*recordingStopped)(CQuillatone4Doc*) = nullptr;
    CScoreOperator* (*scoreOperator)(CQuillatone4Doc*) = nullptr;
    void (*settingsLoaded)(CQuillatone4Doc*) = nullptr;
};

// Installs the link (a static object that outlives every document).
void SetScoreDocumentLink(const ScoreDocumentLink* link);

CScore* GetDocumentScore(CQuillatone4Doc* document);
CMidi* GetDocumentMidi(CQuillatone4Doc* document);
// Sets the document's modified flag.
void SetDocumentModified(CQuillatone4Doc* document);
// Counts one edit for the document's crash-recovery copies.
void CountDocumentAction(CQuillatone4Doc* document);
// The document's identifier generator and its properties, or null.
CScoreIdGenerator* GetDocumentIdGenerator(CQuillatone4Doc* document);
IPropertiesOwner* GetDocumentProperties(CQuillatone4Doc* document);
// The document's list of MIDI instruments, or null.
CInstrumentList* GetDocumentInstrumentList(CQuillatone4Doc* document);
// Writes the document's crash-recovery copy to the path; false without a
// document or score, or when the write fails.
bool SaveDocumentCopy(CQuillatone4Doc* document, const char* path);
// Measures the score's texts with a drawing context of the document's
// first view; false (nothing measured) without a document or a view.
bool MeasureDocumentTexts(CQuillatone4Doc* document, CScore* score);
// Passes an update (hint number and hint object) to the document's MIDI views.
void UpdateDocumentMidiViews(CQuillatone4Doc* document, long long hint, CObject* object);
// Tells the document that its model's take stopped (whoever stopped it):
// the document finishes the take as its own stop command would.
void TellDocumentRecordingStopped(CQuillatone4Doc* document);
// The document's score operator, or null without a document.
CScoreOperator* GetDocumentScoreOperator(CQuillatone4Doc* document);
// Tells the document that its settings were loaded (a confirm of "Document
// Preferences", its undo or redo): the model's playback follows them.
void TellDocumentSettingsLoaded(CQuillatone4Doc* document);

} // namespace qn
