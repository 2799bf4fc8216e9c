// GEARS.DAT: what the reader makes of the bytes, what the writer writes, and
// that a failed save never costs the stock that was on disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#include "core/numeric.h"
#include "screens/program_flow.h"
#include "screens/stock_file.h"
#include "tests/gears/gears_test_support.h"

namespace wheelfit {
namespace {

using testing::expectSnapshot;
using testing::kExampleGearFile;
using testing::namesIn;
using testing::Rig;
using testing::Rows;
using testing::rowsWith;
using testing::TempDir;

// ---- Loading --------------------------------------------------------------

struct FileQuirk {
    const char* name;
    std::string bytes;
    std::string unit;
    std::vector<float> slots;  // slot 0 (the leadscrew) to slot N
    float before = 0;          // every slot holds this before the load
};

void PrintTo(const FileQuirk& q, std::ostream* os) {
    *os << q.name;
}

std::string manyNumbers(int count) {
    std::string bytes = "\"i\"\r\n";
    for (int i = 1; i <= count; ++i) bytes += std::to_string(i) + "\r\n";
    return bytes;
}

std::vector<float> oneTo(int count) {
    std::vector<float> v;
    for (int i = 1; i <= count; ++i) v.push_back(static_cast<float>(i));
    return v;
}

const FileQuirk kFileQuirks[] = {
    {"WorkedExample", kExampleGearFile, "i", {8, 20, 25, 30, 35, 40}},
    {"LeadingSpaces", "\"i\"\r\n   8\r\n  20\r\n 25\r\n", "i", {8, 20, 25}},
    {"CommaAndSpaceSeparateNumbers", "\"i\"\r\n8\r\n20,25 30\r\n", "i", {8, 20, 25, 30}},
    {"UnquotedUnitLosesTrailingSpaces", "i   \r\n8\r\n20\r\n", "i", {8, 20}},
    {"UnquotedUnitEndsAtComma", "i,8\r\n20\r\n", "i", {8, 20}},
    {"QuotedUnitKeepsCommasAndSpaces", "\"i, m \"\r\n8\r\n", "i, m ", {8}},
    {"QuotedUnitRunsToTheEndOfTheData", "\"inch", "inch", {0}},
    {"OtherUnitLoads", "\"x\"\r\n8\r\n", "x", {8}},
    {"EmptyLinesAreZeroToothWheels", "\"i\"\r\n8\r\n20\r\n\r\n25\r\n\r\n", "i", {8, 20, 0, 25, 0}},
    {"EndByteEndsTheData",
     kExampleGearFile + "\x1A" + "99\r\n77\r\n",
     "i",
     {8, 20, 25, 30, 35, 40}},
    {"EndByteInsideANumberLine",
     "\"i\"\r\n8\r\n2\x1A"
     "5\r\n",
     "i",
     {8, 2}},
    {"LfOnlyLinesJoinTheDigits", "\"i\"\n8\n20\n25\n", "i", {82025}},
    {"CrAfterLfIsDropped", "\"i\"\r\n8\n\r20\r\n", "i", {820}},
    {"LfInsideAnUnquotedUnitIsDropped", "i\nx\r\n8\r\n", "ix", {8}},
    {"TextAfterTheNumberIsIgnored", "\"i\"\r\n8tpi\r\n", "i", {8}},
    {"ItemWithoutDigitsIsZero", "\"i\"\r\nabc\r\n20\r\n", "i", {0, 20}},
    {"EmptyFile", "", "", {0}},
    {"OnlyTheUnitLine", "\"i\"\r\n", "i", {0}},
    {"OverflowKeepsTheSlot", "\"i\"\r\n8\r\n1E39\r\n25\r\n", "i", {8, 77, 25}, 77},
    {"BadSuffixKeepsTheSlot", "\"i\"\r\n8\r\n1.5%\r\n25\r\n", "i", {8, 77, 25}, 77},
    {"ExactlyAFullTable", manyNumbers(101), "i", oneTo(101)},
    {"MoreThan101NumbersUseTheFirst101", manyNumbers(150), "i", oneTo(101)},
};

class LoadQuirk : public ::testing::TestWithParam<FileQuirk> {};

TEST_P(LoadQuirk, LoadsAsTheFileSays) {
    const FileQuirk& q = GetParam();
    TempDir dir;
    dir.write(kGearFileName, q.bytes);
    Rig rig;
    rig.state.stock.slots.fill(q.before);
    loadGearStock(rig.ctx);

    const GearStock& stock = rig.state.stock;
    EXPECT_EQ(stock.leadscrewUnit, q.unit);
    EXPECT_EQ(stock.wheelCount, static_cast<float>(q.slots.size() - 1));
    for (std::size_t i = 0; i < q.slots.size(); ++i) {
        EXPECT_EQ(stock.slots[i], q.slots[i]) << "slot " << i;
    }
    EXPECT_FALSE(rig.policy.handlingFailure());
}

INSTANTIATE_TEST_SUITE_P(GearFile, LoadQuirk, ::testing::ValuesIn(kFileQuirks),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GearFileLoad, AMissingFileStartsTheFirstRunPath) {
    TempDir dir;
    Rig rig;
    try {
        loadGearStock(rig.ctx);
        FAIL() << "the load went on without a file";
    } catch (const Transfer& t) {
        EXPECT_EQ(t.next, Next::FirstRunHelp);
    }
    EXPECT_TRUE(rig.policy.handlingFailure());
    EXPECT_EQ(rig.policy.lastFailure().kind, kFileNotFound);
    EXPECT_EQ(rig.policy.lastFailure().section, kSectionStartup);
}

// A file that exists but cannot be read loads as an empty stock, without the
// first-run path.
void expectEmptyStockAfterLoad() {
    Rig rig;
    loadGearStock(rig.ctx);
    EXPECT_EQ(rig.state.stock.leadscrewUnit, "");
    EXPECT_EQ(rig.state.stock.leadscrewTpi(), 0);
    EXPECT_EQ(rig.state.stock.wheelCount, 0);
    EXPECT_FALSE(rig.policy.handlingFailure());
    // Every read and the end-of-file test fail on the file that is not open.
    EXPECT_EQ(rig.policy.lastAbsorbedKind(), kBadFileNameOrNumber);
}

TEST(GearFileLoad, ADirectoryNamedGearsDatLoadsAsAnEmptyStock) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / kGearFileName);
    expectEmptyStockAfterLoad();
}

