// The run's hidden settings for a test: an owner of its own, every setting
// the run reads created off, put in place of the global owner for the
// test's scope.
#pragma once

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn::test {

class RunSettings
{
public:
    RunSettings()
    {
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : {515u, 516u, 522u, 529u, 520u, 523u, 547u})
            m_owner.CreateItem_bool(id, false, false);
        m_owner.CreateItem_bool(517, false, true);
        m_owner.CreateItem_bool(533, false, true);
        for (unsigned id : {513u, 524u, 8359u})
            m_owner.CreateItem_int(id, false, 0);
        m_owner.CreateItem_int(525, false, 1);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    ~RunSettings() { CGProperties::getInstance() = m_saved; }
    void SetBool(unsigned id, bool v) { m_owner.SetHiddenPropertyValue_bool(id, v); }
    void SetInt(unsigned id, int v) { m_owner.SetHiddenPropertyValue_int(id, v); }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

} // namespace qn::test
