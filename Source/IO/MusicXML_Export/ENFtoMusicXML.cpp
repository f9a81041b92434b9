// The exporter's document, header and part list.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/XML/XMLCreator.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Time.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <sstream>
#include <utility>

namespace qn {

namespace {

constexpr const char* kDocumentType =
    "score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" "
    "\"http://www.musicxml.org/dtds/partwise.dtd\"";
constexpr const char* kSoftware = "Quillatone Tarvel Edition";
// Score units (1/360 mm) per tenth under 40 tenths to 6 mm.
constexpr double kUnitsPerTenth = 54.0;

std::atomic<CENFtoMusicXML::Clock> g_clock{nullptr};

// The grand-staff bits of a staff's grouping flags: member and first.
constexpr uint32_t kGrandStaffMember = 0x100;
constexpr uint32_t kGrandStaffFirst = 0x200;
// The brace group's bits.
constexpr const BracketingGroupKind& kBraceGroup = kBracketingGroupKinds[1];
constexpr uint32_t kBraceMember = kBraceGroup.member;
constexpr uint32_t kBraceBegins = kBraceGroup.begin;
constexpr uint32_t kBraceEnds = kBraceGroup.end;

void AddSupports(CXMLCreator& writer, const char* attribute)
{
    writer.StartElement("supports", true, true);
    writer.AddAttribute("attribute", CString(attribute));
    writer.AddAttribute("element", CString("print"));
    writer.AddAttribute("type", CString("yes"));
    writer.AddAttribute("value", CString("yes"));
    writer.FinishAttributeSection();
}

void AddTenths(CXMLCreator& writer, const char* name, int units)
{
    writer.AddSimpleElement(name, units / kUnitsPerTenth);
}

// `page-margins` of a page template: with a type unless it is null; the
// bottom margin scaled by the factor.
void AddPageMargins(CXMLCreator& writer, const CPageInfo& page, const char* type, double bottomFactor)
{
    writer.StartElement("page-margins", false, type != nullptr);
    if (type != nullptr) {
        writer.AddAttribute("type", CString(type));
        writer.FinishAttributeSection();
    }
    AddTenths(writer, "left-margin", page.m_nLeft);
    AddTenths(writer, "right-margin", page.m_nRight);
    AddTenths(writer, "top-margin", page.m_nTop);
    writer.AddSimpleElement("bottom-margin", page.m_nBottom * bottomFactor / kUnitsPerTenth);
    writer.FinishElement();
}

void StartPageLayout(CXMLCreator& writer, const CPageInfo& page)
{
    writer.StartElement("page-layout", false, false);
    AddTenths(writer, "page-height", page.m_nHeight);
    AddTenths(writer, "page-width", page.m_nWidth);
}

} // namespace

// ---------------------------------------------------------------------------
// MusicXML parts

bool CENFtoMusicXML::CMusicXMLPart::IsPercussion() const
{
    return !m_staves.empty() && m_staves.front() != nullptr && m_staves.front()->IsPercussionStaff();
}

void CENFtoMusicXML::CMusicXMLPart::GetAllMIDIPitches(char table[256]) const
{
    for (const CStaff* staff : m_staves) {
        if (staff == nullptr)
            continue;
        std::array<unsigned char, 128> used{};
        staff->GetAllMIDIPitches(used);
        for (size_t pitch = 0; pitch < used.size(); ++pitch)
            if (used[pitch] != 0)
                table[pitch] = 1;
    }
}

// ---------------------------------------------------------------------------
// The clock

void CENFtoMusicXML::SetClock(Clock clock)
{
    g_clock.store(clock);
}

CTime CENFtoMusicXML::Now()
{
    const Clock clock = g_clock.load();
    return clock != nullptr ? clock() : CTime::GetCurrentTime();
}

// ---------------------------------------------------------------------------
// The document

CENFtoMusicXML::CENFtoMusicXML(CScore* score, const CString& path) : m_pScore(score), m_strPath(path)
{
    // The number managers start cleared; the hit rectangles are rebuilt by
    // the caller on the GUI thread (a view may be painting them here).
}

bool CENFtoMusicXML::Export(CProgressInterface* progress, int partIndex)
{
    CPart* part = m_pScore != nullptr ? m_pScore->GetPart(partIndex) : nullptr;
    if (part == nullptr)
        return false;
    if (progress != nullptr)
        progress->BeginSubproces(1);

    CXMLCreator writer;
    writer.Initialize(false);
    writer.AddDTD(kDocumentType);
    writer.StartElement("score-partwise", false, true);
    writer.AddAttribute("version", CString("2.0"));
    writer.FinishAttributeSection();
    AddMovementTitle(writer);
    AddIdentification(writer);
    AddDefaults(writer, part);
    m_nDivisions = DivisionsFor(part);
    m_leftOut.clear();
    CreateXmlParts(part);
    AddPartList(writer);
    AddParts(writer);
    writer.FinishElement();

    const CString target =
        m_pScore->GetPartCount() < 2 ? m_strPath : ConstructMuliPartFilePath(m_strPath, partIndex);
    const bool saved = writer.SaveToFile(target);
    for (const CMusicXmlLeftOut& out : m_leftOut) {
        std::ostringstream what;
        if (out.notes + out.rests > 0)
            what << out.notes << " note(s) and " << out.rests << " rest(s) left out";
        if (out.shortened > 0)
            what << (out.notes + out.rests > 0 ? ", " : "") << out.shortened << " note(s) cut short by "
                 << static_cast<double>(out.lostDivisions) / std::max(1, m_nDivisions) << " quarter(s)";
        QN_LOG(Warning) << "MusicXML export of " << static_cast<const char*>(target) << ": measure "
                        << out.measure + 1 << ", staff " << out.staff + 1 << ", voice " << out.voice + 1
                        << " holds more than its bar: " << what.str();
    }

    if (progress != nullptr) {
        progress->Step(1);
        progress->EndSubproces();
    }
    m_beamVoices.clear();
    return saved;
}

CString CENFtoMusicXML::ConstructMuliPartFilePath(CString path, int partIndex)
{
    CString suffix;
    suffix.Format("_part%d", partIndex + 1);
    // The extension is the last dot of the file name, when the name has
    // something before it: a dot in a folder's name, or a name's leading
    // dot, starts none.
    const int nameStart = path.ReverseFind('/') + 1;
    const int dot = path.ReverseFind('.');
    if (dot > nameStart)
        return path.Left(dot) + suffix + path.Mid(dot);
    return path + suffix;
}

bool CENFtoMusicXML::BracedPairOfOneInstrument(CStaff* upper, CStaff* lower)
{
    if (upper == nullptr || lower == nullptr)
        return false;
    const uint32_t top = upper->GetBracketing();
    const uint32_t bottom = lower->GetBracketing();
    // Exactly the two staves under one brace, neither of a grand staff.
    if ((top & (kBraceMember | kBraceBegins | kBraceEnds | kGrandStaffMember)) != (kBraceMember | kBraceBegins) ||
        (bottom & (kBraceMember | kBraceBegins | kBraceEnds | kGrandStaffMember)) != (kBraceMember | kBraceEnds))
        return false;
    // A lower staff named apart is a part of its own (a flute and a cello
    // under one brace), whatever sound both were given.
    const CString lowerName = lower->GetName();
    if (!lowerName.IsEmpty() && lowerName != upper->GetName())
        return false;
    const CMidiInstrument* a = StaffInstrument(upper, 0);
    const CMidiInstrument* b = StaffInstrument(lower, 0);
    return a != nullptr && b != nullptr && a->GetBasicInstrument() == b->GetBasicInstrument() &&
           upper->IsPercussionStaff() == lower->IsPercussionStaff() &&
           upper->IsTabulature() == lower->IsTabulature();
}

void CENFtoMusicXML::CreateXmlParts(CPart* part)
{
    m_parts.clear();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    bool startNewPart = true;
    CStaff* previous = nullptr;  // the last staff written, ossias aside
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff == nullptr)
            continue;
        if ((staff->GetBracketing() & (kGrandStaffMember | kGrandStaffFirst)) != kGrandStaffMember &&
            !BracedPairOfOneInstrument(previous, staff))
            startNewPart = true;
        if (staff->IsOssia())
            continue;
        previous = staff;
        CreateXmlParts_AddStaff(startNewPart, staff);
        startNewPart = false;
    }
}

