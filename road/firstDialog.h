#pragma once
// The road's first-play dialogs: the first race and the first demolition
// round each open their dialog once, and its OK button starts play and is
// remembered for good ("RaceDialogOK", "DemolishionDialogOK"). A dialog the
// scene does not set is skipped. While a dialog is up the hub keeps the HUD
// hidden and, in demolition, the countdown waits; the back key does nothing
// until OK.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class firstDialog : public engine::Component {
public:
    static constexpr const char* kTypeName = "firstDialog";
    static void Describe(engine::Fields<firstDialog>& f);

    static constexpr const char* kRaceDialogKey = "RaceDialogOK";
    static constexpr const char* kRaceDialogValue = "rdok";
    static constexpr const char* kDemolitionDialogKey = "DemolishionDialogOK";
    static constexpr const char* kDemolitionDialogValue = "ddok";

    static inline engine::Ref<firstDialog> Instance;

    engine::ObjectRef raceDialog;
    engine::ObjectRef smashDialog;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The OK buttons; each acts once, while its dialog is up.
    void TurnOffRaceDialog();
    void TurnOffDemolitionDialog();

    // The race dialog will show (or shows) in this scene: the race mode
    // without "RaceDialogOK" and a race dialog set in the scene.
    bool RaceDialogDue() const;
    // The same for the demolition dialog.
    bool DemolitionDialogDue() const;
};
