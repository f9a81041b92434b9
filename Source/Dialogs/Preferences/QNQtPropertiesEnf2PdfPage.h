// The ENF-to-PDF page form: the PDF printer driver choice and installer
// offers.  No preference set declares it and nothing opens it; its buttons
// are wired to nothing.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesEnf2PdfPage : public QWidget
{
public:
    explicit QNQtPropertiesEnf2PdfPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
