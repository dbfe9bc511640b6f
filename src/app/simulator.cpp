/*
 * Plays many automated careers of the game without a screen and turns their runs into JSON lines,
 * a CSV file and reports. RunStudy makes one pass, or one for each varied value; a pass forks
 * workers that append finished runs to files of their own, which the parent counts for the
 * progress display and reads once the workers have ended. A career's seed depends on the study
 * seed and the career number alone, so shards and worker counts do not alter it. MergeStudies
 * joins shards and CompareStudies pairs two studies, both reading their run files strictly. The
 * `interrupted` flag links the signal handler to the parent's loops and exit codes.
 */
#include "app/simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "app/app.h"
#include "app/study_report.h"
#include "autoplay/autoplay_archer.h"
#include "autoplay/run_observer.h"
#include "enemies/enemy_kinds.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A signal handler may do very little safely, so it just stores to this flag and the parent's
// loops poll it. RunStudy clears it before installing the handler; the workers go back to the
// default signal action instead.
volatile sig_atomic_t interrupted = 0;
void OnInterrupt(int) {
    interrupted = 1;
}

/// splitmix64: a well-mixed 64-bit value from any input, so neighbouring careers get unrelated seeds.
uint64_t Mix(uint64_t x) {
    // The shifts and multiplications below map 0 to 0, so this addition is what gives input 0 a
    // mixed result. Each step can be undone, hence two different inputs cannot yield the same
    // 64-bit output.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// Unscaled seconds between runs with no pointer event after which a career is stuck on a screen.
constexpr double STUCK_SECONDS = 120;

// Builds the object that RunKey later checks. `career` and `run` count from 0 and together form
// the key by which lines are sorted and duplicates found. dump() without an indent escapes line
// breaks inside strings, so one run stays on one line.
std::string RunLine(const RunRecord& r, int career, int run, int seed, const MetaPolicyTally& meta) {
    nlohmann::json j;
    j["career"] = career;
    j["run"] = run;
    j["seed"] = seed;
    j["chapter"] = r.chapter;
    j["stage"] = r.stageReached;
    j["tenStages"] = RemoteConfigManager::is10Stage;
    j["won"] = r.won;
    j["causeOfDeath"] = r.causeOfDeath.empty() ? nlohmann::json() : nlohmann::json(r.causeOfDeath);
    j["time"] = std::round(r.time * 1000) / 1000;
    j["gold"] = r.gold;
    j["experience"] = r.experience;
    j["shards"] = r.shards;
    // The rarity decides for both: itemType is dereferenced without a test of its own, so whoever
    // fills the record must set the two together.
    if (r.itemRarity)
        j["item"] = {{"rarity", *r.itemRarity}, {"type", *r.itemType}, {"level", r.itemLevel}};
    else
        j["item"] = nullptr;
    j["relics"] = r.relicsTaken;
    j["playerLevel"] = r.playerLevel;
    j["gearLevel"] = r.gearLevel;
    nlohmann::json damage = nlohmann::json::object();
    // The index into damageTaken is the numeric EnemyType. Kinds that dealt no damage are left
    // out, and a run without damage gives an empty object, not null, because `damage` starts as an
    // object.
    for (size_t i = 0; i < r.damageTaken.size(); ++i)
        if (r.damageTaken[i] > 0)
            damage[std::string(EnemyTypeName(static_cast<EnemyType>(i)))] =
                std::round(r.damageTaken[i] * 100) / 100;
    j["damageTaken"] = damage;
    // What the player had done between runs over the career, up to this run's end.
    j["meta"] = {{"equipped", meta.itemsEquipped},   {"upgrades", meta.upgrades},
                 {"dismantled", meta.dismantles},    {"crafted", meta.crafts},
                 {"talents", meta.talentsLearned},   {"ads", meta.adsTaken},
                 {"popupsClosed", meta.popupsClosed}};
    return j.dump();
}

/// Appends one line with a single write, so that a worker stopped at any moment leaves whole lines.
void AppendLine(int fd, const std::string& line) {
    // The newline joins the text before the write, so that no gap between two calls can leave a
    // complete line without its end.
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may accept fewer bytes than asked. If it takes 300 of 500, p moves on by 300 and
        // the loop offers the remaining 200.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Counts newlines, so a line still being written does not count as a finished run. A file that
// cannot be opened gives 0, which matters because the parent may draw before a worker has created
// its file.
size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

/// The progress of a study: a bar that fits the terminal's width on a terminal, else a plain line every
/// tenth of the study (and at the end). The time left shows only once a run has finished.
class Progress {
  public:
    explicit Progress(size_t total) : total(total), terminal(::isatty(STDERR_FILENO)) {}
    void Draw(size_t done, double elapsed, bool last) {
        // Stays 0 until a run has finished, which keeps the division below from dividing by zero.
        const double rate = elapsed > 0 && done > 0 ? static_cast<double>(done) / elapsed : 0;
        char left[32] = "--:-- left";
        if (rate > 0) {
            // The comparison keeps the unsigned subtraction from wrapping. With 30 of 120 runs
            // done in 60 s the rate is 0.5, so the 90 runs left take 180 s and show as "3:00
            // left".
            long seconds = static_cast<long>(static_cast<double>(total > done ? total - done : 0) / rate);
            std::snprintf(left, sizeof left, "%ld:%02ld left", seconds / 60, seconds % 60);
        }
        char figures[128];
        std::snprintf(figures, sizeof figures, " %zu/%zu runs  %.1f runs/s  %s", done, total, rate, left);
        if (!terminal) {
            // With 50 runs the step is 5, so a line appears when done / 5 changes. If the last
            // line was printed at 10 and the study ends at 12, both give 2, and the test of `last`
            // and lastDone still lets the final figure through. lastStep starts at the largest
            // value, so that the first call prints.
            const size_t step = std::max<size_t>(1, total / 10);
            if (done / step == lastStep && !(last && done != lastDone)) return;
            lastStep = done / step;
            lastDone = done;
            std::fprintf(stderr, "%s\n", figures + 1);
            return;
        }
        struct winsize ws {};
        // When the terminal does not tell its size, 80 columns are assumed.
        int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
        // Three columns are set aside: two for the brackets and one left free at the edge, so that
        // the line does not wrap and the carriage return finds its start again. With 80 columns
        // and 45 characters of figures the bar is 32 cells wide; below 5 cells it is left out.
        int width = std::clamp(columns - 3 - static_cast<int>(std::strlen(figures)), 0, 40);
        std::string line = "\r";
        if (width >= 5) {
            const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
            const int filled = static_cast<int>(fraction * width);
            line += "[" + std::string(static_cast<size_t>(filled), '#') +
                    std::string(static_cast<size_t>(width - filled), '.') + "]";
        }
        line += figures;
        // The size includes the carriage return, so a cut line shows one character less than the
        // terminal is wide.
        if (static_cast<int>(line.size()) > columns) line.resize(static_cast<size_t>(std::max(columns, 1)));
        // The escape sequence erases from the cursor to the end of the line, which removes what a
        // longer earlier drawing left there.
        std::fprintf(stderr, "%s\x1b[K%s", line.c_str(), last ? "\n" : "");
        std::fflush(stderr);
    }

  private:
    size_t total;
    bool terminal;
    size_t lastStep = static_cast<size_t>(-1), lastDone = static_cast<size_t>(-1);
};

/// One worker: plays every `stride`-th career of [first, last) from `offset`, appending to `path`.
void Work(const StudyOptions& o, int first, int last, int offset, int stride, const std::string& path,
          pid_t parent) {
    // O_TRUNC drops what an earlier study left under this name, and O_APPEND puts each write at
    // the end of the file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "%s cannot be written\n", path.c_str());
        return;
    }
    log::SetQuiet(true);
    // With careers 10 to 19 and a stride of 3, the worker at offset 1 plays 11, 14 and 17.
    // PlayStudy repeats this arithmetic to find the careers of a dead worker, so the two must
    // change together.
    for (int c = first + offset; c < last; c += stride) {
        if (::getppid() != parent) break;  // the study is gone: nobody would read these runs
        fs::path dir = fs::path(o.outDir) / ".careers" / ("career-" + std::to_string(c));
        std::error_code ec;
        // A save left from an earlier study would give the career a head start, so the folder is
        // cleared before playing. Clearing it again afterwards keeps the disk use to the careers
        // now being played.
        fs::remove_all(dir, ec);
        PlayCareer(o, c, dir.string(), [fd](const std::string& line) { AppendLine(fd, line); });
        fs::remove_all(dir, ec);
    }
    ::close(fd);
}

}  // namespace

