#pragma once
// The single-copy rule of the ad adapters: the first copy created keeps its
// object alive across scene loads and becomes the static instance; a copy
// created while another survives destroys its own object.
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handles.h"

namespace adapters {

// True when `self` is now the surviving copy.
template <class T> bool ClaimSingleCopy(T& self, engine::Ref<T>& instance) {
    if (T* other = instance.get(); other != nullptr && other != &self) {
        self.engine().Destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    self.engine().DontDestroyOnLoad(self.gameObject());
    return true;
}

} // namespace adapters
