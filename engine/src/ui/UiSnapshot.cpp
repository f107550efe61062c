#include "engine/ui/UiSnapshot.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/text/JsonText.h"

namespace engine::ui {

namespace {
// The text as a JSON string. Plain ASCII (the common case) is quoted
// directly; anything else goes through the JSON writer, which escapes and
// replaces invalid UTF-8.
std::string Quoted(const std::string& s) {
    bool plain = true;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (!plain) {
        return text::DumpJson(Json(s));
    }
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

template <class T> T* Shown(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c != nullptr && c->enabled() ? c : nullptr;
}

// A text is a widget's label when an enabled button or toggle sits on its
// object or above it: `underWidget` says so for the objects above, and comes
// back true when this object has one itself.
void Describe(const GameObject& o, bool& underWidget, std::vector<std::string>& lines) {
    const std::string& name = o.name();
    if (auto* b = Shown<Button>(o)) {
        underWidget = true;
        std::string line = "button " + name + " " + Quoted(b->Label());
        if (!b->interactable) {
            line += " (not interactable)";
        }
        lines.push_back(line);
    }
    if (auto* t = Shown<Toggle>(o)) {
        underWidget = true;
        std::string line = "toggle ";
        line += name;
        line += " ";
        line += Quoted(t->Label());
        line += t->isOn() ? " on" : " off";
        if (!t->interactable) {
            line += " (not interactable)";
        }
        lines.push_back(line);
    }
    if (auto* s = Shown<Slider>(o)) {
        std::string line = "slider ";
        line += name;
        line += " ";
        line += FormatUiNumber(s->value());
        line += " (";
        line += FormatUiNumber(std::min(s->minValue, s->maxValue));
        line += "..";
        line += FormatUiNumber(std::max(s->minValue, s->maxValue));
        line += ")";
        if (!s->interactable) {
            line += " (not interactable)";
        }
        lines.push_back(line);
    }
    if (auto* j = Shown<Joystick>(o)) {
        std::string line = "joystick ";
        line += name;
        line += " ";
        line += FormatUiNumber(j->Horizontal());
        line += " ";
        line += FormatUiNumber(j->Vertical());
        lines.push_back(line);
    }
    if (auto* t = Shown<Text>(o); t != nullptr && !underWidget) {
        lines.push_back("text " + name + ": " + Quoted(t->text));
    }
}

void Walk(const GameObject& o, bool underWidget, const std::unordered_set<const GameObject*>& live,
          std::vector<std::string>& lines) {
    if (!o.components().empty()) {
        Describe(o, underWidget, lines);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const GameObject* c = o.child(i);
        if (c != nullptr && live.count(c) != 0) {
            Walk(*c, underWidget, live, lines);
        }
    }
}

Component* FindNamed(const Engine& engine, const std::string& name,
                     const std::function<Component*(const GameObject&)>& get) {
    Component* inactive = nullptr;
    for (GameObject* o : engine.AllObjects(true)) {
        if (o->name() != name) {
            continue;
        }
        if (Component* c = get(*o)) {
            if (o->activeInHierarchy()) {
                return c;
            }
            if (inactive == nullptr) {
                inactive = c;
            }
        }
    }
    return inactive;
}

template <class T> T* Find(const Engine& engine, const std::string& name) {
    return static_cast<T*>(FindNamed(
        engine, name, [](const GameObject& o) -> Component* { return o.GetComponent<T>(); }));
}
} // namespace

void RegisterUiComponents() {
    RegisterComponent<Text>();
    RegisterComponent<Button>();
    RegisterComponent<RectTransform>();
    RegisterComponent<Outline>();
    RegisterComponent<Shadow>();
    RegisterComponent<Image>();
    RegisterComponent<Toggle>();
    RegisterComponent<Slider>();
    RegisterComponent<Joystick>();
}

std::string FormatUiNumber(float value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    if (s == "-0") {
        s = "0";
    }
    return s;
}

std::vector<std::string> VisibleUi(const Engine& engine) {
    const std::vector<GameObject*> all = engine.AllObjects(false);
    const std::unordered_set<const GameObject*> live(all.begin(), all.end());
    std::vector<std::string> lines;
    for (const GameObject* o : all) {
        if (o->parent() == nullptr) {
            Walk(*o, false, live, lines);
        }
    }
    return lines;
}

Button* FindButton(const Engine& engine, const std::string& name) {
    return Find<Button>(engine, name);
}
Toggle* FindToggle(const Engine& engine, const std::string& name) {
    return Find<Toggle>(engine, name);
}
Slider* FindSlider(const Engine& engine, const std::string& name) {
    return Find<Slider>(engine, name);
}
Joystick* FindJoystick(const Engine& engine, const std::string& name) {
    return Find<Joystick>(engine, name);
}

} // namespace engine::ui
