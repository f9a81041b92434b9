// The tree builder of the score structure dialog: fills a tree from the
// open score documents, keeps a copy of that first tree with maps from its
// identifiers back to the documents, parts, staves and voices, and turns
// the tree as the user left it into planned documents.
//
// It must live until the plan is built.  A document closed in between is
// missing from the plan (its sources read as none).
#pragma once

#include "App/ScoreStructure/ScrStrucDoc.h"
#include "Score/StructureTree/ScrStrucTree.h"

#include <functional>
#include <map>
#include <vector>

namespace qn {

class CMapScrStrucTree
{
public:
    // Fills the tree from every open score document.
    explicit CMapScrStrucTree(CScrStrucTree& tree);
    // Fills the tree from the given documents, in order.
    CMapScrStrucTree(CScrStrucTree& tree, const std::vector<CQuillatone4Doc*>& docs);

    // The open score documents, in the score template's order.
    static std::vector<CQuillatone4Doc*> OpenScoreDocuments();

    bool Init(CScrStrucTree& tree, const std::vector<CQuillatone4Doc*>& docs);
    void CopyTree(const CScrStrucTree& tree);
    // One planned document per document of the edited tree, appended.
    bool CreateDocList(CScrStrucTree& tree, CScrStrucDocList& list);

    const CScrStrucTree& InitialTree() const { return m_initial; }
    // Whether a document is still open (by default: listed by the score
    // template).  Asked before any pointer of the maps is used.
    void SetOpenCheck(std::function<bool(const CQuillatone4Doc*)> isOpen) { m_isOpen = std::move(isOpen); }
    static bool IsOpenScoreDocument(const CQuillatone4Doc* doc);

private:
    // The document of an identifier of the first tree's column 0, when
    // still open.
    CQuillatone4Doc* DocOf(int id) const;
    static int Lookup(const std::map<int, int>& map, int id);
    // The first tree's ancestor identifiers of a source in column c: [0] is
    // the source itself, [k] its k-th parent; -1 where the chain breaks.
    std::vector<int> Ancestors(int column, int source) const;

    std::map<int, int> m_voices;
    std::map<int, int> m_staves;
    std::map<int, int> m_parts;
    std::map<int, CQuillatone4Doc*> m_docs;
    std::function<bool(const CQuillatone4Doc*)> m_isOpen = IsOpenScoreDocument;
    CScrStrucTree m_initial;
};

} // namespace qn
