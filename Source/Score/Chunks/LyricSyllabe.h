// The text sung on one lyric line at one vertical event.  A vertical event
// keeps one syllable per line; the syllable has no identifier of its own.
//
// In the event's record (numbers big-endian): the empty marker (1 byte: 1
// empty, 0 otherwise); for a syllable that is not empty the line value (its
// low byte), the separator (1 byte) and the text (string, UTF-8).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

class CLyricSyllabe
{
public:
    // An event keeps at most 255 lyric lines, lines 0 to 254, so that their
    // count fits the byte in front of them.
    static constexpr int kMaxLines = 255;

    // Empty: no text, a blank separator, width 0, line 0.
    CLyricSyllabe() = default;
    // Empty exactly when the text is.
    CLyricSyllabe(const CString& text, char separator, int line);

    const CString& GetText() const { return m_strText; }
    // '-' joins the syllable to the next of its word, a blank ends the word,
    // '_' draws an extender line after it.
    char GetSeparator() const { return m_cSeparator; }
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int width) { m_nWidth = width; }
    // The line the syllable was made for.
    int GetLine() const { return m_nLine; }
    bool IsEmpty() const { return m_bEmpty; }

    // Appends the other syllable: an empty one takes the other whole, two
    // syllables join their texts and take the other's separator, and an
    // empty other changes nothing.  False only when both are empty.
    bool JoinWith(const CLyricSyllabe& other);

    // A one-line text for diagnostic listings.
    CString GetDescription() const;

    void SaveSelf(CENFSaver& saver) const;
    // A marker of 1 makes the syllable empty and leaves its other fields.
    void LoadSelf(CENFLoader& loader);

    // An event's lines: the count byte, then the syllables in line order.
    // Lines past the last one a count can hold are not written.
    static void SaveLines(CENFSaver& saver, const std::vector<CLyricSyllabe>& lines);
    static void LoadLines(CENFLoader& loader, std::vector<CLyricSyllabe>& lines);

    bool operator==(const CLyricSyllabe& other) const;
    bool operator!=(const CLyricSyllabe& other) const { return !(*this == other); }

private:
    CString m_strText;
    char m_cSeparator = ' ';
    int m_nWidth = 0;
    int m_nLine = 0;
    bool m_bEmpty = true;
};

} // namespace qn
