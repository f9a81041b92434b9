// A small spanning-symbol kind used only by tests of the spanning base: a
// real subclass with a voice, a base pitch, a main value, the kind values
// and four arc points, registered under a data code of choice for the
// lifetime of a scope.  Its record appends voice (i8) and base pitch (u32)
// to the base's fields.
#pragma once

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/Chunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/SpanningKinds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace qn::test {

// The octave line's stem: the registration wins over the octave line's own
// kind for the scope.
constexpr uint32_t kTestSpanType = ChunkCode("al8-");

class CTestSpanPiece : public CLongChunk
{
public:
    CTestSpanPiece(uint32_t id, CLongChunkData* data) : CLongChunk(id, LongChunkCode(data->GetType(), '~'), data) {}
};

class CTestSpanData : public CLongChunkData
{
public:
    static constexpr int kDefaultPitch = 0x08801000;

    CTestSpanData(uint32_t type, uint32_t id) : CLongChunkData(type, id) {}

    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CTestSpanData(kTestSpanType, id); }
    template <uint32_t Code>
    static CLongChunkData* MakeAs(uint32_t id, LongChunkSubType)
    {
        return new CTestSpanData(Code, id);
    }

    CLongChunk* CreatePiece(uint32_t id) override { return new CTestSpanPiece(id, this); }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nPitch; }
    void SetBasePitchExDirect(int pitch) override { m_nPitch = pitch; }
    int GetMainValue() const override { return m_nMain; }
    void SetMainValueDirect(int value) override { m_nMain = value; }
    // Members are only listed (never reached through).
    bool AssociateDirect(CChunk* chunk) override
    {
        m_members.push_back(chunk);
        return true;
    }
    bool DeassociateDirect(CChunk* chunk) override
    {
        const auto found = std::find(m_members.begin(), m_members.end(), chunk);
        if (found == m_members.end())
            return false;
        m_members.erase(found);
        return true;
    }
    const std::vector<CChunk*>& GetMembers() const { return m_members; }
    bool GetKindValue(LongChunkValue which, int& value) const override
    {
        const auto found = m_values.find(static_cast<int>(which));
        value = found != m_values.end() ? found->second : 0;
        return true;
    }
    bool SetKindValueDirect(LongChunkValue which, int value) override
    {
        m_values[static_cast<int>(which)] = value;
        return true;
    }
    bool GetArcPoint(int index, CPoint& point) const override
    {
        point = m_points[static_cast<std::size_t>(index)];
        return true;
    }
    bool SetArcPointDirect(int index, const CPoint& point) override
    {
        m_points[static_cast<std::size_t>(index)] = point;
        return true;
    }

    void SaveContents(CENFSaver& saver, bool copyMode) const override
    {
        CLongChunkData::SaveContents(saver, copyMode);
        PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nVoice));
        PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_nPitch));
    }
    void Load(CENFLoader& loader) override
    {
        CLongChunkData::Load(loader);
        m_nVoice = GetENFNumber<int8_t>(loader);
        m_nPitch = static_cast<int>(GetENFNumber<uint32_t>(loader));
    }
    void RecordDefaults(CScoreOperator* op) override
    {
        CLongChunkData::RecordDefaults(op);
        if (m_nPitch != kDefaultPitch)
            op->ExecuteAtom(new COpLongChunkBasePitchEx(this, kDefaultPitch));
    }
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override
    {
        if (other == nullptr)
            return;
        ChangeVoice(op, other->GetVoice());
        SetBasePitchExOp(op, other->GetBasePitchEx());
        if (other->IsHidden() != IsHidden())
            SetHidden(op, other->IsHidden());
    }

private:
    int m_nVoice = -1;
    int m_nPitch = kDefaultPitch;
    int m_nMain = 0;
    std::map<int, int> m_values;
    std::vector<CChunk*> m_members;
    std::array<CPoint, 4> m_points{CPoint(0, 0), CPoint(0, 0), CPoint(0, 0), CPoint(0, 0)};
};

// Registers a creator for a code while the scope lasts.
class ScopedSpanKind
{
public:
    explicit ScopedSpanKind(uint32_t code = kTestSpanType, LongChunkDataCreator create = &CTestSpanData::Make)
        : m_nCode(code), m_former(RegisterLongChunkKind(code, create))
    {
    }
    ~ScopedSpanKind() { RegisterLongChunkKind(m_nCode, m_former); }
    ScopedSpanKind(const ScopedSpanKind&) = delete;
    ScopedSpanKind& operator=(const ScopedSpanKind&) = delete;

private:
    uint32_t m_nCode;
    LongChunkDataCreator m_former;
};

// The test kind, counting the piece upkeep of each symbol: how often the
// staff's walks reach it.
class CCountingSpan : public CTestSpanData
{
public:
    explicit CCountingSpan(uint32_t id) : CTestSpanData(kTestSpanType, id) {}
    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CCountingSpan(id); }
    void CheckMeasures() override
    {
        ++m_nChecks;
        CTestSpanData::CheckMeasures();
    }
    void RecalculateSelf() override
    {
        ++m_nRecalculations;
        CTestSpanData::RecalculateSelf();
    }
    int m_nChecks = 0;
    int m_nRecalculations = 0;
};

} // namespace qn::test
