// The questions after a scan: what becomes of the pages scanned into memory.
// CPostScanDlg answers 1 (save them and recognize), 1024 (open them in the
// image editor) or 2 (cancel: they are deleted); CPostScanUIDlg, which adds
// "Scan Next Page" (1025), gives the opposite codes to saving (1024) and
// opening (1).  CScanNextPage asks a page number with a Finish button (1024).
// Each asks the modal seam first (a Dialog request named after its class,
// answered with the code).
#pragma once

#include <QtWidgets/QDialogButtonBox>

class QDialog;
class QWidget;

namespace qn {

// One button of an after-scan form: its object name, caption, place in the
// button box and the code it ends the dialog with.
struct PostScanButton
{
    const char* objectName;
    const char* caption;
    QDialogButtonBox::ButtonRole role;
    int code;
};

class CPostScanDlg
{
public:
    static constexpr int kSaveAndRecognize = 1;
    static constexpr int kOpenInImageEditor = 1024;
    static constexpr int kCancel = 2;

    explicit CPostScanDlg(QWidget* parent = nullptr) : m_parent(parent) {}
    int DoModal();
    // Builds the form into the dialog (tests click its buttons).
    static void BuildForm(QDialog& dialog);

private:
    QWidget* m_parent;
};

class CPostScanUIDlg
{
public:
    static constexpr int kOpenInImageEditor = 1;
    static constexpr int kSaveAndRecognize = 1024;
    static constexpr int kScanNextPage = 1025;
    static constexpr int kCancel = 2;

    explicit CPostScanUIDlg(QWidget* parent = nullptr) : m_parent(parent) {}
    int DoModal();
    static void BuildForm(QDialog& dialog);

private:
    QWidget* m_parent;
};

class CScanNextPage
{
public:
    static constexpr int kFinish = 1024;

    explicit CScanNextPage(int pageNumber, QWidget* parent = nullptr) : m_pageNumber(pageNumber), m_parent(parent) {}
    int DoModal();

    int m_pageNumber;

private:
    QWidget* m_parent;
};

// What a closed after-scan dialog gives: its code, and Cancel for a window
// closed without a button.
int PostScanResult(int dialogResult);

} // namespace qn
