/*
 * Turns playback and analysis into one loop: Update converts the audio source's sample position
 * into a frame and starts a coroutine run, which carries the analysis on from lastAnalyzedFrame_.
 * For each frame a window of samples becomes one spectrum, every band receives its sum, and the
 * beat tracker steps a fixed distance behind. The tracker or a loaded cache fills beats_ and
 * beatTable_, and the beat queries only search those two. NewSong has to come first, since it
 * sizes the buffers and bands; analysisDone_ then stops later runs from analysing a finished song
 * again.
 */
#include "music/analysis/beat_analyzer.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/log/log.h"
#include "music/analysis/analysis_cache.h"

#include <algorithm>
#include <utility>

BeatAnalyzer::BeatAnalyzer() : samples_(SpectrumMath::kWindowSize, 0.0f) {}

// Bands are held by shared pointers, so a memberwise copy would have two analyzers writing into
// the same frames. Here initialized_ stays false, and the copy's first NewSong or AddBand builds
// its own bands.
BeatAnalyzer::BeatAnalyzer(const BeatAnalyzer& other)
    : MonoBehaviour(other),
      analyzeWholeSong(other.analyzeWholeSong),
      beatTrackingEnabled(other.beatTrackingEnabled),
      cacheEnabled(other.cacheEnabled),
      lookaheadFrames(other.lookaheadFrames),
      samples_(SpectrumMath::kWindowSize, 0.0f) {}

void BeatAnalyzer::Init() {
    bands_.clear();
    for (const BandSpec& spec : kDefaultBands)
        bands_.push_back(std::make_shared<BandAnalysis>(spec.startBin, spec.endBin, spec.name));
    // These four point at the same objects as the list, by position, so they depend on the order
    // of kDefaultBands.
    low_ = bands_[0];
    mid_ = bands_[1];
    high_ = bands_[2];
    all_ = bands_[3];
    initialized_ = true;
}

// The results matter for their sizes: AnalyzeFrame writes into a prefix of spectrum_ and hands
// over fftBuffer_ without resizing either.
void BeatAnalyzer::InitBuffers() {
    spectrum_ = SpectrumMath::GetSpectrum(samples_);
    fftBuffer_ = SpectrumMath::ToDoubles(samples_);
}

void BeatAnalyzer::NewSong(std::shared_ptr<engine::AudioClip> clip) {
    if (!clip) {
        engine::Debug::LogError("BeatAnalyzer on '" + name() + "': NewSong was given no clip; nothing changed");
        return;
    }
    InitBuffers();
    // Skipped once bands exist, so those added with AddBand carry over to the next song and are
    // only resized below.
    if (!initialized_) Init();
    auto audio = GetComponent<engine::AudioSource>();
    audio->Stop();
    audio->set_clip(clip);
    clip_ = std::move(clip);
    // Forces a full read for the first window. The pointer alone would not do, as a new clip may
    // lie at the address of a freed one.
    windowClip_ = nullptr;

    totalSamples_ = clip_->samples();
    // The division drops an incomplete last frame: 1,000,000 samples give 680 frames and leave 400
    // samples over.
    totalFrames_ = totalSamples_ / kFrameSamples;
    // At 44100 Hz this is 1 / (44100 / 1470) = 1/30 s; the casts keep rates that 1470 does not
    // divide exact enough.
    frameLength_ = 1.0f / (static_cast<float>(clip_->frequency()) / static_cast<float>(kFrameSamples));
    for (auto& band : bands_) band->Init(totalFrames_);
    analysisDone_ = false;
    initialized_ = true;

    periodHistogram_.fill(0);
    // EstimateBeat ignores frames up to the last beat, so beats left from the previous song would
    // suppress the new song's.
    beats_.clear();
    beatTable_.clear();
    tempoHistogram_.fill(0);
    lastAnalyzedFrame_ = 0;

    if (analyzeWholeSong) {
        lookaheadFrames = kMinimumLookahead;
        // Otherwise the analysis runs as updates start it, and Done sends the ready message.
        if (cacheEnabled) LoadCache();
        return;
    }
    cacheEnabled = false;
    Update();
    Send(kReadyMessage);
}

// After a finished analysis the reset costs nothing, because the coroutine returns on
// analysisDone_ before it looks at lastAnalyzedFrame_.
void BeatAnalyzer::Play() {
    lastAnalyzedFrame_ = 0;
    if (initialized_) GetComponent<engine::AudioSource>()->Play();
}

