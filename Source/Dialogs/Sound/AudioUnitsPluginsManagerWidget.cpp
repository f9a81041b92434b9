#include "Dialogs/Sound/AudioUnitsPluginsManagerWidget.h"

#include "MIDI/Audio/AudioUnitsHost.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

namespace qn {

CAudioUnitsPluginsManagerWidget::CAudioUnitsPluginsManagerWidget(QWidget* parent)
    : CNativePluginsManagerWidget(parent)
{
}

void CAudioUnitsPluginsManagerWidget::OnSetModels()
{
    SetLibraryModel(&m_libraryModel);
    SetPluginsModel(&m_pluginsModel);
}

void CAudioUnitsPluginsManagerWidget::OnAddPlugin()
{
    if (m_selectDialog.DoModal() != IDOK)
        return;
    m_libraryModel.AddMacPlugin(m_selectDialog.GetSelectedUnitIdx(), m_selectDialog.GetSelectedUnitType());
}

void CAudioUnitsPluginsManagerWidget::OnReset()
{
    const std::pair<CString, CString> defaults = CAudioUnitsHost::DefaultPluginsProperties();
    m_libraryModel.ParseProperties(defaults.first.GetString());
    m_pluginsModel.ParseProperties(defaults.second.GetString());
}

} // namespace qn
