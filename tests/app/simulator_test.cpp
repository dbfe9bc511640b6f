// A balance study plays the same runs from the same seed whatever the process, the number of workers or
// the split into shards; it starts careers from a given save; and Ctrl-C leaves its finished runs readable.
#include "app/simulator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <thread>

#include "items/loot_manager.h"
#include "save/save_load_manager.h"
#include "scenarios/harness.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch directory and two ways to play: Career runs one career inside the test
// process, while Simulate and Start launch the built program. Comparing their output shows whether
// the process matters.
class Study : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and a random number keep test processes running side by side out of each
        // other's directories.
        dir = fs::temp_directory_path() /
              ("quiver-study-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code form does not throw on a file system error, so a failed clean-up cannot
        // fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The program is expected next to the test binary, so the working directory does not matter.
    static std::string Exe() { return (fs::canonical("/proc/self/exe").parent_path() / "quiver").string(); }
    /// Runs `quiver simulate` with `args`; its exit code, and what it said in `said` when given.
    int Simulate(const std::string& args, std::string* said = nullptr) {
        const fs::path err = dir / "stderr.txt";
        std::string command =
            Exe() + " simulate --no-progress " + args + " >/dev/null 2>'" + err.string() + "'";
        int status = std::system(command.c_str());
        if (said) *said = Read(err);
        // std::system returns a wait status, not an exit code; -1 stands for a command that did
        // not exit normally and matches no code the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A missing file gives an empty list, so callers check the number of lines before relying on
    // them.
    static std::vector<std::string> LinesOf(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    /// The ids of the children of `pid`.
    static std::vector<pid_t> Children(pid_t pid) {
        // Linux lists children per thread; this reads the main thread's list, and gives an empty
        // result once the process has gone.
        std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        std::vector<pid_t> ids;
        for (pid_t id; in >> id;) ids.push_back(id);
        return ids;
    }
    /// Starts `quiver simulate` with `args` in a process group of its own; its id.
    pid_t Start(const std::vector<std::string>& args) {
        pid_t pid = fork();
        if (pid == 0) {
            // A group of its own keeps signals meant for the study away from the test runner.
            setpgid(0, 0);
            // The array borrows its strings from `args`, which stays alive until execv replaces
            // the process.
            std::vector<const char*> argv = {"quiver", "simulate", "--no-progress"};
            for (const auto& a : args) argv.push_back(a.c_str());
            argv.push_back(nullptr);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(Exe().c_str(), const_cast<char* const*>(argv.data()));
            // Reached only when execv fails. _exit skips the exit handlers and buffers inherited
            // from the test process, which would otherwise run twice.
            _exit(127);
        }
        // Set on both sides of the fork, so the group exists whichever process runs first.
        setpgid(pid, pid);
        return pid;
    }
    /// Runs finished so far in the worker files of the study in `out`.
    static size_t Finished(const fs::path& out) {
        size_t n = 0;
        std::error_code ec;
        // With the error code, a directory that does not exist yet counts as having no files, so
        // this can be polled from the moment the study starts.
        for (const auto& e : fs::directory_iterator(out, ec))
            if (e.path().filename().string().rfind(".worker-", 0) == 0) {
                std::string part = Read(e.path());
                // Each finished run ends in a newline, so a line still being written is not
                // counted.
                n += static_cast<size_t>(std::count(part.begin(), part.end(), '\n'));
            }
        return n;
    }
    // Gives an empty string when the file cannot be opened, so a missing report shows up as a
    // failed text search.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // `name` becomes the career's data directory. Two calls need different names to start from
    // separate data, and a test can open the directory afterwards.
    std::vector<std::string> Career(const StudyOptions& o, int career, const std::string& name) {
        std::vector<std::string> lines;
        PlayCareer(o, career, (dir / name).string(), [&](const std::string& l) { lines.push_back(l); });
        return lines;
    }
    fs::path dir;
};

}  // namespace

TEST(ShardRange, SlicesCoverEveryCareerOnceInNearlyEqualParts) {
    struct Case {
        int careers, shards;
    } cases[] = {{10, 1}, {10, 3}, {1000, 7}, {2, 5}, {0, 2}};
    // Slices are half-open and must join up: each starts where the one before ended, and the last
    // ends at the career count. For 10 careers in 3 shards that allows sizes of 4, 3 and 3; 2 in 5
    // leaves three shards empty.
    for (const auto& c : cases) {
        int next = 0, smallest = 1 << 30, largest = 0;
        for (int k = 1; k <= c.shards; ++k) {
            auto [first, last] = ShardRange(c.careers, k, c.shards);
            EXPECT_EQ(first, next) << c.careers << " in " << c.shards << ", shard " << k;
            next = last;
            smallest = std::min(smallest, last - first);
            largest = std::max(largest, last - first);
        }
        EXPECT_EQ(next, c.careers);
        EXPECT_LE(largest - smallest, 1);
    }
    // Shards count from 1, so 0 of 2 and 3 of 2 both lie outside and give the empty range.
    EXPECT_EQ(ShardRange(10, 0, 2), std::make_pair(0, 0)) << "an impossible shard plays nothing";
    EXPECT_EQ(ShardRange(10, 3, 2), std::make_pair(0, 0));
}

TEST_F(Study, ACareerReplaysExactlyInOneProcessAndInOthersWhateverTheWorkersAndShards) {
    StudyOptions o;
    o.careers = 3;
    o.runsPerCareer = 1;
    o.seed = 42;
    auto first = Career(o, 1, "a");
    auto again = Career(o, 1, "b");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, again) << "the same career twice in one process";
    EXPECT_NE(first, Career(o, 2, "c")) << "another career is another player";

    // The same three careers are played with one worker, with three, and in two shards; only the
    // split changes, so runs.jsonl must match byte for byte.
    const std::string common = "--careers 3 --runs-per-career 1 --seed 42 ";
    ASSERT_EQ(Simulate(common + "--jobs 1 --out " + (dir / "one").string()), 0);
    ASSERT_EQ(Simulate(common + "--jobs 3 --out " + (dir / "three").string()), 0);
    const std::string whole = Read(dir / "one" / "runs.jsonl");
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 3);
    EXPECT_EQ(whole, Read(dir / "three" / "runs.jsonl")) << "one worker or three";
    // Links the two ways to play: the line made inside this process must appear unchanged in the
    // file of a separate one.
    EXPECT_NE(whole.find(first[0] + "\n"), std::string::npos)
        << "a worker process plays career 1 as this one";
    EXPECT_TRUE(fs::exists(dir / "one" / "report.md"));
    EXPECT_TRUE(fs::exists(dir / "one" / "stage_of_death.png"));

    ASSERT_EQ(Simulate(common + "--jobs 2 --shard 1/2 --out " + (dir / "s1").string()), 0);
    ASSERT_EQ(Simulate(common + "--jobs 2 --shard 2/2 --out " + (dir / "s2").string()), 0);
    const std::string s1 = (dir / "s1" / "runs.jsonl").string(), s2 = (dir / "s2" / "runs.jsonl").string();
    // The shards are passed in reverse, so the merge has to restore career order itself to equal
    // the whole study.
    ASSERT_EQ(Simulate("--merge " + s2 + " " + s1 + " --out " + (dir / "merged").string()), 0);
    EXPECT_EQ(Read(dir / "merged" / "runs.jsonl"), whole) << "shards merged in any order";
    EXPECT_NE(Simulate("--merge " + s1 + " " + s1 + " --out " + (dir / "twice").string()), 0)
        << "a shard merged twice is refused";
}

