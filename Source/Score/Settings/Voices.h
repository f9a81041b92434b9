// The score's voices: named instrument templates (name, short name, MIDI
// program, transposition, colour, percussion mark) to which staves refer by
// position.  A plain value, copied whole.
//
// Block inside the score's record (numbers big-endian): count and
// instrument set (2 bytes each), then per voice: 2 bytes holding the
// position in bits 0-14 and the percussion mark in bit 15, the name as a
// string of the whole 26-byte field, the short name as a string of the whole
// 12-byte field, the program (2 bytes), 4 ignored bytes in files of version
// 275 and older, the transposition (2 bytes) and the colour (4 bytes).
//
// The same table is also kept as an instrument-template text: the user's
// "instemp.def" and the program's built-in texts.  Its first line holds
// "count, instrument set, drum set,"; then one line per voice: position,
// name and short name in double quotes (the text, a backslash and 0, then
// full stops filling 25 or 11 places), program, transposition, 0, colour,
// two unused texts and 0, each followed by a comma.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QIODevice;

namespace qn {

class CENFLoader;
class CENFSaver;
class CString;

struct tagVoice
{
    int16_t nIndex = 0;
    char szName[26] = {};
    char szShortName[12] = {};
    int16_t nProgram = 0;
    int16_t nTranspose = 0;
    uint32_t crColor = 0;
    uint8_t bPercussion = 0;
};

class CVoices
{
public:
    static constexpr int kMaxVoices = 256;

    // The built-in voices of the interface language (LoadTemplate); a new
    // score from the setups takes the user's "instemp.def" over them.
    CVoices();
    // No voices.
    struct Empty
    {
    };
    explicit CVoices(Empty) {}

    void Save(CENFSaver& saver) const;
    // A stored count outside 0 to 256 is damage.
    void Load(CENFLoader& loader);

    // Same count, instrument set and voices (positions included).
    bool operator==(const CVoices& other) const;
    bool operator!=(const CVoices& other) const { return !(*this == other); }

    // Resets voice i to a plain piano voice at its position; its colour and
    // the count stay.  Returns i.
    int SetDefault(int i);

    // Reads an instrument-template text over the table: voice i takes the
    // name, short name, program, transposition and colour of line i (its
    // position and percussion mark stay); the table grows to the text's
    // count or shrinks to it.  False on a count of 0 or less (nothing
    // changes), a line whose number is not its position or a 257th voice
    // (the voices read so far stay; count and sets are not taken).
    bool LoadFromStream(QIODevice& input);
    // The same from a file; false when it cannot be read or is larger than
    // the program's data files ever are (1 MiB).
    bool LoadFromFile(const CString& path);
    // The built-in text of the interface language.
    bool LoadTemplate();
    // The user's "instemp.def"; false when it cannot be read.
    bool LoadDefault();
    // Writes the table as a template text, replacing the file only when the
    // whole text was written; a file there that does not read as a template
    // is first kept as ".bak".
    bool SaveToFile(const CString& path) const;

    // The lines of a template text.  Names are cut to their fields at a
    // whole UTF-8 character; the full stops after them fill the field by
    // bytes, or by characters when asked (as the built-in German text does).
    static std::string FormatTemplateHeader(int count, int instrumentSet, int drumSet);
    static std::string FormatTemplateLine(int position, const char* name, const char* shortName, int program,
                                          int transpose, uint32_t color, bool padByCharacters = false);

    // The first voice the same as voice j of the other table (its
    // position aside), or -1.
    int Find(const CVoices& other, int j) const;
    // Every voice of the other table, in order: entry j of the map becomes
    // the position of the same voice here, of an appended copy when there
    // is none, or -1 when the table is full.  The map has room for the
    // other table's count.
    void AddNonExistVoices(const CVoices* other, int* map);
    // Appends a copy of the voice (its index set to its new place); the
    // index, or -1 when the table is full.
    int AddVoiceExt(const tagVoice& voice);
    // The position of the same voice as voice j of the other table, else of
    // an appended copy of it; -1 when there is none and the table is full.
    int AddVoiceExt(const CVoices& other, int j);
    // Appends a plain piano voice; its position, or -1 on a full table.
    int AddVoice();
    void RemoveAllVoices();
    // Exchanges two voices; each position keeps its own index.
    void SwapVoices(int a, int b);

    // The first voice with the program, the name (byte for byte), or both;
    // -1 when none.
    int FindWithInstrIdx(int program) const;
    int FindByName(const CString& name) const;
    int FindByNameAndInstrIndex(const CString& name, int program) const;

private:
    int FindFirst(const std::function<bool(const tagVoice&)>& matches) const;

public:
    int16_t m_nCount = 0;
    int16_t m_nInstrSet = 0;
    int16_t m_nDrumSet = 0;
    std::array<tagVoice, kMaxVoices> m_aVoices{};
};

} // namespace qn
