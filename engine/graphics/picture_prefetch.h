// PicturePrefetch: picture files read and decoded on worker threads ahead of their first load,
// so that a start that loads several large pictures (atlases, covers) waits for the slowest
// of them while it does its other work, instead of for their sum one after another.
//
//   engine::PicturePrefetch::Start({atlasPath, coverPath});   // returns at once
//   ...
//   auto texture = engine::Texture2D::FromFile(atlasPath);    // takes the prefetched picture
//
// Texture2D::FromFile takes a prefetched file's result (waiting for it when it is not done) in
// place of reading it: the same read (regular files, the picture size limit) and the same
// decoder, and the same errors logged, on the main thread, when it is taken. A result is taken
// once; a later load of the same file reads it again. Paths match as written, after lexical
// normalisation. Results never taken stay in memory until Clear().
#pragma once

#include "engine/graphics/image_codec.h"

#include <string>
#include <vector>

namespace engine::PicturePrefetch {

enum class Outcome { NotPrefetched, Decoded, ReadFailed, DecodeFailed };

// Starts one worker per file not already pending.
void Start(const std::vector<std::string>& files);
// The prefetched result of `file`, waited for: Decoded (into `picture`), ReadFailed or
// DecodeFailed (with `error`); NotPrefetched when no prefetch of it is pending.
Outcome Take(const std::string& file, DecodedImage& picture, std::string& error);
// Waits for every pending worker and drops what they decoded.
void Clear();

}  // namespace engine::PicturePrefetch
