#include "content/MusicLibrary.h"

#include "content/Soundtrack.h"
#include "content/SoundtrackRenderer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileLoader.h"
#include "platform/audio/UserMusicFolder.h"
#include "platform/core/Log.h"

namespace game {

MusicLibrary::MusicLibrary(Options options) : options_(std::move(options)) {
    if (!options_.standIns) renderer_ = std::make_unique<SoundtrackRenderer>();
}

MusicLibrary::~MusicLibrary() = default;

std::shared_ptr<const platform::AudioClip> MusicLibrary::UserTrack(int level) {
    if (options_.userFolder.empty() || userChecked_.count(level)) return nullptr;
    userChecked_.insert(level);
    auto file = platform::UserMusicFolder::FindLevelTrack(options_.userFolder, level);
    if (!file) return nullptr;
    std::string error;
    auto clip = platform::AudioFileLoader::Load(*file, error);
    if (!clip) {
        // Reported once: the level keeps its built-in track.
        platform::Log::Warning(error, "; level ", level, " plays its built-in track");
        return nullptr;
    }
    platform::Log::Info("level ", level, " plays ", file->string(), " (", clip->length(), " s)");
    return clip;
}

void MusicLibrary::Prefetch(int level) {
    std::lock_guard lock(mutex_);
    if (level < 1 || level > Soundtrack::kLevels || tracks_.count(level)) return;
    if (auto user = UserTrack(level)) {
        tracks_[level] = user;
        return;
    }
    if (renderer_) {
        // The newest request renders first: the menu loop is heard before the level is started.
        renderer_->request(level);
        renderer_->request(SoundtrackRenderer::kMenu);
    }
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::Level(int level) {
    std::lock_guard lock(mutex_);
    if (level < 1 || level > Soundtrack::kLevels) return nullptr;
    if (auto it = tracks_.find(level); it != tracks_.end()) return it->second;
    std::shared_ptr<const platform::AudioClip> clip = UserTrack(level);
    if (!clip) {
        if (options_.standIns)
            clip = platform::AudioClip::Silent("pista " + std::to_string(level), Soundtrack::LevelLengthSeconds(level),
                                               8000);
        else
            clip = renderer_->wait(level);
    }
    tracks_[level] = clip;
    return clip;
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::MenuLoop() {
    std::lock_guard lock(mutex_);
    if (auto it = tracks_.find(SoundtrackRenderer::kMenu); it != tracks_.end()) return it->second;
    std::shared_ptr<const platform::AudioClip> clip =
        options_.standIns ? platform::AudioClip::Silent("menu", Soundtrack::MenuLoopLengthSeconds(), 8000)
                          : renderer_->wait(SoundtrackRenderer::kMenu);
    tracks_[SoundtrackRenderer::kMenu] = clip;
    return clip;
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::MenuLoopIfReady() {
    {
        std::lock_guard lock(mutex_);
        if (auto it = tracks_.find(SoundtrackRenderer::kMenu); it != tracks_.end()) return it->second;
        if (renderer_ && !renderer_->ready(SoundtrackRenderer::kMenu)) return nullptr;
    }
    return MenuLoop();
}

}  // namespace game
