#include "SettingsTable.h"

#include "MIDI/Audio/AudioUnitsHost.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "App/Application/Quillatone4App.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>

#include <list>
#include <mutex>

namespace qn {

namespace {

constexpr unsigned kChangeButtonText = 52004;    // "Change"
constexpr unsigned kChannelLabel = 51006;        // "Channel %2u"
constexpr unsigned kFirstChannelColour = 1284;   // channel 1
constexpr unsigned kMeasuringText = 52003;       // how to measure the line
constexpr unsigned kSampleFilesFolder = 63539;   // "Quillatone Sample Files"
constexpr WndType kEditWithSpin = 7;
constexpr WndType kEditPlain = 0;
constexpr WndType kSliderWithLabel = 1;
// Link values of the control descriptions.
constexpr unsigned kShown = 0;
constexpr unsigned kBound = 1;
constexpr unsigned kAuxiliary = 2;

// The page forms place the controls; the generated layout is not used.
const CRect kNoPlace(0, 0, 0, 0);

// The installed font families for the font combo boxes.  Documents are
// made on worker threads too, where the font database may not be asked:
// the list is taken once on the GUI thread and shared.
std::list<CString> InstalledFontFamilies()
{
    static std::mutex lock;
    static std::list<CString> families;
    static bool filled = false;
    const std::lock_guard<std::mutex> guard(lock);
    if (!filled && IsMainThread() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        FontFill(families);
        filled = true;
    }
    return families;
}

void DeclareItem(IPropertiesOwner* owner, const SettingRow& row)
{
    switch (row.type) {
    case SettingType::Bool:
        owner->CreateItem_bool(row.id, row.stored, row.number != 0);
        break;
    case SettingType::Int:
        owner->CreateItem_int(row.id, row.stored, static_cast<int>(row.number));
        break;
    case SettingType::Dword:
        owner->CreateItem_dword(row.id, row.stored, static_cast<unsigned int>(row.number));
        break;
    case SettingType::Double:
        owner->CreateItem_double(row.id, row.stored, row.real);
        break;
    case SettingType::String:
        owner->CreateItem_string(row.id, row.stored, SettingTextDefaultOf(row), row.emptyMeansDefault);
        break;
    case SettingType::Binary:
        owner->CreateItem_binary(row.id, row.stored, {});
        break;
    case SettingType::Command:
        owner->CreateItem_command(row.id, row.command);
        break;
    }
}

void DeclareLabel(IPropertiesOwner* owner, const SettingRow& row)
{
    if (row.label != 0)
        owner->ItemStatic(row.label, kNoPlace, kShown, 0, 0);
    else if (row.labelText != nullptr)
        owner->ItemStatic(CString(QObject::tr(row.labelText)), kNoPlace, kShown, 0, 0);
}

void DeclareCombo(IPropertiesOwner* owner, const SettingRow& row)
{
    DeclareLabel(owner, row);
    if (row.entries != nullptr) {
        const std::list<unsigned int> ids(row.entries, row.entries + row.entryCount);
        owner->ItemCombo(&ids, kNoPlace, kBound, false);
        return;
    }
    std::list<CString> texts;
    for (std::size_t i = 0; i < row.entryCount; ++i)
        texts.emplace_back(QObject::tr(row.texts[i]));
    owner->ItemCombo(&texts, kNoPlace, kBound, false);
}

void DeclareColour(IPropertiesOwner* owner, const SettingRow& row, const CString& label)
{
    owner->ItemStatic(label, kNoPlace, kShown, 0, 0);
    owner->ItemButton(kChangeButtonText, kNoPlace, kBound);
    owner->ItemStatic(CString(), kNoPlace, kAuxiliary, 1, static_cast<unsigned int>(row.number));
}

void DeclareControl(IPropertiesOwner* owner, const SettingRow& row)
{
    switch (row.control) {
    case SettingControl::None:
        break;
    case SettingControl::Check:
        if (row.label != 0)
            owner->ItemCheck(row.label, kNoPlace, kBound);
        else
            owner->ItemCheck(row.labelText != nullptr ? CString(QObject::tr(row.labelText)) : CString(), kNoPlace,
                             kBound);
        break;
    case SettingControl::Combo:
        DeclareCombo(owner, row);
        break;
    case SettingControl::Radios:
        for (std::size_t i = 0; i < row.entryCount; ++i)
            owner->ItemRadio(row.entries[i], kNoPlace, kBound, static_cast<int>(i));
        break;
    case SettingControl::EditSpin:
        DeclareLabel(owner, row);
        owner->ItemEdit(kNoPlace, kBound, kEditWithSpin, row.minimum, row.maximum, nullptr, 0u);
        break;
    case SettingControl::Edit:
        DeclareLabel(owner, row);
        owner->ItemEdit(kNoPlace, kBound, kEditPlain, 0, 0, nullptr, 0u);
        break;
    case SettingControl::Spin:
        DeclareLabel(owner, row);
        if (row.type == SettingType::Double)
            owner->ItemSpin(kNoPlace, kBound, row.realMinimum, row.realMaximum);
        else
            owner->ItemSpin(kNoPlace, kBound, row.minimum, row.maximum);
        break;
    case SettingControl::Slider: {
        DeclareLabel(owner, row);
        const tagRECT valueLabel{0, 0, 0, 0};
        owner->ItemSlider(kNoPlace, row.minimum, row.maximum, kBound, kSliderWithLabel, &valueLabel, row.format);
        break;
    }
    case SettingControl::Colour: {
        CString label;
        label.LoadStringA(row.label);
        DeclareColour(owner, row, label);
        break;
    }
    case SettingControl::ChannelColour: {
        CString label;
        label.Format(kChannelLabel, row.id - kFirstChannelColour + 1);
        DeclareColour(owner, row, label);
        break;
    }
    case SettingControl::Button:
        owner->ItemButton(row.label, kNoPlace, kBound);
        break;
    case SettingControl::FontCombo: {
        DeclareLabel(owner, row);
        const std::list<CString> families = InstalledFontFamilies();
        owner->ItemCombo(&families, kNoPlace, kBound, false);
        break;
    }
    case SettingControl::TemplateCombo: {
        std::list<CString> names;
        CQuillatone4App::PreparePartTemplateList(names);
        owner->ItemCombo(&names, kNoPlace, kBound, false);
        break;
    }
    case SettingControl::MeasuredLength:
        owner->ItemStatic(CString(), kNoPlace, kAuxiliary, 0, 0);
        owner->ItemStatic(kMeasuringText, kNoPlace, kShown, 0, 0);
        owner->ItemEdit(kNoPlace, kBound, kEditPlain, 0, 0, nullptr, 0u);
        break;
    }
}

} // namespace

CString SettingTextDefaultOf(const SettingRow& row)
{
    switch (row.textDefault) {
    case SettingTextDefault::Literal:
        return CString(row.text != nullptr ? row.text : "");
    case SettingTextDefault::DocumentsFolder:
        return GetDocumentsDir(kDocumentsDir);
    case SettingTextDefault::SampleFilesFolder: {
        CString folder;
        folder.LoadStringA(kSampleFilesFolder);
        return GetDocumentsDir(folder, kDocumentsDir);
    }
    case SettingTextDefault::PluginLibrary:
        return CAudioUnitsHost::DefaultPluginsProperties().first;
    case SettingTextDefault::PluginChain:
        return CAudioUnitsHost::DefaultPluginsProperties().second;
    case SettingTextDefault::PluginViewSizes: {
        CAudioUnitsViewSizesManager sizes;
        sizes.SetSize("Garritan: ARIA Player", CSize(870, 585));
        sizes.SetSize("UVI: UVIWorkstation", CSize(721, 650));
        return CString(sizes.Compose());
    }
    }
    return CString();
}

void StartVisibleSettings(IPropertiesOwner* owner, bool persistent, unsigned captionId)
{
    if (owner == nullptr)
        return;
    owner->InitializeProperties(persistent);
    CString caption;
    caption.LoadStringA(captionId);
    owner->SetPropertiesDialogCaption(caption);
}

void DeclareSettings(IPropertiesOwner* owner, const SettingTable& table)
{
    if (owner == nullptr)
        return;
    for (const SettingRow& row : table) {
        switch (row.kind) {
        case SettingRowKind::Page:
            owner->CreatePage(row.id);
            break;
        case SettingRowKind::Group:
            if (row.id != 0)
                owner->CreateGroup(row.id, kNoPlace);
            else
                owner->CreateGroup(CString(QObject::tr(row.text)), kNoPlace);
            break;
        case SettingRowKind::Item:
            DeclareItem(owner, row);
            DeclareControl(owner, row);
            break;
        case SettingRowKind::Hook:
            if (row.hook != nullptr)
                row.hook(owner);
            break;
        }
    }
}

} // namespace qn
