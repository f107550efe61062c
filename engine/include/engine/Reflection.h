#pragma once
// Per-type tables of a component type: its editor fields (read from scene
// files) and its methods by name (button bindings, delayed calls).
//
// A component type describes itself with
//     static constexpr const char* kTypeName = "splash_screen";
//     static void Describe(engine::Fields<splash_screen>& f) {
//         f.Field("fakeSplash", &splash_screen::fakeSplash);
//         f.Method("Start_Splash_Screen", &splash_screen::Start_Splash_Screen);
//     }
// and may set its place in the per-frame passes with
//     static constexpr int kExecutionOrder = engine::kRunLast;
// Nested records describe themselves the same way (Describe only) and are
// read as JSON objects.
//
// A number field (or each component of a vector field) can carry a lower
// limit for scene data, given right after the field:
//     f.Field("mass", &Rigidbody::mass_).Above(0);       // > 0
//     f.Field("size", &BoxCollider::size_).AtLeast(0);   // >= 0
// A value below it is an error of the file (with the field's JSON path).

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"

namespace engine {

using Json = nlohmann::json;

class GameObject;

// Collects the errors and the reference fix-ups of one scene or prefab file.
class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    void Error(const std::string& path, const std::string& message);
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& file() const { return file_; }

    // Resolution of object ids, valid while fix-ups run.
    using Lookup = std::function<GameObject*(const std::string& id)>;
    void AddFixup(std::function<void(const Lookup&)> fixup) { fixups_.push_back(std::move(fixup)); }
    void RunFixups(const Lookup& lookup);

private:
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<std::function<void(const Lookup&)>> fixups_;
};

// Maps handles of a copied hierarchy to the copies (Instantiate).
class Remapper {
public:
    virtual ~Remapper() = default;
    virtual ObjectId Map(ObjectId id) const = 0;
    virtual ComponentId Map(ComponentId id) const = 0;
};

template <class T, class Enable = void> struct FieldCodec;

// Rules for checked fields.
namespace field_rules {
inline bool PositiveFinite(const float& v) {
    return std::isfinite(v) && v > 0;
}
inline bool NonNegativeFinite(const float& v) {
    return std::isfinite(v) && v >= 0;
}
inline constexpr const char* kPositiveFinite = "a finite number above 0";
inline constexpr const char* kNonNegativeFinite = "a finite number, 0 or more";
} // namespace field_rules

// Names of an enum's values for scene files (index = value).
template <class E> struct EnumNames; // static const std::vector<std::string>& names();

namespace detail {
// Lower-limit tests of number and vector fields (Fields::AtLeast / Above).
template <class T>
concept LimitedNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
template <LimitedNumber T> bool BelowLimit(T v, float min, bool strict, float& bad) {
    const double x = static_cast<double>(v);
    if (strict ? x <= min : x < min) {
        bad = static_cast<float>(x);
        return true;
    }
    return false;
}
inline bool BelowLimit(Vec2 v, float min, bool strict, float& bad) {
    return BelowLimit(v.x, min, strict, bad) || BelowLimit(v.y, min, strict, bad);
}
inline bool BelowLimit(Vec3 v, float min, bool strict, float& bad) {
    return BelowLimit(v.x, min, strict, bad) || BelowLimit(v.y, min, strict, bad) ||
           BelowLimit(v.z, min, strict, bad);
}
std::string LimitMessage(float min, bool strict, float bad);
} // namespace detail

