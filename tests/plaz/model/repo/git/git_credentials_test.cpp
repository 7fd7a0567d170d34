#include "plaz/model/repo/git/HSCPlazGitCredentials.h"

#include "plaz/model/repo/git/git_fixture.h"
#include "support/HCCXPrefMgr.h"

namespace {

constexpr const char* url = "https://host.test/store";

class GitCredentials : public GitRemoteTest {
protected:
    void configureCredentials() {
        temp.write("data/plaz/plaz_config.json",
                   filled(R"({"plaz": {"remote_repository": {"url": "https://hub.test/hub",
            "authentication": {"user_id": "hub", "user_token": "s3cr3t-h"}}, "qstores": [{"url": "%",
            "authentication": {"user_id": "me@x", "user_token": "s3cr3t/:en"}}]}})",
                          {url}));
        context.config.setPathMgr(&context.paths);
        HUTFile::rmRecursive(temp.path("data"));
    }
    std::string chooseUser(const std::string& storeType, const std::string& address) const {
        return HSCPlazGitCredentials::choose(storeType, address, context.getConfig()).userId;
    }
};

// Faults: a store that sends its URL elsewhere gets somebody's token; the board's own token is not preferred.
TEST_F(GitCredentials, CredentialsGoOnlyWhereTheyBelong) {
    configureCredentials();
    EXPECT_EQ(chooseUser("board", url), "me@x");
    setParam("plaz.git_user.board_store", "boss");
    const std::tuple<const char*, const char*, const char*> cases[] = {{"", url, "me@x"},
                                                                       {"", "https://other@host.test/store", "me@x"},
                                                                       {"", "https://host.test/other", ""},
                                                                       {"", "https://hub.test/any", "hub"},
                                                                       {"", "http://hub.test/any", ""},
                                                                       {"", "https://hub.test.evil/any", ""},
                                                                       {"", "https://x@evil.test/@hub.test/hub", ""},
                                                                       {"board", "https://any.test/b", "boss"}};
    for (const auto& [storeType, asked, user] : cases) EXPECT_EQ(chooseUser(storeType, asked), user) << asked;
    context.config.getConfigModel()->getPlazRepoCfgModel()->setUserId("set since");
    EXPECT_EQ(chooseUser("", "https://hub.test/any"), "set since");
}

// Faults: any store that calls itself one of boards gets the board's token; the place that it belongs to is forgotten,
// or leads to a server like it; nobody hears why a store got none.
TEST_F(GitCredentials, BoardLoginStaysWithItsServer) {
    setParam("plaz.git_user.board_store", "boss");
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"file:///boards", "", "", "boss"},
        {"https://named.test/b", "", "x, named.test", "boss"},
        {"https://first.test/b", "", "", "boss"},
        {"https://FIRST.test/c", "", "", "boss"},
        {"https://evil.test/b", "", "", ""},
        {"http://first.test/b", "", "", ""},
        {"https://first.test:8/b", "", "", ""},
        {"https://first.test.evil/b", "", "first.test", ""},
        {"http://named.test/b", "", "named.test", ""},
        {"http://named.test:8/b", "", "a;http://named.test:8", "boss"},
        {"https://own.test/b", "https://own.test/b", "", "boss"},
        {"https://first.test/b", "https://own.test/b", "", ""}};
    for (const auto& [asked, boards, named, user] : cases) {
        setParam("board.repoURL", boards);
        setParam("plaz.git_servers.board_store", named);
        EXPECT_EQ(chooseUser("board", asked), user) << asked;
        EXPECT_EQ(HSCPlazGitCredentials::explainRefusal("s", "board", asked).isEmpty(), *user != '\0') << asked;
    }
    EXPECT_NE(readFile(HCCXPrefMgr::getFile()).find("https://first.test"), std::string::npos);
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
    EXPECT_EQ(HSCPlazGitUrl::normalizeProxy("u:a/b@c'@proxy:1"), "http://u:a%2Fb%40c%27@proxy:1");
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

// Faults: no hint at missing credentials, one that is wrong, a private store that is not even tried, a setting that
// cannot be made stops the work or scares the user.
TEST_F(GitCredentials, PrivateStoreWithoutCredentialsIsTold) {
    model.setStoreType("board");
    replaceGit(std::string("[ $2 = --local ] && { echo 'error: no'; exit 1; }; ") + R"(exec git "$@")");
    const std::tuple<bool, const char*, const char*, Names> cases[] = {
        {true, "false", "", {"17-1669"}}, {true, "true", "", {}}, {true, "false", "me", {}}, {false, "false", "", {}}};
    for (const auto& [isPrivate, askPass, user, ids] : cases) {
        SCOPED_TRACE(filled("private %, asks %, user %", {isPrivate ? "yes" : "no", askPass, user}));
        model.setIsPrivateRepository(isPrivate);
        setParam("plaz.enableAskPassForPrivateRepo", askPass);
        setParam("plaz.git_user.board_store", user);
        HUTFile::rmRecursive(index);
        EXPECT_TRUE(load(model));
        EXPECT_EQ(takeIds(), ids);
    }
}

} // namespace
