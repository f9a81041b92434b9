// The record of the page under recognition, one per worker thread, cleared
// each time a page is taken.  So far the least of it: the fields that the
// text engines and the run's page steps name; the page steps that fill it
// come with the recognition run.
#pragma once

#include "Recognition/Run/RecogRoutines.h"

namespace qn {

class CRecogItem;
struct tagBITMAPINFO;
struct IMGSTRUCT;

struct RECOGNIZED_PAGE_INFO
{
    char fileName[256];
    int pageNumber;
    tagBITMAPINFO* bitonalDib;  // borrowed from the item
    IMGSTRUCT* greyImage;       // borrowed from the item
    Pix* pix;                   // borrowed from the item
    short pageForm;
    short landscape;
    double pageWidth;
    double pageHeight;
    int fixedMode;
    int singleDigits;
    int tuplets;
    int firstAttempt;
    int skew;
    CRecogItem* item;
    bool startsPart;
    // Why the page could not be recognized, when the page entry knows (a
    // text of the program's own, for the user); null otherwise.
    const char* failure;

    // The page's three images.
    RecogImg Images() const
    {
        RecogImg images;
        images.bitmap = bitonalDib;
        images.grey = greyImage;
        images.pix = pix;
        return images;
    }
};

} // namespace qn
