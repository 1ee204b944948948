/*
 * Runs PreferenceStore against real files in a temporary directory: what it keeps, when it writes,
 * and what becomes of a file that cannot be read or replaced. The fixture gives the store a clock
 * that tests move by hand, so timing is checked without waiting. A restart is played by destroying
 * one store, which saves what is still unsaved, and opening another on the same directory. That
 * order matters, so the first store often lives in an inner block.
 */
#include "platform/storage/preference_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "platform/storage/atomic_file.h"
#include "platform/storage/json.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/log_capture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testsupport::LogCapture;
using testsupport::TempDir;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Opening cuts off any earlier contents, and the stream closes on return, so a store opened next
// sees the whole text.
void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::set<std::string> FileNames(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// Matched by prefix, since the rest of the name is chosen when the file is moved. Full paths are
// returned because a copy can itself be a directory. The order is whatever the file system gives.
std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with("preferences.json.corrupt-")) copies.push_back(entry.path());
  }
  return copies;
}

class PreferenceStoreTest : public testing::Test {
 protected:
  std::unique_ptr<PreferenceStore> Open() {
    // The clock reads now_ through the fixture, so moving now_ is seen by a store that is already
    // open. A store must therefore not outlive the test.
    return std::make_unique<PreferenceStore>(dir_.path(), [this] { return now_; });
  }
  std::filesystem::path File() const { return dir_ / "preferences.json"; }

  TempDir dir_;
  std::chrono::steady_clock::time_point now_{std::chrono::seconds(1000)};
  // Counts run over every store a test opens, including what is logged while one is destroyed.
  LogCapture log_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveARestartExactly) {
  // The values are chosen to lose something if written with too few digits or in too narrow a
  // range: the next float after 1, the smallest denormal, and the largest and smallest numbers of
  // each type.
  const std::vector<float> floats{0.0f, -16.0f, 0.1f, 1.0f / 3.0f, FLT_MAX, -FLT_MAX, FLT_MIN,
                                  std::numeric_limits<float>::denorm_min(), std::nextafter(1.0f, 2.0f)};
  const std::vector<int> ints{0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<std::string> strings{"", "Player", "J\xC3\xB6rg \xF0\x9F\x9A\x81",
                                         R"([{"kind":0,"name":"Space"}] \ "quoted" )", "two\nlines\ttab"};
  {
    const auto store = Open();
    for (std::size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < strings.size(); ++i) store->SetString("s" + std::to_string(i), strings[i]);
  }
  const auto store = Open();
  // The defaults 99 and "?" occur in none of the lists, so a lost value cannot pass for a stored
  // one. With 0 or "" as default, a missing entry would look right.
  for (std::size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(store->GetFloat("f" + std::to_string(i), 99.0f), floats[i]);
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 99), ints[i]);
  for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(store->GetString("s" + std::to_string(i), "?"), strings[i]);
  EXPECT_EQ(log_.Count(LogLevel::Warning, {}), 0);
}

TEST_F(PreferenceStoreTest, FileKeepsIntsAndFloatsApart) {
  {
    const auto store = Open();
    store->SetFloat("MasterVolume", 1.0f);
    store->SetInt("UseAccelerometer", 1);
    store->SetFloat("MusicVolume", 0.1f);
    store->SetString("PlayerName", "Ann");
  }
  const Result<Json> document = ParseJson(ReadFile(File()));
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(*document, Json::parse(R"({"MasterVolume":{"float":1.0},"UseAccelerometer":{"int":1},
                                       "MusicVolume":{"float":0.1},"PlayerName":{"string":"Ann"}})"));
  // Json's == takes 1 and 1.0 for equal, so the comparison above does not prove the number kinds.
  EXPECT_TRUE((*document)["MasterVolume"]["float"].is_number_float());
  EXPECT_TRUE((*document)["UseAccelerometer"]["int"].is_number_integer());
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
  const auto store = Open();
  EXPECT_FALSE(store->HasKey("MusicVolume"));
  EXPECT_EQ(store->GetFloat("MusicVolume", -16.0f), -16.0f);
  EXPECT_EQ(store->GetFloat("MasterVolume"), 0.0f);
  EXPECT_EQ(store->GetInt("UseAccelerometer", 0), 0);
  EXPECT_EQ(store->GetString("PlayerName", "Player"), "Player");
  EXPECT_EQ(store->GetString("Inputsis"), "");
  // Asking for absent keys is not a change, so no file appears.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeGivesTheDefaultBeforeAndAfterARestart) {
  // Nothing is converted between types: the float 1.0 does not read as an int, nor does the string
  // "5" as a number. HasKey looks at the key alone, whatever the type. The same checks run on the
  // values in memory and on those read back from the file.
  const auto check = [](const PreferenceStore& store) {
    EXPECT_EQ(store.GetInt("volume", 7), 7);
    EXPECT_EQ(store.GetString("volume", "x"), "x");
    EXPECT_EQ(store.GetFloat("flag", 2.0f), 2.0f);
    EXPECT_EQ(store.GetInt("name", 3), 3);
    EXPECT_EQ(store.GetFloat("name", 4.0f), 4.0f);
    EXPECT_TRUE(store.HasKey("volume"));
  };
  {
    const auto store = Open();
    store->SetFloat("volume", 1.0f);
    store->SetInt("flag", 1);
    store->SetString("name", "5");
    check(*store);
  }
  check(*Open());
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
  const auto store = Open();
  store->SetInt("key", 2);
  store->SetFloat("key", 2.5f);
  EXPECT_EQ(store->GetFloat("key"), 2.5f);
  // A key holds one value of one type, so setting the float drops the int.
  EXPECT_EQ(store->GetInt("key", -1), -1);
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeleted) {
  {
    const auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    // Both keys are on disk before one is deleted, so the deletion has to reach the file and not
    // just the memory. Deleting a key that was never there must do no harm.
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("a");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
  }
  const auto store = Open();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b"), 2);
}

