// Drivers that run the file readers over arbitrary bytes, shared by the
// libFuzzer targets and the mutation test.  Each returns false when an
// invariant breaks; damaged or malformed input itself is not a failure.
#pragma once

#include "Score/Records/ENFLoader.h"
#include "IO/XML/QNXmlDocument.h"
#include "IO/XML/QNXmlStream.h"
#include "IO/XML/XMLCreator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qn::fuzz {

enum class Outcome { read, refused, broken };

// One payload read, chosen by `kind`.  Returns false when the reader broke
// an invariant.
inline bool ReadField(CENFLoader& reader, unsigned kind, unsigned& lastNumber)
{
    switch (kind % 12) {
    case 0: { std::uint8_t v = 0; reader.GetNumber(reinterpret_cast<char*>(&v), 1); lastNumber = v; break; }
    case 1: { std::uint16_t v = 0; reader.GetNumber(reinterpret_cast<char*>(&v), 2); lastNumber = v; break; }
    case 2: { std::uint32_t v = 0; reader.GetNumber(reinterpret_cast<char*>(&v), 4); lastNumber = v; break; }
    case 3: { std::uint32_t v = 0; reader.GetInvNumber(reinterpret_cast<char*>(&v), 4); lastNumber = v; break; }
    case 4: reader.GetString(CEncodingConversion::UTF_8); break;
    case 5: reader.GetStringMFC(CEncodingConversion::ISO_8859_1); break;
    case 6: reader.GetString(CEncodingConversion::JAPANESE_AUTO); break;
    case 7: {
        char field[9] = {};
        reader.GetString(field, 8, CEncodingConversion::UTF_8);
        if (field[8] != 0)
            return false;
        break;
    }
    case 8: reader.GetBuffer(); break;
    case 9: { unsigned char block[16]; reader.GetBuffer(block); break; }
    case 10: {
        std::vector<unsigned> ids;
        reader.LoadIDList(ids);
        break;
    }
    default: {
        std::uint16_t v = 0;
        reader.GetNumberFromPos(reinterpret_cast<char*>(&v), static_cast<int>(lastNumber), 2);
        break;
    }
    }
    return true;
}

// Reads ENF bytes as the score loader does: the header, then record after
// record to the end, each payload read field by field in an order taken
// from the record's own header.
inline Outcome DriveENFReader(const std::uint8_t* data, std::size_t size)
{
    CENFLoader reader(std::vector<char>(data, data + size), nullptr);
    try {
        reader.LoadHeader();
        unsigned lastNumber = 0;
        while (!reader.IsAtEnd()) {
            const CENFRecordHeader record = reader.BeginRecord();
            if (record.end > reader.m_length || record.length < 10)
                return Outcome::broken;
            unsigned plan = record.type ^ (record.id * 2654435761u);
            for (int step = 0; step < 8 && reader.m_cursor < record.end; ++step, plan >>= 4) {
                if (!ReadField(reader, plan & 0xF, lastNumber))
                    return Outcome::broken;
                if (reader.m_cursor > record.end)
                    return Outcome::broken;
            }
            reader.EndRecord(record);
            if (reader.m_cursor != record.end)
                return Outcome::broken;
        }
    } catch (CENFException* e) {
        e->Delete();
        return Outcome::refused;
    }
    return Outcome::read;
}

// The tree's links agree with each other and with the node count.
inline bool TreeIsConsistent(const CQNXmlDocument& document)
{
    const CQNXmlElement* root = document.m_pRoot;
    if (root == nullptr || root->m_pParent != nullptr || root->m_pNextSibling != nullptr)
        return false;
    long long nodes = 0;
    std::vector<const CQNXmlElement*> pending{root};
    while (!pending.empty()) {
        const CQNXmlElement* element = pending.back();
        pending.pop_back();
        ++nodes;
        for (const CQNXmlAttribute* a = element->m_pFirstAttribute; a != nullptr; a = a->m_pNextAttribute) {
            if (a->m_pElement != element || (a->m_pNextAttribute == nullptr) != (a == element->m_pLastAttribute))
                return false;
            ++nodes;
        }
        int children = 0;
        const CQNXmlElement* previous = nullptr;
        for (const CQNXmlElement* c = element->m_pFirstChild; c != nullptr; c = c->m_pNextSibling) {
            if (c->m_pParent != element || c->m_pPrevSibling != previous)
                return false;
            previous = c;
            ++children;
            pending.push_back(c);
        }
        if (children != element->m_nChildCount || previous != element->m_pLastChild)
            return false;
    }
    return nodes == document.GetNodeCount();
}

