// The training pictures of each network: one scene per sample, its class
// drawn as the target, the rectangle the network's callers would form around
// it, and the crop the network sees.
#pragma once

#include "NetCrop.h"

#include "vireo/NetRects.h"

namespace qn::nets {

class Rng;

struct Sample
{
    Crop crop;
    // The output index of the class; -1 for a junk picture of a net without
    // a rejection class (every output is to be -1).
    int label = 0;
    vireo::Rect object;
    vireo::Rect netRect;
};

// Whether the generator has scenes for the net.
bool HasScenes(vireo::NetId net);
// One sample of the given class (an output index, or -1 for junk); false
// when the scene came out unusable (the caller draws again).
bool MakeSample(vireo::NetId net, int label, Rng& rng, Sample& out);

} // namespace qn::nets
