// A property set: the items of one owner's visible or hidden properties, by
// identifier, with the pages and groups that arrange them for the properties
// dialog.  A persistent set writes every value change to the profile at
// once (section "Settings", entry = identifier in lower-case hexadecimal); a
// set that is not persistent lives in memory and in the score file that
// saves it.
//
// Typed access reports no errors: a setter for an identifier the set does
// not hold, or that names an item of another type, does nothing, and a
// getter answers false, -1, -1.0, "error", 0, an all-zero font record or an
// empty byte array.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/Properties/PropertiesPage.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QStackedWidget;
class QWidget;

namespace qn {

class CDC;
class CDialogPropertiesManager;
class CENFByteReader;
class CENFByteWriter;
class CFont;
class CListBox;
class CWnd;

class CPropertiesManager
{
public:
    explicit CPropertiesManager(bool persistent);
    CPropertiesManager(const CPropertiesManager&) = delete;
    CPropertiesManager& operator=(const CPropertiesManager&) = delete;
    ~CPropertiesManager();

    // Structure.  Each takes the object when its key is new; otherwise it
    // returns false and the object stays with the caller (the first entry
    // under a key stays).
    bool AddPage(unsigned int ordinal, std::unique_ptr<CPropertiesPage>& page);
    bool AddItem(unsigned int id, std::unique_ptr<CPropertyItem>& item);

    void SetDialogCaption(const CString& caption) { m_caption = caption; }
    // Called each time the dialog has stored its values (OK and Apply); the
    // owner of a score file records the change for undo there.
    void SetCommitObserver(std::function<void()> observer) { m_commitObserver = std::move(observer); }
    void NotifyCommitted() const
    {
        if (m_commitObserver)
            m_commitObserver();
    }
    const CString& GetDialogCaption() const { return m_caption; }
    bool IsPersistent() const { return m_persistent; }
    const std::map<unsigned int, std::unique_ptr<CPropertiesPage>>& GetPages() const { return m_pages; }
    const std::map<unsigned int, std::unique_ptr<CPropertyItem>>& GetItems() const { return m_items; }
    // The item of an identifier, or null.
    CPropertyItem* GetItem(unsigned int id) const;

    // Typed access.
    bool GetPropertyValue_bool(unsigned int id) const;
    int GetPropertyValue_int(unsigned int id) const;
    long long GetPropertyValue_int64(unsigned int id) const;
    // Valid until the set changes.
    const std::vector<unsigned char>& GetPropertyValue_binary(unsigned int id) const;
    double GetPropertyValue_double(unsigned int id) const;
    CString GetPropertyValue_string(unsigned int id) const;
    tagLOGFONTA GetPropertyValue_font(unsigned int id) const;
    CString GetPropertyValue_filepath(unsigned int id) const;
    unsigned int GetPropertyValue_dword(unsigned int id) const;

    void SetPropertyValue_bool(unsigned int id, bool value);
    void SetPropertyValue_int(unsigned int id, int value);
    void SetPropertyValue_int64(unsigned int id, long long value);
    void SetPropertyValue_binary(unsigned int id, const std::vector<unsigned char>& value);
    void SetPropertyValue_double(unsigned int id, double value);
    void SetPropertyValue_string(unsigned int id, const CString& value);
    void SetPropertyValue_font(unsigned int id, const tagLOGFONTA& value);
    void SetPropertyValue_filepath(unsigned int id, const CString& value);
    void SetPropertyValue_dword(unsigned int id, unsigned int value);

    // Inverts a boolean item's current value; the profile is not written.
    void SwitchPropertyValue_bool(unsigned int id);

    // Bulk operations over every item in ascending identifier order.
    // true: every dialog copy becomes the current value; false: the reverse.
    void UpdateValues(bool toCurrent);
    // Every default becomes the dialog copy.
    void RestoreDefault();
    // Every profile entry (or default) becomes the dialog copy or the
    // current value.
    void RestoreFromRegistry(bool intoDialogCopy);
    // Persistent sets only: every current value is written to the profile.
    void PutItemsToRegistry();

    // The score-file block of the set.  Loading sets current values only
    // and leaves the profile alone; a damaged block throws the reader's
    // CENFException.
    void Save(CENFByteWriter& saver) const;

    // The properties dialog.  Runs it modally over the set's dialog copies
    // (taken from the current values first); 1 for OK, 2 for Cancel.
    int DialogDoModal(CWnd* parent, bool defaultsFromProfile, int initialPage);
    // Appends every page title to the list and the page's form (an empty
    // page where there is none) to the stack, in page order.
    void FillPages(CListBox* list, QStackedWidget* stack,
                   const std::map<unsigned int, QPointer<QWidget>>& forms) const;
    void FillPagesList(CListBox* list) const;
    void UpdateAuxControls(CDialogPropertiesManager* dialog);
    void PaintAuxControls(CDialogPropertiesManager* dialog, CDC* dc);

    // Builds the declared controls of every page, in page order, hidden, in
    // the running dialog's window; (x, y) moves every group.
    void CreateDialogPages(CDialogPropertiesManager* dialog, int x, int y, CFont* font);
    // Shows the built controls of the page with that ordinal, hides the rest.
    void ShowDialogPage(unsigned int ordinal);
    // Forgets every control bound to the items and groups.
    void DestroyDialogPages();
    void Load(CENFByteReader& loader);

private:
    template <class Item>
    Item* FindTyped(unsigned int id, int type) const;
    template <class Item, class Value>
    Value GetTyped(unsigned int id, int type, const Value& failure) const;
    template <class Item, class Value>
    void SetTyped(unsigned int id, int type, const Value& value);

    bool m_persistent;
    CString m_caption;
    std::function<void()> m_commitObserver;
    std::map<unsigned int, std::unique_ptr<CPropertiesPage>> m_pages;
    std::map<unsigned int, std::unique_ptr<CPropertyItem>> m_items;
};

} // namespace qn
