// A metre change of a part.  It is not placed in a measure: it is shared by
// the run of consecutive systems it governs, from the system where it is
// written to the system before the next change; each of them points to it,
// and it keeps the list of them sorted by position.  It deletes itself when
// the last system leaves it (see DeassociateFromSystem).
//
// A denominator of 0 stands for a symbol: cut time for a numerator of 2,
// common time for any other.  For timing common time is 4/4, cut time 2/2.
//
// Record 'tmsg' (numbers big-endian): numerator, denominator (4 each, raw
// 32-bit values), show change, hidden (1 each).  The systems name it in
// their own records; the first system writes its record after its
// measures.  A numerator outside 1 to 64 or a denominator outside 0 and 1
// to 128 reads as 4/4.
#pragma once

#include "Score/Chunks/Chunk.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qn {

class CPasteAssociationsMap;
struct ClipboardData;
class CSystem;
class IPropertiesOwner;

class CTimeSignatureChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x746D7367;  // 'tmsg'
    static constexpr int kWholeNote = 172032;
    // The editor's ranges; anything else in a file reads as 4/4.
    static constexpr int kMaxNumerator = 64;
    static constexpr int kMaxDenominator = 128;

    // 4/4, shown at a change, with no systems.
    explicit CTimeSignatureChunk(uint32_t id);
    // A signature that belongs to no score (no identifier, no systems).
    CTimeSignatureChunk(int numerator, int denominator);
    // Lets go of the list (normally empty by then), clearing the links of
    // any system still in it.
    ~CTimeSignatureChunk() override;

    int GetNumerator() const { return m_nNumerator; }
    int GetDenominator() const { return m_nDenominator; }
    bool GetShowChange() const { return m_bShowChange; }
    // The numerator, and the denominator or the numerator again for the
    // symbol forms (common time reads 4/4, cut time 2/2).
    void GetNumDenom(int& numerator, int& denominator) const;
    // The length of a full measure in time units (a whole note for the
    // symbol forms), and of one beat; never a division by zero, and a value
    // that would not fit is limited to the int range.
    int GetTimeDuration() const;
    int GetBeatTimeDuration() const;
    // Stores the three values.
    void Set(int numerator, int denominator, bool showChange);
    // Undoable change of the three values (directly without a recording
    // operator).
    void SetNumDenom(CScoreOperator* op, int numerator, int denominator, bool showChange);
    // Inserts a new signature with the identifier at the system, taking over
    // the following systems that shared the system's old one; answers the
    // system's signature afterwards.
    static CTimeSignatureChunk* InsertTimeSignature(CScoreOperator* op, CSystem* system, uint32_t id);
    // Undoable visibility.
    void SetHidden(CScoreOperator* op, bool hide);
    // Deletes the signature as one edit (its values and visibility recorded
    // first, so that undo restores them); its systems fall back to the
    // signature before the run, or to none.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    // The systems.
    const std::vector<CSystem*>& GetSystems() const { return m_systems; }
    // Makes this the system's signature and appends the system.
    void AssociateToSystem(CSystem* system, bool sort);
    // Clears the system's signature and takes the system out; with
    // `deleteWhenEmpty` the signature deletes itself when no system is
    // left (not while a file is being connected: see OnFinishLoading).
    void DeassociateFromSystem(CSystem* system, bool deleteWhenEmpty);
    // The same for many systems at once (a part that goes), in one walk of
    // the list; the signature is deleted once no system is left.
    void DeassociateFromSystems(const std::unordered_set<CSystem*>& systems);
    // Forgets every system, clearing their links to this one.
    void ReleaseSystems();
    void SortSystems();
    bool IsFirst(const CSystem* system) const { return !m_systems.empty() && m_systems.front() == system; }
    CSystem* GetFirstSystem() const { return m_systems.empty() ? nullptr : m_systems.front(); }
    IPropertiesOwner* GetDocProperties() const;
    // Pastes this signature into the target system: a signature is inserted
    // there unless one begins there, the map records it against this
    // signature's identifier, and it takes this one's values (all recorded).
    CTimeSignatureChunk* PasteCopyOfSelfToSystem(CSystem* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                                 const ClipboardData* options);

    // The width kept for it at its first system: two units.
    void CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list, unsigned flags);
    // Draws at the horizontal centre; on a tablature staff only on screen
    // with the flag 0x8, and then as hidden.
    void DrawAt(CScoreDC* dc, int centreX, bool tablature, unsigned flags, bool print);
    // Draws at the rectangle's horizontal centre; on a tablature staff only
    // as DrawAt allows.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    // The numbers of a palette tool of the fixed signatures (16474 to
    // 16481; denominator 0 is common or cut time); false for other commands.
    static bool NumbersOfCommand(unsigned command, int& numerator, int& denominator);
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;

    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject*) override {}
    // Sorts the systems and lets the signature delete itself again when its
    // last system leaves.
    void OnFinishLoading() override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

private:
    std::vector<CSystem*> m_systems;  // not owned
    bool m_bShowChange = true;
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    // False from Load until OnFinishLoading: a file being connected may
    // leave a signature without systems before its owners are settled.
    bool m_bDeleteWhenEmpty = true;
};

} // namespace qn
