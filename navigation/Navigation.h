#pragma once
namespace navigation {
// Registers the back key and the loading hints.
void RegisterComponents();
} // namespace navigation
