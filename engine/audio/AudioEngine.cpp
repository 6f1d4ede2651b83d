#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MappedFile.h"
#include "engine/time/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace engine {
namespace {

// Sounds are decoded once to this rate; the mixer resamples whatever
// differs from its output's rate.
constexpr int kDecodeRate = 44100;

InstanceSlot<AudioEngine> g_instance("AudioEngine");

}  // namespace

struct AudioEngine::Impl {
    // Handed in by the host: the core knows no file format but plain PCM.
    std::unique_ptr<SoundDecoder> decoder;

    // Decoded sounds by the name the caller used, valid for one set of search
    // paths, and by full path, so a changed search list re-resolves names
    // without decoding a file twice.
    std::unordered_map<std::string, std::shared_ptr<const SoundBuffer>> byName;
    std::unordered_map<std::string, std::shared_ptr<const SoundBuffer>> byPath;
    unsigned long namesResolvedFor = 0;  // FileUtils' lookup version; never 0

    // The mixer is declared first so that it outlives the output pulling from it.
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;

    CallObserver observer;
    bool mappedFiles = false;
    float volume = 1.0f;
    unsigned int nextId = 1;

    // Files mapped only when they first play: their headers said at
    // preload that they play as they lie.
    std::unordered_set<std::string> checkedPaths;

    std::shared_ptr<const SoundBuffer> find(const std::string& file);
    bool preload(const std::string& file);
    // The full path of `file`, "" (with a warning) when there is none.
    std::string pathOf(const std::string& file);
    void followSearchPaths();
    void record(const Call& call) {
        if (observer) {
            observer(call);
        }
    }
    // Lets the output catch up to the frame loop's time before a command.
    Mixer* commandMixer(double time) {
        if (!output) {
            return nullptr;
        }
        output->sync(time);
        return mixer.get();
    }
};

void AudioEngine::Impl::followSearchPaths() {
    FileUtils& files = FileUtils::getInstance();
    files.getResourceRoot();  // found on first use, which is a change of its own
    if (files.getLookupVersion() != namesResolvedFor) {
        byName.clear();
        namesResolvedFor = files.getLookupVersion();
    }
}

std::string AudioEngine::Impl::pathOf(const std::string& file) {
    FileUtils& files = FileUtils::getInstance();
    // Our own warning names the file; the lookup's notice would be a second line.
    bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    std::string path = files.fullPathForFilename(file);
    files.setPopupNotify(notify);
    if (path.empty()) {
        Log::print("Warning: AudioEngine: cannot find \"%s\"", file.c_str());
    }
    return path;
}

bool AudioEngine::Impl::preload(const std::string& file) {
    followSearchPaths();
    if (!mappedFiles || !decoder || byName.count(file) > 0) return find(file) != nullptr;
    const std::string path = pathOf(file);
    if (path.empty()) return false;
    if (byPath.count(path) > 0 || checkedPaths.count(path) > 0) return true;
    // A clip that plays as it lies in its file is told so by its header: it
    // is mapped only if it plays. Anything else is decoded now, as ever,
    // with the same warning when it cannot be.
    constexpr std::size_t kHeadBytes = 512;
    std::vector<unsigned char> head;
    std::size_t size = 0;
    if (MappedFile::readHead(path, kHeadBytes, &head, &size, nullptr) &&
        decoder->decodesMappedInPlace(head.data(), head.size(), size, kDecodeRate)) {
        checkedPaths.insert(path);
        return true;
    }
    return find(file) != nullptr;
}

std::shared_ptr<const SoundBuffer> AudioEngine::Impl::find(const std::string& file) {
    followSearchPaths();
    auto named = byName.find(file);
    if (named != byName.end()) {
        return named->second;
    }
    const std::string path = pathOf(file);
    if (path.empty()) {
        return nullptr;
    }
    FileUtils& files = FileUtils::getInstance();

    auto decoded = byPath.find(path);
    if (decoded == byPath.end()) {
        auto buffer = std::make_shared<SoundBuffer>();
        std::string error;
        // Mapped, a clip that is already what the mixer plays is never
        // copied, and its pages only count once it plays. Where the file
        // cannot be mapped it is read whole instead, with the same result.
        MappedFile mapped;
        if (decoder && mappedFiles && mapped.open(path, nullptr)) {
            if (!decoder->decodeMapped(std::move(mapped), kDecodeRate, buffer.get(), &error) &&
                error.empty()) {
                error = "not a sound file";
            }
        } else {
            std::string contents;
            if (!files.getContents(path, &contents)) {
                return nullptr;  // the failed read was reported, naming the file
            }
            // Decoded straight from the bytes as read: clips are loaded at
            // start-up, and every copy there delays the first sound.
            const auto* bytes = reinterpret_cast<const unsigned char*>(contents.data());
            if (contents.empty()) {
                error = "empty file";
            } else if (!decoder) {
                error = "no decoder";
            } else if (!decoder->decode(bytes, contents.size(), kDecodeRate, buffer.get(),
                                        &error) &&
                       error.empty()) {
                error = "not a sound file";
            }
        }
        if (!error.empty()) {
            Log::print("Warning: AudioEngine: cannot decode \"%s\": %s", file.c_str(),
                       error.c_str());
            return nullptr;
        }
        decoded = byPath.emplace(path, std::move(buffer)).first;
    }
    byName.emplace(file, decoded->second);
    return decoded->second;
}

