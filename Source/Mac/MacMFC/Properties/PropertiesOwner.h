// The holder of numbered properties: the application object and every score
// document carry one.  It holds two independent sets: the visible set, which
// the user edits in the properties dialog and which is arranged in pages and
// groups, and the hidden set, which the program keeps for itself.  All other
// code declares, reads and writes properties through it.
//
// Declaring: InitializeProperties, the visible pages, groups, items and
// controls; then InitializeHiddenProperties and the hidden items.  Items go
// to the set initialised last.
//
// Reading through a set that was never created gives false, 0, 0.0, "",
// an all-zero font record or an empty byte array; writing to it does
// nothing.  Within a set the set's own failure values apply.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/Properties/WndDescr.h"

#include <list>
#include <memory>
#include <vector>

namespace qn {

class CENFByteReader;
class CENFByteWriter;
class CPMGenerator;
class CPropertiesManager;
class CWnd;

// The application object and every score document are properties owners (qn::IPropertiesOwner, second
// base after CWinApp and CDocument). Their settings are tables of rows
// (App/Settings/SettingsTable.h, builders in App/Settings/SettingsRows.h): pages, groups, settings
// with type, default, whether the store is read at declaration, and the control that edits them, and
// hooks through which components declare their own. qn::DeclareSettings walks a table; the tests read
// the same tables. The application's visible set (App/Application/Quillatone4AppSettings.cpp, "Program
// Preferences") and hidden set (App/Application/Quillatone4AppHiddenSettings.cpp) are persistent: every
// change is in the store at once (section "Settings", entry = identifier in lower-case hex). The
// visible set also holds, without a control, the karaoke view's options (1448 dashes, 1449 ball mode,
// 1451 ball frequency, 1452 text size), which its Options menu sets, and its colours in each theme
// (1445-1447, 8385-8387, the themes' defaults).
class IPropertiesOwner
{
public:
    IPropertiesOwner();
    IPropertiesOwner(const IPropertiesOwner&) = delete;
    IPropertiesOwner& operator=(const IPropertiesOwner&) = delete;
    virtual ~IPropertiesOwner();

    // Each discards the set with all its items and starts an empty one,
    // into which the following declarations go.
    void InitializeProperties(bool persistent);
    void InitializeHiddenProperties(bool persistent);

    CPropertiesManager* GetPropertiesManager() const { return m_visible.get(); }
    CPropertiesManager* GetHiddenPropertiesManager() const { return m_hidden.get(); }

    // Declarations, forwarded to the builder.
    void CreatePage(const CString& title);
    void CreatePage(unsigned int titleId);
    void CreateGroup(const CString& title, const CRect& rect);
    void CreateGroup(unsigned int titleId, const CRect& rect);
    void CreateItem_bool(unsigned int id, bool fromProfile, bool defaultValue);
    void CreateItem_int(unsigned int id, bool fromProfile, int defaultValue);
    void CreateItem_int64(unsigned int id, bool fromProfile, long long defaultValue);
    void CreateItem_binary(unsigned int id, bool fromProfile, const std::vector<unsigned char>& defaultValue);
    void CreateItem_double(unsigned int id, bool fromProfile, double defaultValue);
    void CreateItem_string(unsigned int id, bool fromProfile, const CString& defaultValue, bool emptyMeansDefault);
    void CreateItem_font(unsigned int id, bool fromProfile, const tagLOGFONTA& defaultValue);
    void CreateItem_filepath(unsigned int id, bool fromProfile, const CString& defaultValue);
    void CreateItem_dword(unsigned int id, bool fromProfile, unsigned int defaultValue);
    void CreateItem_command(unsigned int id, unsigned int commandId);
    void ItemStatic(const CString& text, const CRect& rect, unsigned int link, unsigned int colourFlag,
                    unsigned int colour);
    void ItemStatic(unsigned int textId, const CRect& rect, unsigned int link, unsigned int colourFlag,
                    unsigned int colour);
    void ItemButton(unsigned int textId, const CRect& rect, unsigned int link);
    void ItemCheck(const CString& text, const CRect& rect, unsigned int link);
    void ItemCheck(unsigned int textId, const CRect& rect, unsigned int link);
    void ItemRadio(unsigned int textId, const CRect& rect, unsigned int link, int index);
    void ItemCombo(const std::list<CString>* texts, const CRect& rect, unsigned int link, bool sorted);
    void ItemCombo(const std::list<unsigned int>* textIds, const CRect& rect, unsigned int link, bool sorted);
    void ItemEdit(const CRect& rect, unsigned int link, WndType type, int minimum, int maximum,
                  const tagRECT* auxiliary, unsigned int textId);
    void ItemSlider(const CRect& rect, int minimum, int maximum, unsigned int link, WndType type,
                    const tagRECT* auxiliary, const char* format);
    void ItemSpin(const CRect& rect, unsigned int link, double minimum, double maximum);
    void ItemSpin(const CRect& rect, unsigned int link, int minimum, int maximum);
    // The item declared last writes its current value to the profile now,
    // whatever its set's persistence.
    void Register();

