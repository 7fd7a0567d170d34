#include "plaz/model/repo/git/git_fixture.h"

#include "plaz/model/repo/git/HSCPlazGitLog.h"
#include "plaz/model/repo/git/HSCPlazGitPace.h"
#include "plaz/model/repo/git/HSCPlazGitRunner.h"
#include "support/HUTEnv.h"

#include <chrono>
#include <thread>

namespace {

const std::string off = "config --replace-all http.sslVerify false\n";
const std::string on = "config --replace-all http.sslVerify true\n";

class GitRunner : public GitTest {
protected:
    std::string run(const std::string& command, bool internal = false, const std::string& log = "") {
        const std::string thrown =
            thrownBy([&] { EXPECT_EQ(HSCPlazGit::exec_git({command}, work, internal, log), 0); });
        // What every run leaves as it was, however it ended.
        EXPECT_EQ(HUTSysCall::getCurrDir(), temp.path("cwd"));
        EXPECT_EQ(ComMsgMgr::getVerbosity(), 0);
        EXPECT_FALSE(HUTFile::exists(work + "/git_fork.log"));
        return thrown;
    }
    const std::string work = temp.makeDir("work");
};

// Fault: a passing network hiccup fails the whole operation, or scares the user.
TEST_F(GitRunner, CommandThatFailsOnceSucceedsSilently) {
    replaceGit("[ $(wc -l < " + temp.path("calls") + ") -ge 2 ] || { echo 'fatal: hiccup'; exit 1; }; echo done");
    EXPECT_EQ(run("fetch", false, temp.path("log")), "nothing");
    EXPECT_EQ(takeCalls(), "fetch\nfetch\n") << "a directory without .git has no bracket";
    EXPECT_EQ(takeIds(), Names{});
    EXPECT_EQ(readFile(temp.path("log")), "done\n") << "the caller's log stays";
}

// Faults: a third try, unsorted or repeated lines, warnings taken for errors, a token in the message.
TEST_F(GitRunner, CommandThatFailsTwiceReportsItsErrorLines) {
    replaceGit(
        "printf 'error: b\\nxx FATAL: a\\nwarning: c\\nerror: b\\nfatal: no https://me:secret@host/x\\n'; exit 3");
    EXPECT_EQ(run("https://me:secret@host/x"), "17-1587");
    EXPECT_EQ(takeCalls(), "https://me:secret@host/x\nhttps://me:secret@host/x\n");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].args[0].find("git.exe https://***"), std::string::npos) << messages[0].args[0];
    EXPECT_EQ(messages[0].args[1], "error: b\nfatal: no https://***@host/x\nxx FATAL: a\n");
    EXPECT_EQ(takeIds(), Names{"17-1990"});
    replaceGit("echo 'warning: only'; exit 1");
    EXPECT_EQ(run("fetch"), "17-1587");
    EXPECT_EQ(takeIds(), Names{}) << "nothing to tell but the exception";
}

// Faults: twice the time for a server that is silent, a limit that nobody is told of, nor how to raise it.
TEST_F(GitRunner, TimeThatIsUpIsNotSpentTwice) {
    replaceGit("sleep 60");
    setParam("plaz.gitTimeout", "1");
    EXPECT_EQ(run("fetch"), "17-1587");
    EXPECT_EQ(takeCalls(), "fetch\n");
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[1].args, (Names{"fetch", work, "1"}));
    EXPECT_EQ(takeIds(), (Names{"17-1990", "17-2275"}));
}

// Faults: a slow transfer that is waited for, git's own work that is taken for one; what a broken one has left taken
// for a beginning, so that a server which takes its time is given up.
TEST_F(GitRunner, PaceIsThatOfOneTransfer) {
    const auto write = [this](const char* name) {
        temp.write(std::string("work/.git/objects/pack/tmp_pack_") + name, std::string(100, 'x'));
    };
    write("old");
    HSCPlazGitPace pace(work + "/.git", 1);
    const auto mayGoOn = [&pace](bool isBusy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return pace.mayGoOn([isBusy] { return isBusy; });
    };
    EXPECT_TRUE(mayGoOn(false));
    write("new");
    EXPECT_TRUE(mayGoOn(true));
    EXPECT_FALSE(mayGoOn(false));
}

// Fault: verification stays off, is switched without access, the one way or the other, or a command runs outside the
// bracket.
TEST_F(GitRunner, TlsBracketSurroundsEachCommand) {
    temp.makeDir("work/.git");
    replaceGit("[ $1 != bad ]");
    const auto calls = [this](const char* command, bool internal) {
        run(command, internal);
        return takeCalls();
    };
    EXPECT_EQ(calls("good", false), off + "good\n" + on);
    EXPECT_EQ(calls("bad", false), off + "bad\nbad\n" + on);
    EXPECT_EQ(calls("good", true), "good\n");
    setParam("plaz.enableGitAccess", "false");
    EXPECT_EQ(calls("good", false), "good\n");
}