namespace {

/// Puts the remote value `key` = `value` (JSON text, checked by ParseVary) in force. Without a remote
/// configuration address the game keeps its built-in values, so the study sets the one it varies after
/// the manager has put them in place, and before every frame after that.
void ApplyTuning(const std::string& key, const std::string& value) {
    const auto v = nlohmann::json::parse(value, nullptr, false);
    // Booleans and numbers share one double: `true` becomes 1 here and turns back into a flag
    // through `x != 0` below. A key that matches no branch changes nothing.
    const double x = v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.is_number() ? v.get<double>() : 0;
    using R = RemoteConfigManager;
    if (key == "enemy_hp_multiplier")
        R::enemyHpMultiplier = static_cast<float>(x);
    else if (key == "enemy_damage_multiplier")
        R::enemyDamageMultiplier = static_cast<float>(x);
    else if (key == "enemy_move_speed")
        R::enemyMoveSpeedMultiplier = static_cast<float>(x);
    else if (key == "player_hp_multiplier")
        R::playerHpMultiplier = static_cast<float>(x);
    else if (key == "player_stamina_regen_multiplier")
        R::playerStaminaMultiplier = static_cast<float>(x);
    else if (key == "chapter_10_level")
        R::is10Stage = x != 0;
    else if (key == "player_revive_count")
        R::playerReviveCount = static_cast<int>(x);
    else if (key == "relic_refresh_max_count")
        R::relicRefreshCount = static_cast<int>(x);
}

}  // namespace

