// Helpers of the MusicXML export tests: a score built with the score
// tests' helpers, an exporter on it, and a writer's text with the line
// breaks and indentation between elements taken out.
#pragma once

#include "../../score/Chunks/ChunkTestSupport.h"

#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "IO/XML/XMLCreator.h"
#include "Mac/MacMFC/Core/Time.h"

#include <functional>
#include <string>

namespace qn::test {

// The writer's bytes without the line breaks and indentation between
// elements (text inside elements holds neither).
inline std::string CompactXml(const CXMLCreator& writer)
{
    std::string text;
    for (int i = 0; i < writer.GetLength(); ++i) {
        const char c = writer.GetBytes()[i];
        if (c != '\r' && c != '\n' && c != '\t')
            text += c;
    }
    return text;
}

// What the steps write, compacted.
inline std::string Written(const std::function<void(CXMLCreator&)>& steps)
{
    CXMLCreator writer;
    steps(writer);
    return CompactXml(writer);
}

// How often the text occurs in the other.
inline int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The encoding date of every export in the scope is 2026-03-07.
class ScopedExportClock
{
public:
    ScopedExportClock() { CENFtoMusicXML::SetClock([] { return CTime(2026, 3, 7, 10, 0, 0); }); }
    ~ScopedExportClock() { CENFtoMusicXML::SetClock(nullptr); }
    ScopedExportClock(const ScopedExportClock&) = delete;
    ScopedExportClock& operator=(const ScopedExportClock&) = delete;
};

} // namespace qn::test
