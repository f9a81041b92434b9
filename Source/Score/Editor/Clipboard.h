// The score clipboard: copied score material kept for pasting.  One belongs
// to the application; the editing context's Copy and Cut fill it.  The
// material is a private score with one part (the clipboard part); pasting
// leaves it as it is, so it can be pasted any number of times.
#pragma once

#include "Score/Operations/PasteAssociationsMap.h"

#include <functional>
#include <map>

namespace qn {

class CMeasure;
class CPart;
class CScore;
class CScoreOperator;
class CStaff;
class CSystemManager;

class CClipboard
{
public:
    CClipboard();
    ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    // Empties the clipboard.
    void Kill();
    // Whether a paste of systems may ask how to paste (initially it may).
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    bool GetShowDialog() const { return m_bShowDialog; }
    // True when there is nothing to paste.
    bool IsEmpty() const { return m_pPart == nullptr; }
    // The clipboard part and its private score (null when empty).
    CPart* GetPart() const { return m_pPart; }
    CScore* GetScore() const { return m_pScore; }
    CPasteAssociationsMap* GetAssociationsMap() { return &m_AssociationsMap; }
    // The paste options, which go on from one paste to the next.
    ClipboardData* GetData() { return &m_Data; }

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
    // Bookkeeping of the paste in progress.
    CPasteAssociationsMap m_AssociationsMap;
    bool m_bShowDialog = true;
    // The paste options and scratch tables.
    ClipboardData m_Data;
    // The private score (owned) and its one part (owned through the
    // score's part list); null while the clipboard is empty.
    CScore* m_pScore = nullptr;
    CPart* m_pPart = nullptr;
};

} // namespace qn
