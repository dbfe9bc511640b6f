#include "app/simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;
using namespace platform;

namespace {

volatile sig_atomic_t interrupted = 0;
void OnInterrupt(int) {
    interrupted = 1;
}

/// splitmix64: a well-mixed 64-bit value from any input, so neighbouring careers get unrelated seeds.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// Unscaled seconds between runs with no pointer event after which a career is stuck on a screen.
constexpr double STUCK_SECONDS = 120;

std::string RunLine(const RunRecord& r, int career, int run, int seed, const MetaPolicyTally& meta) {
    nlohmann::json j;
    j["career"] = career;
    j["run"] = run;
    j["seed"] = seed;
    j["chapter"] = r.chapter;
    j["stage"] = r.stageReached;
    j["won"] = r.won;
    j["causeOfDeath"] = r.causeOfDeath.empty() ? nlohmann::json() : nlohmann::json(r.causeOfDeath);
    j["time"] = std::round(r.time * 1000) / 1000;
    j["gold"] = r.gold;
    j["experience"] = r.experience;
    j["shards"] = r.shards;
    if (r.itemRarity)
        j["item"] = {{"rarity", *r.itemRarity}, {"type", *r.itemType}, {"level", r.itemLevel}};
    else
        j["item"] = nullptr;
    j["relics"] = r.relicsTaken;
    j["playerLevel"] = r.playerLevel;
    j["gearLevel"] = r.gearLevel;
    nlohmann::json damage = nlohmann::json::object();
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
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

void DrawProgress(size_t done, size_t total, double elapsed) {
    constexpr int WIDTH = 30;
    double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    int filled = static_cast<int>(fraction * WIDTH);
    double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
    char bar[WIDTH + 1];
    for (int i = 0; i < WIDTH; ++i) bar[i] = i < filled ? '#' : '.';
    bar[WIDTH] = 0;
    std::fprintf(stderr, "\r[%s] %zu/%zu runs  %.1f runs/s  %d:%02d left ", bar, done, total, rate,
                 static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
}

/// One worker: plays every `stride`-th career of [first, last) from `offset`, appending to `path`.
void Work(const StudyOptions& o, int first, int last, int offset, int stride, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "%s cannot be written\n", path.c_str());
        return;
    }
    log::SetQuiet(true);
    for (int c = first + offset; c < last; c += stride) {
        fs::path dir = fs::path(o.outDir) / ".careers" / ("career-" + std::to_string(c));
        std::error_code ec;
        fs::remove_all(dir, ec);
        PlayCareer(o, c, dir.string(), [fd](const std::string& line) { AppendLine(fd, line); });
        fs::remove_all(dir, ec);
    }
    ::close(fd);
}

}  // namespace

int CareerSeed(uint64_t studySeed, int career) {
    return static_cast<int>(Mix(Mix(studySeed) ^ static_cast<uint64_t>(career)) & 0x7FFFFFFF) | 1;
}

std::pair<int, int> ShardRange(int careers, int k, int m) {
    if (m < 1 || k < 1 || k > m || careers < 0) return {0, 0};
    auto at = [&](int i) { return static_cast<int>(static_cast<long long>(careers) * i / m); };
    return {at(k - 1), at(k)};
}

int PlayCareer(const StudyOptions& o, int career, const std::string& workDir,
               const std::function<void(const std::string&)>& onRun) {
    std::error_code ec;
    fs::create_directories(workDir, ec);
    if (!o.startFrom.empty()) {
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
    settings.seed = static_cast<uint64_t>(seed);
    settings.metaPolicy = MetaPolicy::Parse(o.metaPolicy).value_or(MetaPolicy::Kind::Greedy);
    AutoplayArcher archer(settings);
    RunObserver observer;
    int runs = 0;
    double since = Time::unscaledTime;
    while (runs < o.runsPerCareer) {
        archer.Step(app.host());
        app.Frame();
        observer.Step();
        if (auto r = observer.TakeFinished()) {
            onRun(RunLine(*r, career, runs, seed, archer.meta.tally));
            runs++;
            since = Time::unscaledTime;
        } else if (!observer.InRun() &&
                   Time::unscaledTime - std::max(since, archer.meta.lastInputAt) > STUCK_SECONDS) {
            // Nothing on the screens between runs could be tapped: the career ends with a "stuck" run.
            log::Error("Career {} is stuck between runs after run {}", career, runs);
            RunRecord stuck;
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
            log::Error("Career {} stopped: run {} had not ended after {} s", career, runs, o.maxRunSeconds);
            break;
        }
    }
    return runs;
}

std::vector<std::string> ReadRunLines(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::pair<int, int>, std::string>> keyed;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::string line = text.substr(start, nl - start);
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.contains("career") || !j.contains("run")) {
                log::Error("{}: a damaged run line is skipped", path);
                continue;
            }
            keyed.push_back({{j["career"].get<int>(), j["run"].get<int>()}, std::move(line)});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    lines.reserve(keyed.size());
    for (auto& [key, line] : keyed) lines.push_back(std::move(line));
    return lines;
}

