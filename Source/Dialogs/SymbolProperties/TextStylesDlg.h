// The text styles dialog ("Text style") over a copy of a score's text style
// table: a style's font, colour and frame changed, styles added, user styles
// deleted, a style stored in the user's library and styles taken from it.
// OK writes the result into the given table; the caller applies it.
//
// CTextStyleDlgInterface runs it for a score: after OK, in one step "Change
// text styles", the texts of deleted styles go to style 0, the score's table
// is replaced and the chosen style goes to the selected texts.  A deleted
// style keeps its entry in the score's table.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <vector>

namespace qn {

class CScore;
class CScoreOperator;

// The preview of a style: the sample text (or the style's name) drawn in
// the style on white.
class CTextCtrl : public CStatic
{
    DECLARE_DYNAMIC(CTextCtrl)
public:
    void OnDraw(CDC* pDC) override;

    CString m_strText;
    int m_nStyle = 0;
    const CETextStyleMgr* m_pStyles = nullptr;  // not owned
};

class CTextStylesNewDlg : public CDialog
{
    DECLARE_DYNAMIC(CTextStylesNewDlg)
public:
    static constexpr unsigned int kTemplateId = 209;
    static constexpr int kName = 1152;

    explicit CTextStylesNewDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};

class CTextStylesDlg : public CDialog
{
    DECLARE_DYNAMIC(CTextStylesDlg)
public:
    static constexpr unsigned int kTemplateId = 208;
    static constexpr int kList = 1120;
    static constexpr int kPreview = 1076;
    static constexpr int kAddStyle = 1024;
    static constexpr int kModifyStyle = 1025;
    static constexpr int kDeleteStyle = 1026;
    static constexpr int kSelectColor = 1027;
    static constexpr int kToLibrary = 2012;
    static constexpr int kFromLibrary = 2016;
    static constexpr unsigned int kStandardStyleString = 34000;
    static constexpr unsigned int kDeleteStyleString = 34001;
    static constexpr unsigned int kStyleExistsCaption = 63061;
    static constexpr unsigned int kStyleExistsString = 63062;
    static constexpr unsigned int kStyleAddedString = 63063;
    static constexpr unsigned int kSampleString = 45000;
    static constexpr unsigned int kFontDialogFlags = 262401;
    static constexpr int kLyricStyle = 1;
    static constexpr int kMaxNameBytes = 63;

    CTextStylesDlg(CETextStyleMgr* styles, const CString& sample, CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void InstallHandlers() override;

    virtual void OnSelChange();
    virtual void OnAddStyle();
    virtual void OnModifyStyle();
    virtual void OnModifyStyleSelectColor();
    virtual void OnModifyStyleAttributes();
    virtual void OnDeleteStyle();
    virtual void OnBnClickedToLibraryButton();
    virtual void OnBnClickedFromLibraryButton();

    // A name cut to the bytes a style's name holds, at a whole UTF-8
    // character.
    static CString CutName(const CString& name);

    int m_nCurStyle = 0;
    bool m_bFixedSelection = false;
    // The given table's indices of the deleted given styles, in order.
    std::vector<int> m_aDeleted;
    const CETextStyleMgr& GetWorkingCopy() const { return m_working; }
    const CTextCtrl& GetPreview() const { return m_preview; }

private:
    void ApplyEnableRule();
    void Repaint();
    bool IsGiven(int index) const { return index <= m_nLastGiven; }
    void AppendToList(int index);

    CETextStyleMgr* m_pGiven;  // not owned
    CETextStyleMgr m_working;
    int m_nCount = 0;
    int m_nLastGiven = -1;
    CString m_strSample;
    std::vector<int> m_aTableIndex;
    CListBox m_list;
    CTextCtrl m_preview;
    CButton m_saveButton;
};

class CTextStyleDlgInterface
{
public:
    CTextStyleDlgInterface(CScore* score, CScoreOperator* op) : m_pScore(score), m_pOperator(op) {}
    // The chosen style's index after OK, -1 after Cancel; `fixed` keeps the
    // selection to the given style.
    int ProcessTextStyleDlg(int style, bool fixed);

private:
    CScore* m_pScore;
    CScoreOperator* m_pOperator;
};

} // namespace qn
