#include "plaz/model/repo/git/git_fixture.h"

#include "plaz/model/HSCPlazModel.h"
#include "plaz/model/repo/git/HSCPlazGitCredentials.h"
#include "plaz/model/repo/git/HSCPlazGitUpdateCheck.h"
#include "plaz/pref/HSCPlazPathMgr.h"
#include "plaz/tasks/HSCPlazTask.h"
#include "support/HCCXPrefMgr.h"
#include "support/HUTFileLock.h"
#include "support/HUTFork.h"
#include "support/HubOnDisk.h"
#include "support/System.h"

#include <chrono>
#include <thread>

namespace fs = boost::filesystem;

namespace {

constexpr const char* url = "https://host.test/store";
constexpr const char* hubUrl = "https://hub.test/hub";
constexpr const char* realGit = "exec git \"$@\"";

class GitAccess : public GitTest {
protected:
    GitAccess() {
        remote.write("catalog.json", "1").commit();
        hubModel.setRoot("hub");
    }
    void configureCredentials() {
        configure("\"remote_repository\": " + repository(hubUrl, "hub", "s3cr3t-h") + ", \"qstores\": [" +
                  repository(url, "me@x", "s3cr3t/:en") + "]");
    }
    static HSCPlazGitCredentials chooseFor(const std::string& storeType, const std::string& address) {
        return HSCPlazGitCredentials::choose(storeType, address,
                                             HSCPlazMgr::getInstance().getConfigMgr()->getConfigModel());
    }
    bool load(HSCPlazBaseModel& owner) {
        return git.loadCatalog(&owner, HSCPlazMgr::getInstance().getPathMgr(), {"catalog.json"});
    }
    /// Files below the temporary directory that hold the text and that others may read.
    Names exposing(const std::string& text) const {
        Names found;
        for (fs::recursive_directory_iterator file(temp.path()), end; file != end; ++file)
            if (fs::is_regular_file(file->symlink_status()) && test_system::isReadableByOthers(file->path().string()) &&
                readFile(file->path().string()).find(text) != std::string::npos)
                found.push_back(file->path().string());
        return found;
    }
    static std::string config(const std::string& dir) { return readFile(dir + "/.git/config"); }
    Names recordedProxies(const std::string& dir) const {
        Names found;
        std::istringstream words(config(dir));
        for (std::string word, last; words >> word; last = word)
            if (last == "=" && word.find(':') != std::string::npos && word.front() != '+' && word != remote.getDir())
                found.push_back(word);
        return found;
    }

    GitRepo remote{temp.path("remote")};
    HSCPlazModel hubModel;
    const std::string hubStaging = HSCPlazMgr::getInstance().getPathMgr()->getStagingPath("hub");
    const std::string clone = temp.path("clone");
};

// Faults: a token on a command line, in a trace, message or file that others can read; one that is not recorded, or
// recorded but not taken for the store's own, so that each refresh clones again.
TEST_F(GitAccess, CredentialsAreRecordedAndNeverSeen) {
    for (const char* param : {"plaz.enableLog", "plaz.enableDebugGit"}) setParam(param, "true");
    setParam("plaz.http_proxy", "puser:s3cr3t-p@proxy.test:1");
    setParam("plaz.https_proxy", "puser:s3cr3t-p@proxy.test:3");
    configureCredentials();
    model.setUrl(url);
    hubModel.setRemoteRepository(hubUrl);
    // The web's repositories lie on the disk.
    replaceGit("(umask 077; env > " + temp.path("env.") + "$1); case $1 in fetch) exec git fetch " + remote.getDir() +
               " '+refs/heads/*:refs/remotes/origin/*';; " + "ls-remote) exec git ls-remote " + remote.getDir() +
               ";; esac; " + realGit);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load(model) && load(hubModel));
    temp.write("area/.plaz/.index/.git/HEAD", remote.git({"rev-parse", "HEAD"}) + "\n");
    EXPECT_EQ(HSCPlazGit::hasUpdate(index, url, "http://puser:s3cr3t-q@proxy.test:2", ""), 0);
    temp.write("area/.plaz/.index/.git/mark", "");
    EXPECT_TRUE(load(model));
    const std::string calls = takeCalls();
    replaceGit("echo \"fatal: https://me%40x:s3cr3t%2F%3Aen@host.test/\"; exit 1");
    EXPECT_EQ(thrownBy([this] { load(model); }), "17-1587");
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(HSCPlazGit::getRemoteUrl(index), "https://me%40x:s3cr3t%2F%3Aen@host.test/store");
    EXPECT_EQ(recordedProxies(index),
              (Names{"http://puser:s3cr3t-p@proxy.test:1", "https://me%40x:s3cr3t%2F%3Aen@host.test/store",
                     "http://puser:s3cr3t-p@proxy.test:3"}));
    for (const char* command : {"fetch", "ls-remote"}) // git itself knows no https.proxy
        for (const std::string line :
             {"=http.https://host.test/store.proxy\n", "=http://puser:s3cr3t-p@proxy.test:3\n"})
            EXPECT_NE(readFile(temp.path("env.") + command).find(line), std::string::npos) << command << line;
    EXPECT_TRUE(HUTFile::exists(index + "/.git/mark")) << "the working copy was made afresh";
    EXPECT_NE(output.find("Reconstructed git url :https://***@host.test/store"), std::string::npos);
    EXPECT_NE(output.find("Inside cloneRepoForHub - ***"), std::string::npos);
    EXPECT_EQ((output + calls + takeCalls()).find("s3cr3t"), std::string::npos);
    EXPECT_EQ(exposing("s3cr3t"), Names{});
    for (const std::string& dir : {index, hubStaging})
        for (const char* name : {"/.git", "/.git/config"})
            EXPECT_FALSE(test_system::isReadableByOthers(dir + name)) << dir << name;
    for (const auto& message : messages)
        for (const std::string& arg : message.args) EXPECT_EQ(arg.find("s3cr3t"), std::string::npos) << arg;
}

