// soundwrite FOLDER: writes the sample data's sounds under FOLDER, each made here from sines, sawtooths and
// noise (a fixed generator, so every run writes the same bytes). 11025 Hz, mono, 16-bit: small files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/Audio/WavFile.h"

namespace
{
constexpr int32_t kRate = 11025;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Noise
{
    uint32_t state = 12345u;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(int32_t(state >> 8) - (1 << 23)) / double(1 << 23);
    }
};

double Saw(double phase)
{
    return 2.0 * (phase - std::floor(phase + 0.5));
}

using Voice = std::function<double(double t, Noise& noise)>;

// Every sound at this share of full scale, so that the battle's sum of engines, shots and wind stays clear
// of the 16-bit limits, also where the mixer's rate conversion rises between a sawtooth's frames.
constexpr double kHeadroom = 0.32;
// The noise loops' filtered noise wanders: a high-pass at this corner, then the loop's mean taken off,
// leaves no offset that a mix of many could add up.
constexpr double kHighPassHz = 40.0;

std::vector<int16_t> Render(double seconds, const Voice& voice, bool noiseLoop)
{
    Noise noise;
    std::vector<double> values(size_t(seconds * kRate));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::clamp(voice(double(i) / kRate, noise), -1.0, 1.0);
    if (noiseLoop && !values.empty())
    {
        // Run round the loop twice and keep the second round: the filter then starts where the loop ends,
        // so the loop's seam stays smooth.
        const double keep = std::exp(-kTwoPi * kHighPassHz / kRate);
        const std::vector<double> in = values;
        double previousIn = in.back(), previousOut = 0.0, sum = 0.0;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < in.size(); ++i)
            {
                previousOut = keep * (previousOut + in[i] - previousIn);
                previousIn = in[i];
                values[i] = previousOut;
            }
        for (double v : values)
            sum += v;
        const double mean = sum / double(values.size());
        for (double& v : values)
            v -= mean;
    }
    std::vector<int16_t> out(values.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(values[i], -1.0, 1.0) * kHeadroom * 32000.0));
    return out;
}

// An engine: a sawtooth at the firing rate with rumble, the same at both ends so it loops without a click.
Voice Engine(double hz, double level)
{
    return [hz, level](double t, Noise& noise) {
        const double tone = 0.6 * Saw(hz * t) + 0.3 * std::sin(kTwoPi * 2.0 * hz * t);
        return level * (tone + 0.25 * noise.Next());
    };
}

// A burst: noise with a low thump, falling away exponentially.
Voice Burst(double decay, double thumpHz, double level)
{
    return [decay, thumpHz, level](double t, Noise& noise) {
        const double envelope = std::exp(-t / decay);
        return level * envelope * (0.7 * noise.Next() + 0.5 * std::sin(kTwoPi * thumpHz * t * (1.0 - 0.3 * t)));
    };
}

// A tune: notes of a scale, each a decaying sine pair.
Voice Tune(std::vector<int> notes, double noteSeconds, double baseHz)
{
    return [notes, noteSeconds, baseHz](double t, Noise&) {
        const size_t index = size_t(t / noteSeconds) % notes.size();
        const double local = std::fmod(t, noteSeconds);
        const double hz = baseHz * std::pow(2.0, notes[index] / 12.0);
        const double envelope = std::exp(-3.0 * local / noteSeconds) * std::min(1.0, local * 200.0);
        return 0.5 * envelope * (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2.0 * hz * t));
    };
}

