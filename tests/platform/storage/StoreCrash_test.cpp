// The store killed at random moments while it writes, hundreds of times over: every time it opens
// again sound (opening checks its integrity and would keep a damaged file aside), and no value
// the writer was told is stored has gone back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

constexpr int kRounds = 300;
constexpr const char* kCounter = "Counter";

// In the child: writes a rising counter and a record of changing length, checkpoints now and
// then as the game's saves do, and tells the parent each counter value once its write returned.
[[noreturn]] void WriteUntilKilled(const std::string& path, int from, int toParent) {
  KeyValueStore store;
  if (!store.Open(path)) ::_exit(3);
  for (int value = from + 1;; ++value) {
    store.SetInt(kCounter, value);
    store.SetString("Record", std::string(static_cast<std::size_t>(value % 97) * 40, 'r'));
    if (value % 7 == 0) store.Save();
    if (::write(toParent, &value, sizeof value) != sizeof value) ::_exit(4);
  }
}

// The last counter value the child reported before it died.
int LastReported(int fromChild, int before) {
  int last = before, value = 0;
  while (::read(fromChild, &value, sizeof value) == sizeof value) last = value;
  return last;
}

// Blocks until the child reported its first write; that value, or `before` if it died first.
int FirstReported(int fromChild, int before) {
  int value = 0;
  return ::read(fromChild, &value, sizeof value) == sizeof value ? value : before;
}

bool KeptDamagedCopy(const std::string& folder) {
  for (const std::string& name : Files::ListFiles(folder))
    if (name.find(".damaged-") != std::string::npos) return true;
  return false;
}

TEST(StoreCrashTest, AWriterKilledAtAnyMomentLeavesASoundStoreThatNeverGoesBack) {
  test_support::TempFolder temp;
  const std::string folder = temp.File("saves");
  const std::string path = folder + "/store.sqlite3";
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt(kCounter, 0);
  }
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
  int acknowledged = 0;
  int killedMidway = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(pipeEnds[0]);
      WriteUntilKilled(path, acknowledged, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // Every other round the kill may come while the store opens; the others, once it writes.
    int reported = acknowledged;
    if (round % 2 == 1) reported = FirstReported(pipeEnds[0], acknowledged);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped by itself, status " << status;
    reported = LastReported(pipeEnds[0], reported);
    ::close(pipeEnds[0]);
    if (reported > acknowledged) ++killedMidway;

    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << "round " << round;
    ASSERT_FALSE(KeptDamagedCopy(folder)) << "round " << round << ": the store was found damaged";
    const int stored = store.GetInt(kCounter, -1);
    ASSERT_GE(stored, reported) << "round " << round << ": a value the writer was told is stored went back";
    // The write under way when the kill came may have landed or not; nothing beyond it can have.
    ASSERT_LE(stored, reported + 1) << "round " << round;
    acknowledged = stored;
  }
  EXPECT_GE(killedMidway, kRounds / 2) << "the kills meant to land while the writer writes did not";
  RecordProperty("kills", kRounds);
  RecordProperty("kills_while_writing", killedMidway);
  std::printf("store kills survived: %d, of them %d while writing\n", kRounds, killedMidway);
}

}  // namespace
}  // namespace engine