const std::vector<std::string>& TunableKeys() {
    // These names must match the branches in ApplyTuning. ParseVary takes a key as a positive
    // number unless it names it as a flag or a count, so a new key of those kinds needs an entry
    // there as well.
    static const std::vector<std::string> keys = {
        "enemy_hp_multiplier",  "enemy_damage_multiplier",         "enemy_move_speed",
        "player_hp_multiplier", "player_stamina_regen_multiplier", "chapter_10_level",
        "player_revive_count",  "relic_refresh_max_count"};
    return keys;
}

// Splits "enemy_hp_multiplier=0.5,1,2" into the key and the texts "0.5", "1" and "2". The values
// stay text because they also name folders and label the report. When false is returned, `error`
// tells why, and `key` and `values` may already be partly filled.
bool ParseVary(const std::string& text, std::string& key, std::vector<std::string>& values,
               std::string& error) {
    const size_t eq = text.find('=');
    // Without an equals sign this takes the whole text as the key, and the test of `eq` below
    // refuses it even if that key exists.
    key = text.substr(0, eq);
    values.clear();
    const auto& keys = TunableKeys();
    if (eq == std::string::npos || std::find(keys.begin(), keys.end(), key) == keys.end()) {
        error = "--vary wants KEY=V1,V2,... with KEY one of";
        for (const auto& k : keys) error += " " + k;
        return false;
    }
    std::string rest = text.substr(eq + 1);
    for (size_t start = 0;;) {
        size_t comma = rest.find(',', start);
        std::string v = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto j = nlohmann::json::parse(v, nullptr, false);
        const bool flag = key == "chapter_10_level",
                   count = key == "player_revive_count" || key == "relic_refresh_max_count";
        // The kind is tested before the value is read, so a count refuses both 2.5 and true, and
        // the flag refuses 1. An empty piece, such as the one after the comma in "1,2,", does not
        // parse and is refused too.
        const bool fits = j.is_discarded() ? false
                          : flag           ? j.is_boolean()
                          : count ? j.is_number_integer() && j.get<int64_t>() >= 1 && j.get<int64_t>() <= 1000
                                  : j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() > 0 &&
                                        j.get<double>() <= 1000;
        if (v.empty() || !fits) {
            error = "--vary " + key + ": '" + v + "' is not " +
                    (flag    ? "true or false"
                     : count ? "a whole number from 1 to 1000"
                             : "a number above 0 and up to 1000");
            return false;
        }
        // The same text twice would mean the same folder twice, and the second pass would replace
        // the first. The comparison is of text, so 1 and 1.0 count as two values.
        if (std::find(values.begin(), values.end(), v) != values.end()) {
            error = "--vary " + key + ": " + v + " is given twice";
            return false;
        }
        values.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (values.size() < 2) {
        error = "--vary " + key + " needs at least two values to compare";
        return false;
    }
    return true;
}

// Serves as folder name and as label in the report, for example "enemy_move_speed=1.5".
std::string TuningFolder(const std::string& key, const std::string& value) {
    return key + "=" + value;
}

int CareerSeed(uint64_t studySeed, int career) {
    // The study seed is mixed before the career number joins it; otherwise study 1 with career 2
    // and study 2 with career 1 would both give 3 and share a seed. The mask keeps 31 bits, so the
    // int is not negative, and the last bit is set so that the seed cannot be 0.
    return static_cast<int>(Mix(Mix(studySeed) ^ static_cast<uint64_t>(career)) & 0x7FFFFFFF) | 1;
}

// Cuts the careers into m neighbouring ranges, the end being exclusive. Ten careers in three
// shards give 0 to 3, 3 to 6 and 6 to 10: each shard starts where the one before ends, so none is
// lost or played twice. The product is taken in long long because careers * i could overflow an
// int. Arguments out of range give an empty range.
std::pair<int, int> ShardRange(int careers, int k, int m) {
    if (m < 1 || k < 1 || k > m || careers < 0) return {0, 0};
    auto at = [&](int i) { return static_cast<int>(static_cast<long long>(careers) * i / m); };
    return {at(k - 1), at(k)};
}

// Returns the number of runs handed to onRun, counting a closing "stuck" record; a run stopped by
// the time limit is not reported. If the app does not start the result is 0.
int PlayCareer(const StudyOptions& o, int career, const std::string& workDir,
               const std::function<void(const std::string&)>& onRun) {
    std::error_code ec;
    fs::create_directories(workDir, ec);
    if (!o.startFrom.empty()) {
        // SQLite may hold recent changes in the -wal file that are not yet in the main one, so the
        // files are copied together. Those that do not exist are passed over.
        for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
            fs::path from = fs::path(o.startFrom) / name;
            if (fs::exists(from))
                fs::copy_file(from, fs::path(workDir) / name, fs::copy_options::overwrite_existing, ec);
            if (ec) log::Error("Starting save {} could not be copied: {}", from.string(), ec.message());
        }
    }
    const int seed = CareerSeed(o.seed, career);
    AppOptions options;
    options.host.headless = true;
    options.host.neverDraws = true;
    options.seed = seed;
    options.dataDir = workDir;
    options.assetsDir = o.assetsDir;
    // Careers measure the game's balance: no advertisement interrupts a run or pays a reward.
    options.serviceSettings = {"adFillRate=0"};
    App app(options);
    if (!app.ok()) return 0;
    AutoplaySettings settings;
    settings.skill = o.skill;
    settings.relicPolicy = o.relicPolicy;
    // The game and the archer share one seed, which is the one written into the run line.
    settings.seed = static_cast<uint64_t>(seed);
    // A text that does not parse as a policy falls back to Greedy.
    settings.metaPolicy = MetaPolicy::Parse(o.metaPolicy).value_or(MetaPolicy::Kind::Greedy);
    AutoplayArcher archer(settings);
    RunObserver observer;
    int runs = 0;
    // The end of the last reported run, or the start of the career; both time limits below count
    // from it.
    double since = Time::unscaledTime;
    auto tune = [&] {
        if (!o.tuningKey.empty()) ApplyTuning(o.tuningKey, o.tuningValue);
    };
    while (runs < o.runsPerCareer) {
        // The archer acts before the frame, so that the frame can handle its input, and the
        // observer looks after it. The tuning is set on both sides, because the frame itself may
        // put the manager's own values back.
        archer.Step(app.host());
        tune();
        app.Frame();
        tune();
        observer.Step();
        // The idle time counts from the later of the last run's end and the last input. If a run
        // ended at 500 s and the last tap came at 560 s, the career is stuck once the clock passes
        // 680 s.
        if (auto r = observer.TakeFinished()) {
            onRun(RunLine(*r, career, runs, seed, archer.meta.tally));
            runs++;
            since = Time::unscaledTime;
        } else if (!observer.InRun() &&
                   Time::unscaledTime - std::max(since, archer.meta.lastInputAt) > STUCK_SECONDS) {
            // Nothing on the screens between runs could be tapped: the career ends with a "stuck" run.
            log::Error("Career {} is stuck between runs after run {}", career, runs);
            RunRecord stuck;
            // PlayStudy looks for this very word to tell a career that ended early from one that a
            // dead worker cut short.
            stuck.causeOfDeath = "stuck";
            stuck.time = Time::unscaledTime - since;
            if (auto* save = SaveLoadManager::instance) {
                stuck.chapter = save->playerData.currentChapter;
                stuck.playerLevel = save->playerData.currentLevel;
            }
            onRun(RunLine(stuck, career, runs, seed, archer.meta.tally));
            runs++;
            break;
        } else if (Time::unscaledTime - since > o.maxRunSeconds) {
            // The limit also covers the time spent on screens before the run, since it counts from
            // the end of the previous one.
            log::Error("Career {} stopped: run {} had not ended after {} s", career, runs, o.maxRunSeconds);
            break;
        }
    }
    return runs;
}

