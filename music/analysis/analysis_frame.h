// One frame of one frequency band: what the band analysis knows about the frame. Each field
// is filled in at its own lag behind the newest analysed frame (see band_analysis.h), so a
// record is complete only once the analysis is 250 frames past it.
#pragma once

struct AnalysisFrame {
    float magnitude = 0.0f;          // sum of the band's spectrum bins
    float smoothedMagnitude = 0.0f;  // the magnitude smoothed twice, in place
    float flux = 0.0f;               // magnitude minus the previous frame's
    float threshold = 0.0f;          // adaptive onset threshold, 4 to 20
    float onset = 0.0f;              // the flux when the frame is an onset, else 0
    int onsetRank = 0;               // 5 (strongest) to 1 among nearby onsets; 0 unranked
    float valley = 0.0f;             // line through consecutive minima of the smoothed magnitude

    // Field by field: two frames are equal when all seven fields are.
    friend bool operator==(const AnalysisFrame&, const AnalysisFrame&) = default;
};
