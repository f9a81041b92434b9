// While an undo runs the atoms of an action (or a reconversion takes the old
// notation out): the clef and accidental walks that the notation's atoms ask
// of the score's measures wait, and each measure asked for walks once, in
// the order of its part's systems, before each atom of the MIDI model (which
// reads the notes' sound) and when the deferral ends.  A measure asked for
// many times (every pitch and accidental given back, every event taken out)
// thus walks once.
#pragma once

#include <unordered_set>

namespace qn {

class CMeasure;
class CScore;

class CMeasureSetupDeferral
{
public:
    // Without a score it defers nothing.
    explicit CMeasureSetupDeferral(CScore* score);
    ~CMeasureSetupDeferral();
    CMeasureSetupDeferral(const CMeasureSetupDeferral&) = delete;
    CMeasureSetupDeferral& operator=(const CMeasureSetupDeferral&) = delete;

    // Whether the deferral in force on this thread takes the measure's walk
    // (a measure of its score's systems); the measure then walks later.
    static bool Take(CMeasure* measure);
    // A measure that goes is no longer walked.
    static void Forget(const CMeasure* measure);

    // The walks asked for under a deferral on this thread and the walks
    // its measures then ran, so far (for tests and figures).
    static long GetWalksTaken() { return s_nTaken; }
    static long GetWalksRun() { return s_nRun; }

    // Around an atom that must find the walks done: the waiting ones run
    // first, and the atom's own run as it asks for them.
    class Lifted
    {
    public:
        Lifted();
        ~Lifted();
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;

    private:
        CMeasureSetupDeferral* m_pDeferral;
    };

private:
    void RunWaiting();

    CScore* m_pScore;
    std::unordered_set<const CMeasure*> m_waiting;
    CMeasureSetupDeferral* m_pOuter;
    static thread_local CMeasureSetupDeferral* s_pCurrent;
    static thread_local long s_nTaken;
    static thread_local long s_nRun;
};

} // namespace qn
