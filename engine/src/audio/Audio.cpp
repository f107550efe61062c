/*
 * Models playback as bookkeeping on clip lengths: a source keeps a position in its main clip and a
 * list of seconds left for its one-shots. Play and PlayOneShot add an event to the play log and
 * register the source with the engine's AudioSystem. BeginFrame then moves the registered sources
 * forward and drops those with nothing left to play. The listener's volume and pause live in that
 * same system, so they apply per engine, and the listener volume is not mixed into the logged one.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-6;

float Clamp01OrZero(float v) {
    return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
}
} // namespace

const std::vector<std::string>& EnumNames<AudioRolloffMode>::names() {
    static const std::vector<std::string> names = {"Logarithmic", "Linear", "Custom"};
    return names;
}

// ---------------------------------------------------------------- AudioSource

void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const char* call) const {
    if (isActiveAndEnabled() && !gameObject().destroying()) {
        return true;
    }
    std::string line = "AudioSource '";
    line += gameObject().name();
    line += "': ";
    line += call;
    line += " on a disabled source or an inactive object is ignored";
    Log::Warning(line);
    return false;
}

// Restarts the main clip from 0 even when it is already playing, and clears a pause. One-shots
// already running are kept. The length is copied here, so assigning another clip later does not
// change the current playback.
void AudioSource::Play() {
    if (!CanPlay("Play")) {
        return;
    }
    if (!clip) {
        std::string line = "AudioSource '";
        line += gameObject().name();
        line += "': Play without a clip plays nothing";
        Log::Warning(line);
        return;
    }
    Runtime& rt = rt_.value;
    rt.playing = true;
    rt.paused = false;
    rt.position = 0;
    rt.length = clip.length();
    AudioSystem& system = AudioSystem::Of(engine());
    system.log().Add({ObjectRef(gameObject()), gameObject().name(), clip.name(), false,
                      Clamp01OrZero(volume), pitch, engine().time().frameCount});
    system.Track(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) {
        return;
    }
    if (!oneShot) {
        std::string line = "AudioSource '";
        line += gameObject().name();
        line += "': PlayOneShot without a clip plays nothing";
        Log::Warning(line);
        return;
    }
    // The scale has no upper limit, so a volume of 0.5 with a scale of 3 is logged as 1.5;
    // negative or non-finite scales become 0.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    rt_->oneShots.push_back(oneShot.length());
    AudioSystem& system = AudioSystem::Of(engine());
    system.log().Add({ObjectRef(gameObject()), gameObject().name(), oneShot.name(), true,
                      Clamp01OrZero(volume) * scale, pitch, engine().time().frameCount});
    system.Track(*this);
}

// The source stays registered until the next unpaused BeginFrame finds it idle and clears its
// tracked flag.
void AudioSource::Stop() {
    Runtime& rt = rt_.value;
    rt.playing = false;
    rt.paused = false;
    rt.position = 0;
    rt.oneShots.clear();
}

void AudioSource::Pause() {
    // An idle source is never marked paused. Otherwise a later PlayOneShot, which does not clear
    // the flag, would add a sound that never advances.
    if (isPlaying()) {
        rt_->paused = true;
    }
}

void AudioSource::UnPause() {
    rt_->paused = false;
}

bool AudioSource::isPlaying() const {
    const Runtime& rt = rt_.value;
    return !rt.paused && (rt.playing || !rt.oneShots.empty());
}

void AudioSource::Advance(double seconds) {
    Runtime& rt = rt_.value;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (rt.paused || !(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    // Only the size of the pitch counts: at pitch -2, half a second uses up 1 second of clip. At
    // pitch 0 nothing moves, so sounds neither progress nor end.
    const double rate = std::isfinite(pitch) ? std::fabs(static_cast<double>(pitch)) : 0.0;
    const double step = seconds * rate;
    if (rt.playing) {
        rt.position += step;
        if (rt.position + kEpsilon >= rt.length) {
            // A loop keeps the overshoot: at length 2, position 2.2 becomes 0.2. A clip of length
            // 0 ends even when looping, since fmod by 0 gives NaN.
            if (loop && rt.length > 0) {
                rt.position = std::fmod(rt.position, rt.length);
                // A position just short of the end counts as the end, but fmod returns it
                // unchanged, so it is set to 0 here.
                if (rt.position + kEpsilon >= rt.length) {
                    rt.position = 0;
                }
            } else {
                rt.playing = false;
                rt.position = 0;
            }
        }
    }
    for (double& left : rt.oneShots) {
        left -= step;
    }
    rt.oneShots.erase(std::remove_if(rt.oneShots.begin(), rt.oneShots.end(),
                                     [](double left) { return left <= kEpsilon; }),
                      rt.oneShots.end());
}

// ---------------------------------------------------------------- listener

float AudioListener::volume() {
    return AudioSystem::Of(Engine::Current()).volume;
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Of(Engine::Current()).volume = Clamp01OrZero(volume);
}

bool AudioListener::pause() {
    return AudioSystem::Of(Engine::Current()).paused;
}

void AudioListener::SetPause(bool paused) {
    AudioSystem::Of(Engine::Current()).paused = paused;
}

// ---------------------------------------------------------------- log, system

std::size_t AudioLog::Count(std::string_view clip) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [&](const AudioPlayEvent& e) { return e.clip == clip; }));
}

std::size_t AudioLog::Count(std::string_view sourceName, std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const AudioPlayEvent& e) {
            return e.sourceName == sourceName && e.clip == clip;
        }));
}

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (AudioSystem* a = engine.GetSystem<AudioSystem>()) {
        return *a;
    }
    return engine.AddSystem(std::make_unique<AudioSystem>(engine));
}

// The tracked flag keeps a source from being listed twice, which would advance it twice per frame.
void AudioSystem::Track(AudioSource& source) {
    if (!source.rt_->tracked) {
        source.rt_->tracked = true;
        sources_.push_back(source.id());
    }
}

void AudioSystem::BeginFrame() {
    if (paused) {
        return;
    }
    const double dt = engine_.time().unscaledDeltaTime;
    std::vector<ComponentId> still;
    still.reserve(sources_.size());
    for (const ComponentId id : sources_) {
        // The list holds ids instead of pointers, so a component that is gone is noticed here. The
        // cast below relies on Track adding only AudioSource ids.
        Component* c = engine_.Get(id);
        if (c == nullptr || c->destroyed()) {
            continue;
        }
        auto* s = static_cast<AudioSource*>(c);
        s->Advance(dt);
        // Tests the raw state instead of isPlaying, because a paused source must stay in the list
        // to go on after UnPause.
        if (!s->rt_->playing && s->rt_->oneShots.empty()) {
            s->rt_->tracked = false;
            continue;
        }
        still.push_back(id);
    }
    sources_.swap(still);
}

void RegisterAudioComponents() {
    RegisterComponent<AudioSource>();
    RegisterComponent<AudioListener>();
}

} // namespace engine
