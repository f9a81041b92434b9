// The document's preferences as one undoable step: the whole visible set
// of the document's settings, as its score-file block, before and after a
// confirm of "Document Preferences".  Executing loads the new block and
// has the document's model follow it (styles, locks); the inverse loads the
// old one.
#pragma once

#include "Undo/Operation.h"

#include <vector>

namespace qn {

class CScoreOperator;
class IPropertiesOwner;

class COpDocumentSettings : public CAtomOperation
{
public:
    // The score-file blocks of the visible set (SaveDocumentSettings).
    COpDocumentSettings(std::vector<char> before, std::vector<char> after);

    void SetDocument(CQuillatone4Doc* document) override { m_pDocument = document; }
    COperation* CreateInverted() override;
    bool Execute() override;

private:
    std::vector<char> m_before;
    std::vector<char> m_after;
    CQuillatone4Doc* m_pDocument = nullptr;
};

// The block of the owner's visible settings, as a score file holds it.
std::vector<char> SaveDocumentSettings(const IPropertiesOwner& owner);
// Reads such a block into the owner's visible settings; false when the
// owner has no visible set.
bool LoadDocumentSettings(IPropertiesOwner& owner, const std::vector<char>& block);
// Records the change from `before` to the owner's settings as they are now
// as one step "Document Preferences" of the operator, and makes `before`
// the present block; false (nothing recorded) when nothing changed.
bool RecordDocumentSettingsChange(CScoreOperator& op, const IPropertiesOwner& owner, std::vector<char>& before);

} // namespace qn
