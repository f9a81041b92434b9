// The MusicXML exporter's barlines: bar styles, repeats and alternative
// endings of the barlines at both sides of a system, and the jump symbols
// (segno, coda, D.C., D.S., Fine) as directions around them.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/MusicXML_Export/MusicXmlDirectionTables.h"
#include "IO/XML/XMLCreator.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace qn {

const MusicXmlBarlineRow& MusicXmlBarline(int type)
{
    const auto found = std::find_if(std::begin(kMusicXmlBarlines), std::end(kMusicXmlBarlines),
                                    [type](const MusicXmlBarlineRow& row) { return row.type == type; });
    return found != std::end(kMusicXmlBarlines) ? *found : kMusicXmlBarlines[0];
}

const MusicXmlJumpRow* MusicXmlJump(int kind)
{
    const auto found = std::find_if(std::begin(kMusicXmlJumps), std::end(kMusicXmlJumps),
                                    [kind](const MusicXmlJumpRow& row) { return row.kind == kind; });
    return found != std::end(kMusicXmlJumps) ? found : nullptr;
}

namespace {

// The jumps of the kinds, in their order, that the barline carries.
template <std::size_t N>
void AddJumps(CENFtoMusicXML& exporter, CXMLCreator& writer, const CBarlineChunk* barline, const int (&kinds)[N])
{
    if (barline == nullptr)
        return;
    for (const int kind : kinds)
        if (barline->HasJumpSymbol(kind))
            exporter.AddJumpSymbol(writer, static_cast<RepeatType>(kind));
}

} // namespace

CString CENFtoMusicXML::GenerateEndingsText(unsigned mask)
{
    std::string text;
    for (int number = 1; number <= 32; ++number) {
        if ((mask & (1u << (number - 1))) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::to_string(number);
    }
    return CString(text.c_str());
}

void CENFtoMusicXML::AddJumpSymbol(CXMLCreator& writer, RepeatType kind)
{
    // A kind with nothing to show writes no direction rather than an empty
    // one, which readers refuse.
    const MusicXmlJumpRow* row = MusicXmlJump(kind);
    if (row == nullptr)
        return;
    StartDirection(writer, -1);
    writer.StartElement("direction-type", false, false);
    if (row->words != nullptr)
        writer.AddSimpleElement("words", CString(row->words));
    else
        writer.StartElement(row->element, true, false);
    writer.FinishElement();  // direction-type
    writer.StartElement("sound", true, true);
    writer.AddAttribute(CString(row->soundAttribute), CString(row->soundValue));
    writer.FinishAttributeSection();
    writer.FinishElement();  // direction
}

void CENFtoMusicXML::AddBeginingJumpSymbols(CXMLCreator& writer, CBarlineChunk* barline)
{
    AddJumps(*this, writer, barline, kMusicXmlBeginningJumps);
}

void CENFtoMusicXML::AddEndingJumpSymbols(CXMLCreator& writer, CBarlineChunk* barline)
{
    AddJumps(*this, writer, barline, kMusicXmlEndingJumps);
}

void CENFtoMusicXML::AddBarlineInfo(CXMLCreator& writer, CBarlineChunk* barline, bool left)
{
    if (barline == nullptr)
        return;
    if (!left)
        AddEndingJumpSymbols(writer, barline);

    const MusicXmlBarlineRow& row = MusicXmlBarline(barline->GetBarlineType());
    const char* style = left ? row.leftStyle : row.rightStyle;
    const char* repeat = left ? row.leftRepeat : row.rightRepeat;
    const unsigned beginning = left ? barline->GetAltRepeatNum() : 0u;
    const bool closing = !left && barline->GetAltRepeatEnd();
    if (style != nullptr || repeat != nullptr || beginning != 0 || closing) {
        writer.StartElement("barline", false, true);
        writer.AddAttribute("location", CString(left ? "left" : "right"));
        writer.FinishAttributeSection();
        if (style != nullptr)
            writer.AddSimpleElement("bar-style", CString(style));
        const unsigned ending = left ? beginning : (closing ? barline->GetAltRepeatEndNum(nullptr) : 0u);
        if (ending != 0) {
            writer.StartElement("ending", false, true);
            writer.AddAttribute("number", GenerateEndingsText(ending));
            writer.AddAttribute("type", CString(left ? "start" : "stop"));
            writer.FinishAttributeSection();
            writer.FinishElement();  // ending
        }
        if (repeat != nullptr) {
            writer.StartElement("repeat", true, true);
            writer.AddAttribute("direction", CString(repeat));
            writer.FinishAttributeSection();
        }
        writer.FinishElement();  // barline
    }

    if (left)
        AddBeginingJumpSymbols(writer, barline);
}

void CENFtoMusicXML::AddMiddleBarline(CXMLCreator& writer, CBarlineChunk* barline)
{
    if (barline == nullptr)
        return;
    AddEndingJumpSymbols(writer, barline);
    // What the barline shows on the side of the part before it, then on
    // the side of the part after it; a plain barline shows itself.
    const MusicXmlBarlineRow& row = MusicXmlBarline(barline->GetBarlineType());
    const std::pair<const char*, const char*> sides[] = {{row.rightStyle, row.rightRepeat},
                                                         {row.leftStyle, row.leftRepeat}};
    bool wrote = false;
    for (const auto& side : sides) {
        if (side.first == nullptr && side.second == nullptr)
            continue;
        writer.StartElement("barline", false, true);
        writer.AddAttribute("location", CString("middle"));
        writer.FinishAttributeSection();
        if (side.first != nullptr)
            writer.AddSimpleElement("bar-style", CString(side.first));
        if (side.second != nullptr) {
            writer.StartElement("repeat", true, true);
            writer.AddAttribute("direction", CString(side.second));
            writer.FinishAttributeSection();
        }
        writer.FinishElement();  // barline
        wrote = true;
    }
    if (!wrote) {
        writer.StartElement("barline", false, true);
        writer.AddAttribute("location", CString("middle"));
        writer.FinishAttributeSection();
        writer.AddSimpleElement("bar-style", CString("regular"));
        writer.FinishElement();  // barline
    }
    AddBeginingJumpSymbols(writer, barline);
}

} // namespace qn
