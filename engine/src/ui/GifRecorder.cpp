/*
 * Models a recorder as a state and a count of recorded seconds; no image data is handled here.
 * Toggle starts, pauses and resumes, Update counts time while recording, and Save stores the
 * length and returns to idle.
 */
#include "engine/ui/GifRecorder.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine::ui {

const char* GifRecorderStateName(GifRecorder::State state) {
    switch (state) {
    case GifRecorder::State::Idle:
        return "idle";
    case GifRecorder::State::Recording:
        return "recording";
    case GifRecorder::State::Paused:
        return "paused";
    }
    return "?";
}

void GifRecorder::Toggle() {
    if (state_ == State::Recording) {
        state_ = State::Paused;
        Log::Info("GIF recorder: paused");
    } else {
        // The message depends on the old state, so it must come before the assignment.
        Log::Info(state_ == State::Idle ? "GIF recorder: recording" : "GIF recorder: resumed");
        state_ = State::Recording;
    }
}

bool GifRecorder::Save() {
    if (state_ == State::Idle) {
        Log::Warning("GIF recorder: nothing recorded to save");
        return false;
    }
    // Stored before the message is built, so the first save is numbered 1.
    saves_.push_back(captured_);
    char line[96];
    std::snprintf(line, sizeof line, "GIF recorder: saved GIF %zu (%.1f s)", saves_.size(),
                  static_cast<double>(captured_));
    Log::Info(line);
    state_ = State::Idle;
    captured_ = 0;
    return true;
}

void GifRecorder::ShowButton() {
    // Counts calls, including those made while the button is already shown.
    ++buttonShows_;
    buttonShown_ = true;
}

void GifRecorder::Update() {
    if (state_ == State::Recording) {
        // Unscaled time keeps counting when game time is slowed. Two seconds, a pause and one more
        // second save as 3.0 s.
        captured_ += engine().time().unscaledDeltaTime;
    }
}

} // namespace engine::ui
