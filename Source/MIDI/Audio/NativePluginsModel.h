// A list model of audio plug-ins kept in one hidden string setting: the
// chain's main plug-in (an instrument) first, the others after it in the
// byte order of their names, every name once.  The text of the setting is
// the derived model's (ParseProperties, ComposeProperties).  GUI thread.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QAbstractListModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qn {

class CNativePluginsModel : public QAbstractListModel
{
public:
    enum : std::uint8_t { kFlagMain = 1, kFlagInstrument = 2 };

    class Plugin
    {
    public:
        virtual ~Plugin() = default;
        virtual std::unique_ptr<Plugin> Clone() const = 0;

        CString name;
        std::uint8_t flags = 0;
    };

    // The model has no Qt parent: its creator owns it.
    CNativePluginsModel(unsigned int propertyId, QObject* parent = nullptr);
    ~CNativePluginsModel() override;

    unsigned int GetPropertyId() const { return m_propertyId; }
    void LoadFromProperties();
    void SaveToProperties() const;
    void ClearProperties() const;

    // False, nothing added, for a name that is listed already or that the
    // setting's text could not hold (one with ";" or "|", refused and
    // logged).  A main entry replaces the listed one at row 0; the others go
    // in name order after it.
    bool AddPlugin(std::unique_ptr<Plugin> plugin);
    bool InsertPlugin(std::unique_ptr<Plugin> plugin, int row);
    void RemovePlugin(const CString& name);
    void RemovePlugin(const QModelIndex& index);
    int Find(const CString& name) const;
    bool HasMain() const;
    QModelIndex GetPluginIdx(const CString& name) const;
    void Clear();
    const Plugin* At(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name (display role) and the tool tip; nothing else.
    QVariant data(const QModelIndex& index, int role) const override;

    virtual void ParseProperties(const std::string& text) = 0;
    virtual std::string ComposeProperties() const = 0;
    virtual QString GetToolTip(int row) const = 0;

private:
    unsigned int m_propertyId;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

} // namespace qn
