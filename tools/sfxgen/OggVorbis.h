#pragma once
// Ogg Vorbis encoding for the music: a long loop is ten times smaller compressed
// than as 16-bit PCM, and it is most of what a phone downloads.

#include <string>

#include "Clips.h"

namespace sfx {

/// The clip as an Ogg Vorbis file at the given quality (-0.1 .. 1.0, libvorbis's
/// VBR scale). The same clip and quality give the same bytes. Decoded, it starts
/// on the clip's first sample and its last page cuts it to the clip's length, so
/// a loop keeps its seam. Empty when the encoder refuses the settings.
std::string OggVorbis(const Clip& clip, float quality);

}  // namespace sfx
