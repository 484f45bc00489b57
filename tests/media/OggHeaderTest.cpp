/*
 * Reads a clip's channels, rate and length from its raw bytes with ReadOggVorbisHeader and checks
 * the answers. The first test holds them against a full decode of the same clip. The second
 * derives damaged and shortened byte strings from that clip and checks which are still readable
 * and which still give a length.
 */
#include <gtest/gtest.h>

#include "CommittedClip.h"
#include "engine/audio/OggHeader.h"

using namespace engine;

namespace {

// The headers tell what a full decode would: channels, rate and length.
TEST(OggHeader, TheMusicsHeadersAgreeWithItsFullDecode) {
  const std::string bytes = testsupport::ReadBytes(testsupport::kCommittedSounds / "WaterStream.ogg");
  const testsupport::ClipPcm pcm = testsupport::ReadClipFile(testsupport::kCommittedSounds / "WaterStream.ogg");
  ASSERT_GT(pcm.channels, 0);
  OggVorbisInfo info;
  ASSERT_TRUE(ReadOggVorbisHeader(bytes, info));
  EXPECT_EQ(info.channels, pcm.channels);
  EXPECT_EQ(info.frequency, 44100);
  EXPECT_TRUE(info.framesKnown);
  EXPECT_EQ(info.frames, pcm.Frames());
}

TEST(OggHeader, BytesThatAreNoVorbisStreamAreRefusedAndACutOneKeepsItsLastWholePage) {
  const std::string music = testsupport::ReadBytes(testsupport::kCommittedSounds / "WaterStream.ogg");
  OggVorbisInfo whole;
  ASSERT_TRUE(ReadOggVorbisHeader(music, whole));
  std::string noVorbis = music;
  // The replacement has the same length, so every later byte keeps its offset and only the codec's
  // name differs.
  noVorbis.replace(noVorbis.find("vorbis"), 6, "vorbiz");
  std::string noChannels = music;
  // The offset counts from the "v": six letters of the name, then four bytes of version, then the
  // single byte holding the channel count.
  noChannels[noChannels.find("vorbis") + 10] = 0;
  struct Case {
    const char* name;
    std::string bytes;
    bool readable, framesKnown;
  };
  const Case cases[] = {
      {"empty", "", false, false},
      {"a page marker and nothing else", "OggS", false, false},
      {"a WAV file", testsupport::ReadBytes(testsupport::kCommittedSounds / "Hit.wav"), false, false},
      {"another codec's stream", noVorbis, false, false},
      {"no channels", noChannels, false, false},
      {"the headers' pages alone", music.substr(0, 4023), true, false},
      {"cut in the middle", music.substr(0, music.size() / 2), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh info for each case, so framesKnown cannot carry over from the one before.
    OggVorbisInfo info;
    EXPECT_EQ(ReadOggVorbisHeader(c.bytes, info), c.readable);
    EXPECT_EQ(info.framesKnown, c.framesKnown);
    if (c.framesKnown) {
      EXPECT_GT(info.frames, 0u);
      EXPECT_LT(info.frames, whole.frames);
    }
  }
}

}  // namespace
