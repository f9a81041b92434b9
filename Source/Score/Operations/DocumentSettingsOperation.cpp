#include "Score/Operations/DocumentSettingsOperation.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"

#include <utility>

namespace qn {

namespace {

constexpr unsigned int kCaption = 54016;  // "Document Preferences"

} // namespace

COpDocumentSettings::COpDocumentSettings(std::vector<char> before, std::vector<char> after)
    : CAtomOperation(kCaption), m_before(std::move(before)), m_after(std::move(after))
{
}

COperation* COpDocumentSettings::CreateInverted()
{
    auto* inverse = new COpDocumentSettings(m_after, m_before);
    inverse->SetDocument(m_pDocument);
    return inverse;
}

bool COpDocumentSettings::Execute()
{
    IPropertiesOwner* owner = GetDocumentProperties(m_pDocument);
    if (owner == nullptr || !LoadDocumentSettings(*owner, m_after))
        return false;
    // The MIDI twin's styles and the systems' locks are made from these
    // values; they follow them here, or an undo would give the old values
    // with the new playback.
    TellDocumentSettingsLoaded(m_pDocument);
    return true;
}

std::vector<char> SaveDocumentSettings(const IPropertiesOwner& owner)
{
    const CPropertiesManager* set = owner.GetPropertiesManager();
    if (set == nullptr)
        return {};
    CENFSaver saver{CString()};
    set->Save(saver);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

bool LoadDocumentSettings(IPropertiesOwner& owner, const std::vector<char>& block)
{
    CPropertiesManager* set = owner.GetPropertiesManager();
    if (set == nullptr)
        return false;
    CENFLoader loader(block, nullptr);
    set->Load(loader);
    return true;
}

bool RecordDocumentSettingsChange(CScoreOperator& op, const IPropertiesOwner& owner, std::vector<char>& before)
{
    std::vector<char> after = SaveDocumentSettings(owner);
    if (after == before)
        return false;
    CScopedScoreAction action(&op, kCaption);
    const bool recorded = op.ExecuteAtom(new COpDocumentSettings(before, after));
    before = std::move(after);
    return recorded;
}

} // namespace qn
