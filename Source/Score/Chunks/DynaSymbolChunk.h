// Dynamic marks (pppp to ffff, sf, sfz, fp): simple measure symbols that set
// the loudness of the notes after them.  A mark governs the measures and
// vertical events that follow it up to the next mark and keeps lists of
// them, as a clef does; its volume is what those notes play at.
//
// Dynamic marks, expressions and breath marks are simple measure symbols
// (DynaSymbolChunk.h, ExpressionChunk.h): a free vertical place and a kind. A
// dynamic mark governs the measures and vertical events after it, as a clef
// does, and their notes play at its volume; a new mark takes the user's volume
// of its kind from the settings.
//
// Record payload after the simple symbol's: volume (2), the uncommon name
// (a string; a text drawn instead of the standard mark when not empty).
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"

#include <vector>

namespace qn {

class CVerticalEventChunk;

// The kinds of dynamic marks: their commands, widths and default volumes.
struct DynaTypeRow
{
    int kind;
    const char* name;  // the mark as written; null for kinds without one
    unsigned command;
    int width;
    int defaultVolume;
};
constexpr int kDynaTypeCount = 16;
extern const DynaTypeRow kDynaTypes[kDynaTypeCount];

// The default volume of a kind as shipped: 85 for a kind above 15.
int GetDefaultDynaVal(unsigned char kind);
// The user's default volume of a kind (settings 1031 to 1046), the shipped
// one without settings; safe from any thread.
int GetUserDynaVal(int kind);

class CDynaSymbolChunk : public CSimpleMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x64796E73;  // 'dyns'
    static constexpr int kDefaultBasePitch = 0x8800C00;
    // Below the staff: the mark's baseline three and a half spaces under
    // its bottom line, level with a hairpin below.
    static constexpr int kBelowBasePitch = 0x87FF900;
    static constexpr unsigned kCaptionProperties = 44109;  // "Dynamic symbol properties"
    static constexpr unsigned kFirstVolumeSetting = 1031;

    // The kind kept within 0 to 15; the volume is the kind's default.
    CDynaSymbolChunk(uint32_t id, int kind);
    ~CDynaSymbolChunk() override;

    static CDynaSymbolChunk* Create(CScoreOperator* op, CMeasure* measure, int kind, int position);

    int GetVolume() const { return m_nVolume; }
    // Stores the volume; the measures it begins or ends play anew.
    void SetVolume(int volume);
    void ChangeVolume(CScoreOperator* op, int volume);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Records base pitch, a shown symbol, the volume and an empty name
    // before the deletion, so that undo brings all of them back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    void SetUncommonNameDirect(const CString& name) override;
    CString GetUncommonName() const override { return m_uncommonName; }
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;
    // The name's length in characters, else the kind's width.
    void CheckLen() override;

    // The measures whose beginning (ending) dynamic this mark is, in the
    // order of their systems.
    void AddReferencedMeasure(CMeasure* measure, bool ending);
    void RemoveMeasureReference(CMeasure* measure, bool ending);
    void SortMeasures();
    const std::vector<CMeasure*>& GetReferencedMeasures(bool ending) const
    {
        return ending ? m_endingMeasures : m_beginningMeasures;
    }

    // The vertical events the mark governs (each keeps its side).
    void AddVerticalEvent(CVerticalEventChunk* event) { m_events.push_back(event); }
    void RemoveVerticalEvent(CVerticalEventChunk* event);
    const std::vector<CVerticalEventChunk*>& GetVerticalEvents() const { return m_events; }

private:
    int m_nVolume = 0;
    CString m_uncommonName;
    std::vector<CMeasure*> m_beginningMeasures;  // not owned
    std::vector<CMeasure*> m_endingMeasures;     // not owned
    std::vector<CVerticalEventChunk*> m_events;  // not owned
};

} // namespace qn
