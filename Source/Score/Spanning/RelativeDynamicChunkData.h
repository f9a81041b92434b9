// The loudness of a dynamic span as two per mille values of the loudness it
// starts from (the base velocity of its first note): one at the beginning
// and one at the end.  Playback turns them into velocities.
//
// Record payload after the dynamic span's: begin and end per mille (u16
// each).  Files before version 586 hold one byte each, a velocity of 85
// meaning 1000 per mille.
#pragma once

#include "Score/Spanning/DynamicCommonChunkData.h"

namespace qn {

class CRelativeDynamicChunkData : public CDynamicCommonChunkData
{
public:
    static constexpr unsigned kCaptionDynamicsProperties = 44104;  // "Dynamics properties"
    // Files from this version on hold the values as per mille.
    static constexpr unsigned short kPermillVersion = 586;
    static constexpr int kDefaultBaseVelocity = 85;
    static constexpr int kMaxVelocity = 127;

    // A hairpin or worded crescendo takes its values from the settings by
    // sub-type; any other kind grows from 700 to 1300.
    CRelativeDynamicChunkData(uint32_t id, const ChunkTypes& types, LongChunkSubType subType);

    int GetBeginPermill() const { return m_nBeginPermill; }
    int GetEndPermill() const { return m_nEndPermill; }
    // Store the value and let playback follow.
    void SetBeginPermill(int permill);
    void SetEndPermill(int permill);
    void RecalculateCorrespondingMidi();
    // Undoable change of both values in one step.
    void ChangeBeginEndPermill(CScoreOperator* op, int begin, int end) override;

    // The base velocity of the first note of the first stem that has one;
    // 85 without.
    int GetBaseVelocity() const;
    int GetBeginVelocity() const override;
    int GetEndVelocity() const override;
    // (base x per mille + 500) / 1000, at most 127, 0 for very negative
    // values.
    static int Velocity(int baseVelocity, int permill);
    // The per mille of an old file's velocity byte.
    static int PermillFromOldByte(int value) { return value * 1000 / kDefaultBaseVelocity; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    int m_nBeginPermill = 700;
    int m_nEndPermill = 1300;
};

} // namespace qn
