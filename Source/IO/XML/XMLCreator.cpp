#include "IO/XML/XMLCreator.h"

#include "Mac/MacMFC/IO/WriteFileAtomically.h"

#include <QtCore/QByteArray>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace qn {

namespace {

constexpr int kInitialCapacity = 10240;
constexpr int kGrowthStep = 10240;

// Numbers in the C locale's notation: a full stop, never a comma.
QByteArray FixedNumber(double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    text.replace(',', '.');
    return text;
}

// True for the characters an XML 1.0 document can carry.
bool IsXmlCharacter(unsigned long codePoint)
{
    if (codePoint < 0x20)
        return codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return false;
    if (codePoint == 0xFFFE || codePoint == 0xFFFF)
        return false;
    return codePoint <= 0x10FFFF;
}

// The escaped form of one character, empty when none is written.
std::string EscapedCharacter(unsigned long c)
{
    switch (c) {
    case '\n': return "&#xd;";
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
    }
    if (!IsXmlCharacter(c))
        return std::string();
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string EscapedText(const CString& text)
{
    std::string out;
    for (const wchar_t c : text.ToStdWString())
        out += EscapedCharacter(static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c)));
    return out;
}

} // namespace

CXMLCreator::CXMLCreator() : m_buffer(kInitialCapacity), m_capacity(kInitialCapacity)
{
}

void CXMLCreator::Reallocate(int more)
{
    if (more < 0)
        return;
    const long long needed = static_cast<long long>(m_length) + more;
    if (needed < m_capacity)
        return;
    const long long capacity = static_cast<long long>(m_capacity) + std::max(more, kGrowthStep);
    if (capacity > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    m_buffer.resize(static_cast<std::size_t>(capacity));
    m_capacity = static_cast<int>(capacity);
}

void CXMLCreator::PushToBuffer(const char* bytes, int size)
{
    if (size <= 0)
        return;
    Reallocate(size);
    std::memcpy(m_buffer.data() + m_length, bytes, static_cast<std::size_t>(size));
    m_length += size;
}

void CXMLCreator::Push(const char* text)
{
    PushToBuffer(text, static_cast<int>(std::strlen(text)));
}

void CXMLCreator::NewLine(int depth)
{
    Push("\r\n");
    for (int i = 0; i < depth; ++i)
        Push("\t");
}

void CXMLCreator::Initialize(bool standalone)
{
    Push("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"");
    Push(standalone ? "yes" : "no");
    Push("\"?>\r\n");
}

void CXMLCreator::AddDTD(const char* declaration)
{
    Push("<!DOCTYPE ");
    Push(declaration != nullptr ? declaration : "");
    Push(">\r\n");
}

void CXMLCreator::StartElement(const CString& name, bool empty, bool withAttributes)
{
    if (!m_open.empty())
        m_open.back().hasChildren = true;
    NewLine(GetDepth());
    Push("<");
    Push(name);
    OpenElement element;
    element.name = name;
    element.empty = empty;
    m_open.push_back(element);
    if (!withAttributes)
        FinishAttributeSection();
}

void CXMLCreator::FinishAttributeSection()
{
    if (m_open.empty() || m_open.back().startTagClosed)
        return;
    if (m_open.back().empty) {
        Push("/>");
        m_open.pop_back();
        return;
    }
    m_open.back().startTagClosed = true;
    Push(">");
}

bool CXMLCreator::AttributeAllowed() const
{
    return !m_open.empty() && !m_open.back().startTagClosed;
}

void CXMLCreator::AddEscapedAttribute(const CString& name, const char* value)
{
    if (!AttributeAllowed())
        return;
    Push(" ");
    Push(name);
    Push("=\"");
    Push(value);
    Push("\"");
}

void CXMLCreator::AddAttribute(const CString& name, const CString& value)
{
    AddEscapedAttribute(name, EscapedText(value).c_str());
}

void CXMLCreator::AddAttribute(const CString& name, int value)
{
    AddEscapedAttribute(name, QByteArray::number(value).constData());
}

void CXMLCreator::AddAttribute(const CString& name, double value)
{
    AddEscapedAttribute(name, FixedNumber(value, 4).constData());
}

void CXMLCreator::AddAttribute(const CString& name, unsigned colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    AddEscapedAttribute(name, text);
}

void CXMLCreator::AddText(const CString& text)
{
    Push(EscapedText(text).c_str());
}

void CXMLCreator::AddText(int value)
{
    Push(QByteArray::number(value).constData());
}

void CXMLCreator::AddTextCharacter(wchar_t codePoint)
{
    Push(EscapedCharacter(static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(codePoint))).c_str());
}

void CXMLCreator::FinishElement()
{
    if (m_open.empty())
        return;
    if (!m_open.back().startTagClosed) {
        // A start tag left open still gets its ">" (or "/>", which already
        // completes an empty element).
        const bool empty = m_open.back().empty;
        FinishAttributeSection();
        if (empty)
            return;
    }
    const OpenElement element = m_open.back();
    m_open.pop_back();
    if (element.hasChildren)
        NewLine(GetDepth());
    Push("</");
    Push(element.name);
    Push(">");
}

void CXMLCreator::AddSimpleElement(const CString& name, const CString& text)
{
    StartElement(name, false, false);
    AddText(text);
    FinishElement();
}

void CXMLCreator::AddSimpleElement(const CString& name, int value)
{
    AddSimpleElement(name, CString(QByteArray::number(value).constData()));
}

void CXMLCreator::AddSimpleElement(const CString& name, double value)
{
    AddSimpleElement(name, CString(FixedNumber(value, 2).constData()));
}

void CXMLCreator::AddSeparator()
{
    Push("<!--\r\n===========================================================\r\n-->\r\n");
}

bool CXMLCreator::SaveToFile(const CString& path)
{
    return WriteFileAtomically(path, m_buffer.data(), m_length);
}

} // namespace qn
