#include "engine/ui/UiSnapshot.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/GifRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRevision.h"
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

// Which of the shown widget kinds a component's type is, found once per
// type (by dynamic_cast, so types derived from a widget count) and then read
// by the address of its type_info: most objects carry no widget at all, and
// this keeps the walk from casting each of their components five times.
enum WidgetKind : unsigned {
    kButton = 1u << 0,
    kToggle = 1u << 1,
    kSlider = 1u << 2,
    kJoystick = 1u << 3,
    kText = 1u << 4,
};

unsigned KindsOf(const Component& c) {
    // Main thread only, as the whole UI.
    static std::vector<std::pair<const std::type_info*, unsigned>> known;
    const std::type_info* type = &typeid(c);
    for (const auto& [t, kinds] : known) {
        if (t == type) {
            return kinds;
        }
    }
    unsigned kinds = 0;
    kinds |= dynamic_cast<const Button*>(&c) != nullptr ? kButton : 0u;
    kinds |= dynamic_cast<const Toggle*>(&c) != nullptr ? kToggle : 0u;
    kinds |= dynamic_cast<const Slider*>(&c) != nullptr ? kSlider : 0u;
    kinds |= dynamic_cast<const Joystick*>(&c) != nullptr ? kJoystick : 0u;
    kinds |= dynamic_cast<const Text*>(&c) != nullptr ? kText : 0u;
    known.emplace_back(type, kinds);
    return kinds;
}

// The first live widget of each kind on an object (as GetComponent finds
// it), each kept only when it is enabled.
struct Widgets {
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    Joystick* joystick = nullptr;
    Text* text = nullptr;
};

template <class T> void TakeFirst(Component& c, unsigned kinds, unsigned kind, bool& seen, T*& out) {
    if ((kinds & kind) != 0 && !seen) {
        seen = true;
        T* widget = static_cast<T*>(&c);
        out = widget->enabled() ? widget : nullptr;
    }
}

Widgets ShownWidgets(const GameObject& o) {
    Widgets w;
    bool seen[5] = {};
    for (const auto& component : o.components()) {
        if (component->destroyed()) {
            continue;
        }
        const unsigned kinds = KindsOf(*component);
        if (kinds == 0) {
            continue;
        }
        TakeFirst(*component, kinds, kButton, seen[0], w.button);
        TakeFirst(*component, kinds, kToggle, seen[1], w.toggle);
        TakeFirst(*component, kinds, kSlider, seen[2], w.slider);
        TakeFirst(*component, kinds, kJoystick, seen[3], w.joystick);
        TakeFirst(*component, kinds, kText, seen[4], w.text);
    }
    return w;
}

// A text is a widget's label when an enabled button or toggle sits on its
// object or above it: `underWidget` says so for the objects above, and comes
// back true when this object has one itself.
void Describe(const GameObject& o, bool& underWidget, std::vector<std::string>& lines) {
    const std::string& name = o.name();
    const Widgets shown = ShownWidgets(o);
    if (auto* b = shown.button) {
        underWidget = true;
        std::string line = "button " + name + " " + Quoted(b->Label());
        if (!b->interactable) {
            line += " (not interactable)";
        }
        lines.push_back(line);
    }
    if (auto* t = shown.toggle) {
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
    if (auto* s = shown.slider) {
        std::string line = "slider ";
        line += name;
        line += " ";
        line += FormatUiNumber(s->value());
        line += " (";
        line += FormatUiNumber(std::min(s->minValue.get(), s->maxValue.get()));
        line += "..";
        line += FormatUiNumber(std::max(s->minValue.get(), s->maxValue.get()));
        line += ")";
        if (!s->interactable) {
            line += " (not interactable)";
        }
        lines.push_back(line);
    }
    if (auto* j = shown.joystick) {
        std::string line = "joystick ";
        line += name;
        line += " ";
        line += FormatUiNumber(j->Horizontal());
        line += " ";
        line += FormatUiNumber(j->Vertical());
        lines.push_back(line);
    }
    if (auto* t = shown.text; t != nullptr && !underWidget) {
        lines.push_back("text " + name + ": " + Quoted(t->text));
    }
}

// A canvas group faded to 0 hides its object and everything below it.
bool FadedOut(const GameObject& o) {
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (g->enabled() && g->alpha() <= 0) {
            return true;
        }
    }
    return false;
}

void Walk(const GameObject& o, bool underWidget, const std::unordered_set<const GameObject*>& live,
          std::vector<std::string>& lines) {
    if (FadedOut(o)) {
        return;
    }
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
    RegisterComponent<CanvasGroup>();
    RegisterComponent<GifRecorder>();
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

bool UiSnapshot::Update() {
    // Read before the walk: a change made meanwhile (from a stand-in's
    // thread) is then seen at the next look.
    const std::uint64_t revision = UiRevision();
    if (computations_ != 0 && revision == revision_) {
        return false;
    }
    revision_ = revision;
    std::vector<std::string> lines = VisibleUi(engine_);
    ++computations_;
    const bool changed = computations_ == 1 || lines != lines_;
    lines_ = std::move(lines);
    return changed;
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