TEST_F(PreferenceStoreTest, TickWritesAtMostEveryQuarterSecond) {
  const auto store = Open();
  store->SetInt("frame", 0);
  store->Tick();
  ASSERT_TRUE(std::filesystem::exists(File())) << "the first change is written on the next tick";
  const std::string first = ReadFile(File());

  // The quarter second runs from the first write. The change made at 100 ms is held back there and
  // at 249 ms, and written at exactly 250 ms. Until then dirty() remembers that something is
  // waiting.
  now_ += 100ms;
  store->SetInt("frame", 1);
  store->Tick();
  EXPECT_EQ(ReadFile(File()), first);
  now_ += 149ms;
  store->Tick();
  EXPECT_EQ(ReadFile(File()), first);
  EXPECT_TRUE(store->dirty());
  now_ += 1ms;
  store->Tick();
  EXPECT_NE(ReadFile(File()), first);
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(Open()->GetInt("frame"), 1);
}

TEST_F(PreferenceStoreTest, ChangingAValueEveryFrameWritesAFewTimesASecond) {
  const auto store = Open();
  std::string lastSeen;
  int writes = 0;
  for (int frame = 0; frame < 120; ++frame) {  // two seconds at 60 frames per second
    store->SetFloat("MasterVolume", static_cast<float>(frame));
    store->Tick();
    const std::string onDisk = ReadFile(File());
    // Each frame sets a new number, so every write alters the file and comparing its text counts
    // the writes.
    if (onDisk != lastSeen) ++writes;
    lastSeen = onDisk;
    // 14 frames are 233 ms, too short, and 15 are 250.005 ms, just enough. Writes therefore fall
    // on frames 0, 15, 30 and so on up to 105, which makes 8; the bounds below leave one either
    // way.
    now_ += 16667us;
  }
  EXPECT_GE(writes, 7);
  EXPECT_LE(writes, 9);
  // The values set after frame 105 are still waiting. Flush writes without regard to the interval,
  // so the last one, 119, reaches the disk.
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(Open()->GetFloat("MasterVolume"), 119.0f);
}

TEST_F(PreferenceStoreTest, SettingTheSameValueAgainWritesNothing) {
  const auto store = Open();
  store->SetString("PlayerName", "Ann");
  ASSERT_TRUE(store->Flush());
  // With the file gone, any write would bring it back, even one with identical contents.
  std::filesystem::remove(File());
  for (int frame = 0; frame < 30; ++frame) {
    store->SetString("PlayerName", "Ann");
    // A full second passes each round, so the interval cannot be what holds a write back.
    now_ += 1s;
    store->Tick();
  }
  EXPECT_FALSE(store->dirty());
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PreferenceStoreTest, DestructionSavesWhatTickHasNotWritten) {
  {
    const auto store = Open();
    store->SetInt("a", 1);
    store->Tick();
    store->SetInt("a", 2);
    store->Tick();  // too soon after the first write
  }
  EXPECT_EQ(Open()->GetInt("a"), 2);
}

