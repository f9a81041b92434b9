#include "Score/Structure/TwinObject.h"

namespace qn {

CScoreSyncObject::~CScoreSyncObject()
{
    if (m_pMidiObject != nullptr && m_pMidiObject->m_pScoreObject == this)
        m_pMidiObject->SetScoreObjectField(nullptr);
    m_pMidiObject = nullptr;
}

CTwinObject* CScoreSyncObject::DetachCorrespondingMidiObject()
{
    CTwinObject* former = m_pMidiObject;
    if (former == nullptr)
        return nullptr;
    if (former->m_pScoreObject == this)
        former->SetScoreObjectField(nullptr);
    m_pMidiObject = nullptr;
    return former;
}

void CScoreSyncObject::SetCorrespondingMidiObject(CTwinObject* twin)
{
    if (twin == m_pMidiObject)
        return;
    if (twin != nullptr && m_pMidiObject != nullptr)
        m_pMidiObject->DetachCorrespondingScoreObject();
    if (twin == m_pMidiObject)
        return;
    m_pMidiObject = twin;
    if (twin == nullptr || twin->m_pScoreObject == this)
        return;
    // A twin still linked to another score object leaves it first, so that
    // object does not keep pointing at a twin that no longer knows it.
    if (CScoreSyncObject* other = twin->m_pScoreObject; other != nullptr && other->m_pMidiObject == twin)
        other->m_pMidiObject = nullptr;
    twin->SetScoreObjectField(this);
}

CTwinObject::~CTwinObject()
{
    if (m_pScoreObject != nullptr && m_pScoreObject->m_pMidiObject == this)
        m_pScoreObject->m_pMidiObject = nullptr;
    m_pScoreObject = nullptr;
}

CScoreSyncObject* CTwinObject::DetachCorrespondingScoreObject()
{
    CScoreSyncObject* former = m_pScoreObject;
    if (former == nullptr)
        return nullptr;
    if (former->m_pMidiObject == this)
        former->m_pMidiObject = nullptr;
    SetScoreObjectField(nullptr);
    return former;
}

void CTwinObject::SetCorrespondingScoreObject(CScoreSyncObject* partner)
{
    if (partner == m_pScoreObject)
        return;
    // Linked elsewhere: that score object lets go of this one first.
    if (partner != nullptr && m_pScoreObject != nullptr && m_pScoreObject->m_pMidiObject == this)
        m_pScoreObject->m_pMidiObject = nullptr;
    SetScoreObjectField(partner);
    if (partner != nullptr)
        partner->SetCorrespondingMidiObject(this);
}

} // namespace qn
