/*
 * Keeps the registry of component types and turns JSON values into fields, references and method
 * bindings. Readers check the shape of a value and report faults to a ReadContext. A reference may
 * name an object that has not been built yet, so MethodBinding's reader queues a fixup, and
 * RunFixups later resolves it with a lookup by object id. Invoke then finds the method by name on
 * the bound component. One mutex guards the registry's list of types.
 */
#include "engine/Reflection.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

#include "engine/Engine.h"
#include "engine/FieldCodecs.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::mutex& RegistryMutex() {
    // Built on first use, so types can be registered during static initialisation. It is not
    // recursive: code that runs under the lock must not call back into the registry.
    static std::mutex m;
    return m;
}
} // namespace

void ReadContext::Error(const std::string& path, const std::string& message) {
    // Gives text such as "a.json: /objects/0/id: message"; an empty path, meaning the document
    // itself, shows as "/".
    errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + message);
}

void ReadContext::RunFixups(const Lookup& lookup) {
    for (auto& f : fixups_) {
        f(lookup);
    }
    fixups_.clear();
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::FindByType(std::type_index t) const {
    std::lock_guard lock(RegistryMutex());
    for (const auto& type : types_) {
        if (type->type == t) {
            return type.get();
        }
    }
    return nullptr;
}

const ComponentType& TypeRegistry::Add(std::unique_ptr<ComponentType> type) {
    std::lock_guard lock(RegistryMutex());
    for (const auto& t : types_) {
        // Registering the same C++ type again returns the first entry, and the new description is
        // discarded.
        if (t->type == type->type) {
            return *t;
        }
    }
    // A clash of names is logged but the type is still added; Find then returns the one registered
    // first, while FindByType reaches both.
    for (const auto& t : types_) {
        if (t->name == type->name) {
            Log::Error("TypeRegistry: two component types are named '" + type->name + "'");
        }
    }
    // The list holds pointers, so references handed out earlier stay valid when the vector grows.
    types_.push_back(std::move(type));
    return *types_.back();
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    std::lock_guard lock(RegistryMutex());
    for (const auto& type : types_) {
        if (type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::lock_guard lock(RegistryMutex());
    std::vector<std::string> out;
    for (const auto& t : types_) {
        out.push_back(t->name);
    }
    // types_ is in registration order; sorting gives a list that does not depend on it.
    std::sort(out.begin(), out.end());
    return out;
}

namespace detail {

std::string LimitMessage(float min, bool strict, float bad) {
    auto text = [](float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    return std::string("must be ") + (strict ? "greater than " : "at least ") + text(min) +
           ", got " + text(bad);
}

bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                ReadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(path, minCount == maxCount
                            ? "expected an array of " + std::to_string(minCount) + " numbers"
                            : "expected an array of " + std::to_string(minCount) + " to " +
                                  std::to_string(maxCount) + " numbers");
        return false;
    }
    // The checks run to the end before out is touched, so a failed read leaves the caller's
    // defaults whole. On success just j.size() floats are written: a three-number colour keeps the
    // alpha preset by its caller.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(path + "/" + std::to_string(i), "expected a number");
            return false;
        }
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        // A JSON number can be valid yet too large for a float, such as 1e300, and turn infinite
        // on conversion.
        if (!std::isfinite(j[i].get<float>())) {
            ctx.Error(path + "/" + std::to_string(i), "expected a finite number");
            return false;
        }
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ParseRef(const Json& j, std::string& id, std::string& component, ReadContext& ctx,
              const std::string& path) {
    // Null is refused here too, so a caller that permits it must test for it first.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.Error(path, "expected null or a reference {\"ref\": \"<object id>\"}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "ref" && it.key() != "component") {
            ctx.Error(path + "/" + it.key(), "unknown key in a reference");
            return false;
        }
    }
    id = j["ref"].get<std::string>();
    component.clear();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            ctx.Error(path + "/component", "expected a component type name");
            return false;
        }
        component = j["component"].get<std::string>();
        if (TypeRegistry::Global().Find(component) == nullptr) {
            ctx.Error(path + "/component", "unknown component type '" + component + "'");
            return false;
        }
    }
    return true;
}

Component* FindComponentFor(GameObject& object, const std::string& typeName,
                            const std::function<bool(Component*)>& accept) {
    for (const auto& c : object.components()) {
        if (c->destroyed()) {
            continue;
        }
        // An empty type name matches any component; otherwise it must equal the component's own
        // type name.
        if (!typeName.empty() && c->type().name != typeName) {
            continue;
        }
        if (accept(c.get())) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            if (c >= 'a' && c <= 'f') {
                return c - 'a' + 10;
            }
            if (c >= 'A' && c <= 'F') {
                return c - 'A' + 10;
            }
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 for the six-digit form. For "#FF8000" the loop runs three times
            // and gives 1, 128/255 (about 0.502) and 0.
            float v[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = hex(s[1 + i * 2]);
                const int lo = hex(s[2 + i * 2]);
                if (hi < 0 || lo < 0) {
                    ctx.Error(path, "bad colour '" + s + "'");
                    return;
                }
                v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {v[0], v[1], v[2], v[3]};
            return;
        }
        ctx.Error(path, "bad colour '" + s + "' (expected #RRGGBB or #RRGGBBAA)");
        return;
    }
    float v[4] = {1, 1, 1, 1};
    if (detail::ReadFloats(j, v, 3, 4, ctx, path)) {
        out = {v[0], v[1], v[2], v[3]};
    }
}

void FieldCodec<MethodBinding>::Read(const Json& j, MethodBinding& out, ReadContext& ctx,
                                     const std::string& path) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") ||
        !j["method"].is_string()) {
        ctx.Error(path, "expected {\"target\": <reference>, \"method\": \"<name>\"}");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "method") {
            ctx.Error(path + "/" + it.key(), "unknown key in a method binding");
            return;
        }
    }
    std::string id, component;
    if (!detail::ParseRef(j["target"], id, component, ctx, path + "/target")) {
        return;
    }
    const std::string method = j["method"].get<std::string>();
    out.method = method;
    // The fixup keeps the addresses of out and ctx, so the object that holds the binding must stay
    // in place, and ctx must stay alive, until RunFixups has run.
    MethodBinding* target = &out;
    ReadContext* c = &ctx;
    const std::string p = path;
    ctx.AddFixup([target, id, component, method, p, c](const ReadContext::Lookup& lookup) {
        GameObject* o = lookup(id);
        if (o == nullptr) {
            c->Error(p + "/target", "dangling reference to object id '" + id + "'");
            return;
        }
        // With no component named, the first live component that has the method is chosen, so the
        // order of components on the object decides between several.
        Component* found = detail::FindComponentFor(
            *o, component, [&](Component* x) { return x->type().FindMethod(method) != nullptr; });
        if (found == nullptr) {
            c->Error(p + "/method", "object '" + id + "' has no component with a method '" +
                                        method + "'" +
                                        (component.empty() ? "" : " of type '" + component + "'"));
            return;
        }
        target->target = Ref<Component>(found);
    });
}

// Returns false without a call when the binding is off, its target is gone or destroyed, or the
// type has no such method; otherwise the result is Guard's.
bool MethodBinding::Invoke() const {
    if (state == CallState::Off) {
        return false;
    }
    Component* c = target.get();
    if (c == nullptr || c->destroyed()) {
        return false;
    }
    const auto* call = c->type().FindMethod(method);
    if (call == nullptr) {
        return false;
    }
    return Guard(c->type().name + "." + method, [&] { (*call)(*c); });
}

} // namespace engine