void BeatAnalyzer::Stop() { GetComponent<engine::AudioSource>()->Stop(); }

std::shared_ptr<BandAnalysis> BeatAnalyzer::AddBand(int startBin, int endBin, std::string bandName) {
    // Puts the default bands in the first four places before the new one. Without a song
    // totalFrames_ is 0, and the band gets its frames in NewSong.
    if (!initialized_) Init();
    auto band = std::make_shared<BandAnalysis>(startBin, endBin, std::move(bandName));
    band->Init(totalFrames_);
    bands_.push_back(band);
    return band;
}

std::shared_ptr<BandAnalysis> BeatAnalyzer::GetBand(std::string_view bandName) const {
    for (const auto& band : bands_)
        if (band->get_Name() == bandName) return band;
    return nullptr;
}

// ---- Playback and analysis ----

void BeatAnalyzer::Update() {
    if (!initialized_) return;
    currentSample_ = GetComponent<engine::AudioSource>()->timeSamples();
    // The position as a fractional frame: sample 2205 of 147000, in a song of 100 frames, gives
    // 1.5, hence frame 1 and interpolation 0.5.
    const float p = totalSamples_ == 0 ? 0.0f
                                       : static_cast<float>(currentSample_) / static_cast<float>(totalSamples_) *
                                             static_cast<float>(totalFrames_);
    currentFrame_ = static_cast<int>(p);
    if (currentFrame_ >= totalFrames_ - 1) {
        EndOfSong();
        return;
    }
    interpolation_ = p - static_cast<float>(currentFrame_);
    const Beat beat = GetBeat(currentFrame_);
    beatLength_ = beat.length;
    beatTempo_ = beat.tempo;
    // Runs do not pile up: each yields once, does one bounded stretch and ends.
    StartCoroutine(kRoutineName);
}

void BeatAnalyzer::OnValidate() { lookaheadFrames = std::max(lookaheadFrames, kMinimumLookahead); }

engine::Coroutine BeatAnalyzer::AnalyzeRoutine() {
    co_yield nullptr;
    if (analysisDone_) co_return;
    int end;
    if (analyzeWholeSong) {
        // Towards the song's end whatever the play position, a bounded stretch per engine frame.
        end = lastAnalyzedFrame_ + 1 + kWholeSongFramesPerRun;
    } else {
        lookaheadFrames = kStreamingLookahead;
        // The loop below analyses a frame before it tests the end, so without this check each run
        // would creep one frame further ahead. At play position 200 the end is 300, and nothing is
        // left to do once frame 299 is analysed.
        if (lastAnalyzedFrame_ >= currentFrame_ + kStreamingLookahead - 1) co_return;
        end = lookaheadFrames + currentFrame_;
    }
    // A new song starts at frame 1. In whole-song mode the first end is 513, so the first run
    // covers frames 1 to 512.
    for (int i = lastAnalyzedFrame_ + 1;;) {
        if (i >= totalFrames_) {
            Done();
            co_return;
        }
        AnalyzeFrame(i);
        lastAnalyzedFrame_ = i;
        if (++i >= end) co_return;
    }
}

void BeatAnalyzer::ReadWindow(int offset) {
    // Consecutive frames' windows overlap: the values already read move to the front and only
    // the new ones are read (whole sample frames of every channel, or the whole window).
    const int channels = clip_->channels();
    const int window = SpectrumMath::kWindowSize;
    const int step = offset - windowOffset_;
    const int kept = window - step * channels;
    // In mono a step of 1470 keeps 2626 values and reads 1470 new ones; in stereo it keeps 1156,
    // which is 578 sample frames. A repeated offset or a jump back takes the full read, as does a
    // channel count that does not divide 4096, where the kept part would end inside a sample
    // frame.
    if (windowClip_ == clip_.get() && step > 0 && kept > 0 && window % channels == 0) {
        std::copy(samples_.begin() + (window - kept), samples_.end(), samples_.begin());
        clip_->GetData(std::span<float>(samples_).subspan(std::size_t(kept)), offset + kept / channels);
    } else {
        clip_->GetData(samples_, offset);
    }
    windowClip_ = clip_.get();
    windowOffset_ = offset;
}