// Gives the key of a line and checks the rest through RunLineProblem, whose empty text means that
// nothing is wrong. `career` may be set even when false is returned, so the outputs count only on
// success.
bool RunKey(const std::string& line, int& career, int& run, std::string& error) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto whole = [&](const char* name, int& out) {
        auto it = j.find(name);
        if (it == j.end()) {
            error = std::string("no '") + name + "'";
            return false;
        }
        // The integer test comes before the value is read, so 3.0 is refused. The upper bound is
        // the largest int, which makes the cast below exact.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 0x7FFFFFFF) {
            error = std::string("'") + name + "' is " + it->dump() + ", not a whole number from 0";
            return false;
        }
        out = static_cast<int>(it->get<int64_t>());
        return true;
    };
    if (!whole("career", career) || !whole("run", run)) return false;
    error = RunLineProblem(j);
    return error.empty();
}

namespace {

using KeyedLines = std::vector<std::pair<std::pair<int, int>, std::string>>;

/// Reads the run lines of `paths` into `keyed`. Lenient (a worker's own files): lines that are not runs
/// are logged and skipped. Strict (shards to merge): the first such line, or a last line without its
/// newline, is named in `error` and false is returned.
bool ReadKeyed(const std::vector<std::string>& paths, bool strict, KeyedLines& keyed, std::string& error) {
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path + " cannot be read";
            if (strict) return false;
            continue;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        int number = 0;
        for (; start < text.size(); ++number) {
            size_t nl = text.find('\n', start);
            // A last piece without a newline may be half a line from a worker that was stopped. It
            // is not even parsed: strict reading fails on it, lenient reading drops it without a
            // message.
            const bool torn = nl == std::string::npos;
            std::string line = text.substr(start, torn ? std::string::npos : nl - start);
            start = torn ? text.size() : nl + 1;
            int career = 0, run = 0;
            std::string why;
            if (torn) why = "the last line is cut short (no newline)";
            // The empty branch lets a damaged line fall through to the handling below, with `why`
            // filled in by RunKey; a good line leaves through `continue`.
            if (!torn && !RunKey(line, career, run, why)) {
            } else if (!torn) {
                keyed.push_back({{career, run}, std::move(line)});
                continue;
            }
            if (strict) {
                error = path + ":" + std::to_string(number + 1) + ": " + why;
                return false;
            }
            if (!torn) log::Error("{}:{}: a damaged run line is skipped ({})", path, number + 1, why);
        }
    }
    // Sorting by career and run makes the result independent of how the careers were spread over
    // workers. It also brings equal keys next to each other, which the duplicate check in
    // MergeStudies relies on.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Moves the texts out, so the lines in `keyed` must not be used afterwards.
std::vector<std::string> Unkeyed(KeyedLines& keyed) {
    std::vector<std::string> lines;
    lines.reserve(keyed.size());
    for (auto& [key, line] : keyed) lines.push_back(std::move(line));
    return lines;
}

/// The study folders a --force may replace, and a refusal without it.
bool HoldsStudy(const std::string& outDir) {
    for (const char* name : {"runs.jsonl", "report.md", "study.json"})
        if (fs::exists(fs::path(outDir) / name)) return true;
    return false;
}

// True means that the caller must stop; the callers then return 2, apart from the 1 they use for
// other failures.
bool RefuseExisting(const std::string& outDir, bool force) {
    if (force || !HoldsStudy(outDir)) return false;
    std::fprintf(stderr, "%s already holds a study; choose another --out, or --force to replace it\n",
                 outDir.c_str());
    return true;
}

std::string NowUtc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    // The text goes to a neighbouring file that is then renamed over the target. Within one folder
    // the rename replaces the old file in a single step, so a reader finds either the old text or
    // the new one.
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which pushes buffered text into the
        // file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "%s cannot be written\n", path.c_str());
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s cannot be written: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

int WriteMerged(const std::vector<std::string>& lines, const std::string& outDir, const StudyHeader& header) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    if (!WriteText(fs::path(outDir) / "runs.jsonl", text)) return 1;
    if (!WriteText(fs::path(outDir) / "study.json", header.ToJson().dump(2) + "\n")) return 1;
    bool ok = WriteRunsCsv(lines, outDir);
    // The call stands before `&& ok` so that the report is written even when the CSV file failed.
    ok = WriteStudyReport(lines, outDir, header) && ok;
    return ok ? 0 : 1;
}

