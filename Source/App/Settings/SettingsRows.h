// Builders of settings-table rows, for the files that hold the tables.
#pragma once

#include "SettingsTable.h"

namespace qn::rows {

constexpr SettingRow Page(unsigned titleId)
{
    SettingRow row;
    row.kind = SettingRowKind::Page;
    row.id = titleId;
    return row;
}

constexpr SettingRow Group(unsigned titleId)
{
    SettingRow row;
    row.kind = SettingRowKind::Group;
    row.id = titleId;
    return row;
}

// A group titled by a text the string table does not hold.
constexpr SettingRow GroupText(const char* title)
{
    SettingRow row;
    row.kind = SettingRowKind::Group;
    row.text = title;
    return row;
}

constexpr SettingRow Hook(void (*declare)(IPropertiesOwner*))
{
    SettingRow row;
    row.kind = SettingRowKind::Hook;
    row.hook = declare;
    return row;
}

constexpr SettingRow Number(unsigned id, SettingType type, long long value, bool stored = true)
{
    SettingRow row;
    row.id = id;
    row.type = type;
    row.number = value;
    row.stored = stored;
    return row;
}

// Settings without a control.
constexpr SettingRow Bool(unsigned id, bool value, bool stored = true)
{
    return Number(id, SettingType::Bool, value ? 1 : 0, stored);
}

constexpr SettingRow Int(unsigned id, int value, bool stored = true)
{
    return Number(id, SettingType::Int, value, stored);
}

constexpr SettingRow Dword(unsigned id, unsigned value, bool stored = true)
{
    return Number(id, SettingType::Dword, value, stored);
}

constexpr SettingRow Binary(unsigned id)
{
    SettingRow row;
    row.id = id;
    row.type = SettingType::Binary;
    return row;
}

constexpr SettingRow String(unsigned id, const char* value, bool stored = true)
{
    SettingRow row;
    row.id = id;
    row.type = SettingType::String;
    row.text = value;
    row.stored = stored;
    return row;
}

constexpr SettingRow ComputedString(unsigned id, SettingTextDefault value, bool emptyMeansDefault = false)
{
    SettingRow row = String(id, nullptr);
    row.textDefault = value;
    row.emptyMeansDefault = emptyMeansDefault;
    return row;
}

// Settings with their controls.
constexpr SettingRow Check(unsigned id, bool value, unsigned label, bool stored = true)
{
    SettingRow row = Bool(id, value, stored);
    row.control = SettingControl::Check;
    row.label = label;
    return row;
}

constexpr SettingRow CheckText(unsigned id, bool value, const char* label, bool stored = true)
{
    SettingRow row = Bool(id, value, stored);
    row.control = SettingControl::Check;
    row.labelText = label;
    return row;
}

template <std::size_t N>
constexpr SettingRow Combo(unsigned id, int value, unsigned label, const unsigned (&entries)[N], bool stored = true)
{
    SettingRow row = Int(id, value, stored);
    row.control = SettingControl::Combo;
    row.label = label;
    row.entries = entries;
    row.entryCount = N;
    return row;
}

// A combo box whose label and entries have no rows in the string table.
template <std::size_t N>
constexpr SettingRow ComboTexts(unsigned id, int value, const char* label, const char* const (&texts)[N],
                                bool stored = true)
{
    SettingRow row = Int(id, value, stored);
    row.control = SettingControl::Combo;
    row.labelText = label;
    row.texts = texts;
    row.entryCount = N;
    return row;
}

template <std::size_t N>
constexpr SettingRow Radios(unsigned id, int value, const unsigned (&buttons)[N])
{
    SettingRow row = Int(id, value);
    row.control = SettingControl::Radios;
    row.entries = buttons;
    row.entryCount = N;
    return row;
}

constexpr SettingRow EditSpin(unsigned id, int value, unsigned label, int minimum, int maximum, bool stored = true)
{
    SettingRow row = Int(id, value, stored);
    row.control = SettingControl::EditSpin;
    row.label = label;
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

constexpr SettingRow Edit(unsigned id, int value, unsigned label)
{
    SettingRow row = Int(id, value);
    row.control = SettingControl::Edit;
    row.label = label;
    return row;
}

constexpr SettingRow Spin(unsigned id, int value, unsigned label, int minimum, int maximum)
{
    SettingRow row = Int(id, value);
    row.control = SettingControl::Spin;
    row.label = label;
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

constexpr SettingRow RealSpin(unsigned id, double value, unsigned label, double minimum, double maximum)
{
    SettingRow row;
    row.id = id;
    row.type = SettingType::Double;
    row.real = value;
    row.control = SettingControl::Spin;
    row.label = label;
    row.realMinimum = minimum;
    row.realMaximum = maximum;
    return row;
}

constexpr SettingRow Slider(unsigned id, int value, unsigned label, int minimum, int maximum, const char* format,
                            bool stored = true)
{
    SettingRow row = Int(id, value, stored);
    row.control = SettingControl::Slider;
    row.label = label;
    row.minimum = minimum;
    row.maximum = maximum;
    row.format = format;
    return row;
}

constexpr SettingRow Colour(unsigned id, unsigned bgr, unsigned label)
{
    SettingRow row = Dword(id, bgr);
    row.control = SettingControl::Colour;
    row.label = label;
    return row;
}

constexpr SettingRow ChannelColour(unsigned id, unsigned bgr)
{
    SettingRow row = Dword(id, bgr);
    row.control = SettingControl::ChannelColour;
    return row;
}

constexpr SettingRow Command(unsigned id, unsigned label, unsigned command)
{
    SettingRow row;
    row.id = id;
    row.type = SettingType::Command;
    row.stored = false;
    row.control = SettingControl::Button;
    row.label = label;
    row.command = command;
    return row;
}

constexpr SettingRow FontCombo(unsigned id, const char* family, unsigned label, bool stored = true)
{
    SettingRow row = String(id, family, stored);
    row.control = SettingControl::FontCombo;
    row.label = label;
    return row;
}

constexpr SettingRow TemplateCombo(unsigned id, int value)
{
    SettingRow row = Int(id, value);
    row.control = SettingControl::TemplateCombo;
    return row;
}

constexpr SettingRow MeasuredLength(unsigned id, double value)
{
    SettingRow row;
    row.id = id;
    row.type = SettingType::Double;
    row.real = value;
    row.control = SettingControl::MeasuredLength;
    return row;
}

template <std::size_t N>
constexpr SettingTable Table(const SettingRow (&rows)[N])
{
    return SettingTable{rows, N};
}

} // namespace qn::rows