void BeatAnalyzer::AnalyzeFrame(int frame) {
    // The window is centred on the frame's first sample, except near the start of the clip.
    ReadWindow(std::max(frame * kFrameSamples - SpectrumMath::kWindowSize / 2, 0));
    // Only the bins some band sums are computed: the rest of spectrum_ is never read.
    const std::size_t count = bands_.size();
    bandStarts_.resize(count);
    bandEnds_.resize(count);
    bandSums_.resize(count);
    int used = 0;
    for (std::size_t b = 0; b < count; ++b) {
        bandStarts_[b] = bands_[b]->startBin;
        bandEnds_[b] = bands_[b]->endBin;
        // An empty or reversed range adds no bins. The default bands need 700, and the minimum
        // below holds a band that reaches past the spectrum to its size.
        if (bandStarts_[b] < bandEnds_[b]) used = std::max(used, bandEnds_[b]);
    }
    const std::span<float> bins = std::span<float>(spectrum_).first(std::min<std::size_t>(std::size_t(used), spectrum_.size()));
    SpectrumMath::ComputeSpectrum(samples_, bins, fftBuffer_);
    // The bands' sums side by side, then each band's step.
    SpectrumMath::BandSums(bins, bandStarts_, bandEnds_, bandSums_);
    for (std::size_t b = 0; b < count; ++b) bands_[b]->Analyze(bandSums_[b], frame);
    // The tracker reads flux up to 124 frames past its own frame, here frame - 26, which the bands
    // completed earlier at their lag of 10. It skips negative frames, so tracking starts at frame
    // 150, and the last frame tracked is totalFrames_ - 151.
    if (beatTrackingEnabled) TrackBeats(frame - kTrackingLag);
}

void BeatAnalyzer::Done() {
    // Marked done before the ready message, so that a receiver that loads the next song at
    // once is not left with that song marked done.
    analysisDone_ = true;
    if (!analyzeWholeSong) return;
    // Saved before the message, since a receiver may load another song at once and replace the
    // clip and bands.
    if (cacheEnabled) SaveCache();
    Send(kReadyMessage);
}

void BeatAnalyzer::EndOfSong() {
    // Stopped before the message goes out, so that playback started by a receiver is not cut off.
    GetComponent<engine::AudioSource>()->Stop();
    lastAnalyzedFrame_ = 0;
    Send(kEndMessage);
}

void BeatAnalyzer::Send(const char* message) { SendMessage(message, engine::SendMessageOptions::DontRequireReceiver); }

// ---- Cache ----

bool BeatAnalyzer::LoadCache() {
    const std::string& clipName = clip_->name();
    if (!AnalysisCache::Exists(clipName)) return false;
    std::string why;
    std::optional<AnalysisCache> cache = AnalysisCache::Load(clipName, why);
    if (!cache) {
        engine::Debug::LogWarning("BeatAnalyzer: the analysis cache of '" + clipName + "' does not read back (" + why +
                                  "); analysing the song anew");
        return false;
    }
    // The stored clip name is not compared: the file name already stands for it.
    if (cache->frameCount != totalFrames_) return false;
    // Nothing is replaced until all checks have passed, so a rejected cache leaves the fresh bands
    // ready for analysis. Afterwards, band pointers fetched earlier no longer belong to this list.
    // The histograms are not restored and stay zero.
    bands_ = std::move(cache->bands);
    low_ = std::move(cache->low);
    mid_ = std::move(cache->mid);
    high_ = std::move(cache->high);
    all_ = std::move(cache->all);
    beats_ = std::move(cache->beats);
    beatTable_ = std::move(cache->beatTable);
    lastAnalyzedFrame_ = cache->frameCount;
    analysisDone_ = true;
    Send(kReadyMessage);
    return true;
}

void BeatAnalyzer::SaveCache() {
    AnalysisCache cache{bands_, low_, mid_, high_, all_, beats_, beatTable_, clip_->name(), totalFrames_};
    std::string why;
    if (!cache.Save(why))
        engine::Debug::LogError("BeatAnalyzer: could not write the analysis cache of '" + clip_->name() + "' (" + why +
                                "); the song is ready all the same");
}

// ---- Queries ----

namespace {

// The index of the frame in the ascending list, or of the first greater one.
int SearchIndex(const std::vector<int>& beats, int frame) {
    return static_cast<int>(std::lower_bound(beats.begin(), beats.end(), frame) - beats.begin());
}

}  // namespace

int BeatAnalyzer::BeatAtOrAfter(int frame) const {
    const int n = static_cast<int>(beats_.size());
    if (n == 0) return 0;
    // With beats 10, 25 and 40, frame 26 gives 40, and frame 50 finds index 3, clamped to the last
    // beat.
    return beats_[static_cast<std::size_t>(std::clamp(SearchIndex(beats_, frame), 0, n - 1))];
}

