// The two sides of the link between a score object and its MIDI twin.
// Setting one side sets the other; destroying either side clears its
// partner's pointer when the partner points back, so neither side is ever
// left pointing at a destroyed object.  Neither side owns its partner.
#pragma once

namespace qn {

class CMidiSyncObject;

class CScoreSyncObject
{
public:
    CScoreSyncObject() = default;
    virtual ~CScoreSyncObject();
    CScoreSyncObject(const CScoreSyncObject&) = delete;
    CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;

    // Clears both directions of the link; returns the former twin or null.
    virtual CMidiSyncObject* DetachCorrespondingMidiObject();

    // Links the twin (null forgets it on this side only).  A twin that
    // replaces another detaches the old one first.
    void SetCorrespondingMidiObject(CMidiSyncObject* twin);
    CMidiSyncObject* GetCorrespondingMidiObject() const { return m_pMidiObject; }

private:
    friend class CMidiSyncObject;
    CMidiSyncObject* m_pMidiObject = nullptr;
};

class CMidiSyncObject
{
public:
    CMidiSyncObject() = default;
    virtual ~CMidiSyncObject();
    CMidiSyncObject(const CMidiSyncObject&) = delete;
    CMidiSyncObject& operator=(const CMidiSyncObject&) = delete;

    // Clears both directions of the link; returns the former partner or null.
    virtual CScoreSyncObject* DetachCorrespondingScoreObject();

    // Makes the score object the partner and tells it (null forgets the
    // partner on this side only).
    void SetCorrespondingScoreObject(CScoreSyncObject* partner);
    CScoreSyncObject* GetCorrespondingScoreObject() const { return m_pScoreObject; }

private:
    friend class CScoreSyncObject;
    CScoreSyncObject* m_pScoreObject = nullptr;
};

} // namespace qn
