// The arrangement of a property set for the properties dialog: pages, each
// holding groups, each listing the items declared in it.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <list>
#include <map>
#include <memory>

namespace qn {

class CDialogPropertiesManager;
class CFont;
class CPropertiesManager;
class CPropertiesPage;
class CPropertyItem;
class CWnd;

// The text of a title string identifier, or the literal title without one.
CString TitleText(unsigned int titleId, const CString& title);

// A box on a page.  It refers to its items; the set owns them.
class CPropertiesGroup
{
public:
    CPropertiesGroup(CPropertiesPage* page, const CString& title, const CRect& rect);
    CPropertiesGroup(CPropertiesPage* page, unsigned int titleId, const CRect& rect);
    CPropertiesGroup(const CPropertiesGroup&) = delete;
    CPropertiesGroup& operator=(const CPropertiesGroup&) = delete;

    // False, and the map unchanged, when the identifier is already listed.
    bool AddItem(unsigned int id, CPropertyItem* item);

    CPropertiesPage* GetPage() const { return m_page; }
    const CString& GetTitle() const { return m_title; }
    unsigned int GetTitleID() const { return m_titleId; }
    const CRect& GetRect() const { return m_rect; }
    const std::map<unsigned int, CPropertyItem*>& GetItems() const { return m_items; }
    // The group boxes built for the group; DestroyDialogGroup deletes them.
    std::list<CWnd*>& GetWindows() { return m_windows; }
    // Builds the group box (the rectangle moved by (x, y)) and, inside it,
    // the controls of the items in ascending identifier order.
    void CreateDialogGroup(CDialogPropertiesManager* dialog, int x, int y, CFont* font);
    // A show command (SW_SHOW, SW_HIDE) to the items' controls, then the box.
    void ShowDialogGroup(unsigned int command);
    // Forgets the item controls, deletes the group boxes.
    void DestroyDialogGroup();

private:
    CPropertiesPage* m_page;
    CString m_title;
    unsigned int m_titleId = 0;
    CRect m_rect;
    std::map<unsigned int, CPropertyItem*> m_items;
    std::list<CWnd*> m_windows;
};

// A page of the properties dialog; it owns its groups.
class CPropertiesPage
{
public:
    CPropertiesPage(CPropertiesManager* set, const CString& title);
    CPropertiesPage(CPropertiesManager* set, unsigned int titleId);
    CPropertiesPage(const CPropertiesPage&) = delete;
    CPropertiesPage& operator=(const CPropertiesPage&) = delete;
    ~CPropertiesPage();

    // Takes the group when the ordinal is new; otherwise returns false and
    // leaves `group` with the caller.
    bool AddGroup(unsigned int ordinal, std::unique_ptr<CPropertiesGroup>& group);

    CPropertiesManager* GetManager() const { return m_set; }
    const CString& GetTitle() const { return m_title; }
    unsigned int GetTitleID() const { return m_titleId; }
    const std::map<unsigned int, std::unique_ptr<CPropertiesGroup>>& GetGroups() const { return m_groups; }
    void CreateDialogPage(CDialogPropertiesManager* dialog, int x, int y, CFont* font);
    void ShowDialogPage(unsigned int command);
    void DestroyDialogPage();

private:
    CPropertiesManager* m_set;
    CString m_title;
    unsigned int m_titleId = 0;
    std::map<unsigned int, std::unique_ptr<CPropertiesGroup>> m_groups;
};

} // namespace qn
