#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Properties/PropertyRecord.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <algorithm>
#include <cstring>

namespace qn {

namespace {

// Files from this version on store int and double records in 32 bits,
// older ones in a single unsigned byte.
constexpr unsigned short kWideNumbersVersion = 528;
// Files from this version on store font records field by field, older ones
// as a buffer holding the record's bytes as they stood in memory.
constexpr unsigned short kFontFieldsVersion = 526;

constexpr CEncodingConversion::Encoding kUtf8 = CEncodingConversion::UTF_8;

// The profile, through the application's profile functions.  Without an
// application object reads give the default and writes do nothing.

int ReadProfileInt(const CString& key, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return defaultValue;
    return static_cast<int>(app->GetProfileInt(kPropertiesSection, key, defaultValue));
}

void WriteProfileInt(const CString& key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kPropertiesSection, key, value);
}

// The stored bytes of a binary entry; false when there is no such entry.
bool ReadProfileBytes(const CString& key, std::vector<unsigned char>& bytes)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return false;
    unsigned char* data = nullptr;
    unsigned int length = 0;
    if (!app->GetProfileBinary(kPropertiesSection, key, &data, &length))
        return false;
    bytes.assign(data, data + (data != nullptr ? length : 0));
    delete[] data;
    return true;
}

void WriteProfileBytes(const CString& key, const unsigned char* data, unsigned int length)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // The store keeps no empty binary values: without the entry, a re-read
    // gives the default instead of the value written before.
    if (length == 0) {
        app->WriteProfileString(kPropertiesSection, key, nullptr);
        return;
    }
    app->WriteProfileBinary(kPropertiesSection, key, data, length);
}

// A face name always ends inside its field, whatever was copied into it.
void TerminateFaceName(tagLOGFONTA& font)
{
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
}

CString FaceName(const tagLOGFONTA& font)
{
    const char* face = font.lfFaceName;
    const auto* end = static_cast<const char*>(std::memchr(face, '\0', LF_FACESIZE));
    return CString(face, end != nullptr ? static_cast<int>(end - face) : LF_FACESIZE);
}

void SetFaceName(tagLOGFONTA& font, const CString& face)
{
    std::memset(font.lfFaceName, 0, LF_FACESIZE);
    const int length = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.GetString(), static_cast<size_t>(length));
}

} // namespace

// ---------------------------------------------------------------------------
// Codecs

void PropertyBoolCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    target = ReadProfileInt(key, defaultValue ? 1 : 0) != 0;
}

void PropertyBoolCodec::Write(const CString& key, const Value& value)
{
    WriteProfileInt(key, value ? 1 : 0);
}

void PropertyBoolCodec::Save(CENFByteWriter& saver, const Value& value)
{
    WriteBlockNumber<unsigned char>(saver, value ? 1 : 0);
}

PropertyBoolCodec::Value PropertyBoolCodec::Load(CENFByteReader& loader, const Value&)
{
    return ReadBlockNumber<unsigned char>(loader) != 0;
}

void PropertyIntCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    target = ReadProfileInt(key, defaultValue);
}

void PropertyIntCodec::Write(const CString& key, const Value& value)
{
    WriteProfileInt(key, value);
}

void PropertyIntCodec::Save(CENFByteWriter& saver, const Value& value)
{
    WriteBlockNumber<int>(saver, value);
}

PropertyIntCodec::Value PropertyIntCodec::Load(CENFByteReader& loader, const Value&)
{
    if (loader.m_version < kWideNumbersVersion)
        return ReadBlockNumber<unsigned char>(loader);
    return ReadBlockNumber<int>(loader);
}

void PropertyInt64Codec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    CWinApp* app = AfxGetApp();
    target = app != nullptr ? app->GetProfileInt64(kPropertiesSection, key, defaultValue) : defaultValue;
}

void PropertyInt64Codec::Write(const CString& key, const Value& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt64(kPropertiesSection, key, value);
}

void PropertyBinaryCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    Value stored;
    target = ReadProfileBytes(key, stored) ? std::move(stored) : defaultValue;
}

void PropertyBinaryCodec::Write(const CString& key, const Value& value)
{
    WriteProfileBytes(key, value.data(), static_cast<unsigned int>(value.size()));
}

void PropertyDoubleCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    target = ReadProfileInt(key, DoubleToHundredths(defaultValue)) / 100.0;
}

void PropertyDoubleCodec::Write(const CString& key, const Value& value)
{
    WriteProfileInt(key, DoubleToHundredths(value));
}

void PropertyDoubleCodec::Save(CENFByteWriter& saver, const Value& value)
{
    WriteBlockNumber<int>(saver, DoubleToHundredths(value));
}

PropertyDoubleCodec::Value PropertyDoubleCodec::Load(CENFByteReader& loader, const Value&)
{
    if (loader.m_version < kWideNumbersVersion)
        return ReadBlockNumber<unsigned char>(loader) / 100.0;
    return ReadBlockNumber<int>(loader) / 100.0;
}

void PropertyStringCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    CWinApp* app = AfxGetApp();
    target = app != nullptr ? app->GetProfileString(kPropertiesSection, key, defaultValue) : defaultValue;
}

void PropertyStringCodec::Write(const CString& key, const Value& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kPropertiesSection, key, value);
}

void PropertyStringCodec::Save(CENFByteWriter& saver, const Value& value)
{
    saver.AddStringMFC(value, kUtf8);
}

