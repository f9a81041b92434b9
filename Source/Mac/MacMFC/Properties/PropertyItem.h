// One numbered setting: the abstract base of the typed property items.  An
// item keeps its value three times (current value, dialog copy, default),
// writes and re-reads its entry in section "Settings" of the profile, writes
// and reads its record of a score-file property block, and carries the
// descriptions of the dialog controls declared for it.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/WndDescr.h"

#include <list>
#include <memory>

namespace qn {

class CDC;
class CDialog;
class CDialogPropertiesManager;
class CENFByteReader;
class CENFByteWriter;
class CFont;
class CPropertiesGroup;
class CWnd;

// Type letters: the type code every item keeps and writes into score files.
enum PropertyType : int
{
    kPropertyBool = 'b',
    kPropertyInt = 'i',
    kPropertyInt64 = 'l',
    kPropertyBinary = 'a',
    kPropertyDouble = 'd',
    kPropertyString = 's',
    kPropertyFilePath = 'p',
    kPropertyFont = 'f',
    kPropertyDword = '2',
    kPropertyObject = 'o',
    kPropertyCommand = 'c',
    kPropertyUnknown = 'u'
};

// The profile section that holds the entries of persistent properties.
constexpr const char* kPropertiesSection = "Settings";

class CPropertyItem
{
public:
    virtual ~CPropertyItem();
    CPropertyItem(const CPropertyItem&) = delete;
    CPropertyItem& operator=(const CPropertyItem&) = delete;

    // Writes the current value to the item's profile entry.
    virtual void PutValueToRegistry() = 0;
    // true: the dialog copy becomes the current value; false: the reverse.
    virtual void UpdateValue(bool toCurrent) = 0;
    // The default becomes the dialog copy.
    virtual void RestoreDefault() = 0;
    // The profile entry, or the default where there is none, becomes the
    // dialog copy (true) or the current value (false).
    virtual void SetValueFromRegistry(bool intoDialogCopy) = 0;
    // The item's record of a score-file property block, after its
    // identifier.  Items without a value have no record.
    virtual void Load(CENFByteReader& loader);
    virtual void Save(CENFByteWriter& saver);

    int GetType() const { return m_type; }
    unsigned int GetID() const { return m_id; }
    void SetID(unsigned int id) { m_id = id; }
    CPropertiesGroup* GetGroup() const { return m_group; }
    void SetGroup(CPropertiesGroup* group) { m_group = group; }

    // The kind of the control bound under the item's identifier; 0 while
    // none is bound.
    int GetMainControlKind() const { return m_mainControlKind; }
    void SetMainControlKind(int kind) { m_mainControlKind = kind; }

    // The declared controls, in declaration order; the item owns them.
    void AddControl(std::unique_ptr<SWndDescr> control);
    const std::list<std::unique_ptr<SWndDescr>>& GetControls() const { return m_controls; }

    // The dialog controls bound to the item while the properties dialog is
    // open (not owned).
    std::list<CWnd*>& GetDialogWindows() { return m_dialogWindows; }

    // Binds the item to the dialog's controls of its descriptions.
    void AttachDialogItem(CDialogPropertiesManager* dialog);
    void UpdateAuxControls(CDialogPropertiesManager* dialog);
    void PaintAuxControls(CDialogPropertiesManager* dialog, CDC* dc);
    void DestroyDialogItem() { m_dialogWindows.clear(); }
    // Builds the controls of the descriptions, each moved by (x, y), hidden,
    // in the running dialog's window, which owns them.
    void CreateDialogItem(CDialog* dialog, int x, int y, CFont* font);
    // A show command (SW_SHOW, SW_HIDE) to every bound control.
    void ShowDialogItem(unsigned int command);
    // The position of the first checked bound radio button; the number of
    // radio buttons when none is checked.
    int GetCheckedRadio() const;
    bool HasCheckedRadio() const;
    // Checks the bound radio button at the position, unchecks the others.
    void CheckRadio(int position);
    bool HasWindowID(unsigned int controlId) const;
    // Position among the bound radio buttons; 0 when there is none.
    int GetRadioPos(unsigned int controlId) const;

    // The item's profile entry name: its identifier in lower-case
    // hexadecimal ("206b" for 8299).
    CString GetProfileKey() const;

protected:
    explicit CPropertyItem(int type = kPropertyUnknown) : m_type(type) {}

private:
    CPropertiesGroup* m_group = nullptr;
    unsigned int m_id = 0;
    int m_type;
    int m_mainControlKind = 0;
    std::list<std::unique_ptr<SWndDescr>> m_controls;
    std::list<CWnd*> m_dialogWindows;
};

} // namespace qn
