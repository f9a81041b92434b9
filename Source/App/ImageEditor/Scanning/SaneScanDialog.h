// Scanning with the scanner's own settings: the scanners SANE finds, an
// editor of the selected scanner's options (from its option descriptors),
// Scan, and "Finish".  Pages arrive in memory, one per Scan, in order; no
// outside program is started and no file is written, so the caller always
// takes the pages (a memory transfer, an empty file path).  Through the
// modal seam a Dialog request "CSaneScanDialog" is answered with the end
// code (no pages then).
#pragma once

#include "Mac/MacMFC/Core/String.h"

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

    // The dialog's steps (public for tests, which run them without showing
    // the dialog).
    void OnInitDialog();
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

    CScannerDeviceManager& m_manager;
    QWidget* m_parent;
    std::unique_ptr<QDialog> m_form;
    QComboBox* m_devices = nullptr;
    QTableWidget* m_options = nullptr;
    QLabel* m_status = nullptr;
    std::vector<IMGSTRUCT**> m_pages;
};

} // namespace qn
