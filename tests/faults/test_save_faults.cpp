// Saves seen through the file-system seam (LD_PRELOAD, tests/support/
// io_shim.cpp): the order in which a save reaches the disk, failures the
// disk reports late, and a save killed at every one of its calls, which must
// leave GEARS.DAT either as it was or as the new stock, never a mix.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "screens/stock_file.h"
#include "tests/gears/gears_test_support.h"
#include "tests/support/io_seam.h"

namespace wheelfit {
namespace {

using testing::IoSeam;
using testing::kExampleGearFile;
using testing::namesIn;
using testing::Rig;
using testing::TempDir;

const std::string kOldStock = "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n";

// The example stock with other wheels, so that old and new differ in length
// and in their bytes.
void setNewStock(GearStock& stock) {
    testing::setExampleStock(stock);
    stock.setWheel(1, 20);
    stock.setWheel(2, 30);
    stock.setWheel(3, 40);
    stock.setWheel(4, 50);
    stock.wheelCount = 4;
}
const std::string kNewStock = "\"i\"\r\n8\r\n20\r\n30\r\n40\r\n50\r\n";

class SaveThroughSeam : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("LD_PRELOAD"), nullptr) << "run with the io shim preloaded";
        folder = std::filesystem::canonical(dir.path()).string();
    }
    std::string fileNow() const { return dir.read(kGearFileName); }

    TempDir dir;
    IoSeam seam;
    std::string folder;
};

TEST_F(SaveThroughSeam, TheNewFileIsSyncedBeforeTheRenameAndTheFolderAfter) {
    Rig rig;
    testing::setExampleStock(rig.state.stock);
    saveGearStock(rig.ctx);
    ASSERT_EQ(fileNow(), kExampleGearFile);

    // However many writes it takes, they all go to the new file, which is
    // synced, then renamed into place; then the folder is synced.
    const std::vector<std::string> calls = seam.calls();
    ASSERT_GE(calls.size(), 4u);
    // The temporary name is hidden and carries the program's name and this
    // process's id.
    const std::regex temp("\\.GEARS\\.DAT\\.wheelfit-" + std::to_string(getpid()) +
                          "-[A-Za-z0-9]{6}");
    std::smatch name;
    ASSERT_TRUE(std::regex_search(calls[0], name, temp)) << calls[0];
    const std::string tempPath = folder + "/" + name.str();
    const std::size_t writes = calls.size() - 3;
    for (std::size_t i = 0; i < writes; ++i) EXPECT_EQ(calls[i], "write " + tempPath) << i;
    EXPECT_EQ(calls[writes], "fsync " + tempPath);
    EXPECT_EQ(calls[writes + 1], "rename " + name.str() + " GEARS.DAT");
    EXPECT_EQ(calls[writes + 2], "fsync " + folder);
}

struct LateFailure {
    const char* name;
    void (IoSeam::*arm)(int) const;
    int err;
    const char* reason;  // the notice's reason row
};

void PrintTo(const LateFailure& f, std::ostream* os) {
    *os << f.name;
}

const LateFailure kLateFailures[] = {
    {"WriteIoError", &IoSeam::failWrites, EIO,
     "                      ║  Device I/O error.           ║"},
    {"WriteNoSpace", &IoSeam::failWrites, ENOSPC,
     "                      ║  Disk full.                  ║"},
    {"FsyncIoError", &IoSeam::failFsyncs, EIO,
     "                      ║  Device I/O error.           ║"},
    {"FsyncNoSpace", &IoSeam::failFsyncs, ENOSPC,
     "                      ║  Disk full.                  ║"},
};

class SaveFailsLate : public SaveThroughSeam, public ::testing::WithParamInterface<LateFailure> {};

TEST_P(SaveFailsLate, KeepsTheOldFileAndLeavesNothingBehind) {
    const LateFailure& f = GetParam();
    dir.write(kGearFileName, kOldStock);
    (seam.*f.arm)(f.err);
    Rig rig;
    setNewStock(rig.state.stock);
    rig.keys.type("k");
    saveGearStock(rig.ctx);
    EXPECT_EQ(fileNow(), kOldStock);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    ASSERT_EQ(rig.presenter.waits.size(), 1u);
    EXPECT_EQ(rig.presenter.waits[0].row(12), f.reason);
}

INSTANTIATE_TEST_SUITE_P(Seam, SaveFailsLate, ::testing::ValuesIn(kLateFailures),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Killed halfway -----------------------------------------------------------

constexpr int kCallDelayMs = 20;

// Starts a save of the new stock in a child (as nobody when `unprivileged`
// and running as root), lets it make `calls` logged calls, kills it with
// SIGKILL while the last of them waits, and reaps it. A save that ends
// sooner is reaped as it is.
void killSaveAfter(const IoSeam& seam, std::size_t calls, bool unprivileged) {
    seam.forget();
    pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(100);
        }
        seam.delayCalls(kCallDelayMs);
        Rig rig;
        setNewStock(rig.state.stock);
        rig.keys.type("k");
        saveGearStock(rig.ctx);
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seam.calls().size() < calls && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Every call of the save in turn: a kill while it waits leaves the old file
// or the new one whole, and the next save clears the killed one's temporary
// file.
TEST_F(SaveThroughSeam, AKillAtAnyCallLeavesTheOldOrTheNewFileWhole) {
    dir.write(kGearFileName, kOldStock);
    killSaveAfter(seam, 1000, false);  // a whole save, to count its calls
    const std::size_t total = seam.calls().size();
    ASSERT_EQ(fileNow(), kNewStock);
    ASSERT_GE(total, 3u);

    bool sawOld = false;
    bool sawNew = false;
    for (std::size_t k = 1; k <= total; ++k) {
        dir.write(kGearFileName, kOldStock);
        killSaveAfter(seam, k, false);
        const std::string now = fileNow();
        EXPECT_TRUE(now == kOldStock || now == kNewStock) << "killed at call " << k << ": " << now;
        sawOld = sawOld || now == kOldStock;
        sawNew = sawNew || now == kNewStock;
    }
    EXPECT_TRUE(sawOld && sawNew) << "the kills should fall both before and after the rename";

    Rig rig;
    setNewStock(rig.state.stock);
    saveGearStock(rig.ctx);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
}

// A folder its user cannot write, with a GEARS.DAT that user may write: the
// save must not write over the old bytes, or a kill mixes old and new.
TEST_F(SaveThroughSeam, AKillInAFolderThatTakesNoNewFileLeavesTheOldFile) {
    const std::string file = (dir.path() / kGearFileName).string();
    for (std::size_t k = 1; k <= 4; ++k) {
        dir.write(kGearFileName, kOldStock);
        if (geteuid() == 0) {
            chmod(dir.path().c_str(), 0755);
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        } else {
            chmod(dir.path().c_str(), 0555);
        }
        killSaveAfter(seam, k, true);
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(fileNow(), kOldStock) << "killed at call " << k;
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kGearFileName});
    }
}

}  // namespace
}  // namespace wheelfit
