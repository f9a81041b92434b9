// The modal dialog through which the user edits a visible property set: a
// list of pages, the current page's title and the page form, whose controls
// carry the identifiers of the items they edit.  Values travel between the
// items' dialog copies and the controls; OK and Apply commit the copies,
// Cancel drops them.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/Font.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace qn {

class CDialogPropertiesManager;
class CListBox;
class CPropertiesManager;
class CPropertyItem;
class CScrollBar;
class CSliderCtrl;
struct SWndDescr;

// The title control: shows the selected page's name.
//
// The properties dialog (CDialogPropertiesManager), whose page forms come from factories the higher
// layers register, a form with a choice of its own implementing IPropertiesPageForm
// (Mac/MacMFC/Properties/PropertiesPageForm.h)
class CPropertiesManagerCtrl : public CStatic
{
public:
    void SetPageList(CListBox* list) { m_pageList = list; }
    CListBox* GetPageList() const { return m_pageList; }

    // Every paint of the bound label goes through OnDraw first.
    void InstallHandlers() override;
    // A dark blue band framed in black with the selected page's name in
    // white; the label paints as well.
    void OnDraw(CDC* pDC) override;

private:
    CListBox* m_pageList = nullptr;
};

// The two page behaviours the generic exchange cannot express: the zoom
// calibration length follows the display unit, and the autosave rule
// enables the counts it uses.
class CDPMExceptionalBehavior
{
public:
    // Control identifiers the behaviour watches.
    static constexpr int kUnitCombo = 48;
    static constexpr int kLengthEdit = 49;
    static constexpr int kFirstModeRadio = 112;
    static constexpr int kModeCount = 4;
    static constexpr int kMinutesEdit = 116;
    static constexpr int kMinutesSpin = 117;
    static constexpr int kActionsEdit = 118;
    static constexpr int kActionsSpin = 119;

    explicit CDPMExceptionalBehavior(CDialogPropertiesManager* dialog) : m_dialog(dialog) {}
    virtual ~CDPMExceptionalBehavior() = default;

    // Remembers the unit and mode now shown.
    void Prepare();
    void Execute(bool force);

private:
    int CheckedMode(int fallback) const;
    void ConvertUnits();

    CDialogPropertiesManager* m_dialog;
    int m_previousUnit = 0;
    int m_previousMode = 0;
};

class CDialogPropertiesManager : public CDialog
{
    DECLARE_DYNAMIC(CDialogPropertiesManager)
public:
    static constexpr unsigned int kTemplateId = 305;
    static constexpr int kPageListId = 2039;
    static constexpr int kTitleId = 2040;
    // The page whose form chooses the interface language (the preferences
    // register it at start-up).
    static constexpr unsigned int kUserInterfacePage = 50002;

    // Makes the form of a page; the page forms register themselves by the
    // string identifier of their page title, and every dialog builds them
    // in the order of registration (a second registration of a title keeps
    // the first one's place).  A form that keeps a choice of its own
    // implements IPropertiesPageForm.
    using PageFormFactory = std::function<QWidget*(CDialogPropertiesManager*)>;
    static void RegisterPageForm(unsigned int titleId, PageFormFactory factory);
    static void UnregisterPageForm(unsigned int titleId);
    // Called after every commit, once the values are stored: the score
    // views take up the new settings.  None is installed until the score
    // editor installs one.
    static void SetCommitRefreshHook(std::function<void()> hook);

    CDialogPropertiesManager(bool defaultsFromProfile, int initialPage, CWnd* parent);
    ~CDialogPropertiesManager() override;

    void SetPropertiesManager(CPropertiesManager* set) { m_set = set; }
    CPropertiesManager* GetPropertiesManager() const { return m_set; }
    void SetParentWindow(CWnd* parent) { m_parentWindow = parent; }
    void SetCaption(const CString& caption) { m_caption = caption; }
    QWidget* GetPageForm(unsigned int titleId) const;
    // The titles of the forms this dialog built, in the order it built them.
    const std::vector<unsigned int>& GetPageFormOrder() const { return m_pageOrder; }

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnApply();
    void OnDefault();

    virtual void OnLbnSelchangeListPages();
    virtual void OnCommandRange(unsigned int controlId);
    // An up-down control moved: its buddy shows the new position, held to
    // the control's range, and the companion edit's item is told.
    virtual void OnRangeDeltaPos(unsigned int controlId, tagNMHDR* notification, long long* result);
    virtual void OnExceptionalBehavior();
    virtual void OnExceptionalBehaviorId(unsigned int controlId);
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;

    void UpdatePage();
    void UpdateValues();
    // Refreshes the auxiliary controls, then runs the data exchange.
    int UpdateData(int bSaveAndValidate = 1);
    bool UpdateSliderBuddy(CSliderCtrl* slider);
    void UpdateAuxControl(CPropertyItem* item, SWndDescr* description);
    void PaintAuxControl(CPropertyItem*, SWndDescr*, CDC*) {}
    void MakeQtConnections() {}

private:
    void BuildForm();
    void SelectInitialPage();
    void ExchangeItem(CDataExchange* pDX, CPropertyItem* item);
    void RunItemCommand(CPropertyItem* item);
    // The font or colour dialog over a font or 32-bit word item's dialog copy.
    void ChooseFont(CPropertyItem* item);
    void ChooseColour(CPropertyItem* item);
    // The forms that keep a choice of their own (IPropertiesPageForm).
    void ShowStoredChoices();
    void CommitChoices();

    bool m_defaultsFromProfile;
    int m_initialPage;
    CPropertiesManager* m_set = nullptr;
    CWnd* m_parentWindow = nullptr;
    CDPMExceptionalBehavior m_behavior{this};
    CString m_caption;
    CFont m_titleFont;
    CPropertiesManagerCtrl m_titleCtrl;
    CListBox* m_pageList = nullptr;
    std::map<unsigned int, QPointer<QWidget>> m_pageForms;
    std::vector<unsigned int> m_pageOrder;
};

} // namespace qn