// Runs `check` as a user whom file permissions stop: as root, in a child
// process that drops to nobody. Returns what `check` returns.
template <class F>
int asUnprivilegedUser(F check) {
    if (geteuid() != 0) return check();
    pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(GearFileLoad, AnUnreadableFileLoadsAsAnEmptyStock) {
    TempDir dir;
    dir.write(kGearFileName, kExampleGearFile);
    chmod(dir.path().c_str(), 0755);
    chmod((dir.path() / kGearFileName).c_str(), 0);
    const int outcome = asUnprivilegedUser([] {
        Rig rig;
        loadGearStock(rig.ctx);
        const GearStock& stock = rig.state.stock;
        if (rig.policy.handlingFailure()) return 1;  // no first-run path
        if (!stock.leadscrewUnit.empty() || stock.leadscrewTpi() != 0) return 2;
        if (stock.wheelCount != 0) return 3;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
}

TEST(GearFileLoad, AnUnreadableFileStillLeadsToTheMenu) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / kGearFileName);
    Rig rig;
    rig.keys.type("k");  // the title's key wait
    runProgram(rig.console, false);
    ASSERT_EQ(rig.presenter.waits.size(), 2u);
    EXPECT_EQ(rig.presenter.waits[1].row(5),
              "             ║  Choose the calculation type required:            ║");
}

TEST(GearFileLoad, BytesBeyondTheReadLimitAreAbsent) {
    TempDir dir;
    dir.write(kGearFileName,
              "\"i\"\r\n8\r\n" + std::string(gearfile::kMaxFileBytes, ' ') + "20\r\n");
    Rig rig;
    loadGearStock(rig.ctx);
    EXPECT_EQ(rig.state.stock.leadscrewTpi(), 8);
    // The spaces up to the limit are an item that is not there: one wheel of
    // 0 (the slot kept its value), never the 20 beyond the limit.
    EXPECT_EQ(rig.state.stock.wheelCount, 1);
    EXPECT_EQ(rig.state.stock.wheel(1), 0);
}

// Random bytes drawn mostly from the ones the reader treats specially.
std::string randomGearBytes(std::mt19937& rng) {
    static constexpr char kSpecial[] =
        "\"\", \r\n\r\n\x1A"
        "0123456789.E-+&H%!#D";
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> special(0, sizeof kSpecial - 2);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string bytes;
    for (int n = length(rng); n > 0; --n) {
        bytes += pick(rng) < 8 ? kSpecial[special(rng)] : static_cast<char>(anyByte(rng));
    }
    return bytes;
}

TEST(GearFileLoad, AnyBytesLoadWithinTheTable) {
    std::mt19937 rng(20000401);
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = randomGearBytes(rng);
        if (round % 100 == 0) {
            // Now and then far more numbers than the table holds.
            for (int i = 0; i < 300; ++i) bytes += "7,";
        }
        Rig rig;
        auto file = gearfile::GearReader::fromBytes(bytes);
        readGearStock(rig.ctx, file);
        const float n = rig.state.stock.wheelCount;
        ASSERT_GE(n, 0) << "round " << round;
        ASSERT_LE(n, 100) << "round " << round;
        ASSERT_FALSE(rig.policy.handlingFailure());
    }
}

