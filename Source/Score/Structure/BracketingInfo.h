// A working copy of the bracketing flags of every staff of a part, for the
// bracket dialog and for the part's staff insertion and clean-up.  Each
// staff belongs to three independent kinds of group (barlines drawn through,
// brace, grand staff); in each kind a staff is a member and may mark the
// group's first or last staff:
//
//   group kind   member  begins  ends
//   barline      0x001   0x002   0x004
//   brace        0x010   0x020   0x040
//   grand staff  0x100   0x200   0x400
//
// A group runs from a member with the begin bit down to the next member
// with the end bit.  Nothing changes a staff until SetBracketing writes the
// changed flags back as one undoable step.
//
// The bracketing flags of a part's staves (barline, brace and grand-staff
// groups) are edited on a working copy, qn::CBracketingInfo
// (BracketingInfo.h), which joins inserted staves to their neighbours' groups,
// repairs begin and end marks, and writes the changed flags back in one
// undoable action ("Change bracketing") through CStaff::SetBracketing and its
// atom qn::COpStaffBracketing (Score/Operations/StaffBracketingOperations.h).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <vector>

namespace qn {

class CPart;
class CScoreOperator;
class CStaff;

// The three bits of one group kind.
struct BracketingGroupKind
{
    uint32_t member;
    uint32_t begin;
    uint32_t end;
};

// The group kinds in the order every pass treats them.
inline constexpr BracketingGroupKind kBracketingGroupKinds[] = {
    {0x001, 0x002, 0x004},  // barlines drawn through
    {0x010, 0x020, 0x040},  // brace
    {0x100, 0x200, 0x400},  // grand staff
};
inline constexpr const BracketingGroupKind& kGrandStaffGroup = kBracketingGroupKinds[2];

class CBracketingInfoStaff
{
public:
    explicit CBracketingInfoStaff(CStaff* staff);

    bool IsOssia() const;

    CStaff* m_pStaff;  // not owned
    uint32_t m_nFlags;
};

class CBracketingInfo
{
public:
    static constexpr unsigned kCaptionChangeBracketing = 44106;  // "Change bracketing"

    // One entry per staff of the part, top staff first.
    explicit CBracketingInfo(CPart* part);

    int GetCount() const { return static_cast<int>(m_staves.size()); }
    CBracketingInfoStaff& GetEntry(int i) { return m_staves[static_cast<std::size_t>(i)]; }
    const CBracketingInfoStaff& GetEntry(int i) const { return m_staves[static_cast<std::size_t>(i)]; }
    uint32_t GetFlags(int i) const { return GetEntry(i).m_nFlags; }
    void SetFlags(int i, uint32_t flags) { GetEntry(i).m_nFlags = flags; }
    CString GetPartName(int i) const;

    // Inserts the staff at `pos` and, with a reference staff, joins it to
    // the groups of its neighbour on the reference's side: the entry before
    // it when the reference's index in the part is smaller than the new
    // staff's, else the entry after it.  False, with nothing inserted, for a
    // position outside 0 to the count or a neighbour that does not exist.
    bool InsertStaff(int pos, CStaff* staff, CStaff* ref);
    // Inserts at i + 1 and joins the staff to entry i's groups.
    bool InsertStaffAfter(int i, CStaff* staff);
    // Inserts at i - 1, in front of the entry that stood there, and joins
    // the staff to that entry's groups; refused for i below 1.
    bool InsertStaffBefore(int i, CStaff* staff);
    // Inserts at i without joining.
    bool InsertStaffAtPos(int i, CStaff* staff);
    // Joins entry i to the group of the next (previous) entry for one group
    // kind; false without such entries.
    bool ConnectStaffToNext(int i, uint32_t member, uint32_t begin, uint32_t end);
    bool ConnectStaffToPrev(int i, uint32_t member, uint32_t begin, uint32_t end);
    // Adds the missing begin and end bits of every group (only adds).
    void Correct();
    void Correct(uint32_t member, uint32_t begin, uint32_t end);
    // Writes every changed entry back to its staff in one undo group
    // "Change bracketing", then lets the staves check their pedal lines.
    void SetBracketing(CScoreOperator* op);
    // The bracket dialog's operation over every entry (at most
    // kMaxBracketedStaves): kBracketClear removes the brace and grand-staff
    // groups (bits 0x770); kBracketBrace and kBracketGrandStaff make one
    // group of that kind over all of them.  Other types change nothing.
    static constexpr unsigned kBracketClear = 0;
    static constexpr unsigned kBracketBrace = 16;
    static constexpr unsigned kBracketGrandStaff = 256;
    static constexpr int kMaxBracketedStaves = 100;
    void ModifyBrackets(unsigned type);

private:
    // Entry n joins entry `other` (the one after it when `before`).
    void Join(int n, int other, bool before);

    CPart* m_pPart;  // not owned
    std::vector<CBracketingInfoStaff> m_staves;
};

} // namespace qn
