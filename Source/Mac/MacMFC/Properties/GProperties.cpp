#include "Mac/MacMFC/Properties/GProperties.h"

#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <mutex>

namespace qn {

IPropertiesOwner*& CGProperties::getInstance()
{
    static IPropertiesOwner* owner = nullptr;
    return owner;
}

namespace {

// Reads from worker threads go one at a time.
std::mutex& ReadLock()
{
    static std::mutex lock;
    return lock;
}

// The value of a visible or hidden item of the type, or the fallback.
template <typename T, typename Get>
T ReadItem(unsigned int id, T fallback, bool hidden, int type, Get get)
{
    const std::lock_guard<std::mutex> guard(ReadLock());
    const IPropertiesOwner* owner = CGProperties::getInstance();
    const CPropertiesManager* manager = nullptr;
    if (owner != nullptr)
        manager = hidden ? owner->GetHiddenPropertiesManager() : owner->GetPropertiesManager();
    const CPropertyItem* item = manager != nullptr ? manager->GetItem(id) : nullptr;
    if (item == nullptr || item->GetType() != type)
        return fallback;
    return get(*manager);
}

int ReadInt(unsigned int id, int fallback, bool hidden)
{
    return ReadItem(id, fallback, hidden, kPropertyInt,
                    [id](const CPropertiesManager& manager) { return manager.GetPropertyValue_int(id); });
}

bool ReadBool(unsigned int id, bool fallback, bool hidden)
{
    return ReadItem(id, fallback, hidden, kPropertyBool,
                    [id](const CPropertiesManager& manager) { return manager.GetPropertyValue_bool(id); });
}

double ReadDouble(unsigned int id, double fallback, bool hidden)
{
    return ReadItem(id, fallback, hidden, kPropertyDouble,
                    [id](const CPropertiesManager& manager) { return manager.GetPropertyValue_double(id); });
}

unsigned int ReadDword(unsigned int id, unsigned int fallback, bool hidden)
{
    return ReadItem(id, fallback, hidden, kPropertyDword,
                    [id](const CPropertiesManager& manager) { return manager.GetPropertyValue_dword(id); });
}

} // namespace

int CGProperties::GetHiddenInt(unsigned int id, int fallback)
{
    return ReadInt(id, fallback, true);
}

int CGProperties::GetInt(unsigned int id, int fallback)
{
    return ReadInt(id, fallback, false);
}

double CGProperties::GetDouble(unsigned int id, double fallback)
{
    return ReadDouble(id, fallback, false);
}

bool CGProperties::GetHiddenBool(unsigned int id, bool fallback)
{
    return ReadBool(id, fallback, true);
}

bool CGProperties::GetBool(unsigned int id, bool fallback)
{
    return ReadBool(id, fallback, false);
}

unsigned int CGProperties::GetDword(unsigned int id, unsigned int fallback)
{
    return ReadDword(id, fallback, false);
}

unsigned int CGProperties::GetHiddenDword(unsigned int id, unsigned int fallback)
{
    return ReadDword(id, fallback, true);
}

} // namespace qn
