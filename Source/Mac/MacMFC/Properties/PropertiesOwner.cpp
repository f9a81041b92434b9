#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include "Mac/MacMFC/Properties/DefaultConstructedInstance.h"
#include "Mac/MacMFC/Properties/PMGenerator.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"

#include <cstring>

namespace qn {

namespace {

using Set = std::unique_ptr<CPropertiesManager>;

// A read through a set that may not exist.
template <class Value>
Value Get(const Set& set, Value (CPropertiesManager::*read)(unsigned int) const, unsigned int id,
          const Value& missing)
{
    return set ? ((*set).*read)(id) : missing;
}

// A write through a set that may not exist.
template <class Write, class Value>
void Put(const Set& set, Write write, unsigned int id, const Value& value)
{
    if (set)
        ((*set).*write)(id, value);
}

const std::vector<unsigned char>& NoBytes()
{
    return DefaultConstructedInstanceRef<std::vector<unsigned char>>();
}

} // namespace

IPropertiesOwner::IPropertiesOwner() : m_logFont{}, m_generator(std::make_unique<CPMGenerator>())
{
    m_logFont.lfHeight = 10;
    std::strcpy(m_logFont.lfFaceName, "Times New Roman");
}

IPropertiesOwner::~IPropertiesOwner()
{
    m_visible.reset();
    m_hidden.reset();
    m_generator.reset();
}

void IPropertiesOwner::InitializeProperties(bool persistent)
{
    m_visible = std::make_unique<CPropertiesManager>(persistent);
    m_generator->SetPM(m_visible.get());
}

void IPropertiesOwner::InitializeHiddenProperties(bool persistent)
{
    m_hidden = std::make_unique<CPropertiesManager>(persistent);
    m_generator->SetPM(m_hidden.get());
}

// ---------------------------------------------------------------------------
// Declarations

void IPropertiesOwner::CreatePage(const CString& title)
{
    m_generator->CreatePage(title);
}

void IPropertiesOwner::CreatePage(unsigned int titleId)
{
    m_generator->CreatePage(titleId);
}

void IPropertiesOwner::CreateGroup(const CString& title, const CRect& rect)
{
    m_generator->CreateGroup(title, rect);
}

void IPropertiesOwner::CreateGroup(unsigned int titleId, const CRect& rect)
{
    m_generator->CreateGroup(titleId, rect);
}

void IPropertiesOwner::CreateItem_bool(unsigned int id, bool fromProfile, bool defaultValue)
{
    m_generator->CreateItem_bool(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_int(unsigned int id, bool fromProfile, int defaultValue)
{
    m_generator->CreateItem_int(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_int64(unsigned int id, bool fromProfile, long long defaultValue)
{
    m_generator->CreateItem_int64(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_binary(unsigned int id, bool fromProfile,
                                         const std::vector<unsigned char>& defaultValue)
{
    m_generator->CreateItem_binary(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_double(unsigned int id, bool fromProfile, double defaultValue)
{
    m_generator->CreateItem_double(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_string(unsigned int id, bool fromProfile, const CString& defaultValue,
                                         bool emptyMeansDefault)
{
    m_generator->CreateItem_string(id, fromProfile, defaultValue, emptyMeansDefault);
}

void IPropertiesOwner::CreateItem_font(unsigned int id, bool fromProfile, const tagLOGFONTA& defaultValue)
{
    m_generator->CreateItem_font(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_filepath(unsigned int id, bool fromProfile, const CString& defaultValue)
{
    m_generator->CreateItem_filepath(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_dword(unsigned int id, bool fromProfile, unsigned int defaultValue)
{
    m_generator->CreateItem_dword(id, fromProfile, defaultValue);
}

void IPropertiesOwner::CreateItem_command(unsigned int id, unsigned int commandId)
{
    m_generator->CreateItem_command(id, commandId);
}

void IPropertiesOwner::ItemStatic(const CString& text, const CRect& rect, unsigned int link, unsigned int colourFlag,
                                  unsigned int colour)
{
    m_generator->ItemStatic(text, rect, link, colourFlag, colour);
}

void IPropertiesOwner::ItemStatic(unsigned int textId, const CRect& rect, unsigned int link, unsigned int colourFlag,
                                  unsigned int colour)
{
    m_generator->ItemStatic(textId, rect, link, colourFlag, colour);
}

void IPropertiesOwner::ItemButton(unsigned int textId, const CRect& rect, unsigned int link)
{
    m_generator->ItemButton(textId, rect, link);
}

void IPropertiesOwner::ItemCheck(const CString& text, const CRect& rect, unsigned int link)
{
    m_generator->ItemCheck(text, rect, link);
}

void IPropertiesOwner::ItemCheck(unsigned int textId, const CRect& rect, unsigned int link)
{
    m_generator->ItemCheck(textId, rect, link);
}

void IPropertiesOwner::ItemRadio(unsigned int textId, const CRect& rect, unsigned int link, int index)
{
    m_generator->ItemRadio(textId, rect, link, index);
}

void IPropertiesOwner::ItemCombo(const std::list<CString>* texts, const CRect& rect, unsigned int link, bool sorted)
{
    m_generator->ItemCombo(texts, rect, link, sorted);
}

void IPropertiesOwner::ItemCombo(const std::list<unsigned int>* textIds, const CRect& rect, unsigned int link,
                                 bool sorted)
{
    m_generator->ItemCombo(textIds, rect, link, sorted);
}

void IPropertiesOwner::ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                                const tagRECT* auxiliary, unsigned int textId)
{
    m_generator->ItemEdit(rect, link, type, minimum, maximum, auxiliary, textId);
}

void IPropertiesOwner::ItemSlider(const CRect& rect, int minimum, int maximum, unsigned int link, WndType type,
                                  const tagRECT* auxiliary, const char* format)
{
    m_generator->ItemSlider(rect, minimum, maximum, link, type, auxiliary, format);
}

void IPropertiesOwner::ItemSpin(const CRect& rect, unsigned int link, double minimum, double maximum)
{
    m_generator->ItemSpin(rect, link, minimum, maximum);
}

void IPropertiesOwner::ItemSpin(const CRect& rect, unsigned int link, int minimum, int maximum)
{
    m_generator->ItemSpin(rect, link, minimum, maximum);
}

void IPropertiesOwner::Register()
{
    m_generator->PutItemToRegistry();
}

void IPropertiesOwner::SetPropertiesDialogCaption(const CString& caption)
{
    if (m_visible)
        m_visible->SetDialogCaption(caption);
}

int IPropertiesOwner::UserPropertiesDialog(CWnd* parent, bool defaultsFromProfile, int pageTitleId)
{
    constexpr int kCancel = 2;
    return m_visible ? m_visible->DialogDoModal(parent, defaultsFromProfile, pageTitleId) : kCancel;
}

// ---------------------------------------------------------------------------
// Visible set

bool IPropertiesOwner::GetPropertyValue_bool(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_bool, id, false);
}

int IPropertiesOwner::GetPropertyValue_int(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_int, id, 0);
}

long long IPropertiesOwner::GetPropertyValue_int64(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_int64, id, 0LL);
}

double IPropertiesOwner::GetPropertyValue_double(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_double, id, 0.0);
}

CString IPropertiesOwner::GetPropertyValue_string(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_string, id, CString());
}

CString IPropertiesOwner::GetPropertyValue_filepath(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_filepath, id, CString());
}

tagLOGFONTA IPropertiesOwner::GetPropertyValue_font(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_font, id, tagLOGFONTA{});
}

unsigned int IPropertiesOwner::GetPropertyValue_dword(unsigned int id) const
{
    return Get(m_visible, &CPropertiesManager::GetPropertyValue_dword, id, 0u);
}

void IPropertiesOwner::SetPropertyValue_bool(unsigned int id, bool value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_bool, id, value);
}

void IPropertiesOwner::SetPropertyValue_int(unsigned int id, int value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_int, id, value);
}

void IPropertiesOwner::SetPropertyValue_int64(unsigned int id, long long value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_int64, id, value);
}

void IPropertiesOwner::SetPropertyValue_double(unsigned int id, double value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_double, id, value);
}

void IPropertiesOwner::SetPropertyValue_string(unsigned int id, const CString& value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_string, id, value);
}

void IPropertiesOwner::SetPropertyValue_filepath(unsigned int id, const CString& value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_filepath, id, value);
}

void IPropertiesOwner::SetPropertyValue_font(unsigned int id, const tagLOGFONTA& value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_font, id, value);
}

