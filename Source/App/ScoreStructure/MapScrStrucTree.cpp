#include "App/ScoreStructure/MapScrStrucTree.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

namespace {

// The colour settings of voices 1 to 4.
constexpr unsigned kFirstVoiceColourSetting = 1554;
// Staves of one score part lie this many rows apart before arranging.
constexpr int kRowsPerStaff = 4;

CScrStrucElem NewElem(CScrStrucArr& column, int parent, int row, const CString& name, uint32_t colour)
{
    CScrStrucElem e;
    e.m_names.assign(1, name);
    e.Init();
    e.m_nID = column.TakeID();
    e.m_lines.assign(1, e.m_nID);
    e.m_nParentID = parent;
    e.m_nRow = row;
    e.m_crColor = colour;
    return e;
}

} // namespace

CMapScrStrucTree::CMapScrStrucTree(CScrStrucTree& tree)
{
    Init(tree, OpenScoreDocuments());
}

CMapScrStrucTree::CMapScrStrucTree(CScrStrucTree& tree, const std::vector<CQuillatone4Doc*>& docs)
{
    Init(tree, docs);
}

std::vector<CQuillatone4Doc*> CMapScrStrucTree::OpenScoreDocuments()
{
    std::vector<CQuillatone4Doc*> docs;
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    CDocTemplate* scoreTemplate = app != nullptr ? app->GetTemplate(1) : nullptr;
    if (scoreTemplate == nullptr)
        return docs;
    POSITION pos = scoreTemplate->GetFirstDocPosition();
    while (pos != nullptr)
        if (auto* doc = dynamic_cast<CQuillatone4Doc*>(scoreTemplate->GetNextDoc(pos)))
            if (doc->GetScore() != nullptr)
                docs.push_back(doc);
    return docs;
}

bool CMapScrStrucTree::IsOpenScoreDocument(const CQuillatone4Doc* doc)
{
    const std::vector<CQuillatone4Doc*> open = OpenScoreDocuments();
    return doc != nullptr && std::find(open.begin(), open.end(), doc) != open.end();
}

bool CMapScrStrucTree::Init(CScrStrucTree& tree, const std::vector<CQuillatone4Doc*>& docs)
{
    int row = 0;
    for (CQuillatone4Doc* doc : docs) {
        CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
        if (score == nullptr)
            continue;
        const CScrStrucElem docElem = NewElem(tree.Column(0), -1, row, doc->GetTitle(), 0);
        tree.Column(0).Add(docElem);
        m_docs[docElem.m_nID] = doc;
        for (int e = 0; e < score->GetPartCount(); ++e) {
            CPart* part = score->GetPart(e);
            CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
            if (manager == nullptr)
                continue;
            const CScrStrucElem partElem = NewElem(tree.Column(1), docElem.m_nID, row, part->GetName(), 0);
            tree.Column(1).Add(partElem);
            m_parts[partElem.m_nID] = e;
            const int staves = manager->GetNumOfNoOssiaStaffs();
            std::vector<unsigned short> masks(static_cast<std::size_t>(std::max(staves, 1)), 0);
            part->GetVoiceUsage(masks.data());
            for (int m = 0; m < staves; ++m) {
                CStaff* staff = manager->GetNoOssiaStaffRef(m);
                if (staff == nullptr)
                    continue;
                const CScrStrucElem staffElem =
                    NewElem(tree.Column(2), partElem.m_nID, row, staff->GetName(), 0);
                tree.Column(2).Add(staffElem);
                m_staves[staffElem.m_nID] = m;
                for (int v = 0; v < CStaff::kVoices; ++v) {
                    if (!(masks[static_cast<std::size_t>(m)] & (1u << v)))
                        continue;
                    const auto colour =
                        static_cast<uint32_t>(CGProperties::GetInt(kFirstVoiceColourSetting + v, 0));
                    CScrStrucElem voiceElem =
                        NewElem(tree.Column(3), staffElem.m_nID, 0, staff->GetInstrumentName(v), colour);
                    voiceElem.m_nRow = voiceElem.m_nID;
                    tree.Column(3).Add(voiceElem);
                    m_voices[voiceElem.m_nID] = v;
                }
                row += kRowsPerStaff;
            }
        }
    }
    CopyTree(tree);
    return true;
}

