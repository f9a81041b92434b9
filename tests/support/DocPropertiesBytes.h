// The property blocks a score document writes into its score record, built
// by hand from the record layout: identifier (4 bytes), type letter, value.
#pragma once

#include "EnfBytes.h"
#include "EnfRecordBytes.h"
#include "App/Settings/SettingsTable.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qn::test {

inline std::vector<char> PropBool(unsigned id, bool value)
{
    return Concat({U32(id), U8('b'), U8(value ? 1 : 0)});
}

inline std::vector<char> PropInt(unsigned id, int value)
{
    return Concat({U32(id), U8('i'), I32(value)});
}

inline std::vector<char> PropDword(unsigned id, unsigned value)
{
    return Concat({U32(id), U8('2'), U32(value)});
}

inline std::vector<char> PropString(unsigned id, const std::string& value)
{
    return Concat({U32(id), U8('s'), Str(value)});
}

// The records of a set: the defaults of the tables' settings, or the record
// given for an identifier, in ascending identifier order; 0 ends the block.
// Command items write their identifier only.
inline std::vector<char> PropertyBlock(const std::vector<SettingTable>& tables,
                                       const std::map<unsigned, std::vector<char>>& changed)
{
    std::map<unsigned, std::vector<char>> records;
    for (const SettingTable& table : tables) {
        for (const SettingRow& row : table) {
            if (row.kind != SettingRowKind::Item)
                continue;
            switch (row.type) {
            case SettingType::Bool:
                records[row.id] = PropBool(row.id, row.number != 0);
                break;
            case SettingType::Int:
                records[row.id] = PropInt(row.id, static_cast<int>(row.number));
                break;
            case SettingType::Dword:
                records[row.id] = PropDword(row.id, static_cast<unsigned>(row.number));
                break;
            case SettingType::String:
                records[row.id] = PropString(row.id, row.text != nullptr ? row.text : "");
                break;
            case SettingType::Command:
                records[row.id] = U32(row.id);  // the identifier alone
                break;
            case SettingType::Double:
            case SettingType::Binary:
                break;
            }
        }
    }
    for (const auto& [id, record] : changed)
        records[id] = record;
    std::vector<char> block;
    for (const auto& [id, record] : records)
        block.insert(block.end(), record.begin(), record.end());
    return Concat({block, U32(0)});
}

// A new document's two blocks, with the records given replacing theirs.
inline std::vector<char> DocumentPropertyBlocks(const std::map<unsigned, std::vector<char>>& changed = {})
{
    std::map<unsigned, std::vector<char>> visible;
    std::map<unsigned, std::vector<char>> hidden;
    const SettingTable hiddenTable = DocumentHiddenSettingsTable();
    for (const auto& [id, record] : changed) {
        const unsigned key = id;
        const bool isHidden = std::any_of(hiddenTable.begin(), hiddenTable.end(),
                                          [key](const SettingRow& row) { return row.id == key; });
        (isHidden ? hidden : visible)[id] = record;
    }
    return Concat({
        PropertyBlock({DocumentTextSymbolsTable(), SharedSettingsTable(), DocumentPlaybackTable()}, visible),
        PropertyBlock({DocumentHiddenSettingsTable()}, hidden),
    });
}

// The score record's contents as a score with a new document writes them:
// the document's settings in place of the two empty blocks.
inline std::vector<char> DocumentScoreContents(ScoreContentsFields contents = {})
{
    contents.properties = DocumentPropertyBlocks();
    return ScoreContents(contents);
}

} // namespace qn::test
