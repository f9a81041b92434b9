// The declaration builder of property sets.  Declaring code calls it as a
// cursor: every declaration applies to the set, page, group and item
// declared last.  The order is: pages, and on each page its groups, and in
// each group its items, each item followed by the descriptions of its
// dialog controls.  A group must be declared on every page before its first
// item (a new page leaves the previous page's group current).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/Properties/WndDescr.h"

#include <list>
#include <memory>
#include <vector>

namespace qn {

class CPropertiesGroup;
class CPropertiesManager;
class CPropertiesPage;
class CPropertyItem;

class CPMGenerator
{
public:
    CPMGenerator();
    CPMGenerator(const CPMGenerator&) = delete;
    CPMGenerator& operator=(const CPMGenerator&) = delete;
    ~CPMGenerator();

    // Starts declaring into `set`: no current page, group or item.
    void SetPM(CPropertiesManager* set);

    void CreatePage(unsigned int titleId);
    void CreatePage(const CString& title);
    void CreateGroup(unsigned int titleId, const CRect& rect);
    void CreateGroup(const CString& title, const CRect& rect);

    // Each makes a new current item.  With `fromProfile` the current value
    // is the stored one (the default where none is stored), otherwise the
    // default.
    void CreateItem_bool(unsigned int id, bool fromProfile, bool defaultValue);
    void CreateItem_int(unsigned int id, bool fromProfile, int defaultValue);
    void CreateItem_int64(unsigned int id, bool fromProfile, long long defaultValue);
    void CreateItem_binary(unsigned int id, bool fromProfile, const std::vector<unsigned char>& defaultValue);
    void CreateItem_double(unsigned int id, bool fromProfile, double defaultValue);
    // With `emptyMeansDefault`, an empty stored text gives the default.
    void CreateItem_string(unsigned int id, bool fromProfile, const CString& defaultValue, bool emptyMeansDefault);
    void CreateItem_filepath(unsigned int id, bool fromProfile, const CString& defaultValue);
    void CreateItem_font(unsigned int id, bool fromProfile, const tagLOGFONTA& defaultValue);
    void CreateItem_dword(unsigned int id, bool fromProfile, unsigned int defaultValue);
    void CreateItem_command(unsigned int id, unsigned int commandId);

    // The current item writes its current value to the profile, whatever
    // the set's persistence.
    void PutItemToRegistry();

    // Controls of the current item; ignored without one.  `link` 1 binds
    // the control to the item (identifier = the item's, a radio button's
    // plus its index), 2 makes it an auxiliary control (the item's
    // identifier plus 0x4000), anything else only shows it.  Text
    // identifiers 0 give empty texts.
    void ItemStatic(unsigned int textId, const CRect& rect, unsigned int link, unsigned int colourFlag,
                    unsigned int colour);
    void ItemStatic(const CString& text, const CRect& rect, unsigned int link, unsigned int colourFlag,
                    unsigned int colour);
    void ItemButton(unsigned int textId, const CRect& rect, unsigned int link);
    void ItemButton(const CString& text, const CRect& rect, unsigned int link);
    void ItemCheck(unsigned int textId, const CRect& rect, unsigned int link);
    void ItemCheck(const CString& text, const CRect& rect, unsigned int link);
    void ItemRadio(unsigned int textId, const CRect& rect, unsigned int link, int index);
    void ItemRadio(const CString& text, const CRect& rect, unsigned int link, int index);
    // With an auxiliary rectangle, the edit has a push button there with
    // the given caption.
    void ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                  const tagRECT* auxiliary, unsigned int textId);
    void ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                  const tagRECT* auxiliary, const CString& text);
    void ItemSpin(const CRect& rect, unsigned int link, int minimum, int maximum);
    void ItemSpin(const CRect& rect, unsigned int link, double minimum, double maximum);
    void ItemCombo(const std::list<unsigned int>* textIds, const CRect& rect, unsigned int link, bool sorted);
    void ItemCombo(const std::list<CString>* texts, const CRect& rect, unsigned int link, bool sorted);
    // `format` is the printf format of the value label (one int argument).
    void ItemSlider(const CRect& rect, int minimum, int maximum, unsigned int link, WndType type,
                    const tagRECT* auxiliary, const char* format);

    CPropertiesManager* GetPM() const { return m_set; }
    CPropertiesPage* GetCurrentPage() const { return m_page; }
    CPropertiesGroup* GetCurrentGroup() const { return m_group; }
    CPropertyItem* GetCurrentItem() const { return m_item; }

private:
    // Makes, fills and adopts an item; `readArgs` follow the default in the
    // item's profile read.
    template <class Item, class... ReadArgs>
    void DeclareItem(unsigned int id, bool fromProfile, const typename Item::Value& defaultValue,
                     ReadArgs... readArgs);
    void AdoptItem(std::unique_ptr<CPropertyItem> item);
    void AddPage(std::unique_ptr<CPropertiesPage> page);
    void AddGroup(std::unique_ptr<CPropertiesGroup> group);
    // A description of the given kind for the current item; null without one.
    std::unique_ptr<SWndDescr> NewControl(int kind, const CRect& rect);
    // Sets the control identifier by the link and hands the description to
    // the current item.
    void Bind(std::unique_ptr<SWndDescr> control, unsigned int link);

    CPropertiesManager* m_set = nullptr;
    CPropertiesPage* m_page = nullptr;
    int m_pageCount = 0;
    CPropertiesGroup* m_group = nullptr;
    int m_groupCount = 0;
    CPropertyItem* m_item = nullptr;

    // What was declared without a set or page to take it, or under a key
    // already taken: kept until the builder goes, since it may still be
    // current.
    std::vector<std::unique_ptr<CPropertiesPage>> m_strayPages;
    std::vector<std::unique_ptr<CPropertiesGroup>> m_strayGroups;
    std::vector<std::unique_ptr<CPropertyItem>> m_strayItems;
};

} // namespace qn
