#include "IO/ENF1x/ENF1xImporter.h"

#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/OlderFormatImport.h"
#include "Score/Records/ScoreObjectList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qn {

namespace {

// First (or last) versions of the body's blocks.
constexpr int kFirstVersionWithTextStyles = 267;
constexpr int kFirstVersionWithOwnStyleSlots = 298;
constexpr int kFirstVersionWithDrumPatterns = 292;
constexpr int kLastVersionWithLayoutBlock = 275;
constexpr int kFirstVersionWithShortLayoutEntries = 273;
constexpr int kFirstVersionWithTempoBase = 286;
constexpr int kFirstVersionWithTempoExtra = 265;
constexpr int kFirstVersionWithTempoBuffer = 271;
constexpr int kFirstVersionWithMidiBlocks = 276;
constexpr int kFirstVersionWithMidiGeneral = 287;
constexpr int kLastVersionWith32Rows = 287;
constexpr int kFirstVersionWithPartGap = 282;
constexpr int kFirstVersionWithoutStaffHeaderGap = 273;
constexpr int kLastVersionWithLongEntryGap = 272;
constexpr int kFirstVersionWithStaffGap = 279;

constexpr int kPageFormatBytes = 22;
constexpr int kMidiPortBytes = 518;
constexpr int kMidiGeneralBytes = 33;
constexpr int kRowBytes = 40;
constexpr int kTitleCapacity = 48;
constexpr int kNameCapacity = 128;
constexpr int kShortNameCapacity = 16;
constexpr int kImageNameCapacity = 256;
constexpr int kStyleNameBytes = 64;
constexpr int kFaceNameBytes = 32;
constexpr unsigned kStringDefaultStyle = 24580;
constexpr unsigned kStringLyricStyle = 24581;
constexpr int kStyleSlotsSkipped = 3;
constexpr int kScannedPagesMode = 0;
constexpr int kUnitsPerInch = 9144;

int32_t GetInv32(CENFLoader& loader)
{
    int32_t value = 0;
    loader.GetInvNumber(reinterpret_cast<char*>(&value), 4);
    return value;
}

} // namespace

CENF1xImporter::CENF1xImporter(CENFLoader* loader, CScore* score, CScoreObjectList* objects,
                               std::vector<unsigned>* partIds)
    : m_loader(loader), m_score(score), m_objects(objects), m_partIds(partIds),
      m_idCounter(&score->GetIDGenerator())
{
}

CENF1xImporter::~CENF1xImporter() = default;

namespace {

const OlderFormatImport kENF1xImport = {
    [](CENFLoader& loader, CScore& score, CScoreObjectList& objects, std::vector<unsigned>& partIds) {
        CENF1xImporter importer(&loader, &score, &objects, &partIds);
        return importer.Import();
    },
    [](CScoreObjectList& objects) { CENF1xImporter::PostImportRecalculations(&objects); },
};

} // namespace

void CENF1xImporter::Install() { SetOlderFormatImport(&kENF1xImport); }

uint32_t CENF1xImporter::NewID()
{
    return m_idCounter->GetNewID();
}

void CENF1xImporter::Damaged() const
{
    throw new CENFException(CENFException::badArgument, m_loader->m_cursor);
}

int CENF1xImporter::Scale(int value, int resolution) const
{
    if (resolution < 1)
        Damaged();
    return static_cast<int>(static_cast<long long>(value) * kUnitsPerInch / resolution);
}

void CENF1xImporter::Skip(int bytes)
{
    if (bytes <= 0)
        return;
    std::vector<char> scratch(static_cast<std::size_t>(bytes));
    m_loader->LoadBuffer(scratch.data(), bytes);
}

