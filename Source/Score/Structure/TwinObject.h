// The two sides of the link between a score object and its twin in the
// model that plays the score (the MIDI twin): the score object's side
// (qn::CScoreSyncObject, the base of every score object) and the twin's
// (qn::CTwinObject, the base of every object of that model).  The score knows
// its twins only as such opaque partners; what they are is the twin's own.
//
// Setting one side of the link sets the other; an object given a new
// partner while it is linked elsewhere lets the old partner go first, so
// no two objects ever point at one partner.  Destroying either side clears
// its partner's pointer when the partner points back, so neither side is
// ever left pointing at a destroyed object.  Neither side owns its partner.
#pragma once

namespace qn {

class CTwinObject;

class CScoreSyncObject
{
public:
    CScoreSyncObject() = default;
    virtual ~CScoreSyncObject();
    CScoreSyncObject(const CScoreSyncObject&) = delete;
    CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;

    // Clears both directions of the link; returns the former twin or null.
    virtual CTwinObject* DetachCorrespondingMidiObject();

    // Links the twin (null forgets it on this side only).  A twin that
    // replaces another detaches the old one first; a twin still linked to
    // another score object is detached from it first.
    void SetCorrespondingMidiObject(CTwinObject* twin);
    CTwinObject* GetCorrespondingMidiObject() const { return m_pMidiObject; }

private:
    friend class CTwinObject;
    CTwinObject* m_pMidiObject = nullptr;
};

class CTwinObject
{
public:
    CTwinObject() = default;
    virtual ~CTwinObject();
    CTwinObject(const CTwinObject&) = delete;
    CTwinObject& operator=(const CTwinObject&) = delete;

    // Clears both directions of the link; returns the former partner or null.
    virtual CScoreSyncObject* DetachCorrespondingScoreObject();

    // Makes the score object the partner and tells it (null forgets the
    // partner on this side only).  A partner it still has is let go first.
    void SetCorrespondingScoreObject(CScoreSyncObject* partner);
    CScoreSyncObject* GetCorrespondingScoreObject() const { return m_pScoreObject; }

protected:
    // Forgets the partner on this side only (note groups leave the chunk's
    // pointer to the chunk's own setter).
    void ForgetScoreObject() { SetScoreObjectField(nullptr); }
    // Told after the partner changed, from either side of the link.
    virtual void OnScoreLinkChanged() {}

private:
    friend class CScoreSyncObject;
    void SetScoreObjectField(CScoreSyncObject* partner)
    {
        if (partner == m_pScoreObject)
            return;
        m_pScoreObject = partner;
        OnScoreLinkChanged();
    }
    CScoreSyncObject* m_pScoreObject = nullptr;
};

} // namespace qn
