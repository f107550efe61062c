#pragma once
// How editor values are read from scene files, one codec per field type.
//   bool, integers, float, double (finite), string
//   Vec2 [x, y], Vec3 [x, y, z], Quat as Euler degrees [x, y, z], Color [r, g, b(, a)]
//           (all of finite numbers: a value too large for a float is an error)
//   enums: the value's name (EnumNames) or its number
//   std::vector<T>: an array
//   records with a static Describe(Fields<R>&): an object of their fields
//   ObjectRef: null or {"ref": "<object id>"}
//   Ref<T>: null or {"ref": "<object id>", "component": "<type name>"}; without
//           "component", the first component of type T on that object
//   MethodBinding: {"target": {"ref": ..., "component": ...}, "method": "<name>"}
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

namespace detail {
inline std::string JsonTypeName(const Json& j) {
    return j.type_name();
}
} // namespace detail

template <> struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx, const std::string& path) {
        if (!j.is_boolean()) {
            ctx.Error(path, "expected a boolean, got " + detail::JsonTypeName(j));
            return;
        }
        out = j.get<bool>();
    }
    static void Remap(bool&, const Remapper&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx, const std::string& path) {
        if (!j.is_number_integer()) {
            ctx.Error(path, "expected an integer, got " + detail::JsonTypeName(j));
            return;
        }
        if constexpr (std::is_signed_v<T>) {
            const auto v = j.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                ctx.Error(path, "integer out of range");
                return;
            }
            out = static_cast<T>(v);
        } else {
            if (j.is_number_unsigned() || j.get<std::int64_t>() >= 0) {
                const auto v = j.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                    ctx.Error(path, "integer out of range");
                    return;
                }
                out = static_cast<T>(v);
            } else {
                ctx.Error(path, "expected a non-negative integer");
            }
        }
    }
    static void Remap(T&, const Remapper&) {}
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx, const std::string& path) {
        if (!j.is_number()) {
            ctx.Error(path, "expected a number, got " + detail::JsonTypeName(j));
            return;
        }
        const T v = j.get<T>();
        if (!std::isfinite(v)) {
            ctx.Error(path, "expected a finite number");
            return;
        }
        out = v;
    }
    static void Remap(T&, const Remapper&) {}
};

template <> struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx, const std::string& path) {
        if (!j.is_string()) {
            ctx.Error(path, "expected a string, got " + detail::JsonTypeName(j));
            return;
        }
        out = j.get<std::string>();
    }
    static void Remap(std::string&, const Remapper&) {}
};

namespace detail {
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                ReadContext& ctx, const std::string& path);
}

template <> struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& out, ReadContext& ctx, const std::string& path) {
        float v[2] = {out.x, out.y};
        if (detail::ReadFloats(j, v, 2, 2, ctx, path)) {
            out = {v[0], v[1]};
        }
    }
    static void Remap(Vec2&, const Remapper&) {}
};

template <> struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& out, ReadContext& ctx, const std::string& path) {
        float v[3] = {out.x, out.y, out.z};
        if (detail::ReadFloats(j, v, 3, 3, ctx, path)) {
            out = {v[0], v[1], v[2]};
        }
    }
    static void Remap(Vec3&, const Remapper&) {}
};

template <> struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& out, ReadContext& ctx, const std::string& path) {
        float v[3] = {0, 0, 0};
        if (detail::ReadFloats(j, v, 3, 3, ctx, path)) {
            out = Quat::Euler(v[0], v[1], v[2]);
        }
    }
    static void Remap(Quat&, const Remapper&) {}
};

template <> struct FieldCodec<Color> {
    static void Read(const Json& j, Color& out, ReadContext& ctx, const std::string& path);
    static void Remap(Color&, const Remapper&) {}
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& out, ReadContext& ctx, const std::string& path) {
        using U = std::underlying_type_t<E>;
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<U>());
            return;
        }
        if constexpr (requires { EnumNames<E>::names(); }) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::names();
                const auto s = j.get<std::string>();
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == s) {
                        out = static_cast<E>(i);
                        return;
                    }
                }
                ctx.Error(path, "unknown value '" + s + "'");
                return;
            }
        }
        ctx.Error(path, "expected an enum value, got " + detail::JsonTypeName(j));
    }
    static void Remap(E&, const Remapper&) {}
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx,
                     const std::string& path) {
        if (!j.is_array()) {
            ctx.Error(path, "expected an array, got " + detail::JsonTypeName(j));
            return;
        }
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldCodec<T>::Read(j[i], out[i], ctx, path + "/" + std::to_string(i));
        }
    }
    static void Remap(std::vector<T>& v, const Remapper& r) {
        for (auto& e : v) {
            FieldCodec<T>::Remap(e, r);
        }
    }
};

