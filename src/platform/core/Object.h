#pragma once

#include <memory>

namespace ls {

// Base of everything a scene can refer to (nodes and components). Each object owns a small
// liveness token; a Ref holds the token, so a reference to a destroyed object reads as null
// instead of dangling. Copying an object gives the copy a token of its own.
class Object {
public:
    Object() : alive_(std::make_shared<Object*>(this)) {}
    Object(const Object&) : alive_(std::make_shared<Object*>(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *alive_ = nullptr; }

    // Called by the owner when the object is being torn down, so refs go null before the
    // destructor chain runs.
    void invalidate() { *alive_ = nullptr; }
    const std::shared_ptr<Object*>& token() const { return alive_; }
    // True once invalidated: every ref to the object reads null.
    bool invalidated() const { return *alive_ == nullptr; }
    // Lets an invalidated object be used again as a new one: refs taken before still read null.
    // The token is reused when no ref holds it.
    void renew() {
        if (alive_.use_count() == 1)
            *alive_ = this;
        else
            alive_ = std::make_shared<Object*>(this);
    }

private:
    std::shared_ptr<Object*> alive_;
};

// Untyped part of a reference, so field visitors can walk references of any type.
class RefBase {
public:
    Object* object() const { return token_ ? *token_ : nullptr; }
    void assign(Object* o) { token_ = o ? o->token() : nullptr; }
    explicit operator bool() const { return object() != nullptr; }

protected:
    std::shared_ptr<Object*> token_;
};

// A weak reference to a node or component. Reads as null once the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* t) { assign(t); }
    Ref& operator=(T* t) {
        assign(t);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        token_.reset();
        return *this;
    }
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const T* other) const { return get() == other; }
};

}  // namespace ls
