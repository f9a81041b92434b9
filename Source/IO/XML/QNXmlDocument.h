// An XML file read into a tree of elements and attributes.  Parsing is done
// by Expat (through CQNXmlStream, QNXmlStream.h, which also reads a long file
// piece by piece, as the MusicXML import does).  No document type is loaded or
// validated: the tree holds exactly the elements, attributes and character
// data of the file.  All names, texts and values are UTF-8.
//
// Untrusted files: entity expansion is bounded (Expat's amplification
// limit), and so are the nesting depth and the number of nodes.  A file
// that is not well formed or breaks a limit leaves the document empty, with
// the parser's message, line and column.
#pragma once

#include "IO/XML/QNXmlArena.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstddef>
#include <memory>

namespace qn {

class CQNXmlDocument;
class CQNXmlAttribute;
class CQNXmlStream;

// Every node registers itself with its document, which owns it: make nodes
// through the document (NewElement, NewAttribute: their memory comes from the
// document's blocks) or with new, and never delete them yourself.
class CQNXmlBase
{
public:
    CQNXmlBase(CQNXmlDocument* document, const CString& name);
    virtual ~CQNXmlBase() = default;

    CQNXmlBase(const CQNXmlBase&) = delete;
    CQNXmlBase& operator=(const CQNXmlBase&) = delete;

    // The text with the references &lt; &gt; &amp; &quot; &apos; and &#xd;
    // replaced, each in turn over the whole text, in that order.
    static CString Utf8ToASCI(const CString& text);

    CQNXmlDocument* m_pDocument;
    CString m_strName;

private:
    friend class CQNXmlDocument;
    // The document's next node in the order they were made.
    CQNXmlBase* m_pNextNode = nullptr;
    // Made in the document's blocks (else with new).
    bool m_bInBlocks = false;
};

class CQNXmlElement : public CQNXmlBase
{
public:
    // Appends the element as the last child of `parent` when there is one.
    CQNXmlElement(CQNXmlDocument* document, CQNXmlElement* parent, const CString& name);

    // The value of the first attribute named `name` (byte for byte); false,
    // with `value` unchanged, when there is none.
    bool Attribute(const CString& name, CString& value) const;

    CQNXmlElement* m_pParent = nullptr;
    CQNXmlElement* m_pNextSibling = nullptr;
    CQNXmlElement* m_pPrevSibling = nullptr;
    CQNXmlElement* m_pFirstChild = nullptr;
    CQNXmlElement* m_pLastChild = nullptr;
    CQNXmlAttribute* m_pFirstAttribute = nullptr;
    CQNXmlAttribute* m_pLastAttribute = nullptr;
    int m_nChildCount = 0;
    // All character data standing directly inside the element, white space
    // between children included, in document order.
    CString m_strText;
};

class CQNXmlAttribute : public CQNXmlBase
{
public:
    // Appends the attribute as the last attribute of `element`.
    CQNXmlAttribute(CQNXmlDocument* document, CQNXmlElement* element,
                    const CString& name, const CString& value);

    CString m_strValue;
    CQNXmlElement* m_pElement;
    CQNXmlAttribute* m_pNextAttribute = nullptr;
    CQNXmlAttribute* m_pPrevAttribute = nullptr;
};

class CQNXmlDocument
{
public:
    // Default limits against hostile files.
    static constexpr int kMaxDepth = 512;
    static constexpr long long kMaxNodes = 4000000;  // elements and attributes

    CQNXmlDocument() = default;
    // The nodes' memory comes from the store's blocks (shared by the trees
    // of one reading) and goes back to it.
    explicit CQNXmlDocument(std::shared_ptr<CQNXmlBlockStore> store);
    ~CQNXmlDocument();

    CQNXmlDocument(const CQNXmlDocument&) = delete;
    CQNXmlDocument& operator=(const CQNXmlDocument&) = delete;

    // Reads the file (a path beginning with ":" names a built-in resource)
    // into the tree.  True when the whole file was parsed.  On failure the
    // document is left empty and GetErrorString tells why.
    bool Parse(const CString& path);
    // The same for XML held in memory.
    bool ParseBytes(const char* bytes, long long size);

    // Frees every node; the root becomes null.
    void Clear();

    // A new element, the last child of `parent` when there is one; a new
    // attribute, the last of `element`.  The document owns them.
    CQNXmlElement* NewElement(CQNXmlElement* parent, const CString& name);
    CQNXmlAttribute* NewAttribute(CQNXmlElement* element, const CString& name, const CString& value);

    // Tightens or widens the limits for the following parses.
    void SetLimits(int maxDepth, long long maxNodes);
    int GetMaxDepth() const { return m_nMaxDepth; }
    long long GetMaxNodes() const { return m_nMaxNodes; }

    // The failure of the last parse: Expat's message (or the limit that was
    // broken, or the file that could not be read), and the line and column
    // where it happened, both counted from 1 (0 when there is no position);
    // empty and 0 after a successful parse.
    const CString& GetErrorString() const { return m_strError; }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetErrorColumn() const { return m_nErrorColumn; }

    long long GetNodeCount() const { return m_nNodes; }
    // The blocks the nodes take now.
    std::size_t GetBlockCount() const { return m_arena.GetBlockCount(); }

    CQNXmlElement* m_pRoot = nullptr;

private:
    friend class CQNXmlBase;

    void SetError(const CString& message, int line, int column);
    // The root of the stream, read as one whole piece into this document.
    bool ReadWhole(CQNXmlStream& stream);
    void Adopt(CQNXmlBase* node);

    CQNXmlArena m_arena;
    // The nodes in the order they were made.
    CQNXmlBase* m_pFirstNode = nullptr;
    CQNXmlBase* m_pLastNode = nullptr;
    long long m_nNodes = 0;
    int m_nMaxDepth = kMaxDepth;
    long long m_nMaxNodes = kMaxNodes;
    CString m_strError;
    int m_nErrorLine = 0;
    int m_nErrorColumn = 0;
};

} // namespace qn