void CENFtoMusicXML::CreateXmlParts_AddStaff(bool startNewPart, CStaff* staff)
{
    if (startNewPart || m_parts.empty()) {
        CMusicXMLPart part;
        part.m_strId.Format("P%d", static_cast<int>(m_parts.size()) + 1);
        m_parts.push_back(std::move(part));
    }
    m_parts.back().m_staves.push_back(staff);
}

// ---------------------------------------------------------------------------
// Header

void CENFtoMusicXML::AddMovementTitle(CXMLCreator& writer)
{
    writer.AddSimpleElement("movement-title", m_pScore->GetTitle());
}

void CENFtoMusicXML::AddIdentification(CXMLCreator& writer)
{
    writer.StartElement("identification", false, false);
    AddComposer(writer);
    AddEncoding(writer);
    writer.FinishElement();
}

void CENFtoMusicXML::AddComposer(CXMLCreator& writer)
{
    writer.StartElement("creator", false, true);
    writer.AddAttribute("type", CString("composer"));
    writer.FinishAttributeSection();
    writer.AddText(m_pScore->GetComposer());
    writer.FinishElement();
}

void CENFtoMusicXML::AddEncoding(CXMLCreator& writer)
{
    writer.StartElement("encoding", false, false);
    writer.AddSimpleElement("software", CString(kSoftware));
    const CTime now = Now();
    CString date;
    date.Format("%04i-%02i-%02i", now.GetYear(), now.GetMonth(), now.GetDay());
    writer.AddSimpleElement("encoding-date", date);
    AddSupports(writer, "new-system");
    AddSupports(writer, "new-page");
    writer.FinishElement();
}

