/*
 * Opens audio devices in three forms, the null device, the desktop output and a loopback, and
 * checks what each reports or refuses. The last test also leaves a WAV file behind: the rig plays
 * a tone, each rendered stretch is appended to one buffer, and that buffer goes to disk and is
 * then measured by time ranges. Where the machine opens no output or no loopback the test is
 * skipped, while a wrong type, log line or level fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioRig.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using testing::AudioRig;
using testing::kAudible;

// Tests never reach a sound card: unless a developer chose otherwise, OpenAL Soft's own silent driver stands in
// for the desktop output.
const bool kSilentDriver = [] { return ::setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

TEST(AudioDeviceTest, WithoutSoundTheFrontEndsGetTheNullDevice) {
    Log::Clear();
    auto device = AudioDevice::Open(false);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->silent());
    EXPECT_TRUE(Log::Contains("audio: no sound"));
}

TEST(AudioDeviceTest, TheDesktopOutputIsOpenALWithItsHrtfStatusLogged) {
    ASSERT_TRUE(kSilentDriver);
    Log::Clear();
    auto device = AudioDevice::Open(true);
    ASSERT_NE(device, nullptr);
    if (device->silent()) GTEST_SKIP() << "OpenAL Soft opened no output here";
    auto* al = dynamic_cast<OpenALDevice*>(device.get());
    ASSERT_NE(al, nullptr);
    EXPECT_FALSE(al->loopback());
    EXPECT_TRUE(Log::Contains(al->hrtf() ? "HRTF on" : "HRTF off"));
    Log::SetEcho(false);
    // Starts at 1 so that the 0 expected below proves the call wrote silence over it.
    float sample = 1;
    al->RenderSamples(&sample, 1);
    Log::SetEcho(true);
    EXPECT_EQ(sample, 0) << "only a loopback device renders on demand";
}

TEST(AudioDeviceTest, ALoopbackDeviceRefusesWhatItCannotRender) {
    const struct {
        int rate, channels;
        const char* reason;
    } cases[] = {{48000, 6, "1 or 2 channels"}, {0, 2, "sample rate"}};
    Log::SetEcho(false);
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(OpenALDevice::CreateLoopback(c.rate, c.channels, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Log::SetEcho(true);
}

// Takes interleaved left and right samples and writes multi-byte fields low byte first, as RIFF
// demands, whatever the host's byte order.
void WriteWave(const std::filesystem::path& path, const std::vector<float>& stereo, int rate) {
    auto put = [](std::ofstream& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::ofstream out(path, std::ios::binary);
    auto data = static_cast<std::uint32_t>(stereo.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes plus data, less 8,
    // is 36 + data.
    put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 2, 2);
    put(out, rate, 4);
    // Bytes per second: two channels of two bytes each, so 48000 Hz gives 192000. The 4 after it
    // is the size of one frame.
    put(out, rate * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, data, 4);
    for (float s : stereo) put(out, static_cast<std::uint16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)), 2);
}

// No speakers here: this renders what the path sounds like into a file to listen to. One second of the tone
// flat, then two seconds of it in 3D, passing in front of the listener from the left to the right.
TEST(AudioDeviceTest, TheTestToneRendersToAWaveFile) {
    AudioRig rig;
    if (!rig.loopback) GTEST_SKIP() << "no loopback device: " << rig.whyNot;
    rig.Listener({0, 1.6f, 0});
    AudioSource& s = rig.Source(AudioClip::TestTone(1, 440));
    s.loop = true;
    s.Play();
    std::vector<float> all;
    all.reserve(AudioRig::kRate * 2 * 3);
    auto keep = [&] { all.insert(all.end(), rig.rendered.begin(), rig.rendered.end()); };
    // 64 frames make one second, so the flat part fills the first kRate output frames, the range
    // measured as flat below.
    rig.Run(64);
    keep();
    s.spatialBlend = 1;
    for (int f = 0; f < 128; ++f) {
        float angle = glm::radians(-90.0f + 180.0f * f / 127.0f);  // from the left, through ahead, to the right
        s.transform().setPosition(Vector3(2 * std::sin(angle), 1.6f, 2 * std::cos(angle)));
        rig.Run(1);
        keep();
    }
    auto dir = std::filesystem::path(VR_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    auto path = dir / "audio-test-tone.wav";
    WriteWave(path, all, AudioRig::kRate);
    EXPECT_EQ(std::filesystem::file_size(path), 44 + all.size() * 2);

    // LevelsOf takes only a range, so the whole recording is put back where it looks. start covers
    // 1 to 1.5 s, while the tone moves from -90 to about -45 degrees; end covers 2.5 to 3 s, the
    // mirror image on the right.
    rig.rendered = all;
    auto flat = rig.LevelsOf(0, AudioRig::kRate);
    auto start = rig.LevelsOf(AudioRig::kRate, AudioRig::kRate * 3 / 2);
    auto end = rig.LevelsOf(AudioRig::kRate * 5 / 2, AudioRig::kRate * 3);
    EXPECT_GT(flat.loudest(), kAudible);
    EXPECT_NEAR(flat.left / flat.right, 1, 0.01);
    EXPECT_GT(start.left, 2 * start.right);
    EXPECT_GT(end.right, 2 * end.left);
}

}  // namespace
}  // namespace platform
