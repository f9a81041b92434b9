// The audio-plug-in host of playback: the chain of units that the plug-in
// device plays through.  The units that the chain setting (1824) names
// take indices 0, 1, ... in its order (the instrument first, then its
// effects), the next index the platform's default output unit; with an
// empty setting the output unit is alone at 0.  Audio
// flows from each unit into the next one, MIDI goes to index 0, the last
// unit is started, stopped, gets the output volume and carries the
// recorder's render notification.
//
// Units are made asynchronously by the service.  `Preload`, run on the GUI
// thread before the device is opened, starts the load and shows the splash
// modally until the last creation closes it; `Initialize` then takes up that
// load.  Without a preload, `Initialize` loads and waits for every creation
// on the calling thread with a time limit (no modal loop, as the device is
// opened under the timer core's lock).  A completion that arrives after its
// load was given up or after the host is gone is disposed and touches
// nothing else.
//
// The class functions know the default plug-ins and the text form of a
// plug-in's codes, "type subtype manufacturer" in signed decimal.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qn {

class CAiffFileWriter;
class CAudioUnit;

class CAudioUnitsHost
{
public:
    // How long `Initialize` waits for the units' creations by default.
    static constexpr std::chrono::milliseconds kDefaultCreationTimeLimit{10000};

    CAudioUnitsHost();
    // Finalizes the chain; later completions of its creations are dropped.
    virtual ~CAudioUnitsHost();
    CAudioUnitsHost(const CAudioUnitsHost&) = delete;
    CAudioUnitsHost& operator=(const CAudioUnitsHost&) = delete;

    // Starts the load and, on the GUI thread of a widget application while
    // a creation is pending, runs the splash dialog modally ("Initializing
    // Plug-in") until the last creation closes it or the time limit has
    // passed.  The next Initialize takes up this load.  Always true.
    bool Preload();
    // Loads the chain (unless a preload did), waits for its units, connects
    // and initializes them; true when every unit initialized.  A creation
    // that does not complete in time fails the load (logged) and empties the
    // chain.
    bool Initialize();
    // Uninitializes every unit, all of them even after a failure, and
    // empties the chain; true when every uninitialization succeeded.
    bool Finalize();
    bool StartEngine();
    bool StopEngine();
    // One packed short message (status in bits 0-7, data above) to index 0.
    bool OnMidiMessage(unsigned int message);
    // The unit at a chain index; none while its creation is pending or past
    // the last entry (logged).
    CAudioUnit* GetUnit(unsigned int index);
    // Empties the chain, reserves its entries and starts their creations.
    bool LoadPlugins();
    // Starts the creation of one unit for a chain index.  Refused (false,
    // logged) for an index without a reserved entry.
    bool AddPlugin(int index, unsigned int type, unsigned int subtype, unsigned int manufacturer);
    // Every reserved entry's creation has completed.
    bool AreUnitsCreated() const;
    // Waits until `AreUnitsCreated` or the limit has passed.
    bool WaitForUnits(std::chrono::milliseconds limit) const;
    // Hooks the recorder's render notification into the output unit (a
    // hooked one is unhooked first), or unhooks the current one for none.
    void SetPlaybackWriter(CAiffFileWriter* writer);
    CAiffFileWriter* GetPlaybackWriter() const { return m_writer; }
    // Entries of the chain, pending ones included.
    std::size_t GetUnitCount() const;

    void SetCreationTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    static bool StringToPlugin(const char* text, unsigned int& type, unsigned int& subtype,
                               unsigned int& manufacturer);
    static CString PluginToString(unsigned int type, unsigned int subtype, unsigned int manufacturer);
    // The plug-in text of that default plug-in when one is installed, else
    // empty.
    static CString FindAppleDLSMusicDevice();
    static CString FindAriaPlayerPlugin();
    static CString FindPersonalOrchestraPlugin();
    // The installed ones of the three, in that order.
    static std::vector<CString> GetDefaultPlugins();
    // The default texts of hidden settings 8374 (the library, first) and
    // 1824 (the chain, second): the installed default plug-ins, and the
    // first instrument among them as the chain's main plug-in.
    static std::pair<CString, CString> DefaultPluginsProperties();

private:
    struct Shared;

    void ClearChain();
    // Runs a start or stop on the output unit; false on an empty chain.
    bool OnOutputUnit(bool (CAudioUnit::*operation)() const);

    std::map<int, std::unique_ptr<CAudioUnit>> m_chain;
    int m_created = 0;
    // Guards the chain and the count while creations complete; lives as
    // long as the last completion that may still arrive.
    std::shared_ptr<Shared> m_shared;
    CAiffFileWriter* m_writer = nullptr;
    std::chrono::milliseconds m_timeLimit = kDefaultCreationTimeLimit;
    // A preload's chain waits for Initialize.
    bool m_bPreloaded = false;
};

} // namespace qn