int BeatAnalyzer::BeatBefore(int frame) const {
    const int n = static_cast<int>(beats_.size());
    if (n == 0) return 0;
    // With the same beats, frame 25 gives 10; frame 5 finds index -1, clamped to the first beat.
    return beats_[static_cast<std::size_t>(std::clamp(SearchIndex(beats_, frame) - 1, 0, n - 1))];
}

Beat BeatAnalyzer::GetBeat(int frame) const {
    // Checked first because BeatAtOrAfter's 0 for an empty list could also be a real beat at frame
    // 0.
    if (beatTable_.empty()) return {};
    auto it = beatTable_.find(BeatAtOrAfter(frame));
    return it == beatTable_.end() ? Beat{} : it->second;
}

Beat BeatAnalyzer::GetBeatBefore(int frame) const {
    if (beatTable_.empty()) return {};
    auto it = beatTable_.find(BeatBefore(frame));
    return it == beatTable_.end() ? Beat{} : it->second;
}

float BeatAnalyzer::BeatPhase(float frame) const {
    const int whole = static_cast<int>(frame);
    const int after = BeatAtOrAfter(whole);
    const int before = BeatBefore(whole);
    // Equal before the first beat, past the last one and with a single beat, where the division
    // would be by zero. Between beats 10 and 25, frame 20.5 gives 4.5 / 15 = 0.3.
    if (after == before) return 0.0f;
    return (static_cast<float>(after) - frame) / static_cast<float>(after - before);
}

float BeatAnalyzer::BeatPhaseOfCurrent() const { return BeatPhase(static_cast<float>(currentFrame_) + interpolation_); }

int BeatAnalyzer::IsBeat(int frame, int minLength) const {
    if (beatTable_.empty()) return 0;
    const int after = BeatAtOrAfter(frame);
    const int before = BeatBefore(frame);
    auto it = beatTable_.find(before);
    const float length = it == beatTable_.end() ? 0.0f : it->second.length;
    if (after == frame) return 1;
    const float m = static_cast<float>(minLength);
    // The stored length decides which subdivisions count, while the real gap places them. With
    // beats 100 and 116, length 16 and minLength 4, frame 108 gives 2 and frames 104 and 112 give
    // 4; with minLength 5 only frame 108 remains.
    if (length * 0.5f < m) return 0;
    const int d = after - frame;
    const int span = after - before;
    const int half = span / 2;
    if (d == half) return 2;
    if (length * 0.25f < m) return 0;
    const int quarter = span / 4;
    return d == quarter || d == half + quarter ? 4 : 0;
}

std::vector<float> BeatAnalyzer::GetSpectrumNow() {
    // A buffer of its own, because ReadWindow reuses the values left in samples_ for the next
    // analysed frame.
    std::vector<float> buffer(SpectrumMath::kWindowSize, 0.0f);
    if (currentFrame_ > totalFrames_ - kSpectrumEndFrames || !clip_) return buffer;
    clip_->GetData(buffer, GetComponent<engine::AudioSource>()->timeSamples());
    return SpectrumMath::GetSpectrum(buffer);
}

void BeatAnalyzer::DrawDebug() {
    if (!engine::Application::isEditor() || !initialized_) return;
    for (std::size_t b = 0; b < bands_.size(); ++b) bands_[b]->DrawDebugLines(currentFrame_, static_cast<int>(b));
    // Relies on the ascending list: at frame 1000 it draws beats 1000 to 1299, at x 0 to 299.
    for (auto it = std::lower_bound(beats_.begin(), beats_.end(), currentFrame_);
         it != beats_.end() && *it < currentFrame_ + kDebugFrames; ++it) {
        const float x = static_cast<float>(*it - currentFrame_);
        engine::Debug::DrawLine({x, 0.0f, 0.0f}, {x, kDebugPeriodRise, 0.0f}, engine::Color::black());
    }
    for (int k = 0; k + 1 < kPeriodBins; ++k)
        engine::Debug::DrawLine({float(k), kDebugPeriodRise + float(periodHistogram_[std::size_t(k)]), 0.0f},
                                {float(k + 1), kDebugPeriodRise + float(periodHistogram_[std::size_t(k + 1)]), 0.0f},
                                engine::Color::blue());
    for (int k = 0; k < kTempoBins; ++k)
        engine::Debug::DrawLine({float(k), -kDebugTempoDrop, 0.0f},
                                {float(k), -kDebugTempoDrop + float(tempoHistogram_[std::size_t(k)]), 0.0f},
                                engine::Color::white());
}
