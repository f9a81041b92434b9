#include "IO/XML/QNXmlStream.h"

#include "Mac/MacMFC/IO/FileNames.h"

// The system's Expat is built with document type support (internal entity
// declarations are honoured); its header declares the limits on entity
// expansion only under this switch.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qn {

namespace {

// Entity expansion may produce at most this many times the input, once it
// has produced more than the threshold.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1024 * 1024;

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// The names, texts and values of a reading that come again and again (every
// note's "pitch", "step", "C", "4") share one string each: a copy of a
// shared string takes no memory of its own.  Only short strings are shared,
// and only so many of them, whatever the file holds.
class CXmlStringTable
{
public:
    CString Get(const char* text, std::size_t length);

private:
    static constexpr std::size_t kMaxLength = 32;
    // An open table of slots, kept at most half full: it grows from a few
    // slots to kMaxSlots, and then takes no more strings.
    static constexpr std::size_t kFirstSlots = 256;
    static constexpr std::size_t kMaxSlots = 8192;

    struct SSlot
    {
        std::uint32_t hash = 0;
        CString text;  // empty: a free slot
    };

    static std::uint32_t Hash(const char* text, std::size_t length);
    // The slot of the text, or the free slot where it would go.
    SSlot& Find(std::uint32_t hash, const char* text, std::size_t length);
    void Grow();

    std::vector<SSlot> m_slots;
    std::size_t m_nStrings = 0;
};

std::uint32_t CXmlStringTable::Hash(const char* text, std::size_t length)
{
    // FNV-1a over the bytes.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

CXmlStringTable::SSlot& CXmlStringTable::Find(std::uint32_t hash, const char* text, std::size_t length)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        SSlot& slot = m_slots[at];
        if (slot.text.IsEmpty() ||
            (slot.hash == hash && static_cast<std::size_t>(slot.text.GetLength()) == length &&
             std::memcmp(slot.text.GetString(), text, length) == 0))
            return slot;
    }
}

void CXmlStringTable::Grow()
{
    std::vector<SSlot> old(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
    old.swap(m_slots);
    for (SSlot& slot : old)
        if (!slot.text.IsEmpty()) {
            SSlot& to = Find(slot.hash, slot.text.GetString(), static_cast<std::size_t>(slot.text.GetLength()));
            to.hash = slot.hash;
            to.text = slot.text;
        }
}

CString CXmlStringTable::Get(const char* text, std::size_t length)
{
    if (length == 0)
        return CString();
    if (length > kMaxLength)
        return CString(text, static_cast<int>(length));
    if (2 * (m_nStrings + 1) > m_slots.size() && m_slots.size() < kMaxSlots)
        Grow();
    const std::uint32_t hash = Hash(text, length);
    SSlot& slot = Find(hash, text, length);
    if (!slot.text.IsEmpty())
        return slot.text;
    CString made(text, static_cast<int>(length));
    if (2 * (m_nStrings + 1) <= m_slots.size()) {
        slot.hash = hash;
        slot.text = made;
        ++m_nStrings;
    }
    return made;
}

} // namespace

// The state Expat's callbacks share: the stack of open elements, each with
// the character data gathered for it so far, and where each one's nodes go.
class CXmlParseState
{
public:
    explicit CXmlParseState(CQNXmlStream* stream);
    ~CXmlParseState();

    CXmlParseState(const CXmlParseState&) = delete;
    CXmlParseState& operator=(const CXmlParseState&) = delete;

    // Hands one block of the input to the parser; false, with the stream's
    // error set, when the parse fails.
    bool Feed(const char* bytes, int size, bool final);
    // From now on nothing is built: the elements are only counted and
    // nested within the limits.
    void BuildNothing();

private:
    struct OpenElement
    {
        CQNXmlElement* element = nullptr;
        // The tree the element's children go into.
        CQNXmlDocument* nodes = nullptr;
        // The tree of a whole piece whose top this element is, until it ends.
        std::unique_ptr<CQNXmlDocument> piece;
        bool split = false;  // handed out as a start and an end
        bool top = false;    // handed out whole at its end
        std::string text;
    };