CString CENF1xImporter::ReadString(int capacity)
{
    // The stored bytes, cut to the field and to its first zero byte, are
    // ISO 8859-1 text in these files; a field filled to the end has no
    // terminator of its own.
    std::vector<char> field(static_cast<std::size_t>(capacity) + 1, '\0');
    m_loader->GetString(field.data(), capacity, CEncodingConversion::ISO_8859_1);
    std::string converted;
    CEncodingConversion::Convert(std::string(field.data()), CEncodingConversion::ISO_8859_1, converted,
                                 CEncodingConversion::UTF_8);
    return CString(converted.c_str());
}

int CENF1xImporter::YtoPitchEx(int y, int lineDistance)
{
    return static_cast<int>(0x800800 - static_cast<long long>(y) * 512 / lineDistance);
}

int CENF1xImporter::YtoPitch(int y, int lineDistance)
{
    return static_cast<int>(0x8008 - 2 * static_cast<long long>(y) / lineDistance);
}

int CENF1xImporter::HeightToPitchEx(int height, int lineDistance)
{
    return static_cast<int>(static_cast<long long>(height) * 512 / lineDistance);
}

bool CENF1xImporter::Import()
{
    try {
        ImportTextStyles();
        ImportStaffSizes();
        ImportVoices();
        if (m_loader->m_version >= kFirstVersionWithDrumPatterns)
            ImportAutomaticDrumTrack();
        SkipPageFormat();
        if (m_loader->m_version <= kLastVersionWithLayoutBlock)
            SkipEMFSystem();
        m_partCount = GetENFNumber<uint16_t>(*m_loader);
        const CString title = ReadString(kTitleCapacity);
        const CString composer = ReadString(kTitleCapacity);
        m_score->SetTitleDirect(title);
        m_score->SetComposerDirect(composer);
        ImportTempo();
        if (m_loader->m_version >= kFirstVersionWithTempoBuffer)
            ImportTempoBuffer();
        if (m_loader->m_version >= kFirstVersionWithMidiBlocks)
            ImportMidiPortChannels();
        if (m_loader->m_version >= kFirstVersionWithMidiGeneral)
            ImportMidiGeneralSettings();
        for (int i = 0; i < m_partCount; ++i)
            ImportPart();
    } catch (CENFException* e) {
        e->Delete();
        RemoveChunks();
        return false;
    }
    RemoveChunks();
    return true;
}

void CENF1xImporter::PostImportRecalculations(CScoreObjectList* objects)
{
    if (objects == nullptr)
        return;
    for (CScoreObject* object : *objects)
        if (object != nullptr && object->GetType() == CStemChunk::kType)
            static_cast<CStemChunk*>(object)->PostRecogRecalculation();
}