StudyHeader HeaderOf(const StudyOptions& o, int workers) {
    StudyHeader h;
    h.careers = o.careers;
    h.runsPerCareer = o.runsPerCareer;
    h.seed = o.seed;
    h.skill = o.skill;
    h.relicPolicy = o.relicPolicy.ToString();
    h.metaPolicy = o.metaPolicy;
    h.tuning = o.tuningKey.empty() ? "" : TuningFolder(o.tuningKey, o.tuningValue);
    h.shard = std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount);
    h.version = GameVersion();
    h.commit = SourceCommit();
    h.started = NowUtc();
    h.workers = workers;
    return h;
}

/// One pass of a study (one tuning) into `o.outDir`. The exit code.
int PlayStudy(const StudyOptions& o) {
    auto [first, last] = ShardRange(o.careers, o.shardIndex, o.shardCount);
    int careers = last - first;
    // hardware_concurrency may return 0 when the number is not known, hence the lower bound of 1.
    int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // More workers than careers would have nothing to do: 16 jobs for 3 careers become 3. An empty
    // shard still gets one worker, which plays nothing.
    jobs = std::max(1, std::min(jobs, std::max(careers, 1)));
    std::error_code ec;
    fs::create_directories(fs::path(o.outDir) / ".careers", ec);
    if (ec) {
        std::fprintf(stderr, "%s cannot be made: %s\n", o.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    StudyHeader header = HeaderOf(o, jobs);
    if (!o.tuningKey.empty())
        std::fprintf(stderr, "Playing %s into %s\n", header.tuning.c_str(), o.outDir.c_str());

    std::vector<std::string> parts;
    std::vector<pid_t> workers;
    const pid_t parent = ::getpid();
    for (int j = 0; j < jobs; ++j) {
        parts.push_back((fs::path(o.outDir) / (".worker-" + std::to_string(j) + ".jsonl")).string());
        // Text waiting in the stdio buffers would be copied into the child and printed twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // A worker stopped by Ctrl-C dies at once: every run it finished is already a whole line. It
            // also dies with its parent, which alone would read its runs.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the parent ended before prctl took effect, no death signal would come; the
            // changed parent id reveals that case.
            if (::getppid() != parent) _exit(1);
            Work(o, first, last, j, jobs, parts.back(), parent);
            // _exit skips the usual clean-up, which belongs to the parent's copy of the program,
            // so the buffers are flushed by hand.
            std::fflush(nullptr);
            _exit(0);
        }
        if (pid < 0) {
            std::fprintf(stderr, "A worker could not be started\n");
            break;
        }
        workers.push_back(pid);
    }
    // The number of runs asked for. Careers that end stuck give fewer, so a complete study can
    // finish below this figure.
    const size_t total = static_cast<size_t>(careers) * static_cast<size_t>(o.runsPerCareer);
    const auto start = std::chrono::steady_clock::now();
    Progress progress(total);
    // The workers are looked at often, so that a study ends when its last worker does; the bar, which
    // reads every worker's file, is drawn four times a second.
    auto nextDraw = start;
    size_t running = workers.size();
    std::vector<int> deadWorkers;
    bool signalled = false;
    while (running > 0) {
        for (size_t w = 0; w < workers.size(); ++w) {
            int status = 0;
            if (workers[w] > 0 && waitpid(workers[w], &status, WNOHANG) == workers[w]) {
                // The mark keeps a collected worker from being waited for or signalled again, as
                // its process id may be reused. The slot stays, because its index is the worker's
                // career offset.
                workers[w] = -1;
                running--;
                const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                // After an interrupt the workers are expected to die by a signal, so they are not
                // counted as dead.
                if (!clean && !interrupted) deadWorkers.push_back(static_cast<int>(w));
            }
        }
        if (interrupted && !signalled) {
            // Ctrl-C in a terminal reaches the workers directly, but a SIGTERM sent to the parent
            // does not. The interrupt is therefore passed on, once.
            signalled = true;
            for (pid_t pid : workers)
                if (pid > 0) kill(pid, SIGINT);
        }
        const auto now = std::chrono::steady_clock::now();
        if (o.progress && (now >= nextDraw || running == 0)) {
            size_t done = 0;
            for (const auto& p : parts) done += CountLines(p);
            progress.Draw(done, std::chrono::duration<double>(now - start).count(), running == 0);
            nextDraw = now + std::chrono::milliseconds(250);
        }
        if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto lines = ReadRunLines(parts);
    // The careers a dead worker left short: fewer runs than asked, and not ended as stuck.
    if (!deadWorkers.empty()) {
        std::map<int, std::pair<int, bool>> played;  // career -> runs, ended stuck
        for (const auto& l : lines) {
            auto j = nlohmann::json::parse(l, nullptr, false);
            auto& p = played[j.value("career", -1)];
            p.first++;
            p.second = p.second || j.value("causeOfDeath", nlohmann::json()) == "stuck";
        }
        // Walks the careers that the dead worker had been given. With 5 runs asked, a career with
        // 3 is lost, while one that ended stuck after 2 is complete.
        for (int w : deadWorkers)
            for (int c = first + w; c < last; c += jobs) {
                auto it = played.find(c);
                if (it == played.end() || (it->second.first < o.runsPerCareer && !it->second.second))
                    header.lostCareers.push_back(c);
            }
        std::sort(header.lostCareers.begin(), header.lostCareers.end());
    }
    header.interrupted = interrupted != 0;
    header.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int rc = WriteMerged(lines, o.outDir, header);
    for (const auto& p : parts) fs::remove(p, ec);
    fs::remove_all(fs::path(o.outDir) / ".careers", ec);
    struct rusage usage {};
    // For children, ru_maxrss is the peak of the largest one waited for, not a sum. Linux gives it
    // in kilobytes, hence the division by 1024.
    getrusage(RUSAGE_CHILDREN, &usage);
    std::fprintf(stderr,
                 "%zu runs in %.1f s with %d workers (peak memory of a worker %ld MB); %s/report.md\n",
                 lines.size(), header.wallSeconds, jobs, usage.ru_maxrss / 1024, o.outDir.c_str());
    if (!deadWorkers.empty()) {
        std::string lost;
        for (int c : header.lostCareers) lost += (lost.empty() ? "" : ", ") + std::to_string(c);
        std::fprintf(stderr,
                     "%zu worker(s) died: careers %s are missing or cut short; the %zu finished runs are "
                     "kept\n",
                     deadWorkers.size(), lost.empty() ? "(none)" : lost.c_str(), lines.size());
        return 1;
    }
    if (interrupted) {
        std::fprintf(stderr, "Interrupted: the %zu finished runs are kept\n", lines.size());
        // The shell's convention for a program ended by Ctrl-C: 128 plus signal number 2.
        return 130;
    }
    return rc;
}

StudyHeader ReadHeader(const fs::path& dir) {
    std::ifstream in(dir / "study.json");
    // Parsing without exceptions turns a missing or damaged file into a default header, so a run
    // file can be used without its study.json.
    auto j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() ? StudyHeader::FromJson(j) : StudyHeader{};
}

}  // namespace

std::vector<std::string> ReadRunLines(const std::vector<std::string>& paths) {
    KeyedLines keyed;
    std::string error;
    // The result is ignored because lenient reading passes over files that cannot be opened, such
    // as that of a worker that never created one.
    ReadKeyed(paths, false, keyed, error);
    return Unkeyed(keyed);
}

int RunStudy(const StudyOptions& options) {
    // The workers log quietly: without assets every career would end at once and the study report nothing.
    StudyOptions o = options;
    if (RefuseExisting(o.outDir, o.force)) return 2;
    o.assetsDir = Resources::Locate(options.assetsDir);
    if (o.assetsDir.empty()) return 1;  // Locate has said why
    // Cleared before the handlers are installed: a signal from an earlier study in this process
    // must not end this one, and one arriving later must not be wiped out.
    interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    if (o.varyValues.empty()) return PlayStudy(o);

    // Every value plays the very same careers (the same seeds), one folder each, then the comparison.
    std::vector<StudyVariant> variants;
    int rc = 0;
    for (const auto& value : o.varyValues) {
        StudyOptions pass = o;
        pass.tuningKey = o.varyKey;
        pass.tuningValue = value;
        pass.outDir = (fs::path(o.outDir) / TuningFolder(o.varyKey, value)).string();
        int passRc = PlayStudy(pass);
        // Keeps the first failure while the remaining values are still played.
        if (passRc != 0 && rc == 0) rc = passRc;
        variants.push_back({TuningFolder(o.varyKey, value), ReadHeader(pass.outDir),
                            ReadRunLines({(fs::path(pass.outDir) / "runs.jsonl").string()})});
        if (interrupted) break;
    }
    StudyHeader top = HeaderOf(o, variants.empty() ? 0 : variants[0].header.workers);
    // This header stands for the values together, so it names no single tuning.
    top.tuning.clear();
    top.interrupted = interrupted != 0;
    // The passes ran one after another, so their times add up.
    for (const auto& v : variants) top.wallSeconds += v.header.wallSeconds;
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    if (!WriteText(fs::path(o.outDir) / "study.json", top.ToJson().dump(2) + "\n") ||
        !WriteComparisonReport(variants, o.outDir))
        rc = rc ? rc : 1;
    std::fprintf(stderr, "Comparison of %zu values: %s/report.md\n", variants.size(), o.outDir.c_str());
    return interrupted ? 130 : rc;
}

int MergeStudies(const std::vector<std::string>& inputs, const std::string& outDir, bool force) {
    if (RefuseExisting(outDir, force)) return 2;
    KeyedLines keyed;
    std::string error;
    if (!ReadKeyed(inputs, true, keyed, error)) {
        std::fprintf(stderr, "%s; nothing is merged\n", error.c_str());
        return 1;
    }
    // Equal keys are neighbours after the sort in ReadKeyed, so comparing each line with the one
    // before finds every duplicate. `inputs` must name at least one file, since the header below
    // starts from the first.
    for (size_t i = 1; i < keyed.size(); ++i)
        if (keyed[i].first == keyed[i - 1].first) {
            std::fprintf(stderr,
                         "Run %d of career %d is in more than one input; were the shards overlapping?\n",
                         keyed[i].first.second, keyed[i].first.first);
            return 1;
        }
    // What was studied comes from the shards' own study.json, when they have one.
    StudyHeader header = ReadHeader(fs::path(inputs[0]).parent_path());
    header.shard = "merged from " + std::to_string(inputs.size()) + " files";
    // These fields are gathered afresh from the inputs. The loop visits the first input again, so
    // without the reset its lost careers would be listed twice.
    header.wallSeconds = 0;
    header.interrupted = false;
    header.lostCareers.clear();
    for (const auto& in : inputs) {
        StudyHeader h = ReadHeader(fs::path(in).parent_path());
        // Shards are taken to run side by side, so the longest one gives the time, unlike the sum
        // in RunStudy.
        header.wallSeconds = std::max(header.wallSeconds, h.wallSeconds);
        header.interrupted = header.interrupted || h.interrupted;
        header.lostCareers.insert(header.lostCareers.end(), h.lostCareers.begin(), h.lostCareers.end());
    }
    return WriteMerged(Unkeyed(keyed), outDir, header);
}

int CompareStudies(const std::string& first, const std::string& second, const std::string& outDir,
                   bool force) {
    if (RefuseExisting(outDir, force)) return 2;
    std::vector<StudyVariant> variants;
    std::map<int, int> seeds;  // career -> seed, of the first study
    for (const auto& dir : {first, second}) {
        KeyedLines keyed;
        std::string error;
        if (!ReadKeyed({(fs::path(dir) / "runs.jsonl").string()}, true, keyed, error)) {
            std::fprintf(stderr, "%s; nothing is compared\n", error.c_str());
            return 1;
        }
        StudyVariant v;
        v.header = ReadHeader(dir);
        v.label = v.header.tuning.empty() ? fs::path(dir).filename().string() : v.header.tuning;
        // A path that ends in a slash has an empty file name, so the path as given becomes the
        // label.
        if (v.label.empty()) v.label = dir;
        v.lines = Unkeyed(keyed);
        for (const auto& l : v.lines) {
            auto j = nlohmann::json::parse(l);
            int career = j["career"].get<int>(), seed = j.value("seed", 0);
            // The first study records a seed for its careers and the second just looks them up. A
            // career found only in the second has no partner and passes without a check.
            auto [it, added] =
                dir == first ? seeds.emplace(career, seed) : std::make_pair(seeds.find(career), false);
            if (dir != first && it != seeds.end() && it->second != seed) {
                std::fprintf(stderr,
                             "Career %d has seed %d in %s but %d in %s: the studies are not paired (same "
                             "--seed wanted)\n",
                             career, it->second, first.c_str(), seed, second.c_str());
                return 1;
            }
            (void)added;
        }
        variants.push_back(std::move(v));
    }
    // Two studies in folders of the same name could not be told apart in the report, so the paths
    // as given take over as labels.
    if (variants[0].label == variants[1].label) {
        variants[0].label = first;
        variants[1].label = second;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    return WriteComparisonReport(variants, outDir) ? 0 : 1;
}
