// The settings file shared by copies of the game started at once, and the odd things that
// can sit at its place: a FIFO, a symbolic link, staging files of a copy that was killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/storage/file_lock.h"
#include "platform/storage/preference_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Reads raw bytes. The empty second iterator means end of stream, and a path that cannot be opened
// gives "", so a find() on the result simply fails.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what was there. The unnamed stream is destroyed at the end of the statement, so the
// contents are flushed and closed before a store opens the path.
void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// Lists direct entries by bare name. A set compares as a whole whatever order the directory is
// read in, so an unexpected leftover fails a test just as a missing file does.
std::set<std::string> FileNames(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// A store built on dir_.path() keeps its settings at File(). Tests that plant a file, link or FIFO
// there do so before building the store that has to cope with it.
class SharedPreferences : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_ / "preferences.json"; }

  testsupport::TempDir dir_;
  testsupport::LogCapture log_;
};

// Both stores exist before anything is saved, so "second" can learn of "Ann" only by reading the
// file during its own Flush.
TEST_F(SharedPreferences, TwoStoresOnOneDirectoryKeepWhatTheOtherSaved) {
  PreferenceStore first(dir_.path());
  PreferenceStore second(dir_.path());
  first.SetString("PlayerName", "Ann");
  first.SetInt("gone", 1);
  ASSERT_TRUE(first.Flush());
  second.SetFloat("MasterVolume", -6.0f);
  ASSERT_TRUE(second.Flush());
  EXPECT_EQ(second.GetString("PlayerName"), "Ann") << "a write brings in what the other saved";
  // By now "second" has saved as well. Bringing in the file's entries must not revive a key
  // deleted here or undo the newer "Bea".
  first.DeleteKey("gone");
  first.SetString("PlayerName", "Bea");
  ASSERT_TRUE(first.Flush());
  EXPECT_EQ(first.GetFloat("MasterVolume"), -6.0f);

  // A new store has no memory of the earlier calls, so these checks show what reached the disk.
  const PreferenceStore later(dir_.path());
  EXPECT_EQ(later.GetString("PlayerName"), "Bea");
  EXPECT_EQ(later.GetFloat("MasterVolume"), -6.0f);
  EXPECT_FALSE(later.HasKey("gone"));
}

// Both copies read a file with an entry they refuse, then each saves a setting of its own.
TEST_F(SharedPreferences, CopiesStartedAtOnceNeverLoseASetting) {
  // The two processes race differently from run to run; one round could pass by luck.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Starting from a fresh directory keeps copy0 and copy1 of an earlier round from satisfying
    // the checks below. Removing a path that does not exist is no error, so the first round works
    // too.
    std::filesystem::remove_all(dir_ / "round");
    const std::filesystem::path directory = dir_ / "round";
    std::filesystem::create_directory(directory);
    WriteFile(directory / "preferences.json", R"({"PlayerName": {"string": "Zoe"}, "MasterVolume": {"float": "loud"}})");
    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
      copies[copy] = ::fork();
      ASSERT_GE(copies[copy], 0);
      if (copies[copy] == 0) {
        Log::SetSink([](LogLevel, std::string_view) {});
        PreferenceStore store(directory);
        store.SetInt("copy" + std::to_string(copy), copy);
        // _Exit skips destructors, so the child neither cleans up the fixture it shares with the
        // parent nor returns into the test runner. It also means that the explicit Flush has to do
        // the saving.
        std::_Exit(store.Flush() && store.GetString("PlayerName") == "Zoe" ? 0 : 1);
      }
    }
    // Both children are reaped before the file is read. WIFEXITED tells a crash apart from an
    // ordinary exit code.
    for (const pid_t copy : copies) {
      int status = 0;
      ASSERT_EQ(::waitpid(copy, &status, 0), copy);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const PreferenceStore after(directory);
    EXPECT_EQ(after.GetString("PlayerName"), "Zoe");
    // The default of -1 differs from both saved values; with the usual 0, a lost copy0 would look
    // like a saved one.
    EXPECT_EQ(after.GetInt("copy0", -1), 0);
    EXPECT_EQ(after.GetInt("copy1", -1), 1);
  }
}

