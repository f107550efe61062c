#pragma once
// The GIF recorder: captures the screen while recording and saves the
// capture as an animated GIF; its button (the preview that offers saving and
// sharing) can be shown. Headless, nothing is captured: the recorder keeps its
// state, how many real-time seconds the current capture holds, and its saves.
//
//   Toggle      idle or paused: recording (starts a capture or resumes it);
//               recording: paused.
//   Save        saves the capture (recording or paused) and goes idle; with
//               nothing captured (idle) it saves nothing, with a warning.
//   ShowButton  shows the GIF button.
// A capture grows by the real frame time of each frame it is recording in,
// time scale or not (the screen keeps being captured while the game pauses).
// It lives with its scene: a new scene's recorder starts idle.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine::ui {

class GifRecorder : public Component {
public:
    static constexpr const char* kTypeName = "GifRecorder";

    enum class State { Idle, Recording, Paused };

    GifRecorder() = default;
    GifRecorder(const GifRecorder& o) : Component(o) {}

    void Toggle();
    // True when a capture was saved.
    bool Save();
    void ShowButton();

    State state() const { return state_; }
    bool recording() const { return state_ == State::Recording; }
    // Seconds in the current capture (0 when idle).
    float capturedSeconds() const { return captured_; }
    // The length of each saved GIF, in seconds, oldest first.
    const std::vector<float>& saves() const { return saves_; }
    bool buttonShown() const { return buttonShown_; }
    int buttonShows() const { return buttonShows_; }

    void Update() override;

private:
    State state_ = State::Idle;
    float captured_ = 0;
    std::vector<float> saves_;
    bool buttonShown_ = false;
    int buttonShows_ = 0;
};

const char* GifRecorderStateName(GifRecorder::State state);

} // namespace engine::ui