void CMapScrStrucTree::CopyTree(const CScrStrucTree& tree)
{
    m_initial = tree;
}

CQuillatone4Doc* CMapScrStrucTree::DocOf(int id) const
{
    const auto it = m_docs.find(id);
    if (it == m_docs.end())
        return nullptr;
    // A document closed since the tree was filled is missing.
    return m_isOpen && m_isOpen(it->second) ? it->second : nullptr;
}

int CMapScrStrucTree::Lookup(const std::map<int, int>& map, int id)
{
    const auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

std::vector<int> CMapScrStrucTree::Ancestors(int column, int source) const
{
    std::vector<int> ids(static_cast<std::size_t>(column) + 1, -1);
    if (source < 0)
        return ids;
    CPoint at(column, m_initial.Column(column).FindIdx(source));
    if (at.y < 0)
        return ids;
    for (int k = 0; k <= column; ++k) {
        ids[static_cast<std::size_t>(k)] = m_initial.Column(at.x)[at.y].m_nID;
        CPoint parent;
        if (k == column || !m_initial.FindParent(parent, at))
            break;
        at = parent;
    }
    return ids;
}

bool CMapScrStrucTree::CreateDocList(CScrStrucTree& tree, CScrStrucDocList& list)
{
    int n = 0;
    for (int d = 0; d < tree.Column(0).GetSize(); ++d) {
        const CScrStrucElem& D = tree.Column(0)[d];
        CScrStrucDoc doc;
        doc.m_nIndex = n++;
        if (!D.m_lines.empty() && D.m_lines[0] >= 0)
            doc.m_pDoc = DocOf(D.m_lines[0]);
        doc.m_strName = D.JoinedNames();
        for (int s : tree.Children(CPoint(0, d))) {
            const CScrStrucElem& S = tree.Column(1)[s];
            CScrStrucScorePart scorePart;
            scorePart.m_nIndex = static_cast<int>(doc.m_scoreParts.size());
            for (int line : S.m_lines) {
                const std::vector<int> up = Ancestors(1, line);
                scorePart.m_partIndexes.push_back(Lookup(m_parts, up[0]));
                scorePart.m_docs.push_back(up[0] >= 0 ? DocOf(up[1]) : nullptr);
            }
            scorePart.m_strName = S.JoinedNames();
            for (int p : tree.Children(CPoint(1, s))) {
                const CScrStrucElem& P = tree.Column(2)[p];
                CScrStrucPart part;
                part.m_nIndex = static_cast<int>(scorePart.m_parts.size());
                for (int line : P.m_lines) {
                    const std::vector<int> up = Ancestors(2, line);
                    part.m_staffIndexes.push_back(Lookup(m_staves, up[0]));
                    part.m_partIndexes.push_back(up[0] >= 0 ? Lookup(m_parts, up[1]) : -1);
                    part.m_docs.push_back(up[0] >= 0 ? DocOf(up[2]) : nullptr);
                }
                part.m_strName = P.JoinedNames();
                for (int v : tree.Children(CPoint(2, p))) {
                    const CScrStrucElem& V = tree.Column(3)[v];
                    CScrStrucVoice voice;
                    voice.m_nIndex = static_cast<int>(part.m_voices.size());
                    const std::vector<int> up = Ancestors(3, V.m_lines.empty() ? -1 : V.m_lines[0]);
                    if (up[0] >= 0) {
                        voice.m_nVoice = Lookup(m_voices, up[0]);
                        voice.m_nStaff = Lookup(m_staves, up[1]);
                        voice.m_nPart = Lookup(m_parts, up[2]);
                        voice.m_pDoc = up[3] >= 0 ? DocOf(up[3]) : nullptr;
                    }
                    part.m_voices.push_back(voice);
                }
                scorePart.m_parts.push_back(part);
            }
            doc.m_scoreParts.push_back(scorePart);
        }
        list.push_back(doc);
    }
    return true;
}

} // namespace qn
