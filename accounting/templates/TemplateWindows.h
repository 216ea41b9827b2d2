#pragma once
// The template windows as another window opens them (the system options embed the
// settings frames, which open these from their Update button).

class QWidget;

namespace accounting {
class TdmdAI;
}

namespace accounting::templates {

// "Define Posting Template Definition", modal.
void ShowPostingTemplateDefinitions(TdmdAI& module, QWidget* parent);
// The posting template editor of the company's DMS kind, modal, after the access code of
// the day; false when the code was refused.
bool ShowPostingTemplate(TdmdAI& module, QWidget* parent);

} // namespace accounting::templates
