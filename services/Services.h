#pragma once
// Registers the services' component types and their process-start hook
// "LevelPlayAds", which starts a fresh process state of the ad facade, the
// consent resolver and the consent form component, then records the main
// thread and creates the facade's runner.
namespace services {
void RegisterComponents();
// What the process-start hook runs (tests run it on a fresh engine through
// Engine::RunProcessStartHooks).
void StartProcess();
} // namespace services
