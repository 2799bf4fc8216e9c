// Test harness: a console on a screen model with scripted keys, a presenter
// that keeps a copy of the screen at every wait for input, and a temporary
// working directory for GEARS.DAT.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/presenter.h"
#include "screens/context.h"
#include "tests/support/scripted_keys.h"

namespace wheelfit::testing {

// The rows of one screen as a person reads them (index 0 is row 1).
struct Snapshot {
    std::array<std::string, kRows> rows;
    int cursorRow = 0;
    int cursorCol = 0;
    const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
};

inline Snapshot snapshotOf(const Screen& s) {
    Snapshot snap;
    for (int r = 1; r <= kRows; ++r) snap.rows[static_cast<std::size_t>(r - 1)] = s.rowText(r);
    snap.cursorRow = s.cursorRow();
    snap.cursorCol = s.cursorCol();
    return snap;
}

class RecordingPresenter : public Presenter {
  public:
    void refresh(const Screen&) override {}
    void beforeInput(const Screen& s) override {
        Snapshot snap = snapshotOf(s);
        if (waits.empty() || waits.back().rows != snap.rows) waits.push_back(snap);
    }
    // Keys within a line are not waits of their own.
    void beforeKey(const Screen&) override {}
    void finish(const Screen& s) override {
        finished = true;
        last = snapshotOf(s);
    }
    std::vector<Snapshot> waits;  // distinct screens seen at waits for input
    Snapshot last;
    bool finished = false;
};

// A console, state and policy wired together as the program wires them.
struct Rig {
    Screen screen;
    ScriptedKeys keys;
    RecordingPresenter presenter;
    Console console{screen, keys, presenter};
    ProgramState state;
    FailurePolicy policy{console, false};
    Context ctx{console, state, policy};
};

// Runs a test in a fresh temporary directory, returning to the old one after.
class TempDir {
  public:
    TempDir() {
        old_ = std::filesystem::current_path();
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "wheelfit-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (made == nullptr) std::abort();
        path_ = made;
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

// The worked example of the gear file: inch leadscrew 8 tpi, wheels 20-40.
inline const std::string kExampleGearFile = "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n";

}  // namespace wheelfit::testing
