// A page form of the properties dialog that keeps a choice of its own, one
// that is no property item (the interface language of the preferences, for
// one).  The dialog asks every such form to show the stored choice when it
// opens and to store its choice when the values are committed, before the
// items are.  Forms come from the factories registered with the dialog.
#pragma once

namespace qn {

class IPropertiesPageForm
{
public:
    virtual ~IPropertiesPageForm() = default;

    // Shows the choice as it is stored now.
    virtual void ShowStoredChoice() = 0;
    // Stores the choice shown (OK and Apply).
    virtual void CommitChoice() = 0;
};

} // namespace qn