// Faults: a store that sends its URL elsewhere gets somebody's token; the board's own token is not preferred.
TEST_F(GitAccess, CredentialsGoOnlyWhereTheyBelong) {
    configureCredentials();
    EXPECT_EQ(chooseFor("board", url).token, "s3cr3t/:en");
    setParam("plaz.git_user.board_store", "boss");
    const std::tuple<const char*, const char*, const char*> cases[] = {{"", url, "me@x"},
                                                                       {"", "https://other@host.test/store", "me@x"},
                                                                       {"", "https://host.test/other", ""},
                                                                       {"", "https://hub.test/any", "hub"},
                                                                       {"", "http://hub.test/any", ""},
                                                                       {"", "https://hub.test.evil/any", ""},
                                                                       {"", "https://x@evil.test/@hub.test/hub", ""},
                                                                       {"board", "https://any.test/b", "boss"}};
    for (const auto& [storeType, asked, user] : cases) EXPECT_EQ(chooseFor(storeType, asked).userId, user) << asked;
}

// Faults: characters of a token that end the user part early; credentials for a transport that takes none.
TEST(GitUrl, TakesCredentials) {
    const auto withCredentials = [](const char* address, const HSCPlazGitCredentials& credentials) {
        return credentials.putInto(address);
    };
    EXPECT_EQ(withCredentials("https://h/p", {"a:b", "c/@ %\xC3\xA9"}), "https://a%3Ab:c%2F%40%20%25%C3%A9@h/p");
    EXPECT_EQ(withCredentials("HTTP://old:one@h", {"", "t"}), "HTTP://:t@h");
    EXPECT_EQ(withCredentials("https://h/p@q", {"u", ""}), "https://u@h/p@q");
    for (const char* kept : {"ssh://git@h/p", "file:///a@b", "git@h:p", "/a/b"})
        EXPECT_EQ(withCredentials(kept, {"u", "t"}), kept);
    EXPECT_EQ(withCredentials("https://a;b%20:c#d@h", {}), "https://a%3Bb%20:c%23d@h") << "recorded without quotes";
    const auto inUrl = [](const char* text) {
        const auto [user, token] = HSCPlazGitCredentials::inUrl(text);
        return user + " " + token;
    };
    EXPECT_EQ(inUrl("https://me%40x:a%3A:@h/p"), "me@x a::");
    EXPECT_EQ(inUrl("http://u@h") + inUrl("https://h/p@q") + inUrl("ssh://u@h"), "u   ");
    EXPECT_EQ(HSCPlazGitUrl::normalizeProxy("u:a/b@c@proxy:1"), "http://u:a%2Fb%40c@proxy:1");
}

