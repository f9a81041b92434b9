// A button in the properties dialog that fires a command: no value, no
// profile entry, no score-file record.
#pragma once

#include "Mac/MacMFC/Properties/PropertyItem.h"

namespace qn {

class CPropertyItem_command : public CPropertyItem
{
public:
    explicit CPropertyItem_command(unsigned int commandId = 0)
        : CPropertyItem(kPropertyCommand), m_commandId(commandId)
    {
    }

    unsigned int GetCommandID() const { return m_commandId; }
    void SetCommandID(unsigned int commandId) { m_commandId = commandId; }

    void PutValueToRegistry() override {}
    void UpdateValue(bool) override {}
    void RestoreDefault() override {}
    void SetValueFromRegistry(bool) override {}

private:
    unsigned int m_commandId;
};

} // namespace qn
