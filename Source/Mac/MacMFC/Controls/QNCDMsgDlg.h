// The message box of the audio-CD writer: a message with an optional check
// box that stops later showings, and either an OK button or a Continue and
// Cancel pair; with ready-made exclamations, questions and errors.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qn {

class CQNCDMsgDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CQNCDMsgDlg)
public:
    static constexpr unsigned int kTemplateId = 61500;
    enum ControlId : int
    {
        kMessageId = 1046,
        kContinueId = 1048,
        kCheckBoxId = 1158,
        kCancelId = 20904
    };
    // Captions of the ready-made boxes in the string table.
    static constexpr unsigned int kExclamationCaption = 64147;
    static constexpr unsigned int kQuestionCaption = 64201;
    // Message-box styles of the plain boxes.
    static constexpr unsigned int kExclamationStyle = 48;
    static constexpr unsigned int kQuestionStyle = 36;
    static constexpr unsigned int kErrorStyle = 16;

    // The caption comes from the string table, the message from the string
    // table or as given; the data pointer is not used.
    CQNCDMsgDlg(CWnd* pParent, unsigned int nCaptionID, unsigned int nMessageID, void* pData, int bShowCheckBox);
    CQNCDMsgDlg(CWnd* pParent, unsigned int nCaptionID, const char* lpszMessage, void* pData, int bShowCheckBox);
    ~CQNCDMsgDlg() override;

    void Init(unsigned int nCaptionID, const char* lpszMessage, void* pData, int bShowCheckBox);

    // Title, check box and the buttons of the mode.
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Read the controls back, then end with 1 (continue) or 2 (cancel).
    void OnBnClickedContinueBtn();
    void OnBnClickedCancel();

    // Runs the dialog with the Continue and Cancel buttons.
    int DoModalContinue();

    const CString& GetMessageText() const { return m_strMessage; }
    const CString& GetCaption() const { return m_strCaption; }
    int IsContinueMode() const { return m_bContinueMode; }
    int GetCheck() const { return m_nCheck; }

    // Without pKeepShowing a plain exclamation box; with it this dialog, the
    // check box offered while *pKeepShowing is non-zero; afterwards
    // *pKeepShowing is 0 when the box was ticked, else 1.
    static void ShowExclamation(CWnd* pParent, unsigned int nMessageID, int* pKeepShowing = nullptr);
    static void ShowExclamation(CWnd* pParent, const char* lpszMessage, int* pKeepShowing = nullptr);
    static void ShowInformation(CWnd* pParent, unsigned int nMessageID, int* pKeepShowing = nullptr);
    // A yes/no box; its answer.
    static int ShowQuestion(CWnd* pParent, unsigned int nMessageID);
    static int ShowQuestion(CWnd* pParent, const char* lpszMessage);
    // This dialog with Continue and Cancel; true when it was continued.
    // *pKeepShowing as for ShowExclamation; without it no check box.
    static bool ShowQuestionContinue(CWnd* pParent, const char* lpszMessage, int* pKeepShowing);
    static void ShowError(CWnd* pParent, unsigned int nMessageID);
    static void ShowError(CWnd* pParent, const char* lpszMessage);

    DECLARE_MESSAGE_MAP()

protected:
    CString m_strMessage;
    CString m_strCaption;
    int m_bContinueMode = 0;
    int m_bShowCheckBox = 0;
    int m_nCheck = 0;
    CButton m_btnCheck;
    CButton m_btnOK;
    CButton m_btnCancel;
    CButton m_btnContinue;

private:
    void RegisterForm();
    // Runs the dialog and turns the check box into the keep-showing value.
    static int RunWithKeepShowing(CQNCDMsgDlg& dialog, int* pKeepShowing, bool continueMode);
};

} // namespace qn

namespace Ui {

// The form of the CD writer's message box.
class CQNCDMsgDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* labelMessage = nullptr;
    QCheckBox* checkBox = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QPushButton* btnContinue = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
