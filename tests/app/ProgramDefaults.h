// The program's hidden settings (the dialogs' defaults among them) as the
// global properties while a test runs.
#pragma once

#include "AppTestSupport.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn::test {

class ProgramDefaults
{
public:
    ProgramDefaults() : m_pBefore(CGProperties::getInstance())
    {
        App()->InitializeHiddenProperties();
        CGProperties::getInstance() = App();
    }
    ~ProgramDefaults() { CGProperties::getInstance() = m_pBefore; }
    ProgramDefaults(const ProgramDefaults&) = delete;
    ProgramDefaults& operator=(const ProgramDefaults&) = delete;

private:
    IPropertiesOwner* m_pBefore;
};

} // namespace qn::test
