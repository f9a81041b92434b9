#include "MIDI/Model/ScoreSyncObject.h"

#include <atomic>

namespace qn {

namespace {

// The live MIDI objects whose own selected flag is set.
std::atomic<std::size_t> g_selectedObjects{0};

} // namespace

CMidiObject::~CMidiObject()
{
    if (m_bSelected)
        --g_selectedObjects;
}

void CMidiObject::SetSelectedFlag(bool selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    if (selected)
        ++g_selectedObjects;
    else
        --g_selectedObjects;
}

std::size_t CMidiObject::GetSelectedObjectCount()
{
    return g_selectedObjects.load(std::memory_order_relaxed);
}

CScoreSyncObject::~CScoreSyncObject()
{
    if (m_pMidiObject != nullptr && m_pMidiObject->m_pScoreObject == this)
        m_pMidiObject->SetScoreObjectField(nullptr);
    m_pMidiObject = nullptr;
}

CMidiSyncObject* CScoreSyncObject::DetachCorrespondingMidiObject()
{
    CMidiSyncObject* former = m_pMidiObject;
    if (former == nullptr)
        return nullptr;
    if (former->m_pScoreObject == this)
        former->SetScoreObjectField(nullptr);
    m_pMidiObject = nullptr;
    return former;
}

void CScoreSyncObject::SetCorrespondingMidiObject(CMidiSyncObject* twin)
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

CMidiSyncObject::~CMidiSyncObject()
{
    if (m_pScoreObject != nullptr && m_pScoreObject->m_pMidiObject == this)
        m_pScoreObject->m_pMidiObject = nullptr;
    m_pScoreObject = nullptr;
}

CScoreSyncObject* CMidiSyncObject::DetachCorrespondingScoreObject()
{
    CScoreSyncObject* former = m_pScoreObject;
    if (former == nullptr)
        return nullptr;
    if (former->m_pMidiObject == this)
        former->m_pMidiObject = nullptr;
    SetScoreObjectField(nullptr);
    return former;
}

void CMidiSyncObject::SetCorrespondingScoreObject(CScoreSyncObject* partner)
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
