// Scanning with the scanner's own settings: the scanners SANE finds, an
// editor of the selected scanner's options (from its option descriptors),
// the page sizes that set the scan area, Scan, and "Finish".  At its opening
// it advises the settings that suit printed music until the user ticks the
// advice's check box (hidden setting 8360).  Pages arrive in memory, one per Scan, in order; no
// outside program is started and no file is written, so the caller always
// takes the pages (a memory transfer, an empty file path).  Through the
// modal seam a Dialog request "CSaneScanDialog" is answered with the end
// code (no pages then).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qn {

class CScannerDeviceManager;
struct IMGSTRUCT;

// Scanning (program layer, in qn_app; see "Scanning"): the SANE dialog of the scanner's own settings
// (App/ImageEditor/Scanning/SaneScanDialog.h), scanned pages saved as one TIFF file
// (App/ImageEditor/Scanning/ScannedPages.h), the scanner device manager with its back-end interface,
// signals and clock (App/ImageEditor/Scanning/ScannerDeviceManager.h,
// App/ImageEditor/Scanning/ScannerDeviceManagerPimpl.h, App/ImageEditor/Scanning/ScannerSignals.h,
// App/ImageEditor/Scanning/ScanClock.h), the back end over SANE
// (App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h, libsane), the scan dialog with its rules,
// flows and skew measurement (App/ImageEditor/Scanning/ScanDlg.h), the source selection and advice
// (App/ImageEditor/Scanning/ScanSelectSourceDlg.h), the waiting dots
// (App/ImageEditor/Scanning/IncreaseNumberOfDots.h) and the after-scan questions
// (App/ImageEditor/Scanning/PostScanDlg.h). - Tests in tests/scanning (qn_scanning_tests, with SANE's
// test and pnm scanners and scanimage)
class CSaneScanDialog
{
public:
    static constexpr int kMaxPages = 128;

    CSaneScanDialog(CScannerDeviceManager& manager, QWidget* parent);
    // Frees the pages not taken.
    ~CSaneScanDialog();
    CSaneScanDialog(const CSaneScanDialog&) = delete;
    CSaneScanDialog& operator=(const CSaneScanDialog&) = delete;

    // 1 after Finish, 2 after Cancel or a closed window.
    int DoModal();
    bool IsFileBasedTransfer() const { return false; }
    CString GetImageFilePath() const { return CString(); }
    // The pages in arrival order (image handles; the caller takes them,
    // after which the dialog holds none).
    std::vector<IMGSTRUCT**> TakeImagePages();
    int GetNumberOfPages() const { return static_cast<int>(m_pages.size()); }

    // Hidden setting: the advice is shown at the opening while it is on.
    static constexpr unsigned int kAdviceSetting = 8360;

    // The page sizes offered for the scan area, in the order of the page
    // forms: name and size in inches.
    struct PageSize
    {
        QString name;
        double width = 0;
        double height = 0;
    };
    static std::vector<PageSize> LoadPageSizes();

    // The dialog's steps (public for tests, which run them without showing
    // the dialog).
    void OnInitDialog();
    // The advice on the scanner's settings, while setting 8360 is on; its
    // ticked check box turns the setting off.
    void ShowAdvice();
    // Sets the scan area to the page size of the row of the page-size list
    // from the bed's top-left corner; false when the scanner has no such
    // area or refused it.
    bool SelectPageSize(int row);
    QComboBox* GetPageSizeList() const { return m_pageSizes; }
    // Selects the scanner of the row of the device list and shows its
    // options.
    void SelectDevice(int row);
    // Sets the option of the table row from its edited text; the table
    // shows the scanner's value afterwards (the old one when refused).
    bool ApplyOption(int row, const QString& value);
    // One page scanned and kept; false when none came.
    bool OnScan();
    QTableWidget* GetOptionTable() const { return m_options; }
    QComboBox* GetDeviceList() const { return m_devices; }
    QLabel* GetStatus() const { return m_status; }

private:
    void ShowOptions();
    // Selects the page size the scan area has now (none when it has another).
    void ShowPageSize();

    CScannerDeviceManager& m_manager;
    QWidget* m_parent;
    std::unique_ptr<QDialog> m_form;
    QComboBox* m_devices = nullptr;
    QComboBox* m_pageSizes = nullptr;
    QTableWidget* m_options = nullptr;
    QLabel* m_status = nullptr;
    std::vector<IMGSTRUCT**> m_pages;
};

} // namespace qn
