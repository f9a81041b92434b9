// Modifier keys held down for GetKeyState where the platform holds none
// (the offscreen platform of the tests keeps no key state): while an
// injection is active, GetKeyState reads its Qt modifier bits instead of
// the application's.
#pragma once

namespace qn {

// Starts (active) or ends an injection of the Qt modifier bits.
void InjectKeyModifiers(bool active, unsigned int qtModifiers = 0);

// Holds the modifiers for its lifetime.
class CScopedKeyModifiers
{
public:
    explicit CScopedKeyModifiers(unsigned int qtModifiers) { InjectKeyModifiers(true, qtModifiers); }
    ~CScopedKeyModifiers() { InjectKeyModifiers(false); }
    CScopedKeyModifiers(const CScopedKeyModifiers&) = delete;
    CScopedKeyModifiers& operator=(const CScopedKeyModifiers&) = delete;
};

} // namespace qn
