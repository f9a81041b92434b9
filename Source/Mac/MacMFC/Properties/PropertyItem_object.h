// Object-valued properties: the value is an object that knows how to copy
// itself and how to keep its own profile entries.
#pragma once

#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <memory>

namespace qn {

class IPropertyObject
{
public:
    virtual ~IPropertyObject() = default;
    // A new copy, owned by the caller.
    virtual IPropertyObject* Clone() const = 0;
    // Reads the object's own profile entries for the given property.
    virtual void ReadFromProfile(unsigned int id, bool intoDialogCopy) = 0;
    // Writes them.
    virtual void WriteToProfile(unsigned int id) = 0;
};

// Each of the three slots owns an object of its own (or nothing): storing a
// value stores a clone.  The item has no score-file record.
class CPropertyItem_object : public CPropertyItem
{
public:
    CPropertyItem_object() : CPropertyItem(kPropertyObject) {}

    void SetValue(const IPropertyObject* object) { m_value = CloneOf(object); }
    IPropertyObject* GetValue() const { return m_value.get(); }
    void SetDefault(const IPropertyObject* object) { m_default = CloneOf(object); }
    IPropertyObject* GetDefault() const { return m_default.get(); }
    void SetTempValue(const IPropertyObject* object) { m_tempValue = CloneOf(object); }
    IPropertyObject* GetTempValue() const { return m_tempValue.get(); }

    void PutValueToRegistry() override;
    void UpdateValue(bool toCurrent) override;
    void RestoreDefault() override;
    // The default object reads its entries (nothing without a default).
    void SetValueFromRegistry(bool intoDialogCopy) override;
    // The given object reads its entries.
    void SetValueFromRegistry(IPropertyObject* object, bool intoDialogCopy);

private:
    static std::unique_ptr<IPropertyObject> CloneOf(const IPropertyObject* object);

    std::unique_ptr<IPropertyObject> m_value;
    std::unique_ptr<IPropertyObject> m_tempValue;
    std::unique_ptr<IPropertyObject> m_default;
};

} // namespace qn