void CENF1xImporter::ImportTextStyle(tagETextStyle* style)
{
    std::memset(style, 0, sizeof(*style));
    m_loader->LoadBuffer(style->name, kStyleNameBytes);
    style->name[kStyleNameBytes - 1] = '\0';
    tagLOGFONTA& font = style->font;
    for (int* field : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        *field = GetInv32(*m_loader);
    for (unsigned char* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                                 &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *field = GetENFNumber<uint8_t>(*m_loader);
    m_loader->LoadBuffer(font.lfFaceName, kFaceNameBytes);
    font.lfFaceName[kFaceNameBytes - 1] = '\0';
    style->colour = static_cast<uint32_t>(GetInv32(*m_loader));
    style->attributes = GetInv32(*m_loader);
}

void CENF1xImporter::ImportTextStyles()
{
    const int version = m_loader->m_version;
    CETextStyleMgr styles = m_score->GetTextStyles();
    if (version >= kFirstVersionWithTextStyles) {
        const long long at = m_loader->m_cursor;
        const int count = GetENFNumber<uint16_t>(*m_loader);
        const bool ownSlots = version >= kFirstVersionWithOwnStyleSlots;
        // Older files always store the two first styles: a smaller count
        // leaves the reading out of step with the file.
        if (!ownSlots && count < 2)
            throw new CENFException(CENFException::badCount, at);
        const int size = ownSlots ? count : count + kStyleSlotsSkipped;
        styles.KeepFirst(size);
        tagETextStyle empty;
        std::memset(&empty, 0, sizeof(empty));
        while (styles.GetSize() < size)
            styles.Add(empty);
        for (int k = 0; k < count; ++k) {
            const int slot = ownSlots || k < 2 ? k : k + kStyleSlotsSkipped;
            ImportTextStyle(&styles.GetAt(slot));
        }
        if (!ownSlots) {
            const unsigned names[2] = {kStringDefaultStyle, kStringLyricStyle};
            for (int slot = 0; slot < 2; ++slot) {
                CString name;
                name.LoadStringA(names[slot]);
                char* field = styles.GetAt(slot).name;
                std::memset(field, 0, kStyleNameBytes);
                std::strncpy(field, name.GetString(), kStyleNameBytes - 1);
            }
        }
    }
    for (int i = 0; i < styles.GetSize(); ++i) {
        tagLOGFONTA& font = styles.GetAt(i).font;
        font.lfHeight = font.lfHeight == INT32_MIN ? INT32_MIN : -std::abs(font.lfHeight);
        font.lfWidth = 0;
    }
    m_score->SetTextStylesDirect(styles);
}

void CENF1xImporter::ImportStaffSizes()
{
    m_staffSizes.ImportFromENF1x(*m_loader);
}

void CENF1xImporter::ImportVoices()
{
    CVoices voices;
    voices.Load(*m_loader);
    m_score->SetVoices(&voices);
}

void CENF1xImporter::ImportAutomaticDrumTrack()
{
    CDrumPatternList patterns;
    patterns.Load(*m_loader);
    m_score->SetDrumPatternList(&patterns, nullptr);
}

void CENF1xImporter::SkipPageFormat()
{
    Skip(kPageFormatBytes);
}

void CENF1xImporter::SkipEMFSystem()
{
    Skip(4);
    const int count = GetENFNumber<uint16_t>(*m_loader);
    const int entry = m_loader->m_version < kFirstVersionWithShortLayoutEntries ? 15 : 11;
    Skip(count * entry);
}

void CENF1xImporter::ImportTempo()
{
    if (m_loader->m_version >= kFirstVersionWithTempoBase)
        Skip(2);
    Skip(2);
    if (m_loader->m_version >= kFirstVersionWithTempoExtra)
        Skip(2);
}

void CENF1xImporter::ImportTempoBuffer()
{
    Skip(GetENFNumber<uint16_t>(*m_loader));
}

void CENF1xImporter::ImportMidiPortChannels()
{
    Skip(kMidiPortBytes);
}

void CENF1xImporter::ImportMidiGeneralSettings()
{
    Skip(kMidiGeneralBytes);
}

void CENF1xImporter::ImportPart()
{
    const int version = m_loader->m_version;
    m_part = Make<CPart>();
    m_partIds->push_back(m_part->GetID());
    m_lastBarline = nullptr;
    m_currentEvent = nullptr;
    m_currentEventMeasure = nullptr;
    m_currentEventPosition = 0;
    m_currentStem = nullptr;
    m_currentStemChunk = nullptr;
    m_currentNote = nullptr;

    Skip(26);
    if (version <= kLastVersionWithLayoutBlock)
        SkipEMFSystem();
    Skip(4);
    const int staffCount = GetENFNumber<uint16_t>(*m_loader);
    m_staves.assign(static_cast<std::size_t>(staffCount), nullptr);
    for (int i = 0; i < staffCount; ++i) {
        CStaff* staff = Make<CStaff>();
        m_staves[static_cast<std::size_t>(i)] = staff;
        staff->SetIndex(i);
        staff->SetLoadPartID(m_part->GetID());
        m_part->AddStaffID(staff->GetID());
        Skip(3);
        for (int voice = 0; voice < CStaff::kVoices; ++voice)
            StaffInstrument(staff, voice)->SetBasicInstrument(GetENFNumber<uint8_t>(*m_loader));
        if (version < kFirstVersionWithoutStaffHeaderGap)
            Skip(4);
        Skip(2);
        staff->SetBracketingDirect(GetENFNumber<uint16_t>(*m_loader));
    }
    for (CStaff* staff : m_staves) {
        const int templateIndex = version >= kFirstVersionWithMidiBlocks ? GetENFNumber<int16_t>(*m_loader) : -1;
        const CString name = ReadString(kNameCapacity);
        const CString abbreviation = ReadString(kShortNameCapacity);
        if (templateIndex == -1)
            staff->SetNameDirect(name, abbreviation);
        else
            staff->SetTemplateIndexDirect(templateIndex);
    }
    if (version >= kFirstVersionWithMidiBlocks)
        Skip((version <= kLastVersionWith32Rows ? 32 : 36) * kRowBytes);
    if (version >= kFirstVersionWithPartGap)
        Skip(version == kFirstVersionWithPartGap ? 3 : 4);
    m_part->SetNameDirect(ReadString(kNameCapacity));
    ReadString(kShortNameCapacity);

    const CString folder = FileFolder(m_loader->m_path, 1);
    CPageInfoManager templates = m_part->GetPageTemplates();
    const int pageCount = GetENFNumber<uint16_t>(*m_loader);
    for (int page = 0; page < pageCount; ++page) {
        Skip(2);
        CPageInfo info;
        int resolution = 0;
        info.ImportFromENF1x(*m_loader, resolution);
        if (resolution < 1)
            Damaged();
        templates.AppendRecognizedPageInfo(info);
        // Only the name of the scan is kept: nothing opens it here.
        const CString image = ReadString(kImageNameCapacity);
        const int imagePage = GetENFNumber<uint16_t>(*m_loader);
        if (std::strchr(image.GetString(), '/') != nullptr)
            m_part->AssociateImage(page, image.GetString(), imagePage, folder);
        const int systems = GetENFNumber<uint16_t>(*m_loader);
        for (int system = 0; system < systems; ++system)
            ImportSystem(false, resolution);
    }
    templates.m_nMode = kScannedPagesMode;
    m_part->SetPageTemplatesDirect(templates);
}

void CENF1xImporter::ImportSystem(bool, int resolution)
{
    const int version = m_loader->m_version;
    struct Entry
    {
        int staff;
        int size;
        int y;
    };
    Skip(6);
    const int count = GetENFNumber<uint16_t>(*m_loader);
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Entry entry{};
        entry.staff = GetENFNumber<uint8_t>(*m_loader);
        Skip(1);
        entry.size = GetENFNumber<uint8_t>(*m_loader);
        Skip(version <= kLastVersionWithLongEntryGap ? 8 : 4);
        entry.y = Scale(GetENFNumber<uint16_t>(*m_loader), resolution);
        Skip(2);
        if (entry.staff >= static_cast<int>(m_staves.size()) || !m_staffSizes.IsValidIndex(entry.size))
            Damaged();
        entries.push_back(entry);
    }
    Skip(10);
    // A line that lists no staff has no staff data: nothing to build.
    if (entries.empty())
        return;
    ImportStaffStructure(resolution);
    int previousY = 0;
    for (const Entry& entry : entries) {
        const int height = m_staffSizes.GetEntry(entry.size).height;
        const int lineDistance = Scale(height, resolution) / 4;
        // A staff without height has no line distance to convert with.
        if (lineDistance < 1)
            Damaged();
        const int favouriteLine = Scale(height / 4, resolution);
        bool first = true;
        for (CMeasure* measure : m_measureGrid[static_cast<std::size_t>(entry.staff)]) {
            measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, first ? previousY / 2 : entry.y / 2);
            measure->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, entry.y / 2);
            measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, favouriteLine);
            measure->SetVisibleDirect(true);
            first = false;
        }
        previousY = entry.y;
        ImportStaff(entry.staff, lineDistance, resolution);
    }
}

