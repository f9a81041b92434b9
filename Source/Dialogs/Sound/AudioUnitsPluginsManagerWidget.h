// The set-up page of the audio-plug-in device: the library of instruments
// the user has added (setting 8374) and the chain whose main plug-in the
// host loads (1824).  Add picks an installed instrument in the select
// dialog; Reset loads the installed default plug-ins (stored only by Save).
#pragma once

#include "Dialogs/Sound/AudioUnitSelectDialog.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "Dialogs/Sound/NativePluginsManagerWidget.h"

namespace qn {

class CAudioUnitsPluginsManagerWidget : public CNativePluginsManagerWidget
{
public:
    explicit CAudioUnitsPluginsManagerWidget(QWidget* parent);

protected:
    void OnSetModels() override;
    void OnAddPlugin() override;
    void OnReset() override;

private:
    CAudioUnitsPluginsModel m_libraryModel{CAudioUnitsPluginsModel::kLibrary};
    CAudioUnitsPluginsModel m_pluginsModel{CAudioUnitsPluginsModel::kChain};
    CAudioUnitSelectDialog m_selectDialog{nullptr};
};

} // namespace qn
