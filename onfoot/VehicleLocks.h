#pragma once
// Which of the nine vehicles the walking farmer may enter: Ursus and Bizon
// always; the others when their unlock key is stored, when the vehicle was
// brought to the farm on the menu's trial offer (the locked vehicle that was
// "selectedCar" when the locks were made), or when it was granted a trial
// on the farm during this scene.
#include <array>

namespace engine {
class Settings;
}

class VehicleLocks {
public:
    static constexpr int FirstTrialIndex = 3;
    static constexpr int VehicleCount = 9;
    // By vehicle index; null: no key, always enterable.
    static constexpr std::array<const char*, VehicleCount> UnlockKeys = {nullptr,
                                                                         nullptr,
                                                                         "Pickup_Unlocked",
                                                                         "CornHarv_Unlocked",
                                                                         "Backhoe_Unlocked",
                                                                         "JD_Unlocked",
                                                                         "Modern_Unlocked",
                                                                         "Cabrio_Unlocked",
                                                                         "Classy_Unlocked"};

    // Reads "selectedCar" for the trial vehicle.
    explicit VehicleLocks(const engine::Settings& settings);

    // False outside 0..8.
    bool IsEnterable(int index) const;
    // Marks 0..8 for the rest of the scene; other values are ignored.
    void AddTrial(int index);
    int trialIndex() const { return trialIndex_; }

private:
    const engine::Settings& settings_;
    int trialIndex_ = -1;
    std::array<bool, VehicleCount> farmTrials_{};
};
