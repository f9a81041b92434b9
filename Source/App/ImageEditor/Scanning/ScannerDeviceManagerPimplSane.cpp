#include "ScannerDeviceManagerPimplSane.h"

#include "ScanClock.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace qn {

namespace {

// SANE is initialised once for every back end alive.
std::mutex g_initMutex;
int g_initCount = 0;
bool g_initOk = false;

bool EnterSane()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initCount++ == 0) {
        SANE_Int version = 0;
        g_initOk = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return g_initOk;
}

void LeaveSane()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (--g_initCount == 0 && g_initOk) {
        sane_exit();
        g_initOk = false;
    }
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("qn::CScannerSignals", text);
}

void LogError(SANE_Status status)
{
    QN_LOG(Error) << "[" << static_cast<int>(status) << "] - |status:" << sane_strstatus(status) << "|";
}

SANE_Handle Handle(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

// The option's index by name, when it is active and settable.
int FindOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor** out)
{
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(handle, i);
        if (descriptor == nullptr || descriptor->name == nullptr || std::strcmp(descriptor->name, name) != 0)
            continue;
        if (!SANE_OPTION_IS_ACTIVE(descriptor->cap))
            return -1;
        *out = descriptor;
        return i;
    }
    return -1;
}

bool SetWord(SANE_Handle handle, int index, SANE_Word value)
{
    SANE_Int info = 0;
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &value, &info) == SANE_STATUS_GOOD;
}

// A number in the option's own unit as SANE's word of its type.
SANE_Word ToWord(const SANE_Option_Descriptor* descriptor, double value)
{
    if (descriptor->type == SANE_TYPE_FIXED)
        return SANE_FIX(value);
    return static_cast<SANE_Word>(std::lround(value));
}

double FromWord(const SANE_Option_Descriptor* descriptor, SANE_Word word)
{
    return descriptor->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// A number option (int or fixed, one value): the nearest allowed value
// chosen by `choose` from the list or range, and set.
template <typename Choose>
bool SetNumber(SANE_Handle handle, const char* name, int requested, Choose choose)
{
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || !SANE_OPTION_IS_SETTABLE(descriptor->cap) ||
        (descriptor->type != SANE_TYPE_INT && descriptor->type != SANE_TYPE_FIXED) ||
        descriptor->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return false;
    int value = requested;
    if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = descriptor->constraint.word_list;
        std::vector<int> offered;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            offered.push_back(static_cast<int>(std::lround(FromWord(descriptor, list[i]))));
        value = choose(requested, offered);
        if (offered.empty())
            return false;
    } else if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range* range = descriptor->constraint.range;
        value = CScannerDeviceManagerPimplSane::NearestResolutionInRange(
            requested, static_cast<int>(std::ceil(FromWord(descriptor, range->min))),
            static_cast<int>(std::floor(FromWord(descriptor, range->max))),
            static_cast<int>(std::lround(FromWord(descriptor, range->quant))));
    }
    return SetWord(handle, index, ToWord(descriptor, value));
}

bool SetString(SANE_Handle handle, const char* name, const char* value)
{
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || !SANE_OPTION_IS_SETTABLE(descriptor->cap) || descriptor->type != SANE_TYPE_STRING)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(std::max<SANE_Int>(descriptor->size, 1)), '\0');
    std::strncpy(buffer.data(), value, buffer.size() - 1);
    SANE_Int info = 0;
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, buffer.data(), &info) == SANE_STATUS_GOOD;
}

bool ListHas(const SANE_Option_Descriptor* descriptor, const char* word)
{
    if (descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return false;
    for (const SANE_String_Const* entry = descriptor->constraint.string_list; *entry != nullptr; ++entry)
        if (std::strcmp(*entry, word) == 0)
            return true;
    return false;
}

// Sets the option to the extreme of its range (the whole bed).
void SetToRangeEnd(SANE_Handle handle, const char* name, bool maximum)
{
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || !SANE_OPTION_IS_SETTABLE(descriptor->cap) ||
        descriptor->constraint_type != SANE_CONSTRAINT_RANGE)
        return;
    SetWord(handle, index, maximum ? descriptor->constraint.range->max : descriptor->constraint.range->min);
}