// Faults: a port twice or never, another line taken for the proxy.
TEST(GitUrl, FindsDetectedProxy) {
    const std::pair<const char*, const char*> cases[] = {{"x\nProxy=host\r\nProxy=b\n", "host:8080"},
                                                         {"The Proxy= host:3 ", "host:3"},
                                                         {"Proxy=http://host", "http://host:8080"},
                                                         {"Proxy=http://u:p@host/", "http://u:p@host:8080/"},
                                                         {"Proxy=u:p@host", "http://u:p@host:8080"},
                                                         {"Proxy=[::1]", "[::1]:8080"},
                                                         {"Proxy=", ""},
                                                         {"Proxy=-x", ""},
                                                         {"proxy: none", ""}};
    for (const auto& [output, proxy] : cases) EXPECT_EQ(HSCPlazGitUrl::findProxy(output), proxy) << output;
}

// Faults: another product's proxy, detection for the wrong protocol, over a given proxy or at each refresh, a working
// copy that keeps a proxy which is no longer chosen, a helper's log left behind.
TEST_F(GitAccess, WorkingCopyRecordsTheProxyInForce) {
    env.set("GDA_APPROOT", temp.makeDir("app/share"));
    model.setUrl(remote.getDir());
    replaceGit(realGit);
    writeScript("Solvan/2024.2/tps/win64/git-2.45.0/cmd/git.exe",
                "echo \"$*\" >> " + temp.path("calls") + "\n" + realGit);
    writeScript("Solvan/2024.2/bin/zenproxy.exe", "exit 1");
    HCCXPrefMgr::getInstance().getDefaultXPref().setVal("plaz.http_proxy", {"preferred:1", "other"});
    const std::string secret = "http://u:s3cr3t@c:3";
    const std::tuple<const char*, std::string, const char*, const char*, Names, bool> cases[] = {
        {"Solvan", "", "", "", {}, true},
        {"Solvan", "", "", "none", {}, false},
        {"Solvan", "a:1", "b:2", "none", {"a:1", "b:2"}, true},
        {"Solvan", "a:1", "b:2", "none", {"a:1", "b:2"}, false},
        {"Solvan", "a:1", "", "none", {"a:1"}, true},
        {"solvan", "", "b:2", "found", {"found:8080", "b:2"}, true},
        {"Solvan", "", "b:2", "other", {"found:8080", "b:2"}, false},
        {"Solvan", secret, "", "none", {secret}, true},
        {"Solvan", secret, "", "none", {secret}, false},
        {"KVQ", "a:1", "b:2", "none", {"preferred:1"}, true},
        {"other", "a:1", "b:2", "none", {}, true}};
    for (const auto& [product, http, https, detected, recorded, isChanged] : cases) {
        env.set("GDA_PRODUCT_NAME", product);
        setParam("plaz.http_proxy", http);
        setParam("plaz.https_proxy", https);
        writeScript("app/share/bin/zenproxy.exe",
                    "echo .proxy >> " + temp.path("calls") + "; [ $1 = -exec ] && echo Proxy=" + detected);
        EXPECT_TRUE(load(model));
        EXPECT_EQ(recordedProxies(index), recorded) << product << http << https << detected;
        const std::string calls = takeCalls();
        const bool isSet = calls.find(".proxy") != std::string::npos;
        EXPECT_EQ(isSet, isChanged) << product << http << https << detected;
        EXPECT_EQ(calls.find("s3cr3t"), std::string::npos);
        EXPECT_FALSE(HUTFile::exists(index + "/proxy.txt"));
    }
    HCCXPrefMgr::getInstance().getDefaultXPref().setVal("plaz.http_proxy", {});
    EXPECT_EQ(takeIds(), Names{});
}

// Faults: settings for a directory without a repository, a bundle that is not there, a helper that is still asked.
TEST_F(GitAccess, CertificatesAndHelperAreRecorded) {
    replaceGit(realGit);
    const std::string dir = remote.getDir();
    for (const std::string& other : {temp.makeDir("plain"), dir}) HSCPlazGit::setSslCaInfo(other);
    setParam("plaz.enableGitAccess", "false");
    HSCPlazGit::config_credential_helper(dir);
    EXPECT_EQ(takeCalls(), "");
    setParam("plaz.enableGitAccess", "true");
    const std::string bundle = temp.write("tps/win64/git-2.45.0/mingw64/etc/ssl/certs/ca-bundle.crt", "");
    HSCPlazGit::setSslCaInfo(dir);
    HSCPlazGit::config_credential_helper(dir);
    EXPECT_NE(config(dir).find("sslcainfo = " + test_system::toShellName(bundle) + "\n[credential]\n\thelper = \n"),
              std::string::npos);
}

