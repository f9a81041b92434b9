#include "Dialogs/Preferences/QNQtPropertiesEnf2PdfPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesEnf2PdfPage::QNQtPropertiesEnf2PdfPage(CDialogPropertiesManager*, QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesEnf2PdfPage", 608, 451);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "ENF to PDF conversion");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(form.Label(group, "label", "Drive for 'Save as PDF' option"), 0, 0);
    grid->addItem(WideSpacer(), 0, 1);
    grid->addWidget(form.Make<QComboBox>(group, "cbDriverOption"), 0, 2);
    grid->addWidget(form.Label(group, "label_2", "Printer name for 'other'"), 1, 0);
    auto* printerRow = new QHBoxLayout;
    printerRow->setObjectName(QStringLiteral("horizontalLayout"));
    printerRow->addItem(WideSpacer());
    printerRow->addWidget(form.Button(group, "btnPrinterName", "Choose"));
    grid->addLayout(printerRow, 1, 2);
    grid->addItem(TallSpacer(), 2, 2);
    grid->addWidget(form.Button(group, "btnCutePDF", "Click here to install CutePDF"), 3, 2);
    grid->addWidget(form.Button(group, "btn995", "Click here to install PDF995"), 4, 2);
    grid->addWidget(form.Button(group, "btnPDFCreator", "Click here to install PDFCreator"), 5, 2);
    pageLayout->addWidget(group);
}

} // namespace qn