// Faults: git runs in the wrong place, a missing git goes unnoticed, another product looks in the wrong place; the git
// of the search path is not to be had, or one of the current directory is, or a file that is no program.
TEST_F(GitRunner, NothingRunsWithoutProgramOrDirectory) {
    replaceGit("");
    EXPECT_EQ(thrownBy([this] { HSCPlazGit::exec_git({"clean"}, temp.path("missing"), false, ""); }), "17-1587");
    EXPECT_EQ(takeIds(), Names{"17-1990"});
    EXPECT_EQ(takeCalls(), "");
    env.set("GDA_TPS_DIR", temp.makeDir("empty"));
    EXPECT_EQ(run("fetch"), "17-1928");
    env.set("GDA_PRODUCT_NAME", "kvq");
    env.set("HOMEDRIVE", temp.path("drive"));
    env.set("GDA_DEVKIT", "kit");
    EXPECT_EQ(HSCPlazGit::getGitExePath(), temp.path("drive/cygwin/kit/win64/git-2.45.0/cmd/git.exe"));
    EXPECT_EQ(run("fetch"), "17-1928");
    const HSCPlazGitAnswer answer = HSCPlazGitRunner::ask({"x"}, work);
    EXPECT_NE(answer.getReason().find("plaz.useGitOnSearchPath"), std::string::npos) << answer.getReason();
    EXPECT_EQ((HSCPlazGitAnswer{1, "fatal: no.\nfatal: never."}.getReason()), "fatal: no.; fatal: never");
    setParam("plaz.useGitOnSearchPath", "true");
    for (const char* dir : {"cwd", "bin"}) writeScript(std::string(dir) + "/git.exe", "");
    temp.write("plain/git", "no program");
    const std::string separator = test_system::pathListSeparator;
    env.set("PATH",
            "." + separator + temp.path("plain") + separator + temp.path("bin") + separator + HUTEnv::getEnv("PATH"));
    EXPECT_EQ(HSCPlazGit::getGitExePath(), temp.path("bin/git.exe"));
    EXPECT_EQ(run("fetch"), "nothing");
}

// Fault: a current directory that is gone stops every command, or sends one elsewhere.
TEST_F(GitRunner, RunsWithoutCurrentDirectory) {
    replaceGit("pwd");
    HUTFile::rmRecursive(temp.path("cwd"));
    const std::string out = temp.path("out");
    std::uint32_t status = 1;
    EXPECT_EQ(HSCPlazGit::exec_git({"x"}, work, false, out), 0);
    EXPECT_EQ(readFile(out), test_system::toShellName(work) + "\n");
    EXPECT_EQ(HSCPlazGit::exec_git_win(HSCPlazGit::getGitExePath() + " x", work, out, status), 0);
    EXPECT_EQ(readFile(out), test_system::toShellName(work) + "\n");
    EXPECT_EQ(thrownBy([this] { HSCPlazGit::exec_git({"x"}, temp.path("missing"), false, ""); }), "17-1587");
    EXPECT_EQ(takeIds(), Names{"17-1990"});
    EXPECT_EQ(HUTSysCall::getCurrDir(), "");
}

// Faults: what the user has set for git, or wants to be asked, reaches our commands; git trusts other directories, too.
TEST_F(GitRunner, EnvironmentIsOfOurMaking) {
    replaceGit("env > " + temp.path("env"));
    env.set("GIT_DIR", "/elsewhere");
    for (const char* kept : {"GIT_SSL_CAPATH", "GIT_SSL_CAINFO", "GIT_SSL_NO_VERIFY"}) env.set(kept, "/bundle");
    env.set("GIT_ASKPASS", "/dialog");
    const auto seen = [this](const std::string& line) {
        return ("\n" + readFile(temp.path("env"))).find("\n" + line) != std::string::npos;
    };
    run("fetch");
    for (const char* line :
         {"GIT_SSL_CAPATH=/bundle\n", "GIT_TERMINAL_PROMPT=0\n", "GIT_ASKPASS=\n", "GCM_INTERACTIVE=never\n",
          "GIT_ASK_YESNO=false\n", "GIT_CONFIG_GLOBAL=/dev/null\n", "LC_ALL=C.UTF-8\n",
          "GIT_SSH_COMMAND=ssh -oBatchMode=yes\n", "GIT_ALLOW_PROTOCOL=file:git:http:https:ssh\n"})
        EXPECT_TRUE(seen(line)) << line;
    for (const char* dropped : {"GIT_DIR=", "GIT_SSL_CAINFO=", "GIT_SSL_NO_VERIFY="})
        EXPECT_FALSE(seen(dropped)) << dropped;
    setParam("plaz.enableAskPassForPrivateRepo", "true");
    run("fetch");
    EXPECT_TRUE(seen("GIT_ASKPASS=/dialog\n") && !seen("GCM_INTERACTIVE=") && !seen("GIT_DIR="));
    if (!test_system::makeLink(temp.path("area"), temp.path("link"))) return;
    git.exec_git({"fetch"}, temp.path("link"), true, "");
    for (const std::string& line : {"1=" + temp.path("area"), "2=" + temp.path("link")})
        EXPECT_TRUE(seen("GIT_CONFIG_VALUE_" + line + "\n")) << line;
    EXPECT_TRUE(seen("GIT_CONFIG_KEY_2=safe.directory\n") && !seen("GIT_CONFIG_KEY_3=safe.directory\n"));
}

