// Writes an XML document into memory, element by element, and saves it to a
// file at the end; the MusicXML export writes every file through it.  Lines
// are indented with tabs and end with CR LF; text and attribute values are
// escaped; numbers and colours have fixed formats whatever the locale.  The
// caller keeps start and end calls balanced; the writer does not check that
// the document is well formed beyond ignoring calls that have no element to
// act on.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CXMLCreator
{
public:
    CXMLCreator();

    CXMLCreator(const CXMLCreator&) = delete;
    CXMLCreator& operator=(const CXMLCreator&) = delete;

    // The XML declaration: version "1.0", encoding "UTF-8", standalone
    // "yes" or "no", then CR LF.
    void Initialize(bool standalone);
    // "<!DOCTYPE ", the declaration, ">" and CR LF.
    void AddDTD(const char* declaration);

    // Opens an element on a new line indented by the depth.  An empty
    // element is written as one tag ending in "/>" and needs no
    // FinishElement.  With `withAttributes` the start tag stays open for
    // AddAttribute until FinishAttributeSection.
    void StartElement(const CString& name, bool empty, bool withAttributes);
    void FinishAttributeSection();
    // Attributes of the open start tag: text escaped, integers "%i",
    // doubles "%.4f" with a full stop, colours 0x00BBGGRR as "#RRGGBB".
    void AddAttribute(const CString& name, const CString& value);
    void AddAttribute(const CString& name, int value);
    void AddAttribute(const CString& name, double value);
    void AddAttribute(const CString& name, unsigned colour);

    // UTF-8 text, escaped character by character.
    void AddText(const CString& text);
    void AddText(int value);
    // One character, escaped.  Characters XML cannot carry (control
    // characters other than tab and CR, surrogates, U+FFFE, U+FFFF, code
    // points above U+10FFFF) are left out so the file stays readable.
    void AddTextCharacter(wchar_t codePoint);

    // Closes the innermost element; one with children ends on a line of its
    // own at its start tag's indentation.
    void FinishElement();

    // The element with its text on one line: text, "%i" or "%.2f".
    void AddSimpleElement(const CString& name, const CString& text);
    void AddSimpleElement(const CString& name, int value);
    void AddSimpleElement(const CString& name, double value);

    // A comment line of 59 equals signs.
    void AddSeparator();

    // Appends bytes unchanged.
    void PushToBuffer(const char* bytes, int size);
    // Makes room for `more` further bytes.
    void Reallocate(int more);

    // Writes the document atomically (a file beside it is written, flushed
    // and renamed over the target).  False, with any old file untouched,
    // when that fails.
    bool SaveToFile(const CString& path);

    const char* GetBytes() const { return m_buffer.data(); }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    int GetDepth() const { return static_cast<int>(m_open.size()); }

private:
    struct OpenElement
    {
        CString name;
        bool startTagClosed = false;
        bool empty = false;
        bool hasChildren = false;
    };

    void Push(const char* text);
    void NewLine(int depth);
    void AddEscapedAttribute(const CString& name, const char* value);
    bool AttributeAllowed() const;

    std::vector<char> m_buffer;      // m_capacity bytes
    int m_length = 0;
    int m_capacity;
    std::vector<OpenElement> m_open; // innermost last
};

} // namespace qn
