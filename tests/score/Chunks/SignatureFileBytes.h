// Hand-built score files of one part with one staff and a row of systems,
// with key and time signatures, field by field as the records lay them
// out.  Identifiers follow record order, as a loaded document renumbers
// them, so that such a file saves back unchanged.
#pragma once

#include "DocPropertiesBytes.h"
#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"

#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/DrumSet.h"

#include <cstdint>
#include <vector>

namespace qn::test {

struct SignatureFileSystem
{
    // A time signature begins here (its record follows the measure).
    bool beginsTime = false;
    int numerator = 4;
    int denominator = 4;
    bool showTime = true;
    // The system names the signature of its run (else it writes 0).
    bool namesTime = true;
    // A key begins in the measure (its record follows the measure).
    bool beginsKey = false;
    unsigned keyKind = 0x80;
    unsigned keyCount = 0;
    // When nonzero, the key identifier the measure names instead.
    uint32_t measureNamesKey = 0;
    // When nonzero, the time signature identifier the system names instead.
    uint32_t systemNamesTime = 0;
};

struct SignatureFileIds
{
    std::vector<uint32_t> systems, measures, keys, times, endBarlines;
    uint32_t nameChunk = 0;
};

inline std::vector<char> SignatureFileDrumSet()
{
    CENFSaver saver{CString()};
    CDrumSet().Save(saver);
    return WrittenBytes(saver);
}

// Identifiers: the part 1, the staff 2, the first begin barline 3, then per
// system: the system, its measure, (in the first measure) the staff-name
// chunk, the key, the time signature, the end barline.
inline std::vector<char> SignatureFile(const std::vector<SignatureFileSystem>& systems,
                                       SignatureFileIds* idsOut = nullptr)
{
    SignatureFileIds ids;
    uint32_t next = 4;
    for (const SignatureFileSystem& s : systems) {
        ids.systems.push_back(next++);
        ids.measures.push_back(next++);
        if (ids.nameChunk == 0)
            ids.nameChunk = next++;
        ids.keys.push_back(s.beginsKey ? next++ : 0);
        ids.times.push_back(s.beginsTime ? next++ : 0);
        ids.endBarlines.push_back(next++);
    }
    auto idList = [](const std::vector<uint32_t>& list) {
        std::vector<char> bytes = U16(static_cast<unsigned>(list.size()));
        for (uint32_t id : list)
            bytes = Concat({bytes, U32(id)});
        return bytes;
    };
    auto barline = [](uint32_t before, uint32_t after) {
        return Concat({I32(1), U32(before), U32(after), U32(1), IdList({}), U32(0), U8(0), U8(2), U8(0), U8(0)});
    };
    std::vector<char> staff = Concat({U32(1), U32(0), Str(""), Str(""), U32(7), U32(0), U8(0)});
    for (int voice = 0; voice < 4; ++voice)
        staff = Concat({staff, U32(0), U8(0), U8(0), I32(100), U8(255), U8(0), U8(0), U8(0)});
    staff = Concat({staff, SignatureFileDrumSet(), idList(ids.measures), IdList({})});

    const std::vector<char> pageTemplates = PlainPageTemplatesBlock();
    std::vector<char> records = Concat({
        Record("part", 1, Concat({Str("Piano"), U8(0), U8(0), I32(0), I32(0), pageTemplates, IdList({2}),
                                  idList(ids.systems), U16(0)})),
        Record("staf", 2, staff),
        Record("brln", 3, barline(0, ids.systems.empty() ? 0 : ids.systems[0])),
    });
    uint32_t run = 0;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const SignatureFileSystem& s = systems[i];
        if (s.beginsTime)
            run = ids.times[i];
        uint32_t named = s.namesTime ? run : 0;
        if (s.systemNamesTime != 0)
            named = s.systemNamesTime;
        const uint32_t key = s.measureNamesKey != 0 ? s.measureNamesKey : ids.keys[i];
        const uint32_t begin = i == 0 ? 3 : ids.endBarlines[i - 1];
        const uint32_t after = i + 1 < systems.size() ? ids.systems[i + 1] : 0;
        records = Concat({
            records,
            Record("syst", ids.systems[i],
                   Concat({U32(1), U32(begin), U32(ids.endBarlines[i]), U32(named), I32(0), idList({ids.measures[i]}),
                           I32(10668), U16(0), I32(0), I32(0), I32(0), I32(0), U8(1)})),
            Record("meas", ids.measures[i],
                   Concat({U32(ids.systems[i]), U32(2), U32(key), I32(2286), I32(2286), U16(609), U32(0x087FF900),
                           I32(32768), I32(5), U32(0), U16(0xFFFF), U8(1), U8(0),
                           i == 0 ? IdList({ids.nameChunk}) : IdList({})})),
        });
        if (i == 0)
            records = Concat({records, Record("meta", ids.nameChunk, NameChunkPayload(ids.measures[0]))});
        if (s.beginsKey)
            records = Concat({records, Record("kysg", ids.keys[i],
                                              Concat({U8(s.keyKind), U8(s.keyCount), U8(0), U8(0)}))});
        if (s.beginsTime)
            records = Concat({records, Record("tmsg", ids.times[i],
                                              Concat({I32(s.numerator), I32(s.denominator), U8(s.showTime ? 1 : 0),
                                                      U8(0)}))});
        records = Concat({records, Record("brln", ids.endBarlines[i], barline(ids.systems[i], after))});
    }
    if (idsOut != nullptr)
        *idsOut = ids;
    return ScoreFile(586, {1}, DocumentScoreContents(), records);
}

} // namespace qn::test
