// A rest for tests: a duration chunk of type 'rest' that keeps no notes,
// until the rest class itself is built.  Test programs that use it link the
// score library.
#pragma once

#include "Score/Chunks/DurationChunk.h"

namespace qn::test {

class RestDouble : public CDurationChunk
{
public:
    static constexpr uint32_t kType = 0x72657374;  // 'rest'

    explicit RestDouble(uint32_t id, ENF_DURATION value = kQuarter, int dots = 0)
        : CDurationChunk(kType, id, value, dots)
    {
    }

    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void UnhighlightAll() override { Unhighlight(); }
    bool InsertNote(CNoteBaseChunk*) override { return false; }
    bool RemoveNote(CNoteBaseChunk*) override { return false; }
    bool CanHaveVelocityMod() const override { return false; }
    int CalculateLeftSize() const override { return 0; }
    int CalculateRightSize() const override { return 0; }
    void CalculateChunkRectangles(CStaffRectPool*, int, int, int, std::vector<int>&) override {}
    CLongTremoloChunkData* GetLongTremolo() const override { return nullptr; }
    bool IsFirstInTremolo() const override { return false; }
    CNoteBaseChunk* CreateNote(uint32_t) override { return nullptr; }
    CDurationChunk* GetProperlyTiedStem(int) const override { return nullptr; }
    int GetUpEnd(bool) const override { return 0; }
    int GetDownEnd(bool) const override { return 0; }
    int GetHiPitch() const override { return 0; }
    int GetLoPitch() const override { return 0; }
    void MassPitchChange(CScoreOperator*, int, int) override {}
    bool IsVisitingUp() const override { return false; }
    bool IsVisitingDown() const override { return false; }
    bool IsNotVisiting() const override { return true; }
};

} // namespace qn::test
