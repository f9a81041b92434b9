// The page's key-signature manager: the key signatures of every stave, from
// the projection search (added as they come) and from the image recognizers
// (added when they beat what they overlap), with the cancellation naturals
// before them; the stems and note accidentals that were parts of them
// cleaned up; erased from the page image and written into the page score.
#pragma once

#include "Recognition/Page/LocMgr.h"
#include "Recognition/Signs/KeySignature.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <memory>
#include <vector>

namespace qn {

class KeyPageImage;
class KeySignatureRecognizer;

class CLocMgrKeySign : public CLocMgr
{
public:
    static constexpr int kMaxSymbols = 8;    // accidentals, and naturals, of one entry
    static constexpr int kRowCapacity = 128; // candidates of one recognizer row
    static constexpr int kRows = 6;

    struct TLocMgrKeySignData : TLocMgrData
    {
        TLocMgrKeySignData() { stave = -1; }
        TLocMgrKeySignData(int s, int f) : TLocMgrData(s, CRect(0, 0, 0, 0)), flat(f) {}
        // Appends to the accidentals (naturals); a full list ignores it.
        void AddAcc(const CRect& r);
        void AddNatural(const CRect& r);
        // Accidental n; CLocExc_BadNum outside 0..count - 1.
        const CRect& GetAccRc(int n) const;
        int flat = 0;
        int accCount = 0;
        CRect accs[kMaxSymbols] = {};
        int conditional = 0;
        CRect naturals[kMaxSymbols] = {};
        int naturalCount = 0;
        // Whether the stem search had taken a stick of its signs for a
        // note's stem (RemoveKeySignStems removes that stem).
        bool stemsTaken = false;

    private:
        void Grow(const CRect& r, bool firstOfItsList, bool otherEmpty);
    };

    explicit CLocMgrKeySign(CLocPage* page) : CLocMgr(page) {}

    // Appends a key signature of the projection search: the first
    // min(count, 8) rectangles as accidentals.
    void Add(int stave, int flat, int count, QNRECT* rects);
    // A recognizer's candidate, added when it beats the entries it
    // overlaps; true when added.
    bool AddConditionally(int stave, bool flat, int count, const vireo::Rect* rects);
    bool AddConditionally(const KeySignature& candidate);
    // Cancellation naturals: attached to the key signature that follows
    // them within three spacings, or a natural-only entry; false when they
    // overlap a held entry.
    bool AddNaturals(const KeySignature& candidate);
    // The six image recognizers over the page, their conflicts resolved,
    // the survivors added.
    void Recognize();
    // A box the recognizers asked the symbol network about, and its answer.
    struct SymbolAnswer
    {
        vireo::Rect box;
        vireo::SymbolType type;
        unsigned asked;   // bit (t - Sharp) for each accidental t looked for in the box
    };
    // With keep, every Recognize after it holds the boxes it asked about
    // (each once, in box order) until the next one; the training tools
    // read them.
    void KeepSymbolAnswers(bool keep) { m_keepAnswers = keep; }
    const std::vector<SymbolAnswer>& SymbolAnswers() const { return m_answers; }
    // The recognizers, one row each; the number of candidates written (at
    // most kRowCapacity).
    int FindTrebleClefSharpsSignature(KeySignature* row);
    int FindTrebleClefFlatsSiganture(KeySignature* row);
    int FindBassClefSharpsSignature(KeySignature* row);
    int FindBassClefFlatsSignature(KeySignature* row);
    int FindCClefSharpSignatures(KeySignature* row);
    int FindNaturalKeySignature(KeySignature* row);
    // Removes the losers of overlapping candidates (15 % of the narrower
    // width or more) from the rows.
    void ResolveConflicts(KeySignature (*rows)[kRowCapacity], int* counts) const;
    void RemoveKeySignStems();
    void RemoveKeySignThatAreAccidentals();
    // A key change inside a line stands on every stave of its system at
    // the same place, at a barline, and leaves room before the music after
    // it: one that a stave of five lines beside it does not show, and that
    // stands away from a barline or that a stem follows closely (a note's
    // accidentals read as a key), or whose sticks the stem search took for
    // stems (a chord's stems read as flats), goes, with the cancelling
    // naturals put in the trash before it.
    void RemoveChangesOtherStavesLack();
    void RemoveFromImage(CLocRemover& remover) override;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;

    // Entry i; null for a plain record (added through AddSymbol).
    TLocMgrKeySignData* GetEntry(int i) { return dynamic_cast<TLocMgrKeySignData*>(GetSymbol(i)); }
    const TLocMgrKeySignData* GetEntry(int i) const { return dynamic_cast<const TLocMgrKeySignData*>(GetSymbol(i)); }
    // The rectangle written into the score: the union, starting 5 pixels
    // right of the first natural when there are naturals.
    static CRect WrittenRect(const TLocMgrKeySignData& e);

protected:
    // The flat recognizer of one clef over the page: its candidates into
    // row (at most kRowCapacity), the number written.
    virtual int FindFlats(KeySignature::CLEF clef, KeySignature* row);

private:
    // A recognizer's candidates, read through the page image of the
    // running Recognize when there is one.
    int Run(KeySignatureRecognizer&& recognizer, KeySignature* row) const;
    // Whether the stave's lines are known and are not five: a tablature's
    // six lines or a percussion line, which hold no key signature and no
    // naturals cancelling one (the thick and thin strokes of a repeat
    // barline across a tablature read as two naturals there).
    bool HoldsNoKey(int stave) const;

    // Recognize's searches one after the other on one page image, or side
    // by side (idle helpers standing by), each slot on an image of its own.
    void RunSearches(KeySignature (*rows)[kRowCapacity], int* counts);
    void RunSearchesSideBySide(KeySignature (*rows)[kRowCapacity], int* counts);

    const KeyPageImage* m_image = nullptr;   // during Recognize
    // During a Recognize whose searches run side by side: each slot's image.
    std::vector<std::unique_ptr<KeyPageImage>>* m_slotImages = nullptr;
    bool m_keepAnswers = false;
    std::vector<SymbolAnswer> m_answers;
};

} // namespace qn
