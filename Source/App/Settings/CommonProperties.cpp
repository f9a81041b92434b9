#include "CommonProperties.h"

#include "SettingsRows.h"

namespace qn {

namespace {

using namespace rows;

constexpr unsigned kPartNames[] = {53005, 53006, 53009, 53026, 53007, 53008};
constexpr unsigned kMeasureNumbers[] = {53013, 53014, 53015};
constexpr unsigned kClefs[] = {53024, 53025};
constexpr unsigned kLyrics[] = {54035, 54036};
constexpr unsigned kLineStyles[] = {54039, 54049};
constexpr unsigned kTripletAngles[] = {55008, 55009, 55010, 55011};
constexpr unsigned kPageNumbersShown[] = {54020, 54021, 54022};
constexpr unsigned kHorizontalPlaces[] = {54024, 54025, 54023, 54026, 54027};
constexpr unsigned kVerticalPlaces[] = {54030, 54031};

constexpr SettingRow kSharedSettings[] = {
    Page(53002),  // Systems
    Group(53003),
    Combo(8240, 5, 53004, kPartNames),
    Group(53010),
    Check(8241, true, 53011),
    Edit(8242, 1, 53012),
    Combo(8243, 2, 53016, kMeasureNumbers),
    Group(53022),
    Combo(8254, 0, 53023, kClefs),
    Group(54033),
    Combo(8247, 0, 54034, kLyrics),
    Group(54037),
    Combo(8248, 0, 54038, kLineStyles),
    GroupText("Auto-spacing"),
    CheckText(8352, true, "Constrain measure widths"),
    Group(54053),
    Check(8251, true, 54054),
    Check(8252, true, 54066),
    Check(8253, true, 54068),

    Page(53001),  // Score symbols
    Group(54001),
    Combo(8208, 0, 55012, kTripletAngles),
    Check(8209, false, 55024),
    Group(54070),
    FontCombo(8213, "Times New Roman", 54011),
    EditSpin(8214, 100, 54015, 10, 300),
    Group(54003),
    Check(8225, true, 54004),

    Page(54019),  // Page numbers
    Group(54019),
    Combo(8244, 2, 54032, kPageNumbersShown),
    Combo(8245, 2, 54029, kHorizontalPlaces),
    Combo(8246, 1, 54028, kVerticalPlaces),
    EditSpin(8300, 1, 55025, 1, 10000),
};

} // namespace

SettingTable SharedSettingsTable()
{
    return Table(kSharedSettings);
}

void CommonProperties(IPropertiesOwner* owner)
{
    DeclareSettings(owner, SharedSettingsTable());
}

} // namespace qn
