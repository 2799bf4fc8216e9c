/*
 * Turns bytes from the source into keys, passing them through the optional converter and then the
 * decoder. Keys already decoded are returned before more bytes are read. An undecided sequence is
 * waited on only briefly, while otherwise the display is refreshed and the read blocks.
 */
#include "console/stream_keys.h"

namespace wheelfit {

Key StreamKeys::readKey() {
    for (;;) {
        if (auto k = decoder_.take()) return *k;
        if (ended_) {
            // Input that ends mid-sequence still yields its keys before EndOfInput, which later
            // calls then repeat.
            timeout();
            if (auto k = decoder_.take()) return *k;
            return Key::of(KeyCode::EndOfInput);
        }
        bool pending = undecided();
        // Before blocking, the screen is brought up to date (after a resize
        // too: the wait is interrupted and comes back here).
        if (!pending && beforeWait_) beforeWait_();
        std::string bytes;
        switch (bytes_.read(pending ? kEscTimeoutMs : -1, bytes)) {
            case terminal::ReadStatus::Data:
                feed(bytes);
                break;
            case terminal::ReadStatus::TimedOut:
                timeout();
                break;
            case terminal::ReadStatus::Ended:
                ended_ = true;
                break;
            case terminal::ReadStatus::Interrupted:
                break;
        }
    }
}

void StreamKeys::discardTypeAhead() {
    // If the source keeps its bytes, half-decoded ones must stay too.
    if (!bytes_.discard()) return;
    decoder_.clear();
    if (converter_) converter_->clear();
}

bool StreamKeys::undecided() const {
    return decoder_.undecided() || (converter_ && converter_->holding());
}

void StreamKeys::feed(const std::string& bytes) {
    decoder_.feed(converter_ ? converter_->convert(bytes) : bytes);
}

void StreamKeys::timeout() {
    // Flushed first, so the decoder's timeout covers the held bytes as well.
    if (converter_) decoder_.feed(converter_->flush());
    decoder_.timeout();
}

}  // namespace wheelfit
