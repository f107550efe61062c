#pragma once
// Registers the start-up chain's component types (the splash and consent
// gate, the service switch, the launch counter, the memory check, the
// remote-configuration start-up, the privacy-options button) and its
// process-start hook "startup", which puts every per-process static of the
// chain back to its value at process start.
namespace startup {
void RegisterComponents();
void StartProcess();
} // namespace startup