    // The caption of the properties dialog (visible set).
    void SetPropertiesDialogCaption(const CString& caption);
    // Runs the properties dialog modally over the visible set and gives its
    // end code: 1 (OK) or 2 (Cancel).  defaultsFromProfile: Restore Defaults
    // also takes the stored profile values; pageTitleId: the string
    // identifier of the title of the page shown first (0 or less: the first
    // page).  Without a visible set nothing is shown and the answer is 2.
    int UserPropertiesDialog(CWnd* parent, bool defaultsFromProfile, int pageTitleId);

    // Visible set.
    bool GetPropertyValue_bool(unsigned int id) const;
    int GetPropertyValue_int(unsigned int id) const;
    long long GetPropertyValue_int64(unsigned int id) const;
    double GetPropertyValue_double(unsigned int id) const;
    CString GetPropertyValue_string(unsigned int id) const;
    CString GetPropertyValue_filepath(unsigned int id) const;
    tagLOGFONTA GetPropertyValue_font(unsigned int id) const;
    unsigned int GetPropertyValue_dword(unsigned int id) const;
    void SetPropertyValue_bool(unsigned int id, bool value);
    void SetPropertyValue_int(unsigned int id, int value);
    void SetPropertyValue_int64(unsigned int id, long long value);
    void SetPropertyValue_double(unsigned int id, double value);
    void SetPropertyValue_string(unsigned int id, const CString& value);
    void SetPropertyValue_filepath(unsigned int id, const CString& value);
    void SetPropertyValue_font(unsigned int id, const tagLOGFONTA& value);
    void SetPropertyValue_dword(unsigned int id, unsigned int value);
    void SwitchPropertyValue_bool(unsigned int id);

    // Hidden set.
    bool GetHiddenPropertyValue_bool(unsigned int id) const;
    int GetHiddenPropertyValue_int(unsigned int id) const;
    long long GetHiddenPropertyValue_int64(unsigned int id) const;
    // Valid until the hidden set changes.
    const std::vector<unsigned char>& GetHiddenPropertyValue_binary(unsigned int id) const;
    double GetHiddenPropertyValue_double(unsigned int id) const;
    CString GetHiddenPropertyValue_string(unsigned int id) const;
    tagLOGFONTA GetHiddenPropertyValue_font(unsigned int id) const;
    unsigned int GetHiddenPropertyValue_dword(unsigned int id) const;
    void SetHiddenPropertyValue_bool(unsigned int id, bool value);
    void SetHiddenPropertyValue_int(unsigned int id, int value);
    void SetHiddenPropertyValue_int64(unsigned int id, long long value);
    void SetHiddenPropertyValue_binary(unsigned int id, const std::vector<unsigned char>& value);
    void SetHiddenPropertyValue_double(unsigned int id, double value);
    void SetHiddenPropertyValue_string(unsigned int id, const CString& value);
    void SetHiddenPropertyValue_font(unsigned int id, const tagLOGFONTA& value);
    void SetHiddenPropertyValue_dword(unsigned int id, unsigned int value);
    void SwitchHiddenPropertyValue_bool(unsigned int id);

    // The score-file blocks: the visible set's, then the hidden set's; a
    // set that does not exist has no block.  A score file's writer and
    // reader (CENFSaver, CENFLoader) are such a writer and reader.
    void SaveProperties(CENFByteWriter& saver) const;
    void LoadProperties(CENFByteReader& loader);
    // Every item of both sets takes its default; the profile is not written.
    void RestoreDefaultProperties();
    // Every item of both sets takes its stored profile value, or its
    // default where none is stored.
    void RestoreRegistryProperties();

protected:
    // The font record the owner starts with: height 10, "Times New Roman".
    tagLOGFONTA m_logFont;

private:
    std::unique_ptr<CPropertiesManager> m_visible;
    std::unique_ptr<CPropertiesManager> m_hidden;
    std::unique_ptr<CPMGenerator> m_generator;
};

} // namespace qn
