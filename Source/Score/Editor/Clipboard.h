// The score clipboard: copied score material kept for pasting.  One belongs
// to the application; the editing context's Copy and Cut fill it, and a few
// tasks keep one of their own for a moment (a part's staves copied one at a
// time).
//
// The material is a complete private score with one part, the clipboard
// part.  A copy passes the marked objects of a part through the score file
// format in memory: the part saves what is marked to copy, a reader loads
// the records back as new objects, and these are connected, trimmed,
// cleaned of empty systems and staves and given fresh identifiers from the
// private score's own generator (never reset, so identifiers keep growing
// from copy to copy).  The clipboard holds no document: the private score
// reaches its generator without one, and its operators work on it alone.
//
// The score clipboard's paste (CClipboard::Paste, ClipboardPaste.cpp) runs
// each paste as one edit "Paste" (44093): into a part's systems at a barline
// (merged into the systems there, inserted before or after the barline, or
// replacing what the systems hold; the paste options dialog CDialogPaste,
// Dialogs/Editing/, asks first when the clipboard's show flag and setting 80
// allow, through the runner the application installs), into a measure at a
// position (the clipboard's first content lands at the place, leading clefs
// and empty columns before it; replacing clears each row's covered range, a
// row of clefs only clears nothing), and into a staff for callers with an edit
// of their own. The clipboard's voices and text styles are merged into the
// target score first and only those the pasted music uses stay, appended after
// the target's own: a voice the full target table cannot take is pasted as
// voice 0. The association map is cleared for each paste, so two pastes of one
// copy share nothing.
#pragma once

#include "Score/Operations/PasteAssociationsMap.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPixmap;

namespace qn {

class CMeasure;
class CPart;
class CScore;
class CScoreObjectList;
class CScoreOperator;
class CStaff;
class CSystemManager;

// The system clipboard's type of the clipboard's score (ENF file bytes).
constexpr const char* kClipboardScoreMimeType = "application/x-quillatone-enf";
// ENF bytes from the system clipboard larger than this are refused unread.
constexpr std::size_t kMaxClipboardScoreBytes = 64u * 1024u * 1024u;

class CClipboard
{
public:
    CClipboard();
    ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    // Empties the clipboard: the part, the private score and its generator go.
    void Kill();
    // Whether a paste of systems may ask how to paste (initially it may).
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    bool GetShowDialog() const { return m_bShowDialog; }
    // True when there is nothing to paste.
    bool IsEmpty() const { return m_pPart == nullptr; }

    // Marks the selected objects of every part for copying; the number of
    // parts that hold something marked.  Cut and Copy copy only when it is 1.
    int SelectedToCopy(CScore* score);
    // The same for one part: whether it holds something marked.
    bool SelectedToCopy(CPart* part);

    // Replaces the content with the objects of the part marked to copy.
    // Spanning symbols are trimmed to the copied music; empty systems and
    // staves go when the flags say so.  A copy that leaves no staff or no
    // system empties the clipboard.
    void Copy(CPart* part, bool removeEmptySystems, bool removeEmptyStaves);
    // As Copy, but keeps only the staff at `staffIndex` of the part's staves
    // (ossias count), trims nothing, keeps empty staves and never empties
    // the clipboard: an index that names no staff leaves systems only.
    void CopyOneStaff(CPart* part, bool removeEmptySystems, int staffIndex);
    // As CopyOneStaff, with every staff kept.
    void CopyEveryStaff(CPart* part, bool removeEmptySystems);
    // Turns the clipboard part's multi-measure rests into single measures.
    void ConvertMultiRestsToMeasures();

    // The private score and the clipboard part (null when empty).
    CScore* GetScore() const { return m_pScore.get(); }
    CPart* GetPart() const { return m_pPart; }
    CPasteAssociationsMap* GetAssociationsMap() { return &m_AssociationsMap; }
    ClipboardData* GetData() { return &m_Data; }

    // The private score as a score file, for another process; empty when
    // there is nothing to paste.
    std::vector<char> SaveToBytes() const;
    // Replaces the content with a score file from outside (untrusted).  The
    // bytes are read within the file reader's bounds and must hold exactly
    // one part with a staff and a system; more than kMaxClipboardScoreBytes
    // are not read.  Damaged or unusable data shows string 162 and leaves
    // the clipboard as it was.  True when the content was replaced.
    bool LoadFromBytes(const char* bytes, std::size_t size);

    // The system clipboard.  A copy puts the private score there, with the
    // picture of what was copied when given (a null picture is left out),
    // as one package replacing the clipboard's content.  False when there
    // is nothing to put or no system clipboard.
    bool PutOnSystemClipboard(const QPixmap* picture);
    // Before a paste: a score that another running program put on the
    // system clipboard, and that was not taken yet, becomes the content
    // (as LoadFromBytes).  A package of this program's own is not read
    // back.  False only when such a score was damaged: string 162 was
    // shown and the content is as it was.
    bool LoadFromSystemClipboard();