// A two-pole resonator: one formant of a voice, at its centre and bandwidth.
struct Resonator
{
    double a1 = 0.0, a2 = 0.0, gain = 0.0, y1 = 0.0, y2 = 0.0;
    void Tune(double hz, double bandwidth)
    {
        const double r = std::exp(-std::numbers::pi * bandwidth / kRate);
        a1 = 2.0 * r * std::cos(kTwoPi * hz / kRate);
        a2 = -r * r;
        gain = 1.0 - r;
    }
    double Step(double x)
    {
        const double y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The first three formants of a vowel, in Hz.
struct Vowel
{
    double f1, f2, f3;
};

// A spoken answer: glottal pulses at a voice's pitch through three formant resonators, one vowel a syllable,
// each syllable a rise and fall of loudness, with a breath of noise.
Voice Answer(double hz, std::vector<Vowel> vowels, double seconds)
{
    struct State
    {
        double phase = 0.0;
        size_t vowel = size_t(-1);
        Resonator formants[3];
    };
    return [hz, vowels, seconds, state = State()](double t, Noise& noise) mutable {
        const size_t syllables = vowels.size();
        const double position = t * double(syllables) / seconds;
        const size_t index = std::min(syllables - 1, size_t(position));
        if (index != state.vowel)
        {
            state.vowel = index;
            const Vowel& v = vowels[index];
            state.formants[0].Tune(v.f1, 80.0);
            state.formants[1].Tune(v.f2, 110.0);
            state.formants[2].Tune(v.f3, 160.0);
        }
        const double syllable = position - std::floor(position);
        const double envelope = std::sin(std::numbers::pi * syllable) * std::min(1.0, (seconds - t) * 20.0);
        const double pitch = hz * (1.0 + 0.15 * std::sin(kTwoPi * t / seconds));
        state.phase += pitch / kRate;
        double pulse = 0.0;
        if (state.phase >= 1.0)
        {
            state.phase -= 1.0;
            pulse = 1.0;
        }
        const double excitation = pulse + 0.02 * noise.Next();
        const double voiced = 1.0 * state.formants[0].Step(excitation) + 0.6 * state.formants[1].Step(excitation) +
                              0.3 * state.formants[2].Step(excitation);
        return 9.0 * envelope * voiced;
    };
}

struct Sound
{
    const char* path;
    double seconds;
    Voice voice;
    bool noiseLoop = false; // filtered noise played round and round: high-passed, its mean taken off
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: soundwrite FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Sound sounds[] = {
        {"Sounds/Units/Tank/Stand.wav", 1.0, Engine(30.0, 0.5)},
        {"Sounds/Units/Tank/Move.wav", 1.0, Engine(50.0, 0.6)},
        {"Sounds/Units/Tank/ShootPrimary.wav", 0.7, Burst(0.12, 70.0, 1.0)},
        {"Sounds/Units/Tank/Death.wav", 1.5, Burst(0.4, 45.0, 1.0)},
        {"Sounds/Units/Rifleman/Death.wav", 0.5, [](double t, Noise&) {
             return 0.6 * std::exp(-t / 0.2) * std::sin(kTwoPi * (300.0 - 200.0 * t) * t);
         }},
        {"Sounds/Effects/TankMuzzle.wav", 0.4, Burst(0.06, 120.0, 0.8)},
        // The level's wind: noise through a slow one-pole filter, swelling and falling twice a loop.
        {"Sounds/Ambient/Wind.wav", 2.0, [low = 0.0](double t, Noise& noise) mutable {
             low += 0.05 * (noise.Next() - low);
             return 3.0 * low * (0.6 + 0.4 * std::sin(kTwoPi * t));
         }, true},
        {"Sounds/Ambient/Bird.wav", 0.4, [](double t, Noise&) {
             return 0.4 * std::sin(kTwoPi * (2200.0 + 900.0 * std::sin(kTwoPi * 6.0 * t)) * t) * std::exp(-t / 0.15);
         }},
        // The pines' rustle: brighter noise than the wind, with slow gusts; a loop.
        {"Sounds/Ambient/Pines.wav", 2.0, [low = 0.0](double t, Noise& noise) mutable {
             low += 0.3 * (noise.Next() - low);
             return 1.5 * low * (0.7 + 0.3 * std::sin(kTwoPi * t));
         }, true},
        // "Yes sir", "Moving out", "Attack": vowels a syllable.
        {"Sounds/Game/Speech/Rifleman/Select.wav", 0.5, Answer(140.0, {{530, 1840, 2480}, {490, 1350, 1690}}, 0.5)},
        {"Sounds/Game/Speech/Rifleman/Move.wav", 0.6,
         Answer(125.0, {{440, 1020, 2240}, {390, 1990, 2550}, {640, 1190, 2390}}, 0.6)},
        {"Sounds/Game/Speech/Rifleman/Attack.wav", 0.5, Answer(160.0, {{730, 1090, 2440}, {660, 1720, 2410}}, 0.5)},
        {"Sounds/Music/Menu.wav", 3.2, Tune({0, 4, 7, 12, 7, 4, 0, -5}, 0.4, 262.0)},
        {"Sounds/Music/Battle.wav", 3.2, Tune({0, 3, 0, 3, 5, 3, 7, 5}, 0.2, 110.0)},
        // The options' test sounds: a gun's loop of three shots, and a call for the hero.
        {"Sounds/Game/Weapon/Machine Gun-Fire Loop.wav", 0.3, [](double t, Noise& noise) {
             const double shot = std::fmod(t, 0.1);
             return 0.8 * std::exp(-shot / 0.02) * noise.Next();
         }, true},
        {"Sounds/Game/Speech/GeneralMessages/herounderattack.wav", 0.8,
         Answer(150.0, {{270, 2290, 3010}, {730, 1090, 2440}, {530, 1840, 2480}}, 0.8)},
        // The army screen's drag (a rising click) and drop (a falling knock).
        {"Sounds/Interface/Drag&Drop-Drag.wav", 0.12, [](double t, Noise&) {
             return 0.5 * std::exp(-t / 0.04) * std::sin(kTwoPi * (600.0 + 4000.0 * t) * t);
         }},
        {"Sounds/Interface/Drag&Drop-Drop.wav", 0.15, [](double t, Noise& noise) {
             return std::exp(-t / 0.03) * (0.5 * std::sin(kTwoPi * (260.0 - 600.0 * t) * t) + 0.15 * noise.Next());
         }},
    };
    for (const Sound& sound : sounds)
    {
        const std::filesystem::path path = folder / sound.path;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<int16_t> frames = Render(sound.seconds, sound.voice, sound.noiseLoop);
        Platform::WavWriter writer;
        if (!writer.Open(path.string(), kRate, 1))
        {
            std::fprintf(stderr, "soundwrite: cannot write %s\n", path.string().c_str());
            return 1;
        }
        writer.Write(frames.data(), frames.size());
        if (!writer.Close())
        {
            std::fprintf(stderr, "soundwrite: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", sound.path, sound.seconds);
    }
    return 0;
}
