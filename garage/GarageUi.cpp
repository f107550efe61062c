/*
 * Finds scene objects by name and reads or sets their text, treating a null object or a dead
 * reference as nothing to do.
 */
#include "garage/GarageUi.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace garage_ui {

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.get()) {
        t->text = value;
    }
}

engine::GameObject* FindByName(std::string_view name) {
    for (engine::GameObject* o : engine::Engine::Current().AllObjects(true)) {
        // An object being destroyed is passed over, so a live one of the same name later in the
        // list can still be returned.
        if (o->name() == name && !o->destroying()) {
            return o;
        }
    }
    std::string line = "garage: no object \"";
    line += name;
    line += "\" in this scene";
    engine::Log::Warning(line);
    return nullptr;
}

engine::Ref<engine::ui::Text> TextOf(engine::GameObject* object) {
    if (object == nullptr) {
        return {};
    }
    return engine::Ref<engine::ui::Text>(object->GetComponent<engine::ui::Text>());
}

} // namespace garage_ui
