#include "MIDI/Audio/MP3Encoder.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <lame/lame.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace qn {

namespace {

constexpr int kChunkFrames = 8192;
// LAME's own bound for one call: 1.25 bytes a frame and 7200 more.
constexpr int kOutputBytes = kChunkFrames * 5 / 4 + 7200;
constexpr qint64 kCancelCheckMs = 200;

short Swapped(short sample)
{
    const auto u = static_cast<unsigned short>(sample);
    return static_cast<short>(static_cast<unsigned short>((u >> 8) | (u << 8)));
}

// A negative count is LAME's report of a failure.
bool Append(QIODevice& out, const unsigned char* bytes, int count)
{
    if (count < 0) {
        QN_LOG(Warning) << "the MP3 encoder failed with " << count;
        return false;
    }
    return count == 0 || out.write(reinterpret_cast<const char*>(bytes), count) == count;
}

const char* ModeName(int mode)
{
    return mode == MONO ? "Mono" : mode == STEREO ? "Stereo" : "JStereo";
}

} // namespace

void PrepareChannelsSamples(const short* interleaved, unsigned long frames, int channels, MP3BitOrder order,
                            short* left, short* right)
{
    for (unsigned long i = 0; i < frames; ++i) {
        left[i] = channels == 2 ? interleaved[2 * i] : interleaved[i];
        right[i] = channels == 2 ? interleaved[2 * i + 1] : 0;
        if (order == kMP3BigEndian) {
            left[i] = Swapped(left[i]);
            right[i] = Swapped(right[i]);
        }
    }
}

MP3Encoder::MP3Encoder(MP3BitOrder order) : m_lame(lame_init()), m_order(order)
{
}

void MP3Encoder::Install()
{
    SetMP3EncoderMaker([](MP3BitOrder order) { return std::make_unique<MP3Encoder>(order); });
}

MP3Encoder::~MP3Encoder()
{
    if (m_lame != nullptr)
        lame_close(m_lame);
}

bool MP3Encoder::SetParameters(const Parameters& p)
{
    if (m_lame == nullptr)
        return false;
    if (IsVerboseOn(__FILE__, 1)) {
        QN_VLOG(1) << "MP3Encoder parameters:";
        QN_VLOG(1) << "    number of channels: " << p.channels;
        QN_VLOG(1) << "    samplerate: " << p.sampleRate;
        QN_VLOG(1) << "    bitrate: " << p.bitRate;
        QN_VLOG(1) << "    mode: " << ModeName(p.mode);
        QN_VLOG(1) << "    quality: " << p.quality;
    }
    lame_set_num_channels(m_lame, p.channels);
    lame_set_in_samplerate(m_lame, p.sampleRate);
    lame_set_brate(m_lame, p.bitRate);
    lame_set_mode(m_lame, static_cast<MPEG_mode>(p.mode));
    lame_set_quality(m_lame, p.quality);
    return lame_init_params(m_lame) >= 0;
}

namespace {

// The choices of the MP3 settings, by combo-box index; an index without a
// choice takes the value after the list.
constexpr int kModes[] = {MONO, STEREO, JOINT_STEREO, STEREO};
constexpr int kBitRates[] = {192, 224, 256, 64};
constexpr int kQualities[] = {7, 5, 2, 5};

template <std::size_t N>
int Choice(const int (&values)[N], unsigned int setting, int fallback)
{
    const int index = CGProperties::GetInt(setting, fallback);
    return values[index >= 0 && index < static_cast<int>(N) - 1 ? index : N - 1];
}

} // namespace

MP3Encoder::Parameters MP3Encoder::ParametersFromProperties()
{
    Parameters p{};
    p.channels = 2;
    p.sampleRate = 44100;
    p.mode = Choice(kModes, 8368, 2);
    p.bitRate = Choice(kBitRates, 8369, 1);
    p.quality = Choice(kQualities, 8370, 1);
    return p;
}

bool MP3Encoder::LoadParametersFromProperties()
{
    return SetParameters(ParametersFromProperties());
}

bool MP3Encoder::Encode(ProgressSink progress, const CString& inputPath, const CString& outputPath,
                        long long dataOffset, long long dataEnd)
{
    if (m_lame == nullptr)
        return false;
    const int channels = std::clamp(lame_get_num_channels(m_lame), 1, 2);
    QFile in;
    if (!OpenFileForReading(in, inputPath))
        return false;
    // The MP3 file replaces an older one only when it is whole.
    CFileBeside target(outputPath);
    QFile out;
    if (!target.IsOpen() || !out.open(target.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    const qint64 end = dataEnd < 0 ? in.size() : std::min<qint64>(dataEnd, in.size());
    if (dataOffset < 0 || dataOffset > end || !in.seek(dataOffset))
        return false;

    ScopedSubprocess range(progress, static_cast<int>(std::min<qint64>(end - dataOffset, INT_MAX)));
    QElapsedTimer clock;
    clock.start();
    std::vector<short> input(static_cast<size_t>(channels) * kChunkFrames);
    std::vector<short> left(kChunkFrames), right(kChunkFrames);
    std::vector<unsigned char> mp3(kOutputBytes);
    const qint64 chunkBytes = static_cast<qint64>(input.size() * sizeof(short));
    for (qint64 position = dataOffset; position < end;) {
        const qint64 got = in.read(reinterpret_cast<char*>(input.data()), std::min(chunkBytes, end - position));
        if (got <= 0)
            break;
        position += got;
        const int frames = static_cast<int>(got / (channels * 2));
        if (frames > 0) {
            PrepareChannelsSamples(input.data(), static_cast<unsigned long>(frames), channels, m_order, left.data(),
                                   right.data());
            const int written = lame_encode_buffer(m_lame, left.data(), right.data(), frames, mp3.data(), kOutputBytes);
            if (!Append(out, mp3.data(), written))
                return false;
        }
        progress.Step(static_cast<int>(got));
        if (clock.elapsed() > kCancelCheckMs) {
            if (progress.WasCancel())
                return false;
            clock.restart();
        }
    }

    if (!Append(out, mp3.data(), lame_encode_flush(m_lame, mp3.data(), kOutputBytes)))
        return false;
    if (!Append(out, mp3.data(), static_cast<int>(lame_get_id3v1_tag(m_lame, mp3.data(), kOutputBytes))))
        return false;
    if (!out.seek(0))
        return false;
    if (!Append(out, mp3.data(), static_cast<int>(lame_get_id3v2_tag(m_lame, mp3.data(), kOutputBytes))))
        return false;
    if (!Append(out, mp3.data(), static_cast<int>(lame_get_lametag_frame(m_lame, mp3.data(), kOutputBytes))))
        return false;
    if (!out.flush())
        return false;
    out.close();
    return target.Commit();
}

} // namespace qn
