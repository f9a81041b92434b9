// The expression dialog: an expression typed or picked from the dictionary
// by language, with the term's meaning shown below.  The caller sets
// m_strExpression before DoModal and reads it after OK.
#pragma once

#include "Dialogs/SymbolProperties/ExpressionList.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CExpressionDlg : public CDialog
{
    DECLARE_DYNAMIC(CExpressionDlg)
public:
    static constexpr unsigned int kTemplateId = 349;
    static constexpr int kExpression = 2036;
    static constexpr int kFirstLanguage = 1179;  // Italian; German, French, English follow
    static constexpr int kDefinition = 2092;

    explicit CExpressionDlg(CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnLangChange();
    virtual void OnExpressionChange();
    virtual void OnExpressionSelChange() { OnExpressionChange(); }

    const CExpressionList& GetDictionary() const { return m_dictionary; }

    CString m_strExpression;
    CString m_strDescription;
    // The dictionary's language chosen last (0 Italian), kept while the
    // program runs.
    static int m_nLanguage;

private:
    void FillBox();

    CExpressionList m_dictionary;
    CComboBox m_expressionBox;
    CStatic m_description;
};

} // namespace qn
