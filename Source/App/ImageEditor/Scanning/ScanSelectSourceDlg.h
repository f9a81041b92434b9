// The choice of a scanner: "Select Source" lists the scanners the device
// manager knows (refreshed when the list is empty or old, and on Refresh)
// and stores the chosen one as the default scanner; "Select Scanner" tells
// how to scan with other programs on this system and offers to keep the
// choice.  Through the modal seam "CScanSelectSourceDlg" is answered with
// the end code, or a list {code, row chosen}; "CSelectScannerDlg" with the
// end code, or a list {code, keep the choice}.
#pragma once

#include <QtCore/QString>

#include <memory>

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace qn {

class CScannerDeviceManager;

class CScanSelectSourceDlg
{
public:
    static constexpr int kDotsTimer = 8;

    CScanSelectSourceDlg(CScannerDeviceManager& manager, QWidget* parent);
    ~CScanSelectSourceDlg();

    // 1 after OK (the default scanner stored), 2 after Cancel.
    int DoModal();

    // The dialog's steps (public for tests, which run them without showing
    // the dialog).
    void OnInitDialog();
    void RefreshDeviceList();
    void UpdateDeviceList();
    void OnTimer(int id);
    // Stores the selected scanner (the first listed when none is selected)
    // as the default.
    void OnOK();

    QDialog* GetForm() const { return m_form.get(); }
    QListWidget* GetList() const { return m_list; }
    QLabel* GetStatus() const { return m_status; }
    // What the status says when the list is empty: no scanner, and how
    // SANE finds one.
    static QString NoScannerText();
    QPushButton* GetRefreshButton() const { return m_refresh; }

private:
    CScannerDeviceManager& m_manager;
    QWidget* m_parent;
    std::unique_ptr<QDialog> m_form;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_refresh = nullptr;
    QTimer* m_timer = nullptr;
};

class CSelectScannerDlg
{
public:
    explicit CSelectScannerDlg(QWidget* parent = nullptr) : m_parent(parent) {}
    // 1 when "Select Scanner" is pressed, 2 when the window is closed.
    int DoModal();
    // Builds the form into the dialog (tests read its texts).
    static void BuildForm(QDialog& dialog);

    int m_neverShowAgain = 0;

private:
    QWidget* m_parent;
};

} // namespace qn