TEST_F(Study, CareersStartFromAGivenSave) {
    fs::path save = dir / "save";
    {
        // The inner scope ends this game before Career starts another from the copied save.
        GameHarness g;
        ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
        auto& items = SaveLoadManager::instance->playerItemData;
        for (ItemType type : {ItemType::BOW, ItemType::CLOAK, ItemType::HAT, ItemType::ARMBAND})
            items.EquipItem(LootManager::GetItem(20, type, ItemRarity::EPIC));
        SaveLoadManager::instance->SavePlayerItemData();
        g.Boot();  // closes the store
        fs::create_directories(save);
        // Copied only after the store is closed, so the new career starts from the finished save
        // on disk.
        fs::copy(g.dir, save, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    StudyOptions o;
    o.runsPerCareer = 1;
    o.startFrom = save.string();
    auto lines = Career(o, 0, "career");
    ASSERT_EQ(lines.size(), 1u);
    auto run = nlohmann::json::parse(lines[0]);
    // Shows that the equipped items came across: the four put on above are level 20, and the
    // career must report that level.
    EXPECT_DOUBLE_EQ(run["gearLevel"].get<double>(), 20);
    EXPECT_EQ(run["chapter"], 1);
}

TEST_F(Study, CtrlCLeavesTheFinishedRunsReadable) {
    const fs::path out = dir / "study";
    pid_t pid = fork();
    if (pid == 0) {
        // The study needs its own group because the signal below goes to a whole group, which must
        // not include the test itself.
        setpgid(0, 0);
        execl(Exe().c_str(), "quiver", "simulate", "--no-progress", "--careers", "40", "--runs-per-career",
              "10", "--jobs", "2", "--out", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    setpgid(pid, pid);
    // Wait until the workers have finished a few runs (their own files), then press Ctrl-C: the terminal
    // signals the whole group.
    auto finished = [&] {
        // Reads exactly the two files that `--jobs 2` makes; one that does not exist yet reads as
        // empty and adds 0.
        size_t n = 0;
        for (int j = 0; j < 2; ++j) {
            std::string part = Read(out / (".worker-" + std::to_string(j) + ".jsonl"));
            n += static_cast<size_t>(std::count(part.begin(), part.end(), '\n'));
        }
        return n;
    };
    // Waits up to 1200 × 100 ms, two minutes, for three finished runs, so the interruption lands
    // in the middle of the work.
    for (int i = 0; i < 1200 && finished() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GE(finished(), 3u) << "the study never got going";
    // A negative id signals the process group, so the parent and its workers get SIGINT together,
    // as from a terminal.
    kill(-pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 + 2, the shell's usual code for a program ended by SIGINT. WIFEXITED above also
    // requires that the study exited by itself and was not killed by the signal.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::ifstream runs(out / "runs.jsonl");
    std::string line;
    int count = 0;
    while (std::getline(runs, line)) {
        // Parsing without exceptions turns a half-written line into a discarded value, so the
        // failure can show the line.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("stage"));
        count++;
    }
    EXPECT_GE(count, 3);
    // 40 careers of 10 runs make 400; fewer shows that the interruption cut the study short.
    EXPECT_LT(count, 400) << "the study really stopped";
    EXPECT_NE(Read(out / "report.md").find("This study was interrupted"), std::string::npos)
        << "the report says it holds only part of the study";
    EXPECT_EQ(nlohmann::json::parse(Read(out / "study.json"))["interrupted"], true);
}

TEST_F(Study, AGreedyCareerSpendsAndWearsItsLootAndANoneCareerLeavesItAll) {
    for (const char* policy : {"greedy", "none"}) {
        SCOPED_TRACE(policy);
        const bool greedy = std::string(policy) == "greedy";
        StudyOptions o;
        o.runsPerCareer = 3;
        o.seed = 7;
        o.metaPolicy = policy;
        auto lines = Career(o, 0, policy);
        ASSERT_EQ(lines.size(), 3u);
        // Three runs leave time between them for spending, so the first and last lines show what
        // the policy did with the loot.
        auto first = nlohmann::json::parse(lines.front()), last = nlohmann::json::parse(lines.back());
        ASSERT_GT(last["playerLevel"].get<int>(), 1) << "the career earned levels";
        const auto& meta = last["meta"];
        if (greedy) {
            EXPECT_GT(last["gearLevel"].get<double>(), first["gearLevel"].get<double>())
                << "the loot is worn from the next run on";
            EXPECT_GT(meta["equipped"].get<int>(), 0);
            EXPECT_GT(meta["talents"].get<int>(), 0);
        } else {
            EXPECT_EQ(last["gearLevel"], first["gearLevel"]);
            for (const char* done : {"equipped", "upgrades", "dismantled", "crafted", "talents", "ads"})
                EXPECT_EQ(meta[done].get<int>(), 0) << done;
        }

        // The career's stored documents hold what was done: the game started on them agrees.
        const std::string careerDir = (dir / policy).string();
        // Opens the career's own data directory in a real game, so the counts in the run lines are
        // checked against what was saved.
        GameHarness g(1280, 720, 1, [&](AppOptions& a) { a.dataDir = careerDir; });
        ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
        const auto& record = SaveLoadManager::instance->playerData;
        const int learned = std::accumulate(record.talentPoints.begin(), record.talentPoints.end(), 0);
        const ItemPtr& bow = SaveLoadManager::instance->playerItemData.equippedItems[0];
        ASSERT_TRUE(bow);
        if (greedy) {
            // The total over the saved talents must equal the count in the last line, so that
            // count has to run over the whole career and not over one run.
            EXPECT_EQ(learned, meta["talents"].get<int>()) << "every point learned was stored";
            // Either sign will do: the bow may have gained a level or hold upgrades that have not
            // yet made one.
            EXPECT_TRUE(bow->level > 1 || bow->currentUpgradeCount > 0) << "the starting bow was bettered";
        } else {
            EXPECT_EQ(learned, 0);
            // Points left unspent show that the career had something to spend and that the policy
            // held back.
            EXPECT_GT(record.unSpentTalentPoints, 0);
            EXPECT_EQ(bow->level, 1);
            EXPECT_EQ(bow->currentUpgradeCount, 0);
        }
    }
}

TEST_F(Study, AVariedStudyPlaysTheSameCareersUnderEachValueAndComparesThem) {
    const std::string common = "--careers 3 --runs-per-career 1 --seed 42 --jobs 3 ";
    // The plain study is the yardstick: the same careers and seed, without a variation.
    ASSERT_EQ(Simulate(common + "--out " + (dir / "plain").string()), 0);
    ASSERT_EQ(Simulate(common + "--vary enemy_hp_multiplier=1,3 --out " + (dir / "varied").string()), 0);
    const auto plain = LinesOf(dir / "plain" / "runs.jsonl");
    const auto first = LinesOf(dir / "varied" / "enemy_hp_multiplier=1" / "runs.jsonl");
    const auto tougher = LinesOf(dir / "varied" / "enemy_hp_multiplier=3" / "runs.jsonl");
    ASSERT_EQ(plain.size(), 3u);
    // A variation at the game's own value must change nothing, so adding `--vary` by itself cannot
    // disturb the random sequence.
    EXPECT_EQ(first, plain) << "the game's own value plays the plain study's very runs";
    ASSERT_EQ(tougher.size(), 3u);
    EXPECT_NE(tougher, plain) << "enemies with three times the health change the runs";
    for (size_t i = 0; i < plain.size(); ++i) {
        auto a = nlohmann::json::parse(plain[i]), b = nlohmann::json::parse(tougher[i]);
        // Equal seeds make the studies comparable career by career: a difference comes from the
        // varied value, not from other players.
        EXPECT_EQ(a["seed"], b["seed"]) << "career " << i << " is the same player under both values";
    }
    const std::string report = Read(dir / "varied" / "report.md");
    EXPECT_NE(report.find("## win rate of a chapter-1 run"), std::string::npos);
    EXPECT_NE(report.find("difference to `enemy_hp_multiplier=1`"), std::string::npos);
    EXPECT_NE(report.find("`enemy_hp_multiplier=3` |"), std::string::npos);

    // The same comparison of two finished studies; studies of other seeds are refused.
    ASSERT_EQ(Simulate("--compare " + (dir / "plain").string() + " " +
                       (dir / "varied" / "enemy_hp_multiplier=3").string() + " --out " +
                       (dir / "compared").string()),
              0);
    EXPECT_NE(Read(dir / "compared" / "report.md").find("`enemy_hp_multiplier=3` |"), std::string::npos);
    // Seed 43 gives other players, so this study cannot be matched with the plain one and the
    // comparison must fail.
    ASSERT_EQ(Simulate("--careers 3 --runs-per-career 1 --seed 43 --out " + (dir / "other").string()), 0);
    std::string said;
    EXPECT_EQ(Simulate("--compare " + (dir / "plain").string() + " " + (dir / "other").string() + " --out " +
                           (dir / "unpaired").string(),
                       &said),
              1);
    EXPECT_NE(said.find("not paired"), std::string::npos) << said;

    // One row a run in runs.csv, the health lost to each kind a column of its own.
    const auto csv = LinesOf(dir / "plain" / "runs.csv");
    // One heading line and three runs make four lines.
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_NE(csv[0].find(",damage_WARRIOR,"), std::string::npos) << csv[0];
    // Equal comma counts mean that the row has as many columns as the heading, even for kinds that
    // did no damage in the run.
    EXPECT_EQ(std::count(csv[1].begin(), csv[1].end(), ','), std::count(csv[0].begin(), csv[0].end(), ','));
}

TEST_F(Study, BadVariationsAndExistingStudiesAreRefusedBeforeAnythingIsPlayed) {
    // Among the refused values are a single one with nothing to compare, an unknown name, text, a
    // negative multiplier, a fractional revive count and the same value twice.
    for (const char* vary :
         {"enemy_hp_multiplier=1", "enemy_hp=1,2", "enemy_hp_multiplier=1,x", "enemy_hp_multiplier=1,-2",
          "player_revive_count=1,2.5", "chapter_10_level=1,2", "enemy_hp_multiplier=1,1"})
        EXPECT_EQ(Simulate(std::string("--careers 1 --runs-per-career 1 --vary ") + vary + " --out " +
                           (dir / "never").string()),
                  2)
            << vary;
    // Shows that the refusal came before any run was written.
    EXPECT_FALSE(fs::exists(dir / "never" / "runs.jsonl"));

    const std::string out = "--careers 2 --runs-per-career 1 --out " + (dir / "study").string();
    ASSERT_EQ(Simulate(out), 0);
    // Kept to prove that the refused study below changes nothing in the existing file.
    const std::string before = Read(dir / "study" / "runs.jsonl");
    std::string said;
    EXPECT_EQ(Simulate("--careers 1 --runs-per-career 1 --out " + (dir / "study").string(), &said), 2);
    EXPECT_NE(said.find("--force"), std::string::npos) << said;
    EXPECT_EQ(Read(dir / "study" / "runs.jsonl"), before) << "the refused study left the first one alone";
    EXPECT_EQ(
        Simulate("--merge " + (dir / "study" / "runs.jsonl").string() + " --out " + (dir / "study").string()),
        2)
        << "a merge into a study is refused too";
    EXPECT_EQ(Simulate("--careers 1 --runs-per-career 1 --force --out " + (dir / "study").string()), 0);
    // One line means that `--force` replaced the two earlier runs; adding to them would have given
    // three.
    EXPECT_EQ(LinesOf(dir / "study" / "runs.jsonl").size(), 1u);
    EXPECT_NE(Read(dir / "study" / "report.md").find("## What was studied"), std::string::npos);
}

TEST_F(Study, AMergeOfADamagedRunsFileNamesTheLineAtFault) {
    const std::string good = R"({"career":0,"run":0,"seed":5,"chapter":1,"stage":3,"won":false})";
    struct Case {
        const char* what;
        std::string second;
    } cases[] = {
        {"a career that is text", R"({"career":"1","run":0})"
                                  "\n"},
        {"a career that is null", R"({"career":null,"run":0})"
                                  "\n"},
        {"a career of 1e20", R"({"career":1e20,"run":0})"
                             "\n"},
        {"a negative run", R"({"career":1,"run":-1})"
                           "\n"},
        {"no career", R"({"run":0})"
                      "\n"},
        {"not JSON", "{\"career\":1,\n"},
        {"a line cut short", R"({"career":1,"run":0})"},
        {"a chapter that is text", R"({"career":1,"run":0,"chapter":"x"})"
                                   "\n"},
        {"health lost that is text", R"({"career":1,"run":0,"damageTaken":{"WARRIOR":"q"}})"
                                     "\n"},
        {"a relic that is a number", R"({"career":1,"run":0,"relics":[1]})"
                                     "\n"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "runs.jsonl";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the merge reads it.
        std::ofstream(file, std::ios::trunc) << good << "\n" << c.second;
        std::string said;
        EXPECT_EQ(Simulate("--merge " + file.string() + " --out " + (dir / "merged").string(), &said), 1)
            << c.what;
        // The message must give the path and the line as `file:2:`, the form in which compilers
        // point at a place.
        EXPECT_NE(said.find(file.string() + ":2:"), std::string::npos) << c.what << ": " << said;
        EXPECT_FALSE(fs::exists(dir / "merged" / "runs.jsonl")) << c.what;
    }
}

TEST_F(Study, AKilledWorkerIsReportedAndAKilledParentTakesItsWorkersAlong) {
    {
        const fs::path out = dir / "worker";
        pid_t pid = Start({"--careers", "6", "--runs-per-career", "3", "--jobs", "2", "--out", out.string()});
        ASSERT_GT(pid, 0);
        // Waits up to 1200 × 50 ms, one minute, for a finished run, so the worker killed below is
        // already at work.
        for (int i = 0; i < 1200 && Finished(out) < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto workers = Children(pid);
        ASSERT_EQ(workers.size(), 2u);
        // SIGKILL cannot be caught, so the worker has no chance to report; the parent has to
        // notice the loss by itself.
        kill(workers[0], SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "a study that lost careers does not pass for a whole one";
        const auto runs = LinesOf(out / "runs.jsonl");
        // Six careers shared by two workers are three each, and 3 × 3 runs make 9. The dead worker
        // may add some finished runs but cannot reach the full 18.
        EXPECT_GE(runs.size(), 9u) << "the living worker's three careers are all there";
        EXPECT_LT(runs.size(), 18u);
        const std::string report = Read(out / "report.md");
        EXPECT_NE(report.find("lost careers"), std::string::npos);
        auto header = nlohmann::json::parse(Read(out / "study.json"));
        ASSERT_FALSE(header["lostCareers"].empty());
        // Careers are dealt out in turn, so one worker holds the even numbers and the other the
        // odd ones. The first lost career tells which worker died, and the rest must match it.
        const int parity = header["lostCareers"][0].get<int>() % 2;
        for (const auto& c : header["lostCareers"])
            EXPECT_EQ(c.get<int>() % 2, parity)
                << "one worker plays every other career; only its own are lost";
    }
    {
        const fs::path out = dir / "parent";
        // 400 runs are far more than can finish during the wait, so the workers still have plenty
        // to do when the parent dies.
        pid_t pid =
            Start({"--careers", "40", "--runs-per-career", "10", "--jobs", "2", "--out", out.string()});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 1200 && Finished(out) < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto workers = Children(pid);
        ASSERT_EQ(workers.size(), 2u);
        // The parent cannot tidy up after SIGKILL, so the workers have to end without being told
        // by it.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The workers end with their parent (they are our grandchildren: look for them by id).
        auto alive = [&] {
            int n = 0;
            for (pid_t w : workers) {
                std::ifstream stat("/proc/" + std::to_string(w) + "/stat");
                std::string line;
                std::getline(stat, line);
                // The state letter follows the name in brackets. The name may itself hold
                // brackets, so the last one is sought: in `12 (quiver) S` the letter stands two
                // places after it.
                const size_t close = line.rfind(')');
                // A missing entry or state Z counts as ended: a zombie has stopped running and
                // only waits to be collected.
                n += !line.empty() && close != std::string::npos && line.size() > close + 2 &&
                     line[close + 2] != 'Z';
            }
            return n;
        };
        for (int i = 0; i < 600 && alive() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(alive(), 0) << "workers played on after their parent was killed";
        for (pid_t w : workers) kill(w, SIGKILL);  // never leave one behind, whatever happened
    }
}

TEST_F(Study, WithoutATerminalTheProgressIsPlainLinesAndNoTimeLeftBeforeARunHasEnded) {
    const fs::path err = dir / "progress.txt";
    // Built by hand because Simulate passes `--no-progress`, which would silence the very output
    // under test.
    const std::string command = Exe() + " simulate --careers 2 --runs-per-career 1 --jobs 2 --out '" +
                                (dir / "study").string() + "' >/dev/null 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string said = Read(err);
    EXPECT_EQ(said.find('\r'), std::string::npos) << "no bar redrawn in place in a file";
    // Starts a terminal control sequence, such as one for colour or cursor movement, which would
    // clutter a plain file.
    EXPECT_EQ(said.find("\x1b["), std::string::npos);
    // rfind from position 0 tests the beginning only: the first line must show no runs, a rate of
    // 0.0 and dashes for the time, since there is no finished run to estimate from.
    EXPECT_EQ(said.rfind("0/2 runs  0.0 runs/s  --:-- left\n", 0), 0u) << said;
    EXPECT_NE(said.find("2/2 runs"), std::string::npos) << said;
}
