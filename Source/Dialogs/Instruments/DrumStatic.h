// The drum map control of the drum-set dialog: one table of a drum set (a
// percussion staff of 1 to 5 lines) drawn as a staff with its ledger-line
// area, the General MIDI drums 35 to 59 on the right and 60 to 81 on the
// left, and a line from each staff position to the drum it plays.  Drag a
// drum name onto a position (or the other way) to assign it, right-click a
// position to clear it, hold Shift with the left button to hear the drum
// under the pointer.  Each change is reported to the dialog at once.
//
// Geometry in pixels of the 460 x 400 control, y downward; position 12 is
// the staff's middle at y = 200, positions 15 pixels apart.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Chunks/DrumSet.h"

#include <array>
#include <map>
#include <vector>

namespace qn {

class CDC;
class CMidiInstrument;

// A drum name (type 0) or a staff position (type 1).
struct CDrumField
{
    CRect m_rect;
    int m_nNote = 0;   // the drum's note; a position's assigned note, 0 none
    int m_nIndex = 0;
    int m_nType = 1;
    CPoint m_ptAnchor1{0, 0};
    CPoint m_ptAnchor2{-1, -1};

    // The pair of anchors, one of each field, nearest horizontally (the
    // earlier pair on a tie); false when no pair counts.
    bool GetClosestAnchors(const CDrumField& other, CPoint& mine, CPoint& theirs) const;
};

// How the control sounds drums; the program's goes to CMidiNotePlayer.
class IDrumSounder
{
public:
    virtual ~IDrumSounder() = default;
    virtual void PlayNote(int note, CMidiInstrument* instrument) = 0;
    virtual void StopNote() = 0;
};

class CDrumStatic : public CStatic
{
    DECLARE_DYNAMIC(CDrumStatic)
public:
    static constexpr int kControlId = 1088;
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 400;
    static constexpr int kFirstRightNote = 35;
    static constexpr int kFirstLeftNote = 60;
    static constexpr int kLastNote = 81;
    static constexpr int kDrums = kLastNote - kFirstRightNote + 1;  // 47
    static constexpr int kPositions = CDrumSet::kPositions;         // 25

    CDrumStatic();
    ~CDrumStatic() override;

    int Init(CDrumSet* set, int numLines);
    void LoadDrumNames();
    void Recalculate();
    void SetNumLines(int lines);
    int GetNumLines() const { return m_nNumLines; }
    void SetDrumSet(CDrumSet* set) { m_pDrumSet = set; }
    CDrumSet* GetDrumSet() const { return m_pDrumSet; }
    void GetNotes(unsigned char* out) const;
    void GetLinksFrom(const CDrumSet* set, int table);
    // False when a position has no drum and the user does not want to
    // finish anyway.
    bool CanFinish();
    bool GetDrumFieldFromPoint(CPoint pt, CDrumField& out) const;

    void StartChanging(CPoint pt);
    void ContinueChanging(CPoint pt);
    void StopChanging(CPoint pt);
    void BreakChanging();
    void StartPlaying(CPoint pt);
    void StopPlaying();
    void Changed();
    bool IsSelected(const CDrumField& field) const;

    void OnDraw(CDC* pDC) override;
    void DrawBack(CDC* pDC);
    void DrawTemplate(CDC* pDC);
    void DrawDrum(CDC* pDC);
    void DrawDrumFields(CDC* pDC);
    void DrawDrumField(CDC* pDC, const CDrumField& field);
    void DrawLinks(CDC* pDC);
    void DrawSelected(CDC* pDC);

    void InstallHandlers() override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    int OnEraseBkgnd(CDC*) override { return 1; }

    const std::vector<CDrumField>& GetDrumFields() const { return m_aDrumFields; }
    const std::vector<CDrumField>& GetLineFields() const { return m_aLineFields; }
    const std::array<unsigned char, kPositions>& GetLinks() const { return m_aLinks; }
    int GetPlayingNote() const { return m_nPlayingNote; }
    // The drum instrument every control shares (null while none lives).
    static CMidiInstrument* GetDrumInstrument() { return m_pDrumInstrument; }
    // Tests hear the drums through their own sounder; null restores the
    // program's.
    static void SetSounder(IDrumSounder* sounder);

    CRect m_rcStaff{162, 12, 297, 388};
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crLink = 0x000000;
    COLORREF m_crText = 0x000000;
    COLORREF m_crSelect = 0xFF0000;

private:
    void SetPosition(int position, int note);
    void ClearSelections();

    CDrumSet* m_pDrumSet = nullptr;  // not owned
    int m_nNumLines = 5;
    std::vector<CDrumField> m_aDrumFields;
    std::vector<CDrumField> m_aLineFields;
    std::map<int, int> m_mapNoteToField;
    std::array<unsigned char, kPositions> m_aLinks{};
    std::array<CString, kDrums> m_astrDrumNames;
    bool m_bSelected = false;
    CDrumField m_fieldSelected;
    bool m_bSelected2 = false;
    CDrumField m_fieldSelected2;
    int m_nPlayingNote = 0;

    static CMidiInstrument* m_pDrumInstrument;
    static int m_nInstrumentUsers;
};

} // namespace qn
