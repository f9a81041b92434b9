// Crash-recovery copies of an open score.  Each document keeps one copy,
// "recover%04d.enf" in the auto-save folder, rewritten every few minutes or
// every few edits as the user's save rule says (setting 112: 0 by minutes,
// 1 by edits, 2 whichever comes first, 3 never; 116 minutes and 118 edits,
// below 1 read as 1), and deleted when the document closes or its work is
// saved.  A copy still
// there at start belongs to a run that ended abnormally: the program offers
// to open such copies as new, unsaved documents, one after the other, with
// one question for each copy.
//
// The folder is "$TEMP/Autosave" when TEMP is set, otherwise "Autosave" in
// the user's application data; it is made with mode 0700 and used only when
// it is a directory of the user's own and not a link (else the application
// data one is used).  Its path is bytes as the file system keeps them.  Only
// regular files of the user's own named recover + four digits + .enf, whose
// lock is not held by a running instance, are offered or deleted; every live
// copy holds a lock on a file beside it.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <functional>
#include <memory>
#include <string>

namespace qn {

class CQuillatone4Doc;

class CAutoSave
{
public:
    static constexpr unsigned kSaveRuleSetting = 112;
    static constexpr unsigned kMinutesSetting = 116;
    static constexpr unsigned kActionsSetting = 118;
    static constexpr unsigned kLastFileNumberSetting = 1537;  // hidden
    enum SaveRule { kByMinutes = 0, kByActions = 1, kWhicheverFirst = 2, kNever = 3 };

    // Takes the next file number: (setting 1537 + 1) modulo 10000, skipping
    // numbers whose copy is still in the folder, and writes it back.
    CAutoSave();
    // Deletes the document's copy.
    ~CAutoSave();

    CAutoSave(const CAutoSave&) = delete;
    CAutoSave& operator=(const CAutoSave&) = delete;

    void SetDocument(CQuillatone4Doc* document) { m_pDocument = document; }
    int GetFileNumber() const { return m_nFileNumber; }
    const CString& GetFileName() const { return m_fileName; }

    // The folder with a final "/", made when missing; empty when no folder
    // of the user's own can be had.
    static CString GetAutoSaveDir();
    CString CreateFullFileName() const;
    CString GetDocFilePath() const { return CreateFullFileName(); }
    static CString CreateAllFilesMask();

    // Writes the copy (atomically; a failed write keeps the previous copy
    // and is not reported).
    void AutoSave();
    // One recorded, undone or redone edit; one minute of the document's timer.
    void ActionAutoSave();
    void TimerAutoSave();
    int GetActionCount() const { return m_nActionCounter; }
    int GetTimerCount() const { return m_nTimerCounter; }

    // Deletes the document's copy, when it holds one (it wrote it or took
    // it over); the static form deletes a copy at a path when it is one of
    // ours.  Failures are ignored.
    void Delete();
    static void Delete(const CString& path);

    // Whether the folder holds a copy to offer.
    static bool IsAnythingToRetrieve();
    // Offers the next copy not yet offered in this run, with a question of
    // its own: Yes opens it as a new, unsaved document, which takes the copy
    // and its lock as its own (AdoptRetrievedCopy) and so deletes it only
    // when its work is saved or it is closed; the next is offered when that
    // document has shown.  A copy that cannot be opened stays and the next
    // is offered at once; No deletes it and offers the next.
    static void Retrieve();
    // The copy Retrieve is opening becomes this document's copy, with its
    // lock: later copies of the document are written over it.  False (and
    // nothing changes) when Retrieve is not opening that path.
    bool AdoptRetrievedCopy(const CString& path);
    // Posts the offer of the next copy to the GUI thread.
    static void RetrievingFinished();

    // The copy being retrieved.
    static CString actfilename;

    // Opens a recovery copy as a new, unsaved document; true when a
    // document holds it.  The application's File New road sets it.
    using RetrieveOpener = std::function<bool(const CString& path)>;
    static void SetRetrieveOpener(RetrieveOpener opener);
    // Forgets the copy being retrieved and the copies offered (a new run).
    static void ResetRetrieval();

    // The lock of a copy: held by one open file of one process at a time,
    // and released with the process however it ends.  The lock file goes
    // when a held lock is released.
    class CopyLock
    {
    public:
        explicit CopyLock(const std::string& copy);
        ~CopyLock();
        CopyLock(const CopyLock&) = delete;
        CopyLock& operator=(const CopyLock&) = delete;
        bool IsHeld() const { return m_fd >= 0; }

    private:
        std::string m_path;
        int m_fd = -1;
    };

private:
    // Takes the lock of a copy not in the folder yet, from the document's
    // number on; false when none can be had.
    bool ReserveCopy();

    CQuillatone4Doc* m_pDocument = nullptr;
    int m_nActionCounter = 0;
    int m_nTimerCounter = 0;
    int m_nFileNumber = 0;
    CString m_fileName;
    // Held from the first copy on, so that no other instance offers it.
    std::unique_ptr<CopyLock> m_pLock;
};

} // namespace qn
