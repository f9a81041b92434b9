// What names one scanner and the settings of a scan.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

namespace qn {

// One scanner: the back end's identifier (the key by which it is selected
// and stored as the default), its display name and where it is.  An empty
// id stands for no scanner.
struct CScannerDeviceProperties
{
    CString m_id;
    CString m_name;
    CString m_location;
};

// The settings of the next scan, copied whole.  The back end applies the
// pixel type, depth, threshold, unit and horizontal resolution; the other
// fields are carried for the scan dialog, which fills them before every
// preview and scan.
struct CScannerDeviceCapabilities
{
    // Pixel types.
    static constexpr std::int32_t kBlackAndWhite = 0;
    static constexpr std::int32_t kGrey = 1;
    static constexpr std::int32_t kRgb = 2;

    std::int32_t m_reserved0 = 1;
    std::int32_t m_pixelDataType = kGrey;
    std::int32_t m_bitDepth = 0;      // bits per sample; 0 leaves the scanner's
    std::int32_t m_reserved1 = 0;
    float m_threshold = 200.0f;       // black and white, 0 to 255
    std::uint8_t m_reserved2 = 0;
    float m_brightness = 0.0f;        // -100 to 100
    std::int32_t m_reserved3 = 0;
    float m_reserved4 = 1.0f;
    std::int32_t m_measurementUnit = 0;  // 0 inches
    float m_resolutionX = 100.0f;     // dots per inch
    float m_resolutionY = 100.0f;
    float m_brightnessMin = 0.0f;
    float m_brightnessMax = 0.0f;
};

// One setting of a scanner as an option editor shows it: its name, title,
// the value as text, the values offered (empty: any) and whether it can be
// changed now.
struct CScannerOption
{
    QString name;
    QString title;
    QString value;
    QStringList offered;
    bool settable = false;
    // The unit of a number: millimetres, pixels, or none known.
    enum Unit { kNoUnit, kMillimetre, kPixel };
    Unit unit = kNoUnit;
};

} // namespace qn
