#pragma once
// Registers the component types of the menu scene's start: the start-up
// chain (startup::RegisterComponents, with its process-start hook) and the
// menu hub `garage`, whose process-start hook "garage" puts its statics back
// to their values at process start.
namespace garage_menu {
void RegisterComponents();
} // namespace garage_menu
