// BeatAnalyzer: plays one clip through the AudioSource on its game object and analyses the
// clip, frame by frame, into frequency bands with onsets (band_analysis.h) and a list of
// beats; answers beat, phase, band and spectrum queries for any frame.
//
//     auto go = engine::GameObject::Create("Analysis");
//     auto analyzer = go->AddComponent<BeatAnalyzer>();     // adds the AudioSource too
//     go->AddComponent<MyReceiver>();                         // has OnReady and OnEnd in its method table
//     analyzer->NewSong(clip);                                // streaming: OnReady at once
//     ... void MyReceiver::OnReady() { analyzer->Play(); }
//     ... if (analyzer->IsBeat(analyzer->get_CurrentFrame(), 5) == 1) Flash();
//
// The unit is the frame: 1470 samples of the clip (frame i starts at sample i * 1470). A song
// has samples / 1470 frames; a frame lasts 1470 / frequency seconds.
//
// Two modes (analyzeWholeSong):
// - streaming (default): NewSong sends "OnReady" before it returns; one engine frame after
//   each Update every frame up to the play position + 99 is analysed.
// - whole song: each engine frame analyses up to 512 frames towards the song's end, whatever
//   the play position; "OnReady" is sent once, when the last frame is analysed or when a valid
//   cache file of the clip was loaded (cacheEnabled; see analysis_cache.h).
// A frame's onsets are complete 30 frames, its beat 150 frames after the newest analysed
// frame: while streaming, onsets are known up to the play position + 69 and beats only up to
// the play position - 51, so whatever shows what is coming analyses the whole song first.
// "OnEnd" is sent by every Update that finds the play position in the song's last frame; the
// audio source is stopped then. Both messages go to the components of this game object by
// SendMessage; an object without a receiver is no error.
//
// Beat queries, on the ascending beat list: BeatAtOrAfter is the frame itself on a beat, else
// the next beat, and the last beat past it; BeatBefore is the last beat strictly before, and
// the first beat before the first one; both are 0 with no beats. GetBeat and GetBeatBefore
// give the records of those beats (an empty Beat with no beats). IsBeat gives 1 on a beat, 2
// half a beat before the next one and 4 a quarter and three quarters before it; the
// subdivisions only when half (a quarter) of the earlier beat's length reaches minLength.
//
// A beat is recorded only after the last one, so playing a song again from the start (Play
// while it plays) re-analyses it without repeating a beat, and the list stays ascending.
// NewSong without a clip logs an error and changes nothing.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/script/mono_behaviour.h"
#include "music/analysis/band_analysis.h"
#include "music/analysis/beat.h"
#include "music/analysis/spectrum_math.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

class BeatAnalyzer : public engine::MonoBehaviour {
    BW_OBJECT(BeatAnalyzer, engine::MonoBehaviour)
    BW_REQUIRE_COMPONENT(engine::AudioSource)
public:
    static constexpr int kFrameSamples = 1470;
    static constexpr int kStreamingLookahead = 100;
    // The smallest look-ahead setting, and whole-song mode's for each new song.
    static constexpr int kMinimumLookahead = 300;
    static constexpr int kWholeSongFramesPerRun = 512;
    // The tracker looks at the flux up to 124 frames after the frame it tracks.
    static constexpr int kTrackingLag = 150;
    static constexpr float kInitialFrameLength = 0.033333f;
    // GetSpectrumNow gives zeros within this many frames of the end.
    static constexpr int kSpectrumEndFrames = 10;
    // DrawDebug: the beats among this many frames, and where the histograms sit.
    static constexpr int kDebugFrames = 300;
    static constexpr float kDebugPeriodRise = 100.0f;
    static constexpr float kDebugTempoDrop = 50.0f;

    static constexpr const char* kReadyMessage = "OnReady";
    static constexpr const char* kEndMessage = "OnEnd";
    static constexpr const char* kRoutineName = "AnalyzeRoutine";

    // The default bands: spectrum bins, the end excluded.
    struct BandSpec {
        int startBin;
        int endBin;
        const char* name;
    };
    static constexpr std::array<BandSpec, 4> kDefaultBands = {{
        {0, 25, "Low"},
        {30, 350, "Mid"},
        {350, 700, "High"},
        {0, 600, "All"},
    }};

    // The beat tracker's histograms: periods in quarter frames, tempos in beats per minute.
    static constexpr int kPeriodBins = 91;
    static constexpr int kTempoBins = 200;

    static void Methods(engine::MethodTable<BeatAnalyzer>& t) { t.Add(kRoutineName, &BeatAnalyzer::AnalyzeRoutine); }

    BeatAnalyzer();
    // A copy (Instantiate) takes the settings; it has no song.
    BeatAnalyzer(const BeatAnalyzer& other);

    // Settings.
    bool analyzeWholeSong = false;
    bool beatTrackingEnabled = true;
    // Read and write the cache file; whole-song mode only (streaming mode clears it).
    bool cacheEnabled = false;
    int lookaheadFrames = kMinimumLookahead;

    void NewSong(std::shared_ptr<engine::AudioClip> clip);
    // Restarts the analysis from the start and, once bands exist, plays the audio source.
    void Play();
    void Stop();

    // A new band, sized for the current song and analysed from now on (duplicates allowed).
    std::shared_ptr<BandAnalysis> AddBand(int startBin, int endBin, std::string name);
    // The first band of that name, or null.
    std::shared_ptr<BandAnalysis> GetBand(std::string_view name) const;
    const std::shared_ptr<BandAnalysis>& get_Low() const { return low_; }
    const std::shared_ptr<BandAnalysis>& get_Mid() const { return mid_; }
    const std::shared_ptr<BandAnalysis>& get_High() const { return high_; }
    const std::shared_ptr<BandAnalysis>& get_All() const { return all_; }

