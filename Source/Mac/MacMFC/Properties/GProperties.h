// The global properties owner: the application object, which stores itself
// here during its start-up, before it declares its properties.  Nothing may
// read or write properties through the slot before then.
#pragma once

namespace qn {

class IPropertiesOwner;

class CGProperties
{
public:
    // The slot; null until the application fills it.
    static IPropertiesOwner*& getInstance();
    // The global owner's hidden integer of the identifier, or the fallback
    // when there is no owner or it declares no integer of that identifier.
    // These readers may be called from any thread (recognition workers
    // build score objects that take their defaults from settings).
    static int GetHiddenInt(unsigned int id, int fallback);
    // The same for a visible integer.
    static int GetInt(unsigned int id, int fallback);
    // The same for a visible double.
    static double GetDouble(unsigned int id, double fallback);
    // The same for a hidden boolean.
    static bool GetHiddenBool(unsigned int id, bool fallback);
    // The same for a visible boolean.
    static bool GetBool(unsigned int id, bool fallback);
    // The same for a visible 32-bit value (colours).
    static unsigned int GetDword(unsigned int id, unsigned int fallback);
    // The same for a hidden 32-bit value.
    static unsigned int GetHiddenDword(unsigned int id, unsigned int fallback);
};

} // namespace qn
