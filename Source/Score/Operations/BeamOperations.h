// The atom of a beam's end heights.  It addresses the beam data by its
// staff path and finds it in the staff's list of spanning symbols on every
// execution; consecutive changes of the same end join into one.
#pragma once

#include "Score/Operations/SpanningOperations.h"

namespace qn {

class CBeamChunkData;

class COpBeamPitchEx : public CLongChunkAtom
{
public:
    // Sets the left (true) or right end of the beam to the extended pitch.
    COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    // Stores the end (the other end takes its band); no recalculation.
    static bool DoIt(CBeamChunkData* beam, bool left, int pitchEx);

    bool IsLeft() const { return m_bLeft; }
    int GetNewPitchEx() const { return m_nNewPitchEx; }
    int GetOldPitchEx() const { return m_nOldPitchEx; }

private:
    COpBeamPitchEx();

    bool m_bLeft = true;
    int m_nNewPitchEx = 0;
    int m_nOldPitchEx = 0;
};

} // namespace qn