int ReadResolution(SANE_Handle handle, const char* name)
{
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || (descriptor->type != SANE_TYPE_INT && descriptor->type != SANE_TYPE_FIXED) ||
        descriptor->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return 0;
    SANE_Word word = 0;
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return 0;
    return static_cast<int>(std::lround(FromWord(descriptor, word)));
}

int Nearer(int requested, const int* below, const int* above)
{
    if (below == nullptr && above == nullptr)
        return 0;
    if (below == nullptr)
        return *above;
    if (above == nullptr)
        return *below;
    return requested - *below < *above - requested ? *below : *above;
}

} // namespace

CScannerDeviceManagerPimplSane::CScannerDeviceManagerPimplSane() : m_available(EnterSane()) {}

CScannerDeviceManagerPimplSane::~CScannerDeviceManagerPimplSane()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        CloseLocked();
    }
    LeaveSane();
}

int CScannerDeviceManagerPimplSane::NearestResolution(int requested, const std::vector<int>& offered)
{
    const int* below = nullptr;
    const int* above = nullptr;
    for (const int& value : offered) {
        if (value == requested)
            return value;
        if (value < requested && (below == nullptr || value > *below))
            below = &value;
        if (value > requested && (above == nullptr || value < *above))
            above = &value;
    }
    return Nearer(requested, below, above);
}

int CScannerDeviceManagerPimplSane::NearestResolutionInRange(int requested, int min, int max, int quant)
{
    if (max < min)
        return 0;
    if (quant <= 0)
        return std::clamp(requested, min, max);
    if (requested <= min)
        return min;
    // The steps of the range nearest the request from both sides.
    const long long steps = (static_cast<long long>(std::min(requested, max)) - min) / quant;
    int lower = static_cast<int>(min + steps * quant);
    if (lower == requested)
        return lower;
    const long long next = static_cast<long long>(lower) + quant;
    const int upper = static_cast<int>(next);
    return next <= max ? Nearer(requested, &lower, &upper) : lower;
}

void CScannerDeviceManagerPimplSane::Status(const char* text, const QString& detail)
{
    emit m_signals->status(CString(Tr(text) + detail));
}

std::vector<CScannerDeviceProperties> CScannerDeviceManagerPimplSane::GetDevices()
{
    std::vector<CScannerDeviceProperties> devices;
    if (!m_available)
        return devices;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr)
        return devices;
    for (const SANE_Device** device = list; *device != nullptr; ++device) {
        CScannerDeviceProperties properties;
        properties.m_id = CString(QString::fromUtf8((*device)->name));
        properties.m_name =
            CString(QString::fromUtf8((*device)->vendor) + QLatin1Char(' ') + QString::fromUtf8((*device)->model));
        properties.m_location = CString(QString::fromUtf8((*device)->type));
        devices.push_back(properties);
    }
    return devices;
}

bool CScannerDeviceManagerPimplSane::SelectDevice(const CString& id)
{
    emit m_signals->unready();
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    if (m_scanning)
        return false;
    if (m_handle != nullptr && m_selected.Compare(id) == 0) {
        lock.unlock();
        emit m_signals->ready();
        return true;
    }
    CloseLocked();
    if (!m_available || id.IsEmpty()) {
        lock.unlock();
        Status("Device not found");
        return false;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(id.GetString(), &handle);
    lock.unlock();
    if (status == SANE_STATUS_INVAL) {
        Status("Device not found");
        return false;
    }
    // The device exists: it is selected, with or without a session.
    emit m_signals->deviceRequested(CScannerSignals::RequestOpenSession);
    Status("Openning session. Waiting for device answer.");
    emit m_signals->deviceAnswered(CScannerSignals::RequestOpenSession);
    if (status != SANE_STATUS_GOOD) {
        m_selected = id;
        Status("Session was not opened. Error: ", QString::fromUtf8(sane_strstatus(status)));
        LogError(status);
        return true;
    }
    {
        std::lock_guard<std::recursive_mutex> relock(m_mutex);
        m_handle = handle;
        m_selected = id;
    }
    Status("Session was opened");
    QN_LOG(Info) << "Device is ready: " << id.GetString() << "|" << id.GetString();
    Status("Device is ready");
    m_transferReady = true;
    emit m_signals->ready();
    return true;
}

void CScannerDeviceManagerPimplSane::CloseLocked()
{
    if (m_handle != nullptr)
        sane_close(Handle(m_handle));
    m_handle = nullptr;
    m_selected = CString();
    m_transferReady = false;
}

void CScannerDeviceManagerPimplSane::CloseSelectedDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_scanning)
        CloseLocked();
}

