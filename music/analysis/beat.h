// One tracked beat: its length in frames as the tracker had it, the song's tempo at that
// moment (the mode of the tempo histogram, whole beats per minute, 0 to 199) and its frame.
// An empty Beat has all three 0.
#pragma once

struct Beat {
    float length = 0.0f;
    float tempo = 0.0f;
    int frame = 0;

    friend bool operator==(const Beat&, const Beat&) = default;
};