void CENFtoMusicXML::AddDefaults(CXMLCreator& writer, CPart* part)
{
    writer.StartElement("defaults", false, false);
    AddScaling(writer);
    AddDefaultPage(writer, part);
    writer.FinishElement();
}

void CENFtoMusicXML::AddScaling(CXMLCreator& writer)
{
    writer.StartElement("scaling", false, false);
    writer.AddSimpleElement("millimeters", 6.0);
    writer.AddSimpleElement("tenths", 40);
    writer.FinishElement();
}

void CENFtoMusicXML::AddDefaultPage(CXMLCreator& writer, CPart* part)
{
    if (part == nullptr)
        return;
    // The page the score's first line stands on gives the size and margins
    // readers take for every page (they read no page layout of a "print"),
    // whatever the template mode: a score laid out on its scanned pages or
    // turned to landscape keeps them.  Without a laid-out page the mode's
    // template stands in.
    const CPageInfoManager& templates = part->GetPageTemplates();
    const int mode = templates.m_nMode;
    const CENFPage* first = part->GetFirstPage();
    CPageInfo page;
    if (first != nullptr)
        page = first->GetPageInfo();
    else if (mode == 1 || mode == 2)
        page = templates.GetPageAtPosition(kPageLooseLeaf);
    else if (mode == 3 || mode == 4)
        page = templates.GetPageAtPosition(kPageLeft);
    else
        page = templates.GetPageTemplate(0);
    if (page.m_nWidth <= 0 || page.m_nHeight <= 0)
        return;
    StartPageLayout(writer, page);
    if (mode != 3 && mode != 4) {
        AddPageMargins(writer, page, "both", 1.0);
    } else {
        AddPageMargins(writer, templates.GetPageTemplate(2), "odd", 1.0);
        AddPageMargins(writer, templates.GetPageTemplate(1), "even", 1.0);
    }
    writer.FinishElement();
}

void CENFtoMusicXML::AddPageLayout(CXMLCreator& writer, CPageInfo& page)
{
    StartPageLayout(writer, page);
    AddPageMargins(writer, page, nullptr, 0.5);
    writer.FinishElement();
}

// ---------------------------------------------------------------------------
// Part list

void CENFtoMusicXML::AddPartList(CXMLCreator& writer)
{
    writer.StartElement("part-list", false, false);
    for (CMusicXMLPart& part : m_parts) {
        writer.StartElement("score-part", false, true);
        writer.AddAttribute("id", part.m_strId);
        writer.FinishAttributeSection();
        CStaff* first = part.m_staves.front();
        CString name = first->GetName();
        CString abbreviation = first->GetNameAbbr();
        if (name == "PianoR" || name == "PianoL") {
            name = "Piano";
            abbreviation = "Pno";
        }
        writer.AddSimpleElement("part-name", name);
        writer.AddSimpleElement("part-abbreviation", abbreviation);
        if (part.IsPercussion())
            AddPercussionInstruments(writer, part);
        else
            AddInstruments(writer, part);
        writer.FinishElement();
    }
    writer.FinishElement();
}

void CENFtoMusicXML::AddInstruments(CXMLCreator& writer, CMusicXMLPart& part)
{
    part.CalculateInstruments();
    struct Declared
    {
        const CMidiInstrument* instrument;
        CString id;
        int program;
    };
    std::vector<Declared> declared;  // in the order first seen
    for (size_t s = 0; s < part.m_staves.size(); ++s) {
        CStaff* staff = part.m_staves[s];
        for (int voice = 0; voice < 4; ++voice) {
            const CString& id = part.m_instrumentIds[s][static_cast<size_t>(voice)];
            CString own;
            own.Format("%s-S%dV%d", part.m_strId.GetString(), static_cast<int>(s), voice);
            // Empty, or an instrument already declared for an earlier staff
            // or voice.
            if (id != own)
                continue;
            writer.StartElement("score-instrument", false, true);
            writer.AddAttribute("id", id);
            writer.FinishAttributeSection();
            writer.AddSimpleElement("instrument-name", staff->GetInstrumentName(voice));
            writer.FinishElement();
            declared.push_back({StaffInstrument(staff, voice), id, staff->GetInstrumentNumber(voice)});
        }
    }
    for (const Declared& entry : declared) {
        writer.StartElement("midi-instrument", false, true);
        writer.AddAttribute("id", entry.id);
        writer.FinishAttributeSection();
        // A damaged score may hold values past MIDI's ranges: the nearest
        // valid one is written.
        writer.AddSimpleElement("midi-channel", std::clamp(entry.instrument->GetChannel(), 0, 15) + 1);
        writer.AddSimpleElement("midi-program", std::clamp(entry.program, 0, 127) + 1);
        writer.AddSimpleElement("volume",
                                static_cast<int>(std::clamp(entry.instrument->GetVolume(), 0, 127) * 100.0 / 127.0));
        writer.AddSimpleElement("pan",
                                static_cast<int>((std::clamp(entry.instrument->GetPan(), 0, 127) - 63.5) * 90.0 / 63.5));
        writer.FinishElement();
    }
}

