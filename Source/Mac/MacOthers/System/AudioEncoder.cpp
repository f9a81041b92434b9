#include "Mac/MacOthers/System/AudioEncoder.h"

#include <utility>

namespace qn {

namespace {

MP3EncoderMaker& Maker()
{
    static MP3EncoderMaker maker;
    return maker;
}

} // namespace

void SetMP3EncoderMaker(MP3EncoderMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<IAudioFileEncoder> MakeMP3Encoder(MP3BitOrder order)
{
    return Maker() ? Maker()(order) : nullptr;
}

} // namespace qn
