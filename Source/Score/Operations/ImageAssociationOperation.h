// The scans associated with the score's pages as one undoable step: every
// part's list of associated image pages before and after the association
// dialog's OK.  Executing makes the lists the new ones; the inverse makes
// them the old ones again.
#pragma once

#include "Score/Operations/ScoreAtomOperation.h"
#include "Score/Structure/AssociatedImage.h"

#include <vector>

namespace qn {

class CImgList;
class CScoreOperator;

class COpImageAssociation : public CScoreAtomOperation
{
public:
    // One list of entries per part, in part order.
    using Associations = std::vector<CAssociatedImage::Entries>;
    static constexpr unsigned int kCaption = 44202;  // "Associate image files"

    COpImageAssociation(Associations before, Associations after);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    Associations m_before;
    Associations m_after;
};

// Every part's entries as they are now.
COpImageAssociation::Associations CurrentAssociations(const CScore& score);
// Records the rows the dialog chose (state above 0: that file and page, an
// empty path removing the page's scan) as one step of the operator; false
// (nothing recorded) when the rows change nothing.
bool RecordImageAssociation(CScoreOperator& op, CScore& score, const CImgList& rows);

} // namespace qn
