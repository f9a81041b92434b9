#include "MIDI/Audio/NativePluginsModel.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <cstring>

namespace qn {

CNativePluginsModel::CNativePluginsModel(unsigned int propertyId, QObject*) : m_propertyId(propertyId) {}

CNativePluginsModel::~CNativePluginsModel() = default;

void CNativePluginsModel::LoadFromProperties()
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    ParseProperties(owner != nullptr ? std::string(owner->GetHiddenPropertyValue_string(m_propertyId).GetString())
                                     : std::string());
}

void CNativePluginsModel::SaveToProperties() const
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(m_propertyId, CString(ComposeProperties().c_str()));
}

void CNativePluginsModel::ClearProperties() const
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(m_propertyId, CString());
}

bool CNativePluginsModel::AddPlugin(std::unique_ptr<Plugin> plugin)
{
    if (!plugin || Find(plugin->name) >= 0)
        return false;
    const char* name = plugin->name.GetString();
    if (std::strpbrk(name, ";|") != nullptr) {
        QN_LOG(Warning) << "the plug-in name \"" << name << "\" holds \";\" or \"|\" and cannot be stored";
        return false;
    }
    const bool hasMain = HasMain();
    int row = 0;
    if ((plugin->flags & kFlagMain) != 0) {
        if (hasMain)
            RemovePlugin(m_plugins.front()->name);
    } else {
        row = hasMain ? 1 : 0;
        while (row < static_cast<int>(m_plugins.size()) &&
               std::strcmp(m_plugins[static_cast<size_t>(row)]->name.GetString(), name) <= 0)
            ++row;
    }
    beginInsertRows(QModelIndex(), row, row);
    m_plugins.insert(m_plugins.begin() + row, std::move(plugin));
    endInsertRows();
    return true;
}

bool CNativePluginsModel::InsertPlugin(std::unique_ptr<Plugin> plugin, int row)
{
    if (!plugin || row < 0 || row > static_cast<int>(m_plugins.size()))
        return false;
    beginInsertRows(QModelIndex(), row, row);
    m_plugins.insert(m_plugins.begin() + row, std::move(plugin));
    endInsertRows();
    return true;
}

void CNativePluginsModel::RemovePlugin(const CString& name)
{
    const int first = Find(name);
    if (first < 0)
        return;
    beginRemoveRows(QModelIndex(), first, first);
    for (size_t row = m_plugins.size(); row-- > static_cast<size_t>(first);) {
        if (std::strcmp(m_plugins[row]->name.GetString(), name.GetString()) == 0)
            m_plugins.erase(m_plugins.begin() + static_cast<std::ptrdiff_t>(row));
    }
    endRemoveRows();
}

void CNativePluginsModel::RemovePlugin(const QModelIndex& index)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() == nullptr)
        return;
    RemovePlugin(CString(index.data(Qt::DisplayRole).toString().toUtf8().constData()));
}

int CNativePluginsModel::Find(const CString& name) const
{
    for (size_t row = 0; row < m_plugins.size(); ++row) {
        if (std::strcmp(m_plugins[row]->name.GetString(), name.GetString()) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

bool CNativePluginsModel::HasMain() const
{
    return !m_plugins.empty() && (m_plugins.front()->flags & kFlagMain) != 0;
}

QModelIndex CNativePluginsModel::GetPluginIdx(const CString& name) const
{
    const int row = Find(name);
    return row >= 0 ? index(row, 0) : QModelIndex();
}

void CNativePluginsModel::Clear()
{
    beginResetModel();
    m_plugins.clear();
    endResetModel();
}

const CNativePluginsModel::Plugin* CNativePluginsModel::At(int row) const
{
    return row >= 0 && row < static_cast<int>(m_plugins.size()) ? m_plugins[static_cast<size_t>(row)].get()
                                                                  : nullptr;
}

int CNativePluginsModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_plugins.size());
}

QVariant CNativePluginsModel::data(const QModelIndex& index, int role) const
{
    const Plugin* plugin = index.isValid() ? At(index.row()) : nullptr;
    if (plugin == nullptr)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(plugin->name.GetString());
    if (role == Qt::ToolTipRole)
        return GetToolTip(index.row());
    return QVariant();
}

} // namespace qn
