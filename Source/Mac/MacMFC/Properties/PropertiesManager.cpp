#include "Mac/MacMFC/Properties/PropertiesManager.h"

#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Mac/MacMFC/Properties/DefaultConstructedInstance.h"
#include "Mac/MacMFC/Properties/PropertyRecord.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

namespace qn {

namespace {

// An item of the type a record letter names, to read a record with.
std::unique_ptr<CPropertyItem> MakeRecordReader(int letter)
{
    switch (letter) {
    case kPropertyBool:
        return std::make_unique<CPropertyItem_bool>();
    case kPropertyInt:
        return std::make_unique<CPropertyItem_int>();
    case kPropertyDouble:
        return std::make_unique<CPropertyItem_double>();
    case kPropertyDword:
        return std::make_unique<CPropertyItem_dword>();
    case kPropertyString:
        return std::make_unique<CPropertyItem_string>();
    case kPropertyFilePath:
        return std::make_unique<CPropertyItem_filepath>();
    case kPropertyFont:
        return std::make_unique<CPropertyItem_font>();
    default:
        return nullptr;
    }
}

// Reads past the record of an identifier the set does not declare.  A byte
// that begins no record is left in place: the identifier's item had no
// record, and the next identifier follows.
void SkipRecord(CENFByteReader& loader)
{
    if (auto reader = MakeRecordReader(loader.PeekByte()))
        reader->Load(loader);
}

} // namespace

CPropertiesManager::CPropertiesManager(bool persistent) : m_persistent(persistent)
{
}

CPropertiesManager::~CPropertiesManager()
{
    m_pages.clear();
    m_items.clear();
}

bool CPropertiesManager::AddPage(unsigned int ordinal, std::unique_ptr<CPropertiesPage>& page)
{
    if (!page || m_pages.count(ordinal) != 0)
        return false;
    m_pages.emplace(ordinal, std::move(page));
    return true;
}

bool CPropertiesManager::AddItem(unsigned int id, std::unique_ptr<CPropertyItem>& item)
{
    if (!item || m_items.count(id) != 0)
        return false;
    m_items.emplace(id, std::move(item));
    return true;
}

CPropertyItem* CPropertiesManager::GetItem(unsigned int id) const
{
    const auto found = m_items.find(id);
    return found != m_items.end() ? found->second.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Typed access

template <class Item>
Item* CPropertiesManager::FindTyped(unsigned int id, int type) const
{
    CPropertyItem* item = GetItem(id);
    if (item == nullptr || item->GetType() != type)
        return nullptr;
    return dynamic_cast<Item*>(item);
}

template <class Item, class Value>
Value CPropertiesManager::GetTyped(unsigned int id, int type, const Value& failure) const
{
    const Item* item = FindTyped<Item>(id, type);
    return item != nullptr ? item->GetValue() : failure;
}

template <class Item, class Value>
void CPropertiesManager::SetTyped(unsigned int id, int type, const Value& value)
{
    Item* item = FindTyped<Item>(id, type);
    if (item == nullptr)
        return;
    item->SetValue(value);
    if (m_persistent)
        item->PutValueToRegistry();
}

bool CPropertiesManager::GetPropertyValue_bool(unsigned int id) const
{
    return GetTyped<CPropertyItem_bool>(id, kPropertyBool, false);
}

int CPropertiesManager::GetPropertyValue_int(unsigned int id) const
{
    return GetTyped<CPropertyItem_int>(id, kPropertyInt, -1);
}

long long CPropertiesManager::GetPropertyValue_int64(unsigned int id) const
{
    return GetTyped<CPropertyItem_int64>(id, kPropertyInt64, -1LL);
}

const std::vector<unsigned char>& CPropertiesManager::GetPropertyValue_binary(unsigned int id) const
{
    const auto* item = FindTyped<CPropertyItem_binary>(id, kPropertyBinary);
    return item != nullptr ? item->GetValue() : DefaultConstructedInstanceRef<std::vector<unsigned char>>();
}

double CPropertiesManager::GetPropertyValue_double(unsigned int id) const
{
    return GetTyped<CPropertyItem_double>(id, kPropertyDouble, -1.0);
}

CString CPropertiesManager::GetPropertyValue_string(unsigned int id) const
{
    return GetTyped<CPropertyItem_string>(id, kPropertyString, CString("error"));
}

tagLOGFONTA CPropertiesManager::GetPropertyValue_font(unsigned int id) const
{
    return GetTyped<CPropertyItem_font>(id, kPropertyFont, tagLOGFONTA{});
}

CString CPropertiesManager::GetPropertyValue_filepath(unsigned int id) const
{
    return GetTyped<CPropertyItem_filepath>(id, kPropertyFilePath, CString("error"));
}

unsigned int CPropertiesManager::GetPropertyValue_dword(unsigned int id) const
{
    return GetTyped<CPropertyItem_dword>(id, kPropertyDword, 0u);
}

void CPropertiesManager::SetPropertyValue_bool(unsigned int id, bool value)
{
    SetTyped<CPropertyItem_bool>(id, kPropertyBool, value);
}

void CPropertiesManager::SetPropertyValue_int(unsigned int id, int value)
{
    SetTyped<CPropertyItem_int>(id, kPropertyInt, value);
}

void CPropertiesManager::SetPropertyValue_int64(unsigned int id, long long value)
{
    SetTyped<CPropertyItem_int64>(id, kPropertyInt64, value);
}

void CPropertiesManager::SetPropertyValue_binary(unsigned int id, const std::vector<unsigned char>& value)
{
    SetTyped<CPropertyItem_binary>(id, kPropertyBinary, value);
}

void CPropertiesManager::SetPropertyValue_double(unsigned int id, double value)
{
    SetTyped<CPropertyItem_double>(id, kPropertyDouble, value);
}

void CPropertiesManager::SetPropertyValue_string(unsigned int id, const CString& value)
{
    SetTyped<CPropertyItem_string>(id, kPropertyString, value);
}

void CPropertiesManager::SetPropertyValue_font(unsigned int id, const tagLOGFONTA& value)
{
    SetTyped<CPropertyItem_font>(id, kPropertyFont, value);
}

void CPropertiesManager::SetPropertyValue_filepath(unsigned int id, const CString& value)
{
    SetTyped<CPropertyItem_filepath>(id, kPropertyFilePath, value);
}

void CPropertiesManager::SetPropertyValue_dword(unsigned int id, unsigned int value)
{
    SetTyped<CPropertyItem_dword>(id, kPropertyDword, value);
}

void CPropertiesManager::SwitchPropertyValue_bool(unsigned int id)
{
    if (auto* item = FindTyped<CPropertyItem_bool>(id, kPropertyBool))
        item->SetValue(!item->GetValue());
}

// ---------------------------------------------------------------------------
// Bulk operations

void CPropertiesManager::UpdateValues(bool toCurrent)
{
    for (auto& entry : m_items)
        entry.second->UpdateValue(toCurrent);
}

void CPropertiesManager::RestoreDefault()
{
    for (auto& entry : m_items)
        entry.second->RestoreDefault();
}

void CPropertiesManager::RestoreFromRegistry(bool intoDialogCopy)
{
    for (auto& entry : m_items)
        entry.second->SetValueFromRegistry(intoDialogCopy);
}

void CPropertiesManager::PutItemsToRegistry()
{
    if (!m_persistent)
        return;
    for (auto& entry : m_items)
        entry.second->PutValueToRegistry();
}

// ---------------------------------------------------------------------------
// Score-file block

void CPropertiesManager::Save(CENFByteWriter& saver) const
{
    for (const auto& entry : m_items) {
        // Identifier 0 ends the block: an item under it cannot be stored.
        if (entry.first == 0)
            continue;
        WriteBlockNumber<unsigned int>(saver, entry.first);
        entry.second->Save(saver);
    }
    WriteBlockNumber<unsigned int>(saver, 0u);
}

void CPropertiesManager::Load(CENFByteReader& loader)
{
    for (;;) {
        const auto id = ReadBlockNumber<unsigned int>(loader);
        if (id == 0)
            return;
        if (CPropertyItem* item = GetItem(id))
            item->Load(loader);
        else
            SkipRecord(loader);
    }
}

} // namespace qn