void IPropertiesOwner::SetPropertyValue_dword(unsigned int id, unsigned int value)
{
    Put(m_visible, &CPropertiesManager::SetPropertyValue_dword, id, value);
}

void IPropertiesOwner::SwitchPropertyValue_bool(unsigned int id)
{
    if (m_visible)
        m_visible->SwitchPropertyValue_bool(id);
}

// ---------------------------------------------------------------------------
// Hidden set

bool IPropertiesOwner::GetHiddenPropertyValue_bool(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_bool, id, false);
}

int IPropertiesOwner::GetHiddenPropertyValue_int(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_int, id, 0);
}

long long IPropertiesOwner::GetHiddenPropertyValue_int64(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_int64, id, 0LL);
}

const std::vector<unsigned char>& IPropertiesOwner::GetHiddenPropertyValue_binary(unsigned int id) const
{
    return m_hidden ? m_hidden->GetPropertyValue_binary(id) : NoBytes();
}

double IPropertiesOwner::GetHiddenPropertyValue_double(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_double, id, 0.0);
}

CString IPropertiesOwner::GetHiddenPropertyValue_string(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_string, id, CString());
}

tagLOGFONTA IPropertiesOwner::GetHiddenPropertyValue_font(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_font, id, tagLOGFONTA{});
}