TEST_F(PreferenceStoreTest, CreatesAMissingDirectory) {
  const std::filesystem::path nested = dir_ / "deep" / "er" / "rotorbrawl";
  {
    // None of the three nested directories exists yet. The store is destroyed at the end of the
    // block, so the save is done before the second one reads.
    PreferenceStore store(nested);
    store.SetString("PlayerName", "Ann");
  }
  EXPECT_EQ(PreferenceStore(nested).GetString("PlayerName"), "Ann");
}

TEST_F(PreferenceStoreTest, WritingLeavesOnlyTheFinishedFile) {
  const auto store = Open();
  for (int i = 0; i < 5; ++i) {
    store->SetInt("a", i);
    ASSERT_TRUE(store->Flush());
  }
  // The lock file stays in place between writes, while the staging file must be gone after each
  // one.
  EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"preferences.json", "preferences.json.lock"}));
}

TEST_F(PreferenceStoreTest, AFailedWriteKeepsTheOldFileAndRetriesLater) {
  const auto store = Open();
  store->SetString("PlayerName", "Old");
  ASSERT_TRUE(store->Flush());
  const std::string before = ReadFile(File());

  // A directory where the staging file must go makes the write fail even for root.
  const std::filesystem::path staging = TemporaryPathFor(File());
  std::filesystem::create_directory(staging);
  store->SetString("PlayerName", "New");
  EXPECT_FALSE(store->Flush());
  // This is past the quarter second, so the tick tries again and fails again. The failed attempt
  // starts the wait anew, which is why the first tick after the obstacle is removed still does
  // nothing and the one 250 ms later saves.
  now_ += 300ms;
  store->Tick();
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_EQ(store->GetString("PlayerName"), "New");
  // A failed write must leave the store dirty, or no later tick would try again and the new name
  // would be lost.
  EXPECT_TRUE(store->dirty());
  EXPECT_EQ(log_.Count(LogLevel::Error, {"Cannot save preferences", File().string()}), 1)
      << "a lasting failure is reported once, not every frame";
  EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"preferences.json", "preferences.json.lock", staging.filename()}));

  std::filesystem::remove(staging);
  store->Tick();  // too soon after the last attempt
  EXPECT_EQ(ReadFile(File()), before);
  now_ += 250ms;
  store->Tick();
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(Open()->GetString("PlayerName"), "New");
  // Recovery is logged too, once, so the log shows that the reported failure is over.
  EXPECT_EQ(log_.Count(LogLevel::Info, {"saved", "again"}), 1);
}

TEST_F(PreferenceStoreTest, ADiskFillingUpMidWriteLeavesTheOldFileWhole) {
  {
    const auto store = Open();
    store->SetString("PlayerName", "Old");
  }
  const std::string before = ReadFile(File());
  // In a child process, cap the file size so the write stops half way, as a full disk would.
  const auto writeIntoAFullDisk = [this] {
    // The parent matches the child's stderr, so the message must not end up in the log capture,
    // whose memory the child does not share with the parent.
    Log::SetSink(nullptr);
    testsupport::CapFilesAsAFullDisk();
    const auto store = Open();
    store->SetString("PlayerName", std::string(100000, 'n'));
    // Exit code 0 means the flush failed, as wanted. _Exit runs no destructors, so the store does
    // not try to save a second time on the way out.
    std::_Exit(store->Flush() ? 1 : 0);
  };
  EXPECT_EXIT(writeIntoAFullDisk(), testing::ExitedWithCode(0), "Cannot save preferences.*File too large");
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"preferences.json", "preferences.json.lock"}));
}

TEST_F(PreferenceStoreTest, AReadOnlyDirectoryKeepsValuesInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const auto store = Open();
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Flush());
  const std::string before = ReadFile(File());
  // Read and execute still let the file be opened and the directory listed, but nothing can be
  // created or renamed in it.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  store->SetInt("a", 2);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(store->GetInt("a"), 2);
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_EQ(log_.Count(LogLevel::Error, {"Cannot save preferences"}), 1);
  // The rights must come back before the test ends, or the files in the directory could not be
  // removed. The flush that follows also shows that the value refused earlier was kept for saving.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(store->Flush());
}

