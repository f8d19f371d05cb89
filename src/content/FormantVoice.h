#pragma once
#include <cstdint>
#include <vector>

namespace game {

// Glottal buzz and breath through three formant resonances: enough vowels and consonants to sound like a shout.
class FormantVoice {
public:
    // Formants and levels are reached early in the phone; the pitch glides across all of it to `pitchHz`.
    struct Phone {
        float seconds;
        float f1, f2, f3;  // formant centres, Hz (an adult male; the voice's scale moves them)
        float voiced;      // glottal level, 0..1
        float breath;      // noise through the formants, 0..1 (aspiration, 'h', 'k')
        float hiss;        // bright noise beside them, 0..1 ('s', 't')
        float pitchHz;
    };

    // 'a', 'e', 'i', 'o', 'u'.
    static Phone Vowel(char vowel, float seconds, float pitchHz, float level = 1.0f);
    // 'm', 'n', 'l', 'r', 'w', 'y', 'v', 'h', 's', 't', 'k', 'g'.
    static Phone Consonant(char consonant, float seconds, float pitchHz);
    static Phone Pause(float seconds, float pitchHz);

    // `formantScale` above 1 for a smaller, brighter voice.
    FormantVoice(float sampleRate, float formantScale, std::uint32_t seed);
    FormantVoice& Then(const Phone& phone);
    // Mono samples, unnormalised, starting and ending on silence.
    std::vector<float> Render() const;

private:
    float sampleRate_;
    float formantScale_;
    std::uint32_t seed_;
    std::vector<Phone> phones_;
};

}  // namespace game
