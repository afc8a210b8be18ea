// AudioStreamTest: a diagnostic component that plays a fixed test stream through the stream
// bridge and logs what the native player answers. Nothing in the game calls PlayTestStream;
// a developer places the component and calls it.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>

class AudioStreamTest : public engine::MonoBehaviour {
    BW_OBJECT(AudioStreamTest, engine::MonoBehaviour)
public:
    static constexpr const char* TestStreamUrl = "https://stream.beatwheel.example/test.ogg";
    static constexpr const char* SucceededPrefix = "Stream test played: ";
    static constexpr const char* FailedPrefix = "Stream test failed: ";
    static constexpr const char* MessagePrefix = "Stream test message: ";

    static void Methods(engine::MethodTable<AudioStreamTest>& t) {
        t.Add("PlayTestStream", &AudioStreamTest::PlayTestStream);
        t.Add("OnMessage", &AudioStreamTest::OnMessage);
    }

    // Subscribes to the bridge's two callbacks.
    void Start() override;
    void PlayTestStream();
    void OnPlaySucceeded(const std::string& message);
    void OnPlayFailed(const std::string& message);
    void OnMessage(const std::string& message);
};
