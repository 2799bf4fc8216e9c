// The test side of the file-system seam (tests/support/io_shim.cpp, loaded
// with LD_PRELOAD): sets the shim up through the environment for as long as
// it lives, and reads back the calls it logged.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace wheelfit::testing {

class IoSeam {
  public:
    IoSeam() {
        char name[] = "/tmp/wheelfit-io-log-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            fchmod(fd, 0666);  // a child that dropped its privileges logs too
            close(fd);
        }
        log_ = name;
        setenv("WHEELFIT_IO_LOG", log_.c_str(), 1);
    }
    ~IoSeam() {
        for (const char* name : {"WHEELFIT_IO_LOG", "WHEELFIT_IO_MATCH", "WHEELFIT_IO_DELAY_MS",
                                 "WHEELFIT_IO_FAIL_WRITE", "WHEELFIT_IO_FAIL_FSYNC"}) {
            unsetenv(name);
        }
        unlink(log_.c_str());
    }
    IoSeam(const IoSeam&) = delete;
    IoSeam& operator=(const IoSeam&) = delete;

    // Each call to a matching file waits this long first.
    void delayCalls(int ms) const { setenv("WHEELFIT_IO_DELAY_MS", std::to_string(ms).c_str(), 1); }
    void failWrites(int err) const {
        setenv("WHEELFIT_IO_FAIL_WRITE", std::to_string(err).c_str(), 1);
    }
    void failFsyncs(int err) const {
        setenv("WHEELFIT_IO_FAIL_FSYNC", std::to_string(err).c_str(), 1);
    }

    // The calls logged so far, one line each: "write <path>", "fsync <path>",
    // "rename <from> <to>".
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void forget() const { std::ofstream(log_, std::ios::trunc); }

  private:
    std::string log_;
};

}  // namespace wheelfit::testing
