// The text of a free text or a rehearsal mark: its lines (UTF-8, without
// line breaks) and the index of its text style in the score's table.  The
// text editor edits it byte by byte and line by line and hands it back to
// the chunk whole.
//
// Line and column indexes come from the editor's caret: a line outside the
// text changes nothing, a column is limited to its line (0 .. length), and
// joining the last line with a following one that does not exist changes
// nothing.
//
// Block inside a record (numbers big-endian): style (2), line count (2),
// then each line as a score-file string written as UTF-8.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

class CTextData
{
public:
    // One empty line, style 0.
    CTextData();
    // The text as its only line (line breaks are not split), and the style.
    CTextData(const CString& text, int style);

    void InsertCharacter(int column, int line, char c);
    void DeleteCharacter(int column, int line);
    // The line keeps its first `column` bytes; the rest becomes a new line
    // right after it.
    void DivideLine(int column, int line);
    // Lines `line` and `line` + 1 become one.
    void JoinLines(int line);
    void AddLine(const CString& text);
    // No line, or every line empty.
    bool IsEmpty() const;

    int GetStyle() const { return m_nStyle; }
    void SetStyle(int style) { m_nStyle = style; }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // The line, or an empty text for an index outside the text.
    CString GetLine(int line) const;
    const std::vector<CString>& GetLines() const { return m_lines; }
    void SetLines(const std::vector<CString>& lines) { m_lines = lines; }

    void SaveSelf(CENFSaver& saver) const;
    // Each line converted from its stored encoding to UTF-8.
    void LoadSelf(CENFLoader& loader);

    bool operator==(const CTextData& other) const;
    bool operator!=(const CTextData& other) const { return !(*this == other); }

private:
    bool HasLine(int line) const { return line >= 0 && line < GetLineCount(); }
    // The column limited to the line's length.
    int Column(int column, int line) const;

    std::vector<CString> m_lines;
    int m_nStyle = 0;
};

} // namespace qn