// Another copy holds the lock and saves meanwhile: this store waits, reads its file again and
// keeps the other copy's value.
TEST_F(SharedPreferences, AWriterWaitsForTheLockAndReadsTheFileAgain) {
  // The store is built before the other process writes MusicVolume, so that value can get into its
  // save only through a second read of the file.
  PreferenceStore store(dir_.path());
  store.SetString("PlayerName", "Ann");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    Result<FileLock> lock = FileLock::Acquire(dir_ / "preferences.json.lock", 1000ms);
    const char signal = lock ? 'y' : 'n';
    // The byte is sent after the lock attempt, so once the parent has read 'y' its Flush is bound
    // to meet a held lock.
    static_cast<void>(::write(ready[1], &signal, 1));
    ::usleep(300'000);
    // Written straight to the file, since this process already holds the lock. _Exit runs no
    // destructor for it, so the lock ends with the process.
    WriteFile(File(), R"({"MusicVolume": {"float": -20}})");
    std::_Exit(0);
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ASSERT_EQ(signal, 'y');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(store.Flush());
  // The child sleeps 300 ms from about the moment it signals. The bound of 200 ms leaves 100 ms
  // for the parent to be slow in starting its clock.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms) << "the write waited for the other copy";
  int status = 0;
  ::waitpid(other, &status, 0);
  const PreferenceStore after(dir_.path());
  EXPECT_EQ(after.GetString("PlayerName"), "Ann");
  EXPECT_EQ(after.GetFloat("MusicVolume"), -20.0f);
}

// Opening a FIFO can block until something opens its other end, so the store runs in a child
// process that can be ended if it hangs.
TEST_F(SharedPreferences, AFifoAtTheFilesPlaceNeitherHangsTheStartNorIsWrittenInto) {
  ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
  const auto startAndSave = [this] {
    ::alarm(10);  // a hang ends the child with SIGALRM
    // EXPECT_EXIT looks for its message in the child's stderr, so the log must not stay in the
    // fixture's capture.
    Log::SetSink(nullptr);
    PreferenceStore store(dir_.path());
    store.SetString("PlayerName", "Ann");
    std::_Exit(store.Flush() ? 0 : 1);
  };
  EXPECT_EXIT(startAndSave(), ::testing::ExitedWithCode(0), "not a regular file");
  EXPECT_EQ(PreferenceStore(dir_.path()).GetString("PlayerName"), "Ann");
  bool fifoKept = false;
  // The name ends in a suffix the test does not know, so the prefix is matched, and is_fifo()
  // shows that the entry moved aside is the FIFO itself.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    fifoKept = fifoKept || (entry.path().filename().string().starts_with("preferences.json.corrupt-") && entry.is_fifo());
  }
  EXPECT_TRUE(fifoKept) << "the FIFO is moved aside, not removed";
}

