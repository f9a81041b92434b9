#include "vireo/Vireo.h"

#include "vireo/Image.h"
#include "vireo/TextSymbolRecognizer.h"
#include "vireo/VerScanner.h"

namespace vireo {

Vireo::Vireo() = default;

Vireo::Vireo(std::shared_ptr<Image>& image, ProgressReporter* reporter) : m_reporter(reporter)
{
    loadAllExcept({});
    m_images.push_back(image);
}

Vireo::Vireo(const std::vector<std::shared_ptr<Image>>& images, ProgressReporter* reporter)
    : m_images(images), m_reporter(reporter)
{
    loadAllExcept({&m_allNet, &m_noteheadsNet, &m_netDigits});
}

Vireo::~Vireo() = default;

void Vireo::loadAllExcept(std::initializer_list<const LearnedNet*> skipped)
{
    LearnedNet* nets[] = {&m_allNet,
                          &m_dotNet,
                          &m_flagNet,
                          &m_musicalSymbolsNet,
                          &m_noteheadsNet,
                          &m_netDigits,
                          &m_timeSignNumbersNet,
                          &m_trillNet,
                          &m_restsNet,
                          &m_semicircleTimeSignNet,
                          &m_shortTieNet,
                          &m_simileMarkNet,
                          &m_singleDigitsNet,
                          &m_solidNoteheadsNet,
                          &m_stemMiddlesNet,
                          &m_stemNotesLinesNet,
                          &m_stemNotesSpacesNet,
                          &m_pedalsNet,
                          &m_wholeNotesOnLineNet,
                          &m_wholeNotesOnSpaceNet,
                          &m_wholeNotesNet};
    for (LearnedNet* net : nets) {
        bool skip = false;
        for (const LearnedNet* s : skipped)
            skip = skip || s == net;
        if (!skip)
            net->load();
    }
}

bool Vireo::loadNets()
{
    LearnedNet* order[] = {&m_allNet,
                           &m_musicalSymbolsNet,
                           &m_noteheadsNet,
                           &m_dotNet,
                           &m_netDigits,
                           &m_timeSignNumbersNet,
                           &m_flagNet,
                           &m_trillNet,
                           &m_restsNet,
                           &m_shortTieNet,
                           &m_simileMarkNet,
                           &m_singleDigitsNet,
                           &m_solidNoteheadsNet,
                           &m_stemMiddlesNet,
                           &m_stemNotesLinesNet,
                           &m_stemNotesSpacesNet,
                           &m_pedalsNet,
                           &m_semicircleTimeSignNet,
                           &m_wholeNotesOnLineNet,
                           &m_wholeNotesOnSpaceNet,
                           &m_wholeNotesNet};
    bool result = false;
    for (LearnedNet* net : order)
        if (!net->isLoaded())
            result = net->load();
    return result;
}

std::unique_ptr<Vireo> Vireo::sibling() const
{
    auto copy = std::make_unique<Vireo>();
    copy->m_images = m_images;
    const LearnedNet* mine[] = {&m_allNet,           &m_musicalSymbolsNet, &m_noteheadsNet,
                                &m_dotNet,           &m_netDigits,         &m_timeSignNumbersNet,
                                &m_flagNet,          &m_trillNet,          &m_restsNet,
                                &m_shortTieNet,      &m_simileMarkNet,     &m_singleDigitsNet,
                                &m_solidNoteheadsNet, &m_stemMiddlesNet,   &m_stemNotesLinesNet,
                                &m_stemNotesSpacesNet, &m_pedalsNet,       &m_semicircleTimeSignNet,
                                &m_wholeNotesOnLineNet, &m_wholeNotesOnSpaceNet, &m_wholeNotesNet};
    LearnedNet* theirs[] = {&copy->m_allNet,           &copy->m_musicalSymbolsNet, &copy->m_noteheadsNet,
                            &copy->m_dotNet,           &copy->m_netDigits,         &copy->m_timeSignNumbersNet,
                            &copy->m_flagNet,          &copy->m_trillNet,          &copy->m_restsNet,
                            &copy->m_shortTieNet,      &copy->m_simileMarkNet,     &copy->m_singleDigitsNet,
                            &copy->m_solidNoteheadsNet, &copy->m_stemMiddlesNet,   &copy->m_stemNotesLinesNet,
                            &copy->m_stemNotesSpacesNet, &copy->m_pedalsNet,       &copy->m_semicircleTimeSignNet,
                            &copy->m_wholeNotesOnLineNet, &copy->m_wholeNotesOnSpaceNet, &copy->m_wholeNotesNet};
    static_assert(sizeof mine / sizeof mine[0] == 21, "every network once");
    for (size_t i = 0; i < sizeof mine / sizeof mine[0]; ++i)
        if (mine[i]->isLoaded())
            theirs[i]->load();
    return copy;
}

void Vireo::setSourceImage(std::shared_ptr<Image>& image)
{
    m_images.clear();
    m_reporter = nullptr;
    m_images.push_back(image);
}

void Vireo::clear()
{
    m_images.clear();
    m_reporter = nullptr;
}

int Vireo::countBlackPixels(const Rect& rect) const
{
    if (rect.width < 1 || m_images.empty() || !m_images.front() || m_images.front()->isNull())
        return 0;
    const Image& image = *m_images.front();
    Rect r = rect;
    r.reduceTo(Rect{0, 0, image.getWidth(), image.getHeight()});
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            count += image.at(x, y) < 171;
    return count;
}

SymbolData Vireo::classify(const LearnedNet& net, const Rect& rect) const
{
    SymbolData result;
    if (!net.isLoaded() || m_images.empty() || !m_images.front() || m_images.front()->isNull())
        return result;
    net.forward(*m_images.front(), rect, result);
    return result;
}

std::shared_ptr<SymbolData> Vireo::recognizeTextSymbol(const Rect& rect) const
{
    return std::make_shared<SymbolData>(classify(m_allNet, rect));
}

std::shared_ptr<SymbolData> Vireo::recognizeSymbol(const Rect& rect) const
{
    return std::make_shared<SymbolData>(classify(m_musicalSymbolsNet, rect));
}

std::shared_ptr<SymbolData> Vireo::recognizeDigit(const Rect& rect) const
{
    return std::make_shared<SymbolData>(classify(m_netDigits, rect));
}

SymbolData Vireo::recognizeTimeSignNumber(const Rect& r) const { return classify(m_timeSignNumbersNet, r); }
SymbolData Vireo::recognizeSemicircleTimeSign(const Rect& r) const { return classify(m_semicircleTimeSignNet, r); }
SymbolData Vireo::recognizeFlag(const Rect& r) const { return classify(m_flagNet, r); }
SymbolData Vireo::recognizeDot(const Rect& r) const { return classify(m_dotNet, r); }
SymbolData Vireo::recognizeNotehead(const Rect& r) const { return classify(m_noteheadsNet, r); }
SymbolData Vireo::recognizeSolidNotehead(const Rect& r) const { return classify(m_solidNoteheadsNet, r); }
SymbolData Vireo::recognizeStemMiddle(const Rect& r) const { return classify(m_stemMiddlesNet, r); }
SymbolData Vireo::recognizeStemNoteOnLine(const Rect& r) const { return classify(m_stemNotesLinesNet, r); }
SymbolData Vireo::recognizeStemNoteOnSpace(const Rect& r) const { return classify(m_stemNotesSpacesNet, r); }
SymbolData Vireo::recognizeWholeNote(const Rect& r) const { return classify(m_wholeNotesNet, r); }
SymbolData Vireo::recognizeWholeNoteOnLine(const Rect& r) const { return classify(m_wholeNotesOnLineNet, r); }
SymbolData Vireo::recognizeWholeNoteOnSpace(const Rect& r) const { return classify(m_wholeNotesOnSpaceNet, r); }
SymbolData Vireo::recognizeRest(const Rect& r) const { return classify(m_restsNet, r); }
SymbolData Vireo::recognizePedal(const Rect& r) const { return classify(m_pedalsNet, r); }
SymbolData Vireo::recognizeShortTie(const Rect& r) const { return classify(m_shortTieNet, r); }
SymbolData Vireo::recognizeSimileMark(const Rect& r) const { return classify(m_simileMarkNet, r); }
SymbolData Vireo::recognizeTrill(const Rect& r) const { return classify(m_trillNet, r); }
SymbolData Vireo::recognizeSingleDigit(const Rect& r) const { return classify(m_singleDigitsNet, r); }

void Vireo::recognizeTextSymbols(const Rect& rect, std::vector<std::shared_ptr<ComplexSymbolData>>& out,
                                 unsigned int candidates) const
{
    if (!m_allNet.isLoaded() || m_images.empty() || !m_images.front() || m_images.front()->isNull())
        return;
    VerScanner scanner(m_images.front(), rect);
    scanner.run();
    std::unique_ptr<VerScanner::Objects> objects = std::move(scanner.objects);
    TextSymbolRecognizer recognizer(m_images.front(), rect, m_allNet, *objects, out, candidates, m_reporter);
    recognizer.run();
}

} // namespace vireo
