// The built program with standard input and output redirected: keys come
// from a pipe, screens go out as text dumps separated by form feed lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/harness.h"

namespace wheelfit {
namespace {

namespace fs = std::filesystem;

fs::path programPath() {
    return WHEELFIT_PROGRAM;
}

// What starts a program built for another CPU (an emulator), or nothing.
std::string launcher() {
    // Unset and empty both mean a direct start. The added blank separates the launcher from the
    // quoted program path.
    const char* text = std::getenv("WHEELFIT_LAUNCHER");
    return text != nullptr && *text != '\0' ? std::string(text) + " " : std::string();
}

struct ProgramRun {
    std::string output;
    int status = -1;
    // Each dump's 25 rows.
    std::vector<std::vector<std::string>> dumps;
};

// Runs the program through the shell with dir as its working directory, where the fixture has put
// the gear file, then cuts the captured output into dumps.
ProgramRun runScripted(const std::string& typed, const fs::path& dir) {
    fs::path input = dir / "typed.bin";
    {
        std::FILE* f = std::fopen(input.c_str(), "wb");
        std::fwrite(typed.data(), 1, typed.size(), f);
        // Closing flushes the keys to the file, which must be complete before the program starts
        // reading it.
        std::fclose(f);
    }
    std::string command = "cd '" + dir.string() + "' && " + launcher() + "'" +
                          programPath().string() + "' < typed.bin";
    ProgramRun run;
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    int raw = ::pclose(p);
    // A program ended by a signal has no exit status and is reported as -1, so it cannot pass for
    // status 0.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    std::size_t pos = 0;
    while (pos < run.output.size()) {
        // A non-fatal check, as ASSERT needs a function returning void. The position advances
        // regardless, so malformed output still ends the loop.
        EXPECT_EQ(run.output.compare(pos, 2, "\f\n"), 0) << "a dump starts with a form feed line";
        pos += 2;
        std::vector<std::string> rows;
        for (int r = 0; r < kRows && pos < run.output.size(); ++r) {
            std::size_t end = run.output.find('\n', pos);
            // A last row without a line end runs to the end of the output; pos then passes the
            // size and stops both loops.
            if (end == std::string::npos) end = run.output.size();
            rows.push_back(run.output.substr(pos, end - pos));
            pos = end + 1;
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(kRows));
        run.dumps.push_back(rows);
    }
    return run;
}

class ScriptedMode : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        if (!fs::exists(programPath())) FAIL() << "no program at " << programPath();
        dir_.write("GEARS.DAT", testing::kExampleGearFile);
    }
    testing::TempDir dir_;
};

constexpr const char* kPrompt = "                 Enter the letter required: ?";

// The first line end answers the title's key wait, "q" and the second answer the menu. Dump rows
// count from 0, so title[3] is screen row 4.
TEST_F(ScriptedMode, DumpsTheScreenAtEveryWaitAndAtTheEnd) {
    ProgramRun run = runScripted("\nq\n", dir_.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no control sequences";
    EXPECT_EQ(run.output.find('\a'), std::string::npos) << "no bells";
    ASSERT_EQ(run.dumps.size(), 3u);  // title, menu prompt, end
    const auto& title = run.dumps[0];
    EXPECT_EQ(title[3], "             ╔═══════════════════════════════════════════════════╗");
    EXPECT_EQ(title[4], "             ║         Wheelfitting Calculation Programme.       ║");
    EXPECT_EQ(title[17], "                        ║  Press any key to continue.  ║");
    EXPECT_EQ(title[24], "");
    EXPECT_EQ(run.dumps[1][4],
              "             ║  Choose the calculation type required:            ║");
    EXPECT_EQ(run.dumps[1][22], kPrompt);
    EXPECT_EQ(run.dumps[2][22], std::string(kPrompt) + " q");
}

// Each input holds two line ends, one for the title and one after the q. If the LF of the first CR
// LF counted as well, it would send the menu an empty reply.
TEST_F(ScriptedMode, LineEndsOfEveryKindAreOneEnter) {
    for (const char* typed : {"\r\nq\r\n", "\rq\r", "\nq\n"}) {
        ProgramRun run = runScripted(typed, dir_.path());
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.dumps.size(), 3u) << "a CR LF counted twice would answer the menu";
        EXPECT_EQ(run.dumps[2][22], std::string(kPrompt) + " q");
    }
}

// Sequences stand both before and after the q, yet the prompt row may show only that letter.
TEST_F(ScriptedMode, EscapeSequencesAreNeverTypedAsText) {
    ProgramRun run = runScripted("\n\x1b[99x\x1b[1;5Hq\x1b[<0;1;1M\n", dir_.path());
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.dumps.empty());
    EXPECT_EQ(run.dumps.back()[22], std::string(kPrompt) + " q");
}

// Input is a file, so byte 3 arrives as ordinary data and raises no signal; the program itself
// must treat it as the break. "*Break*" appears right after the typed t.
TEST_F(ScriptedMode, CtrlCWhileTypingIsTheBreakEndingWithoutAKeyWait) {
    ProgramRun run = runScripted("\nt\x03", dir_.path());
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.dumps.empty());
    EXPECT_EQ(run.dumps.back()[22], std::string(kPrompt) + " t*Break*");
    EXPECT_EQ(run.output.find("Hit any key"), std::string::npos);
}

// Input runs out at the title, at the empty menu prompt, after a typed letter, and after a lone
// Esc that could still begin a sequence.
TEST_F(ScriptedMode, TheEndOfInputEndsTheProgramWithStatusZero) {
    for (const char* typed : {"", "\n", "\nt", "\n\x1b"}) {
        ProgramRun run = runScripted(typed, dir_.path());
        EXPECT_EQ(run.status, 0) << "typed " << ::testing::PrintToString(typed);
        EXPECT_FALSE(run.dumps.empty());
    }
}

}  // namespace
}  // namespace wheelfit
