// System-exclusive messages (status 0xF0) and the messages a file carries
// behind the escape status 0xF7 (system-common and real-time messages, or
// the rest of a system-exclusive one) as raw bytes.  They have no
// instrument and no short messages; files hold them as blocks with their
// length.  Events of no data bytes are valid everywhere.
#pragma once

#include "MIDI/Model/MidiModel.h"

#include <vector>

namespace qn {

class CMidiFileHelper;

class CMidiSysExEvent : public CMidiTrackEvent
{
public:
    using MidiSysExType = int;
    explicit CMidiSysExEvent(uint32_t id) : CMidiTrackEvent(id, kSysEx) {}

    int GetSubType() const override { return m_nKind; }
    using CMidiTrackEvent::GetStatus;
    unsigned GetStatus(int) const override { return static_cast<unsigned>(m_nKind); }
    int GetKind() const { return m_nKind; }
    const std::vector<unsigned char>& GetData() const { return m_data; }
    void SetData(const std::vector<unsigned char>& data)
    {
        if (&data != &m_data)
            Assign(m_data, data);
    }
    // The bytes as the user edits them (a system-common event's kind first).
    virtual std::vector<unsigned char> GetSysExData() const { return m_data; }
    virtual void SetSysExData(const std::vector<unsigned char>& data) { Assign(m_data, data); }
    // The last byte is 0xF7.
    bool IsEnded() const { return !m_data.empty() && m_data.back() == 0xF7; }
    // The kind's name (string table).
    CString GetKindName() const;

    // `length` bytes of data from the buffer; false for a negative length
    // or when fewer remain.
    virtual bool Read(int length, CMidiFileHelper* file);
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    void OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& data);

    // 0 the kind's name, 5 the data bytes (after a system-common kind).
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    static CMidiSysExEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                     const std::vector<unsigned char>& data);
    virtual CMidiSysExEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpRemove(CScoreOperator* op) override;

protected:
    CMidiSysExEvent(uint32_t id, int status, int kind) : CMidiTrackEvent(id, status), m_nKind(kind) {}
    void SetKind(int kind) { Assign(m_nKind, kind); }
    // The bytes to change in place (counted as a change).
    std::vector<unsigned char>& Data()
    {
        Changed();
        return m_data;
    }
    // Inserts an empty event of the status and kind, then gives it the bytes.
    static CMidiSysExEvent* InsertWithData(CScoreOperator* op, CMidiMeasure* measure, long time, int status, int kind,
                                           const std::vector<unsigned char>& data);

private:
    int m_nKind = kSysEx;
    std::vector<unsigned char> m_data;
};

class CMidiSysCommon : public CMidiSysExEvent
{
public:
    CMidiSysCommon(uint32_t id, MidiSysExType kind) : CMidiSysExEvent(id, kSysCommon, kind) {}

    // The data bytes of the kind's message: time code 1, song position 2,
    // song select 1, others 0.
    int GetDataBytes() const;
    // The kind byte, then the data.
    std::vector<unsigned char> GetSysExData() const override;
    // The first byte becomes the kind (when there is one), the rest the data.
    void SetSysExData(const std::vector<unsigned char>& data) override;
    bool Read(int length, CMidiFileHelper* file) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    static CMidiSysCommon* OpInsert(CScoreOperator* op, MidiSysExType kind, CMidiMeasure* measure, long time,
                                    const std::vector<unsigned char>& data);
    CMidiSysExEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
};

} // namespace qn