void CENF1xImporter::RemoveChunks()
{
    m_currentStemChunk = nullptr;
    m_chunks.clear();
}

void CENF1xImporter::LoadStaffData(int resolution)
{
    const int version = m_loader->m_version;
    RemoveChunks();
    Skip(2);
    const int left = Scale(GetENFNumber<uint16_t>(*m_loader), resolution);
    const int top = Scale(GetENFNumber<uint16_t>(*m_loader), resolution);
    const int right = Scale(GetENFNumber<uint16_t>(*m_loader), resolution);
    const int bottom = Scale(GetENFNumber<uint16_t>(*m_loader), resolution);
    m_staffRect = CRect(left, top, right, bottom);
    if (version >= kFirstVersionWithStaffGap)
        Skip(2);
    Skip(4);
    Skip(6);
    const long long weightLimit = GetENFNumber<uint16_t>(*m_loader);
    const int textSize = version >= CENF1xChunk::kFirstVersionWithTextOffset ? GetENFNumber<uint16_t>(*m_loader) : 0;
    long long weights = 0;
    const bool lowBitsOnly = version < CENF1xChunk::kFirstVersionWithLongHeader;
    auto weightOf = [lowBitsOnly](unsigned char weight) { return lowBitsOnly ? (weight & 0x7F) : weight; };
    // Each chunk takes at least its header's bytes, so both walks end at
    // the end of the data at the latest (a damaged file).
    for (;;) {
        auto chunk = std::make_unique<CENF1xChunk>(m_loader);
        weights += weightOf(chunk->LoadChunk(resolution));
        const bool end = chunk->type == ChunkCode("send");
        m_chunks.push_back(std::move(chunk));
        if (end)
            break;
    }
    while (weights <= weightLimit) {
        CENF1xChunk dropped(m_loader);
        weights += weightOf(dropped.LoadChunk(resolution));
    }
    m_textBlocks.Load(*m_loader, textSize);
}

