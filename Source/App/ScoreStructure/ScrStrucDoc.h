// Planned documents: what a new score document built from the open ones
// holds, each piece naming its sources by document, part index, staff index
// (among the part's staves that are not ossias) and voice number.  The
// documents are not owned; the tree builder that made the plan checks that
// each is still open before a piece is read (a closed one is missing).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CQuillatone4Doc;
class CScore;

// One voice to copy into a staff.
struct CScrStrucVoice
{
    int m_nIndex = -1;
    int m_nVoice = -1;
    int m_nStaff = -1;
    int m_nPart = -1;
    CQuillatone4Doc* m_pDoc = nullptr;
    int m_nSpare = -1;

    // The source document's score with the three numbers, or none and -1.
    CScore* GetScoreAnd(int& part, int& staff, int& voice) const;
    CScore* GetScore() const;
    bool IsValid() const;
};

// One staff of a new part: its sources one after another in time.
struct CScrStrucPart
{
    int m_nIndex = -1;
    std::vector<int> m_staffIndexes;
    std::vector<int> m_partIndexes;
    std::vector<CQuillatone4Doc*> m_docs;
    int m_nSpare = -1;
    std::vector<CScrStrucVoice> m_voices;
    CString m_strName;

    int SourceCount() const { return static_cast<int>(m_docs.size()); }
    // The n-th source's score, else the first voice's with a score.
    CScore* GetScore(int n) const;
    CScore* GetScoreAnd(int& part, int& staff, int n) const;
};

// One new part of a new document.
struct CScrStrucScorePart
{
    int m_nIndex = -1;
    std::vector<int> m_partIndexes;
    std::vector<CQuillatone4Doc*> m_docs;
    std::vector<CScrStrucPart> m_parts;
    CString m_strName;

    CScore* GetScoreAnd(int& part, int n) const;
    CScore* GetScore(int n) const;
};

// One new document.
struct CScrStrucDoc
{
    int m_nIndex = -1;
    CQuillatone4Doc* m_pDoc = nullptr;
    std::vector<CScrStrucScorePart> m_scoreParts;
    CString m_strName;

    CScore* GetScore(int n) const;
};

using CScrStrucDocList = std::vector<CScrStrucDoc>;

} // namespace qn
