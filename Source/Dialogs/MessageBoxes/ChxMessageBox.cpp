#include "Dialogs/MessageBoxes/ChxMessageBox.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"

namespace qn {

namespace {

// Runs the filled box with the state handed in (checked for none) and
// writes the state back.
template <class Fill>
int RunChecked(CWnd* parent, int* check, Fill fill)
{
    CCheckedMessageBox box(parent);
    const int answer = fill(box, check != nullptr ? *check : 1);
    if (check != nullptr)
        *check = box.GetCheck();
    return answer;
}

} // namespace

int ChxMessageBox(const char* title, const char* text, const char* checkText, unsigned int style, int* check)
{
    return RunChecked(nullptr, check, [&](CCheckedMessageBox& box, int state) {
        return box.DoMessageBox(title, text, checkText, style, state);
    });
}

int ChxMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                  int* check, CWnd* parent)
{
    return RunChecked(parent, check, [&](CCheckedMessageBox& box, int state) {
        return box.DoMessageBox(titleId, textId, checkTextId, style, state);
    });
}

int ChxMessageBox(unsigned int titleId, const char* text, unsigned int checkTextId, unsigned int style, int* check)
{
    return RunChecked(nullptr, check, [&](CCheckedMessageBox& box, int state) {
        const CString title = CCheckedMessageBox::LoadTitle(titleId);
        return box.DoMessageBox(title.GetString(), text, CString::LoadString_(checkTextId).GetString(), style,
                                state);
    });
}

int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, const char* label1,
                     const char* label2, const char* label3, int* check)
{
    return RunChecked(nullptr, check, [&](CCheckedMessageBox& box, int state) {
        return box.DoMessageBoxExt(titleId, textId, checkTextId, label1, label2, label3, state);
    });
}

int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int label1Id,
                     unsigned int label2Id, unsigned int label3Id, unsigned int style, int* check,
                     int defaultButton)
{
    return RunChecked(nullptr, check, [&](CCheckedMessageBox& box, int state) {
        return box.DoMessageBoxExt(titleId, textId, checkTextId, label1Id, label2Id, label3Id, style, state,
                                   defaultButton);
    });
}

int MessageBoxA(unsigned int titleId, unsigned int textId, unsigned int label1Id, unsigned int label2Id,
                unsigned int label3Id, int defaultButton, unsigned char enabledMask)
{
    CCheckedMessageBox box;
    box.SetDefaultButton(defaultButton);
    box.SetEnabledButtons(enabledMask);
    return box.DoMessageBox(titleId, textId, label1Id, label2Id, label3Id);
}

} // namespace qn
