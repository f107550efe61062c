#pragma once
// Registers every component type of the game and its process-start hooks.
// The executable and the tests call it once before loading a scene.
namespace app {
void RegisterGame();
}
