#include "IO/XML/QNXmlDocument.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

// The system's Expat is built with document type support (internal entity
// declarations are honoured); its header declares the limits on entity
// expansion only under this switch.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <climits>
#include <string>

namespace qn {

namespace {

constexpr int kReadBlock = 64 * 1024;
// Entity expansion may produce at most this many times the input, once it
// has produced more than the threshold.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1024 * 1024;

int ClampToInt(unsigned long long value)
{
    return static_cast<int>(std::min<unsigned long long>(value, INT_MAX));
}

} // namespace

// The parse state handed to Expat's callbacks: the document and the stack of
// open elements, each with the character data gathered for it so far.
class CXmlParseState
{
public:
    explicit CXmlParseState(CQNXmlDocument* document);
    ~CXmlParseState();

    CXmlParseState(const CXmlParseState&) = delete;
    CXmlParseState& operator=(const CXmlParseState&) = delete;

    // Hands one piece of the file to the parser; false, with the document's
    // error set, when the parse fails.
    bool Feed(const char* bytes, int size, bool final);

private:
    struct OpenElement
    {
        CQNXmlElement* element;
        std::string text;
    };

    static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEndElement(void* data, const XML_Char* name);
    static void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length);

    void StartElement(const XML_Char* name, const XML_Char** attributes);
    void EndElement();
    bool WithinLimits(const XML_Char** attributes);
    void Stop(const char* reason);

    CQNXmlDocument* m_document;
    XML_Parser m_parser;
    std::vector<OpenElement> m_open;
    const char* m_stopReason = nullptr;
    long long m_stopLine = 0;
    long long m_stopColumn = 0;
};

CXmlParseState::CXmlParseState(CQNXmlDocument* document)
    : m_document(document), m_parser(XML_ParserCreate(nullptr))
{
    if (m_parser == nullptr)
        return;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(m_parser, OnCharacterData);
    // No external entity or document type is ever read: no handler for
    // them is installed, and parameter entities stay unparsed.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, kAmplificationThreshold);
}

CXmlParseState::~CXmlParseState()
{
    if (m_parser != nullptr)
        XML_ParserFree(m_parser);
}

bool CXmlParseState::Feed(const char* bytes, int size, bool final)
{
    if (m_parser == nullptr) {
        m_document->SetError("out of memory", 0, 0);
        return false;
    }
    if (XML_Parse(m_parser, bytes, size, final ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR)
        return true;
    if (m_stopReason != nullptr) {
        m_document->SetError(m_stopReason, m_stopLine, m_stopColumn);
        return false;
    }
    const char* message = XML_ErrorString(XML_GetErrorCode(m_parser));
    m_document->SetError(message != nullptr ? message : "unknown error",
                         static_cast<long long>(XML_GetCurrentLineNumber(m_parser)),
                         static_cast<long long>(XML_GetCurrentColumnNumber(m_parser)) + 1);
    return false;
}

void XMLCALL CXmlParseState::OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<CXmlParseState*>(data)->StartElement(name, attributes);
}

void XMLCALL CXmlParseState::OnEndElement(void* data, const XML_Char*)
{
    static_cast<CXmlParseState*>(data)->EndElement();
}

void XMLCALL CXmlParseState::OnCharacterData(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<CXmlParseState*>(data);
    if (!state->m_open.empty() && length > 0)
        state->m_open.back().text.append(text, static_cast<std::size_t>(length));
}

// Stops the parse at the element being started, whose position is kept for
// the message.
void CXmlParseState::Stop(const char* reason)
{
    m_stopReason = reason;
    m_stopLine = static_cast<long long>(XML_GetCurrentLineNumber(m_parser));
    m_stopColumn = static_cast<long long>(XML_GetCurrentColumnNumber(m_parser)) + 1;
    XML_StopParser(m_parser, XML_FALSE);
}

bool CXmlParseState::WithinLimits(const XML_Char** attributes)
{
    if (static_cast<int>(m_open.size()) >= m_document->GetMaxDepth()) {
        Stop("elements nested too deeply");
        return false;
    }
    long long added = 1;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        ++added;
    if (m_document->GetNodeCount() + added > m_document->GetMaxNodes()) {
        Stop("too many elements and attributes");
        return false;
    }
    return true;
}

