// The gear file's byte format and file handling, free of screens: the item
// reader the load walks step by step, the line texts the save writes, and the
// safe writer that replaces GEARS.DAT only once the new content is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gears/gear_stock.h"

namespace wheelfit::gearfile {

// The file is small; anything beyond this many bytes is treated as absent.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// The end-of-file byte: it ends the data, nothing after it is read.
inline constexpr char kEndByte = '\x1A';

// The failure kind for an errno of the file system. `fallback` is the kind
// for a cause the table does not name (75 when opening, 57 when writing).
int failureKindFor(int err, int fallback);

// The open gear file as the load reads it: item by item with one byte of
// look-ahead. Before a successful open (or after a failed one) every read and
// end-of-file test raises 52 "Bad file name or number".
class GearReader {
  public:
    GearReader() = default;
    // Out of line: inlined into a load, GCC 12 takes the empty optional for
    // an uninitialized string and warns.
    ~GearReader();
    GearReader(const GearReader&) = default;
    GearReader& operator=(const GearReader&) = default;
    GearReader(GearReader&&) noexcept = default;
    GearReader& operator=(GearReader&&) noexcept = default;
    // Already-read bytes, as though opened (for the format's own tests).
    static GearReader fromBytes(std::string_view bytes);

    // Reads the whole file (at most kMaxFileBytes) into memory. A missing
    // file raises 53, any other failure its mapped kind; the reader then
    // stays closed.
    void open(const char* path);
    void close() { data_.reset(); }
    bool isOpen() const { return data_.has_value(); }

    // True when no byte is left or the next byte is 0x1A; consumes nothing.
    bool atEnd() const;
    // One text item; 62 "Input past end of file" when none is left.
    std::string readText();
    // One number item through parseNumber (which may raise 6 or 13); 62 when
    // none is left.
    float readNumber();

    // The raw characters of the next number item, as parseNumber sees them.
    std::string readNumberItem();

  private:
    const std::string& data() const;
    bool more() const { return pos_ < data().size(); }
    char peek() const { return data()[pos_]; }
    void skipSpaces();
    void beginItem();
    void finishItem(bool endedAtComma);

    std::optional<std::string> data_;
    std::size_t pos_ = 0;
};

// Line 1: quote, unit, quote, CR LF.
std::string unitLine(std::string_view unit);
// A number line: the number text without its leading blank, then CR LF.
std::string numberLine(float value);

// Writes a new file beside `path` and puts it in place of `path` only when
// every byte has reached the disk, so whatever stops a save, `path` holds
// either its old bytes or the new ones, never a mix. So the save needs a
// folder that takes a new file; where it does not, the save fails and the old
// file stays. Only a regular file (or nothing) at `path` is replaced; a link
// is saved through to the file it leads to, made there if it is missing. Each operation raises the
// failure kind of its cause; destroying the writer before commit() removes the new file.
//
// The new file is named .<name>.wheelfit-<process id>-XXXXXX beside `path`,
// hidden and of a form no user would pick. Opening also removes files of
// that form whose process no longer runs, which only a killed save leaves;
// any other name, the temporary names of older releases included, is the
// user's and is never touched.
class SafeFileWriter {
  public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();

    // Creates the new file; 52 later if this failed.
    void open(const char* path);
    bool isOpen() const { return fd_ >= 0; }
    // Appends bytes; a short write is 61 "Disk full". After a failed write
    // the new file is spoiled: it will never replace the old one.
    void write(std::string_view bytes);
    bool spoiled() const { return spoiled_; }
    // Syncs, closes and renames the new file over `path`, then syncs the
    // directory. A spoiled or unopened writer only removes its new file.
    void commit();

  private:
    void discard();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    bool spoiled_ = false;
};

}  // namespace wheelfit::gearfile
