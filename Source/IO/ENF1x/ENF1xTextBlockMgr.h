// The text-block area at the end of an ENF 1.x staff data block, which holds
// the free texts and lyrics of the staff line.  A chunk refers to its text by
// a position counted back from the area's end; there two 2-byte numbers
// (least significant byte first) give the distance back to the text block
// and its text-style number.  A block holds five uninterpreted bytes, a flag
// byte and the text; a lyric is a run of syllables, each a flag byte and its
// characters, ended by a byte 4 (another syllable follows) or 0.
//
// Positions come from the file: a position, back distance or text that
// leaves the area is damage and throws CENFException (badArgument).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CENFLoader;

class CENF1xTextBlockMgr
{
public:
    CENF1xTextBlockMgr() = default;

    // Replaces the area with the next `length` raw bytes of the reader.
    void Load(CENFLoader& reader, int length);
    int GetSize() const { return static_cast<int>(m_data.size()); }

    // The free text at the position and its style number (also returned);
    // in files up to version 297 a style of 2 or more moves up by 3, past
    // the standard styles the import keeps.
    int GetText(unsigned short version, int offset, CString& text, int& style) const;
    // Appends each syllable of the lyric at the position and its separator
    // (' ', '-' or '_').
    void GetLyric(int offset, std::vector<CString>& syllables, std::vector<char>& separators) const;

private:
    // The block start S and the stored style of the position.
    void Locate(int offset, int& start, int& style) const;
    unsigned char At(int index) const;

    std::vector<unsigned char> m_data;
};

} // namespace qn
