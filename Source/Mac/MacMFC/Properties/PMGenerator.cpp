#include "Mac/MacMFC/Properties/PMGenerator.h"

#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesPage.h"
#include "Mac/MacMFC/Properties/PropertyItem_command.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

namespace qn {

namespace {

CString TextOf(unsigned int textId)
{
    return textId == 0 ? CString() : CString::LoadString_(textId);
}

} // namespace

CPMGenerator::CPMGenerator() = default;

CPMGenerator::~CPMGenerator() = default;

void CPMGenerator::SetPM(CPropertiesManager* set)
{
    m_set = set;
    m_page = nullptr;
    m_pageCount = 0;
    m_group = nullptr;
    m_groupCount = 0;
    m_item = nullptr;
}

// ---------------------------------------------------------------------------
// Pages and groups

void CPMGenerator::AddPage(std::unique_ptr<CPropertiesPage> page)
{
    m_page = page.get();
    if (m_set != nullptr)
        m_set->AddPage(static_cast<unsigned int>(m_pageCount++), page);
    if (page)
        m_strayPages.push_back(std::move(page));
}

void CPMGenerator::CreatePage(unsigned int titleId)
{
    AddPage(std::make_unique<CPropertiesPage>(m_set, titleId));
}

void CPMGenerator::CreatePage(const CString& title)
{
    AddPage(std::make_unique<CPropertiesPage>(m_set, title));
}

void CPMGenerator::AddGroup(std::unique_ptr<CPropertiesGroup> group)
{
    m_group = group.get();
    if (m_page != nullptr)
        m_page->AddGroup(static_cast<unsigned int>(m_groupCount++), group);
    if (group)
        m_strayGroups.push_back(std::move(group));
}

void CPMGenerator::CreateGroup(unsigned int titleId, const CRect& rect)
{
    AddGroup(std::make_unique<CPropertiesGroup>(m_page, titleId, rect));
}

void CPMGenerator::CreateGroup(const CString& title, const CRect& rect)
{
    AddGroup(std::make_unique<CPropertiesGroup>(m_page, title, rect));
}

// ---------------------------------------------------------------------------
// Items

void CPMGenerator::AdoptItem(std::unique_ptr<CPropertyItem> item)
{
    m_item = item.get();
    const unsigned int id = item->GetID();
    if (m_group != nullptr)
        m_group->AddItem(id, m_item);
    if (m_set == nullptr || !m_set->AddItem(id, item))
        m_strayItems.push_back(std::move(item));
}

template <class Item, class... ReadArgs>
void CPMGenerator::DeclareItem(unsigned int id, bool fromProfile, const typename Item::Value& defaultValue,
                               ReadArgs... readArgs)
{
    auto item = std::make_unique<Item>();
    item->SetGroup(m_group);
    item->SetID(id);
    if (fromProfile)
        item->SetValueFromRegistry(defaultValue, false, readArgs...);
    else
        item->SetValue(defaultValue);
    item->SetDefault(defaultValue);
    AdoptItem(std::move(item));
}

void CPMGenerator::CreateItem_bool(unsigned int id, bool fromProfile, bool defaultValue)
{
    DeclareItem<CPropertyItem_bool>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_int(unsigned int id, bool fromProfile, int defaultValue)
{
    DeclareItem<CPropertyItem_int>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_int64(unsigned int id, bool fromProfile, long long defaultValue)
{
    DeclareItem<CPropertyItem_int64>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_binary(unsigned int id, bool fromProfile, const std::vector<unsigned char>& defaultValue)
{
    DeclareItem<CPropertyItem_binary>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_double(unsigned int id, bool fromProfile, double defaultValue)
{
    DeclareItem<CPropertyItem_double>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_string(unsigned int id, bool fromProfile, const CString& defaultValue,
                                     bool emptyMeansDefault)
{
    DeclareItem<CPropertyItem_string>(id, fromProfile, defaultValue, emptyMeansDefault);
}

void CPMGenerator::CreateItem_filepath(unsigned int id, bool fromProfile, const CString& defaultValue)
{
    DeclareItem<CPropertyItem_filepath>(id, fromProfile, defaultValue, false);
}

void CPMGenerator::CreateItem_font(unsigned int id, bool fromProfile, const tagLOGFONTA& defaultValue)
{
    DeclareItem<CPropertyItem_font>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_dword(unsigned int id, bool fromProfile, unsigned int defaultValue)
{
    DeclareItem<CPropertyItem_dword>(id, fromProfile, defaultValue);
}

void CPMGenerator::CreateItem_command(unsigned int id, unsigned int commandId)
{
    auto item = std::make_unique<CPropertyItem_command>(commandId);
    item->SetGroup(m_group);
    item->SetID(id);
    AdoptItem(std::move(item));
}

void CPMGenerator::PutItemToRegistry()
{
    if (m_item != nullptr)
        m_item->PutValueToRegistry();
}

// ---------------------------------------------------------------------------
// Controls

std::unique_ptr<SWndDescr> CPMGenerator::NewControl(int kind, const CRect& rect)
{
    if (m_item == nullptr)
        return nullptr;
    auto control = std::make_unique<SWndDescr>();
    control->kind = kind;
    control->rect = rect;
    control->pageOrdinal = m_pageCount - 1;
    return control;
}

void CPMGenerator::Bind(std::unique_ptr<SWndDescr> control, unsigned int link)
{
    const int id = static_cast<int>(m_item->GetID());
    const bool radio = control->kind == kWndRadio;
    if (link == 1) {
        control->controlId = id + (radio ? control->radioIndex : 0);
        m_item->SetMainControlKind(control->kind);
    } else if (link == 2 && !radio) {
        control->controlId = id + kAuxControlOffset;
    } else {
        control->controlId = control->kind == kWndStatic ? 0 : kUnboundControlId;
    }
    m_item->AddControl(std::move(control));
}

void CPMGenerator::ItemStatic(unsigned int textId, const CRect& rect, unsigned int link, unsigned int colourFlag,
                              unsigned int colour)
{
    ItemStatic(TextOf(textId), rect, link, colourFlag, colour);
}

void CPMGenerator::ItemStatic(const CString& text, const CRect& rect, unsigned int link, unsigned int colourFlag,
                              unsigned int colour)
{
    auto control = NewControl(kWndStatic, rect);
    if (!control)
        return;
    control->texts.push_back(text);
    control->colourFlag = static_cast<int>(colourFlag);
    control->colour = static_cast<int>(colour);
    Bind(std::move(control), link);
}

void CPMGenerator::ItemButton(unsigned int textId, const CRect& rect, unsigned int link)
{
    ItemButton(TextOf(textId), rect, link);
}

void CPMGenerator::ItemButton(const CString& text, const CRect& rect, unsigned int link)
{
    auto control = NewControl(kWndButton, rect);
    if (!control)
        return;
    control->texts.push_back(text);
    Bind(std::move(control), link);
}

void CPMGenerator::ItemCheck(unsigned int textId, const CRect& rect, unsigned int link)
{
    ItemCheck(TextOf(textId), rect, link);
}

void CPMGenerator::ItemCheck(const CString& text, const CRect& rect, unsigned int link)
{
    auto control = NewControl(kWndCheck, rect);
    if (!control)
        return;
    control->texts.push_back(text);
    Bind(std::move(control), link);
}

void CPMGenerator::ItemRadio(unsigned int textId, const CRect& rect, unsigned int link, int index)
{
    ItemRadio(TextOf(textId), rect, link, index);
}

void CPMGenerator::ItemRadio(const CString& text, const CRect& rect, unsigned int link, int index)
{
    auto control = NewControl(kWndRadio, rect);
    if (!control)
        return;
    control->texts.push_back(text);
    control->radioIndex = index;
    Bind(std::move(control), link);
}

void CPMGenerator::ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                            const tagRECT* auxiliary, unsigned int textId)
{
    ItemEdit(rect, link, type, minimum, maximum, auxiliary, TextOf(textId));
}

void CPMGenerator::ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                            const tagRECT* auxiliary, const CString& text)
{
    auto control = NewControl(kWndEdit, rect);
    if (!control)
        return;
    control->wndType = type;
    control->minimum = minimum;
    control->maximum = maximum;
    if (auxiliary != nullptr) {
        control->auxRect = *auxiliary;
        control->texts.push_back(text);
    }
    Bind(std::move(control), link);
}

void CPMGenerator::ItemSpin(const CRect& rect, unsigned int link, int minimum, int maximum)
{
    auto control = NewControl(kWndSpinInt, rect);
    if (!control)
        return;
    control->minimum = minimum;
    control->maximum = maximum;
    Bind(std::move(control), link);
}

void CPMGenerator::ItemSpin(const CRect& rect, unsigned int link, double minimum, double maximum)
{
    auto control = NewControl(kWndSpinDouble, rect);
    if (!control)
        return;
    control->doubleMinimum = minimum;
    control->doubleMaximum = maximum;
    Bind(std::move(control), link);
}

void CPMGenerator::ItemCombo(const std::list<unsigned int>* textIds, const CRect& rect, unsigned int link,
                             bool sorted)
{
    std::list<CString> texts;
    if (textIds != nullptr) {
        for (unsigned int textId : *textIds)
            texts.push_back(TextOf(textId));
    }
    ItemCombo(&texts, rect, link, sorted);
}

void CPMGenerator::ItemCombo(const std::list<CString>* texts, const CRect& rect, unsigned int link, bool sorted)
{
    auto control = NewControl(kWndCombo, rect);
    if (!control)
        return;
    if (texts != nullptr)
        control->texts = *texts;
    control->sorted = sorted ? 1 : 0;
    Bind(std::move(control), link);
}

void CPMGenerator::ItemSlider(const CRect& rect, int minimum, int maximum, unsigned int link, WndType type,
                              const tagRECT* auxiliary, const char* format)
{
    auto control = NewControl(kWndSlider, rect);
    if (!control)
        return;
    control->minimum = minimum;
    control->maximum = maximum;
    control->wndType = type;
    if (auxiliary != nullptr)
        control->auxRect = *auxiliary;
    if (format != nullptr)
        control->texts.push_back(CString(format));
    Bind(std::move(control), link);
}

} // namespace qn