int CENF1xImporter::SetupMeasuresInChunkList()
{
    int counter = -1;
    bool afterBarline = false;
    for (auto& chunk : m_chunks) {
        const uint32_t type = chunk->type;
        if (type == ChunkCode("barl") || (type == ChunkCode("send") && !afterBarline)) {
            ++counter;
            afterBarline = true;
            chunk->measureIndex = counter;
        } else if (type == ChunkCode("sbeg")) {
            counter = -1;
            afterBarline = false;
            chunk->measureIndex = -1;
        } else if (type == ChunkCode("send")) {
            chunk->measureIndex = -1;
            break;
        } else {
            afterBarline = false;
            if (counter == -1) {
                m_chunks.front()->measureIndex = 0;
                counter = 0;
            }
            chunk->measureIndex = counter;
        }
    }
    return counter;
}

void CENF1xImporter::ImportStaffStructure(int resolution)
{
    const long long start = m_loader->m_cursor;
    LoadStaffData(resolution);
    m_loader->m_cursor = start;

    const int systems = SetupMeasuresInChunkList();
    // A line without systems has no measure for its symbols.
    if (systems < 1)
        Damaged();
    const uint32_t partId = m_part->GetID();
    m_lineSystems.clear();
    m_beginBarlines.assign(static_cast<std::size_t>(systems), nullptr);
    m_endBarlines.assign(static_cast<std::size_t>(systems), nullptr);
    for (int i = 0; i < systems; ++i) {
        auto* system = new CSystem(NewID(), 0, nullptr, -1);
        m_objects->Add(system);
        system->SetLoadPartID(partId);
        m_part->AddSystemID(system->GetID());
        m_lineSystems.push_back(system);
    }
    for (auto& chunk : m_chunks) {
        const uint32_t type = chunk->type;
        const int d = chunk->measureIndex;
        if ((type != ChunkCode("barl") && type != ChunkCode("send") && type != ChunkCode("sbeg")) || d < 0)
            continue;
        CBarlineChunk* barline = nullptr;
        if (d == 0 && m_lastBarline != nullptr) {
            barline = m_lastBarline;
        } else {
            barline = new CBarlineChunk(NewID(), nullptr, chunk->GetBarlineType());
            m_objects->Add(barline);
            barline->SetAltRepeatEndDirect(chunk->IsBarlineAltEnd());
            barline->SetAltRepeatNumDirect(chunk->GetBarlineAltEndSheme());
            m_lastBarline = barline;
        }
        if (d == 0)
            m_lineEnd = 0;
        CSystem* before = d > 0 ? m_lineSystems[static_cast<std::size_t>(d - 1)] : nullptr;
        CSystem* after = d < systems ? m_lineSystems[static_cast<std::size_t>(d)] : nullptr;
        if (before != nullptr) {
            before->SetEndBarlineID(barline->GetID());
            m_endBarlines[static_cast<std::size_t>(d - 1)] = barline;
            const int x = type == ChunkCode("send") ? m_staffRect.Width() : chunk->xOffset + chunk->rect.left;
            before->SetFavouriteWidth(static_cast<int>(
                std::clamp<long long>(static_cast<long long>(x) - m_lineEnd, INT32_MIN, INT32_MAX)));
            m_lineEnd = x;
        }
        if (after != nullptr) {
            after->SetBegBarlineID(barline->GetID());
            m_beginBarlines[static_cast<std::size_t>(d)] = barline;
        }
        barline->SetConnectionData(partId, before != nullptr ? before->GetID() : 0,
                                   after != nullptr ? after->GetID() : 0);
    }
    m_measureGrid.assign(m_staves.size(), {});
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        CStaff* staff = m_staves[i];
        for (CSystem* system : m_lineSystems) {
            auto* measure = Make<CMeasure>();
            measure->SetVisibleDirect(false);
            measure->SetParentsID(staff->GetID(), system->GetID());
            staff->AddMeasureID(measure->GetID());
            system->AddMeasureID(measure->GetID());
            m_measureGrid[i].push_back(measure);
        }
    }
    RemoveChunks();
}

