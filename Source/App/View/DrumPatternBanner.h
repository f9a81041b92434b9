// The banner a score view shows at its top when its part is a single
// percussion staff: open the percussion map, save the drum pattern, or put
// the banner away.
#pragma once

#include <QtWidgets/QWidget>

class QGridLayout;
class QPushButton;

namespace qn {

class QNQtAction;

namespace Ui {

// The banner's form: a row of three buttons between spacers.
class CDrumPatternBanner
{
public:
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnOpenMap = nullptr;
    QPushButton* btnSavePattern = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

class CDrumPatternBanner : public QWidget
{
public:
    // Commands of the two buttons: the percussion map and the automatic
    // drum track pattern.
    static constexpr unsigned int kOpenMapCommand = 22446;
    static constexpr unsigned int kSavePatternCommand = 22466;

    explicit CDrumPatternBanner(QWidget* parent = nullptr);

    // Places a banner at the top of the viewport of `view` (a scroll area's
    // viewport, or the widget itself) and shows it.
    static CDrumPatternBanner* ShowOn(QWidget* view);

    const Ui::CDrumPatternBanner& GetForm() const { return m_ui; }

private:
    // The button triggers the command's action and is enabled as the
    // action is (disabled when no one registered the command).
    void Bind(QPushButton* button, unsigned int command);

    Ui::CDrumPatternBanner m_ui;
};

} // namespace qn