CString CScannerDeviceManagerPimplSane::GetSelectedDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_selected;
}

bool CScannerDeviceManagerPimplSane::IsDeviceSelected() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_handle != nullptr;
}

void CScannerDeviceManagerPimplSane::ApplyCapabilities(const CScannerDeviceCapabilities& caps)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_handle == nullptr || m_scanning)
        return;
    SANE_Handle handle = Handle(m_handle);
    // Mode: black and white is line art where the scanner has it, else grey
    // at one bit.
    const SANE_Option_Descriptor* mode = nullptr;
    int depth = caps.m_bitDepth;
    if (FindOption(handle, SANE_NAME_SCAN_MODE, &mode) >= 0) {
        if (caps.m_pixelDataType == CScannerDeviceCapabilities::kBlackAndWhite) {
            if (ListHas(mode, SANE_VALUE_SCAN_MODE_LINEART)) {
                SetString(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_LINEART);
            } else {
                SetString(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY);
                depth = 1;
            }
        } else if (caps.m_pixelDataType == CScannerDeviceCapabilities::kRgb) {
            SetString(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR);
        } else {
            SetString(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY);
        }
    }
    if (depth > 0)
        SetNumber(handle, SANE_NAME_BIT_DEPTH, depth, &CScannerDeviceManagerPimplSane::NearestResolution);
    const int resolution = static_cast<int>(caps.m_resolutionX);
    SetNumber(handle, SANE_NAME_SCAN_RESOLUTION, resolution, &CScannerDeviceManagerPimplSane::NearestResolution);
    const int threshold = static_cast<int>(caps.m_threshold) & 0xFF;
    const SANE_Option_Descriptor* thresholdOption = nullptr;
    if (FindOption(handle, SANE_NAME_THRESHOLD, &thresholdOption) >= 0) {
        const int value = thresholdOption->unit == SANE_UNIT_PERCENT ? threshold * 100 / 255 : threshold;
        SetNumber(handle, SANE_NAME_THRESHOLD, value, &CScannerDeviceManagerPimplSane::NearestResolution);
    }
    // The whole bed.
    SetToRangeEnd(handle, SANE_NAME_SCAN_TL_X, false);
    SetToRangeEnd(handle, SANE_NAME_SCAN_TL_Y, false);
    SetToRangeEnd(handle, SANE_NAME_SCAN_BR_X, true);
    SetToRangeEnd(handle, SANE_NAME_SCAN_BR_Y, true);
}

bool CScannerDeviceManagerPimplSane::SetOption(const char* name, const QString& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_handle == nullptr || m_scanning || name == nullptr)
        return false;
    SANE_Handle handle = Handle(m_handle);
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || !SANE_OPTION_IS_SETTABLE(descriptor->cap))
        return false;
    switch (descriptor->type) {
    case SANE_TYPE_STRING:
        return SetString(handle, name, value.toUtf8().constData());
    case SANE_TYPE_BOOL: {
        const QString word = value.trimmed().toLower();
        if (word != "yes" && word != "no")
            return false;
        return SetWord(handle, index, word == "yes" ? SANE_TRUE : SANE_FALSE);
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok || descriptor->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
            return false;
        return SetWord(handle, index, ToWord(descriptor, number));
    }
    default:
        return false;
    }
}

bool CScannerDeviceManagerPimplSane::SetOption(const QString& name, const QString& value)
{
    return SetOption(name.toUtf8().constData(), value);
}

