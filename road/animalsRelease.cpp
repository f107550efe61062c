/*
 * Start shows at most one animal group and, on the road, records which; CountAnimals then uses
 * that record to choose the loss limit.
 */
#include "road/animalsRelease.h"

#include "engine/Engine.h"

void animalsRelease::Awake() {
    Instance = this;
}

void animalsRelease::OnDestroy() {
    // Clears the reference only if it is still this object, so a newer instance stays registered.
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void animalsRelease::Start() {
    carNumber = engine::Prefs().GetInt("selectedCar");
    LevelName = engine::SceneManager::ActiveSceneName();
    const int draw = engine::Rng().Range(0, 2);
    engine::GameObject* chicks = animals_chicks.get();
    engine::GameObject* pigs = animals_pigs.get();
    if (LevelName == "Desert") {
        if (carNumber != kPickup) {
            return;
        }
        if (draw == 1 && chicks != nullptr) {
            chicks->SetActive(true);
            isChick = true;
        } else if (draw == 0 && pigs != nullptr) {
            pigs->SetActive(true);
            isPig = true;
        }
    } else if (LevelName == "Garage") {
        // isChick and isPig stay false here, so CountAnimals would remove neither group.
        if (draw == 1 && chicks != nullptr) {
            chicks->SetActive(true);
        } else if (draw == 0 && pigs != nullptr) {
            pigs->SetActive(true);
        }
    }
}

void animalsRelease::CountAnimals() {
    const int n = animalNumber;
    animalNumber = n + 1;
    // n is the count before this loss and animalNumber the count after: the sixth loss has n == 5,
    // the second has animalNumber == 2.
    if (n == 5) {
        if (!isChick) {
            return;
        }
        if (engine::GameObject* chicks = animals_chicks.get()) {
            engine::Destroy(chicks);
        }
    }
    if (animalNumber == 2 && isPig) {
        if (engine::GameObject* pigs = animals_pigs.get()) {
            engine::Destroy(pigs);
        }
    }
}