void CXmlParseState::StartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (m_stopReason != nullptr || !WithinLimits(attributes))
        return;
    CQNXmlElement* parent = m_open.empty() ? nullptr : m_open.back().element;
    auto* element = new CQNXmlElement(m_document, parent, CString(name));
    if (parent == nullptr)
        m_document->m_pRoot = element;
    m_open.push_back(OpenElement{element, std::string()});
    for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        new CQNXmlAttribute(m_document, element, CString(a[0]), CString(a[1]));
}

void CXmlParseState::EndElement()
{
    if (m_open.empty())
        return;
    OpenElement& open = m_open.back();
    open.element->m_strText = CString(open.text.data(), static_cast<int>(open.text.size()));
    m_open.pop_back();
}

CQNXmlBase::CQNXmlBase(CQNXmlDocument* document, const CString& name)
    : m_pDocument(document), m_strName(name)
{
    document->m_nodes.emplace_back(this);
}

CString CQNXmlBase::Utf8ToASCI(const CString& text)
{
    CString result = text;
    result.Replace("&lt;", "<");
    result.Replace("&gt;", ">");
    result.Replace("&amp;", "&");
    result.Replace("&quot;", "\"");
    result.Replace("&apos;", "'");
    result.Replace("&#xd;", "\n");
    return result;
}

CQNXmlElement::CQNXmlElement(CQNXmlDocument* document, CQNXmlElement* parent, const CString& name)
    : CQNXmlBase(document, name), m_pParent(parent)
{
    if (parent == nullptr)
        return;
    m_pPrevSibling = parent->m_pLastChild;
    if (parent->m_pLastChild != nullptr)
        parent->m_pLastChild->m_pNextSibling = this;
    else
        parent->m_pFirstChild = this;
    parent->m_pLastChild = this;
    ++parent->m_nChildCount;
}

bool CQNXmlElement::Attribute(const CString& name, CString& value) const
{
    for (const CQNXmlAttribute* a = m_pFirstAttribute; a != nullptr; a = a->m_pNextAttribute) {
        if (a->m_strName == name) {
            value = a->m_strValue;
            return true;
        }
    }
    return false;
}

CQNXmlAttribute::CQNXmlAttribute(CQNXmlDocument* document, CQNXmlElement* element,
                                 const CString& name, const CString& value)
    : CQNXmlBase(document, name), m_strValue(value), m_pElement(element)
{
    if (element == nullptr)
        return;
    m_pPrevAttribute = element->m_pLastAttribute;
    if (element->m_pLastAttribute != nullptr)
        element->m_pLastAttribute->m_pNextAttribute = this;
    else
        element->m_pFirstAttribute = this;
    element->m_pLastAttribute = this;
}

CQNXmlDocument::~CQNXmlDocument() = default;

void CQNXmlDocument::Clear()
{
    m_pRoot = nullptr;
    m_nodes.clear();
}

void CQNXmlDocument::SetError(const CString& message, long long line, long long column)
{
    m_strError = message;
    m_nErrorLine = ClampToInt(static_cast<unsigned long long>(std::max(0LL, line)));
    m_nErrorColumn = ClampToInt(static_cast<unsigned long long>(std::max(0LL, column)));
}

void CQNXmlDocument::SetLimits(int maxDepth, long long maxNodes)
{
    m_nMaxDepth = std::max(1, maxDepth);
    m_nMaxNodes = std::max(1LL, maxNodes);
}

bool CQNXmlDocument::Parse(const CString& path)
{
    Clear();
    SetError(CString(), 0, 0);
    QFile file;
    if (!OpenFileForReading(file, path)) {
        SetError("cannot open the file", 0, 0);
        return false;
    }
    CXmlParseState state(this);
    std::vector<char> block(kReadBlock);
    for (;;) {
        const qint64 n = file.read(block.data(), kReadBlock);
        if (n < 0) {
            SetError("cannot read the file", 0, 0);
            Clear();
            return false;
        }
        if (!state.Feed(block.data(), static_cast<int>(n), n == 0)) {
            Clear();
            return false;
        }
        if (n == 0)
            return true;
    }
}

bool CQNXmlDocument::ParseBytes(const char* bytes, long long size)
{
    Clear();
    SetError(CString(), 0, 0);
    size = std::max(0LL, size);
    CXmlParseState state(this);
    long long done = 0;
    do {
        const int piece = static_cast<int>(std::min<long long>(size - done, kReadBlock));
        const bool final = done + piece >= size;
        if (!state.Feed(bytes + done, piece, final)) {
            Clear();
            return false;
        }
        done += piece;
    } while (done < size);
    return true;
}

} // namespace qn