std::vector<CScannerOption> CScannerDeviceManagerPimplSane::GetOptions()
{
    std::vector<CScannerOption> options;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_handle == nullptr || m_scanning)
        return options;
    SANE_Handle handle = Handle(m_handle);
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return options;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(handle, i);
        if (descriptor == nullptr || descriptor->name == nullptr || descriptor->name[0] == '\0' ||
            descriptor->type == SANE_TYPE_GROUP || descriptor->type == SANE_TYPE_BUTTON ||
            !SANE_OPTION_IS_ACTIVE(descriptor->cap))
            continue;
        const std::optional<QString> value = GetOption(descriptor->name);
        if (!value)
            continue;
        CScannerOption option;
        option.name = QString::fromUtf8(descriptor->name);
        option.title = QString::fromUtf8(descriptor->title != nullptr ? descriptor->title : descriptor->name);
        option.value = *value;
        option.settable = SANE_OPTION_IS_SETTABLE(descriptor->cap);
        if (descriptor->unit == SANE_UNIT_MM)
            option.unit = CScannerOption::kMillimetre;
        else if (descriptor->unit == SANE_UNIT_PIXEL)
            option.unit = CScannerOption::kPixel;
        if (descriptor->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const* entry = descriptor->constraint.string_list; *entry != nullptr; ++entry)
                option.offered << QString::fromUtf8(*entry);
        } else if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            const SANE_Word* list = descriptor->constraint.word_list;
            for (SANE_Word w = 1; w <= list[0]; ++w)
                option.offered << QString::number(FromWord(descriptor, list[w]));
        } else if (descriptor->type == SANE_TYPE_BOOL) {
            option.offered << QStringLiteral("yes") << QStringLiteral("no");
        }
        options.push_back(option);
    }
    return options;
}

std::optional<QString> CScannerDeviceManagerPimplSane::GetOption(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_handle == nullptr || name == nullptr)
        return std::nullopt;
    SANE_Handle handle = Handle(m_handle);
    const SANE_Option_Descriptor* descriptor = nullptr;
    const int index = FindOption(handle, name, &descriptor);
    if (index < 0 || descriptor->size <= 0)
        return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(descriptor->size) + 1, '\0');
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    SANE_Word word = 0;
    std::memcpy(&word, buffer.data(), std::min<std::size_t>(sizeof(word), buffer.size()));
    switch (descriptor->type) {
    case SANE_TYPE_STRING:
        return QString::fromUtf8(buffer.data());
    case SANE_TYPE_BOOL:
        return QString(word != SANE_FALSE ? "yes" : "no");
    case SANE_TYPE_INT:
        return QString::number(word);
    case SANE_TYPE_FIXED:
        return QString::number(SANE_UNFIX(word));
    default:
        return std::nullopt;
    }
}

