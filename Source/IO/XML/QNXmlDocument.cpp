#include "IO/XML/QNXmlDocument.h"

#include "IO/XML/QNXmlStream.h"

#include <algorithm>
#include <new>
#include <utility>

namespace qn {

CQNXmlBase::CQNXmlBase(CQNXmlDocument* document, const CString& name) : m_pDocument(document), m_strName(name)
{
    document->Adopt(this);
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

CQNXmlDocument::CQNXmlDocument(std::shared_ptr<CQNXmlBlockStore> store) : m_arena(std::move(store)) {}

CQNXmlDocument::~CQNXmlDocument()
{
    Clear();
}

void CQNXmlDocument::Clear()
{
    m_pRoot = nullptr;
    for (CQNXmlBase* node = m_pFirstNode; node != nullptr;) {
        CQNXmlBase* next = node->m_pNextNode;
        if (node->m_bInBlocks)
            node->~CQNXmlBase();
        else
            delete node;
        node = next;
    }
    m_pFirstNode = nullptr;
    m_pLastNode = nullptr;
    m_nNodes = 0;
    m_arena.Clear();
}

void CQNXmlDocument::Adopt(CQNXmlBase* node)
{
    if (m_pLastNode != nullptr)
        m_pLastNode->m_pNextNode = node;
    else
        m_pFirstNode = node;
    m_pLastNode = node;
    ++m_nNodes;
}

CQNXmlElement* CQNXmlDocument::NewElement(CQNXmlElement* parent, const CString& name)
{
    static_assert(sizeof(CQNXmlElement) <= CQNXmlArena::kMaxAllocation, "an element fits a block");
    auto* element = new (m_arena.Allocate(sizeof(CQNXmlElement))) CQNXmlElement(this, parent, name);
    element->m_bInBlocks = true;
    return element;
}

CQNXmlAttribute* CQNXmlDocument::NewAttribute(CQNXmlElement* element, const CString& name, const CString& value)
{
    static_assert(sizeof(CQNXmlAttribute) <= CQNXmlArena::kMaxAllocation, "an attribute fits a block");
    auto* attribute = new (m_arena.Allocate(sizeof(CQNXmlAttribute))) CQNXmlAttribute(this, element, name, value);
    attribute->m_bInBlocks = true;
    return attribute;
}

void CQNXmlDocument::SetError(const CString& message, int line, int column)
{
    m_strError = message;
    m_nErrorLine = line;
    m_nErrorColumn = column;
}

void CQNXmlDocument::SetLimits(int maxDepth, long long maxNodes)
{
    m_nMaxDepth = std::max(1, maxDepth);
    m_nMaxNodes = std::max(1LL, maxNodes);
}

bool CQNXmlDocument::Parse(const CString& path)
{
    CQNXmlStream stream(this);
    stream.SetLimits(m_nMaxDepth, m_nMaxNodes);
    Clear();
    if (!stream.Open(path)) {
        SetError(stream.GetErrorString(), 0, 0);
        return false;
    }
    return ReadWhole(stream);
}

bool CQNXmlDocument::ParseBytes(const char* bytes, long long size)
{
    CQNXmlStream stream(this);
    stream.SetLimits(m_nMaxDepth, m_nMaxNodes);
    Clear();
    stream.OpenBytes(bytes, size);
    return ReadWhole(stream);
}

bool CQNXmlDocument::ReadWhole(CQNXmlStream& stream)
{
    CQNXmlStream::Step step = stream.Next();
    if (step == CQNXmlStream::Step::Whole) {
        m_pRoot = stream.GetElement();
        step = stream.Next();
    }
    if (step == CQNXmlStream::Step::Done && m_pRoot != nullptr) {
        SetError(CString(), 0, 0);
        return true;
    }
    SetError(stream.GetErrorString(), stream.GetErrorLine(), stream.GetErrorColumn());
    Clear();
    return false;
}

} // namespace qn