int CENF1xImporter::GetSystemForPos(int x, int* offset) const
{
    if (m_lineSystems.empty())
        return -1;
    long long before = 0;
    for (std::size_t i = 0; i < m_lineSystems.size(); ++i) {
        const long long end = before + m_lineSystems[i]->GetFavouriteWidth();
        if (end > x) {
            if (offset != nullptr)
                *offset = static_cast<int>(std::clamp<long long>(x - before, INT32_MIN, INT32_MAX));
            return static_cast<int>(i);
        }
        before = end;
    }
    if (offset != nullptr)
        *offset = static_cast<int>(std::clamp<long long>(x - before, INT32_MIN, INT32_MAX));
    return static_cast<int>(m_lineSystems.size()) - 1;
}

int CENF1xImporter::BeginZoneOf(const CMeasure* measure) const
{
    const auto found = m_beginZones.find(measure);
    return found != m_beginZones.end() ? found->second : 0;
}

void CENF1xImporter::CalculateMeasureLogicalPos(int staff, int x, CMeasure*& measure, int& position) const
{
    int offset = 0;
    const int system = GetSystemForPos(x, &offset);
    if (system < 0 || staff < 0 || staff >= static_cast<int>(m_measureGrid.size()))
        Damaged();
    measure = m_measureGrid[static_cast<std::size_t>(staff)][static_cast<std::size_t>(system)];
    const double width = m_lineSystems[static_cast<std::size_t>(system)]->GetFavouriteWidth();
    const double zone = BeginZoneOf(measure);
    // A begin zone as wide as the system leaves nothing to divide by.
    if (width - zone <= 0) {
        position = 0;
        return;
    }
    const double value = (offset - zone) * 32768.0 / (width - zone);
    position = static_cast<int>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

CScoreObject* CENF1xImporter::FindObjectByID(unsigned id) const
{
    for (CScoreObject* object : *m_objects)
        if (object != nullptr && object->GetID() == id)
            return object;
    return nullptr;
}

} // namespace qn
