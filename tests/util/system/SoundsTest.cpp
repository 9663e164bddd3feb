// Alert sounds by id and by name, from resources and from the sounds
// folders, and the AIFF reader's refusal of damaged files.

#include "util/system/Sounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/files/FileTestFolder.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/sound/SoundFolders.h"
#include "platform/sound/Sounds.h"
#include "util/system/ResourceMenus.h"

namespace sounds_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// AIFF stores its numbers big-endian, so the highest byte goes first. The shift is signed because
// the loop ends when it drops below 0.
void Put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(id[i]));
}

// 22,050 Hz as an 80-bit extended number.
void PutRate22050(Bytes& b) {
  // The exponent 0x400D less the bias 16383 is 14, and the mantissa begins with 0xAC44, which is
  // 44100: 44100 / 2^15 * 2^14 = 22050.
  const std::uint8_t rate[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  b.insert(b.end(), rate, rate + 10);
}

// A well-formed file: `frames` frames of 16-bit samples, `channels` of them.
Bytes Aiff(std::uint16_t channels, std::uint32_t frames, bool aifc = false, const char* compression = "NONE") {
  // The chunks are built apart because a chunk's length stands before its data. COMM takes 18
  // bytes, or 24 in an AIFF-C file; both chunks have even lengths, so none needs a padding byte.
  Bytes comm;
  Put16(comm, channels);
  Put32(comm, frames);
  Put16(comm, 16);
  PutRate22050(comm);
  if (aifc) {
    PutId(comm, compression);
    comm.push_back(0);  // an empty name, padded
    comm.push_back(0);
  }
  Bytes ssnd;
  Put32(ssnd, 0);
  Put32(ssnd, 0);
  // Sample i is i * 300, interleaved by channel, so a value tells which position it was read from.
  for (std::uint32_t i = 0; i < frames * channels; ++i) Put16(ssnd, std::uint16_t(i * 300));
  Bytes body;
  PutId(body, aifc ? "AIFC" : "AIFF");
  PutId(body, "COMM");
  Put32(body, std::uint32_t(comm.size()));
  body.insert(body.end(), comm.begin(), comm.end());
  PutId(body, "SSND");
  Put32(body, std::uint32_t(ssnd.size()));
  body.insert(body.end(), ssnd.begin(), ssnd.end());
  Bytes file;
  PutId(file, "FORM");
  Put32(file, std::uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(AiffReader, ReadsPlainAndUncompressedAiffC) {
  for (const bool aifc : {false, true}) {
    plat::SoundSamples s;
    const Bytes file = Aiff(2, 5, aifc);
    ASSERT_TRUE(plat::ReadAiff(file.data(), file.size(), &s)) << aifc;
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.channels, 2);
    ASSERT_EQ(s.samples.size(), 10u);
    // Index 3 is the second channel of the second frame: 3 * 300 = 900, or 0x0384. Read in the
    // wrong byte order it would be 0x8403.
    EXPECT_EQ(s.samples[3], 900);
  }
}

// Each damaged copy changes one thing in a good file of 62 bytes. COMM's id is at 12, its length
// at 16 and its data at 20, with the frame count at 22 and the rate at 28; SSND begins at 38 and
// its sample offset at 46. A change to the layout in Aiff would shift these positions.
TEST(AiffReader, RefusesEveryDamagedOrUnsupportedForm) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes longForm = Aiff(1, 4);
  longForm[7] += 2;  // the form claims more than the file holds
  Bytes longChunk = Aiff(1, 4);
  // The length grows from 18 to 255, while the file ends 42 bytes after the start of COMM's data.
  longChunk[12 + 4 + 3] = 0xFF;  // COMM's length passes the end
  Bytes moreFrames = Aiff(1, 4);
  moreFrames[12 + 8 + 5] = 5;  // five frames promised, four there
  Bytes noChannels = Aiff(1, 4);
  noChannels[12 + 8 + 1] = 0;
  Bytes badOffset = Aiff(1, 4);
  // The offset becomes 64 where there are 8 bytes of samples.
  badOffset[12 + 8 + 18 + 8 + 3] = 0x40;  // the first sample lies past the chunk
  Bytes noRate = Aiff(1, 4);
  std::fill(noRate.begin() + 12 + 8 + 8, noRate.begin() + 12 + 8 + 18, 0);
  Bytes cut = Aiff(1, 4);
  cut.resize(cut.size() - 3);
  Bytes huge = Aiff(1, 4);
  // This is the highest byte of the frame count, which becomes 0xFF000004: over 8 GB of samples
  // claimed by a chunk that holds 8 bytes of them.
  huge[12 + 8 + 2] = 0xFF;  // four billion frames
  const Case cases[] = {
      {"empty", {}},
      {"not a form", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}},
      {"the form longer than the file", longForm},
      {"a chunk past the end", longChunk},
      {"more frames than samples", moreFrames},
      {"no channels", noChannels},
      {"sample offset past the chunk", badOffset},
      {"a rate of 0", noRate},
      {"four billion frames", huge},
      {"compressed samples", Aiff(1, 4, true, "ima4")},
      {"cut short", cut},
  };
  for (const Case& c : cases) {
    plat::SoundSamples s;
    EXPECT_FALSE(plat::ReadAiff(c.bytes.data(), c.bytes.size(), &s)) << c.what;
  }
}