TEST_F(SharedPreferences, ALinkedFileIsWrittenThroughToItsTarget) {
  std::filesystem::create_directory(dir_ / "elsewhere");
  const std::filesystem::path target = dir_ / "elsewhere" / "settings.json";
  WriteFile(target, R"({"MusicVolume": {"float": -8}})");
  // A relative target is resolved from the link's own directory, here dir_. Renaming a new file
  // onto File() would replace the link and leave the target stale.
  std::filesystem::create_symlink("elsewhere/settings.json", File());
  {
    PreferenceStore store(dir_.path());
    EXPECT_EQ(store.GetFloat("MusicVolume"), -8.0f);
    store.SetString("PlayerName", "Ann");
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_NE(ReadFile(target).find("\"Ann\""), std::string::npos);
  EXPECT_NE(ReadFile(target).find("MusicVolume"), std::string::npos);
  // The lock sits beside the target rather than beside the link, and the exact set shows that no
  // staging file stayed behind.
  EXPECT_EQ(FileNames(dir_ / "elsewhere"), (std::set<std::string>{"settings.json", "settings.json.lock"}));

  // A link whose target does not exist yet gets it.
  std::filesystem::remove(File());
  std::filesystem::create_symlink(dir_ / "elsewhere" / "new.json", File());
  // There is no Flush here: the temporary store saves when it is destroyed at the end of the
  // statement.
  PreferenceStore(dir_.path()).SetInt("UseAccelerometer", 1);
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(PreferenceStore(dir_.path()).GetInt("UseAccelerometer"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "elsewhere" / "new.json"));
}

TEST_F(SharedPreferences, ALinkLoopIsAnErrorAndNothingIsWritten) {
  // preferences.json leads to loop.json and back again, so following the links never reaches a
  // file.
  std::filesystem::create_symlink("loop.json", File());
  std::filesystem::create_symlink("preferences.json", dir_ / "loop.json");
  PreferenceStore store(dir_.path());
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(log_.Count(LogLevel::Error, {"Cannot save preferences", "too many links"}), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

TEST_F(SharedPreferences, StagingFilesLeftByAKilledCopyAreRemovedAtStart) {
  WriteFile(File(), R"({"PlayerName": {"string": "Ann"}})");
  // Of these four, the two whose suffix after ".tmp-" is a number go. "tmp-notes" is not a staging
  // name, and "other.json.tmp-12" belongs to a different file.
  WriteFile(dir_ / "preferences.json.tmp-4242", R"({"PlayerName": {"str)");
  WriteFile(dir_ / "preferences.json.tmp-77", "");
  WriteFile(dir_ / "preferences.json.tmp-notes", "mine");
  WriteFile(dir_ / "other.json.tmp-12", "not ours");
  {
    // While another copy is saving, its staging file may be in use: nothing is removed.
    const Result<FileLock> saving = FileLock::Acquire(dir_ / "preferences.json.lock", 0ms);
    ASSERT_TRUE(saving);
    PreferenceStore store(dir_.path());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "preferences.json.tmp-4242"));
  }
  const PreferenceStore store(dir_.path());
  EXPECT_EQ(store.GetString("PlayerName"), "Ann");
  EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"preferences.json", "preferences.json.lock",
                                                            "preferences.json.tmp-notes", "other.json.tmp-12"}));
  // One message for both files, and one in total: the store started under the lock did not report
  // a removal.
  EXPECT_EQ(log_.Count(LogLevel::Info, {"Removed 2 unfinished copies"}), 1);
}

// A copy killed while it writes: the file is the old one or the new one, and the next start
// clears what the killed copy staged.
TEST_F(SharedPreferences, ACopyKilledMidWriteLeavesAWholeFileAndNoStagingFile) {
  {
    // Saved when the store goes out of scope. Every later writer has to carry this entry along, so
    // losing it reveals a damaged or half-read file.
    PreferenceStore store(dir_.path());
    store.SetString("PlayerName", "Ann");
  }
  // The kill comes after 2 ms, 5 ms and so on up to 29 ms, to hit different moments of starting
  // and writing. The writer is reaped before the next store opens, so it can no longer hold the
  // lock.
  for (int round = 0; round < 10; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      Log::SetSink([](LogLevel, std::string_view) {});
      PreferenceStore store(dir_.path());
      for (int i = 0;; ++i) {
        // The length runs from 20000 to 20006 and round again, so successive values differ and
        // each Flush has a change to write.
        store.SetString("Bindings", std::string(20000 + i % 7, 'b'));
        static_cast<void>(store.Flush());
      }
    }
    ::usleep(2000 + 3000 * round);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const PreferenceStore next(dir_.path());
    EXPECT_EQ(next.GetString("PlayerName"), "Ann");
    for (const std::string& name : FileNames(dir_.path())) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace engine