QImage CScannerDeviceManagerPimplSane::MakePage(const QByteArray& data, int format, int depth, int pixelsPerLine,
                                                int bytesPerLine, int lines)
{
    if (pixelsPerLine <= 0 || bytesPerLine <= 0 || lines <= 0 ||
        static_cast<long long>(bytesPerLine) * lines != data.size())
        return QImage();
    const int samples = format == SANE_FRAME_RGB ? 3 : format == SANE_FRAME_GRAY ? 1 : 0;
    if (samples == 0 || (depth != 1 && depth != 8 && depth != 16) || (depth == 1 && samples != 1) ||
        static_cast<long long>(pixelsPerLine) * samples * depth > 8LL * bytesPerLine)
        return QImage();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    if (depth == 1) {
        QImage page(pixelsPerLine, lines, QImage::Format_Mono);
        if (page.isNull())
            return page;
        // A set bit is black.
        page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        const int rowBytes = (pixelsPerLine + 7) / 8;
        for (int y = 0; y < lines; ++y)
            std::memcpy(page.scanLine(y), bytes + static_cast<std::size_t>(y) * bytesPerLine,
                        static_cast<std::size_t>(rowBytes));
        return page;
    }
    QImage page(pixelsPerLine, lines, samples == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (page.isNull())
        return page;
    for (int y = 0; y < lines; ++y) {
        const unsigned char* in = bytes + static_cast<std::size_t>(y) * bytesPerLine;
        unsigned char* out = page.scanLine(y);
        const int count = pixelsPerLine * samples;
        if (depth == 8) {
            std::memcpy(out, in, static_cast<std::size_t>(count));
        } else {
            // Sixteen-bit samples in the machine's order: their high bytes.
            for (int i = 0; i < count; ++i) {
                std::uint16_t sample = 0;
                std::memcpy(&sample, in + 2 * i, sizeof(sample));
                out[i] = static_cast<unsigned char>(sample >> 8);
            }
        }
    }
    // Colour pages as 32-bit pixels, whose bytes are the library's order.
    return samples == 1 ? page : page.convertToFormat(QImage::Format_RGB32);
}

namespace {

// The reading of one frame.  SANE back ends commonly produce a frame on a
// reader thread of their own that writes into a pipe, and they stop that
// thread with asynchronous cancellation, from sane_cancel or from the
// sane_read that takes the frame's last byte.  A thread cancelled in the
// middle of a C library call that holds a lock (memory, the locale, the
// loader) leaves the lock held for ever: the next scan, or the process's
// exit, then waits on it.  The reader thread is safe to stop once it has
// ended or while it waits in a write, so every way out of a frame gives it
// that chance: the last byte is read only after a pause (by then the reader
// has sent it and ended), an early end reads what is left (bounded by the
// drain time), and a failed read pauses before the scan is cancelled.
class FrameReader
{
public:
    FrameReader(SANE_Handle handle, std::recursive_mutex& mutex, long long expected)
        : m_handle(handle), m_mutex(mutex), m_expected(expected), m_buffer(64 * 1024)
    {
    }

    // The next chunk; the length is 0 unless the answer is good.
    SANE_Status Read(SANE_Int* length)
    {
        SANE_Int want = static_cast<SANE_Int>(m_buffer.size());
        if (m_expected > 0) {
            const long long remaining = m_expected - m_read;
            if (remaining > 1) {
                want = static_cast<SANE_Int>(std::min<long long>(want, remaining - 1));
            } else if (remaining == 1) {
                PauseOnce();
                want = 1;
            }
        }
        *length = 0;
        SANE_Status status;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            status = sane_read(m_handle, m_buffer.data(), want, length);
        }
        if (status != SANE_STATUS_GOOD)
            *length = 0;
        m_read += *length;
        return status;
    }

    const SANE_Byte* Data() const { return m_buffer.data(); }

    // Ends a frame that was not read to its end: what is left is read and
    // dropped until the end, a failed read or the drain time; after a failed
    // read the reader is given the pause; then the scan is cancelled.
    void EndEarly(SANE_Status lastStatus)
    {
        SANE_Status status = lastStatus;
        if (status == SANE_STATUS_GOOD) {
            std::shared_ptr<CScanClock> clock = CScanClock::Get();
            const CScanClock::TimePoint until =
                clock->Now() + std::chrono::seconds(CScannerDeviceManagerPimplSane::kDrainSeconds);
            SANE_Int length = 0;
            while (clock->Now() < until && (status = Read(&length)) == SANE_STATUS_GOOD) {
            }
        }
        if (status != SANE_STATUS_EOF)
            PauseOnce();
        Cancel();
    }

    // Ends the scan (after the end of the frame or an early end).
    void Cancel()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        sane_cancel(m_handle);
    }

private:
    // Real time, not the scanning clock: the pause waits for another
    // thread's work, which a test's clock cannot stand for.
    void PauseOnce()
    {
        if (m_paused)
            return;
        m_paused = true;
        std::this_thread::sleep_for(CScannerDeviceManagerPimplSane::kReaderPause);
    }

    SANE_Handle m_handle;
    std::recursive_mutex& m_mutex;
    long long m_expected;
    long long m_read = 0;
    bool m_paused = false;
    std::vector<SANE_Byte> m_buffer;
};

} // namespace

