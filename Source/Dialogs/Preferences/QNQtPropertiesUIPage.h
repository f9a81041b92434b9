// The "User Interface" page of the program preferences.  So far it holds the
// interface language, which is no property: the properties dialog reads and
// sets the page's choice itself when it opens and when it commits.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtWidgets/QWidget>

class QComboBox;

namespace qn {

class QNQtPropertiesUIPage : public QWidget
{
public:
    explicit QNQtPropertiesUIPage(QWidget* parent = nullptr);
    ~QNQtPropertiesUIPage() override;

    // The name of the language chosen in the list.
    CString GetCurrentLanguage() const;
    // Chooses the language of that name; an unknown name changes nothing.
    void SetCurrentLanguge(const CString& name);

private:
    QComboBox* m_comboBoxLanguage = nullptr;
};

} // namespace qn
