// The property items that hold a plain value (bool, int, 64-bit int, byte
// array, double, string, file path, font record, 32-bit word): one template
// over a codec that knows the value's profile entry and score-file record.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <vector>

namespace qn {

// How one value type is kept in the profile and in a score-file block.  A
// codec reads an entry into a value (the default where there is none) and
// writes it; when it has a record, it saves and loads the value part of it
// (the part after the type letter).
struct PropertyBoolCodec
{
    using Value = bool;
    using DialogValue = int; // what a check box exchanges: 0 or 1
    static constexpr int kType = kPropertyBool;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

struct PropertyIntCodec
{
    using Value = int;
    using DialogValue = int;
    static constexpr int kType = kPropertyInt;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

// No score-file set holds 64-bit or byte-array values: their items write no
// record, as object and command items do, so every reader of the block
// format can step over them.
struct PropertyInt64Codec
{
    using Value = long long;
    using DialogValue = long long;
    static constexpr int kType = kPropertyInt64;
    static constexpr bool kHasRecord = false;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter&, const Value&) {}
    static Value Load(CENFByteReader&, const Value& current) { return current; }
};

struct PropertyBinaryCodec
{
    using Value = std::vector<unsigned char>;
    using DialogValue = std::vector<unsigned char>;
    static constexpr int kType = kPropertyBinary;
    static constexpr bool kHasRecord = false;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter&, const Value&) {}
    static Value Load(CENFByteReader&, const Value& current) { return current; }
};

struct PropertyDoubleCodec
{
    using Value = double;
    using DialogValue = double;
    static constexpr int kType = kPropertyDouble;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

struct PropertyStringCodec
{
    using Value = CString;
    using DialogValue = CString;
    static constexpr int kType = kPropertyString;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

struct PropertyFontCodec
{
    using Value = tagLOGFONTA;
    using DialogValue = tagLOGFONTA;
    static constexpr int kType = kPropertyFont;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

struct PropertyDwordCodec
{
    using Value = unsigned int;
    using DialogValue = unsigned int;
    static constexpr int kType = kPropertyDword;
    static constexpr bool kHasRecord = true;
    static void Read(const CString& key, const Value& defaultValue, Value& target);
    static void Write(const CString& key, const Value& value);
    static void Save(CENFByteWriter& saver, const Value& value);
    static Value Load(CENFByteReader& loader, const Value& current);
};

template <class Codec>
class CTypedPropertyItem : public CPropertyItem
{
public:
    using Value = typename Codec::Value;
    using DialogValue = typename Codec::DialogValue;

    CTypedPropertyItem() : CTypedPropertyItem(Codec::kType) {}

    const Value& GetValue() const { return m_value; }
    void SetValue(const Value& value) { m_value = value; }
    const DialogValue& GetTempValue() const { return m_tempValue; }
    void SetTempValue(const DialogValue& value) { m_tempValue = value; }
    const Value& GetDefault() const { return m_default; }
    void SetDefault(const Value& value) { m_default = value; }

    void PutValueToRegistry() override;
    void UpdateValue(bool toCurrent) override;
    void RestoreDefault() override;
    void SetValueFromRegistry(bool intoDialogCopy) override;
    // The profile entry, or `defaultValue` where there is none.
    void SetValueFromRegistry(const Value& defaultValue, bool intoDialogCopy);
    void Load(CENFByteReader& loader) override;
    void Save(CENFByteWriter& saver) override;

protected:
    explicit CTypedPropertyItem(int type) : CPropertyItem(type) {}

    Value m_value{};
    DialogValue m_tempValue{};
    Value m_default{};
};

extern template class CTypedPropertyItem<PropertyBoolCodec>;
extern template class CTypedPropertyItem<PropertyIntCodec>;
extern template class CTypedPropertyItem<PropertyInt64Codec>;
extern template class CTypedPropertyItem<PropertyBinaryCodec>;
extern template class CTypedPropertyItem<PropertyDoubleCodec>;
extern template class CTypedPropertyItem<PropertyStringCodec>;
extern template class CTypedPropertyItem<PropertyFontCodec>;
extern template class CTypedPropertyItem<PropertyDwordCodec>;

using CPropertyItem_bool = CTypedPropertyItem<PropertyBoolCodec>;
using CPropertyItem_int = CTypedPropertyItem<PropertyIntCodec>;
using CPropertyItem_int64 = CTypedPropertyItem<PropertyInt64Codec>;
using CPropertyItem_binary = CTypedPropertyItem<PropertyBinaryCodec>;
using CPropertyItem_double = CTypedPropertyItem<PropertyDoubleCodec>;
using CPropertyItem_font = CTypedPropertyItem<PropertyFontCodec>;
using CPropertyItem_dword = CTypedPropertyItem<PropertyDwordCodec>;

// Text items; at declaration an empty stored text may stand for the default.
class CPropertyItem_string : public CTypedPropertyItem<PropertyStringCodec>
{
public:
    CPropertyItem_string() = default;

    using CTypedPropertyItem::SetValueFromRegistry;
    void SetValueFromRegistry(const CString& defaultValue, bool intoDialogCopy, bool emptyMeansDefault);

protected:
    explicit CPropertyItem_string(int type) : CTypedPropertyItem(type) {}
};

// A text item holding a file path: its own type, stored like a string.
class CPropertyItem_filepath : public CPropertyItem_string
{
public:
    CPropertyItem_filepath() : CPropertyItem_string(kPropertyFilePath) {}
};

} // namespace qn
