#include "engine/ui/UiSnapshot.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
std::string Quoted(const std::string& s) {
    return Json(s).dump();
}
} // namespace

void RegisterUiComponents() {
    RegisterComponent<Text>();
    RegisterComponent<Button>();
}

std::vector<std::string> VisibleUi(const Engine& engine) {
    std::vector<std::string> lines;
    for (GameObject* o : engine.AllObjects(false)) {
        if (auto* b = o->GetComponent<Button>(); b != nullptr && b->enabled()) {
            std::string line = "button " + o->name() + " " + Quoted(b->Label());
            if (!b->interactable) {
                line += " (not interactable)";
            }
            lines.push_back(line);
        }
        if (auto* t = o->GetComponent<Text>(); t != nullptr && t->enabled()) {
            const Button* owner = o->GetComponentInParent<Button>();
            if (owner != nullptr && owner->enabled()) {
                continue; // shown as the button's label
            }
            lines.push_back("text " + o->name() + ": " + Quoted(t->text));
        }
    }
    return lines;
}

Button* FindButton(const Engine& engine, const std::string& name) {
    Button* inactive = nullptr;
    for (GameObject* o : engine.AllObjects(true)) {
        if (o->name() != name) {
            continue;
        }
        if (auto* b = o->GetComponent<Button>()) {
            if (o->activeInHierarchy()) {
                return b;
            }
            if (inactive == nullptr) {
                inactive = b;
            }
        }
    }
    return inactive;
}

} // namespace engine::ui
