// The input of a recognition run: one item per page of an image file, and
// part-header items that mark where a new part of the score begins.  The
// document loads every page item before the run (its bitonal and grey
// images and the Leptonica picture the text engines read); the run hands
// the pages out in list order through the list's cursor.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/Text/QNPix.h"
#include "Score/Structure/AssociatedImage.h"

#include <functional>
#include <memory>
#include <vector>

namespace qn {

class CRecogList;

// Recognition run: the input list (Recognition/Run/RecogList.h: qn::CRecogItem with its loading,
// bitonal and grey holders and Leptonica picture, each page file decoded once (the picture of a PNG
// page made from Qt's decoding, of a grey TIFF page from the loading's, the part's scan taken from the
// bitonal page held), part headers with
// their sub-lists; qn::CRecogList with its cursor), the page record
// (Recognition/Run/RecognizedPageInfo.h) - the recognition dialog (Recognition/Run/RecognitionDlg.h:
// sorted page entries, part groups, moves, save as one TIFF written beside the target and renamed over
// it, the options as hidden settings; a framework dialog, form 11007 in
// Recognition/Run/RecognitionDlgForm.cpp, its buttons, list and tabs reaching the handlers through its
// message map; a PDF converter installed by the application) - the run and its workers
// (Recognition/Run/Recognition.h: page hand-out, loading, turning and release under the run's lock,
// the merge in list order; Recognition/Run/RecogThread.h: the page loop with the turned second attempt
// and the failed page's question) - the page entry (Recognition/Run/PageEntry.cpp: CallRecognition,
// FileConvert; a page on which the staff detection finds no stave, or staves that drift but agree on
// no skew, asks for its turn by the tilt of its ink, Recognition/Staff/PageTilt.h) - the symbol passes
// of a page (Recognition/Run/PageNotation.cpp: RecognizePageNotation, the neighbour rules) - the ossia
// stage (Recognition/Run/Ossia.cpp: FindOssias, five rows black over 70 % of a measure's area with
// gaps changing by at most a fifth made a stave of the page description, none on a full description of
// 36) - the second search for symbols left over (Recognition/Run/RecognitionDataCopy.h)
class CRecogItem
{
public:
    // An empty item: no path, page 0, no sub-list.
    CRecogItem();
    // An item for `page` (from 1) of the file `path`; with a sub-list
    // (taken) a part header, whose path is the part's name.
    CRecogItem(const char* path, int page, CRecogList* subList);
    ~CRecogItem();
    CRecogItem(const CRecogItem&) = delete;
    CRecogItem& operator=(const CRecogItem&) = delete;

    const CString& GetPath() const { return m_strPath; }
    // The file's name without its folder.
    CString GetName() const;
    int GetPage() const { return m_nPage; }
    bool IsGroup() const { return m_pSubList != nullptr; }
    CRecogList* GetGroup() const { return m_pSubList; }

    // Loads the page into the holders: true when the bitonal and grey
    // images and the picture are there.  Without `convert` the file is only
    // read into the loading holder.  An item loaded already is not read
    // again.
    bool LoadImage(bool convert);
    // Why the last LoadImage failed, for the user ("the file cannot be
    // decoded"); null after a load that succeeded or before any.
    const char* LoadFailure() const { return m_loadFailure; }
    // Whether the bitonal and grey holders hold pixels and the picture is
    // valid.
    bool IsLoaded() const;
    // The bitonal page, or null.
    IMGSTRUCT* GetImage() const { return m_bitonal.GetImage(); }
    // The bitonal page as the part's scan of it is read from the file (the
    // same rows, the file's count of pages and the page's resolution as the
    // file gives it), so that the score need not read the file again (nor
    // find another page there when the file changed since): the page as
    // loaded, also once turned; the image null when the page is not loaded
    // or was not read as a bitonal page.
    CScanAsRead ScanAsRead() const;
    // Turns the bitonal and grey pages by the angle (degrees): an 8-bit
    // grey page smoothly, the bitonal page then made from it again with the
    // loading's threshold (else both by shears); the bitonal page as loaded
    // is kept for ScanAsRead.
    void TurnPage(double angle);
    // Frees the bitonal and grey pages (the picture stays).
    void ReleasePages();

