// Picks one installed audio plug-in: a unit type (only instruments here)
// and a unit name among the installed components of that type, in the
// service's order.  OK stores the type and the name's position (-1 with
// none chosen), which the caller hands to the library model.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstdint>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;

namespace Ui {

struct CAudioUnitSelectDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* labelType = nullptr;
    QComboBox* unitTypeComboBox = nullptr;
    QLabel* labelName = nullptr;
    QComboBox* unitNameComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CAudioUnitsPlaybackSetupDialog;

class CAudioUnitSelectDialog : public CDialog
{
    DECLARE_DYNAMIC(CAudioUnitSelectDialog)
public:
    static constexpr unsigned int kTemplate = 20720;

    explicit CAudioUnitSelectDialog(CAudioUnitsPlaybackSetupDialog* owner);

    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void FillUnitTypeCombo();
    void FillUnitNameCombo();
    void OnUnitTypeComboSelEndOk();

    std::uint32_t GetSelectedUnitType() const { return m_selectedType; }
    int GetSelectedUnitIdx() const { return m_selectedIndex; }
    // The code of a type selection: instruments for 0, any type otherwise.
    static std::uint32_t GetUnitType(unsigned int selection);
    // The text of a code: "Music Device" for instruments, else empty.
    static CString GetUnitTypeName(std::uint32_t type);

    QComboBox* TypeBox() const;
    QComboBox* NameBox() const;

private:
    // The code of the type box's selection: the owner's kinds when there
    // is an owner.
    std::uint32_t SelectedType() const;

    CAudioUnitsPlaybackSetupDialog* m_owner = nullptr;
    std::uint32_t m_selectedType = 0;
    int m_selectedIndex = -1;
};

} // namespace qn