// ---- Saving ---------------------------------------------------------------

class GearFileSave : public ::testing::Test {
  protected:
    std::string fileNow() const { return dir.read(kGearFileName); }
    TempDir dir;
    Rig rig;
};

TEST_F(GearFileSave, TheWorkedExampleIsWrittenByteForByte) {
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    EXPECT_EQ(fileNow(), kExampleGearFile);
    EXPECT_EQ(fileNow().size(), 28u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    EXPECT_TRUE(rig.presenter.waits.empty()) << "a good save shows nothing";
}

TEST_F(GearFileSave, SavingThenLoadingGivesTheSameStockAndTheSameBytes) {
    GearStock& stock = rig.state.stock;
    stock.leadscrewUnit = "m";
    stock.setLeadscrewTpi(num::store(num::div(num::ext(num::kMmPerInch), num::ext(3.0f))));
    const float wheels[] = {10.5f, -3, 1e7f, 0.5f, 123456.7f, 1e-8f};
    for (int k = 1; k <= 6; ++k) stock.setWheel(k, wheels[k - 1]);
    stock.wheelCount = 6;
    saveGearStock(rig.ctx);
    const std::string first = fileNow();
    EXPECT_EQ(first.substr(0, 15), "\"m\"\r\n8.466666\r\n");

    Rig again;
    loadGearStock(again.ctx);
    EXPECT_EQ(again.state.stock.leadscrewUnit, "m");
    EXPECT_EQ(again.state.stock.wheelCount, 6);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(again.state.stock.wheel(k), wheels[k - 1]) << k;
    saveGearStock(again.ctx);
    EXPECT_EQ(fileNow(), first);
}

TEST_F(GearFileSave, AFractionalCountSavesTheSlotsUpToItsWholePart) {
    testing::setExampleStock(rig.state.stock);
    rig.state.stock.wheelCount = 4.5f;
    saveGearStock(rig.ctx);
    EXPECT_EQ(fileNow(), "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n");
    Rig again;
    loadGearStock(again.ctx);
    EXPECT_EQ(again.state.stock.wheelCount, 4);
}

TEST_F(GearFileSave, ANewFileGetsTheUsualModeAndAnOldFileKeepsItsOwn) {
    testing::setExampleStock(rig.state.stock);
    const mode_t mask = umask(0022);
    saveGearStock(rig.ctx);
    struct stat st {};
    ASSERT_EQ(stat(kGearFileName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    chmod(kGearFileName, 0640);
    saveGearStock(rig.ctx);
    ASSERT_EQ(stat(kGearFileName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    umask(mask);
}

TEST_F(GearFileSave, ASymbolicLinkIsSavedThroughAndStaysALink) {
    dir.write("lathe.dat", "\"m\"\r\n4\r\n");
    std::filesystem::create_symlink("lathe.dat", dir.path() / kGearFileName);
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / kGearFileName));
    EXPECT_EQ(dir.read("lathe.dat"), kExampleGearFile);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{kGearFileName, "lathe.dat"}));
}

// A chain of links, and one whose file does not exist yet (its folder
// does): the stock goes to the file at the end, and every link stays.
TEST_F(GearFileSave, LinksAreFollowedToTheFileEvenOneStillToBeMade) {
    std::filesystem::create_directory(dir.path() / "store");
    std::filesystem::create_symlink("store/current", dir.path() / kGearFileName);
    std::filesystem::create_symlink("lathe.dat", dir.path() / "store/current");
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    EXPECT_TRUE(rig.presenter.waits.empty()) << "a good save shows nothing";
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / kGearFileName));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "store/current"));
    EXPECT_EQ(dir.read("store/lathe.dat"), kExampleGearFile);
    EXPECT_EQ(namesIn(dir.path() / "store"), (std::vector<std::string>{"current", "lathe.dat"}));
}

