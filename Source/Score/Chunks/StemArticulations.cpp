#include "Score/Chunks/StemArticulations.h"

#include "Score/Records/ENFNumbers.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <iterator>

namespace qn {

namespace {

using Field = CStemArticulation::Field;

// The hidden settings the percentages start from, with their defaults.
constexpr unsigned int kStaccatoPercentProperty = 1068;
constexpr unsigned int kTenutoPercentProperty = 1064;
constexpr unsigned int kAccentPercentProperty = 1065;
constexpr int kDefaultStaccatoPercent = 50;
constexpr int kDefaultTenutoPercent = 30;
constexpr int kDefaultAccentPercent = 15;

// The bytes in the order of a record, each with the first file version
// that holds it.
struct StoredField
{
    Field field;
    unsigned short firstVersion;
};

constexpr StoredField kStoredFields[] = {
    {CStemArticulation::kStaccato, 0},         {CStemArticulation::kAccent, 0},
    {CStemArticulation::kSoftAccent, 0},       {CStemArticulation::kTurn, 0},
    {CStemArticulation::kTenuto, 0},           {CStemArticulation::kMordent, 0},
    {CStemArticulation::kInvertedMordent, 0},  {CStemArticulation::kTremoloStrokes, 0},
    {CStemArticulation::kBowing, 0},           {CStemArticulation::kSforzato, 513},
    {CStemArticulation::kAccentPercent, 0},    {CStemArticulation::kStaccatoPercent, 0},
    {CStemArticulation::kTenutoPercent, 0},    {CStemArticulation::kLowerAccidental, 517},
    {CStemArticulation::kUpperAccidental, 517},
};
static_assert(std::size(kStoredFields) == CStemArticulation::kFields, "every byte is stored");

// The bytes that hold a placement above or below the notes.
constexpr Field kPlacedFields[] = {
    CStemArticulation::kStaccato, CStemArticulation::kAccent,  CStemArticulation::kSoftAccent,
    CStemArticulation::kTurn,     CStemArticulation::kTenuto,  CStemArticulation::kMordent,
    CStemArticulation::kInvertedMordent,
};

// What each kind puts on the set: a placement (kPlaced) or a fixed value in
// its byte; an ornament first clears the other ornaments and the ornament
// accidentals.
constexpr int kPlaced = 0;

struct KindRow
{
    ArticulationType kind;
    unsigned int command;
    Field field;
    int value;
    bool ornament;
};

constexpr KindRow kKinds[] = {
    {kArticulationStaccato, 16434, CStemArticulation::kStaccato, kPlaced, false},
    {kArticulationTenuto, 16435, CStemArticulation::kTenuto, kPlaced, false},
    {kArticulationAccent, 16437, CStemArticulation::kAccent, kPlaced, false},
    {kArticulationSoftAccent, 16438, CStemArticulation::kSoftAccent, kPlaced, false},
    {kArticulationTremolo1, 16443, CStemArticulation::kTremoloStrokes, 1, false},
    {kArticulationTremolo2, 16444, CStemArticulation::kTremoloStrokes, 2, false},
    {kArticulationTremolo3, 16445, CStemArticulation::kTremoloStrokes, 3, false},
    {kArticulationTremolo4, 16446, CStemArticulation::kTremoloStrokes, 4, false},
    {kArticulationDownBow, 16549, CStemArticulation::kBowing, -1, false},
    {kArticulationUpBow, 16550, CStemArticulation::kBowing, -2, false},
    {kArticulationSforzando, 16517, CStemArticulation::kSforzato, 2, false},
    {kArticulationSforzato, 16516, CStemArticulation::kSforzato, 1, false},
    {kArticulationTurn, 16548, CStemArticulation::kTurn, kPlaced, true},
    {kArticulationMordent, 16441, CStemArticulation::kMordent, kPlaced, true},
    {kArticulationInvertedMordent, 16442, CStemArticulation::kInvertedMordent, kPlaced, true},
};

constexpr Field kOrnamentFields[] = {
    CStemArticulation::kTurn,           CStemArticulation::kMordent,          CStemArticulation::kInvertedMordent,
    CStemArticulation::kLowerAccidental, CStemArticulation::kUpperAccidental,
};

const KindRow* FindKind(ArticulationType kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

CStemArticulation::CStemArticulation()
{
    SetByte(kStaccatoPercent, CGProperties::GetHiddenInt(kStaccatoPercentProperty, kDefaultStaccatoPercent));
    SetByte(kTenutoPercent, CGProperties::GetHiddenInt(kTenutoPercentProperty, kDefaultTenutoPercent));
    SetByte(kAccentPercent, CGProperties::GetHiddenInt(kAccentPercentProperty, kDefaultAccentPercent));
}

void CStemArticulation::Save(CENFSaver& saver) const
{
    for (const StoredField& stored : kStoredFields)
        PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(GetByte(stored.field)));
}

void CStemArticulation::Load(CENFLoader& loader)
{
    for (const StoredField& stored : kStoredFields)
        if (loader.m_version >= stored.firstVersion)
            SetByte(stored.field, GetENFNumber<uint8_t>(loader));
}

bool CStemArticulation::HasTopArticulation() const
{
    for (Field field : kPlacedFields)
        if (GetPlacement(field) < 0)
            return true;
    return GetPlacement(kBowing) < 0 || GetByte(kSforzato) != 0;
}

bool CStemArticulation::HasBottomArticulation() const
{
    for (Field field : kPlacedFields)
        if (GetPlacement(field) > 0)
            return true;
    return false;
}

void CStemArticulation::RemoveTopArticulation()
{
    for (Field field : kPlacedFields)
        if (GetPlacement(field) < 0)
            SetByte(field, 0);
    SetByte(kBowing, 0);
    SetByte(kSforzato, 0);
}

void CStemArticulation::RemoveBottomArticulation()
{
    for (Field field : kPlacedFields)
        if (GetPlacement(field) > 0)
            SetByte(field, 0);
}

bool CStemArticulation::Insert(ArticulationType kind, bool above)
{
    const KindRow* row = FindKind(kind);
    if (row == nullptr)
        return false;
    if (row->ornament)
        for (Field field : kOrnamentFields)
            SetByte(field, 0);
    SetByte(row->field, row->value == kPlaced ? (above ? -1 : 1) : row->value);
    return true;
}

unsigned int CStemArticulation::GetCommand(ArticulationType kind)
{
    const KindRow* row = FindKind(kind);
    return row != nullptr ? row->command : 0;
}

ArticulationType CStemArticulation::GetArticulationForCommand(unsigned int command)
{
    for (const KindRow& row : kKinds)
        if (row.command == command)
            return row.kind;
    return kArticulationNone;
}

} // namespace qn
