// A small modal window without a frame that shows the product logo and one
// line of text while the program waits for work it cannot show progress
// for (loading audio plug-ins, making a plug-in's view).  The caller posts
// the work to the GUI thread, runs the dialog with exec, and the work
// closes it when it is done.
#pragma once

#include "Mac/MacMFC/Controls/QNQtUI.h"

#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {

// The splash dialog qn::QNQtSplashDialog (Mac/MacMFC/Controls/QNQtSplashDialog.h): logo and one
// message line for waits without progress; nothing shows it yet (the plug-in host waits under the
// timer core's lock, where a modal loop cannot run)
class QNQtSplashDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* logoLabel = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QLabel* label = nullptr;

    void setupUi(QWidget* dialog);
    void retranslateUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CString;

class QNQtSplashDialog : public QDialog
{
public:
    // Modal and frameless, with the logo; the message reads
    // "Initializing Plug-in" until SetMessage changes it.
    explicit QNQtSplashDialog(QWidget* parent = nullptr);
    ~QNQtSplashDialog() override;

    // The message line, from UTF-8; takes effect at once.
    void SetMessage(const CString& text);

    const Ui::QNQtSplashDialog& Form() const { return m_form->GetForm(); }

    // The logo in the resources bundle (500 x 116).
    static constexpr const char* kLogo = ":/logo/QuillatoneWide.png";

private:
    std::unique_ptr<QNQtUIImpl<Ui::QNQtSplashDialog>> m_form;
};

} // namespace qn