TEST_F(GearFileSave, LinksInACircleAreNoFileAndStayAsTheyAre) {
    std::filesystem::create_symlink("other", dir.path() / kGearFileName);
    std::filesystem::create_symlink(kGearFileName, dir.path() / "other");
    testing::setExampleStock(rig.state.stock);
    rig.keys.type("k");
    saveGearStock(rig.ctx);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / kGearFileName));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "other"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{kGearFileName, "other"}));
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    EXPECT_EQ(rig.presenter.waits[0].row(12),
              "                      ║  Path not found.             ║");
}

const Rows kDiskFullNotice = rowsWith({
    {11, "                      ╔══════════════════════════════╗"},
    {12, "                      ║  Disk full.                  ║"},
    {13, "                      ║  The gears were not saved.   ║"},
    {14, "                      ║  Press any key to continue.  ║"},
    {15, "                      ╚══════════════════════════════╝"},
});

// Files may grow to `bytes` only while it lives: a write beyond fails with
// EFBIG, as on a full disk, whoever runs the test.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST_F(GearFileSave, AWriteThatFailsLeavesTheOldFileAndShowsTheNotice) {
    const std::string old = "\"m\"\r\n4\r\n10\r\n20\r\n30\r\n40\r\n";
    dir.write(kGearFileName, old);
    testing::setExampleStock(rig.state.stock);
    rig.keys.type("k");
    const std::uint64_t bells = rig.screen.bellCount();
    {
        FileSizeLimit limit(10);
        saveGearStock(rig.ctx);
    }
    EXPECT_EQ(fileNow(), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    expectSnapshot(rig.presenter.waits[0], kDiskFullNotice);
    EXPECT_EQ(rig.screen.bellCount(), bells + 1);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    // The stock in memory is the new one.
    EXPECT_EQ(rig.state.stock.leadscrewUnit, "i");
}

TEST_F(GearFileSave, AFailedCreateIsNamedInTheNotice) {
    std::filesystem::create_directory(dir.path() / kGearFileName);
    testing::setExampleStock(rig.state.stock);
    rig.keys.type("k");
    saveGearStock(rig.ctx);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / kGearFileName));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    // The notice names the failure of the open, not the 52 of the writes after it.
    EXPECT_EQ(rig.presenter.waits[0].row(12),
              "                      ║  Path/File access error.     ║");
}

