// The input script and the command-line values: any text is read or refused without a crash, and what is
// accepted is within its promised range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/command_line_checks.h"
#include "fuzz_support.h"
#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view spans the raw input with no terminator added; it can be empty or contain zero
    // bytes, so the parsers must go by its length.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::InputEvent> events;
    std::string error;
    if (platform::ParseInputScript(text, events, error)) {
        // Comparing each event with the one before is enough to prove the whole list is in time
        // order; equal times pass, and i == 0 skips the missing predecessor.
        for (size_t i = 0; i < events.size(); ++i) {
            FUZZ_CHECK(std::isfinite(events[i].time) && events[i].time >= 0);
            FUZZ_CHECK(i == 0 || events[i - 1].time <= events[i].time);
        }
    } else {
        FUZZ_CHECK(!error.empty());
    }
    // The same text goes to every parser in turn, and a refusal by one does not end the run.
    platform::Screenshot shot;
    if (platform::ParseScreenshot(text, shot)) FUZZ_CHECK(shot.time >= 0 && !shot.path.empty());
    double seconds = 0;
    if (command_line::ParseSeconds(text, seconds, error))
        FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0 && seconds <= command_line::MAX_SECONDS);
    int width = 0, height = 0, seed = 0;
    if (command_line::ParseSize(text, width, height, error))
        FUZZ_CHECK(width >= 64 && width <= 8192 && height >= 64 && height <= 8192);
    (void)command_line::ParseSeed(text, seed, error);
    return 0;
}