void CENFtoMusicXML::CMusicXMLPart::CalculateInstruments()
{
    m_instrumentIds.assign(m_staves.size(), std::array<CString, 4>{});
    m_nInstruments = 0;
    for (size_t s = 0; s < m_staves.size(); ++s) {
        CStaff* staff = m_staves[s];
        for (int voice = 0; staff != nullptr && voice < 4; ++voice) {
            if (!staff->ContainsVoice(voice) || StaffInstrument(staff, voice) == nullptr)
                continue;
            const CString id = DeclaredInstrumentId(*this, static_cast<int>(s), voice);
            CString own;
            own.Format("%s-S%dV%d", m_strId.GetString(), static_cast<int>(s), voice);
            if (id == own)
                ++m_nInstruments;
            m_instrumentIds[s][static_cast<size_t>(voice)] = id;
        }
    }
}

CString CENFtoMusicXML::CMusicXMLPart::NoteInstrumentId(int staff, int voice) const
{
    if (m_nInstruments < 2 || staff < 0 || static_cast<size_t>(staff) >= m_instrumentIds.size() || voice < 0 ||
        voice >= 4)
        return CString();
    return m_instrumentIds[static_cast<size_t>(staff)][static_cast<size_t>(voice)];
}

CString CENFtoMusicXML::DeclaredInstrumentId(const CMusicXMLPart& part, int staff, int voice)
{
    CString id;
    id.Format("%s-S%dV%d", part.m_strId.GetString(), staff, voice);
    if (staff < 0 || static_cast<size_t>(staff) >= part.m_staves.size() ||
        part.m_staves[static_cast<size_t>(staff)] == nullptr)
        return id;
    CStaff* own = part.m_staves[static_cast<size_t>(staff)];
    const CMidiInstrument* instrument = StaffInstrument(own, voice);
    if (instrument == nullptr)
        return id;
    const int program = own->GetInstrumentNumber(voice);
    for (size_t s = 0; s < part.m_staves.size(); ++s) {
        CStaff* other = part.m_staves[s];
        for (int v = 0; other != nullptr && v < 4; ++v) {
            if (static_cast<int>(s) == staff && v == voice)
                return id;
            const CMidiInstrument* candidate = StaffInstrument(other, v);
            if (candidate == nullptr || !other->ContainsVoice(v))
                continue;
            if (candidate == instrument || other->GetInstrumentNumber(v) == program) {
                CString first;
                first.Format("%s-S%dV%d", part.m_strId.GetString(), static_cast<int>(s), v);
                return first;
            }
        }
    }
    return id;
}

void CENFtoMusicXML::AddPercussionInstruments(CXMLCreator& writer, CMusicXMLPart& part)
{
    char used[256] = {};
    part.GetAllMIDIPitches(used);
    for (int pitch = 0; pitch < 256; ++pitch) {
        if (used[pitch] == 0)
            continue;
        CString id;
        id.Format("%s-M%i", part.m_strId.GetString(), pitch);
        CString name;
        name.Format("MIDI%i", pitch + 1);
        writer.StartElement("score-instrument", false, true);
        writer.AddAttribute("id", id);
        writer.FinishAttributeSection();
        writer.AddSimpleElement("instrument-name", name);
        writer.FinishElement();
    }
    for (int pitch = 0; pitch < 256; ++pitch) {
        if (used[pitch] == 0)
            continue;
        CString id;
        id.Format("%s-M%i", part.m_strId.GetString(), pitch);
        writer.StartElement("midi-instrument", false, true);
        writer.AddAttribute("id", id);
        writer.FinishAttributeSection();
        writer.AddSimpleElement("midi-channel", 10);
        writer.AddSimpleElement("midi-program", 1);
        writer.AddSimpleElement("midi-unpitched", pitch + 1);
        writer.FinishElement();
    }
}

} // namespace qn