IMGSTRUCT* CScannerDeviceManagerPimplSane::AcquireImage()
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    if (m_selected.IsEmpty())
        return nullptr;
    m_transferFailed = false;
    if (m_handle == nullptr) {
        lock.unlock();
        Status("Session is closed. Cannot perform scanning");
        return nullptr;
    }
    SANE_Handle handle = Handle(m_handle);
    m_scanning = true;
    struct ScanningFlag
    {
        std::atomic<bool>& flag;
        ~ScanningFlag() { flag = false; }
    } scanning{m_scanning};
    const int xResolution = ReadResolution(handle, SANE_NAME_SCAN_RESOLUTION);
    int yResolution = ReadResolution(handle, SANE_NAME_SCAN_Y_RESOLUTION);
    if (yResolution <= 0)
        yResolution = xResolution;
    lock.unlock();
    Status("Scanning...");

    auto failed = [this](SANE_Status status) {
        m_transferFailed = true;
        Status("Scanning failed. Error: ", QString::fromUtf8(sane_strstatus(status)));
        LogError(status);
        return nullptr;
    };

    SANE_Status status;
    SANE_Parameters parameters{};
    {
        std::lock_guard<std::recursive_mutex> relock(m_mutex);
        status = sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            sane_cancel(handle);
    }
    if (status != SANE_STATUS_GOOD)
        return failed(status);
    {
        std::lock_guard<std::recursive_mutex> relock(m_mutex);
        status = sane_get_parameters(handle, &parameters);
    }
    const long long expected = parameters.lines > 0 && parameters.bytes_per_line > 0
                                   ? static_cast<long long>(parameters.bytes_per_line) * parameters.lines
                                   : -1;
    FrameReader reader(handle, m_mutex, expected);
    if (status != SANE_STATUS_GOOD) {
        reader.EndEarly(SANE_STATUS_GOOD);
        return failed(status);
    }
    if (!parameters.last_frame || (parameters.format != SANE_FRAME_GRAY && parameters.format != SANE_FRAME_RGB) ||
        parameters.bytes_per_line <= 0 || parameters.pixels_per_line <= 0) {
        reader.EndEarly(SANE_STATUS_GOOD);
        return failed(SANE_STATUS_UNSUPPORTED);
    }
    if (expected > kMaxPageBytes) {
        reader.EndEarly(SANE_STATUS_GOOD);
        return failed(SANE_STATUS_NO_MEM);
    }

    QByteArray data;
    if (expected > 0)
        data.reserve(static_cast<int>(expected));
    bool cancel = false;
    for (;;) {
        SANE_Int length = 0;
        status = reader.Read(&length);
        if (status != SANE_STATUS_GOOD)
            break;
        if (data.size() + static_cast<long long>(length) > (expected > 0 ? expected : kMaxPageBytes)) {
            reader.EndEarly(SANE_STATUS_GOOD);
            return failed(SANE_STATUS_NO_MEM);
        }
        data.append(reinterpret_cast<const char*>(reader.Data()), length);
        const float percent =
            expected > 0 ? static_cast<float>(100.0 * static_cast<double>(data.size()) / static_cast<double>(expected))
                         : 0.0f;
        emit m_signals->progress(false, percent, cancel);
        if (cancel)
            break;
    }
    if (cancel) {
        m_transferFailed = true;
        reader.EndEarly(SANE_STATUS_GOOD);
        Status("Scanning failed. Error: ", QString::fromUtf8(sane_strstatus(SANE_STATUS_CANCELLED)));
        return nullptr;
    }
    if (status != SANE_STATUS_EOF) {
        reader.EndEarly(status);
        return failed(status);
    }
    reader.Cancel();
    const int lines = parameters.lines > 0 ? parameters.lines
                                           : static_cast<int>(data.size() / parameters.bytes_per_line);
    QImage page = MakePage(data, parameters.format, parameters.depth, parameters.pixels_per_line,
                           parameters.bytes_per_line, lines);
    if (page.isNull()) {
        // Fewer or more bytes than whole lines of the format: no page.
        QN_LOG(Error) << "no page from " << data.size() << " bytes: format " << static_cast<int>(parameters.format)
                      << ", depth " << parameters.depth << ", " << parameters.pixels_per_line << " pixels and "
                      << parameters.bytes_per_line << " bytes a line, " << lines << " lines";
        m_transferFailed = true;
        Status("Scanning failed. Error: ", QString::fromUtf8(sane_strstatus(SANE_STATUS_IO_ERROR)));
        return nullptr;
    }
    Status("Scanning completed");
    bool done = false;
    emit m_signals->progress(true, 100.0f, done);
    if (xResolution > 0) {
        page.setDotsPerMeterX(DpiToPelsPerMeter(xResolution));
        page.setDotsPerMeterY(DpiToPelsPerMeter(yResolution));
    }
    return QImageToIMG(page);
}

} // namespace qn
