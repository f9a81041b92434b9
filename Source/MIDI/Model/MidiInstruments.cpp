#include "MIDI/Model/MidiInstruments.h"

#include "MIDI/Model/GeneralUserInstrumentList.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/IO/DataFile.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "UIResources/StringTable.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>

namespace qn {

const CMidiInstruments::InstrumentSet CMidiInstruments::Instruments[] = {
    {kInstrGeneralMidi, 20756, 22001, 0, 128},
    {kInstrMT32, 20757, 22129, 0, 128},
    {kInstrRolandGS, 20758, 22001, 0, 128},
    {kInstrYamahaXG, 20759, 22001, 0, 128},
    {kInstrNumeric, 20760, 0, 0, 0},
    {kInstrSoundFont, 64752, 0, 0, 128},
    {kInstrCustom, 20761, 0, 0, 128},
    {kDrumNone, 20762, 0, 0, 0},
    {kDrumGeneralMidi, 20763, 22301, 35, 47},
    {kDrumRolandGS, 20764, 22301, 35, 47},
    {kDrumYamahaXG, 20765, 22301, 35, 47},
    {kDrumNumeric, 20766, 0, 0, 0},
    {kDrumCustom, 20767, 0, 0, 128},
    {-1, 0, 0, 0, 0},
};

namespace {

// Custom names by key; they last the whole run.
using CustomNames = std::array<CString, CMidiInstruments::kKeys>;

CustomNames& InstrCustom()
{
    static CustomNames names;
    return names;
}

CustomNames& DrumCustom()
{
    static CustomNames names;
    return names;
}

bool IsKey(int key)
{
    return key >= 0 && key < CMidiInstruments::kKeys;
}

// Lines of the custom names file are read in pieces of at most this many bytes.
constexpr int kMaxLineBytes = 1023;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
    return std::string(begin, end);
}

// The key of a pair: its leading decimal digits (after an optional sign),
// accepted when it is the text "0" or a value from 1 to 127; -1 otherwise.
int PairKey(const std::string& text)
{
    if (text == "0")
        return 0;
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > CMidiInstruments::kKeys)
            break;
    }
    if (negative)
        value = -value;
    return value >= 1 && value < CMidiInstruments::kKeys ? static_cast<int>(value) : -1;
}

void ApplyLine(const std::string& line, CustomNames*& section)
{
    if (line == "[InstrumentNames]") {
        section = &InstrCustom();
        return;
    }
    if (line == "[DrumNames]") {
        section = &DrumCustom();
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return;
    const int key = PairKey(Trimmed(line.data(), line.data() + equals));
    if (key < 0)
        return;
    (*section)[static_cast<std::size_t>(key)] =
        CString(Trimmed(line.data() + equals + 1, line.data() + line.size()));
}

IPropertiesOwner* Settings()
{
    return CGProperties::getInstance();
}

void RememberFile(const char* path)
{
    if (IPropertiesOwner* settings = Settings())
        settings->SetHiddenPropertyValue_string(CMidiInstruments::kCustomNamesFileSetting, CString(path));
}

void AppendSection(std::string& text, const char* header, const std::function<CString(int)>& name)
{
    text += header;
    text += '\n';
    for (int key = 0; key < CMidiInstruments::kKeys; ++key) {
        text += std::to_string(key);
        text += '=';
        text += name(key).GetString();
        text += '\n';
    }
}

} // namespace

const CMidiInstruments::InstrumentSet* CMidiInstruments::FindSet(int set)
{
    for (const InstrumentSet* entry = Instruments; entry->set >= 0; ++entry)
        if (entry->set == set)
            return entry;
    return nullptr;
}

CString CMidiInstruments::GetInstrSetName(INSTR_IDENT set)
{
    const InstrumentSet* entry = FindSet(set);
    return entry != nullptr ? CString(GetMFCString(entry->nameId)) : CString();
}

CString CMidiInstruments::GetDrumSetName(DRUM_IDENT set)
{
    return GetInstrSetName(static_cast<INSTR_IDENT>(set));
}

CString CMidiInstruments::NumberForm(int key)
{
    char text[32];
    std::snprintf(text, sizeof text, " - %lld - ", static_cast<long long>(key) + 1);
    return CString(text);
}

