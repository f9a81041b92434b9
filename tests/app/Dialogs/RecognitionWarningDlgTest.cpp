// The two-answer warning: the caller's three texts on its form, and the
// answer of each button.
#include "../AppTestSupport.h"

#include "Dialogs/Recognition/RecognitionWarningDlg.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <string>

namespace qn {
namespace {

TEST(RecognitionWarningDlg, ShowsTheCallersTextsAndEndsWithTheButtonsAnswer)
{
    const struct
    {
        QDialogButtonBox::StandardButton button;
        int result;
    } cases[] = {{QDialogButtonBox::Ok, IDOK}, {QDialogButtonBox::Cancel, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        CRecognitionWarningDlg dialog(nullptr);
        dialog.m_strMessage = "The page is very small.\nRecognize it anyway?";
        dialog.m_strFirstButton = "Recognize";
        dialog.m_strSecondButton = "Scan Again";
        QString message;
        QString first;
        QString second;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant();
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                QWidget* form = running->GetSafeHwnd();
                message = form->findChild<QLabel*>(QStringLiteral("message"))->text();
                auto* box = form->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                first = box->button(QDialogButtonBox::Ok)->text();
                second = box->button(QDialogButtonBox::Cancel)->text();
                test::Click(running, c.button);
            }));
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(message, QStringLiteral("The page is very small.\nRecognize it anyway?"));
        EXPECT_EQ(first, QStringLiteral("Recognize"));
        EXPECT_EQ(second, QStringLiteral("Scan Again"));
    }
}

} // namespace
} // namespace qn