// Saves `stock` as a user who may not write the directory (as root, nobody
// in a child process; otherwise this user, with the directory made
// read-only). `fileWritable` says whether that user may write GEARS.DAT;
// `firstRun` saves in the state of a run that began on the first-run path.
// Returns 0 when the notice's reason row reads `notice` ("" for no notice),
// or, after a first run, when the report names `notice` in the save's line.
int saveWithoutDirectoryWrite(const TempDir& dir, const GearStock& stock, bool fileWritable,
                              const std::string& notice, bool firstRun = false) {
    const std::string file = (dir.path() / kGearFileName).string();
    if (geteuid() == 0) {
        chmod(dir.path().c_str(), 0755);
        if (fileWritable && chown(file.c_str(), 65534, 65534) != 0) return 102;
    } else {
        chmod(dir.path().c_str(), 0555);
        if (!fileWritable) chmod(file.c_str(), 0444);
    }
    const int outcome = asUnprivilegedUser([&] {
        Rig rig;
        rig.state.stock = stock;
        rig.keys.type("k");
        if (firstRun) {
            testing::enterHandlingState(rig);
            try {
                saveGearStock(rig.ctx);
            } catch (const ProgramEnd&) {
                return testing::screenHasRowStarting(rig.screen, notice) ? 0 : 3;
            }
            return 4;
        }
        saveGearStock(rig.ctx);
        const std::string shown = rig.presenter.waits.empty() ? "" : rig.presenter.waits[0].row(12);
        return shown == notice ? 0 : 1;
    });
    chmod(dir.path().c_str(), 0755);
    return outcome;
}

// A folder that takes no new file cannot be saved in without writing over
// the old bytes, which a kill halfway would mix with the new: the save fails
// and the old file stays byte for byte, however long it is.
TEST_F(GearFileSave, AReadOnlyDirectoryWithAWritableFileKeepsTheOldFile) {
    for (const std::string& old :
         {std::string("\"m\"\r\n4\r\n"),
          std::string("\"m\"\r\n4\r\n10\r\n20\r\n30\r\n40\r\n5\r\n6\r\n")}) {
        dir.write(kGearFileName, old);
        GearStock stock;
        testing::setExampleStock(stock);
        EXPECT_EQ(saveWithoutDirectoryWrite(
                      dir, stock, true, "                      ║  Permission denied.          ║"),
                  0);
        EXPECT_EQ(fileNow(), old);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    }
}