namespace {

int WriteMerged(const std::vector<std::string>& lines, const std::string& outDir) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::string path = (fs::path(outDir) / "runs.jsonl").string();
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines) out << l << '\n';
        if (!out) {
            std::fprintf(stderr, "%s cannot be written\n", path.c_str());
            return 1;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s cannot be written: %s\n", path.c_str(), ec.message().c_str());
        return 1;
    }
    return WriteStudyReport(lines, outDir) ? 0 : 1;
}

}  // namespace

int RunStudy(const StudyOptions& options) {
    // The workers log quietly: without assets every career would end at once and the study report nothing.
    StudyOptions o = options;
    o.assetsDir = Resources::Locate(options.assetsDir);
    if (o.assetsDir.empty()) return 1;  // Locate has said why
    auto [first, last] = ShardRange(o.careers, o.shardIndex, o.shardCount);
    int careers = last - first;
    int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min(jobs, std::max(careers, 1)));
    std::error_code ec;
    fs::create_directories(fs::path(o.outDir) / ".careers", ec);
    if (ec) {
        std::fprintf(stderr, "%s cannot be made: %s\n", o.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    std::vector<std::string> parts;
    std::vector<pid_t> workers;
    for (int j = 0; j < jobs; ++j) {
        parts.push_back((fs::path(o.outDir) / (".worker-" + std::to_string(j) + ".jsonl")).string());
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // A worker stopped by Ctrl-C dies at once: every run it finished is already a whole line.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            Work(o, first, last, j, jobs, parts.back());
            std::fflush(nullptr);
            _exit(0);
        }
        if (pid < 0) {
            std::fprintf(stderr, "A worker could not be started\n");
            break;
        }
        workers.push_back(pid);
    }
    const size_t total = static_cast<size_t>(careers) * static_cast<size_t>(o.runsPerCareer);
    const auto start = std::chrono::steady_clock::now();
    // The workers are looked at often, so that a study ends when its last worker does; the bar, which
    // reads every worker's file, is drawn four times a second.
    auto nextDraw = start;
    size_t running = workers.size();
    while (running > 0) {
        for (pid_t& pid : workers) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                running--;
            }
        }
        if (interrupted)
            for (pid_t pid : workers)
                if (pid > 0) kill(pid, SIGINT);
        const auto now = std::chrono::steady_clock::now();
        if (o.progress && (now >= nextDraw || running == 0)) {
            size_t done = 0;
            for (const auto& p : parts) done += CountLines(p);
            DrawProgress(done, total, std::chrono::duration<double>(now - start).count());
            nextDraw = now + std::chrono::milliseconds(250);
        }
        if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (o.progress) std::fprintf(stderr, "\n");
    auto lines = ReadRunLines(parts);
    int rc = WriteMerged(lines, o.outDir);
    for (const auto& p : parts) fs::remove(p, ec);
    fs::remove_all(fs::path(o.outDir) / ".careers", ec);
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr,
                 "%zu runs in %.1f s with %d workers (peak memory of a worker %ld MB); %s/report.md\n",
                 lines.size(), elapsed, jobs, usage.ru_maxrss / 1024, o.outDir.c_str());
    if (interrupted) {
        std::fprintf(stderr, "Interrupted: the %zu finished runs are kept\n", lines.size());
        return 130;
    }
    return rc;
}

int MergeStudies(const std::vector<std::string>& inputs, const std::string& outDir) {
    auto lines = ReadRunLines(inputs);
    std::set<std::pair<int, int>> seen;
    for (const auto& l : lines) {
        auto j = nlohmann::json::parse(l);
        if (!seen.insert({j["career"].get<int>(), j["run"].get<int>()}).second) {
            std::fprintf(stderr,
                         "Run %d of career %d is in more than one input; were the shards overlapping?\n",
                         j["run"].get<int>(), j["career"].get<int>());
            return 1;
        }
    }
    return WriteMerged(lines, outDir);
}
