// The identity of a control on a Qt form: a control identifier and a
// four-letter control kind, kept in the widget's "WPID" property.
#pragma once

#include <QtCore/QMetaType>

#include <cstdint>

namespace qn {

// A four-letter code with its first letter in the most significant byte:
// FourCharCode("Edit") is 0x45646974.
constexpr unsigned int FourCharCode(const char (&code)[5]) noexcept
{
    return (static_cast<unsigned int>(static_cast<unsigned char>(code[0])) << 24)
           | (static_cast<unsigned int>(static_cast<unsigned char>(code[1])) << 16)
           | (static_cast<unsigned int>(static_cast<unsigned char>(code[2])) << 8)
           | static_cast<unsigned int>(static_cast<unsigned char>(code[3]));
}

// Control kinds.
enum : unsigned int
{
    kControlKindEdit = FourCharCode("Edit"),
    kControlKindStatic = FourCharCode("STTC"),
    kControlKindStaticColor = FourCharCode("StCr"),
    kControlKindEditCombo = FourCharCode("ComE"),
    kControlKindCombo = FourCharCode("Comb"),
    kControlKindCheckBox = FourCharCode("CBox"),
    kControlKindButton = FourCharCode("Bton"),
    kControlKindSpin = FourCharCode("Spin"),
    kControlKindDoubleSpin = FourCharCode("SpiD"),
    kControlKindProgressBar = FourCharCode("PrBr"),
    kControlKindTabs = FourCharCode("Tabs"),
    kControlKindListBox = FourCharCode("LBox"),
    kControlKindTree = FourCharCode("TCtr"),
    kControlKindTable = FourCharCode("LCtr"),
    kControlKindScrollBar = FourCharCode("Scrl"),
    kControlKindSlider = FourCharCode("Slid"),
    kControlKindGroupRadio = FourCharCode("GBut"),
    kControlKindRadio = FourCharCode("RBut"),
    kControlKindGroupBox = FourCharCode("GBox"),
    kControlKindWidget = FourCharCode("Wdgt"),
    // Marks the widget of a view: a view counts as a window, not a control.
    kControlKindView = FourCharCode("View")
};

struct ControlID
{
    // Default construction leaves both fields unset, as for a plain record.
    std::int32_t id;
    std::uint32_t kind;

    bool operator==(const ControlID& other) const noexcept;
    bool operator!=(const ControlID& other) const noexcept;
};

// Registers the type with Qt under the name "qn::ControlID"; the widget
// property functions call it before they store a value.
int RegisterControlIDType();

} // namespace qn

Q_DECLARE_TYPEINFO(qn::ControlID, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(qn::ControlID)