TEST_F(PreferenceStoreTest, AConfigPathThatIsAFileIsReportedAndValuesStay) {
  // A plain file stands where a parent directory would have to be, so the config directory cannot
  // be created. This also fails for root, so no skip is needed.
  const std::filesystem::path notADirectory = dir_ / "occupied";
  WriteFile(notADirectory, "x");
  PreferenceStore store(notADirectory / "rotorbrawl");
  store.SetInt("a", 3);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(store.GetInt("a"), 3);
  EXPECT_EQ(log_.Count(LogLevel::Error, {"Cannot save preferences", "occupied"}), 1);
  EXPECT_EQ(ReadFile(notADirectory), "x");
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct CorruptCase {
  const char* label;
  const char* contents;
};

class CorruptPreferencesTest : public PreferenceStoreTest, public testing::WithParamInterface<CorruptCase> {};

// Opening logs the first warning and leaves the file alone. The set value is saved when the inner
// block ends, and the unreadable file is moved aside before that, with a second warning naming the
// copy. The final count of 2 therefore also proves that the last store found nothing wrong.
TEST_P(CorruptPreferencesTest, IsLoggedLeftAsItIsAndMovedAsideWhenASettingIsSaved) {
  const std::string original = GetParam().contents;
  WriteFile(File(), original);
  {
    const auto store = Open();
    EXPECT_EQ(store->GetFloat("MusicVolume", -16.0f), -16.0f);
    EXPECT_FALSE(store->HasKey("MusicVolume"));
    EXPECT_EQ(log_.Count(LogLevel::Warning, {"Preferences file", File().string()}), 1);
    EXPECT_EQ(ReadFile(File()), original) << "reading changes nothing";
    EXPECT_TRUE(AsideCopies(dir_.path()).empty());
    store->SetString("PlayerName", "Ann");
  }
  EXPECT_EQ(log_.Count(LogLevel::Warning, {"Preferences file", File().string(), "preferences.json.corrupt-"}), 1);
  const std::vector<std::filesystem::path> copies = AsideCopies(dir_.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile(copies.front()), original);
  EXPECT_EQ(Open()->GetString("PlayerName"), "Ann");
  EXPECT_EQ(log_.Count(LogLevel::Warning, {}), 2) << "the rewritten file reads cleanly";
}

// Some contents are no usable document at all, others are well-formed JSON with a bad entry.
// 4294967296 is 2^32, too large for an int, and 1e300 is far above the largest float, about
// 3.4e38. "\x7f" stands apart from "ELF" because E is a hex digit and would be taken into the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPreferencesTest,
    testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"CutShort", R"({"MusicVolume":{"float":-)"},
                    CorruptCase{"Garbage", "\x7f" "ELF\x02\x01"}, CorruptCase{"Array", "[1, 2]"},
                    CorruptCase{"Number", "42"}, CorruptCase{"BareValue", R"({"MusicVolume": -3})"},
                    CorruptCase{"TextInFloat", R"({"MusicVolume": {"float": "loud"}})"},
                    CorruptCase{"FractionInInt", R"({"MusicVolume": {"int": 1.5}})"},
                    CorruptCase{"IntTooLarge", R"({"MusicVolume": {"int": 4294967296}})"},
                    CorruptCase{"FloatTooLarge", R"({"MusicVolume": {"float": 1e300}})"},
                    CorruptCase{"TwoTypes", R"({"MusicVolume": {"float": 1, "int": 1}})"},
                    CorruptCase{"UnknownType", R"({"MusicVolume": {"double": 1}})"},
                    CorruptCase{"NullString", R"({"MusicVolume": {"string": null}})"}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return param.param.label; });

TEST_F(PreferenceStoreTest, GoodEntriesBesideABadOneAreKept) {
  const std::string original =
      R"({"PlayerName": {"string": "Ann"}, "MasterVolume": "loud", "UseAccelerometer": {"int": 1}})";
  WriteFile(File(), original);
  {
    const auto store = Open();
    EXPECT_EQ(store->GetString("PlayerName"), "Ann");
    EXPECT_EQ(store->GetInt("UseAccelerometer"), 1);
    EXPECT_FALSE(store->HasKey("MasterVolume"));
    EXPECT_EQ(log_.Count(LogLevel::Warning, {File().string(), "\"MasterVolume\""}), 1);
  }
  EXPECT_EQ(ReadFile(File()), original) << "a store that changed nothing writes nothing";
  EXPECT_TRUE(AsideCopies(dir_.path()).empty());
  // The temporary store is destroyed at the end of this statement, which saves the new value. The
  // file still has its bad entry, so it is moved aside first.
  Open()->SetFloat("MusicVolume", -3.0f);
  ASSERT_EQ(AsideCopies(dir_.path()).size(), 1u);
  EXPECT_EQ(ReadFile(AsideCopies(dir_.path()).front()), original);
  const Result<Json> rewritten = ParseJson(ReadFile(File()));
  ASSERT_TRUE(rewritten.ok());
  // The good entries are carried over together with the new one. The bad MasterVolume is left out
  // and survives only in the copy.
  EXPECT_EQ(*rewritten, Json::parse(R"({"PlayerName": {"string": "Ann"}, "UseAccelerometer": {"int": 1},
                                       "MusicVolume": {"float": -3.0}})"));
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideToo) {
  // A directory under the file's name cannot be read as preferences, yet it can be renamed. Its
  // contents must come through the move untouched.
  std::filesystem::create_directory(File());
  WriteFile(File() / "inside", "kept");
  const auto store = Open();
  EXPECT_EQ(log_.Count(LogLevel::Warning, {File().string(), "cannot be read", "not a regular file"}), 1);
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Flush());
  ASSERT_EQ(AsideCopies(dir_.path()).size(), 1u);
  EXPECT_EQ(ReadFile(AsideCopies(dir_.path()).front() / "inside"), "kept");
}