PropertyStringCodec::Value PropertyStringCodec::Load(CENFByteReader& loader, const Value&)
{
    return loader.GetStringMFC(kUtf8);
}

void PropertyFontCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    std::vector<unsigned char> stored;
    if (!ReadProfileBytes(key, stored)) {
        target = defaultValue;
        return;
    }
    if (!stored.empty())
        std::memcpy(&target, stored.data(), std::min(stored.size(), sizeof(target)));
    TerminateFaceName(target);
}

void PropertyFontCodec::Write(const CString& key, const Value& value)
{
    WriteProfileBytes(key, reinterpret_cast<const unsigned char*>(&value), sizeof(value));
}

void PropertyFontCodec::Save(CENFByteWriter& saver, const Value& value)
{
    for (int field : {value.lfHeight, value.lfWidth, value.lfEscapement, value.lfOrientation, value.lfWeight})
        WriteBlockNumber<int>(saver, field);
    for (unsigned char field : {value.lfItalic, value.lfUnderline, value.lfStrikeOut, value.lfCharSet,
                                value.lfOutPrecision, value.lfClipPrecision, value.lfQuality,
                                value.lfPitchAndFamily})
        WriteBlockNumber<unsigned char>(saver, field);
    saver.AddStringMFC(FaceName(value), kUtf8);
}

PropertyFontCodec::Value PropertyFontCodec::Load(CENFByteReader& loader, const Value& current)
{
    Value font = current;
    if (loader.m_version < kFontFieldsVersion) {
        // The record's own bytes; a buffer longer than the record is damage.
        loader.GetBuffer(&font, static_cast<int>(sizeof(font)));
        TerminateFaceName(font);
        return font;
    }
    for (int* field : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        *field = ReadBlockNumber<int>(loader);
    for (unsigned char* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                                 &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality,
                                 &font.lfPitchAndFamily})
        *field = ReadBlockNumber<unsigned char>(loader);
    SetFaceName(font, loader.GetStringMFC(kUtf8));
    return font;
}

void PropertyDwordCodec::Read(const CString& key, const Value& defaultValue, Value& target)
{
    target = static_cast<Value>(ReadProfileInt(key, static_cast<int>(defaultValue)));
}

void PropertyDwordCodec::Write(const CString& key, const Value& value)
{
    WriteProfileInt(key, static_cast<int>(value));
}

void PropertyDwordCodec::Save(CENFByteWriter& saver, const Value& value)
{
    WriteBlockNumber<unsigned int>(saver, value);
}

PropertyDwordCodec::Value PropertyDwordCodec::Load(CENFByteReader& loader, const Value&)
{
    return ReadBlockNumber<unsigned int>(loader);
}

// ---------------------------------------------------------------------------
// The item

template <class Codec>
void CTypedPropertyItem<Codec>::PutValueToRegistry()
{
    Codec::Write(GetProfileKey(), m_value);
}

template <class Codec>
void CTypedPropertyItem<Codec>::UpdateValue(bool toCurrent)
{
    if (toCurrent)
        m_value = static_cast<Value>(m_tempValue);
    else
        m_tempValue = static_cast<DialogValue>(m_value);
}

template <class Codec>
void CTypedPropertyItem<Codec>::RestoreDefault()
{
    m_tempValue = static_cast<DialogValue>(m_default);
}

template <class Codec>
void CTypedPropertyItem<Codec>::SetValueFromRegistry(bool intoDialogCopy)
{
    SetValueFromRegistry(m_default, intoDialogCopy);
}

template <class Codec>
void CTypedPropertyItem<Codec>::SetValueFromRegistry(const Value& defaultValue, bool intoDialogCopy)
{
    if (!intoDialogCopy) {
        Codec::Read(GetProfileKey(), defaultValue, m_value);
        return;
    }
    auto value = static_cast<Value>(m_tempValue);
    Codec::Read(GetProfileKey(), defaultValue, value);
    m_tempValue = static_cast<DialogValue>(value);
}

template <class Codec>
void CTypedPropertyItem<Codec>::Load(CENFByteReader& loader)
{
    if constexpr (Codec::kHasRecord) {
        ReadRecordLetter(loader, GetType());
        m_value = Codec::Load(loader, m_value);
    }
}

template <class Codec>
void CTypedPropertyItem<Codec>::Save(CENFByteWriter& saver)
{
    if constexpr (Codec::kHasRecord) {
        WriteBlockNumber<unsigned char>(saver, static_cast<unsigned char>(GetType()));
        Codec::Save(saver, m_value);
    }
}

template class CTypedPropertyItem<PropertyBoolCodec>;
template class CTypedPropertyItem<PropertyIntCodec>;
template class CTypedPropertyItem<PropertyInt64Codec>;
template class CTypedPropertyItem<PropertyBinaryCodec>;
template class CTypedPropertyItem<PropertyDoubleCodec>;
template class CTypedPropertyItem<PropertyStringCodec>;
template class CTypedPropertyItem<PropertyFontCodec>;
template class CTypedPropertyItem<PropertyDwordCodec>;

// ---------------------------------------------------------------------------
// Text items

void CPropertyItem_string::SetValueFromRegistry(const CString& defaultValue, bool intoDialogCopy,
                                                bool emptyMeansDefault)
{
    SetValueFromRegistry(defaultValue, intoDialogCopy);
    CString& target = intoDialogCopy ? m_tempValue : m_value;
    if (emptyMeansDefault && target.IsEmpty())
        target = defaultValue;
}

} // namespace qn