// Faults: no hint at missing credentials, one that is wrong, a private store that is not even tried, a setting that
// cannot be made stops the work or scares the user.
TEST_F(GitAccess, PrivateStoreWithoutCredentialsIsTold) {
    model.setStoreType("board");
    model.setUrl(remote.getDir());
    replaceGit(std::string("[ $2 = --local ] && { echo 'error: no'; exit 1; }; ") + realGit);
    const std::tuple<bool, const char*, const char*, Names> cases[] = {
        {true, "false", "", {"17-1669"}}, {true, "true", "", {}}, {true, "false", "me", {}}, {false, "false", "", {}}};
    for (const auto& [isPrivate, askPass, user, ids] : cases) {
        model.setIsPrivateRepository(isPrivate);
        setParam("plaz.enableAskPassForPrivateRepo", askPass);
        setParam("plaz.git_user.board_store", user);
        HUTFile::rmRecursive(index);
        EXPECT_TRUE(load(model));
        EXPECT_EQ(takeIds(), ids);
    }
}

// Faults: arguments torn apart or run by a shell, one output stream lost, a status mixed up with a failed start, a
// process that nothing ends.
TEST_F(GitAccess, DirectRunnerTellsHowItWent) {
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

// Faults: a moved branch goes unnoticed, the check asks another repository than a refresh would fetch, a URL becomes
// an option, files are left.
TEST_F(GitAccess, UpdateCheckAsksTheRemote) {
    HubOnDisk files;
    StoreOnDisk& boards = files.addStore("boards", "board", true).item("a", "1");
    files.ship();
    const std::string source = "file://" + boards.getRepo().getDir();
    EXPECT_EQ(HSCPlazGit::hasUpdate(clone, source, "", ""), 0);
    HSCPlazGit::cloneRepo(source, clone, "", "");
    EXPECT_EQ(HSCPlazGit::hasUpdate(clone, source, "proxy.test:1", "no-such-branch"), 0);
    EXPECT_NE(config(clone).find("proxy = proxy.test:1"), std::string::npos);
    for (const std::string& bad : {temp.path("gone"), std::string("--upload-pack=x"), source + "\" --upload-pack=\"x"})
        EXPECT_EQ(HSCPlazGit::hasUpdate(clone, bad, "", ""), 0) << bad;
    fs::rename(remote.getDir(), temp.path("a remote"));
    EXPECT_EQ(HSCPlazGit::hasUpdate(clone, temp.path("a remote"), "", ""), 1);
    setParam("board.repoURL", temp.path("a remote"));
    EXPECT_EQ(HSCPlazGit::hasUpdate(clone, source, "", ""), 1);
    for (const char* file : {"/__git1.log", "/__git2.log"}) EXPECT_FALSE(HUTFile::exists(clone + file));
}

// Faults: more or fewer than seven characters compared, a second fall-back, no result for a silent git, a fetch.
TEST_F(GitAccess, UpdateCheckReadsWhatGitPrints) {
    temp.write("clone/.done", "");
    const std::tuple<std::string, std::string, const char*, int, bool> cases[] = {
        {"1234567890 x", "1234567aaa\trefs/heads/b\n", "b", 0, true},
        {"1234567", "1234568\trefs/heads/b\n1234567\trefs/heads/b\n", "b", 1, true},
        {"123456", "1234567\trefs/heads/b\n", "b", 1, true},
        {"1234567", "1234567\trefs/tags/b\n7\trefs/heads/master", "b", 1, true},
        {"1234567", "7\trefs/heads/b\n", "master", 0, false},
        {"fatal: no commit", "1234567\trefs/heads/b\n", "b", 1, true},
        {"", "1234567\trefs/heads/b\n", "b", 0, false}};
    for (const auto& [log, heads, branch, result, isKnown] : cases) {
        replaceGit("[ $1 = log ] || { printf '" + heads + "'; exit; }; echo '" + log + "'");
        EXPECT_EQ(HSCPlazGit::hasUpdate(clone, "/r", "", branch), result) << log << heads;
        EXPECT_EQ(takeCalls(), "log --oneline -n 1\nls-remote /r\n");
        const HSCPlazUpdateCheck check = HSCPlazGitUpdateCheck::look(clone, "/r", "", branch);
        EXPECT_TRUE(check.getAnswer().has_value() == isKnown && check.reason.empty() == isKnown) << log << heads;
        takeCalls();
    }
}

// Faults: a silent server holds up the check for ever, checks beside each other, a check inside a task waits for it.
TEST_F(GitAccess, UpdateCheckHoldsTheHubForALimitedTime) {
    temp.write("clone/.done", "");
    setParam("plaz.gitTimeout", "1");
    const auto check = [this] { return HSCPlazGit::hasUpdate(clone, "/r", "", "b") != 0; };
    replaceGit("[ $1 = log ] && echo 1234567 || sleep 60");
    EXPECT_NE(HSCPlazGitUpdateCheck::look(clone, "/r", "", "b").reason.find("stopped after 1 second"),
              std::string::npos);
    replaceGit("[ $1 = log ] && echo 1234567 || echo '1234568 refs/heads/b'");
    HSCPlazTask task(HSCPlazMgr::getInstance().getWorkspace(), hub, nullptr);
    EXPECT_TRUE(task.run(check));
    takeCalls();
    takeIds();
    HUTFileLock other(HSCPlazMgr::getInstance().getPathMgr()->getLockFile());
    ASSERT_EQ(other.tryLock(), HUTFileLock::Result::held);
    EXPECT_FALSE(check());
    EXPECT_EQ(takeIds(), Names{"17-2168"});
    EXPECT_EQ(takeCalls(), "");
}

// Faults: a half-made clone counts as one, a branch that is missing ends the work, an update goes to the old place.
TEST_F(GitAccess, PlainCloneAndUpdate) {
    const auto content = [this] { return readFile(clone + "/catalog.json"); };
    EXPECT_EQ(thrownBy([this] { HSCPlazGit::cloneRepo(temp.path("gone"), clone, "", ""); }), "17-1587");
    EXPECT_EQ(thrownBy([this] { HSCPlazGit::cloneRepo("ext::sh -c x", clone, "", ""); }), "17-2161");
    EXPECT_EQ(HUTFile::createFileIter(clone), Names{});
    takeIds();
    HSCPlazGit::cloneRepo(remote.getDir(), clone, "no-such-branch", "");
    HSCPlazGit::cloneRepo("/other", clone, "", "");
    EXPECT_EQ(takeIds(), Names{"60-832"});
    EXPECT_EQ(content(), "1");
    fs::rename(remote.getDir(), temp.path("moved"));
    GitRepo moved(temp.path("moved"));
    for (const char* branch : {"master", "next"}) {
        moved.git({"checkout", "-B", branch});
        moved.write("catalog.json", branch).commit();
        HSCPlazGit::updateRepo(clone, moved.getDir(), branch);
        EXPECT_EQ(content(), branch);
    }
    EXPECT_EQ(thrownBy([&] { HSCPlazGit::updateRepo(clone, moved.getDir(), "gone"); }), "17-1587");
    EXPECT_EQ(content(), "next");
}

// Faults: the hub's files come from an old copy, a failure leaves half of one, a root that leads out is obeyed.
TEST_F(GitAccess, HubFilesAreFetchedAfresh) {
    hubModel.setRemoteRepository(remote.getDir());
    for (const char* content : {"2", "3"}) {
        remote.write("catalog.json", content).write("other", content).commit();
        EXPECT_TRUE(load(hubModel));
        EXPECT_EQ(HUTFile::createFileIter(hubStaging), (Names{".git", "catalog.json"}));
        EXPECT_EQ(readFile(hubStaging + "/catalog.json"), content);
    }
    hubModel.setRemoteRepository(temp.path("gone"));
    EXPECT_EQ(thrownBy([this] { load(hubModel); }), "17-1587");
    EXPECT_FALSE(HUTFile::exists(hubStaging));
    takeIds();
    hubModel.setRoot("../x");
    EXPECT_FALSE(load(hubModel));
    EXPECT_EQ(takeIds(), Names{"17-2161"});
}

} // namespace
