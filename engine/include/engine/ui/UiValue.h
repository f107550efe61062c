/*
 * Routes writes to a widget field through assignment operators that compare first, so
 * NoteUiChanged runs only when the stored value differs. Reads go through conversions and const
 * forwarding that hand out no mutable access, so the text or number cannot change without the
 * revision hearing of it. The FieldCodec specialisations at the end load a scene value into a
 * plain copy and assign it back through the same operators, which puts loading under the same
 * rule.
 */
#pragma once
// Public widget fields that the visible UI shows. Each reads like the plain
// value it holds, and an assignment that changes the value moves the UI
// revision (UiRevision.h), so that a kept snapshot of the UI knows to look
// again.
//   UiValue<T>  a number or flag (Button::interactable, Slider::minValue)
//   UiText      a string (Text::text): the const parts of std::string, plus
//               assignment, +=, clear(), comparison and concatenation
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/FieldCodecs.h"
#include "engine/ui/UiRevision.h"

namespace engine::ui {

template <class T> class UiValue {
public:
    UiValue() = default;
    // Left implicit so that a widget can write `UiValue<bool> interactable = true`. Construction
    // notes no change; only assignment does.
    UiValue(T value) : value_(value) {}
    UiValue(const UiValue&) = default;
    // Written out because a defaulted copy assignment would overwrite value_ without the
    // comparison and the note.
    UiValue& operator=(const UiValue& other) { return *this = other.value_; }
    UiValue& operator=(T value) {
        if (!(value_ == value)) {
            value_ = value;
            NoteUiChanged();
        }
        return *this;
    }

    operator T() const { return value_; }
    T get() const { return value_; }

    friend std::ostream& operator<<(std::ostream& out, const UiValue& v) { return out << v.value_; }

private:
    T value_{};
};

class UiText {
public:
    using size_type = std::string::size_type;
    static constexpr size_type npos = std::string::npos;

    UiText() = default;
    explicit UiText(std::string text) : text_(std::move(text)) {}
    UiText(const char* text) : text_(text) {}
    UiText(const UiText&) = default;

    // Goes through the string_view overload, so copying between widgets notes a change only when
    // the texts differ, and self-assignment does nothing.
    UiText& operator=(const UiText& other) { return *this = std::string_view(other.text_); }
    UiText& operator=(std::string text) {
        // Compared before the move: an equal text leaves text_ and the revision alone, a different
        // one hands over its buffer.
        if (text_ != text) {
            text_ = std::move(text);
            NoteUiChanged();
        }
        return *this;
    }
    UiText& operator=(std::string_view text) {
        if (text_ != text) {
            text_.assign(text);
            NoteUiChanged();
        }
        return *this;
    }
    // `text` must not be null, as the view measures its length.
    UiText& operator=(const char* text) { return *this = std::string_view(text); }
    UiText& operator+=(std::string_view more) {
        // Appending nothing leaves the shown text as it was, so it must not move the revision.
        if (!more.empty()) {
            text_ += more;
            NoteUiChanged();
        }
        return *this;
    }
    UiText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // Uses the assignment so that clearing an already empty text notes nothing.
    void clear() { *this = std::string_view(); }

    // The reference follows later assignments to this object and must not outlive it.
    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }

    size_type size() const { return text_.size(); }
    size_type length() const { return text_.length(); }
    bool empty() const { return text_.empty(); }
    const char* c_str() const { return text_.c_str(); }
    const char* data() const { return text_.data(); }
    std::string::const_iterator begin() const { return text_.begin(); }
    std::string::const_iterator end() const { return text_.end(); }
    char operator[](size_type i) const { return text_[i]; }
    char front() const { return text_.front(); }
    char back() const { return text_.back(); }
    std::string substr(size_type pos = 0, size_type count = npos) const {
        return text_.substr(pos, count);
    }
    template <class... A> size_type find(const A&... a) const { return text_.find(a...); }
    template <class... A> size_type rfind(const A&... a) const { return text_.rfind(a...); }
    template <class... A> int compare(const A&... a) const { return text_.compare(a...); }
    bool starts_with(std::string_view s) const { return text_.starts_with(s); }
    bool ends_with(std::string_view s) const { return text_.ends_with(s); }

    friend bool operator==(const UiText& a, const UiText& b) { return a.text_ == b.text_; }
    friend bool operator==(const UiText& a, std::string_view b) { return a.text_ == b; }
    // A literal converts both to UiText and to string_view; this exact match keeps `text == "ok"`
    // from being ambiguous.
    friend bool operator==(const UiText& a, const char* b) { return a.text_ == b; }
    friend std::string operator+(const UiText& a, const UiText& b) { return a.text_ + b.text_; }
    friend std::string operator+(const UiText& a, std::string_view b) {
        std::string s = a.text_;
        s += b;
        return s;
    }
    friend std::string operator+(const UiText& a, const char* b) { return a.text_ + b; }
    friend std::string operator+(const char* a, const UiText& b) { return a + b.text_; }
    friend std::string operator+(std::string_view a, const UiText& b) {
        std::string s(a);
        s += b.text_;
        return s;
    }
    friend std::ostream& operator<<(std::ostream& out, const UiText& t) { return out << t.text_; }

private:
    std::string text_;
};

} // namespace engine::ui

namespace engine {

// Read from scene files as the plain value.
template <class T> struct FieldCodec<ui::UiValue<T>> {
    static void Read(const Json& j, ui::UiValue<T>& out, ReadContext& ctx,
                     const std::string& path) {
        // Starts from the present value, so a read that leaves `value` untouched keeps the field's
        // default and the assignment below notes nothing.
        T value = out;
        FieldCodec<T>::Read(j, value, ctx, path);
        out = value;
    }
    // A number or flag refers to no object or component, so copying a hierarchy has nothing to
    // redirect here.
    static void Remap(ui::UiValue<T>&, const Remapper&) {}
};

template <> struct FieldCodec<ui::UiText> {
    static void Read(const Json& j, ui::UiText& out, ReadContext& ctx, const std::string& path) {
        std::string value = out;
        FieldCodec<std::string>::Read(j, value, ctx, path);
        // The only write to the field; the text is compared with the old one before it is moved
        // in.
        out = std::move(value);
    }
    static void Remap(ui::UiText&, const Remapper&) {}
};

} // namespace engine
