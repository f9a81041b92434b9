// The threshold dialog of the conversion to black and white: a slider of
// the grey level (1 to 254) below which a pixel becomes ink, "Apply to all
// pages" when the document has several, and Preview, OK and Cancel.
//
// It runs through the modal seam: an answerer receives a Dialog request
// named "CThresholdDlg" whose detail is the starting threshold and answers
// an int result, or a list {result, threshold, all pages}.
#pragma once

namespace qn {

class CThresholdDlg
{
public:
    static constexpr int kPreview = 2012;
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 254;

    CThresholdDlg(int threshold, bool showAllPages, bool showDescription);

    // IDOK, IDCANCEL or kPreview.
    int DoModal();

    int GetThreshold() const { return m_threshold; }
    bool GetAllPages() const { return m_allPages; }

private:
    int m_threshold;
    bool m_showAllPages;
    bool m_showDescription;
    bool m_allPages = true;
};

// The question of the page loader for a grey page read as black and white:
// the threshold the user sets, or the proposed one when cancelled.
int AskThresholdDialog(int proposed);

} // namespace qn