TEST_F(PreferenceStoreTest, ACorruptFileThatCannotBeMovedAsideIsNeverOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root renames inside read-only directories";
  WriteFile(File(), "not json");
  WriteFile(dir_ / "preferences.json.lock", "");  // an earlier run made it
  // From here on no file can be created or renamed in the directory. The lock file had to be there
  // already, since it could not be made now.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    const auto store = Open();
    store->SetInt("a", 1);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(log_.Count(LogLevel::Error, {File().string(), "cannot be moved aside", "not be saved"}), 1);
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    // The refusal lasts as long as the store: even with the rights restored, neither this flush
    // nor the store's destruction may replace the file, as the check after the block shows.
    EXPECT_FALSE(store->Flush());
  }
  EXPECT_EQ(ReadFile(File()), "not json");
}

TEST_F(PreferenceStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
  for (const char* contents : {"first {", "second {", "third {"}) {
    WriteFile(File(), contents);
    // The temporary store reads the broken file, moves it aside and saves within this one
    // statement, so the next round spoils a freshly written file.
    Open()->SetString("round", contents);
  }
  // A set, because the directory is listed in no fixed order. The three texts differ, so a copy
  // overwritten by a later one would be missing from it.
  std::set<std::string> kept;
  for (const auto& copy : AsideCopies(dir_.path())) kept.insert(ReadFile(copy));
  EXPECT_EQ(kept, (std::set<std::string>{"first {", "second {", "third {"}));
}

TEST_F(PreferenceStoreTest, HandWrittenWholeNumberReadsAsFloat) {
  // JSON reads -3 as an integer. A float entry accepts that without a warning, while an int entry
  // holding a fraction such as 1.5 counts as corrupt.
  WriteFile(File(), R"({"MusicVolume": {"float": -3}})");
  EXPECT_EQ(Open()->GetFloat("MusicVolume"), -3.0f);
  EXPECT_EQ(log_.Count(LogLevel::Warning, {}), 0);
}

TEST_F(PreferenceStoreTest, RefusesValuesTheFileCannotHold) {
  const auto store = Open();
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "Ann");
  // JSON has no way to write NaN or infinity, and both keys and strings must be valid UTF-8. Each
  // of these four calls is refused with one warning, and the value set before it stays.
  store->SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
  store->SetFloat("volume", std::numeric_limits<float>::infinity());
  store->SetString("name", "bad\xff");
  store->SetInt("bad\xC3", 1);
  EXPECT_EQ(store->GetFloat("volume"), 0.5f);
  EXPECT_EQ(store->GetString("name"), "Ann");
  EXPECT_FALSE(store->HasKey("bad\xC3"));
  EXPECT_EQ(log_.Count(LogLevel::Warning, {"not saved"}), 4);
  ASSERT_TRUE(store->Flush());
  EXPECT_TRUE(ParseJson(ReadFile(File())).ok());
}

TEST(PreferenceStoreInMemory, KeepsValuesAndTouchesNoFile) {
  // Without a directory there is nothing to write to, yet Flush reports success and the store does
  // not stay dirty, so callers can treat it like any other.
  PreferenceStore store;
  store.SetInt("a", 4);
  store.SetString("PlayerName", "Ann");
  store.Tick();
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.filePath().empty());
  EXPECT_EQ(store.GetInt("a"), 4);
  EXPECT_EQ(store.GetString("PlayerName"), "Ann");
}

}  // namespace
}  // namespace engine