// Fault: a command in a directory that lost its .git works on a repository around it.
TEST_F(GitRunner, RepositoryAroundTheDirectoryIsLeftAlone) {
    GitRepo(temp.path()).write("precious", "x").commit();
    EXPECT_EQ(run("status"), "17-1587");
}

// Faults: arguments torn apart or run by a shell, one output stream lost, a status mixed up with a failed start, a
// process that nothing ends.
TEST_F(GitRunner, DirectRunnerTellsHowItWent) {
    const std::string out = temp.path("out");
    std::uint32_t status = 0;
    const auto run = [&](const std::string& line, const std::string& dir) {
        return HSCPlazGit::exec_git_win(line, dir, out, status);
    };
    // Where each stream has a pipe of its own, either may come first.
    const auto isWritten = [&out](const std::string& output, const std::string& errors) {
        const std::string text = readFile(out);
        return text == output + errors || text == errors + output;
    };
    const std::string tool = temp.path("a dir/tool");
    writeScript("a dir/tool", "pwd; echo \"$#:$1:$2\" >&2; exit 127");
    EXPECT_EQ(run(tool + " $(x)  \"b  c\"", temp.path("area")), 0);
    EXPECT_EQ(status, 127U);
    EXPECT_TRUE(isWritten(test_system::toShellName(temp.path("area")) + "\n", "2:$(x):b  c\n")) << readFile(out);
    EXPECT_EQ(run("\"" + tool + "\" \"\" y", ""), 0);
    EXPECT_TRUE(isWritten(test_system::toShellName(temp.path("cwd")) + "\n", "2::y\n")) << readFile(out);
    for (const std::string& line : {std::string(), temp.path("missing") + " x"}) EXPECT_EQ(run(line, ""), -4);

    writeScript("slow", "echo x > " + temp.path("started") + "; sleep 60");
    std::thread user([this] {
        while (!HUTFile::exists(temp.path("started"))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        HUTFork::interruptAll();
    });
    EXPECT_EQ(run(temp.path("slow"), ""), 0);
    user.join();
    HUTFork::clearInterrupt();
    EXPECT_EQ(status, static_cast<std::uint32_t>(HUTFork::interrupted));
}

// Faults: an error text without end that fills a message, or hides git's last words; a server's want of memory that is
// taken for ours.
TEST(GitLog, EndlessTextIsCut) {
    std::string text;
    for (int line = 0; line < 1000; ++line) text += "remote: error: " + std::string(5000, 'x') + "\n";
    const std::vector<std::string> lines = HSCPlazGitLog::getErrorLines(text + "fatal: end\n");
    EXPECT_TRUE(lines.size() == 100 && lines[0].size() == 4000 && lines.back() == "fatal: end");
    for (const char* ours : {"fatal: Out of memory, malloc failed", "error: index-pack died of signal 9"})
        EXPECT_TRUE(HSCPlazGitLog::tellsOfMemory(std::string("x\n") + ours)) << ours;
    for (const char* theirs : {"remote: fatal: Out of memory", "fatal: remote error: out of memory", "fatal: no"})
        EXPECT_FALSE(HSCPlazGitLog::tellsOfMemory(theirs)) << theirs;
}

// Fault: a path that git would take for a pattern checks out something else.
TEST(GitLog, SparsePatternMeansThePathAlone) {
    EXPECT_EQ(HSCPlazGitLog::toSparsePattern("boards/a b"), "boards/a b");
    EXPECT_EQ(HSCPlazGitLog::toSparsePattern("!a!*[1]?\\b "), "\\!a!\\*\\[1]\\?/b\\ ");
}

} // namespace