class Sounds : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    savedDataHome = dataHome ? dataHome : "";
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    system = root / "share";
    local = root / "data" / "sounds";
    fs::create_directories(system / "sounds");
    fs::create_directories(local);
    ::setenv("XDG_DATA_DIRS", system.c_str(), 1);
    plat::ClearSoundsPlayed();
    // Under the manual clock real time does not move the tick count, so a test can expect an exact
    // number of ticks.
    plat::UseManualClock(true);
  }
  void TearDown() override {
    plat::UseManualClock(false);
    ::unsetenv("XDG_DATA_DIRS");
    plat::RemoveResource(kSoundType, 9300);
    ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    FileTestFolder::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // test plays it.
  static void Write(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // A resource is recorded as snd and its id, a file by its full path, so the list tells where
  // each sound came from.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& p : plat::SoundsPlayed()) out.push_back(p.source);
    return out;
  }

  std::string savedDataHome;
  fs::path system;
  fs::path local;
};

// Glass exists as a resource and a file, Chime in both folders and Mine in the local one alone, so
// each name shows one step of the order.
TEST_F(Sounds, ANameIsAResourceFirstThenASystemFileThenALocalFile) {
  plat::AddResource({kSoundType, 9300, "Glass", {{"rate", 11025}, {"samples", {{"hex", "00107FFF8000"}}}}});
  Write(system / "sounds" / "Glass.aiff", Aiff(1, 3));
  Write(system / "sounds" / "Chime.aiff", Aiff(1, 3));
  Write(local / "Chime.aiff", Aiff(1, 3));
  Write(local / "Mine.aiff", Aiff(2, 7));
  const plat::UInt32 before = plat::TickCount();

  EXPECT_TRUE(PlaySoundByName("Glass"));
  EXPECT_TRUE(PlaySoundByName("Chime"));
  EXPECT_TRUE(PlaySoundByName("Mine"));
  EXPECT_TRUE(PlaySoundByID(9300));
  EXPECT_FALSE(PlaySoundByName("Nothing"));
  EXPECT_FALSE(PlaySoundByID(9301));
  EXPECT_EQ(Played(), (std::vector<std::string>{"snd 9300", (system / "sounds" / "Chime.aiff").string(),
                                                (local / "Mine.aiff").string(), "snd 9300"}));
  EXPECT_EQ(plat::SoundsPlayed()[2].frames, 7u);
  // Chime and Mine are the two files, 2 * 10 ticks; the two plays of the resource and the failed
  // calls add none.
  EXPECT_EQ(plat::TickCount() - before, 20u) << "each file is followed by 10 ticks";
}

TEST_F(Sounds, DamagedFilesAndNamesThatAreNotNamesPlayNothing) {
  Bytes damaged = Aiff(1, 3);
  damaged.resize(damaged.size() - 4);
  Write(system / "sounds" / "Broken.aiff", damaged);
  // From share/sounds and from data/sounds alike, ../../Outside leads to this undamaged file, so
  // the refusal comes from the name and not from a missing file.
  Write(root / "Outside.aiff", Aiff(1, 3));
  EXPECT_FALSE(PlaySoundByName("Broken"));
  EXPECT_FALSE(PlaySoundByName("../../Outside"));
  EXPECT_FALSE(PlaySoundFile("Broken", plat::kSystemDomain, FourCC("ssnd")));
  EXPECT_TRUE(Played().empty());
}

TEST_F(Sounds, TheProgramsOwnSoundsPlayAndTheClickStaysOutOfMenus) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/sounds.json"), plat::noErr);
  EXPECT_TRUE(PlaySoundByName("Chime"));
  EXPECT_TRUE(PlaySoundByName("Click1"));
  ASSERT_EQ(plat::SoundsPlayed().size(), 2u);
  EXPECT_GT(plat::SoundsPlayed()[0].frames, 1000u);
  plat::MenuRef menu = plat::NewMenu(302, "Alarm");
  plat::InsertMenu(menu, plat::hierMenu);
  // The sounds folders made by SetUp are empty and this menu starts with no items, so what it
  // holds afterwards comes from resources alone.
  AddResourcesToMenu(302, kSoundType);
  std::vector<std::string> items;
  for (plat::SInt16 i = 1; i <= plat::CountMenuItems(menu); ++i) items.push_back(plat::GetMenuItemText(menu, i));
  EXPECT_EQ(items, (std::vector<std::string>{"Chime"}));
  plat::DisposeMenu(menu);
  // TearDown removes 9300 and no other sound, so those loaded from sounds.json are removed here.
  plat::RemoveResource(kSoundType, 128);
  plat::RemoveResource(kSoundType, 129);
}

}  // namespace sounds_test
