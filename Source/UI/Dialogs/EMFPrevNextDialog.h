// The base of the modeless score-editor dialogs that work on one system,
// page or part at a time and step through the score while they stay open:
// six step buttons (previous and next part, page and system) move the
// editing context of the score view, after asking, when the dialog holds
// changes not applied yet, whether to apply or discard them.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "UI/Dialogs/EMFDialog.h"

#include <QtCore/QPointer>

#include <memory>

class QGridLayout;
class QPushButton;
class QWidget;

namespace Ui {

struct CEMFPrevNextWidget
{
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnPrevPart = nullptr;
    QPushButton* btnPrevPage = nullptr;
    QPushButton* btnPrevSystem = nullptr;
    QPushButton* btnNextPart = nullptr;
    QPushButton* btnNextPage = nullptr;
    QPushButton* btnNextSystem = nullptr;

    void setupUi(QWidget* widget);
};

} // namespace Ui

namespace qn {

class CScoreContext;

class CEMFPrevNextDialog : public CEMFDialog
{
    DECLARE_DYNAMIC(CEMFPrevNextDialog)
public:
    // The step buttons' controls.
    static constexpr int kPrevPart = 1029;
    static constexpr int kPrevPage = 1030;
    static constexpr int kPrevSystem = 1031;
    static constexpr int kNextSystem = 1032;
    static constexpr int kNextPage = 1033;
    static constexpr int kNextPart = 1034;
    static constexpr int kButtons = 6;
    // The user's answer to the question before a step: 0 ask, 1 apply,
    // 2 discard.
    static constexpr unsigned int kStepAnswerSetting = 769;

    CEMFPrevNextDialog(unsigned int templateId, CWnd* pParent);
    ~CEMFPrevNextDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    // Each asks PreChangePrevNext, then moves the context (when there is
    // one), repaints its view and calls PostChangePrevNext; then the
    // buttons follow the new place.
    virtual void OnPrevPart();
    virtual void OnPrevPage();
    virtual void OnPrevSystem();
    virtual void OnNextSystem();
    virtual void OnNextPage();
    virtual void OnNextPart();
    // True lets a step go ahead.
    virtual bool PreChangePrevNext() { return true; }
    // With changes not applied: applies them (OnApply), discards them or
    // refuses the step, by setting 769 or by asking; false refuses.
    virtual bool PreChangePrevNextWithAsk();
    virtual void PostChangePrevNext() {}
    virtual void OnApply() {}

    // Enables each button when the context can step that way; all off when
    // `enable` is false.
    void EnablePrevNextBtns(bool enable);
    void RefreshEMFView();
    // The widget of the step buttons, which subclasses place in their forms.
    QWidget* GetPrevNextWidget() const;

    CScoreContext* m_pScoreContext = nullptr;
    // Set by the subclass while it holds changes not applied.
    int m_nChanged = 0;
    CButton m_btnPrevNext[kButtons];

private:
    void Step(void (CScoreContext::*move)());
    void BuildWidget() const;

    mutable std::unique_ptr<::Ui::CEMFPrevNextWidget> m_pForm;
    mutable QPointer<QWidget> m_pPrevNextWidget;
};

} // namespace qn
