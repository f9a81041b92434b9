#include "Score/Debug/ChunkTreePrinter.h"

#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <sstream>

namespace qn {

std::string ChunkTreePrinter::PrintToString(const CChunk* chunk)
{
    std::ostringstream text;
    ChunkTreePrinter(text).Print(chunk);
    return text.str();
}

void ChunkTreePrinter::WriteType(uint32_t type)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        m_out.put(static_cast<char>((type >> shift) & 0xFF));
}

void ChunkTreePrinter::WriteRecogRect(const CRecogRect& rect)
{
    m_out << '[' << rect.m_rect.left << ", " << rect.m_rect.top << ", " << rect.m_rect.Width() << ", "
          << rect.m_rect.Height() << ", " << rect.m_nPage << ']';
}

void ChunkTreePrinter::Print(const CChunk* chunk)
{
    if (chunk == nullptr)
        return;
    if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk)) {
        VisitVertical(*event);
        return;
    }
    m_out << "unhandled chunk: ";
    WriteType(chunk->GetType());
    m_out << '\n';
}

void ChunkTreePrinter::VisitVertical(const CVerticalEventChunk& event)
{
    m_out << "vevent chunk: ";
    WriteType(event.GetType());
    m_out << '\n';
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        if (const CDurationChunk* chunk = event.GetVoiceChunk(voice))
            VisitDuration(*chunk);
    }
}

void ChunkTreePrinter::VisitDuration(const CDurationChunk& chunk)
{
    if (const auto* stem = dynamic_cast<const CStemChunk*>(&chunk)) {
        VisitStem(*stem);
        return;
    }
    m_out << "  unhandled duration chunk: ";
    WriteType(chunk.GetType());
    m_out << " recogRect: ";
    WriteRecogRect(chunk.GetRecogRect());
    m_out << '\n';
}

void ChunkTreePrinter::VisitStem(const CStemChunk& stem)
{
    m_out << "  stem chunk: ";
    WriteType(stem.GetType());
    m_out << " recogRect: ";
    WriteRecogRect(stem.GetRecogRect());
    m_out << '\n';
    for (int position = 0; position < stem.GetNotesCount(); ++position) {
        if (const CNoteChunk* note = stem.GetNotes().GetNoteOnPos(position))
            VisitNote(*note);
    }
}

void ChunkTreePrinter::VisitNote(const CNoteChunk& note)
{
    m_out << "    note chunk: ";
    WriteType(note.GetType());
    m_out << " recogRect: ";
    WriteRecogRect(note.GetRecogRect());
    m_out << '\n';
}

} // namespace qn
