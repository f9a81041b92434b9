// The front of the recognizer: the page image being recognized and one of
// each of the 21 networks, with one recognize operation per question.
//
// An instance serves one thread: its networks keep their activations while
// they run.  Instances share only the networks' parsed weights, which never
// change.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/Nets.h"
#include "vireo/RecogTask.h"
#include "vireo/SymbolType.h"

#include <memory>
#include <vector>

namespace vireo {

class Image;

// Vireo::Vireo: one of each network and the page image; one recognize operation per question, the
// zeroed record when the network is not loaded or there is no image; loadNets lets a table's
// FileReadException out, so a page pass fails the page rather than running with empty answers.
// recognizeTextSymbols runs vireo::VerScanner (eight-connected dark objects, dark below 171) and
// vireo::TextSymbolRecognizer (lines, validation, joining of split characters, specks).
//
// One vireo::Vireo per page recognition thread; only the parsed weights and the environment are
// shared, and both are written once.
class Vireo
{
public:
    // No source image; the networks are built but not loaded.
    Vireo();
    // Every network loaded at once; the image is the source image.
    Vireo(std::shared_ptr<Image>& image, ProgressReporter* reporter);
    // Loaded at once except the character, notehead and digit networks.
    Vireo(const std::vector<std::shared_ptr<Image>>& images, ProgressReporter* reporter);
    virtual ~Vireo();
    Vireo(const Vireo&) = delete;
    Vireo& operator=(const Vireo&) = delete;

    // Loads every network not loaded yet; a table that fails to load throws
    // FileReadException, and the networks after it stay unloaded.
    bool loadNets();
    // A second instance for another thread: the same source images, the
    // networks this one has loaded loaded too (their weights shared).
    std::unique_ptr<Vireo> sibling() const;
    void setSourceImage(std::shared_ptr<Image>& image);
    void clear();

    int countBlackPixels(const Rect& rect) const;

    // Each answers the zeroed record when its network is not loaded or
    // there is no source image.
    std::shared_ptr<SymbolData> recognizeTextSymbol(const Rect& rect) const;
    std::shared_ptr<SymbolData> recognizeSymbol(const Rect& rect) const;
    std::shared_ptr<SymbolData> recognizeDigit(const Rect& rect) const;
    SymbolData recognizeTimeSignNumber(const Rect& rect) const;
    SymbolData recognizeSemicircleTimeSign(const Rect& rect) const;
    SymbolData recognizeFlag(const Rect& rect) const;
    SymbolData recognizeDot(const Rect& rect) const;
    SymbolData recognizeNotehead(const Rect& rect) const;
    SymbolData recognizeSolidNotehead(const Rect& rect) const;
    SymbolData recognizeStemMiddle(const Rect& rect) const;
    SymbolData recognizeStemNoteOnLine(const Rect& rect) const;
    SymbolData recognizeStemNoteOnSpace(const Rect& rect) const;
    SymbolData recognizeWholeNote(const Rect& rect) const;
    SymbolData recognizeWholeNoteOnLine(const Rect& rect) const;
    SymbolData recognizeWholeNoteOnSpace(const Rect& rect) const;
    SymbolData recognizeRest(const Rect& rect) const;
    SymbolData recognizePedal(const Rect& rect) const;
    SymbolData recognizeShortTie(const Rect& rect) const;
    SymbolData recognizeSimileMark(const Rect& rect) const;
    SymbolData recognizeTrill(const Rect& rect) const;
    SymbolData recognizeSingleDigit(const Rect& rect) const;

    // Appends one record per character found in the rectangle, each with
    // the given number of candidates.
    void recognizeTextSymbols(const Rect& rect, std::vector<std::shared_ptr<ComplexSymbolData>>& out,
                              unsigned int candidates) const;

    const AllNet& allNet() const { return m_allNet; }

private:
    SymbolData classify(const LearnedNet& net, const Rect& rect) const;
    void loadAllExcept(std::initializer_list<const LearnedNet*> skipped);

    std::vector<std::shared_ptr<Image>> m_images;
    ProgressReporter* m_reporter = nullptr;
    AllNet m_allNet;
    DotNet m_dotNet;
    FlagNet m_flagNet;
    MusicalSymbolsNet m_musicalSymbolsNet;
    NoteheadsNet m_noteheadsNet;
    NetDigits m_netDigits;
    TimeSignNumbersNet m_timeSignNumbersNet;
    TrillNet m_trillNet;
    RestsNet m_restsNet;
    SemicircleTimeSignNet m_semicircleTimeSignNet;
    ShortTieNet m_shortTieNet;
    SimileMarkNet m_simileMarkNet;
    SingleDigitsNet m_singleDigitsNet;
    SolidNoteheadsNet m_solidNoteheadsNet;
    StemMiddlesNet m_stemMiddlesNet;
    StemNotesLinesNet m_stemNotesLinesNet;
    StemNotesSpacesNet m_stemNotesSpacesNet;
    PedalsNet m_pedalsNet;
    WholeNotesOnLineNet m_wholeNotesOnLineNet;
    WholeNotesOnSpaceNet m_wholeNotesOnSpaceNet;
    WholeNotesNet m_wholeNotesNet;
};

} // namespace vireo