AudioEngine& AudioEngine::getInstance() { return g_instance.get(); }

void AudioEngine::setInstance(AudioEngine* instance) { g_instance.set(instance); }

AudioEngine::AudioEngine() : impl_(std::make_unique<Impl>()) {}

AudioEngine::~AudioEngine() { setOutput(nullptr); }

void AudioEngine::setMappedFiles(bool on) { impl_->mappedFiles = on; }

bool AudioEngine::isMappedFiles() const { return impl_->mappedFiles; }

bool AudioEngine::preloadEffect(const std::string& file) {
    Call call{};
    call.kind = Call::Preload;
    call.file = file;
    call.time = FrameClock::shared().now();
    bool found = impl_->preload(file);
    impl_->record(call);
    return found;
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
    Call call{};
    call.kind = Call::Play;
    call.file = file;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.time = FrameClock::shared().now();

    std::shared_ptr<const SoundBuffer> buffer;
    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        Log::print("Warning: AudioEngine: pitch %g cannot play \"%s\"", pitch, file.c_str());
    } else if (!std::isfinite(gain) || gain < 0.0f) {
        Log::print("Warning: AudioEngine: gain %g cannot play \"%s\"", gain, file.c_str());
    } else if (!std::isfinite(pan)) {
        Log::print("Warning: AudioEngine: pan %g cannot play \"%s\"", pan, file.c_str());
    } else {
        buffer = impl_->find(file);
    }

    if (buffer) {
        call.soundId = impl_->nextId++;
        if (impl_->nextId == 0) {
            impl_->nextId = 1;  // 0 means "did not play"
        }
        if (Mixer* mixer = impl_->commandMixer(call.time)) {
            mixer->play(call.soundId, std::move(buffer), loop, pitch, std::clamp(pan, -1.0f, 1.0f),
                        gain);
        }
    }
    impl_->record(call);
    return call.soundId;
}

void AudioEngine::stopEffect(unsigned int soundId) {
    Call call{};
    call.kind = Call::Stop;
    call.soundId = soundId;
    call.time = FrameClock::shared().now();
    if (Mixer* mixer = impl_->commandMixer(call.time)) {
        mixer->stop(soundId);
    }
    impl_->record(call);
}

void AudioEngine::stopAllEffects() {
    if (Mixer* mixer = impl_->commandMixer(FrameClock::shared().now())) {
        mixer->stopAll();
    }
}

void AudioEngine::pauseAllEffects() {
    if (Mixer* mixer = impl_->commandMixer(FrameClock::shared().now())) {
        mixer->pauseAll();
    }
}

void AudioEngine::resumeAllEffects() {
    if (Mixer* mixer = impl_->commandMixer(FrameClock::shared().now())) {
        mixer->resumeAll();
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    if (std::isnan(volume)) {
        Log::print("Warning: AudioEngine: effects volume NaN ignored; it stays %g", impl_->volume);
        return;
    }
    impl_->volume = std::clamp(volume, 0.0f, 1.0f);
    if (Mixer* mixer = impl_->commandMixer(FrameClock::shared().now())) {
        mixer->setVolume(impl_->volume);
    }
}

float AudioEngine::getEffectsVolume() const { return impl_->volume; }

// Nothing ever starts music, so there is none to be playing, paused or resumed.
bool AudioEngine::isBackgroundMusicPlaying() const { return false; }
void AudioEngine::pauseBackgroundMusic() {}
void AudioEngine::resumeBackgroundMusic() {}

void AudioEngine::setDecoder(std::unique_ptr<SoundDecoder> decoder) {
    impl_->decoder = std::move(decoder);
    // What was decoded stays valid; only new loads use the new decoder.
}

bool AudioEngine::hasDecoder() const { return impl_->decoder != nullptr; }

void AudioEngine::setOutput(std::unique_ptr<AudioOutput> output) {
    if (impl_->output) {
        impl_->output->attach(nullptr);
    }
    impl_->output.reset();
    impl_->mixer.reset();
    if (!output) {
        return;
    }
    impl_->mixer = std::make_unique<Mixer>(output->getSampleRate());
    impl_->mixer->setVolume(impl_->volume);
    impl_->output = std::move(output);
    impl_->output->attach(impl_->mixer.get());
}

AudioOutput* AudioEngine::getOutput() const { return impl_->output.get(); }

AudioEngine::CallObserver AudioEngine::setCallObserver(CallObserver observer) {
    std::swap(impl_->observer, observer);
    return observer;
}

}  // namespace engine