// Records (nested editor structures).
template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R>&& requires(Fields<R>& f) {
    R::Describe(f);
} && !std::is_base_of_v < Component,
    R >>> {static void Read(const Json& j, R& out, ReadContext& ctx, const std::string& path){
              detail::FieldsHolder<R>::Get().ReadObject(j, out, ctx, path);
} // namespace engine
static void Remap(R& v, const Remapper& r) {
    detail::FieldsHolder<R>::Get().RemapAll(v, r);
}
}
;

namespace detail {
// Parses {"ref": id, "component": type}; false (and an error) when malformed.
bool ParseRef(const Json& j, std::string& id, std::string& component, ReadContext& ctx,
              const std::string& path);
// The component of `object` with the given registered type name, or the
// first that `accept` takes when the name is empty.
Component* FindComponentFor(GameObject& object, const std::string& typeName,
                            const std::function<bool(Component*)>& accept);
} // namespace detail

template <> struct FieldCodec<ObjectRef> {
    static void Read(const Json& j, ObjectRef& out, ReadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::string id, component;
        if (!detail::ParseRef(j, id, component, ctx, path)) {
            return;
        }
        ObjectRef* target = &out;
        ReadContext* c = &ctx;
        ctx.AddFixup([target, id, path, c](const ReadContext::Lookup& lookup) {
            GameObject* o = lookup(id);
            if (o == nullptr) {
                c->Error(path, "dangling reference to object id '" + id + "'");
                return;
            }
            *target = ObjectRef(o);
        });
    }
    static void Remap(ObjectRef& v, const Remapper& r) {
        if (v.id().valid()) {
            v = ObjectRef(r.Map(v.id()));
        }
    }
};

template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::string id, component;
        if (!detail::ParseRef(j, id, component, ctx, path)) {
            return;
        }
        Ref<T>* target = &out;
        ReadContext* c = &ctx;
        ctx.AddFixup([target, id, component, path, c](const ReadContext::Lookup& lookup) {
            GameObject* o = lookup(id);
            if (o == nullptr) {
                c->Error(path, "dangling reference to object id '" + id + "'");
                return;
            }
            Component* found = detail::FindComponentFor(
                *o, component, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            T* typed = found != nullptr ? dynamic_cast<T*>(found) : nullptr;
            if (typed == nullptr) {
                c->Error(path, "object '" + id + "' has no component " +
                                   (component.empty() ? std::string("of the field's type")
                                                      : "'" + component + "' of the field's type"));
                return;
            }
            *target = Ref<T>(typed);
        });
    }
    static void Remap(Ref<T>& v, const Remapper& r) {
        if (v.id().valid()) {
            v = Ref<T>::FromId(r.Map(v.id()));
        }
    }
};

// A call of a component's method by name, bound in scene data (button clicks).
// Game code may switch a scene call off for a while (and back on): a call
// that is off is not made.
struct MethodBinding {
    // Off, or on (scene calls are on at run time only).
    enum class CallState { Off = 0, EditorAndRuntime = 1, RuntimeOnly = 2 };

    Ref<Component> target;
    std::string method;
    CallState state = CallState::RuntimeOnly;
    // Calls the method; false when the call is off, the target is gone or
    // has no such method.
    bool Invoke() const;
};

template <> struct FieldCodec<MethodBinding> {
    static void Read(const Json& j, MethodBinding& out, ReadContext& ctx, const std::string& path);
    static void Remap(MethodBinding& v, const Remapper& r) {
        FieldCodec<Ref<Component>>::Remap(v.target, r);
    }
};

} // namespace engine
