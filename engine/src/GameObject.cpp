/*
 * Objects know their parent and children by id and look them up through the engine when needed, so
 * a lookup may yield null and the code here checks for it. Parenting, active state, coroutines and
 * timed calls are forwarded to the engine, while names, layers and sibling order are edited in
 * place and followed by a change notice. Transforms store local values and work out world values
 * by climbing the parent chain on each read, so no world value is cached here that a moving parent
 * could make stale.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/UiRevision.h"

namespace engine {

// A null object leaves id_ at its default, so a reference can be built from a pointer that may be
// null.
ObjectRef::ObjectRef(const GameObject* object) {
    if (object != nullptr) {
        id_ = object->id();
    }
}

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    // Assigning the name it already has raises no UI change.
    if (name != name_) {
        name_ = std::move(name);
        ui::NoteUiChanged();
    }
}

void GameObject::SetLayer(int layer) {
    // An out-of-range layer is clamped, not refused: 40 is stored as 31 and -1 as 0.
    layer_ = std::clamp(layer, 0, 31);
    engine_->NoteTransformChanged(*this);
}

void GameObject::SetActive(bool active) {
    engine_->SetObjectActive(*this, active);
}

GameObject* GameObject::parent() const {
    return engine_->Get(parent_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    engine_->SetObjectParent(*this, parent, worldPositionStays);
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const ObjectId& id : children_) {
        // Ids that no longer resolve are dropped, so the result can be shorter than children_ and
        // its positions need not match those child() takes.
        if (GameObject* c = engine_->Get(id)) {
            out.push_back(c);
        }
    }
    return out;
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? engine_->Get(children_[index]) : nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (GameObject* p = o->parent()) {
        o = p;
    }
    return o;
}

// Walks down one name per path part, starting among this object's children. Empty parts are
// skipped, so "/Arm//Hand" finds the same object as "Arm/Hand".
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const GameObject* next = nullptr;
        for (const ObjectId& id : current->children_) {
            GameObject* c = engine_->Get(id);
            // The first live match is taken and the search does not go back: with two children
            // named "Arm", "Arm/Hand" fails if the "Hand" is under the second.
            if (c != nullptr && !c->destroying_ && c->name_ == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    // An empty path, or one made of slashes, never leaves this object and counts as not found.
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

// The climb starts at the parent, so an object is not a child of itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent(); p != nullptr; p = p->parent()) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    components_.push_back(std::move(component));
    // The reference is to the heap object, so it stays valid when components_ grows and moves its
    // pointers.
    return *components_.back();
}

// ---------------------------------------------------------------- components

void Component::SetEnabled(bool enabled) {
    engine().SetComponentEnabled(*this, enabled);
}
TaskRef Component::StartCoroutine(Task task) {
    return engine().StartTask(*this, std::move(task));
}
void Component::StopCoroutine(TaskRef task) {
    engine().StopTask(task);
}
void Component::StopAllCoroutines() {
    engine().StopTasksOf(*this);
}
bool Component::IsRunning(TaskRef task) const {
    return engine().TaskRunning(task);
}
void Component::Invoke(std::string_view method, float delay) {
    engine().AddInvoke(*this, method, delay, 0, false);
}
void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    engine().AddInvoke(*this, method, delay, rate, true);
}
void Component::CancelInvoke(std::string_view method) {
    engine().CancelInvokes(*this, method, false);
}
void Component::CancelInvoke() {
    // The flag, not the empty name, asks for all invokes; CancelInvoke with an empty string still
    // passes false.
    engine().CancelInvokes(*this, {}, true);
}
bool Component::IsInvoking(std::string_view method) const {
    return engine().HasInvoke(*this, method, false);
}
bool Component::IsInvoking() const {
    return engine().HasInvoke(*this, {}, true);
}

// ---------------------------------------------------------------- transform

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p != nullptr ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (p == nullptr) {
        return localPosition_;
    }
    // TransformPoint asks the parent for its own position, rotation and scale, so this recurses to
    // the root and gets dearer with depth.
    return p->TransformPoint(localPosition_);
}

void Transform::Changed() {
    owner_->engine_->NoteTransformChanged(*owner_);
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition_ = p == nullptr ? world : p->InverseTransformPoint(world);
    Changed();
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p == nullptr ? localRotation_ : (p->rotation() * localRotation_).normalized();
}

void Transform::SetRotation(Quat world) {
    const Transform* p = parent();
    // World rotation is parent * local, so local is inverse(parent) * world. The order matters
    // because quaternion products do not commute.
    localRotation_ =
        p == nullptr ? world.normalized() : (p->rotation().inverse() * world).normalized();
    Changed();
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Scales multiply axis by axis up the chain and ignore rotation between levels: a parent of
    // (2, 1, 1) and a child of (3, 1, 1) give (6, 1, 1).
    return p == nullptr ? localScale_ : Scale(p->lossyScale(), localScale_);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move. InverseTransformPoint undoes these in the reverse order, and
    // the two must be kept in step.
    return position() + rotation() * Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 v = rotation().inverse() * (world - position());
    // An axis scaled to zero has lost its coordinate, so it yields 0 instead of dividing by zero.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
    const Quat q = Quat::Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(q * rotation());
    } else {
        // A turn about the object's own axes multiplies on the right and needs no parent; a world
        // turn multiplies on the left and goes through SetRotation.
        localRotation_ = (localRotation_ * q).normalized();
        Changed();
    }
}

int Transform::GetSiblingIndex() const {
    GameObject* p = owner_->parent();
    if (p == nullptr) {
        // Roots report 0, as does an object absent from its parent's list, so 0 alone does not
        // prove a first child.
        return 0;
    }
    const auto& ch = p->childIds();
    auto it = std::find(ch.begin(), ch.end(), owner_->id());
    return it == ch.end() ? 0 : static_cast<int>(it - ch.begin());
}

void Transform::SetAsLastSibling() {
    GameObject* p = owner_->parent();
    if (p == nullptr) {
        return;
    }
    auto& ch = p->children_;
    auto it = std::find(ch.begin(), ch.end(), owner_->id());
    if (it != ch.end() && it + 1 != ch.end()) {
        // Keeps the order of the others: moving B in [A, B, C, D] gives [A, C, D, B]. An object
        // already last causes no UI change.
        std::rotate(it, it + 1, ch.end());
        ui::NoteUiChanged();
    }
}

void Transform::SetAsFirstSibling() {
    GameObject* p = owner_->parent();
    if (p == nullptr) {
        return;
    }
    auto& ch = p->children_;
    auto it = std::find(ch.begin(), ch.end(), owner_->id());
    if (it != ch.end() && it != ch.begin()) {
        // Moving C in [A, B, C, D] gives [C, A, B, D].
        std::rotate(ch.begin(), it, it + 1);
        ui::NoteUiChanged();
    }
}

} // namespace engine
