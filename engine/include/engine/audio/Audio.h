#pragma once
// Audio without a sound device: sources keep their playback state, and the
// audio system of the engine records every play for tests (AudioLog).
//
// Time: playback advances at the start of each frame (the audio system's
// BeginFrame) by the frame's real, unscaled delta times the size of the
// source's pitch (pitch 0 never ends). So audio goes on while the time scale
// is 0; only the listener's pause (AudioListener::SetPause) holds every source
// where it is. A play during frame N first advances at the start of frame N+1:
// a non-looping clip of length L at pitch p stops at the start of the first
// frame by which L/|p| seconds of real time have passed since the play.
//
// A source:
//   Play()        plays `clip` from its start (restarting it, ending a pause);
//                 a source without a clip is a warning and plays nothing.
//   PlayOneShot(clip, volumeScale)  plays the clip once beside whatever plays,
//                 without touching `clip`; one-shots overlap and ignore `loop`.
//   Stop()        ends the clip and every one-shot.
//   Pause()/UnPause()  hold and resume the clip and the one-shots.
//   isPlaying()   the clip or a one-shot is sounding (false while paused).
// A source that is disabled or on an inactive object refuses to play, with a
// warning; when it stops being enabled and active it stops. When it becomes
// enabled and active with playOnAwake set it plays its clip. The clip that
// plays is the one `clip` held at Play. `volume` is kept as written; a play
// uses it clamped into 0..1 (times the one-shot's volume scale). `mute` and
// the spatial fields are kept for the game and its tests; nothing mixes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/FieldCodecs.h"
#include "engine/Handles.h"
#include "engine/graphics/Assets.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };
template <> struct EnumNames<AudioRolloffMode> { static const std::vector<std::string>& names(); };

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void Describe(Fields<AudioSource>& f) {
        f.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch)
            .Field("loop", &AudioSource::loop)
            .Field("spatialBlend", &AudioSource::spatialBlend)
            .Field("minDistance", &AudioSource::minDistance)
            .Field("maxDistance", &AudioSource::maxDistance)
            .Field("dopplerLevel", &AudioSource::dopplerLevel)
            .Field("rolloffMode", &AudioSource::rolloffMode)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute);
    }

    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0; // 0: flat, 1: fully positioned
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool playOnAwake = true;
    bool mute = false;

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    bool isPaused() const { return rt_->paused; }
    // Seconds into the clip (0 when it is not playing).
    float time() const { return static_cast<float>(rt_->position); }
    // One-shots still sounding.
    std::size_t oneShotCount() const { return rt_->oneShots.size(); }

    // Advances playback by `seconds` of real time (the audio system calls it).
    void Advance(double seconds);

private:
    friend class AudioSystem;
    struct Runtime {
        bool playing = false; // the clip
        bool paused = false;
        double position = 0;
        double length = 0;
        std::vector<double> oneShots; // seconds left of each, at pitch 1
        bool tracked = false;
    };
    bool CanPlay(const char* call) const;
    ResetOnCopy<Runtime> rt_;
};

// The listener: the volume and pause of all audio (of the current engine).
// As a component it only marks the listening object in scene data.
class AudioListener : public Component {
public:
    static constexpr const char* kTypeName = "AudioListener";

    // 0..1 (a value outside is clamped); 1 at the start.
    static float volume();
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool paused);
};

struct AudioPlayEvent {
    ObjectRef source;
    std::string sourceName; // the object's name at the play
    std::string clip;
    bool oneShot = false;
    float volume = 1; // clamped, times the one-shot's scale
    float pitch = 1;
    std::uint64_t frame = 0;
};

// Every play of every source since the engine started (or the last Clear).
class AudioLog {
public:
    const std::vector<AudioPlayEvent>& events() const { return events_; }
    std::size_t Count(std::string_view clip) const;
    std::size_t Count(std::string_view sourceName, std::string_view clip) const;
    void Clear() { events_.clear(); }
    void Add(AudioPlayEvent event) { events_.push_back(std::move(event)); }

private:
    std::vector<AudioPlayEvent> events_;
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    // The audio system of `engine`, created on first use.
    static AudioSystem& Of(Engine& engine);

    void BeginFrame() override;
    void Track(AudioSource& source);

    AudioLog& log() { return log_; }
    float volume = 1;
    bool paused = false;

private:
    Engine& engine_;
    std::vector<ComponentId> sources_;
    AudioLog log_;
};

// Registers AudioSource and AudioListener.
void RegisterAudioComponents();

} // namespace engine