// The first run's folder may not take the new file either: its save ends
// the run with the report, as any failure after the first-run path does.
TEST_F(GearFileSave, AReadOnlyDirectoryOnTheFirstRunEndsWithTheReport) {
    GearStock stock;
    testing::setExampleStock(stock);
    EXPECT_EQ(saveWithoutDirectoryWrite(dir, stock, false,
                                        "Permission denied in line 105 of module WHEELFIT", true),
              0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST_F(GearFileSave, AReadOnlyDirectoryAndFileKeepTheOldFile) {
    dir.write(kGearFileName, kExampleGearFile);
    GearStock stock;
    testing::setExampleStock(stock);
    stock.leadscrewUnit = "m";
    EXPECT_EQ(saveWithoutDirectoryWrite(dir, stock, false,
                                        "                      ║  Permission denied.          ║"),
              0);
    EXPECT_EQ(fileNow(), kExampleGearFile);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
}

TEST_F(GearFileSave, AFolderRemovedUnderTheSaveIsPathNotFoundNotTheFirstRunPath) {
    // Only the load's open may start the first-run path.
    std::filesystem::create_directory(dir.path() / "gone");
    std::filesystem::current_path(dir.path() / "gone");
    std::filesystem::remove(dir.path() / "gone");
    testing::setExampleStock(rig.state.stock);
    rig.keys.type("k");
    EXPECT_NO_THROW(saveGearStock(rig.ctx));
    std::filesystem::current_path(dir.path());
    EXPECT_FALSE(rig.policy.handlingFailure());
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    EXPECT_EQ(rig.presenter.waits[0].row(12),
              "                      ║  Path not found.             ║");
}

TEST_F(GearFileSave, AFailureAfterTheFirstRunPathEndsWithTheReport) {
    const std::string old = "\"m\"\r\n4\r\n10\r\n20\r\n30\r\n40\r\n";
    dir.write(kGearFileName, old);
    testing::enterHandlingState(rig);
    testing::setExampleStock(rig.state.stock);
    {
        FileSizeLimit limit(10);
        EXPECT_THROW(saveGearStock(rig.ctx), ProgramEnd);
    }
    EXPECT_EQ(fileNow(), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    bool reported = false;
    for (int r = 1; r <= kRows; ++r) {
        if (rig.screen.rowText(r).starts_with(
                "Disk full in line 105 of module WHEELFIT at address "))
            reported = true;
    }
    EXPECT_TRUE(reported);
}

// ---- What a save may replace -----------------------------------------------

struct NotAGearFile {
    const char* name;
    // Puts something other than a regular file at GEARS.DAT (or where it
    // links to) in `dir`; returns what should still be there afterwards.
    std::filesystem::path (*make)(const TempDir& dir);
};

void PrintTo(const NotAGearFile& c, std::ostream* os) {
    *os << c.name;
}

std::filesystem::path makeFifo(const std::filesystem::path& at) {
    EXPECT_EQ(mkfifo(at.c_str(), 0644), 0);
    return at;
}

std::filesystem::path makeSocket(const std::filesystem::path& at) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", at.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    return at;
}

std::filesystem::path linkToGearFile(const TempDir& dir, const std::filesystem::path& target) {
    std::filesystem::create_symlink(target.filename(), dir.path() / kGearFileName);
    return target;
}

const NotAGearFile kNotGearFiles[] = {
    {"AFifo", [](const TempDir& dir) { return makeFifo(dir.path() / kGearFileName); }},
    {"ALinkToAFifo",
     [](const TempDir& dir) { return linkToGearFile(dir, makeFifo(dir.path() / "pipe")); }},
    {"ASocket", [](const TempDir& dir) { return makeSocket(dir.path() / kGearFileName); }},
    {"ALinkToADirectory",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir.path() / "folder");
         return linkToGearFile(dir, dir.path() / "folder");
     }},
};

class SaveOverNonFile : public ::testing::TestWithParam<NotAGearFile> {};

// A device, FIFO, socket or directory at GEARS.DAT (or behind its link) is
// no gear file: the save refuses with the notice and changes nothing there.
TEST_P(SaveOverNonFile, FailsWithPathFileAccessErrorAndChangesNothing) {
    TempDir dir;
    const std::filesystem::path kept = GetParam().make(dir);
    const auto typeBefore = std::filesystem::symlink_status(kept).type();
    const std::vector<std::string> namesBefore = namesIn(dir.path());
    Rig rig;
    testing::setExampleStock(rig.state.stock);
    rig.keys.type("k");
    saveGearStock(rig.ctx);
    EXPECT_EQ(std::filesystem::symlink_status(kept).type(), typeBefore);
    EXPECT_EQ(namesIn(dir.path()), namesBefore);
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    EXPECT_EQ(rig.presenter.waits[0].row(12),
              "                      ║  Path/File access error.     ║");
}

INSTANTIATE_TEST_SUITE_P(GearFileSave, SaveOverNonFile, ::testing::ValuesIn(kNotGearFiles),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- What killed saves leave behind ----------------------------------------

// A process id that no longer runs: a child that has ended and been reaped.
pid_t endedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

void ageFile(const std::filesystem::path& file, std::chrono::seconds age) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
}

