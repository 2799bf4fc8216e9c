// Runs a built program as a person runs it: arguments, a working directory,
// bytes on standard input; collects standard output, standard error and how
// it ended.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wheelfit::testing {

struct ProgramRun {
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;   // the signal that ended it, or 0
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the most memory it held at once (its largest resident set)
};

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh directory under the build's temporary area, removed by the test's end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "wheelchart-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = ::mkdtemp(name.data());
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// What starts a program built here for another CPU (an emulator, from
// WHEELFIT_LAUNCHER, followed by a blank), or nothing.
inline std::string launcherText() {
    const char* text = std::getenv("WHEELFIT_LAUNCHER");
    return text != nullptr && *text != '\0' ? std::string(text) + " " : std::string();
}

// `outPath` other than empty sends standard output there instead (such as
// /dev/full); then `out` stays empty.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& dir, const std::string& input = "",
                             const std::string& outPath = "", bool launched = false) {
    TempDir io;
    const std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
    writeFile(in, input);
    const std::string target = outPath.empty() ? out : outPath;
    std::vector<std::string> argv;
    std::istringstream launcher(launched ? launcherText() : "");
    for (std::string word; launcher >> word;) argv.push_back(word);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int i = ::open(in.c_str(), O_RDONLY);
        const int o = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0) ::_exit(126);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    if (outPath.empty()) run.out = fileText(out);
    run.err = fileText(err);
    return run;
}

// A program of this build, started through the launcher where there is one.
inline ProgramRun runBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& dir, const std::string& input = "",
                                  const std::string& outPath = "") {
    return runProgram(program, args, dir, input, outPath, true);
}

// The lines of a program's output, each without its line end.
inline std::vector<std::string> linesOf(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
        lines.push_back(text.substr(from, at - from));
    }
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

}  // namespace wheelfit::testing