    static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEndElement(void* data, const XML_Char* name);
    static void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length);

    void StartElement(const XML_Char* name, const XML_Char** attributes);
    void EndElement();
    bool WithinLimits(const XML_Char** attributes);
    void Stop(const char* reason);

    CQNXmlStream* m_stream;
    XML_Parser m_parser;
    CXmlStringTable m_strings;
    std::vector<OpenElement> m_open;
    long long m_nodes = 0;
    bool m_buildNothing = false;
    const char* m_stopReason = nullptr;
    long long m_stopLine = 0;
    long long m_stopColumn = 0;
};

CXmlParseState::CXmlParseState(CQNXmlStream* stream) : m_stream(stream), m_parser(XML_ParserCreate(nullptr))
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

void CXmlParseState::BuildNothing()
{
    m_buildNothing = true;
    for (OpenElement& open : m_open) {
        open.piece.reset();
        open.element = nullptr;
        open.nodes = nullptr;
        std::string().swap(open.text);
    }
}

bool CXmlParseState::Feed(const char* bytes, int size, bool final)
{
    if (m_parser == nullptr) {
        m_stream->Fail("out of memory", 0, 0);
        return false;
    }
    if (XML_Parse(m_parser, bytes, size, final ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR)
        return true;
    if (m_stopReason != nullptr) {
        m_stream->Fail(m_stopReason, m_stopLine, m_stopColumn);
        return false;
    }
    const char* message = XML_ErrorString(XML_GetErrorCode(m_parser));
    m_stream->Fail(message != nullptr ? message : "unknown error",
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
    if (!state->m_buildNothing && !state->m_open.empty() && length > 0)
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
    if (static_cast<int>(m_open.size()) >= m_stream->m_nMaxDepth) {
        Stop("elements nested too deeply");
        return false;
    }
    long long added = 1;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        ++added;
    if (m_nodes + added > m_stream->m_nMaxNodes) {
        Stop("too many elements and attributes");
        return false;
    }
    m_nodes += added;
    return true;
}

void CXmlParseState::StartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (m_stopReason != nullptr || !WithinLimits(attributes))
        return;
    const int depth = static_cast<int>(m_open.size());
    OpenElement open;
    if (!m_buildNothing) {
        const OpenElement* parent = m_open.empty() ? nullptr : &m_open.back();
        if (m_stream->m_pWholeDocument != nullptr) {
            open.top = parent == nullptr;
        } else {
            open.split = depth == 0 || (depth == 1 && m_stream->IsSplitName(name));
            open.top = !open.split && parent != nullptr && parent->split;
        }
        CQNXmlElement* within = nullptr;
        if (open.split || open.top) {
            if (m_stream->m_pWholeDocument != nullptr) {
                open.nodes = m_stream->m_pWholeDocument;
            } else {
                open.piece = std::make_unique<CQNXmlDocument>(m_stream->m_pBlocks);
                open.nodes = open.piece.get();
            }
        } else {
            open.nodes = parent->nodes;
            within = parent->element;
        }
        open.element = open.nodes->NewElement(within, m_strings.Get(name, std::strlen(name)));
        for (const XML_Char** a = attributes; *a != nullptr; a += 2)
            open.nodes->NewAttribute(open.element, m_strings.Get(a[0], std::strlen(a[0])),
                                     m_strings.Get(a[1], std::strlen(a[1])));
        if (open.split) {
            CQNXmlStream::SPiece start;
            start.step = CQNXmlStream::Step::Start;
            start.depth = depth;
            start.nodes = std::move(open.piece);
            start.element = open.element;
            m_stream->m_pieces.push_back(std::move(start));
        }
    }
    m_open.push_back(std::move(open));
}

void CXmlParseState::EndElement()
{
    if (m_stopReason != nullptr || m_open.empty())
        return;
    OpenElement& open = m_open.back();
    if (open.element != nullptr) {
        open.element->m_strText = m_strings.Get(open.text.data(), open.text.size());
        if (open.split || open.top) {
            CQNXmlStream::SPiece piece;
            piece.step = open.split ? CQNXmlStream::Step::End : CQNXmlStream::Step::Whole;
            piece.depth = static_cast<int>(m_open.size()) - 1;
            piece.nodes = std::move(open.piece);
            piece.element = open.element;
            m_stream->m_pieces.push_back(std::move(piece));
        }
    }
    m_open.pop_back();
}

CQNXmlStream::CQNXmlStream(std::vector<CString> splitNames) : m_splitNames(std::move(splitNames)) {}

CQNXmlStream::CQNXmlStream(CQNXmlDocument* document) : m_pWholeDocument(document) {}

CQNXmlStream::~CQNXmlStream()
{
    // The parser's open elements point into the trees below.
    m_pState.reset();
}

void CQNXmlStream::SetLimits(int maxDepth, long long maxNodes)
{
    m_nMaxDepth = std::max(1, maxDepth);
    m_nMaxNodes = std::max(1LL, maxNodes);
}

void CQNXmlStream::SetReadBlock(int bytes)
{
    m_nReadBlock = std::max(1, bytes);
}

void CQNXmlStream::Begin(long long size)
{
    m_pState = std::make_unique<CXmlParseState>(this);
    m_nSize = std::max(0LL, size);
    m_nBytesRead = 0;
    m_bEnded = false;
    m_bFailed = false;
    m_pieces.clear();
    m_current.reset();
    m_openStarts.clear();
    m_bEndHandedOut = false;
    m_pElement = nullptr;
    m_nDepth = 0;
    m_strError = CString();
    m_nErrorLine = 0;
    m_nErrorColumn = 0;
}

bool CQNXmlStream::Open(const CString& path)
{
    if (m_file.isOpen())
        m_file.close();
    m_bFromFile = true;
    m_pBytes = nullptr;
    Begin(0);
    if (!OpenFileForReading(m_file, path)) {
        Fail("cannot open the file", 0, 0);
        return false;
    }
    m_nSize = std::max<qint64>(0, m_file.size());
    return true;
}

void CQNXmlStream::OpenBytes(const char* bytes, long long size)
{
    if (m_file.isOpen())
        m_file.close();
    m_bFromFile = false;
    m_pBytes = bytes;
    Begin(size);
}

bool CQNXmlStream::IsSplitName(const char* name) const
{
    for (const CString& split : m_splitNames)
        if (split == name)
            return true;
    return false;
}

void CQNXmlStream::Fail(const CString& message, long long line, long long column)
{
    m_bFailed = true;
    m_pieces.clear();
    m_strError = message;
    m_nErrorLine = ClampToInt(line);
    m_nErrorColumn = ClampToInt(column);
}

bool CQNXmlStream::FeedBlock()
{
    if (m_pState == nullptr) {
        Fail("nothing to read", 0, 0);
        return false;
    }
    if (m_bFromFile) {
        m_block.resize(static_cast<std::size_t>(m_nReadBlock));
        const qint64 n = m_file.read(m_block.data(), m_nReadBlock);
        if (n < 0) {
            Fail("cannot read the file", 0, 0);
            return false;
        }
        m_bEnded = n == 0;
        m_nBytesRead += n;
        return m_pState->Feed(m_block.data(), static_cast<int>(n), m_bEnded);
    }
    const int piece = static_cast<int>(std::min<long long>(m_nSize - m_nBytesRead, m_nReadBlock));
    m_bEnded = m_nBytesRead + piece >= m_nSize;
    const char* bytes = m_pBytes + m_nBytesRead;
    m_nBytesRead += piece;
    return m_pState->Feed(bytes, piece, m_bEnded);
}

CQNXmlStream::Step CQNXmlStream::Next()
{
    // What was handed out last goes now.
    m_current.reset();
    m_pElement = nullptr;
    if (m_bEndHandedOut) {
        if (!m_openStarts.empty())
            m_openStarts.pop_back();
        m_bEndHandedOut = false;
    }
    while (m_pieces.empty()) {
        if (m_bFailed)
            return Step::Failed;
        if (m_bEnded)
            return Step::Done;
        if (!FeedBlock())
            return Step::Failed;
    }
    SPiece piece = std::move(m_pieces.front());
    m_pieces.pop_front();
    m_pElement = piece.element;
    m_nDepth = piece.depth;
    if (piece.step == Step::Start)
        m_openStarts.push_back(std::move(piece.nodes));
    else if (piece.step == Step::Whole)
        m_current = std::move(piece.nodes);
    else
        m_bEndHandedOut = true;
    return piece.step;
}

CQNXmlStream::Step CQNXmlStream::Skip()
{
    m_current.reset();
    m_pElement = nullptr;
    m_pieces.clear();
    if (m_pState != nullptr)
        m_pState->BuildNothing();
    while (!m_bFailed && !m_bEnded)
        FeedBlock();
    return m_bFailed ? Step::Failed : Step::Done;
}

} // namespace qn
