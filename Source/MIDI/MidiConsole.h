// The MIDI console: the mixer window of a document's MIDI model.  So far the
// least of it: the one instance the frames read (none is opened yet), what
// they read of it, and Close, which it records
// (qn::RecordStandInCall "CMidiConsole::Close").
#pragma once

namespace qn {

class CMidi;

class CMidiConsole
{
public:
    // The console; null when none is open.
    static CMidiConsole* m_pInstance;

    // Closes the console's window.
    void Close();

    bool IsWindowVisible() const { return m_bVisible; }
    void SetWindowVisible(bool visible) { m_bVisible = visible; }
    // The MIDI model the console shows.
    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }

    // Set at construction; cleared only while the console hides one of its
    // own windows.
    unsigned char m_bShowOnActivate = 1;
    // Set at construction; the frames clear it before they close the console.
    unsigned char m_bAskOnClose = 1;

private:
    bool m_bVisible = false;
    CMidi* m_pMidi = nullptr;
};

} // namespace qn