unsigned int IPropertiesOwner::GetHiddenPropertyValue_dword(unsigned int id) const
{
    return Get(m_hidden, &CPropertiesManager::GetPropertyValue_dword, id, 0u);
}

void IPropertiesOwner::SetHiddenPropertyValue_bool(unsigned int id, bool value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_bool, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_int(unsigned int id, int value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_int, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_int64(unsigned int id, long long value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_int64, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_binary(unsigned int id, const std::vector<unsigned char>& value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_binary, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_double(unsigned int id, double value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_double, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_string(unsigned int id, const CString& value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_string, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_font(unsigned int id, const tagLOGFONTA& value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_font, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_dword(unsigned int id, unsigned int value)
{
    Put(m_hidden, &CPropertiesManager::SetPropertyValue_dword, id, value);
}

void IPropertiesOwner::SwitchHiddenPropertyValue_bool(unsigned int id)
{
    if (m_hidden)
        m_hidden->SwitchPropertyValue_bool(id);
}

// ---------------------------------------------------------------------------
// Persistence and defaults

void IPropertiesOwner::SaveProperties(CENFByteWriter& saver) const
{
    for (const Set* set : {&m_visible, &m_hidden}) {
        if (*set)
            (*set)->Save(saver);
    }
}

void IPropertiesOwner::LoadProperties(CENFByteReader& loader)
{
    for (const Set* set : {&m_visible, &m_hidden}) {
        if (*set)
            (*set)->Load(loader);
    }
}

void IPropertiesOwner::RestoreDefaultProperties()
{
    for (const Set* set : {&m_visible, &m_hidden}) {
        if (!*set)
            continue;
        (*set)->RestoreDefault();
        (*set)->UpdateValues(true);
    }
}

void IPropertiesOwner::RestoreRegistryProperties()
{
    for (const Set* set : {&m_visible, &m_hidden}) {
        if (!*set)
            continue;
        (*set)->RestoreFromRegistry(true);
        (*set)->UpdateValues(true);
    }
}

} // namespace qn