CString CMidiInstruments::GetInstrName(int key, INSTR_IDENT set)
{
    if (!IsKey(key))
        return NumberForm(key);
    if (set == kInstrCustom)
        return InstrCustom()[static_cast<std::size_t>(key)];
    CString name;
    if (set == kInstrSoundFont) {
        const std::vector<QString>& presets = GetGeneralUserInstrumentList();
        if (static_cast<std::size_t>(key) < presets.size())
            name = CString(presets[static_cast<std::size_t>(key)]);
    } else if (const InstrumentSet* entry = FindSet(set)) {
        if (entry->firstNameId != 0 && key >= entry->firstKey && key < entry->firstKey + entry->names)
            name = CString(GetMFCString(entry->firstNameId + static_cast<unsigned>(key - entry->firstKey)));
    }
    return name.IsEmpty() ? NumberForm(key) : name;
}

CString CMidiInstruments::GetDrumName(int key, DRUM_IDENT set)
{
    if (set == kDrumCustom && IsKey(key))
        return DrumCustom()[static_cast<std::size_t>(key)];
    return GetInstrName(key, static_cast<INSTR_IDENT>(set));
}

void CMidiInstruments::CreateDefaultCustom()
{
    for (int key = 0; key < kKeys; ++key) {
        InstrCustom()[static_cast<std::size_t>(key)] = GetInstrName(key, kInstrGeneralMidi);
        DrumCustom()[static_cast<std::size_t>(key)] = GetInstrName(key, static_cast<INSTR_IDENT>(kDrumGeneralMidi));
    }
}

bool CMidiInstruments::LoadInstrNames(const char* path)
{
    QByteArray bytes;
    if (ReadDataFile(path, bytes) != DataFileRead::kRead)
        return false;
    ReadInstrNames(bytes.constData(), bytes.size());
    RememberFile(path);
    return true;
}

void CMidiInstruments::ReadInstrNames(const char* bytes, long long size)
{
    if (bytes == nullptr || size <= 0)
        return;
    CustomNames* section = &InstrCustom();
    const char* at = bytes;
    const char* const end = bytes + size;
    while (at < end) {
        // A line, or the first 1023 bytes of a longer one (the rest reads
        // as the next line).
        const char* stop = at;
        while (stop < end && *stop != '\n' && stop - at < kMaxLineBytes)
            ++stop;
        ApplyLine(Trimmed(at, stop), section);
        at = stop < end && *stop == '\n' ? stop + 1 : stop;
    }
}

bool CMidiInstruments::SaveInstrNames(INSTR_IDENT instrSet, DRUM_IDENT drumSet, const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    std::string text;
    AppendSection(text, "[InstrumentNames]", [instrSet](int key) { return GetInstrName(key, instrSet); });
    AppendSection(text, "[DrumNames]", [drumSet](int key) { return GetDrumName(key, drumSet); });
    CFileBeside file(path);
    if (!file.IsOpen() || !file.Write(text.data(), static_cast<long long>(text.size())) || !file.Commit())
        return false;
    RememberFile(path);
    return true;
}

void CMidiInstruments::InitializeCustomInstrNames()
{
    const IPropertiesOwner* settings = Settings();
    const CString path =
        settings != nullptr ? settings->GetHiddenPropertyValue_string(kCustomNamesFileSetting) : CString();
    if (!LoadInstrNames(path.GetString()))
        CreateDefaultCustom();
}

void CMidiInstruments::SetCustomInstrName(int key, const char* name)
{
    if (IsKey(key))
        InstrCustom()[static_cast<std::size_t>(key)] = CString(name != nullptr ? name : "");
}

void CMidiInstruments::SetCustomDrumName(int key, const char* name)
{
    if (IsKey(key))
        DrumCustom()[static_cast<std::size_t>(key)] = CString(name != nullptr ? name : "");
}

void CMidiInstruments::CreatePitchCombo(CComboBox* combo, bool drumNames, DRUM_IDENT set)
{
    if (combo == nullptr)
        return;
    for (int key = kKeys - 1; key >= 0; --key) {
        const CString text = drumNames ? GetDrumName(key, set) : CMidiNote::GetReadableNote(key);
        const int item = combo->AddString(text.GetString());
        if (item >= 0)
            combo->SetItemData(item, static_cast<unsigned long long>(key));
    }
    combo->SetCurSel(0);
}

} // namespace qn
