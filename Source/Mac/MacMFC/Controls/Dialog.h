// The dialog base: a framework window whose Qt form is built for each run
// by the creation function the dialog registered, initialised (standard
// buttons, Escape, data exchange), run and destroyed again.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QMetaType>
#include <QtCore/QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace qn {

class CDialog;
class QNQtDialog;
struct DLGTEMPLATE;

// What a test's modal answerer may give for a dialog (request kind Dialog):
// an integer is the end code and nothing is shown; an action makes the
// dialog run for real and is called with the dialog once its modal loop
// runs (it clicks, types, closes ...); anything else runs the dialog as
// usual.
using DialogModalAction = std::function<void(CDialog*)>;

// A modal warning box over the main window saying that a dialog without a
// form cannot be shown; returns when it is closed.
void ShowNoFormMessage();
// Its text.
constexpr const char* kNoFormMessage = "This dialog has no form and cannot be shown.";

class CDialog : public QObject, public CWnd
{
    Q_OBJECT
    DECLARE_DYNAMIC(CDialog)
public:
    using CreationFunction = std::function<QNQtDialog*()>;

    enum SizeConstraint { kNone = 0, kFixed = 1, kMinimum = 2, kMaximum = 3 };

    // The identifier given to a dialog made without template (all bits set).
    static constexpr unsigned int kNoHelpId = 0xFFFFFFFFu;

    CDialog();
    CDialog(const char* lpszTemplateName, CWnd* pParentWnd);
    CDialog(unsigned int nIDTemplate, CWnd* pParentWnd);
    explicit CDialog(CWnd* pParentWnd);
    ~CDialog() override;

    // Registers the form's creation function under a new key, which becomes
    // the dialog's help identifier.  Each concrete dialog with a form calls
    // it once in its constructor; a later call replaces the earlier function.
    // The dialog builds its forms with the function it registered itself and
    // with no other: a template or help identifier that happens to equal
    // another dialog's key never reaches that dialog's function.
    void DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(CreationFunction fn);
    // Whether a creation function is registered under the key.
    static bool HasCreationFunction(unsigned int key);
    // The widget given, or the main window's widget for null.
    static QWidget* MainWindowIfNull(QWidget* widget);

    // --- Running ---------------------------------------------------------

    // Modeless: builds and initialises the form; the caller shows it and
    // destroys the window.  FALSE when no form is registered.
    virtual int Create(const char* lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual int Create(unsigned int nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual int CreateIndirect(const DLGTEMPLATE* lpDialogTemplate, CWnd* pParentWnd = nullptr,
                               void* lpDialogInit = nullptr);
    virtual int CreateIndirect(void* hDialogTemplate, CWnd* pParentWnd = nullptr);
    int CreateIndirect(const DLGTEMPLATE* lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit, void* hInst);
    int CreateIndirect(void* hDialogTemplate, CWnd* pParentWnd, void* hInst);
    // Runs the dialog modally; its end code (1 OK, 2 Cancel, -1 when the
    // initial data exchange failed, or what a handler gave EndDialog).
    virtual int DoModal();
    void EndDialog(int nResult);
    int GetEndCode() const { return m_nEndCode; }
    // The Qt dialog of the running form, or null.
    QNQtDialog* GetQDialog() const;

    virtual int OnInitDialog();
    virtual void OnSetFont(CFont*) {}
    virtual void OnOK();
    virtual void OnCancel();
    void OnClose() override;

    // --- Size -----------------------------------------------------------

    void SetSizeConstraint(SizeConstraint width, SizeConstraint height);
    void SetWidthConstraint(SizeConstraint width) { m_eWidthConstraint = width; }
    void SetHeightConstraint(SizeConstraint height) { m_eHeightConstraint = height; }
    // Fits the form to its contents and applies the constraints.
    void AdjustSize();
    void SaveGeometry();
    void RestoreGeometry();

    // --- Routing ----------------------------------------------------------

    int PreTranslateMessage(tagMSG* pMsg) override;
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // --- Live dialogs ------------------------------------------------------

    static CDialog* GetFirstDialog() { return sm_pFirstDialog; }
    CDialog* GetNextDialog() const { return m_pNextDialog; }
    void AddDialog();
    void RemoveDialog();

    // --- Compatibility members ------------------------------------------------

    int InitModalIndirect(void* hDialogTemplate, CWnd* pParentWnd = nullptr);
    int InitModalIndirect(const DLGTEMPLATE* lpDialogTemplate, CWnd* pParentWnd = nullptr,
                          void* lpDialogInit = nullptr);
    QWidget* PreModal();
    void PostModal() {}
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd*) {}
    void SetDefID(unsigned int nID);
    unsigned int GetDefID() const;
    void MapDialogRect(LPRECT) const {}
    int CheckAutoCenter() override { return 0; }
    virtual void PreInitDialog() {}
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    virtual LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    virtual LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    // The help context only: the dialog keeps its creation function.
    void SetHelpID(unsigned int nIDR) { m_nIDHelp = nIDR; }
    unsigned int GetHelpID() const { return m_nIDHelp; }
    void ZeroInit();

    void OnPaint() override {}
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnMButtonDown(unsigned int nFlags, CPoint point) override;
    void OnMButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnRButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

protected:
    // Whether this dialog registered a creation function.
    bool HasRegisteredForm() const { return m_nFormKey != 0; }
    // The modal run after the seam was asked: builds the form, runs it
    // (calling the action, when given, inside its loop) and gives the end
    // code.  For dialogs that ask the seam in their own way.
    int RunModal(const DialogModalAction& action);
    // Tags the standard buttons of the form's button box with their
    // identifiers, then connects OK, Cancel and Close to the handlers.
    void SetButtonBoxIDs();
    void MakeQtConnections();

    // The help context; the registry key when the dialog registered a
    // creation function and nothing replaced it since.
    unsigned int m_nIDHelp = 0;
    // A name, or an integer identifier of at most 0xFFFF carried in the pointer.
    const char* m_lpszTemplateName = nullptr;
    void* m_hDialogTemplate = nullptr;
    const DLGTEMPLATE* m_lpDialogTemplate = nullptr;
    void* m_lpDialogInit = nullptr;
    int m_nEndCode = 2;
    CDialog* m_pNextDialog = nullptr;
    SizeConstraint m_eWidthConstraint = kNone;
    SizeConstraint m_eHeightConstraint = kNone;
    std::vector<unsigned char> m_savedGeometry;

private:
    bool HasTemplate() const;
    // The creation function this dialog registered, or null.
    const CreationFunction* RegisteredForm() const;
    // Builds the form with the registered function; false when it gave none.
    bool BuildForm(const CreationFunction& create);
    void ShowNoForm() const;
    // The part of the run after the form exists; the end code.
    int RunForm(const DialogModalAction& action);

    // Set by EndDialog; a run whose dialog ended while it was initialised
    // does not enter the Qt loop.
    bool m_bEnded = false;
    // The key of the creation function this dialog registered; 0 for none.
    unsigned int m_nFormKey = 0;

    static CDialog* sm_pFirstDialog;
};

} // namespace qn

Q_DECLARE_METATYPE(qn::DialogModalAction)
