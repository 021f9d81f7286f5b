/*
 * Runs SingleInstanceLock against real files in temporary folders and judges both its verdict and
 * what it prints. A lock is built from a runtime folder (or null) and a shared folder, a case may
 * first prepare or plant something on disk, and Acquire then runs with stderr captured. Competing
 * locks stay alive side by side, so the later one meets the earlier one still holding. A plain
 * refusal is expected to be silent, while a planted obstacle is expected to give one line of
 * explanation and still let the caller run.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../support/TempFolder.h"
#include "platform/linux/SingleInstanceLock.h"

namespace parqueta::linux {
namespace {

namespace fs = std::filesystem;

// A bare number is enough, since chown takes a uid that has no account. It must differ from the
// uid the tests run as, which is root in the cases that use it.
constexpr uid_t kOtherUser = 4242;

// A descriptor the test holds, as another process would.
struct HeldFile {
  // Cases that only plant a path leave this at -1, and the destructor then closes nothing.
  int fd = -1;
  // A flock lock lasts as long as its open file description, so closing the descriptor is what
  // ends the hold. It happens at the end of each case, before the temporary folder declared ahead
  // of it goes away.
  ~HeldFile() {
    if (fd >= 0) close(fd);
  }
};

// The lock's folder as we would make it, for planting something inside.
void MakeOurFolder(const fs::path& lock) {
  fs::create_directories(lock.parent_path());
  // The mode is set in a second step because the one create_directories gives is cut by the umask,
  // and a case must differ from a good folder only in what it plants.
  fs::permissions(lock.parent_path(), fs::perms::owner_all);
}

// Hands back the captured text and puts the verdict in the out parameter, because the callers
// check both. The capture has to be closed by the matching Get call before another one can start.
std::string Acquired(SingleInstanceLock& lock, bool& acquired) {
  testing::internal::CaptureStderr();
  acquired = lock.Acquire();
  return testing::internal::GetCapturedStderr();
}

TEST(LinuxSingleInstanceLock, OneSaverAtATimeInItsOwnFolder) {
  test::TempFolder shared;
  for (const bool withRuntimeDir : {false, true}) {
    SCOPED_TRACE(withRuntimeDir ? "in XDG_RUNTIME_DIR" : "in the shared folder");
    const std::string runtimeDir = (shared / "runtime").string();
    fs::create_directories(runtimeDir);
    // Owner-only is needed here: the fallback test below has 0755 and 0770 folders passed over,
    // and the path check at the end of this round would then fail.
    fs::permissions(runtimeDir, fs::perms::owner_all);
    const char* runtime = withRuntimeDir ? runtimeDir.c_str() : nullptr;
    SingleInstanceLock first(runtime, shared.Path().string());
    // Two objects in one process play two savers. That works only with a lock that tells holders
    // apart within a process, as flock does and fcntl record locks do not.
    SingleInstanceLock second(runtime, shared.Path().string());
    bool acquired = false;
    EXPECT_EQ(Acquired(first, acquired), "");
    EXPECT_TRUE(acquired);
    // Being second is an ordinary outcome, so the refusal must come without a message.
    EXPECT_EQ(Acquired(second, acquired), "");
    EXPECT_FALSE(acquired) << "a second saver must see the first";
    // The idle watcher's lock is its own: a watcher runs beside the saver it
    // started, and a second watcher is kept out as a second saver is.
    SingleInstanceLock watcher(runtime, shared.Path().string(), SingleInstanceLock::kIdleWatcherLock);
    SingleInstanceLock secondWatcher(runtime, shared.Path().string(), SingleInstanceLock::kIdleWatcherLock);
    EXPECT_EQ(Acquired(watcher, acquired), "");
    EXPECT_TRUE(acquired) << "the watcher must not be kept out by the saver";
    EXPECT_EQ(Acquired(secondWatcher, acquired), "");
    EXPECT_FALSE(acquired) << "a second watcher must see the first";

    if (withRuntimeDir) {
      EXPECT_EQ(first.Path(), runtimeDir + "/parqueta.lock");
    } else {
      // The folder's name is left open here: it only has to sit directly under the shared folder
      // and have mode 0700.
      const fs::path folder = fs::path(first.Path()).parent_path();
      EXPECT_EQ(folder.parent_path(), shared.Path());
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    }
  }
  // A relative XDG_RUNTIME_DIR counts as unset.
  EXPECT_EQ(SingleInstanceLock("relative", "/tmp").Path(), SingleInstanceLock(nullptr, "/tmp").Path());
}

// An XDG_RUNTIME_DIR that is set but cannot be trusted (or used) does not skip
// the check: the lock goes in our own folder under the shared one, as when it is
// unset, and still keeps a second saver out.
TEST(LinuxSingleInstanceLock, AnUnusableRuntimeFolderFallsBackToOurOwn) {
  // Giving a file to another user takes root, so the cases that do it are skipped, with a printed
  // note, in an ordinary run.
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    bool needsRoot;
    // Makes what XDG_RUNTIME_DIR names.
    std::function<void(const fs::path& runtime)> make;
  };
  const Case cases[] = {
      {"missing", false, [](const fs::path&) {}},
      {"a file", false, [](const fs::path& runtime) { std::ofstream(runtime).put('x'); }},
      {"open to others (0755)", false,
       [](const fs::path& runtime) {
         fs::create_directory(runtime);
         fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
       }},
      {"group-writable (0770)", false,
       [](const fs::path& runtime) {
         fs::create_directory(runtime);
         fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_all);
       }},
      {"another user's", true,
       [](const fs::path& runtime) {
         fs::create_directory(runtime);
         fs::permissions(runtime, fs::perms::owner_all);
         // A failed ASSERT leaves only this lambda. The failure is recorded, but the case's
         // remaining checks still run.
         ASSERT_EQ(chown(runtime.c_str(), kOtherUser, kOtherUser), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) {
      std::printf("skipped without root (needs chown): %s\n", c.name);
      continue;
    }
    test::TempFolder shared;
    const std::string runtime = (shared / "runtime").string();
    c.make(runtime);
    SingleInstanceLock first(runtime.c_str(), shared.Path().string());
    SingleInstanceLock second(runtime.c_str(), shared.Path().string());
    // The expected path is taken from a lock built with no runtime folder at all, so the fallback
    // and the unset case cannot drift apart.
    EXPECT_EQ(first.Path(), SingleInstanceLock(nullptr, shared.Path().string()).Path());
    bool acquired = false;
    EXPECT_EQ(Acquired(first, acquired), "");
    EXPECT_TRUE(acquired);
    EXPECT_EQ(Acquired(second, acquired), "");
    EXPECT_FALSE(acquired) << "a second saver must see the first";
    // For the case where the runtime path is a plain file, looking beneath it gives ENOTDIR, which
    // exists reports as false instead of throwing.
    EXPECT_FALSE(fs::exists(fs::path(runtime) / "parqueta.lock"));
  }
}

// Whatever someone else put where the lock goes, we run (and say why on stderr)
// instead of being kept from running by it.
TEST(LinuxSingleInstanceLock, ALockSomeoneElsePlantedDoesNotSilenceUs) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    bool needsRoot;
    // Plants something at the lock's path (or its folder) before we start.
    std::function<void(const fs::path& lock, HeldFile& held)> plant;
    // A fragment that the message must contain, next to the lock's path.
    const char* reason;
  };
  const Case cases[] = {
      {"another user's lock file, held by them", true,
       [](const fs::path& lock, HeldFile& held) {
         MakeOurFolder(lock);
         std::ofstream(lock).put('x');
         ASSERT_EQ(chown(lock.c_str(), kOtherUser, kOtherUser), 0);
         ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
         // This is a separate open file description, so its flock conflicts with another one even
         // inside the same process.
         held.fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
         ASSERT_EQ(flock(held.fd, LOCK_EX | LOCK_NB), 0);
       },
       "another user"},
      {"a link to a file of theirs", false,
       [](const fs::path& lock, HeldFile&) {
         MakeOurFolder(lock);
         // The link's target is a real, regular file, so following the link would find nothing
         // odd. Only noticing the link itself gives the expected reason.
         std::ofstream(lock.parent_path().parent_path() / "theirs").put('x');
         fs::create_symlink(lock.parent_path().parent_path() / "theirs", lock);
       },
       "symbolic link"},
      {"a FIFO", false,
       [](const fs::path& lock, HeldFile&) {
         MakeOurFolder(lock);
         // Nobody has the other end open, so a plain one-way open of this FIFO would block and
         // hang the test.
         ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
       },
       "not a regular file"},
      {"a folder", false,
       [](const fs::path& lock, HeldFile&) {
         MakeOurFolder(lock);
         // The reason expected below is the system's own text for EISDIR.
         fs::create_directory(lock);
       },
       "Is a directory"},
      {"our folder, taken by another user first", true,
       [](const fs::path& lock, HeldFile&) {
         MakeOurFolder(lock);
         ASSERT_EQ(chown(lock.parent_path().c_str(), kOtherUser, kOtherUser), 0);
       },
       "another user"},
      {"our folder as a link to theirs", false,
       [](const fs::path& lock, HeldFile&) {
         fs::create_directories(lock.parent_path().parent_path() / "theirs");
         fs::create_directory_symlink(lock.parent_path().parent_path() / "theirs", lock.parent_path());
       },
       "symbolic link"},
      {"our folder open to everyone", false,
       [](const fs::path& lock, HeldFile&) {
         fs::create_directories(lock.parent_path());
         // Set explicitly, since the umask would usually take the write bits that the expected
         // "mode 0777" depends on.
         fs::permissions(lock.parent_path(), fs::perms::all);
       },
       "mode 0777"},
      {"a file where our folder goes", false,
       [](const fs::path& lock, HeldFile&) { std::ofstream(lock.parent_path()).put('x'); },
       "not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) {
      std::printf("skipped without root (needs chown): %s\n", c.name);
      continue;
    }
    test::TempFolder shared;
    // The lock is built before the planting because its Path() tells the case where to plant.
    // Acquire must come after both.
    SingleInstanceLock lock(nullptr, shared.Path().string());
    HeldFile held;
    c.plant(lock.Path(), held);

    bool acquired = false;
    const std::string message = Acquired(lock, acquired);
    EXPECT_TRUE(acquired);
    EXPECT_NE(message.find(lock.Path()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // Exactly one line: the reason is neither missing nor repeated.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
}

}  // namespace
}  // namespace parqueta::linux
