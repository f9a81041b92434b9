// A part of the score: a set of staves laid out on pages of their own.  It
// owns its system manager (staves and systems), its page templates and the
// list of scans its pages were recognized from, and carries its name and
// the four parameters of the score header drawn on its first page.
//
// Record 'part' (numbers big-endian): name (string, UTF-8), header flags 0
// and 1 (1 byte each), title and composer positions (4 bytes each, from
// version 523), the page templates, the staff identifiers and the system
// identifiers (2-byte count, 4-byte identifiers), the scan list.  The
// records of its staves, barlines, systems and measures follow it.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/PagesStorageType.h"
#include "Score/ScoreObject.h"
#include "Score/Structure/AssociatedImage.h"
#include "Score/Structure/Staff.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CBarlineChunk;
class CENFPage;
class CENFSaver;
class CENFStaff;
class CENFSystem;
class CProgressInterface;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class CScoreSetup;
class CSystem;
class CSystemSetup;
class CSystemManager;
class IPropertiesOwner;

class CPart : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x70617274;  // 'part'

    enum part_param
    {
        kHeaderFlag0 = 0,
        kHeaderFlag1 = 1,
        kTitlePosition = 2,     // 1/360 mm
        kComposerPosition = 3,  // 1/360 mm
        kParamCount = 4
    };

    explicit CPart(uint32_t id);
    ~CPart() override;

    // A new part of the score: one staff and one system, identifiers from
    // the document's generator.
    void CreatePart(CScore* score);
    // The same skeleton with given identifiers: first staff, first system,
    // its measure, its begin and end barlines.
    void CreatePart(CScore* score, uint32_t staffId, uint32_t systemId, uint32_t measureId, uint32_t beginBarlineId,
                    uint32_t endBarlineId);
    // The score and an empty system manager.
    void CreatePartEmpty(CScore* score);
    // Loading: the score and, when there is none yet, an empty system
    // manager with a slot for every staff and system the record listed.
    void AssignScoreCreateManager(CScore* score);
    // Cloning: no score, and always a new empty system manager on the
    // generator, sized by the record's lists.
    void AssignScoreCreateManager(CScoreIdGenerator& generator);

    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    CSystemManager* GetSystemManager() const { return m_pSystemManager.get(); }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    IPropertiesOwner* GetDocProperties() const;

    const CString& GetName() const { return m_strName; }
    void SetNameDirect(const CString& name) { m_strName = name; }
    // Undoable through the operator (directly without one).
    void SetName(CScoreOperator* op, const CString& name);
    // 0 for an index outside 0 to 3.
    int GetParam(part_param param) const;
    // Header flags store 1 for any nonzero value; other indexes are ignored.
    void SetParamDirect(part_param param, int value);
    void SetParam(CScoreOperator* op, part_param param, int value);

    const CPageInfoManager& GetPageTemplates() const { return m_pageTemplates; }
    void SetPageTemplatesDirect(const CPageInfoManager& templates) { m_pageTemplates = templates; }
    // Replaces the page templates, undoably through the operator.  Keeping
    // the current layout across the change is not done yet: the flag is
    // ignored.
    void SetPageTemplates(CScoreOperator* op, const CPageInfoManager& templates, bool keepLayout,
                          CProgressInterface* progress);
    const CAssociatedImage& GetImages() const { return m_images; }
    CAssociatedImage& GetImages() { return m_images; }
    bool HasAssociatedImages() const { return !m_images.IsEmpty(); }
    // The scan of the laid-out page at the index; false when it has none.
    bool GetImageData(int pageIndex, CString& path, int& page) const
    {
        return m_images.GetImageData(pageIndex, path, page);
    }

    // Reduces the part to its skeleton and records its deletion, inside the
    // operation that the score opened; closes that operation.  False, with
    // nothing recorded, when the part cannot be reduced yet.
    bool Delete(CScoreOperator* op);
    // A copy of the part made through a saved copy of its records, owned by
    // the caller and added to no score; its objects get fresh identifiers
    // from the target's generator.
    CPart* Clone(CScore* target);

    // Forwarded to the system manager.
    CSystem* FindSystemByID(uint32_t id) const;
    CStaff* FindStaffByID(uint32_t id) const;
    CBarlineChunk* FindBarlineByID(uint32_t id) const;
    CStaff* InsertStaffAtPos(int position, uint32_t id, STAFF_TYPE kind);

    // Lays the part's systems onto new pages (the system manager's
    // ArrangeToPages with the part's templates), which also renews the
    // score's list of pages.
    void RearrangePages(bool longView);
    // Asks the score to renew its layout generation.
    void InvalidateContexts();

    // Loading and saving.
    void Save(CENFSaver& saver, bool copyMode) const;
    void Load(CENFLoader& loader) override;
    void AddStaffID(uint32_t id);
    void AddSystemID(uint32_t id);
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    // The last step of loading, run once every loaded object has finished:
    // each staff brings its staff-name chunk up to date, without undo.  Not
    // part of the staff's own finishing, because taking an ossia's chunk
    // away frees an object the loaded list still names.
    void UpdateStaffNameChunks();
    void AddToList(CScoreObjectList& list) override;

    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    bool HasSelected() const { return true; }

    // Laid-out pages.
    // Asks the score to paginate this part in its view mode (without a
    // score the part paginates itself for pages).
    void RearrangePages();
    const PagesStorageType& GetPages() const { return m_pages; }
    // Appends the part's pages in order.
    void AddPagesToRef(std::vector<CENFPage*>& pages) const;
    int GetNumberOfPages() const { return static_cast<int>(m_pages.size()); }
    // The page at the index from 0, or null.
    CENFPage* GetPage(int index) const;
    // The index of the page, or -1.
    int GetNumOfPage(const CENFPage* page) const;
    bool IsFirst(const CENFPage* page) const;
    CENFPage* GetFirstPage() const;
    CENFPage* GetLastPage() const;
    // Null for the first page (and a page the part does not hold), else
    // the page before.
    CENFPage* GetPrevPage(const CENFPage* page) const;
    // Null for the last page, else the page after; a page the part does
    // not hold yields the first page.
    CENFPage* GetNextPage(const CENFPage* page) const;
    // The first laid-out line (staff) found page by page, or null.
    CENFSystem* FindSystem(const CSystem* system) const;
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;
    // The system manager's maximal width (0 without one).
    int GetMaximalWidth() const;

    // Bracketing: the missing begin and end marks of every group added,
    // written back as one step "Change bracketing".
    void CorrectBracketing(CScoreOperator* op);

    // Parts from the New Score dialog's setups (PartTemplates.cpp).
    // Fills a freshly inserted part (one staff, one system): header flags
    // and name, systems x measures-per-system columns (the first indented),
    // the staves with their bracketing and instrument templates, common
    // time, clefs, keys and distances, the page templates, the measures per
    // line and, for the piano template, the piano pan.  Null operator: made
    // directly.
    void CreatePartFromTemplate(CScore* score, CScoreOperator* op, CPageInfo page, CScoreSetup scoreSetup,
                                CSystemSetup systemSetup, CPageInfoManager pages);
    // Every staff's distances, and with the setup's clefs flag its clef
    // (each staff its own slot) and, unless the part is built from the
    // setups alone, its key.  Then each staff finishes as after loading.
    bool CreateStavesFromTemplate(CScore* score, CScoreSetup scoreSetup, CScoreOperator* op);

private:
    void PrepareLoadData();
    // The score's generator, or the part's own without a score.
    CScoreIdGenerator& Generator(CScore* score);

    CScore* m_pScore = nullptr;
    std::unique_ptr<CSystemManager> m_pSystemManager;
    int m_nNumber = 0;
    CString m_strName;
    bool m_bHeaderFlag0 = false;
    bool m_bHeaderFlag1 = false;
    int m_nTitlePosition = 0;
    int m_nComposerPosition = 0;
    CPageInfoManager m_pageTemplates;
    CAssociatedImage m_images;
    // A part made outside any score keeps its own generator.
    std::unique_ptr<CScoreIdGenerator> m_pOwnGenerator;

    // Laid-out pages (they refer to the systems: they go first).
    PagesStorageType m_pages;
};

} // namespace qn
