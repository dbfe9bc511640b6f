// A study's run lines, as a shard's runs.jsonl brings them to a merge: any text is either refused line by
// line with a reason or summed into a report's figures without throwing, and the figures stay in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/simulator.h"
#include "app/study_report.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (size_t start = 0, nl; start < text.size(); start = nl + 1) {
        nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        int career = -1, run = -1;
        std::string error;
        if (RunKey(line, career, run, error)) {
            FUZZ_CHECK(career >= 0 && run >= 0);
        } else {
            FUZZ_CHECK(!error.empty());
        }
        lines.push_back(std::move(line));
    }
    StudySummary s = SummariseStudy(lines);
    FUZZ_CHECK(s.runs >= 0 && s.careers >= 0 && s.careers <= s.runs);
    FUZZ_CHECK(s.chapterOneBeaten >= 0 && s.chapterOneBeaten <= 1);
    FUZZ_CHECK(s.deathsByStage.size() == 21);
    return 0;
}