    Beat GetBeat(int frame) const;
    Beat GetBeatBefore(int frame) const;
    int BeatAtOrAfter(int frame) const;
    int BeatBefore(int frame) const;
    int BeatAtOrAfterCurrent() const { return BeatAtOrAfter(currentFrame_); }
    int BeatBeforeCurrent() const { return BeatBefore(currentFrame_); }
    // From nearly 1 just after a beat down to 0 at the next beat; 0 with fewer than two beats
    // around the frame.
    float BeatPhase(float frame) const;
    float BeatPhaseOfCurrent() const;
    int IsBeat(int frame, int minLength) const;

    float FrameToTime(int frame) const { return static_cast<float>(frame) * frameLength_; }
    // The current frame's start (the interpolation is not added).
    float get_CurrentTime() const { return static_cast<float>(currentFrame_) * frameLength_; }

    // The 2047 magnitudes at the play position; 4096 zeros in the song's last 10 frames.
    std::vector<float> GetSpectrumNow();
    std::vector<float> get_Spectrum() { return GetSpectrumNow(); }

    int get_TotalFrames() const { return totalFrames_; }
    int get_CurrentFrame() const { return currentFrame_; }
    float get_Interpolation() const { return interpolation_; }
    int get_LastAnalyzedFrame() const { return lastAnalyzedFrame_; }
    bool get_AnalysisDone() const { return analysisDone_; }
    int get_Lookahead() const { return lookaheadFrames; }
    float get_BeatTempo() const { return beatTempo_; }
    float get_BeatLength() const { return beatLength_; }
    float get_FrameLength() const { return frameLength_; }

    // What the analysis holds, for the cache, tools and tests.
    const std::vector<std::shared_ptr<BandAnalysis>>& bands() const { return bands_; }
    const std::vector<int>& beats() const { return beats_; }
    const std::map<int, Beat>& beatTable() const { return beatTable_; }
    const std::array<int, kPeriodBins>& periodHistogram() const { return periodHistogram_; }
    const std::array<int, kTempoBins>& tempoHistogram() const { return tempoHistogram_; }
    float beatCounter() const { return beatCounter_; }

    // Editor drawing of the bands, beats and histograms; nothing outside the editor.
    void DrawDebug();

    void Update() override;
    // The editor's check after a setting changes.
    void OnValidate();

    // The beat tracker: one step for a frame (nothing for a negative frame), and the record of
    // a beat at a frame with a length in frames.
    void TrackBeats(int frame);
    void EstimateBeat(int frame, float length);
    // A difference of two peak lags as a period in quarter frames: doubled up to 45 or more,
    // then halved down to 90 or less; 0 (no period) below 4.
    static int FoldPeriod(int difference);
    // Sum of values[i] * values[i + lag], in order of i; 0 when lag >= length.
    static float Autocorrelation(std::span<const float> values, int lag);
    // out[k] := Autocorrelation(values, k) for every k < out.size(), bit for bit, many lags at
    // a time.
    static void Autocorrelations(std::span<const float> values, std::span<float> out);
    // Sum of values[offset + i] over i = 0, step, 2 step, ... < length - offset, divided by
    // (length - offset) / step (an integer division). ArgumentError for a step below 1.
    static float StridedMean(std::span<const float> values, int offset, int step);

    engine::Coroutine AnalyzeRoutine();

private:
    void Init();
    void InitBuffers();
    void Done();
    void EndOfSong();
    void AnalyzeFrame(int frame);
    // samples_ := the clip's 4096 values from sample frame `offset` on.
    void ReadWindow(int offset);
    bool LoadCache();
    void SaveCache();
    void Send(const char* message);
    std::shared_ptr<BandAnalysis>& DefaultBand(int index);

    std::vector<float> samples_;
    std::vector<float> spectrum_;
    std::vector<double> fftBuffer_;
    std::vector<int> peakLags_;
    std::vector<int> dominantPeakLags_;
    // The tracker's buffers, reused by every step.
    std::vector<float> flux_;
    std::vector<float> window_;
    std::vector<float> upsampled_;
    std::vector<float> correlation_;
    std::vector<float> means_;
    std::vector<int> bandStarts_, bandEnds_;
    std::vector<float> bandSums_;

    std::shared_ptr<engine::AudioClip> clip_;
    // The clip and sample frame samples_ holds the window of (null: none yet).
    const engine::AudioClip* windowClip_ = nullptr;
    int windowOffset_ = 0;
    int totalFrames_ = 0;
    int currentFrame_ = 0;
    float interpolation_ = 0.0f;
    int lastAnalyzedFrame_ = 0;
    int totalSamples_ = 0;
    int currentSample_ = 0;
    bool analysisDone_ = false;
    bool initialized_ = false;
    std::vector<std::shared_ptr<BandAnalysis>> bands_;
    std::shared_ptr<BandAnalysis> low_, mid_, high_, all_;
    std::vector<int> beats_;
    std::map<int, Beat> beatTable_;
    float beatTempo_ = 0.0f;
    float beatLength_ = 0.0f;
    float beatCounter_ = 0.0f;
    std::array<int, kPeriodBins> periodHistogram_{};
    std::array<int, kTempoBins> tempoHistogram_{};
    int lastPhase_ = 0;
    float frameLength_ = kInitialFrameLength;
};
