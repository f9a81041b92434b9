#include "Score/Operations/ImageAssociationOperation.h"

#include "Undo/ScoreOperator.h"
#include "Score/Structure/ImgList.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <algorithm>
#include <utility>

namespace qn {

COpImageAssociation::COpImageAssociation(Associations before, Associations after)
    : CScoreAtomOperation(kCaption), m_before(std::move(before)), m_after(std::move(after))
{
}

COperation* COpImageAssociation::CreateInverted()
{
    auto* inverse = new COpImageAssociation(m_after, m_before);
    inverse->SetScore(GetScore());
    return inverse;
}

bool COpImageAssociation::Execute()
{
    CScore* score = GetScore();
    if (score == nullptr || static_cast<int>(m_after.size()) != score->GetPartCount())
        return false;
    for (int index = 0; index < score->GetPartCount(); ++index)
        score->GetPart(index)->GetImages().SetEntries(m_after[static_cast<std::size_t>(index)]);
    return true;
}

COpImageAssociation::Associations CurrentAssociations(const CScore& score)
{
    COpImageAssociation::Associations lists;
    for (int index = 0; index < score.GetPartCount(); ++index)
        lists.push_back(score.GetPart(index)->GetImages().GetEntries());
    return lists;
}

bool RecordImageAssociation(CScoreOperator& op, CScore& score, const CImgList& rows)
{
    const COpImageAssociation::Associations before = CurrentAssociations(score);
    COpImageAssociation::Associations after = before;
    for (const CImgList::Row& row : rows.GetRows()) {
        if (row.state <= 0 || row.partNumber < 0 || row.partNumber >= static_cast<int>(after.size()) ||
            row.pageIndex < 0)
            continue;
        CAssociatedImage::Entries& entries = after[static_cast<std::size_t>(row.partNumber)];
        // A page of the part, or an entry the list holds already.
        if (row.pageIndex >= std::max(score.GetPart(row.partNumber)->GetNumberOfPages(), static_cast<int>(entries.size())))
            continue;
        const auto index = static_cast<std::size_t>(row.pageIndex);
        const std::string path = row.path.GetString();
        // Files count their pages from 1, the list from 0.
        const int page = path.empty() ? 0 : std::max(row.pageNumber - 1, 0);
        // Removing a scan the list does not hold changes nothing.
        if (path.empty() && index >= entries.size())
            continue;
        if (index >= entries.size())
            entries.resize(index + 1);
        entries[index] = {path, page};
    }
    // Empty entries at the end are not kept: the file does not hold them.
    for (CAssociatedImage::Entries& entries : after)
        while (!entries.empty() && entries.back().first.empty())
            entries.pop_back();
    if (after == before)
        return false;
    CScopedScoreAction action(&op, COpImageAssociation::kCaption);
    return op.ExecuteAtom(new COpImageAssociation(before, after));
}

} // namespace qn