    CGear m_load;
    CGear m_bitonal;
    CGear m_grey;
    QNPix m_picture;

private:
    // The smooth turn of TurnPage: the grey page turned in place (false,
    // and the page unchanged, when it is not 8-bit grey), then the bitonal
    // page made from it (false, and the bitonal page unchanged, when a step
    // fails).
    bool TurnGreyPage(double angle);
    bool BitonalFromTurnedGrey();

    CString m_strPath;
    int m_nPage = 0;
    CRecogList* m_pSubList = nullptr;
    // What ScanAsRead gives besides the rows, kept from the loading, and
    // the bitonal page as loaded once it is turned.
    CGear m_bitonalBeforeTurn;
    bool m_bitonalAsInFile = false;
    bool m_bitonalInverted = false;
    // The grey level below which the grey page was made bitonal (the middle
    // of a bitonal file's two), for the bitonal page made again once turned.
    unsigned m_bitonalThreshold = 128;
    // Whether the grey page held ink light when it was turned last.
    bool m_greyInkLight = false;
    int m_filePageCount = 0;
    double m_fileResolution = 0.0;
    const char* m_loadFailure = nullptr;

    // LoadImage's work: null when the page loaded, else why not.
    const char* LoadPage(bool convert);
};

class CRecogList
{
public:
    CRecogList();
    // Deletes every item.
    virtual ~CRecogList();
    CRecogList(const CRecogList&) = delete;
    CRecogList& operator=(const CRecogList&) = delete;

    // Appends the item (taken; null allowed, it ends what GetNumElements
    // counts); returns it.
    CRecogItem* AddTail(CRecogItem* item);
    CRecogItem* AddElement(std::unique_ptr<CRecogItem> item) { return AddTail(item.release()); }
    // Inserts the item (taken) before index at (at the end when beyond).
    CRecogItem* InsertAt(int at, CRecogItem* item);
    // Removes and deletes every item; the cursor goes to null.
    void Empty();
    // The head item with the cursor past it; null for an empty list.
    CRecogItem* GetFirstElement();
    // Both cursor positions to the head; whether there is one.
    bool RewindToBeginning();
    // The item at the cursor, moving it on; null at the end.
    CRecogItem* GetNextElement();
    // The item after the given one, or null (does not move the cursor).
    CRecogItem* GetNextElement(const CRecogItem* item) const;
    // The item last returned, or null.
    CRecogItem* GetCurrentElement() const;
    // Removes and deletes the item last returned; the cursor goes on from
    // where it stood.
    void RemoveCurrentElement();
    // The items from the head up to the end or the first null item.
    int GetNumElements() const;
    // Every item, in order (null items included).
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CRecogItem* GetAt(int i) const;
    // Takes the item at i out of the list without deleting it.
    CRecogItem* DetachAt(int i);

    // The largest page width and height seen, in inches (set by the
    // document before the run).
    double m_dMaxPageWidth = 0.0;
    double m_dMaxPageHeight = 0.0;

private:
    std::vector<CRecogItem*> m_items;
    int m_nextPos = -1;     // index read next, -1 none
    int m_currentPos = -1;  // index of the item last returned, -1 none
};

// Loads the page items (LoadImage with conversion) side by side on up to
// `workers` threads, the calling thread waiting: a page is read, made
// bitonal and cleaned on its own, so the pages of a long scan take their
// cores.  `pageDone` runs on the calling thread once a page is loaded or
// failed, in no set order; when it returns false the pages not begun are
// left unloaded and the call returns false (after the pages begun ended).
bool LoadPagesSideBySide(const std::vector<CRecogItem*>& items, int workers, const std::function<bool()>& pageDone);

} // namespace qn
