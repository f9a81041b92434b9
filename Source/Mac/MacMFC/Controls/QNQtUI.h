// The form objects of the Qt forms: one generated form class per dialog or
// panel (namespace Ui, with setupUi and the named child widgets as members)
// wrapped in a template that gives the form widgets a common interface.
#pragma once

#include <type_traits>
#include <utility>

class QDialogButtonBox;
class QWidget;

namespace qn {

// A form object: builds its widgets on a given widget and hands out the
// generated form instance.
class QNQtUI
{
public:
    virtual ~QNQtUI() = default;
    // Builds the form's widgets, layouts, texts and named children on widget.
    virtual void SetupUi(QWidget* widget) = 0;
    virtual void* GetUI() = 0;
    virtual const void* GetUI() const = 0;
};

// The form object of a dialog.
class QNQtDialogUI : public QNQtUI
{
public:
    // The form's button box, or null when it has none.
    virtual QDialogButtonBox* GetButtonBox() const = 0;
};

namespace detail {

template <typename Form, typename = void>
struct HasButtonBox : std::false_type
{
};

template <typename Form>
struct HasButtonBox<Form, std::void_t<decltype(std::declval<Form&>().buttonBox)>> : std::true_type
{
};

} // namespace detail

// Owns one instance of the generated form class.
template <typename Form, typename Interface>
class QNQtUIImplBase : public Interface
{
public:
    void SetupUi(QWidget* widget) override { m_form.setupUi(widget); }
    void* GetUI() override { return &m_form; }
    const void* GetUI() const override { return &m_form; }
    Form& GetForm() { return m_form; }
    const Form& GetForm() const { return m_form; }

protected:
    Form m_form;
};

// A plain form (a panel embedded in a window).
template <typename Form>
class QNQtUIImpl : public QNQtUIImplBase<Form, QNQtUI>
{
};

// A dialog's form; its button box is the form's member "buttonBox" when the
// form has one.
template <typename Form>
class QNQtDialogUIImpl : public QNQtUIImplBase<Form, QNQtDialogUI>
{
public:
    QDialogButtonBox* GetButtonBox() const override
    {
        if constexpr (detail::HasButtonBox<Form>::value)
            return this->m_form.buttonBox;
        else
            return nullptr;
    }
};

} // namespace qn