TEST_F(GearFileSave, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
    using namespace std::chrono_literals;
    dir.write(kGearFileName, "\"m\"\r\n4\r\n");
    const std::string dead = std::to_string(endedProcess());
    const std::string running = std::to_string(getppid());
    const std::vector<std::string> leftovers = {
        ".GEARS.DAT.wheelfit-" + dead + "-aZ09xY",  // its process has ended
    };
    const std::vector<std::string> kept = {
        ".GEARS.DAT.wheelfit-" + running + "-aZ09xY",  // an instance that still runs
        ".GEARS.DAT.wheelfit-" + dead + "-toolong1",   // not a name a save makes
        ".GEARS.DAT.wheelfit-" + dead + "-aZ0",
        ".GEARS.DAT.wheelfit-0" + dead + "-aZ09xY",
        ".GEARS.DAT.wheelfit-aZ09xY",
        ".GEARS.DAT.wheelchart-" + dead + "-aZ09xY",
        "GEARS.DAT.wheelfit-" + dead + "-aZ09xY",  // not hidden
        ".OTHER.DAT.wheelfit-" + dead + "-aZ09xY",
        "GEARS.DAT.tmp-" + dead + "-aZ09xY",  // the names older releases used
        "GEARS.DAT.tmp-Q7rT2b",
        "GEARS.DAT.bak",
    };
    for (const std::string& name : leftovers) dir.write(name, "\"i\"\r\n");
    for (const std::string& name : kept) {
        dir.write(name, "\"i\"\r\n");
        ageFile(dir.path() / name, 1h);
    }
    // A folder of a leftover's name is not the program's.
    const std::string folder = ".GEARS.DAT.wheelfit-" + dead + "-f0lder";
    std::filesystem::create_directory(dir.path() / folder);

    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);

    std::vector<std::string> expected = kept;
    expected.push_back(folder);
    expected.push_back(kGearFileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(fileNow(), kExampleGearFile);
}

// Names that older releases gave their temporary files are also names a
// user may give a copy: a save leaves them exactly as they were, however old.
TEST_F(GearFileSave, AUsersFilesOfOldTemporaryNamesAreLeftUntouched) {
    using namespace std::chrono_literals;
    const std::vector<std::string> users = {
        "GEARS.DAT.tmp-backup",
        "GEARS.DAT.tmp-" + std::to_string(endedProcess()) + "-backup",
    };
    std::vector<std::filesystem::file_time_type> times;
    for (const std::string& name : users) {
        dir.write(name, "\"m\"\r\n4\r\n20\r\n");
        ageFile(dir.path() / name, 1h);
        times.push_back(std::filesystem::last_write_time(dir.path() / name));
    }
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    ASSERT_EQ(fileNow(), kExampleGearFile);
    for (std::size_t i = 0; i < users.size(); ++i) {
        ASSERT_TRUE(std::filesystem::exists(dir.path() / users[i])) << users[i];
        EXPECT_EQ(dir.read(users[i]), "\"m\"\r\n4\r\n20\r\n") << users[i];
        EXPECT_EQ(std::filesystem::last_write_time(dir.path() / users[i]), times[i]) << users[i];
    }
}

TEST_F(GearFileSave, LeftoversBesideALinksTargetAreRemovedThere) {
    std::filesystem::create_directory(dir.path() / "store");
    dir.write("store/lathe.dat", "\"m\"\r\n4\r\n");
    std::filesystem::create_symlink("store/lathe.dat", dir.path() / kGearFileName);
    const std::string leftover =
        ".lathe.dat.wheelfit-" + std::to_string(endedProcess()) + "-aZ09xY";
    dir.write("store/" + leftover, "\"i\"\r\n");
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    EXPECT_EQ(namesIn(dir.path() / "store"), std::vector<std::string>{"lathe.dat"});
    EXPECT_EQ(dir.read("store/lathe.dat"), kExampleGearFile);
}

}  // namespace
}  // namespace wheelfit
