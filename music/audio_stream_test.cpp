/*
 * Logs how a test playback went: Start adds two handlers to the shared player bridge,
 * PlayTestStream asks that bridge to play TestStreamUrl, and each handler logs its prefix and the
 * message. Results are logged only once Start has run.
 */
#include "music/audio_stream_test.h"

#include "engine/log/log.h"
#include "music/tb_audio_stream_player_bridge.h"

void AudioStreamTest::Start() {
    auto bridge = TBAudioStreamPlayerBridge::get_Instance();
    bridge->onPlaySucceeded.Add({this, &AudioStreamTest::OnPlaySucceeded});
    bridge->onPlayFailed.Add({this, &AudioStreamTest::OnPlayFailed});
}

void AudioStreamTest::PlayTestStream() { TBAudioStreamPlayerBridge::get_Instance()->_playAudio(TestStreamUrl); }

void AudioStreamTest::OnPlaySucceeded(const std::string& message) { engine::Debug::Log(SucceededPrefix + message); }
void AudioStreamTest::OnPlayFailed(const std::string& message) { engine::Debug::Log(FailedPrefix + message); }
void AudioStreamTest::OnMessage(const std::string& message) { engine::Debug::Log(MessagePrefix + message); }
