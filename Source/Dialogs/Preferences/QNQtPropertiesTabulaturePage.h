// A tablature page form (note values, TAB number timer) that no preference
// set declares and nothing opens.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesTabulaturePage : public QWidget
{
public:
    explicit QNQtPropertiesTabulaturePage(QWidget* parent = nullptr);
};

} // namespace qn