// A text without ambiguity: its length, then its bytes.
inline void AppendCounted(const CString& text, std::string& out)
{
    out += std::to_string(text.GetLength());
    out += ':';
    out.append(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// An element's name and attributes, in the form of AppendTree.
inline void AppendHead(const CQNXmlElement* element, std::string& out)
{
    out += '(';
    AppendCounted(element->m_strName, out);
    for (const CQNXmlAttribute* a = element->m_pFirstAttribute; a != nullptr; a = a->m_pNextAttribute) {
        out += ' ';
        AppendCounted(a->m_strName, out);
        out += '=';
        AppendCounted(a->m_strValue, out);
    }
}

// An element and everything inside it as one text: its name, attributes,
// children, and last its text (which a stream's start has only at its end).
inline void AppendTree(const CQNXmlElement* element, std::string& out)
{
    AppendHead(element, out);
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        AppendTree(child, out);
    out += '|';
    AppendCounted(element->m_strText, out);
    out += ')';
}

// Reads a stream to its end, putting its pieces together in AppendTree's
// form; the last step.  A piece that breaks the stream's promises (a depth
// out of turn, a start with children, a whole piece with a parent or with
// nodes of other pieces in its tree) is told in `problem`, and the reading
// ends as Failed.
inline CQNXmlStream::Step ReadPieces(CQNXmlStream& stream, std::string& out, std::string& problem)
{
    using Step = CQNXmlStream::Step;
    std::vector<std::string> open;
    for (;;) {
        const Step step = stream.Next();
        if (step == Step::Done || step == Step::Failed) {
            if (step == Step::Done && !open.empty()) {
                problem = "done with elements open";
                return Step::Failed;
            }
            return step;
        }
        const CQNXmlElement* element = stream.GetElement();
        const int depth = static_cast<int>(open.size()) - (step == Step::End ? 1 : 0);
        if (element == nullptr || stream.GetDepth() != depth) {
            problem = "a piece out of turn";
            return Step::Failed;
        }
        if (step == Step::Start) {
            if (element->m_pFirstChild != nullptr) {
                problem = "a start with children";
                return Step::Failed;
            }
            std::string head;
            AppendHead(element, head);
            open.push_back(head);
        } else if (step == Step::Whole) {
            std::string piece;
            AppendTree(element, piece);
            long long nodes = 0;
            std::vector<const CQNXmlElement*> pending{element};
            while (!pending.empty()) {
                const CQNXmlElement* e = pending.back();
                pending.pop_back();
                ++nodes;
                for (const CQNXmlAttribute* a = e->m_pFirstAttribute; a != nullptr; a = a->m_pNextAttribute)
                    ++nodes;
                for (const CQNXmlElement* c = e->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
                    pending.push_back(c);
            }
            if (element->m_pParent != nullptr || element->m_pDocument->GetNodeCount() != nodes) {
                problem = "a whole piece that is not a tree of its own";
                return Step::Failed;
            }
            (open.empty() ? out : open.back()) += piece;
        } else {
            std::string closed = std::move(open.back());
            open.pop_back();
            closed += '|';
            AppendCounted(element->m_strText, closed);
            closed += ')';
            (open.empty() ? out : open.back()) += closed;
        }
    }
}

inline Outcome DriveXmlReader(const std::uint8_t* data, std::size_t size)
{
    CQNXmlDocument document;
    const bool read = document.ParseBytes(reinterpret_cast<const char*>(data), static_cast<long long>(size));
    if (read && !TreeIsConsistent(document))
        return Outcome::broken;
    if (!read && (document.m_pRoot != nullptr || document.GetNodeCount() != 0 || document.GetErrorString().IsEmpty()))
        return Outcome::broken;
    // The same bytes piece by piece, in blocks of a size taken from them,
    // give the same tree, or fail too (Expat may name the fault after where
    // its blocks end: junk after the root is "invalid token" in one block,
    // "junk after document element" in small ones).
    CQNXmlStream stream({CString("part"), CString("measure")});
    stream.SetReadBlock(1 + static_cast<int>(size % 7));
    stream.OpenBytes(reinterpret_cast<const char*>(data), static_cast<long long>(size));
    std::string pieces;
    std::string problem;
    const CQNXmlStream::Step step = ReadPieces(stream, pieces, problem);
    if (!problem.empty() || (step == CQNXmlStream::Step::Done) != read)
        return Outcome::broken;
    if (!read)
        return !stream.GetErrorString().IsEmpty() ? Outcome::refused : Outcome::broken;
    std::string whole;
    AppendTree(document.m_pRoot, whole);
    return pieces == whole ? Outcome::read : Outcome::broken;
}

// Whatever text the writer is given, its output is well-formed XML.
inline Outcome DriveXmlWriter(const std::uint8_t* data, std::size_t size)
{
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CXMLCreator writer;
    writer.Initialize(true);
    writer.StartElement("root", false, true);
    writer.AddAttribute("value", text);
    writer.FinishAttributeSection();
    writer.AddSimpleElement("text", text);
    writer.FinishElement();
    CQNXmlDocument document;
    if (!document.ParseBytes(writer.GetBytes(), writer.GetLength()))
        return Outcome::broken;
    return TreeIsConsistent(document) && document.m_pRoot->m_nChildCount == 1 ? Outcome::read : Outcome::broken;
}

} // namespace qn::fuzz