template <class Owner> class Fields {
public:
    struct Desc {
        std::string name;
        std::function<void(const Json&, Owner&, ReadContext&, const std::string&)> read;
        std::function<void(Owner&, const Remapper&)> remap;
        // Set for number and vector fields: whether the value (any component)
        // lies below `min` (or at it, when `strict`), and that value.
        std::function<bool(const Owner&, float min, bool strict, float& bad)> below;
        std::optional<float> min;
        bool strict = false;
    };

    template <class M> Fields& Field(std::string name, M Owner::*member) {
        Desc d;
        d.name = std::move(name);
        d.read = [member](const Json& j, Owner& o, ReadContext& ctx, const std::string& path) {
            FieldCodec<M>::Read(j, o.*member, ctx, path);
        };
        d.remap = [member](Owner& o, const Remapper& r) { FieldCodec<M>::Remap(o.*member, r); };
        if constexpr (requires(const M& v, float x, float& b) {
                          detail::BelowLimit(v, x, true, b);
                      }) {
            d.below = [member](const Owner& o, float min, bool strict, float& bad) {
                return detail::BelowLimit(o.*member, min, strict, bad);
            };
        }
        fields_.push_back(std::move(d));
        return *this;
    }

    // Lower limits of the field described last (see above).
    Fields& AtLeast(float min) { return Limit(min, false); }
    Fields& Above(float min) { return Limit(min, true); }

    // A field whose value read from a file must pass `valid`; otherwise the
    // file is broken at the field's path ("must be <rule>").
    template <class M>
    Fields& Field(std::string name, M Owner::*member, bool (*valid)(const M&), const char* rule) {
        Field(std::move(name), member);
        Desc& d = fields_.back();
        d.read = [member, valid, rule](const Json& j, Owner& o, ReadContext& ctx,
                                       const std::string& path) {
            const std::size_t before = ctx.errors().size();
            FieldCodec<M>::Read(j, o.*member, ctx, path);
            if (ctx.errors().size() == before && !valid(o.*member)) {
                ctx.Error(path, std::string("must be ") + rule);
            }
        };
        return *this;
    }

    // Methods without arguments, by name.
    template <class C> Fields& Method(std::string name, void (C::*method)()) {
        methods_[std::move(name)] = [method](Component& c) { (static_cast<Owner&>(c).*method)(); };
        return *this;
    }

    const std::vector<Desc>& fields() const { return fields_; }
    std::map<std::string, std::function<void(Component&)>, std::less<>>& methods() {
        return methods_;
    }

    // Reads a JSON object of field values into `target`.
    void ReadObject(const Json& j, Owner& target, ReadContext& ctx, const std::string& path) const {
        if (!j.is_object()) {
            ctx.Error(path, "expected an object of field values");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Desc* d = FindField(it.key());
            if (d == nullptr) {
                ctx.Error(path + "/" + it.key(), "unknown field '" + it.key() + "'");
                continue;
            }
            const std::size_t errorsBefore = ctx.errors().size();
            d->read(it.value(), target, ctx, path + "/" + it.key());
            float bad = 0;
            if (d->min && ctx.errors().size() == errorsBefore &&
                d->below(target, *d->min, d->strict, bad)) {
                ctx.Error(path + "/" + it.key(), detail::LimitMessage(*d->min, d->strict, bad));
            }
        }
    }
    void RemapAll(Owner& target, const Remapper& r) const {
        for (const auto& d : fields_) {
            d.remap(target, r);
        }
    }
    const Desc* FindField(std::string_view name) const {
        for (const auto& d : fields_) {
            if (d.name == name) {
                return &d;
            }
        }
        return nullptr;
    }

private:
    Fields& Limit(float min, bool strict) {
        if (fields_.empty() || !fields_.back().below) {
            throw std::logic_error("a limit follows a number or vector field");
        }
        fields_.back().min = min;
        fields_.back().strict = strict;
        return *this;
    }

    std::vector<Desc> fields_;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods_;
};

// A registered component type.
class ComponentType {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::uint8_t passes = 0;
    int executionOrder = 0; // T::kExecutionOrder; lower runs first in each pass
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone; // empty if not copyable
    std::function<void(const Json&, Component&, ReadContext&, const std::string&)> readFields;
    std::function<void(Component&, const Remapper&)> remapFields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;

    const std::function<void(Component&)>* FindMethod(std::string_view method) const {
        auto it = methods.find(method);
        return it == methods.end() ? nullptr : &it->second;
    }
};

std::string DemangledName(const std::type_info& info);

namespace detail {
template <class T> constexpr std::uint8_t PassesOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        m |= kPassFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        m |= kPassUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        m |= kPassLateUpdate;
    }
    return m;
}
template <class T> struct FieldsHolder {
    static const Fields<T>& Get() {
        static const Fields<T> f = [] {
            Fields<T> fields;
            if constexpr (requires(Fields<T> & x) { T::Describe(x); }) {
                T::Describe(fields);
            }
            return fields;
        }();
        return f;
    }
};
} // namespace detail

class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T> const ComponentType& Ensure();
    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    const ComponentType* FindByType(std::type_index t) const;
    const ComponentType& Add(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

template <class T> const ComponentType& TypeRegistry::Ensure() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    if (const ComponentType* t = FindByType(typeid(T))) {
        return *t;
    }
    auto type = std::make_unique<ComponentType>();
    if constexpr (requires { T::kTypeName; }) {
        type->name = T::kTypeName;
    } else {
        type->name = DemangledName(typeid(T));
    }
    type->type = typeid(T);
    type->passes = detail::PassesOf<T>();
    if constexpr (requires { T::kExecutionOrder; }) {
        type->executionOrder = T::kExecutionOrder;
    }
    if constexpr (std::is_default_constructible_v<T>) {
        type->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
        type->clone = [](const Component& c) {
            return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
        };
    }
    type->readFields = [](const Json& j, Component& c, ReadContext& ctx, const std::string& path) {
        detail::FieldsHolder<T>::Get().ReadObject(j, static_cast<T&>(c), ctx, path);
    };
    type->remapFields = [](Component& c, const Remapper& r) {
        detail::FieldsHolder<T>::Get().RemapAll(static_cast<T&>(c), r);
    };
    {
        Fields<T> copy = detail::FieldsHolder<T>::Get();
        type->methods = std::move(copy.methods());
    }
    return Add(std::move(type));
}

template <class T> const ComponentType& TypeOf() {
    static const ComponentType& t = TypeRegistry::Global().Ensure<T>();
    return t;
}

template <class T> void RegisterComponent() {
    (void)TypeOf<T>();
}

} // namespace engine

// Every type that describes its fields needs the codecs of those fields.
#include "engine/FieldCodecs.h"