    // --- Paste (ClipboardPaste.cpp) -------------------------------------

    // The paste caption ("Paste").
    static constexpr unsigned int kCaptionPaste = 44093;
    // The setting that lets a paste of systems ask for the paste mode.
    static constexpr unsigned int kShowPasteDialogSetting = 80;

    // The dialog that asks how to paste systems lives above the score
    // model: the program installs the runner.  It edits the clipboard's
    // options and answers the dialog's end code (1 for OK).  Without a
    // runner the question counts as cancelled.
    using PasteDialogRunner = std::function<int(CClipboard* clipboard)>;
    static void SetPasteDialogRunner(PasteDialogRunner runner);

    // Pastes the clipboard's measures so that their first content lands at
    // a position (1/32768 of the measure's inside width) of the measure,
    // one edit "Paste"; with `replace` what the pasted stretch covers is
    // removed first.
    void Paste(CMeasure* target, unsigned long position, CScoreOperator* op, bool replace);
    // Pastes the clipboard's systems into the manager's part from a system
    // index on, one edit "Paste": merged into the systems there, as new
    // systems inserted before or after the barline, or replacing what the
    // systems there hold.  With the dialog allowed (the clipboard's flag
    // and the setting) the user chooses first; Cancel pastes nothing.
    // `replace` chooses replacing before the dialog opens.
    void Paste(CSystemManager* target, unsigned long systemIndex, CScoreOperator* op, bool replace);
    // Pastes the clipboard part's first staff (systems, measures, spanning
    // symbols) into the staff from a measure index on, with the caller's
    // options, inside the caller's edit.
    void Paste(CStaff* target, CScoreOperator* op, ClipboardData* data, int measureIndex);

    // The work of the first two entries once the options are settled.
    void ProcessPaste(CSystemManager* target, unsigned long systemIndex, CScoreOperator* op, ClipboardData* data);
    void ProcessPaste(CMeasure* target, unsigned long position, CScoreOperator* op, ClipboardData* data);

    // The clipboard's voices merged into the target's score (one change):
    // `voiceMap` (256 entries) gets each clipboard voice's index there, -1
    // where the target's table has no room; `before` and `after` the
    // target's voice count around the merge.  `untouched` is not used.
    void PasteVoicesPreprocessing(CSystemManager* target, CScoreOperator* op, int* voiceMap, int* untouched,
                                  int& before, int& after);
    // The merged voices (before..after-1) that `used` (256 counts) marks
    // stay, appended in order after the target's own; the others go, and
    // the target part's staves follow the new indexes.
    void PasteVoicesPostprocessing(CSystemManager* target, CScoreOperator* op, const int* used, int before,
                                   int after);
    // The same for text styles: both maps are emptied, `styleMap` gets
    // clipboard index -> target index.
    void PasteTextStylesPreprocessing(CSystemManager* target, CScoreOperator* op, std::multimap<int, int>* styleMap,
                                      std::multimap<int, int>* used, int& before, int& after);
    // Merged styles (before..after-1) that `used` holds as keys stay,
    // appended without gaps; the texts of the target part follow.
    void PasteTextStylesPostprocessing(CSystemManager* target, CScoreOperator* op,
                                       const std::multimap<int, int>* used, int before, int after);

private:
    // The steps of a copy, each on the working list of loaded objects.
    void CopyEverythingSelected(CPart* part, CScoreObjectList& list);
    // CopyOneStaff's copy of the staff at `*staffIndex`; every staff without one.
    void CopyStaves(CPart* part, bool removeEmptySystems, const int* staffIndex);
    void TrimLongSymbolsOnStaves(CScoreObjectList& list);
    void RemoveEmptySystems(CScoreObjectList& list, bool keepBetween);
    void RemoveEmptyStaves(CScoreObjectList& list);
    void RemoveInvalidChunks(CScoreObjectList& list);
    void RemoveAllStavesButOne(CScoreObjectList& list, int keep);
    // Takes the removed objects, and all the clipboard part no longer
    // holds, out of the working list.
    void TakeOut(CScoreObjectList& list, const CScoreObjectList& removed);
    // Fresh identifiers from the private score's generator, in list order.
    void Renumber(CScoreObjectList& list);
    // The private score, made on first use.
    CScore& PrivateScore();

    CPasteAssociationsMap m_AssociationsMap;
    bool m_bShowDialog = true;
    ClipboardData m_Data;
    // The private score owns the clipboard part through its part list.
    std::unique_ptr<CScore> m_pScore;
    CPart* m_pPart = nullptr;
    // The mark of the last package taken from another program.
    QByteArray m_takenPackage;
};

} // namespace qn
