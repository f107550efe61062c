#pragma once
// The load on the pickup's bed: on the road (scene "Desert") with the pickup
// (vehicle 2) a group of chicks or of pigs rides, drawn at random; animals
// that fall off report here. The sixth lost chick takes the rest of the
// chicks, the second lost pig the rest of the pigs. In the menu ("Garage")
// a random group is shown on the showcase pickup without counting.
#include "engine/Handles.h"
#include "engine/Reflection.h"

class animalsRelease : public engine::Component {
public:
    static constexpr const char* kTypeName = "animalsRelease";
    static void Describe(engine::Fields<animalsRelease>& f) {
        f.Field("animals_pigs", &animalsRelease::animals_pigs)
            .Field("animals_chicks", &animalsRelease::animals_chicks);
    }

    static inline engine::Ref<animalsRelease> Instance;

    static constexpr int kPickup = 2;

    int carNumber = 0;
    std::string LevelName;
    engine::ObjectRef animals_pigs;
    engine::ObjectRef animals_chicks;
    int animalNumber = 0;
    bool isPig = false;
    bool isChick = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // An animal fell off: counts the loss.
    void CountAnimals();
};
